// The extensions of the current GL context, looked up by name.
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
    if (!name) return 0;
    // A core context lists its extensions one at a time.
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const char* extension = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (extension && std::strcmp(extension, name) == 0) return 1;
    }
    return 0;
}
