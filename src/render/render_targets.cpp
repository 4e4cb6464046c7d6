// The render targets: screen copies with framebuffers of their own, their shared depth, and the
// multisampled picture.
#include "render/render_targets.h"

#include <algorithm>
#include <vector>

#include "platform/errors.h"
#include "platform/gl.h"
#include "render/render_state.h"
#include "render/screen_settings.h"

Texture* screenCopyA = nullptr;
Texture* screenCopyB = nullptr;
Texture* screenCopyC = nullptr;
Texture* target256 = nullptr;
Texture* screenCopySpare = nullptr;
DepthTexture depthTexture = {0, 0, 0};
uint32_t multisampleFramebuffer = 0;
bool screenCopiesFollowPicture = false;

namespace {
// The screen copies hold at most this much of the letterboxed picture; larger pictures are drawn
// squeezed into it.
constexpr int32_t kScreenCopyWidth = 1024;
constexpr int32_t kScreenCopyHeight = 512;
} // namespace

void screenCopySize(int32_t* width, int32_t* height) {
    *width = kScreenCopyWidth;
    *height = kScreenCopyHeight;
    if (!screenCopiesFollowPicture) return;
    const float pictureHeight = static_cast<float>(screenHeight) * viewportFraction;
    while (*width < screenWidth)
        *width *= 2;
    while (static_cast<float>(*height) < pictureHeight)
        *height *= 2;
}

void screenCopyScales(float* scaleS, float* scaleT) {
    int32_t width = 0, height = 0;
    screenCopySize(&width, &height);
    // The width is clamped as an integer, the height as the float product.
    *scaleS = static_cast<float>(std::min(screenWidth, width)) / width;
    *scaleT =
        std::min(static_cast<float>(screenHeight) * viewportFraction, static_cast<float>(height)) / height;
}

void screenCopyDetail(float* x, float* y) {
    int32_t width = 0, height = 0;
    screenCopySize(&width, &height);
    *x = static_cast<float>(width) / kScreenCopyWidth;
    *y = static_cast<float>(height) / kScreenCopyHeight;
}

namespace {
// The depth texture of the render targets of its size.
uint32_t makeDepth(int32_t width, int32_t height) {
    GLuint name = 0;
    glGenTextures(1, &name);
    bindUnitTexture(0, name);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, width, height, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Read back as the stored depth, with no comparison.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_NONE);
    return name;
}

// depth: the depth texture to attach, 0 for none.
uint32_t makeFramebuffer(const Texture* colour, uint32_t depth) {
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour->glName, 0);
    if (depth) glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        fatalErrorf("a render target of %d x %d cannot be drawn into", colour->width, colour->height);
    // The next draw (the loading bar's) binds what it draws into again.
    forgetAppliedState();
    return framebuffer;
}

// Colour and depth of kPictureSamples a pixel, formats as screen copy A's and the depth texture's,
// so that one can be resolved into the other.
void makeMultisampleFramebuffer(int32_t width, int32_t height) {
    GLuint buffers[2] = {0, 0};
    glGenRenderbuffers(2, buffers);
    glBindRenderbuffer(GL_RENDERBUFFER, buffers[0]);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, kPictureSamples, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, buffers[1]);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, kPictureSamples, GL_DEPTH_COMPONENT16, width, height);
    glGenFramebuffers(1, &multisampleFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, multisampleFramebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, buffers[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, buffers[1]);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        // Drawn without anti-aliasing then, as with a driver that offers no samples.
        warning("Your display adapter does not support GL_ARB_multisample, FSAA is disabled");
        multisampleFramebuffer = 0;
    }
    forgetAppliedState();
}

// A blank texture of the screen copies' kind that can be drawn into.
Texture* makeRenderTarget(int32_t width, int32_t height, uint32_t depth, float scaleS, float scaleT) {
    Texture* texture = new Texture{};
    glGenTextures(1, &texture->glName);
    texture->flags = RF_NO_MIPMAPS;
    texture->width = width;
    texture->height = height;
    texture->scaleS = scaleS;
    texture->scaleT = scaleT;
    texture->scaleR = 1.0f;
    const std::vector<uint8_t> blank(static_cast<size_t>(width) * height * 4, 0);
    bindUnitTexture(0, texture->glName);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, blank.data());
    // Complete from the start with its single level: the spare is sampled by the screen passes
    // without ever being bound as a texture of the show, which would set its filters.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    texture->framebuffer = makeFramebuffer(texture, depth);
    texture->colourFramebuffer = makeFramebuffer(texture, 0);
    return texture;
}
} // namespace

void makeRenderTargetsOfSize(int32_t width, int32_t height, float scaleS, float scaleT) {
    depthTexture.width = width;
    depthTexture.height = height;
    depthTexture.glName = makeDepth(width, height);
    // A depth buffer of its own size for the small target: OpenGL ES and WebGL take no attachments
    // of different sizes. Its draws clear the depth first, so sharing the large one bought nothing.
    const uint32_t smallDepth = makeDepth(256, 256);
    const uint32_t depth = depthTexture.glName;
    screenCopyA = makeRenderTarget(width, height, depth, scaleS, scaleT);
    screenCopyB = makeRenderTarget(width, height, depth, scaleS, scaleT);
    screenCopyC = makeRenderTarget(width, height, depth, scaleS, scaleT);
    target256 = makeRenderTarget(256, 256, smallDepth, 1.0f, 1.0f);
    screenCopySpare = makeRenderTarget(width, height, depth, scaleS, scaleT);
    if (antiAlias == 1) makeMultisampleFramebuffer(width, height);
    bindUnitTexture(0, 0);
    forgetAppliedState();
}
