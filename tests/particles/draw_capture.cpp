// The draw observer behind capturedDraws(): copies each draw's arrays and the state in force.
#include "draw_capture.h"

#include <cstddef>

namespace {

// Copies size × vertices floats, so a quad's four positions of size 3 give 12. A null array gives
// an empty vector, which is how a captured draw shows an unused stream.
std::vector<float> copyArray(const float* data, int32_t size, int32_t vertices) {
    if (!data) return {};
    return std::vector<float>(data, data + std::size_t(size) * std::size_t(vertices));
}

// Takes renderState and its program key while the draw is issued, so later changes by the drawer
// do not reach the record. Unit 1's coordinates are copied with unit 0's element size.
bool recordDraw(const DrawnBatch& batch) {
    CapturedDraw draw{batch.primitive, batch.indexCount,         batch.indices != nullptr, {}, {}, {},
                      renderState,     programKeyOf(renderState)};
    if (const VertexInput* input = batch.input) {
        const int32_t n = input->vertexCount;
        draw.vertices = copyArray(input->positions, input->positionSize, n);
        draw.colours = copyArray(input->colours, input->colourSize, n);
        draw.texCoords[0] = copyArray(input->texCoords, input->texCoordSize, n);
        draw.texCoords[1] = copyArray(input->texCoords1, input->texCoordSize, n);
    }
    capturedDraws().push_back(std::move(draw));
    return true;
}

} // namespace

std::vector<CapturedDraw>& capturedDraws() {
    static std::vector<CapturedDraw> draws;
    return draws;
}

// Clearing first leaves only draws made after this call; each later draw through the observer is
// appended until stopCapture.
void startCapture() {
    capturedDraws().clear();
    drawObserver = recordDraw;
}

void stopCapture() {
    drawObserver = nullptr;
}
