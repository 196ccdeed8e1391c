/*
 * Checks how loaded meshes draw in a fixed-function GL state: opaque meshes draw at once, while
 * transparent ones are queued on the TransparentList singleton and drawn later by DrawAll. That
 * later pass uses the matrix, depth test, lighting and normalize flags captured when Draw was
 * called. SetUp writes one archive of textures and single-square models, including copies whose
 * material bytes 2 and 3 are patched. Each Load takes an archive reference, and TearDown gives it
 * back once per load after draining the queue. Pixels and depth are read from a 64 by 64 view
 * where x and y from -1 to 1 span pixels 0 to 64. A derived fixture repeats draws in a four-sample
 * framebuffer to compare smoothed and unsmoothed edges.
 */
#include "resources/Mesh.h"
#include "resources/ModelLoading.h"
#include "resources/ResourceManager.h"
#include "resources/TransparentList.h"

#include "ResourceTestArchive.h"
#include "TestImages.h"
#include "support/GlTestContext.h"
#include "support/MultisampledFramebuffer.h"

#include <gtest/gtest.h>

#include <GL/glext.h>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>

namespace tarnwood {
namespace {

constexpr int side = 64;
// Every texture and model entry goes into this one archive, and TearDown expects its reference
// count back at zero.
const std::string archiveName = "draw_test.pak";

using Rgb = std::array<int, 3>;

// A square of half-size `half` at z = 0, texture coordinates (0, 0) at its
// top-left corner, as two triangles wound counter-clockwise seen from +z
// (facing the viewer), or clockwise (turned away) when `turnedAway`.
ModelMeshSource Quad(const std::string& texture, const MeshMaterial& material, double half = 0.5, bool turnedAway = false)
{
    ModelMeshSource mesh;
    mesh.texture = texture;
    mesh.material = material;
    // Rows are x, y, u, v for six vertices: triangles (0, 1, 2) and (3, 4, 5), which share the
    // top-left and bottom-right corners.
    double corners[6][4] = {{-half, half, 0, 0}, {-half, -half, 0, 1}, {half, -half, 1, 1},
                            {-half, half, 0, 0}, {half, -half, 1, 1},  {half, half, 1, 0}};
    if (turnedAway) {
        // Swapping the second and third vertex of each triangle reverses its winding but keeps the
        // same corners, so the square covers the same pixels either way.
        std::swap(corners[1], corners[2]);
        std::swap(corners[4], corners[5]);
    }
    for (const auto& c : corners) {
        // Every vertex gets z = 0 and a +z normal even when turned away, so lighting does not
        // depend on the winding.
        mesh.positions.insert(mesh.positions.end(), {c[0], c[1], 0.0});
        mesh.normals.insert(mesh.normals.end(), {0.0, 0.0, 1.0});
        mesh.texCoords.insert(mesh.texCoords.end(), {c[2], c[3]});
    }
    return mesh;
}

// Builds a 2 by 2 image of one colour, four RGBA texels in row order; a = 128 gives the red and
// green glass textures their half alpha.
std::string SolidPng(int r, int g, int b, int a)
{
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < 4; ++i)
        pixels.insert(pixels.end(),
                      {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b),
                       static_cast<std::uint8_t>(a)});
    return test::EncodePng(2, 2, 6, pixels);
}

// Bytes 2 and 3 of a material as other writers may leave them, and as this
// program's own writer marks its drawing hints.
struct ReservedBytes {
    std::uint8_t byte2;
    std::uint8_t byte3;
    // Carries the hints of this program's own writer.
    bool hints;
};

// Each entry becomes a model named by ReservedEntry; only the three marked true are expected to
// read back as culled or single-sampled and to draw differently from reserved_0_0. No entry is 0,
// 0, so no name clashes with the reference model SetUp adds separately.
constexpr ReservedBytes kReservedBytes[] = {
    {0x5A, 0x00, false}, {0x01, 0x00, false}, {0x00, 0x01, false}, {0x01, 0x01, false}, {0xFF, 0xFF, false},
    {0xCD, 0xCD, false}, {0x97, 0x00, false}, {0x00, 0x6B, false}, {0x03, 0x6B, false}, {0xFF, 0x6B, false},
    {0x6B, 0x97, false}, {0x97, 0x6A, false}, {0x95, 0x6B, true},  {0x96, 0x6B, true},  {0x97, 0x6B, true},
};

