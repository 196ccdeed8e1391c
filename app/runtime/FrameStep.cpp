#include "app/runtime/FrameStep.h"

#include "proctex/ProceduralTextureManager.h"
#include "resources/TransparentList.h"
#include "scene/FrameTick.h"

#include <GL/gl.h>

namespace tarnwood {

namespace {

// The camera 100 units back along +z: the modelview matrix that every node's
// transform is applied on, in a drawn frame and an update-only one alike.
void PlaceCamera()
{
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -100.0f);
}

}

void RenderFrame(SceneRoots& roots, std::uint32_t tick)
{
    frameTick = tick;
    ProceduralTextureManager::Instance().UpdateAll(frameTick);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    PlaceCamera();
    roots.worldRoot->Render();
    roots.overlayRoot->Render();
    TransparentList::Instance().DrawAll();
}

void UpdateFrame(SceneRoots& roots, std::uint32_t tick)
{
    frameTick = tick;
    PlaceCamera();
    roots.worldRoot->Update();
    roots.overlayRoot->Update();
}

void EndScene(SceneRoots& roots)
{
    roots.worldRoot->Kill();
    roots.overlayRoot->Kill();
}

bool SceneEnded(const SceneRoots& roots)
{
    return roots.worldRoot->dead && roots.overlayRoot->dead;
}

}
