/*
 * Tests the Windows input path. Messages posted to this thread's queue are read back through
 * PollInputEvent as InputEvents, and IsEndingEvent decides which of those end a run under given
 * Settings. TicksSinceStart supplies the millisecond clock, and a quit message sets the flag read
 * by SceneWindowCloseRequested. The pointer position and the close flag persist between polls and
 * tests, so the cases run in a fixed order and the quit test comes last.
 */
#include "app/player/MainLoop.h"
#include "app/runtime/InputEvent.h"
#include "app/runtime/SceneWindowWin32.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace tarnwood {
namespace {

// One message as Windows would queue it for the scene window's thread, read
// back through PollInputEvent; what its translation adds (a key's WM_CHAR)
// follows it and ends nothing.
InputEvent Polled(UINT message, WPARAM wParam, LPARAM lParam)
{
    PostThreadMessageA(GetCurrentThreadId(), message, wParam, lParam);
    // Seeded as an escape key-down, so a case that expects no escape fails if the poll leaves the
    // event untouched.
    InputEvent event{InputKind::KeyDown, true};
    EXPECT_TRUE(PollInputEvent(event));
    // Draining here also empties the queue, so each case's poll reads only its own message.
    for (InputEvent added; PollInputEvent(added);)
        EXPECT_EQ(added.kind, InputKind::Other);
    return event;
}

TEST(InputEventsOnWindows, MessagesBecomeTheEventsThatCanEndTheRun)
{
    // With the last position at (100, 50), a move reported at that same point is not motion. The
    // move to (101, 50) is motion and becomes the new last position, so its repeat is not motion
    // again.
    LastPointerPosition() = {100, 50};
    struct Case {
        const char* what;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        InputKind kind;
        bool escape;
    } cases[] = {
        {"escape", WM_KEYDOWN, VK_ESCAPE, 0, InputKind::KeyDown, true},
        {"another key", WM_KEYDOWN, 'A', 0, InputKind::KeyDown, false},
        {"a system key (Alt)", WM_SYSKEYDOWN, VK_MENU, 0, InputKind::KeyDown, false},
        {"escape released", WM_KEYUP, VK_ESCAPE, 0, InputKind::Other, false},
        // Windows reports the pointer where it is when the window appears.
        {"the pointer where it was", WM_MOUSEMOVE, 0, MAKELPARAM(100, 50), InputKind::Other, false},
        {"the pointer moved", WM_MOUSEMOVE, 0, MAKELPARAM(101, 50), InputKind::MouseMotion, false},
        {"and reported there again", WM_MOUSEMOVE, 0, MAKELPARAM(101, 50), InputKind::Other, false},
        {"a button", WM_LBUTTONDOWN, 0, MAKELPARAM(101, 50), InputKind::Other, false},
    };
    for (const Case& c : cases) {
        const InputEvent event = Polled(c.message, c.wParam, c.lParam);
        EXPECT_EQ(event.kind, c.kind) << c.what;
        EXPECT_EQ(event.escape, c.escape) << c.what;
    }
    // Every message has been consumed, so a further poll finds nothing.
    InputEvent none;
    EXPECT_FALSE(PollInputEvent(none));
}

TEST(InputEventsOnWindows, OnlyEscapeAndLateMotionWithTheSettingEndTheScene)
{
    Settings off;
    Settings on;
    on.exitOnMouseMove = 1;
    const InputEvent escape{InputKind::KeyDown, true};
    const InputEvent key{InputKind::KeyDown, false};
    const InputEvent motion{InputKind::MouseMotion, false};
    const InputEvent other{InputKind::Other, false};
    // Escape ends the scene even with the setting off and only 10 elapsed. Motion ends it only
    // with exitOnMouseMove set and a third argument above 3000: at 3000 it does not, at 3001 it
    // does.
    EXPECT_TRUE(IsEndingEvent(escape, off, 10));
    EXPECT_FALSE(IsEndingEvent(key, on, 10000));
    EXPECT_FALSE(IsEndingEvent(motion, off, 10000));
    EXPECT_FALSE(IsEndingEvent(motion, on, 3000));
    EXPECT_TRUE(IsEndingEvent(motion, on, 3001));
    EXPECT_FALSE(IsEndingEvent(other, on, 10000));
}

TEST(InputEventsOnWindows, TheClockCountsMillisecondsAndNeverGoesBack)
{
    const std::uint32_t start = TicksSinceStart();
    Sleep(200);
    const std::uint32_t later = TicksSinceStart();
    // The subtraction is unsigned, so a clock that went back would wrap to a huge difference and
    // fail the upper bound.
    EXPECT_GE(later - start, 190u);
    EXPECT_LT(later - start, 5000u);
}

// Last: the request stays for the life of the process.
TEST(InputEventsOnWindows, AQuitMessageIsAStopRequest)
{
    EXPECT_FALSE(SceneWindowCloseRequested());
    PostQuitMessage(0);
    InputEvent event;
    // WM_QUIT still comes back as an event of kind Other; the stop is carried only by the flag.
    ASSERT_TRUE(PollInputEvent(event));
    EXPECT_EQ(event.kind, InputKind::Other);
    EXPECT_TRUE(SceneWindowCloseRequested());
}

}
}
