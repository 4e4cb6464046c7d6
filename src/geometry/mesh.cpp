// The mesh builder: bounds, faces, smooth normals, derived coordinates and the uploaded buffers.
#include "geometry/mesh.h"

#include <cmath>
#include <new>

#include "assets/texture.h"
#include "platform/errors.h"
#include "render/math_helpers.h"

namespace {

// Texture coordinates that jump by more than this along an edge wrap around the seam.
constexpr float kSeamJump = 0.8f;
// Corners below 1 - kSeamJump move one repeat up when their triangle crosses the seam.
constexpr float kSeamLow = 0.19999999f;

// The trailing () value-initialises, so arrays start at zero, and Mesh fields not set by buildMesh
// (radius, centre) start at 0; a count of zero still yields one element so the pointer is never
// null.
template <typename T> T* allocateArray(int32_t count) {
    T* array = new (std::nothrow) T[count > 0 ? count : 1]();
    if (array == nullptr) fatalError("out of memory building a mesh");
    return array;
}

// Unit normal of (a, b, c), or (0, 0, 0) and false when the triangle has no area (or one too
// small for single precision), so that such triangles never spread a NaN.
bool faceNormal(const float* positions, int32_t a, int32_t b, int32_t c, float* out) {
    triangleNormal(positions + 3 * a, positions + 3 * b, positions + 3 * c, out);
    const bool finite = std::isfinite(out[0]) && std::isfinite(out[1]) && std::isfinite(out[2]);
    // A normal that comes out exactly zero is treated the same as a non-finite one.
    if (finite && (out[0] != 0.0f || out[1] != 0.0f || out[2] != 0.0f)) return true;
    out[0] = out[1] = out[2] = 0.0f;
    return false;
}

// The radius is measured from the origin, not from the centre, and grows from the zero the
// allocation left; with no vertices, centre stays at (0, 0, 0).
void computeBounds(Mesh* mesh) {
    float sum[3] = {0.0f, 0.0f, 0.0f};
    for (int32_t v = 0; v < mesh->vertexCount; ++v) {
        const float* p = mesh->positions + 3 * v;
        sum[0] += p[0];
        sum[1] += p[1];
        sum[2] += p[2];
        float distance = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        if (distance >= mesh->radius) mesh->radius = distance;
    }
    if (mesh->vertexCount > 0) {
        for (int axis = 0; axis < 3; ++axis)
            mesh->centre[axis] = sum[axis] / float(mesh->vertexCount);
    }
}

// Faces follow mesh->indices even when smoothIndices is set; computeMeshNormals later writes each
// face's normal from whichever list it sums.
void fillFaces(Mesh* mesh) {
    for (int32_t i = 0; i < mesh->faceCount; ++i) {
        MeshFace& face = mesh->faces[i];
        face.a = mesh->indices[3 * i];
        face.b = mesh->indices[3 * i + 1];
        face.c = mesh->indices[3 * i + 2];
        const float* pa = mesh->positions + 3 * face.a;
        const float* pb = mesh->positions + 3 * face.b;
        const float* pc = mesh->positions + 3 * face.c;
        for (int axis = 0; axis < 3; ++axis)
            face.centroid[axis] = (pa[axis] + pb[axis] + pc[axis]) / 3.0f;
    }
}

// s is the normal's azimuth about y, taken from atan2 in -π..π and mapped to 0..1, and t maps n_y
// from -1..1 to 0..1; for example, (0, 0, 1) gives (0.5, 0.5) and (0, 1, 0) gives (0.5, 1). The
// wrap at s = 0/1 is what MESH_SEAM_FIX repairs.
float* makeSphereMap(const Mesh* mesh) {
    float* coords = allocateArray<float>(3 * mesh->vertexCount);
    for (int32_t v = 0; v < mesh->vertexCount; ++v) {
        const float* n = mesh->normals + 3 * v;
        coords[3 * v] = std::atan2(n[0], n[2]) / (2.0f * kPi) + 0.5f;
        coords[3 * v + 1] = 0.5f * n[1] + 0.5f;
        coords[3 * v + 2] = 0.0f;
    }
    return coords;
}

// Each component maps from -1..1 to 0..1, so the normal (0, 1, 0) gives the colour (0.5, 1, 0.5).
float* makeNormalColours(const Mesh* mesh) {
    float* colours = allocateArray<float>(3 * mesh->vertexCount);
    for (int32_t i = 0; i < 3 * mesh->vertexCount; ++i)
        colours[i] = 0.5f * mesh->normals[i] + 0.5f;
    return colours;
}

// Moves the corners on the low side of a wrapped coordinate up by one repeat, so that a
// triangle crossing the seam interpolates across it instead of back through the whole texture.
void repairSeam(float* c0, float* c1, float* c2) {
    // Example: s = 0.95, 0.05, 0.9 has two jumps of 0.9 and 0.85, so 0.05 becomes 1.05 and the
    // triangle spans 0.9..1.05 instead of running back across 0..0.95.
    int jumps = (std::fabs(*c1 - *c0) > kSeamJump) + (std::fabs(*c2 - *c1) > kSeamJump) +
                (std::fabs(*c0 - *c2) > kSeamJump);
    if (jumps == 0) return;
    for (float* c : {c0, c1, c2}) {
        if (*c < kSeamLow) *c += 1.0f;
    }
}

// Flat normals and seam-repaired coordinates differ per corner: every triangle gets three vertices
// of its own, each with the same coordinates on every texture unit.
GpuMesh uploadUnshared(const Mesh* mesh, RenderFlags options) {
    const bool flat = (options & RF_FLAT) != 0;
    const bool seamFix = (options & MESH_SEAM_FIX) != 0;
    const int32_t corners = 3 * mesh->faceCount;
    float* positions = allocateArray<float>(3 * corners);
    float* normals = allocateArray<float>(3 * corners);
    // Only the s and t of each vertex's (s, t, r) are uploaded on this path.
    float* texCoords = mesh->texCoords ? allocateArray<float>(2 * corners) : nullptr;
    float* colours = mesh->colours ? allocateArray<float>(3 * corners) : nullptr;
    int32_t* indices = allocateArray<int32_t>(corners);
    for (int32_t i = 0; i < mesh->faceCount; ++i) {
        const int32_t face[3] = {mesh->indices[3 * i], mesh->indices[3 * i + 1], mesh->indices[3 * i + 2]};
        float faceN[3] = {};
        // The flat normal comes from mesh->indices, not smoothIndices, and stays (0, 0, 0) for a
        // triangle without area.
        if (flat) faceNormal(mesh->positions, face[0], face[1], face[2], faceN);
        float s[3] = {}, t[3] = {};
        if (texCoords) {
            for (int k = 0; k < 3; ++k) {
                s[k] = mesh->texCoords[3 * face[k]];
                t[k] = mesh->texCoords[3 * face[k] + 1];
            }
            // s and t are repaired independently, so a triangle may wrap in one, both or neither.
            if (seamFix) {
                repairSeam(&s[0], &s[1], &s[2]);
                repairSeam(&t[0], &t[1], &t[2]);
            }
        }
        for (int k = 0; k < 3; ++k) {
            const int32_t v = face[k];
            const int32_t out = 3 * i + k;
            // Every corner is its own vertex, so the index list is just 0, 1, 2, ….
            indices[out] = out;
            for (int axis = 0; axis < 3; ++axis) {
                positions[3 * out + axis] = mesh->positions[3 * v + axis];
                normals[3 * out + axis] = flat ? faceN[axis] : mesh->normals[3 * v + axis];
                if (colours) colours[3 * out + axis] = mesh->colours[3 * v + axis];
            }
            if (texCoords) {
                texCoords[2 * out] = s[k];
                texCoords[2 * out + 1] = t[k];
            }
        }
    }
    const GpuMesh gpu = uploadMesh(
        Primitive::Triangles, VertexInput{positions, 3, normals, colours, 3, texCoords, 2, nullptr, corners},
        indices, corners);
    // The temporary arrays are freed straight away, since the buffers keep their own copy.
    delete[] positions;
    delete[] normals;
    delete[] texCoords;
    delete[] colours;
    delete[] indices;
    return gpu;
}

} // namespace

