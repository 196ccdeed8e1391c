/*
 * Tests SceneNode's walk through a frame. It covers which render-hook phases run, the time,
 * model-view matrix and GL_NORMALIZE state a track sees when it steps, how children are placed,
 * and how killing a node takes its subtree down over several frames. It also checks that Update
 * advances the scene exactly as Render does, only without hooks. Global recorders capture every
 * hook call and track step, and the fixture clears them before each test.
 */
#include "SceneTestFixture.h"

#include "scene/SceneNode.h"

#include <memory>
#include <string>
#include <vector>

namespace tarnwood {
namespace {

using test::Matrix;
using test::ModelView;
using test::ModelViewDepth;
using test::SceneTest;

// Every hook call as "phase:parameter".
std::vector<std::string> hookCalls;

// Render hook that records its phase and the parameter it was registered with; phase 3 with
// parameter 20 becomes "3:20".
void RecordHook(int phase, int parameter)
{
    hookCalls.push_back(std::to_string(phase) + ":" + std::to_string(parameter));
}

// Per node (by userData), the times its recording track was stepped with and
// the model-view matrix and GL_NORMALIZE state it saw.
struct Step {
    int node;
    double time;
    Matrix modelView;
    bool normalize;
};
std::vector<Step> steps;

// Track behaviour that records the running track's time and the matrix at the moment the track
// steps, showing where its node is placed while its tracks run.
void RecordStep(int userData)
{
    steps.push_back(Step{userData, currentTrack->time, ModelView(), glIsEnabled(GL_NORMALIZE) == GL_TRUE});
}

std::vector<int> SteppedNodes()
{
    // Node ids in the order their tracks stepped.
    std::vector<int> nodes;
    for (const Step& step : steps)
        nodes.push_back(step.node);
    return nodes;
}

// Fires a cue holding one endless track with `behaviour` on `node`.
void RunEndless(SceneNode& node, Behaviour behaviour, int userData, double paramA = 0.0)
{
    AnimationTrack track(1, 1, 0.0);
    track.Configure(behaviour, paramA, 0.0, 0.0);
    track.userData = userData;
    node.script.AddCue();
    node.script.AddTrack(track);
    node.script.Fire(node.script.currentCue);
}

SceneNode* AddNode(SceneNode& parent)
{
    // AddChild takes ownership and returns a raw pointer, which stays usable while the parent
    // keeps the child.
    return parent.AddChild(std::make_unique<SceneNode>());
}

class SceneNodeTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        // The recorders are globals, so they would otherwise carry calls over from an earlier
        // test.
        hookCalls.clear();
        steps.clear();
    }
};

TEST_F(SceneNodeTest, HookPhasesDependOnModelAndChildren)
{
    struct Case {
        bool hasMeshes;
        int children;
        std::vector<std::string> calls;
    };
    // Phases 1 and 2 bracket the node's own drawing once, and only when hasMeshes is set. Phases 3
    // and 4 run around each child's render, so two children repeat them twice. Within a phase the
    // hooks run in the order they were added: 10, then 20.
    const std::vector<Case> cases = {
        {false, 0, {}},
        {false, 2, {"3:10", "3:20", "4:10", "4:20", "3:10", "3:20", "4:10", "4:20"}},
        {true, 0, {"1:10", "1:20", "2:10", "2:20"}},
        {true, 1, {"1:10", "1:20", "2:10", "2:20", "3:10", "3:20", "4:10", "4:20"}},
    };
    for (const Case& c : cases) {
        hookCalls.clear();
        SceneNode root;
        root.hasMeshes = c.hasMeshes ? 1 : 0;
        root.AddRenderHook(RecordHook, 10);
        root.AddRenderHook(RecordHook, 20);
        // A null hook registered with 30 appears in no expected list.
        root.AddRenderHook(nullptr, 30);
        for (int i = 0; i < c.children; ++i)
            AddNode(root);
        Frame(16, root);
        EXPECT_EQ(hookCalls, c.calls) << "hasMeshes " << c.hasMeshes << ", children " << c.children;
    }
}

