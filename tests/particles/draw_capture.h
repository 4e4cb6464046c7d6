// Records what each draw of the code under test hands to GL, through the draw observer.
#pragma once

#include <cstdint>
#include <vector>

#include "render/draw_calls.h"
#include "render/program_variants.h"
#include "render/render_state.h"

// One draw: the arrays it streams and the drawing state in force.
struct CapturedDraw {
    Primitive primitive;
    int32_t count; // corners drawn (indices when indexed)
    bool indexed;
    std::vector<float> vertices;     // 3 per vertex
    std::vector<float> colours;      // 4 per vertex
    std::vector<float> texCoords[2]; // 2 per vertex for units 0 and 1; unit 1's empty when it reads unit 0's
    RenderState state;
    ProgramKey program; // the variant the state draws with
};

// Draws since the last clear, while recording (between startCapture and stopCapture).
std::vector<CapturedDraw>& capturedDraws();
void startCapture();
void stopCapture();
