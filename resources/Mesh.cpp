/*
 * Turns one model record into pointers into the archive's bytes plus a texture reference, and
 * draws from those pointers as client arrays. Parse must succeed first. Draw either draws at once
 * or, for a transparent material, records the model-view matrix and enables in the mesh and queues
 * it on the transparent list, whose later pass calls DrawDeferred with that record. The destructor
 * takes the mesh off the list and gives back the reference Parse took.
 */
#include "resources/Mesh.h"

#include "proctex/ProceduralTextureManager.h"
#include "resources/LittleEndian.h"
#include "resources/ModelFormat.h"
#include "resources/ResourceManager.h"
#include "resources/TransparentList.h"

#include <GL/glext.h>
#include <cstring>

namespace tarnwood {

namespace {

// Lights the implementation has; asking about a light beyond them is an
// OpenGL error, so those read as disabled without a query.
GLint MaxLights()
{
    // Queried once, at the first call, which needs a current GL context.
    static const GLint maxLights = [] {
        GLint value = 8;
        glGetIntegerv(GL_MAX_LIGHTS, &value);
        return value;
    }();
    return maxLights;
}

}

Mesh::Mesh() = default;

Mesh::~Mesh()
{
    // The list keeps this pointer until its deferred pass, so it must not outlive the mesh.
    if (queued)
        TransparentList::Instance().Remove(this);
    if (!holdsReference)
        return;
    if (procedural)
        ProceduralTextureManager::Instance().Release(releaseKey);
    else
        ResourceManager::Instance().ReleaseTexture(releaseKey, texture);
}

bool Mesh::Parse(const std::uint8_t*& cursor, const std::uint8_t* end, const std::string& archiveName)
{
    if (IsParsed() || cursor == nullptr || end == nullptr || end < cursor)
        return false;
    const auto available = static_cast<std::uint64_t>(end - cursor);
    if (available < 4)
        return false;
    const std::int32_t nameLength = ReadI32LE(cursor);
    // The fixed part is 149 bytes (4 + 80 + 60 + 4 + 1), so with L = 6 at least 155 bytes must
    // remain before T is read.
    if (nameLength < 1 || kModelRecordFixedBytes + static_cast<std::uint64_t>(nameLength) > available)
        return false;
    const std::uint8_t* name = cursor + 4;
    // The name ends at its first NUL, which must lie within the L bytes.
    const void* nul = std::memchr(name, 0, static_cast<std::size_t>(nameLength));
    if (nul == nullptr)
        return false;
    const std::int32_t triangles = ReadI32LE(cursor + kModelTriangleCountOffset + nameLength);
    if (triangles < 0)
        return false;
    // In 64 bits this sum cannot wrap. Example: L = 6, T = 2 gives 149 + 6 + 2 * 192 = 539 bytes.
    const std::uint64_t recordBytes = kModelRecordFixedBytes + static_cast<std::uint64_t>(nameLength)
        + kModelBytesPerTriangle * static_cast<std::uint64_t>(triangles);
    if (recordBytes > available)
        return false;

    textureName.assign(reinterpret_cast<const char*>(name), static_cast<const std::uint8_t*>(nul) - name);
    // With L = 6 the material starts at record byte 90 (4 + 6 + 80), T at byte 150 and the
    // positions at byte 155.
    material = cursor + kModelMaterialOffset + nameLength;
    triangleCount = triangles;
    positions = cursor + kModelRecordFixedBytes + nameLength;
    normals = positions + kModelPositionBytesPerTriangle * static_cast<std::uint64_t>(triangles);
    texCoords = normals + kModelNormalBytesPerTriangle * static_cast<std::uint64_t>(triangles);
    // A second character '#' marks a procedural texture description.
    if (textureName.size() >= 2 && textureName[1] == '#') {
        texture = ProceduralTextureManager::Instance().Acquire(textureName);
        releaseKey = textureName;
        procedural = true;
        // A description that does not parse gives 0 and counts nothing.
        holdsReference = texture != 0;
    } else {
        texture = ResourceManager::Instance().GetTexture(archiveName, textureName);
        releaseKey = archiveName;
        procedural = false;
        // Taken even when the texture is 0, so the destructor gives this back in every case.
        holdsReference = true;
    }
    // Only success moves the cursor; on false it still points at the record that failed.
    cursor += recordBytes;
    return true;
}

MeshMaterial Mesh::Material() const
{
    return material ? MeshMaterial::Read(material) : MeshMaterial{};
}

void Mesh::DrawArrays(const MeshMaterial& values) const
{
    glBindTexture(GL_TEXTURE_2D, texture);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, values.shininess);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, values.specular.data());
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, values.diffuse.data());
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, values.ambient.data());
    glVertexPointer(3, GL_DOUBLE, 0, positions);
    glNormalPointer(GL_DOUBLE, 0, normals);
    glTexCoordPointer(2, GL_DOUBLE, 0, texCoords);
    if (values.backFacesCulled)
        glEnable(GL_CULL_FACE);
    if (values.singleSampled)
        glDisable(GL_MULTISAMPLE);
    // Triangles share no vertices, so T = 2 draws 6 vertices.
    glDrawArrays(GL_TRIANGLES, 0, 3 * triangleCount);
    if (values.backFacesCulled)
        glDisable(GL_CULL_FACE);
    if (values.singleSampled)
        glEnable(GL_MULTISAMPLE);
}

