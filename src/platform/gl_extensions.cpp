// The extension list of the current GL context, searched word by word.
#include <cstring>

#include "platform/gl.h"

bool extensionListed(const char* extensions, const char* name) {
    if (!extensions || !name || !*name) return false;
    const size_t length = std::strlen(name);
    for (const char* found = std::strstr(extensions, name); found; found = std::strstr(found + 1, name)) {
        const bool wordStart = found == extensions || found[-1] == ' ';
        const bool wordEnd = found[length] == ' ' || found[length] == '\0';
        if (wordStart && wordEnd) return true;
    }
    return false;
}

int32_t hasExtension(const char* name) {
    return extensionListed(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), name) ? 1 : 0;
}
