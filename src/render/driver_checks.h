// What the driver offers and whether it is enough: the version and profile, texture units,
// multisampling, and the window framebuffer's alpha. Defined in driver_checks.cpp.
#pragma once

#include <cstdint>

// Samples a pixel the anti-aliased window asks for.
inline constexpr int32_t kAntiAliasSamples = 4;

// What the driver offers, gathered once for the checks.
struct DriverFacts {
    int32_t majorVersion, minorVersion; // of the context's OpenGL
    bool coreProfile;                   // the context is a core-profile one
    int32_t textureUnits;               // GL_MAX_TEXTURE_IMAGE_UNITS: textures one program can sample
    int32_t maxSamples;                 // GL_MAX_SAMPLES: the most samples a multisampled buffer can have
    bool hasChoosePixelFormat;          // the attribute-based format choice of the window system
};

// What the current context offers.
DriverFacts readCurrentDriverFacts();
// The checks on the given facts: fatal errors in order, and antiAlias cleared with a warning when
// multisampling cannot be had.
void checkDriverFacts(const DriverFacts& facts);
// Alpha bits of the window's own colour buffer.
int32_t windowAlphaBits();
