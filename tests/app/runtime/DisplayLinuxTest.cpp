#include "app/runtime/Display.h"
#include "support/ChildProcess.h"
#include "support/StandInWindow.h"
#include "support/WaitUntil.h"
#include "support/WindowPixels.h"

#include <GL/gl.h>
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <utility>

namespace tarnwood {
namespace {

using namespace std::chrono_literals;

// These open the real full-screen surface on a private 1024x768 X screen.
class DisplayOnScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.Ok());
        setenv("DISPLAY", server.Display().c_str(), 1);
    }
    test::XvfbServer server{1024, 768};
};

TEST_F(DisplayOnScreen, DesktopModeOpensTheScreenSizeWithTheBaseGlState)
{
    Display display(0, 0, 0);
    EXPECT_EQ(display.Width(), 1024);
    EXPECT_EQ(display.Height(), 768);
    EXPECT_EQ(display.Depth(), 32);
    ASSERT_NE(SDL_GetVideoSurface(), nullptr);
    EXPECT_EQ(SDL_GetVideoSurface()->w, 1024);

    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_TRUE(glIsEnabled(GL_NORMAL_ARRAY));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    GLint value = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &value);
    EXPECT_EQ(value, GL_LEQUAL);
    glGetIntegerv(GL_SHADE_MODEL, &value);
    EXPECT_EQ(value, GL_SMOOTH);
    glGetIntegerv(GL_ALPHA_TEST_FUNC, &value);
    EXPECT_EQ(value, GL_GREATER);
    GLfloat ref = 0;
    glGetFloatv(GL_ALPHA_TEST_REF, &ref);
    EXPECT_FLOAT_EQ(ref, 0.9f);
    glGetIntegerv(GL_BLEND_SRC, &value);
    EXPECT_EQ(value, GL_SRC_ALPHA);
    glGetIntegerv(GL_BLEND_DST, &value);
    EXPECT_EQ(value, GL_ONE_MINUS_SRC_ALPHA);
    glGetIntegerv(GL_MATRIX_MODE, &value);
    EXPECT_EQ(value, GL_MODELVIEW);
    // Mesa offers separate specular colour, so it must be switched on.
    glGetIntegerv(0x81F8 /* GL_LIGHT_MODEL_COLOR_CONTROL */, &value);
    EXPECT_EQ(value, 0x81FA /* GL_SEPARATE_SPECULAR_COLOR */);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 1024);
    EXPECT_EQ(viewport[3], 768);
}

TEST_F(DisplayOnScreen, EdgesFollowTheAspectRatio)
{
    Display display(0, 0, 0);
    EXPECT_NEAR(display.EdgeX(-100), -55.23, 0.01);
    EXPECT_NEAR(display.EdgeY(-100), -41.42, 0.01);
    EXPECT_NEAR(display.EdgeX(-60), -55.23 * 0.6, 0.01);

    display.Resize(1280, 800);
    EXPECT_NEAR(display.EdgeX(-100), -66.27, 0.01);
    EXPECT_NEAR(display.EdgeY(-100), -41.42, 0.01);
}

TEST_F(DisplayOnScreen, ZeroHeightCountsAsOne)
{
    Display display(0, 0, 0);
    display.Resize(300, 0);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 300);
    EXPECT_EQ(viewport[3], 1);
    EXPECT_NEAR(display.EdgeX(-100) / display.EdgeY(-100), 300.0, 0.01);
}

TEST_F(DisplayOnScreen, TableModeOpensThatSize)
{
    Display display(640, 480, 32);
    ASSERT_NE(SDL_GetVideoSurface(), nullptr);
    EXPECT_EQ(SDL_GetVideoSurface()->w, 640);
    EXPECT_EQ(SDL_GetVideoSurface()->h, 480);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 640);
    EXPECT_EQ(viewport[3], 480);
}

