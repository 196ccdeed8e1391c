#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace tarnwood::test {

// An X display in front of a real server that dies, for the client's part,
// at an exact point of the conversation: it passes every byte both ways (and
// the descriptors sent along with them) until the server's `cutAfter`-th
// whole message, counting setup replies, replies, events and errors over all
// connections in the order they pass, then hangs up on every client at once
// and takes new ones no more. So a test can end the server after each of a
// program's first replies, whichever of its connections the reply is on,
// where killing a real server only hits the moments that timing allows.
class CuttingXProxy {
public:
    // `server` is the real server's DISPLAY, such as ":57".
    CuttingXProxy(const std::string& server, int cutAfter);
    ~CuttingXProxy();
    CuttingXProxy(const CuttingXProxy&) = delete;
    CuttingXProxy& operator=(const CuttingXProxy&) = delete;

    bool Ok() const { return !display.empty(); }
    // The DISPLAY value that reaches the server through the proxy.
    const std::string& Display() const { return display; }
    int CutAfter() const { return cutAfter; }
    // Hangs up at once, as if the cut had come: for a program that stops
    // talking before its cut.
    void CutNow();
    // Whether the cut has come.
    bool HasCut() const { return cut; }

private:
    void Serve();

    std::string serverSocket;
    std::string ownSocket;
    std::string lockFile;
    std::string display;
    int cutAfter = 0;
    int listener = -1;
    int wake[2] = {-1, -1};
    std::atomic<bool> cut{false};
    std::thread worker;
};

}
