// The renderer never opens a message box: every message goes to standard error alone.
#include <cstdio>

#include "platform/platform.h"

void platformMessageBox(const char*, const char* text, MessageIcon icon) {
    std::fprintf(stderr, "ostravel-render: %s: %s\n", icon == MessageIcon::Error ? "error" : "warning", text);
}
