// Copies of the geodesic sphere with contact darkening, and the sphere chains built from them.
#include <algorithm>
#include <cmath>

#include "geometry/welded_spheres.h"
#include "platform/gl.h"
#include "render/math_helpers.h"

int32_t sphereChainsList = -1;

namespace {

// Copies count as touching when their centres are closer than 1.2 x the sum of their radii;
// the darkening then reaches 1.2 x the other copy's radius and fades over the last 0.95 of it.
constexpr float kContactReach = 1.2f;
constexpr float kContactFade = 0.95f;

// The chains are the same in every run, and everything drawn from the generator after them too.
constexpr uint32_t kChainSeed = 0x2B1F2C52u;
constexpr int32_t kChainCount = 16;
constexpr int32_t kMaxChainSpheres = 10; // chains hold 4..9
constexpr float kChainOrbit = 7.0f;
constexpr float kChainScale = 20.0f;

// Size of the next sphere; carries over from one chain to the next.
float chainSize = 0.75f;

float distance(const float* a, const float* b) {
    const float d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

void darkenContacts(const float* positions, const float* radii, int32_t count, int32_t i) {
    GeoSphere& s = geoSphere;
    std::fill(s.shade.begin(), s.shade.end(), 1.0f);
    const float* centre = positions + 3 * i;
    for (int32_t j = 0; j < count; ++j) {
        if (j == i) continue;
        const float* other = positions + 3 * j;
        if (distance(centre, other) / kContactReach >= radii[i] + radii[j]) continue;
        for (int32_t k = 0; k < s.vertexCount; ++k) {
            const float* unit = s.positions.data() + 3 * k;
            const float onSurface[3] = {centre[0] + radii[i] * unit[0], centre[1] + radii[i] * unit[1],
                                        centre[2] + radii[i] * unit[2]};
            const float f =
                std::clamp(distance(onSurface, other) - kContactReach * radii[j] + kContactFade, 0.0f, 1.0f);
            float* shade = s.shade.data() + 4 * k;
            shade[0] *= f;
            shade[1] *= f;
            shade[2] *= f;
            shade[3] = 1.0f;
        }
    }
}

} // namespace

void drawSphereInstances(const float* positions, const float* radii, int32_t count) {
    GeoSphere& s = geoSphere;
    for (int32_t i = 0; i < count; ++i) {
        darkenContacts(positions, radii, count, i);
        glPushMatrix();
        glTranslatef(positions[3 * i], positions[3 * i + 1], positions[3 * i + 2]);
        glScalef(radii[i], radii[i], radii[i]);
        glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, s.positions.data());
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_FLOAT, 0, s.shade.data());
        clientActiveTextureARB(GL_TEXTURE0_ARB);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(3, GL_FLOAT, 0, s.texCoords.data());
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, 0, s.positions.data());
        glDrawElements(GL_TRIANGLES, 3 * s.faceCount, GL_UNSIGNED_INT, s.triangles.data());
        glPopClientAttrib();
        glPopMatrix();
    }
}

void drawSphereChains() {
    if (sphereChainsList >= 0) {
        glCallList(GLuint(sphereChainsList));
        return;
    }
    randomState = kChainSeed;
    float positions[3 * kMaxChainSpheres];
    float radii[kMaxChainSpheres];

    sphereChainsList = int32_t(glGenLists(1));
    glNewList(GLuint(sphereChainsList), GL_COMPILE);
    for (int32_t chain = 0; chain < kChainCount; ++chain) {
        const int32_t n = int32_t(randomFloat() * 6.0f + 4.0f);
        float azimuth = 0.0f; // turns
        float polar = 0.5f;   // half turns
        for (int32_t k = 0; k < n; ++k) {
            const float fx = randomFloat() - 0.5f;
            const float fy = randomFloat() - 0.5f;
            const float g = 1.0f / std::sqrt(fx * fx + fy * fy);
            radii[k] = 0.6f * chainSize;
            azimuth = azimuth + chainSize * fx * g * 0.05f;
            polar = polar + chainSize * fy * g * 0.03f;
            positions[3 * k] = kChainOrbit * std::sin(kPi * polar) * std::sin(2.0f * kPi * azimuth);
            positions[3 * k + 1] = kChainOrbit * std::cos(kPi * polar);
            positions[3 * k + 2] = kChainOrbit * std::sin(kPi * polar) * std::cos(2.0f * kPi * azimuth);
            chainSize = randomFloat() * 0.5f + 0.5f;
        }
        glPushMatrix();
        glRotatef((randomFloat() - 0.5f) * 360.0f, 1.0f, -1.0f, 0.0f);
        glRotatef((randomFloat() - 0.5f) * 360.0f, 0.0f, 0.0f, 1.0f);
        glRotatef((randomFloat() - 0.5f) * 360.0f, 0.0f, -1.0f, 1.0f);
        // Two axes mirrored at a time: a half turn, so the triangles keep their winding.
        static constexpr float kMirrors[4][3] = {{1, 1, 1}, {-1, -1, 1}, {1, -1, -1}, {-1, 1, -1}};
        const float* mirror = kMirrors[chain % 4];
        glScalef(kChainScale * mirror[0], kChainScale * mirror[1], kChainScale * mirror[2]);
        drawSphereInstances(positions, radii, n);
        glPopMatrix();
    }
    glEndList();
}
