// Preloaded (LD_PRELOAD) into a program under test: each fork() first appends
// one line to the file named by TARNWOOD_FORK_PROBE, the number of threads
// the process has at that moment. A child forked while other threads run can
// hang on a lock one of them held; the tests read these lines to show that
// nothing the program starts forks while its own threads run.
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

int CountThreads()
{
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr)
        return -1;
    int count = 0;
    while (const dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] != '.')
            ++count;
    }
    closedir(tasks);
    return count;
}

}

extern "C" pid_t fork()
{
    using ForkFunction = pid_t (*)();
    static const auto realFork = reinterpret_cast<ForkFunction>(dlsym(RTLD_NEXT, "fork"));
    if (const char* path = std::getenv("TARNWOOD_FORK_PROBE")) {
        const int file = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (file >= 0) {
            char line[32];
            const int length = std::snprintf(line, sizeof line, "%d\n", CountThreads());
            if (length > 0 && write(file, line, static_cast<std::size_t>(length)) < 0)
                std::perror("fork probe");
            close(file);
        }
    }
    return realFork();
}
