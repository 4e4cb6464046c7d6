// Access to the media in "datafile.dat" by entry name; names outside the directory are loose files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

// An open binary stream positioned at the entry's first byte; the caller reads and closes it.
// Every call opens the file anew. Null only after a continuable fatal error.
FILE* packOpen(const char* name);

// The entry's whole contents, `packSize(name)` bytes, owned by the caller.
// Null only after a continuable fatal error.
std::unique_ptr<uint8_t[]> packLoad(const char* name);

// The entry's length in bytes. Directory entries are answered from the table without touching
// the disk. 0 only after a continuable fatal error.
int32_t packSize(const char* name);

// Checks the pack before anything is shown, so that a missing or wrong pack is reported at once
// rather than when its last entry is first read: it must be a regular file of exactly the size
// the directory describes.
void packCheck();