// Names use the decimal byte values, so {0x5A, 0x00} becomes reserved_90_0.
std::string ReservedEntry(const ReservedBytes& bytes)
{
    return "reserved_" + std::to_string(bytes.byte2) + "_" + std::to_string(bytes.byte3);
}

// The tests expect a square in this material, textured red at alpha 128, to show about 128 red
// over black after the deferred pass.
MeshMaterial Transparent()
{
    MeshMaterial material;
    material.transparent = true;
    material.ambient = {0, 0, 0, 1};
    material.diffuse = {1, 1, 1, 0.5f};
    return material;
}

class MeshDraw : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, so nothing runs without a context.
        ASSERT_TRUE(test::EnsureGlContext(side, side));
        PakArchive archive;
        test::AddBytes(archive, "red", SolidPng(255, 0, 0, 128));
        test::AddBytes(archive, "green", SolidPng(0, 255, 0, 128));
        test::AddBytes(archive, "white", SolidPng(255, 255, 255, 255));
        // Left column opaque, right column at alpha 128: only the left passes the alpha test.
        test::AddBytes(
            archive, "halves",
            test::EncodePng(2, 2, 6, {255, 255, 255, 255, 255, 255, 255, 128, 255, 255, 255, 255, 255, 255, 255, 128}));
        MeshMaterial opaque;
        MeshMaterial alphaTested;
        alphaTested.alphaTested = true;
        // Every model holds a single Quad, so each Load yields exactly one mesh.
        test::AddBytes(archive, "red_glass", test::BuildModel({Quad("red", Transparent())}));
        test::AddBytes(archive, "green_glass", test::BuildModel({Quad("green", Transparent())}));
        test::AddBytes(archive, "lit_glass", test::BuildModel({Quad("white", Transparent())}));
        test::AddBytes(archive, "wall", test::BuildModel({Quad("white", opaque)}));
        // Half-size 1.0 fills the whole view, so pixel 16 lies under the left, opaque texel column
        // and pixel 48 under the right one.
        test::AddBytes(archive, "cutout", test::BuildModel({Quad("halves", alphaTested, 1.0)}));
        MeshMaterial culled;
        culled.backFacesCulled = true;
        MeshMaterial culledGlass = Transparent();
        culledGlass.backFacesCulled = true;
        MeshMaterial singleSampled;
        singleSampled.singleSampled = true;
        test::AddBytes(archive, "single_sampled_wall", test::BuildModel({Quad("white", singleSampled)}));
        test::AddBytes(archive, "culled_facing", test::BuildModel({Quad("white", culled)}));
        // Same corners as culled_facing but wound clockwise, so culling removes both triangles.
        test::AddBytes(archive, "culled_away", test::BuildModel({Quad("white", culled, 0.5, true)}));
        // Turned away without culling: still drawn, which shows that winding alone hides nothing.
        test::AddBytes(archive, "plain_away", test::BuildModel({Quad("white", opaque, 0.5, true)}));
        test::AddBytes(archive, "culled_glass_facing", test::BuildModel({Quad("white", culledGlass)}));
        test::AddBytes(archive, "culled_glass_away", test::BuildModel({Quad("white", culledGlass, 0.5, true)}));
        // A square turned away from the viewer, with bytes 2 and 3 of its
        // material set as above.
        for (const ReservedBytes& reserved : kReservedBytes) {
            // Built from the plain opaque turned-away square, so only the two patched bytes differ
            // from reserved_0_0.
            std::vector<std::uint8_t> model = test::BuildModel({Quad("white", opaque, 0.5, true)});
            // Marker, mesh count, name length, "white" and its NUL, the reserved block.
            const std::size_t material = 1 + 4 + 4 + 6 + 80;
            // Checking for zero first means the patch replaces nothing the writer set.
            ASSERT_EQ(model[material + 2], 0);
            ASSERT_EQ(model[material + 3], 0);
            model[material + 2] = reserved.byte2;
            model[material + 3] = reserved.byte3;
            test::AddBytes(archive, ReservedEntry(reserved), model);
        }
        // The reference picture for the reserved-bytes test, left unpatched.
        test::AddBytes(archive, "reserved_0_0", test::BuildModel({Quad("white", opaque, 0.5, true)}));
        // Written before any Load, since every load reads this archive by name.
        folder.Write(archiveName, archive);
        // Clears to black at depth 1 and sets the state every test starts from.
        BaseState();
    }

    void TearDown() override
    {
        // Drains whatever a test left queued while the meshes on the list still exist.
        TransparentList::Instance().DrawAll();
        // Each Load took one archive reference through LoadModelMeshes; one release per load,
        // before the meshes are destroyed, follows the node teardown order.
        for (std::size_t i = 0; i < loads; ++i)
            ReleaseModelArchive(archiveName);
        meshes.clear();
        // Zero also means every mesh gave back its texture reference when it was destroyed.
        EXPECT_EQ(ResourceManager::Instance().ReferenceCount(archiveName), 0);
        // Catches any GL error raised by a draw or a pass that no test checked.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    // The state the display sets up once, and the base state between meshes.
    static void BaseState()
    {
        glViewport(0, 0, side, side);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // x and y span -1 to 1, z spans -10 to 10; +z points at the viewer, so larger z is nearer
        // and writes smaller depth.
        glOrtho(-1, 1, -1, 1, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnable(GL_TEXTURE_2D);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // When a mesh enables the alpha test, only alpha above 0.9 passes, so texels at 128 are
        // discarded.
        glAlphaFunc(GL_GREATER, 0.9f);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_DEPTH_TEST);
        for (GLenum cap : {GL_NORMALIZE, GL_LIGHTING, GL_ALPHA_TEST, GL_BLEND})
            glDisable(cap);
        // All eight fixed-function lights start off; tests switch on only the ones they name.
        for (int i = 0; i < 8; ++i)
            glDisable(GL_LIGHT0 + i);
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // Each call counts one load for TearDown even if the entry yields no mesh, and at(0) then
    // throws instead of reading past the vector. Meshes are owned by the fixture, so the returned
    // reference stays valid until TearDown or an explicit meshes.clear().
    Mesh& Load(const std::string& entry)
    {
        std::vector<std::unique_ptr<Mesh>> loaded;
        ++loads;
        EXPECT_EQ(LoadModelMeshes(archiveName, entry, loaded), 1) << entry;
        meshes.push_back(std::move(loaded.at(0)));
        return *meshes.back();
    }

    // glReadPixels counts y from the bottom row; the alpha byte is dropped.
    static Rgb Pixel(int x, int y)
    {
        std::uint8_t rgba[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2]};
    }

    // A depth of 1.0 is the cleared value, so reading it back means nothing wrote depth at that
    // pixel.
    static float Depth(int x, int y)
    {
        float depth = 0;
        glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
        return depth;
    }

    static bool Enabled(GLenum cap) { return glIsEnabled(cap) == GL_TRUE; }

    // The base state holds again: what the deferred pass must leave behind.
    static void ExpectBaseState()
    {
        EXPECT_TRUE(Enabled(GL_DEPTH_TEST));
        // BaseState never touches GL_MULTISAMPLE, so this checks that no draw or pass leaves it
        // off.
        EXPECT_TRUE(Enabled(GL_MULTISAMPLE));
        // Culling must be off again even after back-face-culled meshes.
        for (GLenum cap : {GL_NORMALIZE, GL_LIGHTING, GL_ALPHA_TEST, GL_BLEND, GL_CULL_FACE})
            EXPECT_FALSE(Enabled(cap)) << std::hex << cap;
        for (int i = 0; i < 8; ++i)
            EXPECT_FALSE(Enabled(GL_LIGHT0 + i)) << "light " << i;
        GLboolean depthMask = GL_FALSE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
        EXPECT_EQ(depthMask, GL_TRUE);
        // The pass must leave the queue empty.
        EXPECT_EQ(TransparentList::Instance().Size(), 0u);
    }

    // A directional light along +z, the squares' normal, with a diffuse part only; a lit white
    // glass square then shows half the light's colour, about 128 for blue.
    static void SetLight(GLenum light, std::array<float, 4> diffuse)
    {
        const float direction[4] = {0, 0, 1, 0};
        const float black[4] = {0, 0, 0, 1};
        glLightfv(light, GL_POSITION, direction);
        glLightfv(light, GL_DIFFUSE, diffuse.data());
        glLightfv(light, GL_AMBIENT, black);
        glLightfv(light, GL_SPECULAR, black);
    }

    test::ResourceTestFolder folder;
    // Owns every loaded mesh; clearing it destroys them, which also takes queued ones off the
    // TransparentList.
    std::vector<std::unique_ptr<Mesh>> meshes;
    // Loads made so far; TearDown gives back one archive reference for each.
    std::size_t loads = 0;
};

