// The Windows display on Wine's X display (1024x768 in the test command),
// through real GL state.
#include "app/runtime/Display.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <GL/gl.h>
#include <array>
#include <cmath>

#ifndef GL_MULTISAMPLE
#define GL_MULTISAMPLE 0x809D
#endif
#ifndef GL_SAMPLES
#define GL_SAMPLES 0x80A9
#endif

namespace tarnwood {
namespace {

std::array<GLint, 4> Viewport()
{
    std::array<GLint, 4> viewport{};
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    return viewport;
}

TEST(DisplayOnWindows, TheDesktopsModeIsTheWholeScreenWithItsSamplesAndTheSceneState)
{
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    Display display(0, 0, 0);
    EXPECT_EQ(display.Width(), screenWidth);
    EXPECT_EQ(display.Height(), screenHeight);
    EXPECT_GT(display.Depth(), 0);
    EXPECT_EQ(Viewport(), (std::array<GLint, 4>{0, 0, screenWidth, screenHeight}));
    // 4 samples, multisampling on, where the driver offers such a format
    // (Debian 12's Xvfb does). Where it offers none (Debian 13's), Wine 10
    // still hands out the format and reports its samples while the display
    // opens, then none: multisampling is on and does nothing there.
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    EXPECT_TRUE(samples == 0 || samples == 4) << samples;
    if (samples == 4)
        EXPECT_TRUE(glIsEnabled(GL_MULTISAMPLE));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
    GLint matrixMode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
    EXPECT_EQ(matrixMode, GL_MODELVIEW);
    // The cursor is hidden over the scene.
    CURSORINFO cursor{};
    cursor.cbSize = sizeof cursor;
    ASSERT_TRUE(GetCursorInfo(&cursor));
    EXPECT_EQ(cursor.flags & CURSOR_SHOWING, 0u);
}

TEST(DisplayOnWindows, AModeOfOtherProportionsIsScaledToCoverTheScreenBetweenBlackBars)
{
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // 16:10 on the 4:3 test screen: the full width, bars above and below.
    Display display(1280, 800, 32);
    EXPECT_EQ(display.Width(), 1280);
    EXPECT_EQ(display.Height(), 800);
    const int shownHeight = static_cast<int>(std::lround(800.0 * screenWidth / 1280.0));
    EXPECT_EQ(Viewport(), (std::array<GLint, 4>{0, (screenHeight - shownHeight) / 2, screenWidth, shownHeight}));
    // The projection is the mode's: its edges as on a 16:10 screen.
    EXPECT_NEAR(display.EdgeX(-100), -66.27, 0.01);
    EXPECT_NEAR(display.EdgeY(-100), -41.42, 0.01);

    // A white frame is white inside the picture and black in the bars.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3f(1, 1, 1);
    glRectf(-1, -1, 1, 1);
    glFinish();
    unsigned char middle[4] = {};
    unsigned char bar[4] = {};
    glReadPixels(screenWidth / 2, screenHeight / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, middle);
    glReadPixels(screenWidth / 2, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, bar);
    EXPECT_EQ(middle[0], 255);
    EXPECT_EQ(bar[0], 0);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

}
}