void computeMeshNormals(Mesh* mesh) {
    float* normals = mesh->normals;
    for (int32_t i = 0; i < 3 * mesh->vertexCount; ++i)
        normals[i] = 0.0f;

    // smoothIndices lets vertices that are split for other reasons sum their normals as if they
    // were joined.
    const int32_t* triangles = mesh->smoothIndices != nullptr ? mesh->smoothIndices : mesh->indices;
    for (int32_t i = 0; i < mesh->faceCount; ++i) {
        const int32_t* t = triangles + 3 * i;
        float* n = mesh->faces[i].normal;
        if (!faceNormal(mesh->positions, t[0], t[1], t[2], n)) continue;
        for (int k = 0; k < 3; ++k) {
            normals[3 * t[k]] += n[0];
            normals[3 * t[k] + 1] += n[1];
            normals[3 * t[k] + 2] += n[2];
        }
    }

    // Copies run after summing and before normalising, in list order; a target takes whatever its
    // source held at that point, including a value an earlier copy wrote.
    if (mesh->smoothIndices != nullptr && mesh->normalCopies != nullptr) {
        for (int32_t i = 0; i < mesh->normalCopyCount; ++i) {
            const int32_t target = mesh->normalCopies[2 * i];
            const int32_t source = mesh->normalCopies[2 * i + 1];
            for (int axis = 0; axis < 3; ++axis)
                normals[3 * target + axis] = normals[3 * source + axis];
        }
    }

    for (int32_t v = 0; v < mesh->vertexCount; ++v) {
        float* n = normals + 3 * v;
        // A zero sum gives 1/0, which is infinite, and falls through to the fallback below.
        float scale = 1.0f / std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (std::isfinite(scale)) {
            n[0] *= scale;
            n[1] *= scale;
            n[2] *= scale;
            continue;
        }
        // Nothing to average: the best guess for a closed shape is the direction from its middle.
        const float* p = mesh->positions + 3 * v;
        float away[3] = {p[0] - mesh->centre[0], p[1] - mesh->centre[1], p[2] - mesh->centre[2]};
        float awayScale = 1.0f / std::sqrt(away[0] * away[0] + away[1] * away[1] + away[2] * away[2]);
        if (std::isfinite(awayScale)) {
            n[0] = away[0] * awayScale;
            n[1] = away[1] * awayScale;
            n[2] = away[2] * awayScale;
        } else {
            n[0] = 0.0f;
            n[1] = 1.0f;
            n[2] = 0.0f;
        }
    }
}

