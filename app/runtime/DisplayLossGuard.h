#pragma once

struct _XDisplay;

namespace tarnwood {

// Keeps a display that vanishes while SDL opens the GL surface from crashing
// the program. While one exists, a crash (SIGSEGV, SIGBUS, SIGABRT) is first
// looked into over a connection of the guard's own: when the X server has
// gone, one line "Video mode set failed: lost the connection to the X
// display ..." goes to stderr and the process exits with code 1; when the
// host's window `hostWindow` (0: none) has gone, it exits with code 0, as the
// host has ended the run; otherwise the crash goes on as it would have.
// Only one may exist at a time. Without a connection to the X server it
// guards nothing (SDL then fails to start on its own).
class DisplayLossGuard {
public:
    explicit DisplayLossGuard(unsigned long hostWindow);
    ~DisplayLossGuard();
    DisplayLossGuard(const DisplayLossGuard&) = delete;
    DisplayLossGuard& operator=(const DisplayLossGuard&) = delete;

    // Whether the guard's connection to $DISPLAY could be opened.
    bool Connected() const { return connection != nullptr; }

private:
    void* connection = nullptr;
};

// From now on a lost connection to the X server ends the process at once
// with exit code 1 and the one line "Tarnwood: lost the connection to the X
// display ..." instead of Xlib's report and an exit that would still call
// into the libraries holding the dead connection.
void EndOnLostDisplay();

// Makes `end` the process's handler of a lost X connection (Xlib calls it
// once and it must not return). A write to a server that has gone fails with
// EPIPE from now on, instead of killing the process by SIGPIPE before Xlib
// has seen the loss.
void OnLostConnection(int (*end)(_XDisplay*));

}
