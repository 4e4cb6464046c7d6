// The render-flags word every draw call carries, and the shared state routines that read it.
// Defined in render_flags.cpp, gl_state.cpp, render_state.cpp and screen_fills.cpp.
#pragma once

#include <cstdint>

struct Texture;

// One 32-bit word per draw call. Each reader masks out its own bits, so the same word can go
// unchanged to the state routine, the texture binder and the mesh builder.
using RenderFlags = uint32_t;

// Texture parameters and coordinate generation (read when binding).
inline constexpr RenderFlags RF_NEAREST = 0x1;     // nearest-neighbour filtering
inline constexpr RenderFlags RF_CLAMP = 0x2;       // clamp s and t to the edge texels instead of repeating
inline constexpr RenderFlags RF_SPHERE_MAP = 0x4;  // s, t from sphere mapping
inline constexpr RenderFlags RF_EYE_LINEAR = 0x8;  // s, t eye-linear
inline constexpr RenderFlags RF_PLANAR_XZ = 0x10;  // s, t object-linear from x and z
inline constexpr RenderFlags RF_NO_MIPMAPS = 0x20; // single level; also kept at creation
// GL state (read by applyRenderFlags).
inline constexpr RenderFlags RF_NO_CULL = 0x40;               // no face culling
inline constexpr RenderFlags RF_CULL_FRONT = 0x80;            // cull front faces instead of back
inline constexpr RenderFlags RF_NO_DEPTH_TEST = 0x100;        // no depth test, no depth writes
inline constexpr RenderFlags RF_NO_DEPTH_WRITE = 0x200;       // depth test on, writes off
inline constexpr RenderFlags RF_ADDITIVE = 0x400;             // dst += src; add in the two-texture combine
inline constexpr RenderFlags RF_INVERSE_MULTIPLY = 0x800;     // dst *= 1 - src colour
inline constexpr RenderFlags RF_MULTIPLY = 0x1000;            // dst *= src colour; modulate in the combine
inline constexpr RenderFlags RF_ALPHA_BLEND = 0x2000;         // classic alpha blend with alpha test;
                                                              // vertex-alpha interpolate in the combine
inline constexpr RenderFlags RF_FLAT = 0x8000;                // flat shading; faceted normals when building
inline constexpr RenderFlags METABALL_REBUILD = 0x10000;      // rebuild the object's geometry this frame
inline constexpr RenderFlags RF_SCREEN = 0x40000;             // screen blending
inline constexpr RenderFlags RF_INVERT = 0x80000;             // src times inverted dst
inline constexpr RenderFlags RF_STENCIL_DECREMENT = 0x200000; // stencil test, decrement on pass
inline constexpr RenderFlags RF_SIGNED_ADD = 0x400000;        // signed add in the two-texture combine
// Mesh builder options.
inline constexpr RenderFlags MESH_SEAM_FIX = 0x800000;
inline constexpr RenderFlags MESH_NORMAL_COLOURS = 0x1000000;
inline constexpr RenderFlags MESH_SPHERE_MAP = 0x2000000;
// More texture bits.
inline constexpr RenderFlags RF_TRILINEAR = 0x4000000;      // GL_LINEAR_MIPMAP_LINEAR minification
inline constexpr RenderFlags RF_REFLECTION_MAP = 0x8000000; // s, t, r from reflection mapping
// More blend modes.
inline constexpr RenderFlags RF_EXCLUSION = 0x10000000;
inline constexpr RenderFlags RF_DEST_ALPHA_BLEND = 0x20000000;
inline constexpr RenderFlags RF_INVERSE_DEST_ALPHA_BLEND = 0x40000000;
// Bits 0x4000, 0x20000, 0x100000 and 0x80000000 are unassigned.