TEST_F(SceneNodeTest, ChildrenArePlacedByTransformAndTracksButNotByScale)
{
    SceneNode root;
    root.hasMeshes = 1;
    root.SetPosition(1.0, 2.0, 3.0);
    root.SetScale(2.0, 3.0, 4.0);
    // The root's own track moves it 5 along X for this frame.
    const Behaviour moveAlongX = [](int) { currentTrack->target->MoveBy(5.0, 0.0, 0.0); };
    RunEndless(root, moveAlongX, 0);
    SceneNode* child = AddNode(root);
    RunEndless(*child, RecordStep, 1);

    Frame(16, root);

    ASSERT_EQ(steps.size(), 1u);
    // The child's track sees the root's translation after the track's move, 1 + 5 = 6 on X, but
    // with a unit diagonal because the root's scale 2, 3, 4 is not applied to children.
    const Matrix expected = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 6, 2, 3, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_DOUBLE_EQ(steps[0].modelView[i], expected[i]) << "element " << i;
    EXPECT_FALSE(steps[0].normalize);
    // The move lasts only for the frame; the stored position is still 1.
    EXPECT_EQ(root.transform.position.x, 1.0);
    EXPECT_FALSE(glIsEnabled(GL_NORMALIZE));
    // The frame leaves the matrix stack at one level, holding the identity.
    EXPECT_EQ(ModelViewDepth(), 1);
    const Matrix identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_EQ(ModelView(), identity);
}

TEST_F(SceneNodeTest, UnitScaleStillMarksTheNodeScaled)
{
    SceneNode node;
    // Even a scale of all ones sets `scaled`, and Reset does not clear it.
    node.SetScale(1.0, 1.0, 1.0);
    EXPECT_EQ(node.transform.scaled, 1);
    node.transform.Reset();
    EXPECT_EQ(node.transform.scaled, 1);
    node.hasMeshes = 1;
    Frame(16, node);
    // After the frame GL_NORMALIZE is off again and the stack is back to one level.
    EXPECT_FALSE(glIsEnabled(GL_NORMALIZE));
    EXPECT_EQ(ModelViewDepth(), 1);
}

TEST_F(SceneNodeTest, ChildAddedByParentsTrackRendersInTheSameFrameFromTimeZero)
{
    SceneNode root;
    // Adds one child with a recording track at its first step.
    RunEndless(
        root,
        [](int) {
            // `selector` serves as a once-flag: it is 0 only at the first step, so exactly one
            // child is added.
            if (currentTrack->selector != 0)
                return;
            currentTrack->selector = 1;
            auto child = std::make_unique<SceneNode>();
            RunEndless(*child, RecordStep, 2);
            // currentNode is the root here, because the root's tracks are the ones running.
            currentNode->AddChild(std::move(child));
        },
        0);

    // A child added at tick 500 renders in the same frame, and its track steps at time 0.
    Frame(500, root);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].time, 0.0);
    EXPECT_EQ(root.children.size(), 1u);

    Frame(616, root);
    ASSERT_EQ(steps.size(), 2u);
    // At the next frame its time is 616 - 500 = 116.
    EXPECT_EQ(steps[1].time, 116.0);
    EXPECT_EQ(root.children.size(), 1u);
}

TEST_F(SceneNodeTest, NodeMadeBeforeTheFirstFrameStepsByTheFirstTick)
{
    SceneNode root;
    RunEndless(root, RecordStep, 1);
    // A track fired before any frame counts from tick 0, so its first step at tick 3210 sees time
    // 3210.
    Frame(3210, root);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].time, 3210.0);
}

TEST_F(SceneNodeTest, KilledSubtreeIsDeletedFromTheLeavesUpOneLevelPerFrame)
{
    SceneNode root;
    root.hasMeshes = 1;
    root.AddRenderHook(RecordHook, 0);
    RunEndless(root, RecordStep, 0);
    SceneNode* child = AddNode(root);
    child->hasMeshes = 1;
    RunEndless(*child, RecordStep, 1);
    SceneNode* grandchild = AddNode(*child);
    grandchild->hasMeshes = 1;
    RunEndless(*grandchild, RecordStep, 2);

    Frame(100, root);
    // Tracks step parent first: root, child, grandchild.
    EXPECT_EQ(SteppedNodes(), (std::vector<int>{0, 1, 2}));
    steps.clear();
    hookCalls.clear();

    root.Kill();
    // A second Kill leaves the same outcome as one.
    root.Kill();
    Frame(200, root);
    // Nothing animates or draws any more; the hooks around the child still run.
    EXPECT_TRUE(steps.empty());
    // The dying root no longer draws, so phases 1 and 2 are gone, but phases 3 and 4 still wrap
    // the child.
    EXPECT_EQ(hookCalls, (std::vector<std::string>{"3:0", "4:0"}));
    EXPECT_EQ(child->dying, 1);
    EXPECT_EQ(grandchild->dying, 1);
    EXPECT_EQ(grandchild->dead, 1);
    EXPECT_EQ(child->dead, 0);
    EXPECT_EQ(root.dead, 0);

    // One level per frame: this frame removes the grandchild and marks the child dead; the next
    // removes the child and marks the root dead.
    Frame(300, root);
    EXPECT_TRUE(child->children.empty());
    EXPECT_EQ(child->dead, 1);
    EXPECT_EQ(root.dead, 0);
    EXPECT_EQ(root.children.size(), 1u);

    Frame(400, root);
    EXPECT_TRUE(root.children.empty());
    EXPECT_EQ(root.dead, 1);
    EXPECT_TRUE(steps.empty());

    // A dead root stays dead and renders nothing.
    hookCalls.clear();
    // Once dead, the root runs no hooks and leaves the stack at one level.
    Frame(500, root);
    EXPECT_EQ(root.dead, 1);
    EXPECT_TRUE(hookCalls.empty());
    EXPECT_EQ(ModelViewDepth(), 1);
}

