// Records what each glDrawElements call of the code under test would draw, read back from GL state.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gl.h"

// One draw call: the arrays GL would read for it and a few state values in force.
struct CapturedDraw {
    GLenum mode;
    GLsizei count;
    GLenum type;
    std::vector<float> vertices;     // 3 per vertex
    std::vector<float> colours;      // 4 per vertex
    std::vector<float> texCoords[2]; // 2 per vertex on client units 0 and 1; empty when disabled
    bool texturing[2];               // GL_TEXTURE_2D on texture units 0 and 1
    bool lighting, cullFace, blend, depthTest;
    GLint blendSource, blendDestination;
    GLboolean depthWrites;
};

// Calls since the last clear. The test executable links with --wrap=glDrawElements.
std::vector<CapturedDraw>& capturedDraws();
