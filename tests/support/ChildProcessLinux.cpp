#include "ChildProcess.h"

#include "WaitUntil.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace tarnwood::test {

namespace {

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string TempFileName(const char* tag)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string("tarnwood-") + tag + "-XXXXXX")).string();
    int fd = mkstemp(pattern.data());
    if (fd >= 0)
        close(fd);
    return pattern;
}

}

ChildProcess::ChildProcess(std::vector<std::string> argv, std::vector<std::pair<std::string, std::string>> setEnv,
                           std::string workDir)
    : outPath(TempFileName("out")), errPath(TempFileName("err"))
{
    pid = fork();
    if (pid != 0)
        return;
    // SDL unloads the X11 libraries it opened when it quits, so leaks inside
    // them show up in sanitizer builds with no module to suppress them by. A
    // program started by a test still prints its leak report, but it does not
    // turn the exit code the test checks into a failure; our own objects are
    // leak-checked by the in-process tests.
    const char* lsan = std::getenv("LSAN_OPTIONS");
    std::string lsanOptions = lsan != nullptr ? std::string(lsan) + ":exitcode=0" : "exitcode=0";
    setenv("LSAN_OPTIONS", lsanOptions.c_str(), 1);
    for (auto& [name, value] : setEnv) {
        if (value == "\x01unset")
            unsetenv(name.c_str());
        else
            setenv(name.c_str(), value.c_str(), 1);
    }
    if (!workDir.empty() && chdir(workDir.c_str()) != 0)
        _exit(126);
    int out = open(outPath.c_str(), O_WRONLY | O_TRUNC);
    int err = open(errPath.c_str(), O_WRONLY | O_TRUNC);
    int in = open("/dev/null", O_RDONLY);
    dup2(out, 1);
    dup2(err, 2);
    dup2(in, 0);
    std::vector<char*> args;
    for (auto& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
}

ChildProcess::~ChildProcess()
{
    if (Running()) {
        Kill();
    }
    std::remove(outPath.c_str());
    std::remove(errPath.c_str());
}

bool ChildProcess::Running()
{
    if (pid <= 0 || reaped)
        return false;
    int st = 0;
    pid_t r = waitpid(pid, &st, WNOHANG);
    if (r == pid) {
        reaped = true;
        status = st;
        return false;
    }
    return r == 0;
}

int ChildProcess::Wait(int timeoutMs)
{
    if (!WaitUntil([this] { return !Running(); }, std::chrono::milliseconds(timeoutMs), std::chrono::milliseconds(10))
        || !reaped)
        return -1;
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

void ChildProcess::Kill()
{
    if (Running()) {
        ::kill(pid, SIGKILL);
        int st = 0;
        waitpid(pid, &st, 0);
        reaped = true;
        status = st;
    }
}

std::string ChildProcess::Stdout() const
{
    return Slurp(outPath);
}
std::string ChildProcess::Stderr() const
{
    return Slurp(errPath);
}

namespace {

// Display numbers for the tests' own servers. Xvfb's own choice
// (-displayfd alone) is the lowest free number, so a server a test has just
// killed leaves its number to the next server any test starts, and a player
// still starting for the killed one then connects to the new one. Numbers
// spread by process and by server, each taken only when free, make that reuse
// rare; the server itself refuses a number in use.
int NextDisplayNumber(int attempt)
{
    static std::atomic<unsigned> started{0};
    constexpr unsigned kFirst = 200;
    constexpr unsigned kSpan = 20000;
    const unsigned seed = static_cast<unsigned>(getpid()) * 7919u + started++ * 104729u
        + static_cast<unsigned>(attempt) * 31u;
    return static_cast<int>(kFirst + seed % kSpan);
}

}

XvfbServer::XvfbServer(int width, int height, bool anyClient, const std::string& secondScreen, const std::string& auditLog)
{
    for (int attempt = 0; attempt < 20 && display.empty(); ++attempt)
        Start(NextDisplayNumber(attempt), width, height, anyClient, secondScreen, auditLog);
}

void XvfbServer::Start(int number, int width, int height, bool anyClient, const std::string& secondScreen,
                       const std::string& auditLog)
{
    int fds[2];
    if (pipe(fds) != 0)
        return;
    std::vector<std::string> words{"Xvfb",
                                   ":" + std::to_string(number),
                                   "-displayfd",
                                   std::to_string(fds[1]),
                                   "-screen",
                                   "0",
                                   std::to_string(width) + "x" + std::to_string(height) + "x24",
                                   "-nolisten",
                                   "tcp"};
    if (auditLog.empty())
        words.push_back("-noreset");
    else
        words.insert(words.end(), {"-audit", "4"});
    if (!secondScreen.empty())
        words.insert(words.end(), {"-screen", "1", secondScreen + "x24"});
    if (anyClient)
        words.push_back("-ac");
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid = fork();
    if (pid == 0) {
        close(fds[0]);
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        const int log = auditLog.empty() ? null : open(auditLog.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        dup2(log >= 0 ? log : null, 2);
        execvp("Xvfb", argv.data());
        _exit(127);
    }
    close(fds[1]);
    std::string written;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n')
        written += c;
    close(fds[0]);
    if (!written.empty()) {
        display = ":" + written;
        return;
    }
    // The number was taken (or Xvfb could not start): this server has ended.
    if (pid > 0) {
        int st = 0;
        waitpid(pid, &st, 0);
    }
    pid = -1;
}

XvfbServer::~XvfbServer()
{
    if (pid > 0) {
        ::kill(pid, SIGTERM);
        int st = 0;
        waitpid(pid, &st, 0);
    }
}

void XvfbServer::Stop()
{
    if (pid > 0) {
        ::kill(pid, SIGKILL);
        int st = 0;
        waitpid(pid, &st, 0);
        pid = -1;
        // A killed server leaves its lock and socket files behind.
        const std::string number = display.substr(1);
        std::error_code ignored;
        std::filesystem::remove("/tmp/.X" + number + "-lock", ignored);
        std::filesystem::remove("/tmp/.X11-unix/X" + number, ignored);
    }
}

int RunShell(const std::string& command, const std::string& display)
{
    std::string full = display.empty() ? command : "DISPLAY=" + display + " " + command;
    int st = std::system(full.c_str());
    if (st == -1 || !WIFEXITED(st))
        return -1;
    return WEXITSTATUS(st);
}

}
