// Lengths the scenes' camera tests measure by.
#pragma once

#include <cmath>

#include "render/camera.h"

inline float length3(const float* v) {
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// How far the eye is from the origin, where the scenes' worlds are centred.
inline float eyeDistance(const Camera& c) {
    const float eye[3] = {c.eyeX, c.eyeY, c.eyeZ};
    return length3(eye);
}
