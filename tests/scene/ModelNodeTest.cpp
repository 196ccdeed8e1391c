/*
 * Tests how a scene node loads meshes from a model archive. The fixture builds a one-triangle
 * model into node.pak in a temporary folder and points the resource manager at that folder. The
 * tests then check four things: the model-view matrix and GL state each mesh captured while
 * drawing, the hook phases a model node runs, the archive reference counts, and what the deferred
 * transparent list holds before and after a node is destroyed.
 */
#include "SceneTestFixture.h"

#include "resources/ModelWriter.h"
#include "resources/PakArchive.h"
#include "resources/ResourceManager.h"
#include "resources/TransparentList.h"
#include "scene/StandardHooks.h"
#include "support/TempDir.h"

#include <memory>
#include <vector>

namespace tarnwood {
namespace {

using test::Matrix;
using test::SceneTest;

// An archive "node.pak" with the model entry "pane": one transparent
// triangle whose image entry is missing (texture 0, but an archive
// reference all the same), read by the resource manager from a private
// folder.
class ModelNodeTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        ModelMeshSource mesh;
        mesh.texture = "none";
        mesh.material.transparent = true;
        // Three vertices of three floats each, at the origin, +X and +Y, with normals all facing
        // +Z and two texture coordinates per vertex.
        mesh.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        mesh.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1};
        mesh.texCoords = {0, 0, 1, 0, 0, 1};
        const Result<std::vector<std::uint8_t>> bytes = ModelWriter::Build({mesh});
        ASSERT_TRUE(bytes) << bytes.Why().Text();
        PakArchive archive;
        // AddEntry and Save report errors as text, and an empty text means success.
        ASSERT_EQ(archive.AddEntry("pane", bytes->data(), static_cast<std::int32_t>(bytes->size())).Text(), "");
        ASSERT_EQ(archive.Save(dir.File("node.pak")).Text(), "");
        // Lets LoadModel find node.pak by its bare name in the temporary folder.
        ResourceManager::Instance().SetBasePath(dir.Path().string() + "/");
    }

    void TearDown() override
    {
        // Drains the meshes deferred during the test so that the next test starts with an empty
        // list, as its size checks need.
        TransparentList::Instance().DrawAll();
        // Points the resource manager away from the temporary folder, which is deleted after
        // TearDown.
        ResourceManager::Instance().SetBasePath("0");
        SceneTest::TearDown();
    }

    test::TempDir dir;
};

TEST_F(ModelNodeTest, MeshesAloneAreDrawnScaledWithNormalize)
{
    SceneNode root;
    root.SetPosition(1.0, 2.0, 3.0);
    root.SetScale(2.0, 3.0, 4.0);
    root.AddRenderHook(DepthTestOffHook, 0);
    root.LoadModel("node.pak", "pane");
    SceneNode* child = root.AddChild(std::make_unique<SceneNode>());
    child->LoadModel("node.pak", "pane");
    // Only the root's count is asserted; the child loaded its own copy of the same entry.
    ASSERT_EQ(root.meshCount, 1);
    ASSERT_EQ(root.meshes.size(), 1u);

    Frame(10, root);

    const Mesh& own = *root.meshes[0];
    // Column-major: the diagonal carries the root's scale 2, 3, 4 and the last column its position
    // 1, 2, 3.
    const Matrix scaled = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 1, 2, 3, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_DOUBLE_EQ(own.CapturedMatrix()[i], scaled[i]) << "element " << i;
    // The scaled node drew its meshes with GL_NORMALIZE on.
    EXPECT_TRUE(own.CapturedNormalize());
    // Phase 1 of the hook was in force while the meshes drew.
    EXPECT_FALSE(own.CapturedDepthTest());

    const Mesh& childMesh = *child->meshes[0];
    // The child is placed by the parent's position only: the translation stays 1, 2, 3 but the
    // diagonal is all ones, and normalize stays off.
    const Matrix placed = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_DOUBLE_EQ(childMesh.CapturedMatrix()[i], placed[i]) << "element " << i;
    EXPECT_FALSE(childMesh.CapturedNormalize());
    // Phase 3 covers the child's whole render.
    EXPECT_FALSE(childMesh.CapturedDepthTest());

    // After the frame the renderer has restored GL_NORMALIZE off and depth testing on, undoing the
    // hook's phases.
    EXPECT_FALSE(glIsEnabled(GL_NORMALIZE));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    // Each transparent mesh, the root's and the child's, was deferred as one entry.
    EXPECT_EQ(TransparentList::Instance().Size(), 2u);
}

TEST_F(ModelNodeTest, DestroyingANodeGivesBackEveryReference)
{
    ResourceManager& resources = ResourceManager::Instance();
    auto node = std::make_unique<SceneNode>();
    node->LoadModel("node.pak", "pane");
    node->LoadModel("node.pak", "pane");
    node->LoadModel("node.pak", "missing");
    // Two successful loads of "pane" add one mesh each; the missing entry adds none but still
    // counts as a load.
    EXPECT_EQ(node->meshCount, 2);
    EXPECT_EQ(node->hasMeshes, 1);
    // One per load, one per archive-textured mesh.
    EXPECT_EQ(resources.ReferenceCount("node.pak"), 5);

    // Deferred meshes of a node that dies before the transparent pass must
    // not be drawn from freed memory.
    Frame(10, *node);
    // Both copies of the transparent mesh are now waiting in the deferred list.
    EXPECT_EQ(TransparentList::Instance().Size(), 2u);
    // Destroying the node returns all five references, which unloads the archive and removes its
    // deferred meshes from the list.
    node.reset();
    EXPECT_EQ(resources.ReferenceCount("node.pak"), 0);
    EXPECT_EQ(resources.FindArchive("node.pak"), nullptr);
    EXPECT_EQ(TransparentList::Instance().Size(), 0u);
}

TEST_F(ModelNodeTest, MissingEntryStillMakesAModelNode)
{
    // Static, so that the capture-less lambda can reach it; it is cleared because it outlives each
    // run.
    static std::vector<int> phases;
    phases.clear();
    SceneNode node;
    node.LoadModel("node.pak", "missing");
    EXPECT_EQ(node.hasMeshes, 1);
    EXPECT_EQ(node.meshCount, 0);
    EXPECT_TRUE(node.meshes.empty());
    EXPECT_EQ(node.modelArchives, (std::vector<std::string>{"node.pak"}));
    node.AddRenderHook([](int phase, int) { phases.push_back(phase); }, 0);
    Frame(10, node);
    // A node marked as a model node runs phases 1 and 2 even with no meshes, and runs no phase 3
    // or 4 because it has no children.
    EXPECT_EQ(phases, (std::vector<int>{1, 2}));
}

}
}