TEST_F(SceneNodeTest, NodeKilledByItsOwnTrackIsDrawnOnceMoreThenDeleted)
{
    SceneNode root;
    SceneNode* node = AddNode(root);
    node->hasMeshes = 1;
    node->AddRenderHook(RecordHook, 7);
    RunEndless(
        *node,
        [](int) {
            // paramA is 150, so the kill comes in the frame at tick 200, when the time is 200.
            if (currentTrack->time > currentTrack->paramA)
                currentNode->Kill();
        },
        0, 150.0);

    Frame(100, root);
    EXPECT_EQ(node->dying, 0);
    hookCalls.clear();

    Frame(200, root);
    // Killed during its own track, the node still draws in that frame. Having no children, it is
    // marked dying and dead at once, and the next frame deletes it.
    EXPECT_EQ(hookCalls, (std::vector<std::string>{"1:7", "2:7"}));
    EXPECT_EQ(node->dying, 1);
    EXPECT_EQ(node->dead, 1);
    EXPECT_EQ(root.children.size(), 1u);
    hookCalls.clear();

    Frame(300, root);
    EXPECT_TRUE(root.children.empty());
    EXPECT_TRUE(hookCalls.empty());
    EXPECT_EQ(root.dead, 0);
    EXPECT_EQ(root.dying, 0);
}

// Frames made of Update instead of Render must leave the scene exactly as
// drawn frames do (tracks, matrices the behaviours see, kill protocol), only
// without hooks; a run mixing both matches a run of drawn frames.
TEST_F(SceneNodeTest, UpdateAdvancesTheSceneAsRenderDoesWithoutHooks)
{
    struct Run {
        std::vector<std::string> frames;
        std::vector<Step> steps;
        std::vector<std::string> hooks;
    };
    // Each run builds the same scene from scratch. The root sits at (1,2,3) with a hook and a
    // recording track. The mover is rotated 30 about Y, scaled by 2, and has a recording track on
    // cue 0. The doomed node kills itself once its time passes 250. Frames come every 70 ticks.
    const auto run = [](const std::string& pattern) {
        steps.clear();
        hookCalls.clear();
        // Both runs start from tick 0, so their track times match.
        frameTick = 0;
        SceneNode root;
        root.hasMeshes = 1;
        root.SetPosition(1, 2, 3);
        root.AddRenderHook(RecordHook, 0);
        RunEndless(root, RecordStep, 0);
        SceneNode* mover = AddNode(root);
        mover->SetRotation(0, 30, 0);
        mover->SetScale(2, 2, 2);
        AnimationTrack turn(1, 1, 0.0);
        turn.Configure(RecordStep, 0.0, 0.0, 0.0);
        turn.userData = 1;
        mover->script.AddCue();
        mover->script.AddTrack(turn);
        mover->script.Fire(0);
        SceneNode* doomed = AddNode(*mover);
        RunEndless(
            *doomed,
            [](int) {
                RecordStep(2);
                if (currentTrack->time > 250.0)
                    currentNode->Kill();
            },
            2);
        Run result;
        std::uint32_t tick = 0;
        for (char kind : pattern) {
            tick += 70;
            // The sixth frame, at 6 × 70 = 420, starts with the root killed.
            if (tick == 420)
                root.Kill();
            frameTick = tick;
            // Every frame starts from the identity, whichever kind it is.
            glLoadIdentity();
            if (kind == 'R')
                root.Render();
            else
                root.Update();
            EXPECT_EQ(ModelViewDepth(), 1);
            // The mover is deleted by the kill protocol, so it is reached through the root.
            const std::size_t below = root.children.empty() ? 0 : root.children[0]->children.size();
            result.frames.push_back(std::to_string(root.children.size()) + "/" + std::to_string(below) + " dying "
                                    + std::to_string(root.dying) + " dead " + std::to_string(root.dead));
        }
        result.steps = steps;
        result.hooks = hookCalls;
        return result;
    };
    const Run drawn = run("RRRRRRRRRR");
    // The drawn frames are the third and the sixth, at ticks 210 and 420.
    const Run mixed = run("UURUURUUUU");
    EXPECT_EQ(mixed.frames, drawn.frames);
    ASSERT_EQ(mixed.steps.size(), drawn.steps.size());
    for (std::size_t i = 0; i < drawn.steps.size(); ++i) {
        EXPECT_EQ(mixed.steps[i].node, drawn.steps[i].node) << i;
        EXPECT_EQ(mixed.steps[i].time, drawn.steps[i].time) << i;
        EXPECT_EQ(mixed.steps[i].modelView, drawn.steps[i].modelView) << i;
    }
    // Ten frames are enough to take all three levels down and mark the root dead.
    EXPECT_EQ(drawn.frames.back(), "0/0 dying 1 dead 1") << "the run reaches the end of the kill protocol";
    // Hooks run only in the two drawn frames; in the second the root is dying.
    EXPECT_EQ(mixed.hooks, (std::vector<std::string>{"1:0", "2:0", "3:0", "4:0", "3:0", "4:0"}));
    // Five live frames of four calls each, ticks 70 to 350, plus the two calls of the kill frame;
    // the later frames add none.
    EXPECT_EQ(drawn.hooks.size(), 5u * 4u + 2u);
}