// Allows 3 per channel for rounding in blending, lighting and the multisample resolve.
void ExpectNear(const Rgb& actual, const Rgb& expected, const std::string& what)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_LE(std::abs(actual[i] - expected[i]), 3)
            << what << " channel " << i << ": " << actual[i] << " vs " << expected[i];
}

TEST_F(MeshDraw, OpaqueDrawsAtOnceAndTransparentWaitsForTheDeferredPass)
{
    Mesh& wall = Load("wall");
    Mesh& glass = Load("red_glass");
    glTranslated(-0.5, 0, 0);
    wall.Draw();
    // Pixel 16 lies at x = -0.5, the wall's centre.
    ExpectNear(Pixel(16, 32), {255, 255, 255}, "opaque at once");
    EXPECT_NE(Depth(16, 32), 1.0f) << "opaque meshes write depth";

    glLoadIdentity();
    glTranslated(0.5, 0, 0);
    // The glass sits at x = 0.5, over pixel 48, which must stay at the black clear colour until
    // the pass.
    glass.Draw();
    ExpectNear(Pixel(48, 32), {0, 0, 0}, "transparent not yet");
    EXPECT_EQ(TransparentList::Instance().Size(), 1u);
    // The matrix captured at Draw must equal the modelview current at that moment, here a
    // translation by +0.5.
    std::array<GLdouble, 16> current{};
    glGetDoublev(GL_MODELVIEW_MATRIX, current.data());
    EXPECT_EQ(glass.CapturedMatrix(), current);

    // The pass blends the red glass to half strength and leaves the depth buffer untouched.
    TransparentList::Instance().DrawAll();
    ExpectNear(Pixel(48, 32), {128, 0, 0}, "blended over black");
    EXPECT_EQ(Depth(48, 32), 1.0f) << "deferred meshes write no depth";
    ExpectBaseState();
}