void Mesh::Capture()
{
    glGetDoublev(GL_MODELVIEW_MATRIX, capturedMatrix.data());
    capturedDepthTest = glIsEnabled(GL_DEPTH_TEST);
    capturedNormalize = glIsEnabled(GL_NORMALIZE);
    capturedLighting = glIsEnabled(GL_LIGHTING);
    // Without lighting the light flags keep their old values; DrawDeferred reads them only when
    // lighting was captured.
    if (!capturedLighting)
        return;
    // Slots 0 to 7 are GL_LIGHT1 to GL_LIGHT8. A light numbered at or above MaxLights reads as off
    // without a query: with 8 lights, slot 7 is never queried.
    for (int i = 0; i < 8; ++i) {
        const GLenum light = GL_LIGHT1 + i;
        capturedLights[i] = static_cast<GLint>(light - GL_LIGHT0) < MaxLights() && glIsEnabled(light);
    }
}

void Mesh::Draw()
{
    if (!IsParsed())
        return;
    const MeshMaterial values = MeshMaterial::Read(material);
    if (values.transparent) {
        Capture();
        TransparentList::Instance().Add(this);
        queued = true;
        return;
    }
    if (values.alphaTested)
        glEnable(GL_ALPHA_TEST);
    DrawArrays(values);
    if (values.alphaTested)
        glDisable(GL_ALPHA_TEST);
}

void Mesh::DrawDeferred()
{
    if (!IsParsed())
        return;
    const MeshMaterial values = MeshMaterial::Read(material);
    // Each change is undone after the draw by its opposite call, which returns to the state the
    // pass began in only when that state had depth test on and normalize, lighting, lights 1 to 8,
    // alpha test and blending off.
    if (!capturedDepthTest)
        glDisable(GL_DEPTH_TEST);
    if (capturedNormalize)
        glEnable(GL_NORMALIZE);
    if (capturedLighting) {
        glEnable(GL_LIGHTING);
        for (int i = 0; i < 8; ++i) {
            if (capturedLights[i])
                glEnable(GL_LIGHT1 + i);
        }
    }
    if (values.alphaTested)
        glEnable(GL_ALPHA_TEST);
    // Replaces the current model-view matrix, which stays loaded after this returns.
    glLoadMatrixd(capturedMatrix.data());
    glEnable(GL_BLEND);

    DrawArrays(values);

    if (!capturedDepthTest)
        glEnable(GL_DEPTH_TEST);
    if (capturedNormalize)
        glDisable(GL_NORMALIZE);
    if (capturedLighting) {
        glDisable(GL_LIGHTING);
        for (int i = 0; i < 8; ++i) {
            if (capturedLights[i])
                glDisable(GL_LIGHT1 + i);
        }
    }
    if (values.alphaTested)
        glDisable(GL_ALPHA_TEST);
    glDisable(GL_BLEND);
}

}
