// Messages on the page: a box with the caption and the text, which never waits for the viewer.
#include <cstdio>

#include "platform/platform.h"
#include "platform/web/page.h"

void platformMessageBox(const char* caption, const char* text, MessageIcon icon) {
    std::fprintf(stderr, "%s: %s\n", icon == MessageIcon::Error ? "error" : "warning", text);
    webShowMessage(caption, text, icon == MessageIcon::Error ? 1 : 0);
}