TEST_F(MeshDraw, CapturedMatrixWinsOverTheOneCurrentAtTheDeferredPass)
{
    Mesh& glass = Load("red_glass");
    glTranslated(-0.5, 0, 0);
    glass.Draw();
    // Kept before the matrix changes, to compare with what the pass leaves behind.
    const std::array<GLdouble, 16> captured = glass.CapturedMatrix();
    glLoadIdentity();
    // Had the pass used this matrix, the square would cover pixel 48 and sit higher; z = 3 is
    // still inside the -10..10 volume.
    glTranslated(0.5, 0.25, 3);
    TransparentList::Instance().DrawAll();
    ExpectNear(Pixel(16, 32), {128, 0, 0}, "where it was captured");
    ExpectNear(Pixel(48, 32), {0, 0, 0}, "not where the current matrix points");
    std::array<GLdouble, 16> after{};
    glGetDoublev(GL_MODELVIEW_MATRIX, after.data());
    EXPECT_EQ(after, captured) << "the pass leaves the last deferred mesh's matrix";
}

TEST_F(MeshDraw, CapturedDepthTestDecidesWhetherNearerMeshesHideIt)
{
    struct Case {
        bool depthTestAtCapture;
        Rgb expected;
    };
    // Depth test off at capture: the glass behind the wall still blends over it, half red over
    // white giving (255, 128, 128). On: the wall at z = 0.5 hides the glass at z = -0.5, leaving
    // white.
    for (const Case& c : {Case{false, {255, 128, 128}}, Case{true, {255, 255, 255}}}) {
        BaseState();
        Mesh& wall = Load("wall");
        Mesh& glass = Load("red_glass");
        glTranslated(0, 0, 0.5);
        wall.Draw();
        glLoadIdentity();
        glTranslated(0, 0, -0.5);
        if (!c.depthTestAtCapture)
            glDisable(GL_DEPTH_TEST);
        glass.Draw();
        // Switched back on before the pass, so only the captured flag can decide.
        glEnable(GL_DEPTH_TEST);
        EXPECT_EQ(glass.CapturedDepthTest(), c.depthTestAtCapture);

        TransparentList::Instance().DrawAll();
        ExpectNear(Pixel(32, 32), c.expected, c.depthTestAtCapture ? "behind the wall" : "over the wall");
        ExpectBaseState();
    }
}