// Every kind of surface opens at its size and draws, whatever GLX visuals
// the X server has: Debian 12's Xvfb has multisampled ones and ones marked
// slow, Debian 13's neither. The full-screen modes are drawn through SDL's
// own multisampled framebuffer on both; without multisampling, no surface
// has samples.
TEST_F(DisplayOnScreen, EverySurfaceOpensAtItsSizeAndDraws)
{
    struct Case {
        const char* name;
        int width;
        int height;
        bool fullScreen;
        bool multisample;
    };
    // Plain before multisampled: after a multisampled surface, sdl12-compat
    // (1.2.60 and 1.2.68) gives a later plain one in the same process a framebuffer
    // that cannot be drawn into (GL_INVALID_FRAMEBUFFER_OPERATION); the
    // programs open one surface each.
    const Case cases[] = {
        {"desktop mode, no multisampling", 0, 0, true, false},
        {"table mode, no multisampling", 640, 480, true, false},
        {"window, no multisampling", 800, 600, false, false},
        {"desktop mode", 0, 0, true, true},
        {"table mode", 640, 480, true, true},
        {"window", 800, 600, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayOptions options;
        options.fullScreen = c.fullScreen;
        // Automatic: the program's own surface asks for samples whatever
        // the renderer.
        options.smoothEdges = c.multisample ? SmoothEdges::Automatic : SmoothEdges::Never;
        {
            Display display(c.width, c.height, c.width != 0 ? 32 : 0, options);
            const int width = c.width != 0 ? c.width : 1024;
            const int height = c.height != 0 ? c.height : 768;
            ASSERT_NE(SDL_GetVideoSurface(), nullptr);
            EXPECT_EQ(SDL_GetVideoSurface()->w, width);
            EXPECT_EQ(SDL_GetVideoSurface()->h, height);
            GLint viewport[4] = {};
            glGetIntegerv(GL_VIEWPORT, viewport);
            EXPECT_EQ(viewport[2], width);
            EXPECT_EQ(viewport[3], height);
            GLint sampleBuffers = -1;
            glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
            if (!c.multisample)
                EXPECT_EQ(sampleBuffers, 0);
            else if (c.width == 0)
                EXPECT_EQ(sampleBuffers, 1);

            // A green frame shows in the middle of the screen, which every
            // one of these surfaces covers.
            glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            display.SwapBuffers();
            glFinish();
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
            const auto green = [](int r, int g, int b) { return r < 40 && g > 215 && b < 40; };
            EXPECT_TRUE(test::WaitUntil(
                [&] { return test::ScreenPicture(server.Display()).Share(0.4, 0.4, 0.6, 0.6, green) > 0.99; }, 10s));
        }
    }
}

// A host's window has the visual the host chose, without samples; smooth
// edges there come from a framebuffer of the player's own, resolved into the
// window at each swap: asked for, or by default where a GPU draws. Otherwise
// the window's own buffer is drawn into directly. The hardware renderer is
// the seam's name; the software one is this machine's own.
TEST_F(DisplayOnScreen, HostWindowIsSmoothedWhenAskedToOrByDefaultWhereAGpuDraws)
{
    struct Case {
        const char* name;
        SmoothEdges smoothEdges;
        const char* rendererName;
        bool smoothed;
    };
    const Case cases[] = {
        {"automatic, this machine's software renderer", SmoothEdges::Automatic, "", false},
        {"automatic, a GPU", SmoothEdges::Automatic, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", true},
        {"always, this machine's software renderer", SmoothEdges::Always, "", true},
        {"never, a GPU", SmoothEdges::Never, "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::StandInWindow window(server.Display(), 160, 120);
        ASSERT_TRUE(window.Ok());
        DisplayOptions options;
        options.hostWindow = std::stoul(window.DecimalId());
        options.smoothEdges = c.smoothEdges;
        options.rendererName = c.rendererName;
        {
            Display display(0, 0, 0, options);
            ASSERT_TRUE(IsSoftwareRenderer(reinterpret_cast<const char*>(glGetString(GL_RENDERER))));
            GLint sampleBuffers = -1;
            glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
            EXPECT_EQ(sampleBuffers, c.smoothed ? 1 : 0);
            // A white triangle with a long slanted edge on black, drawn flat.
            glDisable(GL_TEXTURE_2D);
            glDisable(GL_DEPTH_TEST);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            glColor3f(1.0f, 1.0f, 1.0f);
            glBegin(GL_TRIANGLES);
            glVertex2f(-0.9f, -0.9f);
            glVertex2f(0.9f, -0.7f);
            glVertex2f(-0.7f, 0.9f);
            glEnd();
            display.SwapBuffers();
            glFinish();
            const test::Picture shown = window.Capture();
            ASSERT_EQ(shown.width, 160);
            // Pixels that the edge crosses are grey only when smoothed.
            const double grey = shown.Share(0.0, 0.0, 1.0, 1.0,
                                            [](int r, int g, int b) { return r == g && g == b && r > 20 && r < 235; });
            EXPECT_GT(shown.Share(0.0, 0.0, 1.0, 1.0, test::White), 0.3);
            if (c.smoothed)
                EXPECT_GT(grey, 0.01);
            else
                EXPECT_EQ(grey, 0.0);
        }
        for (const char* variable : {"SDL_WINDOWID", "SDL_VIDEO_FOREIGN_WINDOW_OPENGL", "SDL12COMPAT_OPENGL_SCALING"})
            unsetenv(variable);
    }
}

// Mesa's software rasterisers and the other systems' are told from GPUs by
// the renderer's name, whatever its case and version text.
TEST(SmoothEdges, SoftwareRenderersAreToldByName)
{
    const std::pair<const char*, bool> names[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"llvmpipe (LLVM 19.1.7, 128 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa X11 swrast", true},
        {"zink Vulkan 1.3(llvmpipe (LLVM 15.0.6, 256 bits) (MESA_LLVMPIPE))", true},
        {"GDI Generic", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        {"SVGA3D; build: RELEASE;  LLVM;", false},
        {"virgl (Intel(R) UHD Graphics 620)", false},
        {"", false},
    };
    for (const auto& [name, software] : names)
        EXPECT_EQ(IsSoftwareRenderer(name), software) << name;
}

TEST_F(DisplayOnScreen, VideoInitialisationFailurePrintsTheMessageAndExitsWithOne)
{
    test::ChildProcess tarnwood({TARNWOOD_INSTALL_DIR "/Tarnwood"}, {{"SDL_VIDEODRIVER", "x11"}, {"DISPLAY", "\x01unset"}});
    EXPECT_EQ(tarnwood.Wait(20000), 1);
    EXPECT_EQ(tarnwood.Stderr().rfind("Video initialization failed: ", 0), 0u) << tarnwood.Stderr();
    EXPECT_EQ(tarnwood.Stderr().back(), '\n');
}

// The player sets the screen part of DISPLAY to the screen it must draw on.
TEST(DisplayName, ScreenPartIsSetOrReplacedAndOtherTextKept)
{
    const struct {
        const char* name;
        int screen;
        const char* expected;
    } cases[] = {
        {":47", 1, ":47.1"},
        {":47.0", 1, ":47.1"},
        {":47.1", 0, ":47.0"},
        {"host:10.0", 2, "host:10.2"},
        {"[::1]:3", 1, "[::1]:3.1"},
        {"unix:0.1", 0, "unix:0.0"},
        {"no-number:", 1, "no-number:"},
        {"garbage", 1, "garbage"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DisplayNameForScreen(c.name, c.screen), c.expected) << c.name;
}

}
}