TEST_F(SceneNodeTest, SweepDeletesAdjacentDeadChildrenAndKeepsTheOrder)
{
    SceneNode root;
    std::vector<SceneNode*> nodes;
    for (int i = 0; i < 6; ++i)
        nodes.push_back(AddNode(root));
    // The killed children come in adjacent pairs: 1 and 2, then 4 and 5.
    for (int i : {1, 2, 4, 5})
        nodes[i]->Kill();

    // The first frame only marks the leaves dead; the second deletes them, keeping the survivors 0
    // and 3 in their order.
    Frame(10, root);
    EXPECT_EQ(root.children.size(), 6u);
    Frame(20, root);
    ASSERT_EQ(root.children.size(), 2u);
    EXPECT_EQ(root.children[0].get(), nodes[0]);
    EXPECT_EQ(root.children[1].get(), nodes[3]);
}

TEST_F(SceneNodeTest, ChildOfADyingParentIsMarkedBeforeItRenders)
{
    // A child added to a node that is already dying never animates.
    SceneNode root;
    root.Kill();
    SceneNode* child = AddNode(root);
    RunEndless(*child, RecordStep, 1);
    Frame(10, root);
    EXPECT_TRUE(steps.empty());
    // The child is marked dead in the first frame without stepping, and the root follows in the
    // second.
    EXPECT_EQ(child->dead, 1);
    Frame(20, root);
    EXPECT_EQ(root.dead, 1);
}

TEST_F(SceneNodeTest, CurrentNodeIsTheNodeWhoseTracksRun)
{
    // Static, so that the capture-less lambda can reach it.
    static std::vector<SceneNode*> seen;
    seen.clear();
    auto root = std::make_unique<SceneNode>();
    SceneNode* a = AddNode(*root);
    SceneNode* b = AddNode(*a);
    SceneNode* c = AddNode(*root);
    const Behaviour recordNode = [](int) { seen.push_back(currentNode); };
    for (SceneNode* node : {root.get(), a, b, c})
        RunEndless(*node, recordNode, 0);
    Frame(10, *root);
    // Tracks run depth-first, parent before children.
    EXPECT_EQ(seen, (std::vector<SceneNode*>{root.get(), a, b, c}));
    // Not restored after the children's renders.
    EXPECT_EQ(currentNode, c);

    // pop_back deletes c, so b's tracks are the last to run in the next frame.
    root->children.pop_back();
    Frame(20, *root);
    EXPECT_EQ(currentNode, b);
    Frame(30, *root);
    root->Kill();
    Frame(40, *root);
    // The three frames after the kill take the tree root, a, b down one level each.
    Frame(50, *root);
    Frame(60, *root);
    ASSERT_EQ(root->dead, 1);
    EXPECT_EQ(currentNode, root.get());
    // The owner deleting the root leaves no pointer to it behind.
    root.reset();
    EXPECT_EQ(currentNode, nullptr);
}

}
}