TEST_F(MeshDraw, LightsAreCapturedFromLightOneAndRestoredOff)
{
    // Red on light 0, blue on light 1 and green on light 2, so the resulting colour shows which
    // lights the pass used.
    SetLight(GL_LIGHT0, {1, 0, 0, 1});
    SetLight(GL_LIGHT1, {0, 0, 1, 1});
    SetLight(GL_LIGHT2, {0, 1, 0, 1});
    struct Case {
        const char* what;
        bool lighting;
        std::vector<GLenum> lights;
        Rgb expected;
    };
    // In the second case light 0 is on, yet only light 2's green shows at half strength. In the
    // third, lighting is off at capture, and the white square shows at full white.
    const std::vector<Case> cases = {
        {"light 1", true, {GL_LIGHT1}, {0, 0, 128}},
        {"light 0 is never captured", true, {GL_LIGHT0, GL_LIGHT2}, {0, 128, 0}},
        {"unlit despite the stored flags", false, {GL_LIGHT1, GL_LIGHT2}, {255, 255, 255}},
    };
    // One mesh is reused across cases: each Draw captures anew, and each pass empties the queue.
    Mesh& glass = Load("lit_glass");
    for (const Case& c : cases) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (c.lighting)
            glEnable(GL_LIGHTING);
        for (GLenum light : c.lights)
            glEnable(light);
        glass.Draw();
        // Everything is switched off before the pass, so only the captured flags can light the
        // square.
        glDisable(GL_LIGHTING);
        for (GLenum light : c.lights)
            glDisable(light);

        EXPECT_EQ(glass.CapturedLighting(), c.lighting) << c.what;
        TransparentList::Instance().DrawAll();
        ExpectNear(Pixel(32, 32), c.expected, c.what);
        ExpectBaseState();
    }
    // Light 1 was enabled at the last capture, with lighting off, and its flag is still reported.
    EXPECT_TRUE(glass.CapturedLight(1)) << "flags of an earlier capture stay stored";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "no query names a light that does not exist";
}

TEST_F(MeshDraw, ScaledMeshIsDrawnNormalizedUnderItsScaledMatrix)
{
    SetLight(GL_LIGHT1, {0, 0, 1, 1});
    struct Case {
        bool normalize;
        Rgb expected;
    };
    // Scaling by 10 shrinks the normals to a tenth unless they are normalized.
    for (const Case& c : {Case{true, {0, 0, 128}}, Case{false, {0, 0, 13}}}) {
        BaseState();
        Mesh& glass = Load("lit_glass");
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT1);
        // Pushed and popped so the scaling exists only in the captured matrix; the pass must apply
        // it for the square to reach the corner.
        glPushMatrix();
        glScaled(10, 10, 10);
        if (c.normalize)
            glEnable(GL_NORMALIZE);
        glass.Draw();
        glDisable(GL_NORMALIZE);
        glPopMatrix();
        glDisable(GL_LIGHT1);
        glDisable(GL_LIGHTING);

        EXPECT_EQ(glass.CapturedNormalize(), c.normalize);
        TransparentList::Instance().DrawAll();
        // Pixel (2, 2) is near the bottom-left corner, which only the tenfold square, half-size 5,
        // reaches.
        ExpectNear(Pixel(2, 2), c.expected, c.normalize ? "normalized, covering the corner" : "not normalized");
        ExpectBaseState();
    }
}

