// GL errors reported through the driver's debug output.
#include "render/gl_errors.h"

#include "platform/gl.h"

#ifdef __EMSCRIPTEN__
// WebGL has no debug output; the browser's console shows its errors.
bool watchGlErrors(void (*)(const char*)) {
    return false;
}
#else
namespace {
void (*errorReport)(const char* message) = nullptr;

// The errors of GL calls; a shader compiler's complaints come with the program's own report.
void GLAPIENTRY onDebugMessage(GLenum source, GLenum type, GLuint, GLenum, GLsizei, const GLchar* message,
                               const void*) {
    if (source == GL_DEBUG_SOURCE_API && type == GL_DEBUG_TYPE_ERROR && errorReport) errorReport(message);
}
} // namespace

bool watchGlErrors(void (*report)(const char* message)) {
    if (epoxy_gl_version() < 43 && !epoxy_has_gl_extension("GL_KHR_debug")) return false;
    errorReport = report;
    glEnable(GL_DEBUG_OUTPUT);
    // In the call that made the error, so that the report can tell where it came from.
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    glDebugMessageCallback(onDebugMessage, nullptr);
    glDebugMessageControl(GL_DEBUG_SOURCE_API, GL_DEBUG_TYPE_ERROR, GL_DONT_CARE, 0, nullptr, GL_TRUE);
    return true;
}
#endif