// Each reader's bits. 0x4000 lies outside the state mask, so it never changes GL state; the
// signed add only means something to the two-texture combine.
inline constexpr RenderFlags RF_STATE_MASK =
    RF_NO_CULL | RF_CULL_FRONT | RF_NO_DEPTH_TEST | RF_NO_DEPTH_WRITE | RF_ADDITIVE | RF_INVERSE_MULTIPLY |
    RF_MULTIPLY | RF_ALPHA_BLEND | RF_FLAT | RF_SCREEN | RF_INVERT | RF_STENCIL_DECREMENT | RF_EXCLUSION |
    RF_DEST_ALPHA_BLEND | RF_INVERSE_DEST_ALPHA_BLEND;
inline constexpr RenderFlags RF_TEXTURE_MASK = RF_NEAREST | RF_CLAMP | RF_SPHERE_MAP | RF_EYE_LINEAR |
                                               RF_PLANAR_XZ | RF_NO_MIPMAPS | RF_TRILINEAR |
                                               RF_REFLECTION_MAP;
inline constexpr RenderFlags MESH_OPTION_MASK =
    RF_FLAT | MESH_SEAM_FIX | MESH_NORMAL_COLOURS | MESH_SPHERE_MAP;
// What a texture keeps of its creation flags and adds to every binding.
inline constexpr RenderFlags RF_CREATION_MASK = RF_NO_MIPMAPS | RF_REFLECTION_MAP;
// The masks are fixed words; a bit renamed or moved above must not change them.
static_assert(RF_STATE_MASK == 0x702CBFC0);
static_assert(RF_TEXTURE_MASK == 0x0C00003F);
static_assert(MESH_OPTION_MASK == 0x03808000);
static_assert(RF_CREATION_MASK == 0x08000020);

// While set, every viewport covers this texture's used area in the frame buffer's lower-left
// corner instead of the letterboxed screen, so the picture can be copied into it.
extern Texture* currentRenderTarget;
// Frame clears made while the demo runs; the first eight also clear the letterbox bars.
extern int32_t fullClearCount;
// The one clear colour callers pass (RGBA 0, 0, 0, 1); it asks for the black clear.
extern const float blackColour[4];

// Culling, depth, blending, alpha test, shading and stencil from the word's state bits.
void applyRenderFlags(RenderFlags flags);
// The start-up defaults of the drawing state and the matrices; clears with clearColour when it is
// not null.
void resetGLState(const float* clearColour);
// The viewport by the rule, then a black colour and depth clear of the render target (of the
// whole window when there is none).
void clearFrame(const float* clearColour);
// Start of every scene frame; clearColour null draws over what is there.
void beginScene(const float* clearColour);
// The viewport rule: the render target's used area, or the letterboxed band of the window.
void setViewport();
// Save and restore the whole drawing state and the texture matrix of unit 0, the projection and
// the modelview matrices.
void pushState();
void popState();
// Viewport by the rule, projection -1..1 in x and y, identity modelview.
void setOrtho2D();
// 2D full-screen drawing state: flags plus no culling and no depth test.
void beginOverlay(RenderFlags flags);
// One quad over the 2D view, texture coordinates 0..1 on units 0 and 1.
void drawFullScreenQuad();
// A flat-coloured full-screen quad drawn with flags; state is saved and restored.
void fillScreen(float r, float g, float b, float a, RenderFlags flags);
// Additive white strobe: each of `rate` flashes per unit of time starts at `intensity` and fades
// out after 1/decay of its period.
void flashScreen(float time, float intensity, float rate, float decay);
// The brightness flashScreen draws with.
float flashBrightness(float time, float intensity, float rate, float decay);
// Texturing off on all four units.
void disableTextureUnits();
// Linear fog between start and end; colour points to four floats.
void setFog(const float* colour, float start, float end);
// Multiply a translation or rotation (degrees about x, y, z) onto texture unit 0..3's matrix.
void translateTextureMatrix(int unit, float x, float y, float z);
void rotateTextureMatrix(int unit, float angle, float x, float y, float z);