TEST_F(MeshDraw, DeferredMeshesBlendInTheOrderAddedNotByDistance)
{
    struct Case {
        const char* first;
        const char* second;
        Rgb expected;
    };
    // Red is nearer than green in both orders; neither writes depth.
    for (const Case& c : {Case{"red_glass", "green_glass", {64, 128, 0}}, Case{"green_glass", "red_glass", {128, 64, 0}}}) {
        BaseState();
        Mesh& first = Load(c.first);
        Mesh& second = Load(c.second);
        // Red always sits at z = 0.5, nearer the viewer, and green at -0.5.
        glTranslated(0, 0, std::string(c.first) == "red_glass" ? 0.5 : -0.5);
        first.Draw();
        glLoadIdentity();
        glTranslated(0, 0, std::string(c.second) == "red_glass" ? 0.5 : -0.5);
        second.Draw();
        TransparentList::Instance().DrawAll();
        ExpectNear(Pixel(32, 32), c.expected, std::string(c.first) + " then " + c.second);
    }
}

TEST_F(MeshDraw, AlphaTestedOpaqueMeshWritesOnlyAboveTheReference)
{
    Mesh& cutout = Load("cutout");
    // Alpha tested but not transparent, so drawn at once rather than queued.
    cutout.Draw();
    // Neither the alpha test nor blending may stay on after the draw.
    EXPECT_FALSE(Enabled(GL_ALPHA_TEST));
    EXPECT_FALSE(Enabled(GL_BLEND));
    EXPECT_EQ(TransparentList::Instance().Size(), 0u);
    ExpectNear(Pixel(16, 32), {255, 255, 255}, "opaque texels");
    EXPECT_LT(Depth(16, 32), 1.0f);
    // The right texels have alpha 128, about 0.5, below the 0.9 reference.
    ExpectNear(Pixel(48, 32), {0, 0, 0}, "texels at alpha 0.5 are discarded");
    EXPECT_EQ(Depth(48, 32), 1.0f);
}

TEST_F(MeshDraw, CulledMeshDrawsOnlyTrianglesFacingTheViewer)
{
    // A white square over black: drawn or not, at once or in the deferred
    // pass (where it blends at half strength).
    struct Case {
        const char* entry;
        int expected;
    } cases[] = {
        {"culled_facing", 255}, {"culled_away", 0},           {"plain_away", 255},
        {"wall", 255},          {"culled_glass_facing", 255}, {"culled_glass_away", 0},
    };
    for (const Case& c : cases) {
        BaseState();
        // Glass entries are queued and drawn by the next line; the others are drawn at once.
        Load(c.entry).Draw();
        TransparentList::Instance().DrawAll();
        ExpectNear(Pixel(32, 32), {c.expected, c.expected, c.expected}, c.entry);
        ExpectBaseState();
    }
}

TEST_F(MeshDraw, EmptyPassOnlyTogglesTheDepthMaskAndQueuedMeshesLeaveWhenDestroyed)
{
    // A pass over an empty queue must still leave the base state, with the depth mask on.
    TransparentList::Instance().DrawAll();
    ExpectBaseState();
    ExpectNear(Pixel(32, 32), {0, 0, 0}, "nothing drawn");

    Mesh& glass = Load("red_glass");
    glass.Draw();
    EXPECT_EQ(TransparentList::Instance().Size(), 1u);
    meshes.clear();
    EXPECT_EQ(TransparentList::Instance().Size(), 0u) << "no dangling pointer is left on the list";
    TransparentList::Instance().DrawAll();
    ExpectNear(Pixel(32, 32), {0, 0, 0}, "the destroyed mesh is not drawn");
}

