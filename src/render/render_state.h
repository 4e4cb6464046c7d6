// The drawing state every draw call reads: what GL holds natively (culling, depth, blending,
// stencil, viewport, render target) and what the shaders do in place of the old fixed pipeline
// (current colour, fog, alpha test, shading, four texture units with their combine operations and
// coordinate generation). The routines of render_flags.h change it; a draw call hands it to GL.
// Defined in render_state.cpp.
#pragma once

#include <cstdint>

#include "render/matrix_stack.h"

struct Texture;

// What a texture unit does with the colour that reaches it (the previous unit's result, or the
// vertex colour at unit 0), its own texel and the vertex colour.
enum class TextureOp : uint8_t {
    Modulate,    // previous x texel
    Replace,     // texel
    Add,         // previous + texel, clamped
    AddSigned,   // previous + texel - 0.5, clamped
    Interpolate, // previous x a + texel x (1 - a), a = vertex alpha
    Previous,    // previous (the texture has no effect)
    Tint,        // colour: previous x vertex colour; alpha: previous (needs no texel)
};
// Where a unit's s and t come from.
enum class TexGen : uint8_t {
    Vertex,        // the vertex's texture coordinates
    SphereMap,     // the eye-space reflection, sphere-mapped
    EyeLinear,     // eye-space x and y
    PlanarXZ,      // object-space x and z
    ReflectionMap, // the eye-space reflection vector (s, t and r)
};

struct TextureUnit {
    bool enabled;
    TextureOp op;
    TexGen texGen;
    uint32_t glName;  // the texture bound on the unit, 0 for none
    uint32_t sampler; // a sampler that overrides the texture's parameters, 0 for none
};

struct RenderState {
    // Held by GL.
    bool cullFace;
    bool cullFront; // cull front faces instead of back faces
    bool depthTest;
    bool depthWrite;
    bool depthLessEqual; // GL_LEQUAL instead of GL_LESS
    bool blend;
    uint32_t blendSource, blendDestination; // GL blend factors
    bool stencilDecrement;                  // stencil test on, decrementing where drawn
    bool colourMask[4];
    int32_t viewport[4];     // x, y, width, height
    bool targetWithoutDepth; // the render target's colour alone, for passes that read the depth
    bool multisampled;       // screen copy A's picture goes to the multisampled framebuffer, if any
    // Done by the shaders.
    bool alphaTest;        // enabled ...
    bool alphaTestGreater; // ... with "alpha > 0"; otherwise it passes everything
    bool flatShading;
    bool fog; // linear, on the eye-space depth
    float fogColour[4];
    float fogStart, fogEnd;
    float colour[4]; // for vertices without a colour of their own
    float normal[3]; // for vertices without a normal of their own
    TextureUnit units[kTextureUnitCount];
    int32_t activeUnit; // the unit texture parameters and coordinate generation are set for
};

extern RenderState renderState;
// The framebuffer that stands for the screen: 0 for a window's own, or an offscreen renderer's.
extern uint32_t screenFramebuffer;

// The state GL starts with, applied to GL at once (the matrices are left as they are).
void resetRenderState();
// The current colour, as glColor set it: vertices without colours take it.
void setColour(float r, float g, float b, float a);
// Switches fog off.
void disableFog();
// Enables or disables one texture unit without touching its texture or operation.
void enableTextureUnit(int32_t unit, bool enabled);
// Makes the unit active and binds name on it (also in GL, so that its parameters can be set).
void bindUnitTexture(int32_t unit, uint32_t name);
// Makes the unit the one texture parameters and coordinate generation are set for.
void selectTextureUnit(int32_t unit);

// Hands the state to GL before a draw or clear: the render target's framebuffer, the viewport, and
// culling, depth, blending, stencil and masks where they differ from what GL holds.
void applyStateToGl();
// Copies the multisampled picture, averaged, into screen copy A and its depth into the depth
// texture, and draws into screen copy A itself from then on. Nothing without anti-aliasing.
void resolveMultisampledPicture();
// Clears the render target's colour and/or depth (whole, as glClear does), honouring the masks.
void clearTarget(bool colour, bool depth);
// Sets the render target's depth to 0 outside the lower-left width x height: the part of the
// target a frame buffer of that size would not cover. The edge pass sees depth 0 there, as it
// saw wherever its depth copy reached past a smaller frame buffer.
void clearDepthBeyond(int32_t width, int32_t height);
// Waits until GL has drawn everything queued.
void finishDrawing();
// Reads width x height RGBA pixels of the screen framebuffer, bottom row first.
void readScreenPixels(int32_t width, int32_t height, uint8_t* pixels);

// What GL is known to hold is forgotten: the next applyStateToGl sets everything. For code that
// changes GL state behind the state's back (the offscreen renderer's framebuffer, tests).
void forgetAppliedState();
