// Where the renderer's files go.
#pragma once

#include <string>

// The file a write to path makes or replaces: where path leads through symbolic links, so that a
// link is written through, as any program writing to it would, and not replaced by a file.
std::string writtenPath(const std::string& path);