Mesh* buildMesh(const int32_t* indices, const float* positions, const float* texCoords, const float* colours,
                const int32_t* smoothIndices, const int32_t* normalCopies, int32_t vertexCount,
                int32_t faceCount, int32_t normalCopyCount, RenderFlags options) {
    // Any other flag bits are dropped here, so they cannot change which upload path is chosen.
    options &= MESH_OPTION_MASK;

    Mesh* mesh = allocateArray<Mesh>(1);
    mesh->faces = allocateArray<MeshFace>(faceCount);
    mesh->normals = allocateArray<float>(3 * vertexCount);
    mesh->vertexCount = vertexCount;
    mesh->faceCount = faceCount;
    mesh->positions = positions;
    mesh->texCoords = texCoords;
    mesh->colours = colours;
    mesh->indices = indices;
    mesh->smoothIndices = smoothIndices;
    mesh->normalCopies = normalCopies;
    mesh->normalCopyCount = normalCopyCount;

    // Order matters: computeMeshNormals needs centre for its fallback, and the sphere map and
    // normal colours both read the finished normals.
    computeBounds(mesh);
    fillFaces(mesh);
    computeMeshNormals(mesh);
    // Derived arrays are made only when the caller passed none; they are owned by the mesh, unlike
    // the caller's.
    if (mesh->texCoords == nullptr && (options & MESH_SPHERE_MAP) != 0) mesh->texCoords = makeSphereMap(mesh);
    if (mesh->colours == nullptr && (options & MESH_NORMAL_COLOURS) != 0)
        mesh->colours = makeNormalColours(mesh);

    // Without flat shading or seam repair, the caller's vertices are shared directly, with texture
    // coordinates at their full stride of 3.
    if ((options & (RF_FLAT | MESH_SEAM_FIX)) == 0) {
        mesh->gpu = uploadMesh(Primitive::Triangles,
                               VertexInput{mesh->positions, 3, mesh->normals, mesh->colours, 3,
                                           mesh->texCoords, 3, nullptr, mesh->vertexCount},
                               mesh->indices, 3 * mesh->faceCount);
    } else {
        mesh->gpu = uploadUnshared(mesh, options);
    }
    advanceLoadingBar();
    return mesh;
}

void drawMesh(const Mesh* mesh, RenderFlags flags) {
    // Flags are applied only between the push and the pop, so drawing leaves the caller's state as
    // it was.
    pushState();
    applyRenderFlags(flags);
    drawGpuMesh(mesh->gpu);
    popState();
}
