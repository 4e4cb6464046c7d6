// The camera: viewport, projection and view for the letterboxed 3D picture.
#include "render/camera.h"

#include "render/matrix_stack.h"
#include "render/render_flags.h"
#include "render/screen_settings.h"

Camera defaultCamera(float distance) {
    Camera camera{};
    camera.eyeZ = -distance;
    camera.upY = 1.0f;
    camera.nearPlane = 0.1f;
    camera.farPlane = 1000.0f;
    camera.fov = 90.0f;
    return camera;
}

void applyCamera(const Camera& camera) {
    setViewport();
    loadIdentity(textureMatrix[0]);
    loadIdentity(projectionMatrix);
    // Shift first: it moves the finished picture without changing the perspective.
    translateMatrix(projectionMatrix, camera.shiftX, camera.shiftY, 0.0f);
    // The dialog sets the fraction so that this is 16:9 for every monitor shape, also when the
    // picture goes into a render target of another shape: the copy back restores proportions.
    perspectiveMatrix(projectionMatrix, camera.fov, aspectRatio / viewportFraction, camera.nearPlane,
                      camera.farPlane);
    rotateMatrix(projectionMatrix, camera.roll, 0.0f, 0.0f, 1.0f);
    loadIdentity(modelviewMatrix);
    lookAtMatrix(modelviewMatrix, camera.eyeX, camera.eyeY, camera.eyeZ, camera.targetX, camera.targetY,
                 camera.targetZ, camera.upX, camera.upY, camera.upZ);
}
