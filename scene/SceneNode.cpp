/*
 * Runs the per-frame traversal of the scene tree and the node's setup helpers. Traverse, shared by
 * Render and Update, pushes the node's transform, advances its animations, draws its meshes, drops
 * children that finished dying and recurses into the rest. The dying and dead flags carry the kill
 * protocol down the tree and back up, one level per frame.
 */
#include "scene/SceneNode.h"

#include "resources/ModelLoading.h"

#include <GL/gl.h>
#include <algorithm>

namespace tarnwood {

SceneNode* currentNode = nullptr;

// Because animations is declared before script, it is already constructed when script receives its
// address.
SceneNode::SceneNode() : script(&animations)
{
}

SceneNode::~SceneNode()
{
    // Clearing the global keeps it from pointing at a destroyed node.
    if (currentNode == this)
        currentNode = nullptr;
    // Children go first, so each gives back its own meshes and archives before this node does.
    children.clear();
    // The meshes point into the archives' bytes, so they go before the
    // references that keep those bytes loaded.
    meshes.clear();
    for (const std::string& archive : modelArchives)
        ReleaseModelArchive(archive);
}

void SceneNode::SetPosition(double x, double y, double z)
{
    transform.SetPosition(x, y, z);
}

void SceneNode::SetRotation(double x, double y, double z)
{
    transform.SetRotation(x, y, z);
}

void SceneNode::SetScale(double x, double y, double z)
{
    transform.SetScale(x, y, z);
}

void SceneNode::MoveBy(double dx, double dy, double dz)
{
    transform.MoveBy(dx, dy, dz);
}

void SceneNode::RotateBy(double dx, double dy, double dz)
{
    transform.RotateBy(dx, dy, dz);
}

void SceneNode::LoadModel(const std::string& archive, const std::string& entry)
{
    // The destructor calls ReleaseModelArchive once for each name recorded here.
    modelArchives.push_back(archive);
    meshCount += LoadModelMeshes(archive, entry, meshes);
    // This flag is set even when no mesh was added, so hook phases 1 and 2 still run for this
    // node.
    hasMeshes = 1;
}

SceneNode* SceneNode::AddChild(std::unique_ptr<SceneNode> child)
{
    if (!child)
        return nullptr;
    children.push_back(std::move(child));
    return children.back().get();
}

void SceneNode::AddRenderHook(RenderHookFunction function, int parameter)
{
    if (function == nullptr)
        return;
    hooks.push_back(RenderHook{function, parameter});
}

void SceneNode::Kill()
{
    dying = 1;
}

void SceneNode::CallHooks(int phase)
{
    for (std::size_t i = 0; i < hooks.size(); ++i)
        hooks[i].function(phase, hooks[i].parameter);
}

void SceneNode::Render()
{
    Traverse(true);
}

void SceneNode::Update()
{
    Traverse(false);
}

void SceneNode::Traverse(bool draw)
{
    // This is not restored after the children return, so afterwards it names the last node
    // visited.
    currentNode = this;
    glPushMatrix();
    transform.Apply();

    if (!dying) {
        animations.Update();
        if (hasMeshes && draw) {
            CallHooks(1);
            // The scale gets its own push so that it reaches only these meshes and not the
            // children. GL_NORMALIZE rescales the normals that scaling distorts for lighting.
            if (transform.scaled) {
                glPushMatrix();
                transform.ApplyScale();
                glEnable(GL_NORMALIZE);
                for (const std::unique_ptr<Mesh>& mesh : meshes)
                    if (mesh)
                        mesh->Draw();
                glDisable(GL_NORMALIZE);
                glPopMatrix();
            } else {
                for (const std::unique_ptr<Mesh>& mesh : meshes)
                    if (mesh)
                        mesh->Draw();
            }
            CallHooks(2);
        }
    }

    // Erasing in one stable pass gives the same result as restarting the scan
    // after every deletion: all dead children go, the others keep their order.
    std::erase_if(children, [](const std::unique_ptr<SceneNode>& child) { return child->dead != 0; });

    // Take root R dying over a leaf C. In frame 1, R marks C dying, and C, having no children,
    // sets dead in that same pass. In frame 2, R erases C, finds itself childless and sets dead.
    // Each further level adds one frame.
    if (dying && children.empty()) {
        dead = 1;
    } else {
        // By index: a child's behaviour may add a sibling through its parent.
        for (std::size_t i = 0; i < children.size(); ++i) {
            SceneNode* child = children[i].get();
            if (dying)
                child->dying = 1;
            // Phases 3 and 4 run around every child, not once around the whole list.
            if (draw)
                CallHooks(3);
            child->Traverse(draw);
            if (draw)
                CallHooks(4);
        }
    }

    glPopMatrix();
}

int CountNodes(const SceneNode& node)
{
    // The node counts itself, and the recursion is as deep as the tree.
    int count = 1;
    for (const auto& child : node.children)
        count += CountNodes(*child);
    return count;
}

}
