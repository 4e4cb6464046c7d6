// Presenting in a browser: the page shows the canvas when control returns to it.
#include <GLES3/gl3.h>
#include <emscripten.h>

#include "platform/platform.h"
#include "platform/web/page.h"

namespace {
// The picture's alpha channel is the renderer's working space, as in a desktop window, where it
// never shows; the page would blend the canvas with what lies behind it, so the alpha of the
// finished picture is set to opaque, leaving every other state as it was.
void makeOpaque() {
    GLboolean mask[4];
    GLfloat clear[4];
    GLint framebuffer = 0;
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glColorMask(mask[0], mask[1], mask[2], mask[3]);
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
}
} // namespace

void platformSwapBuffers() {
    makeOpaque();
    // Within a frame the browser presents when the frame returns; a picture drawn outside the
    // frames (a loading-bar step) is shown by letting the page run once.
    if (!webInFrame()) emscripten_sleep(0);
}