// Draws into a framebuffer of four samples per pixel, as the display asks
// for, and reads the picture resolved to one colour per pixel.
class MultisampledMeshDraw : public MeshDraw {
protected:
    void SetUp() override
    {
        MeshDraw::SetUp();
        // Created after the base SetUp, so the following draws go into a framebuffer with four
        // samples per pixel.
        framebuffer = std::make_unique<test::MultisampledFramebuffer>(side, side, 4);
        // A context that cannot provide such a framebuffer fails the test here.
        ASSERT_TRUE(framebuffer->Usable());
    }

    void TearDown() override
    {
        // Released first, the reverse of SetUp's order.
        framebuffer.reset();
        MeshDraw::TearDown();
    }

    // The resolved picture's red channel, bottom row first.
    std::vector<std::uint8_t> Resolved() const
    {
        const std::vector<std::uint8_t> rgba = framebuffer->Resolved();
        std::vector<std::uint8_t> red;
        // Keeps every fourth byte: the red of each RGBA pixel.
        for (std::size_t i = 0; i < rgba.size(); i += 4)
            red.push_back(rgba[i]);
        return red;
    }

    std::unique_ptr<test::MultisampledFramebuffer> framebuffer;
};

TEST_F(MultisampledMeshDraw, SingleSampledMeshLeavesItsEdgesUnsmoothedAndMultisamplingOn)
{
    for (const char* entry : {"wall", "single_sampled_wall"}) {
        BaseState();
        // A 30-degree turn slants every edge, so any smoothing leaves partly covered pixels.
        glRotated(30.0, 0.0, 0.0, 1.0);
        Load(entry).Draw();
        const std::vector<std::uint8_t> red = Resolved();
        // Pixels between black and white: a smoothed edge's.
        const auto partly = std::count_if(red.begin(), red.end(), [](std::uint8_t v) { return v > 8 && v < 247; });
        const auto covered = std::count(red.begin(), red.end(), 255);
        if (std::string(entry) == "wall")
            EXPECT_GT(partly, 20) << "slanted edges are smoothed by default";
        else
            EXPECT_EQ(partly, 0) << "every pixel is either covered or not";
        // More than a fifth of the 4096 pixels, that is 819; the 32 by 32 square covers about
        // 1024.
        EXPECT_GT(covered, side * side / 5) << entry;
        ExpectBaseState();
    }
}
// Whatever another writer left in the reserved bytes 2 and 3, the mesh draws
// pixel for pixel as with zeros there; only this program's own marked
// hints change how it is drawn. The square is slanted and turned away, so
// that culling would hide it and single sampling would leave its edges
// unsmoothed.
TEST_F(MultisampledMeshDraw, ReservedMaterialBytesChangeNothingUnlessTheyCarryOurOwnHints)
{
    // Each call restores the base state and clears first, so pictures differ only by the draw;
    // here the resolved bytes are full RGBA.
    const auto draw = [this](const std::string& entry) {
        BaseState();
        glRotated(30.0, 0.0, 0.0, 1.0);
        Load(entry).Draw();
        return framebuffer->Resolved();
    };
    const std::vector<std::uint8_t> zeros = draw("reserved_0_0");
    // Every pixel's alpha byte is 255 from the clear colour, so more than side * side bytes at 255
    // shows that some colour channel was drawn white.
    ASSERT_GT(std::count(zeros.begin(), zeros.end(), 255), side * side) << "the square is drawn";
    for (const ReservedBytes& reserved : kReservedBytes) {
        const std::string entry = ReservedEntry(reserved);
        // Decodes the loaded material bytes through MeshMaterial::Read, then draws the mesh from a
        // second load.
        const MeshMaterial material = MeshMaterial::Read(Load(entry).MaterialBytes());
        const std::vector<std::uint8_t> picture = draw(entry);
        // Marked hints must read as culled or single-sampled and change the picture; anything else
        // must read as neither and draw identical bytes.
        if (reserved.hints) {
            EXPECT_TRUE(material.backFacesCulled || material.singleSampled) << entry;
            EXPECT_NE(picture, zeros) << entry;
        } else {
            EXPECT_FALSE(material.backFacesCulled || material.singleSampled) << entry;
            EXPECT_EQ(picture, zeros) << entry;
        }
        ExpectBaseState();
    }
}
}
}
