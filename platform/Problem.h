#pragma once

#include <string>
#include <utility>

namespace tarnwood {

// What kept a function from doing its job, for a program to report; empty
// when all went well. A function that can fail returns one (or a Result,
// which holds its value or the Problem instead); it prints nothing and never
// ends the process: the program decides where the words go and which exit
// code follows.
//
// Text() is the message, without the program's name in front. When a system
// call failed, Error() keeps its errno for callers that act on the reason
// (advice for EACCES, say); the text already gives it in words.
class Problem {
public:
    // No problem.
    Problem() = default;
    // A problem in the words of `text`, which is not empty.
    explicit Problem(std::string text) : text(std::move(text)) {}
    // Doing `what` failed because of `reason`: the text "what: reason", and
    // the reason's errno.
    Problem(const std::string& what, const Problem& reason);
    // Doing `what` failed with the errno `error` (not 0): the text
    // "what: " and the system's words for it, and the errno.
    Problem(const std::string& what, int error);

    // The errno `error` (not 0) alone, in the system's words.
    static Problem FromErrno(int error);

    // True when there is a problem.
    explicit operator bool() const { return !text.empty(); }
    const std::string& Text() const { return text; }
    // The errno of the system call that failed; 0 when none did.
    int Error() const { return error; }

private:
    std::string text;
    int error = 0;
};

}
