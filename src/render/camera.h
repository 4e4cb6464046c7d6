// The scenes' camera record and the routine that turns it into viewport and matrices.
#pragma once

#include "render/math_helpers.h"

struct Camera {
    float eyeX, eyeY, eyeZ;
    float targetX, targetY, targetZ;
    float upX, upY, upZ;
    float shiftX, shiftY; // lens shift of the projected picture, normalised device units
    float nearPlane, farPlane;
    float fov;  // vertical field of view, degrees
    float roll; // rotation of the projected picture about the view axis, degrees
};

// Eye at (0, 0, -distance) looking at the origin, up +y, near 0.1, far 1000, fov 90.
Camera defaultCamera(float distance);
// Viewport by the viewport rule, identity texture matrix of unit 0, a 16:9 perspective with the
// lens shift before and the roll after it, and the look-at modelview.
void applyCamera(const Camera& camera);
