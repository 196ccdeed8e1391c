// Windows' screensaver host starts the program as Tarnwood.scr with /s, /c
// or /p HWND: these run the real program from a folder of its own, with the
// registry's install directory pointing there and tarnwood-launch-probe.exe
// standing in for the programs it starts.
#include "app/player/PreviewWindow.h"
#include "app/player/PreviewWindowWin32.h"
#include "app/runtime/PreviewPixels.h"
#include "platform/ExecutableFile.h"
#include "platform/PathText.h"
#include "resources/ImageHeader.h"
#include "support/InstallValueWin32.h"
#include "support/LaunchProbeWin32.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <thread>
#include <windows.h>

namespace tarnwood {
namespace {

using test::InstallValue;
using test::LaunchProbe;
using test::TempDir;

// The folder of the programs under test (TARNWOOD_INSTALL_DIR), as Windows
// writes it.
std::string BuiltPrograms()
{
    std::string folder = TARNWOOD_INSTALL_DIR;
    for (char& c : folder)
        if (c == '/')
            c = '\\';
    return folder;
}

// A running program; killed if a test leaves it behind.
class Program {
public:
    Program(const std::string& path, const std::string& arguments)
    {
        std::string commandLine = "\"" + path + "\" " + arguments;
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        started = CreateProcessA(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                 &startup, &process)
            != 0;
        if (started)
            CloseHandle(process.hThread);
    }
    ~Program()
    {
        if (started) {
            if (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT)
                TerminateProcess(process.hProcess, 99);
            CloseHandle(process.hProcess);
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool Started() const { return started; }
    // The exit code once it has ended within `timeoutMs`; STILL_ACTIVE otherwise.
    DWORD WaitForExit(DWORD timeoutMs) const
    {
        DWORD code = STILL_ACTIVE;
        if (WaitForSingleObject(process.hProcess, timeoutMs) == WAIT_OBJECT_0)
            GetExitCodeProcess(process.hProcess, &code);
        return code;
    }

private:
    PROCESS_INFORMATION process{};
    bool started = false;
};

// An install directory of its own: the real Tarnwood.scr, and the probe under
// the names of the programs it starts. The registry value points here.
class HostModes : public InstallValue {
protected:
    void SetUp() override
    {
        InstallValue::SetUp();
        SetText(folder + "\\");
    }

    void Install(const std::string& from, const std::string& name)
    {
        ASSERT_TRUE(CopyFileA(from.c_str(), (folder + "\\" + name).c_str(), FALSE)) << from;
    }
    std::string Screensaver() const { return folder + "\\Tarnwood.scr"; }

    TempDir dir;
    std::string folder = dir.Path().string();
    LaunchProbe probe;
};

TEST_F(HostModes, ScreensaverModeStartsThePlayerWaitsForItAndPassesOnItsExitCode)
{
    Install(BuiltPrograms() + "\\Tarnwood.scr", "Tarnwood.scr");
    Install(LaunchProbe::Path(), "Tarnwood.exe");
    probe.HoldUntilReleased();
    probe.ExitWith(7);
    const Program screensaver(Screensaver(), "/s");
    ASSERT_TRUE(screensaver.Started());
    ASSERT_TRUE(probe.WaitForRecord(20000));
    EXPECT_EQ(screensaver.WaitForExit(300), STILL_ACTIVE) << "/s ended before its player";
    probe.Release();
    EXPECT_EQ(screensaver.WaitForExit(20000), 7u);

    auto record = probe.Record();
    EXPECT_EQ(record["cwd"], folder);
    EXPECT_EQ(record["allowScreensaver"], "1");
    // The player runs with no switch: its command line is its path alone.
    EXPECT_EQ(record["commandLine"], "\"" + folder + "\\Tarnwood.exe\"");
}

TEST_F(HostModes, ScreensaverModeReportsAPlayerThatCannotStart)
{
    Install(BuiltPrograms() + "\\Tarnwood.scr", "Tarnwood.scr");
    const Program screensaver(Screensaver(), "/s");
    ASSERT_TRUE(screensaver.Started());
    EXPECT_EQ(screensaver.WaitForExit(20000), 1u);
}

TEST_F(HostModes, ConfigurationModeStartsConfigAndEndsWithoutWaiting)
{
    Install(BuiltPrograms() + "\\Tarnwood.scr", "Tarnwood.scr");
    Install(LaunchProbe::Path(), "config.exe");
    probe.HoldUntilReleased();
    probe.ExitWith(5);
    for (const char* word : {"/c", "/c:1234", "-C"}) {
        const Program screensaver(Screensaver(), word);
        ASSERT_TRUE(screensaver.Started());
        // It ends while config still runs, held by the probe's release file.
        EXPECT_EQ(screensaver.WaitForExit(20000), 0u) << word;
        ASSERT_TRUE(probe.WaitForRecord(20000)) << word;
        EXPECT_EQ(probe.Record()["cwd"], folder) << word;
        EXPECT_EQ(probe.Record()["commandLine"], "\"" + folder + "\\config.exe\"") << word;
        probe.Release();
        Sleep(200);
        DeleteFileA(dir.File("record").c_str());
    }
}

// The pane a host offers: a top-level window of `width` x `height` client
// pixels, on this thread.
class Pane {
public:
    Pane(int width, int height)
    {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "TarnwoodTestPane";
        RegisterClassA(&windowClass);
        // A window without a frame: a framed one has a least width of its own.
        window = CreateWindowA("TarnwoodTestPane", "pane", WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    }
    ~Pane() { Destroy(); }
    Pane(const Pane&) = delete;
    Pane& operator=(const Pane&) = delete;

    HWND Handle() const { return window; }
    void Destroy()
    {
        if (window != nullptr)
            DestroyWindow(window);
        window = nullptr;
    }
    // The preview's child window, once it exists (up to `timeoutMs`); pumps
    // this thread's messages meanwhile, which a child of another thread or
    // process may send to its parent.
    HWND WaitForChild(int timeoutMs) const
    {
        for (int waited = 0; waited < timeoutMs; waited += 10) {
            if (HWND child = FindWindowExA(window, nullptr, "Velquist", nullptr))
                return child;
            Pump(10);
        }
        return nullptr;
    }
    static void Pump(int ms)
    {
        MSG message;
        const DWORD until = GetTickCount() + static_cast<DWORD>(ms);
        do {
            while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&message);
            Sleep(1);
        } while (GetTickCount() < until);
    }

private:
    HWND window = nullptr;
};

// The picture "preview.ppk" as rows of 0xRRGGBB, top to bottom, read here
// from its bytes (a 24-bit BMP, rows stored bottom up, each padded to four bytes).
std::vector<std::uint32_t> PictureFile(const std::string& path, int& width, int& height)
{
    const std::string bytes = test::ReadFileBytes(path);
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const std::optional<BmpHeader> header = ReadBmpHeader(data, bytes.size());
    if (!header || header->bitsPerPixel != 24 || header->height <= 0)
        return {};
    width = header->width;
    height = header->height;
    const std::size_t row = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* line = data + header->pixelOffset + static_cast<std::size_t>(height - 1 - y) * row;
        for (int x = 0; x < width; ++x)
            pixels.push_back(std::uint32_t{line[x * 3 + 2]} << 16 | std::uint32_t{line[x * 3 + 1]} << 8 | line[x * 3]);
    }
    return pixels;
}

// What PaintPreview paints, read back from a memory device context.
std::vector<std::uint32_t> Painted(int width, int height)
{
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ before = SelectObject(memory, bitmap);
    // Anything the painting leaves out stays this colour.
    std::fill_n(static_cast<std::uint32_t*>(bits), static_cast<std::size_t>(width) * height, 0x00123456u);
    PaintPreview(memory, width, height);
    GdiFlush();
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    std::vector<std::uint32_t> painted(pixels, pixels + static_cast<std::size_t>(width) * height);
    for (std::uint32_t& pixel : painted)
        pixel &= 0xFFFFFF;
    SelectObject(memory, before);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return painted;
}

class Preview : public InstallValue {
protected:
    void SetUp() override
    {
        InstallValue::SetUp();
        SetText(BuiltPrograms() + "\\");
    }
};

TEST_F(Preview, APaneOf152PixelsGetsThePictureAndAnyOtherWidthBlack)
{
    int width = 0;
    int height = 0;
    const std::vector<std::uint32_t> picture = PictureFile(BuiltPrograms() + "\\preview.ppk", width, height);
    ASSERT_EQ(width, kPreviewPictureWidth);
    ASSERT_EQ(height, kPreviewPictureHeight);
    EXPECT_EQ(Painted(152, 112), picture);
    EXPECT_EQ(Painted(200, 150), std::vector<std::uint32_t>(200 * 150, 0));
}

TEST_F(Preview, TheChildWindowFillsThePaneAndEndsWithIt)
{
    Pane pane(152, 112);
    ASSERT_NE(pane.Handle(), nullptr);
    const auto handle = static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(pane.Handle()));
    std::thread preview([handle] { RunPreviewWindow(handle); });
    const HWND child = pane.WaitForChild(10000);
    ASSERT_NE(child, nullptr);
    char className[32] = {};
    GetClassNameA(child, className, sizeof className);
    EXPECT_STREQ(className, "Velquist");
    RECT client{};
    GetClientRect(child, &client);
    EXPECT_EQ(client.right - client.left, 152);
    EXPECT_EQ(client.bottom - client.top, 112);
    // Found while it is still being made, it may not be shown yet.
    for (int waited = 0; waited < 10000 && (GetWindowLongA(child, GWL_STYLE) & WS_VISIBLE) == 0; waited += 10)
        Pane::Pump(10);
    const LONG style = GetWindowLongA(child, GWL_STYLE);
    EXPECT_EQ(style & (WS_CHILD | WS_VISIBLE), WS_CHILD | WS_VISIBLE);
    // The host destroys its pane, and with it the child: the preview ends.
    pane.Destroy();
    preview.join();
    EXPECT_FALSE(IsWindow(child));
}

TEST_F(Preview, ThePreviewProgramMakesItsWindowInTheHostsPaneAndEndsWithIt)
{
    // Under Wine another process's child window gets its messages and its
    // size, but what it paints is not shown; the pixels are the test above's.
    Pane pane(152, 112);
    const auto handle = reinterpret_cast<std::uintptr_t>(pane.Handle());
    const Program preview(BuiltPrograms() + "\\Tarnwood.scr", "/p " + std::to_string(handle));
    ASSERT_TRUE(preview.Started());
    const HWND child = pane.WaitForChild(20000);
    ASSERT_NE(child, nullptr);
    RECT client{};
    GetClientRect(child, &client);
    EXPECT_EQ(client.right - client.left, 152);
    EXPECT_EQ(client.bottom - client.top, 112);
    EXPECT_EQ(preview.WaitForExit(0), STILL_ACTIVE);
    pane.Destroy();
    DWORD code = STILL_ACTIVE;
    for (int waited = 0; waited < 20000 && code == STILL_ACTIVE; waited += 50) {
        Pane::Pump(50);
        code = preview.WaitForExit(0);
    }
    EXPECT_EQ(code, 0u);
}

}
}
