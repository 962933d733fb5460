/*
 * Runs the demo binary as separate processes for timing. VirtualDisplay starts a private Xvfb and
 * reads the display number it announces on a pipe. DemoRun spawns the demo on that display with an
 * edited environment and its stderr on a pipe, so reachedFirstFrame can wait for the trace line.
 * Both records stop their process in their destructors, so the display must be built first and
 * outlive every DemoRun using it. cpuUse turns two /proc samples into percent of one core.
 */
#include "demo_runs.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::string> environmentWith(const std::vector<std::string>& changes)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        for (const std::string& change : changes)
            replaced |= entry.compare(0, change.find('=') + 1, change, 0, change.find('=') + 1) == 0;
        if (!replaced) env.push_back(entry);
    }
    // The changes are appended after the surviving entries; no changes gives a plain copy of
    // environ.
    env.insert(env.end(), changes.begin(), changes.end());
    return env;
}

std::vector<char*> pointers(std::vector<std::string>& strings)
{
    std::vector<char*> out;
    // The pointers point into strings, which must outlive their use; the final null ends the list,
    // as posix_spawn expects.
    for (std::string& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

// Starts argv with its stdout or stderr (outFd) on a new pipe; returns the read end.
pid_t spawnReading(std::vector<std::string> argv, std::vector<std::string> env, const std::string& cwd, int outFd,
                   int& readEnd)
{
    int fds[2];
    // If the pipe fails, -1 is returned and readEnd is left unchanged.
    if (pipe(fds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child gets the pipe's write end as outFd and loses both original descriptors; its stdin
    // is /dev/null.
    posix_spawn_file_actions_adddup2(&actions, fds[1], outFd);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    pid_t pid = -1;
    std::vector<char*> args = pointers(argv), envp = pointers(env);
    // args[0] is used as a path, with no PATH search.
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its copy of the write end, so the reader sees end of file once the child's
    // copies are gone.
    close(fds[1]);
    readEnd = fds[0];
    return pid;
}

bool readUntil(FILE* in, const char* text)
{
    char line[512];
    // Reads line by line; false means end of stream, because the child exited or closed the pipe,
    // before text appeared.
    while (std::fgets(line, sizeof line, in))
        if (std::strstr(line, text)) return true;
    return false;
}

void stop(pid_t pid)
{
    kill(pid, SIGTERM);
    // waitpid reaps the child after SIGTERM, so no zombie is left behind.
    waitpid(pid, nullptr, 0);
}

// An Xvfb server of its own, for as long as the record lives.
struct VirtualDisplay {
    pid_t server = -1;
    int number = -1;

    VirtualDisplay()
    {
        int announcedFd = -1;
        // Xvfb writes the number of the display it took once it accepts clients.
        server = spawnReading({"/usr/bin/Xvfb", "-displayfd", "1", "-screen", "0", "800x600x24", "-nolisten", "tcp"},
                              environmentWith({}), "", STDOUT_FILENO, announcedFd);
        if (server < 0) return;
        FILE* announced = fdopen(announcedFd, "r");
        // number stays -1 when the announcement cannot be read, and callers check that first.
        if (!announced || std::fscanf(announced, "%d", &number) != 1) number = -1;
        // Closing the stream also closes the pipe's read end.
        if (announced) std::fclose(announced);
    }
    ~VirtualDisplay()
    {
        if (server > 0) stop(server);
    }
};

// One run of the demo, stopped when the record goes.
struct DemoRun {
    pid_t pid = -1;
    FILE* trace = nullptr;
    Clock::time_point started;

    DemoRun(const DemoRuns& demo, const VirtualDisplay& display)
    {
        const std::vector<std::string> env =
            environmentWith({"DISPLAY=:" + std::to_string(display.number), "SDL_AUDIODRIVER=dummy", "DEMO_TRACE=1"});
        int traceFd = -1;
        // The clock starts before the spawn, so start to first frame includes starting the
        // process.
        started = Clock::now();
        pid = spawnReading({demo.demoPath}, env, demo.runDir, STDERR_FILENO, traceFd);
        if (pid > 0) trace = fdopen(traceFd, "r");
    }
    ~DemoRun()
    {
        if (pid > 0) stop(pid);
        if (trace) std::fclose(trace);
    }
    // Blocks until the demo prints the line or its stderr ends.
    bool reachedFirstFrame() { return trace && readUntil(trace, "demo: first frame"); }

    // User and system time of all the demo's threads so far, in seconds.
    double cpuSeconds() const
    {
        const std::string path = "/proc/" + std::to_string(pid) + "/stat";
        FILE* stat = std::fopen(path.c_str(), "r");
        if (!stat) return -1;
        char text[1024] = {};
        const size_t length = std::fread(text, 1, sizeof text - 1, stat);
        std::fclose(stat);
        text[length] = '\0';
        // Fields 14 and 15 (utime, stime) follow the command name in parentheses.
        const char* after = std::strrchr(text, ')');
        unsigned long user = 0, system = 0;
        if (!after ||
            std::sscanf(after + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user, &system) != 2)
            return -1;
        // Ticks become seconds: 250 + 50 ticks at 100 ticks a second is 3 s.
        return double(user + system) / double(sysconf(_SC_CLK_TCK));
    }
};

}  // namespace

std::vector<double> DemoRuns::startToFirstFrame(int runs) const
{
    std::vector<double> times;
    const VirtualDisplay display;
    if (display.number < 0) return times;
    for (int run = 0; run < runs; ++run) {
        // The run is destroyed at the end of each iteration, so at most one demo runs at a time on
        // the shared display.
        DemoRun demo(*this, display);
        // The first run that never reaches a frame ends the series, so fewer times than runs can
        // come back.
        if (!demo.reachedFirstFrame()) break;
        times.push_back(std::chrono::duration<double>(Clock::now() - demo.started).count());
    }
    return times;
}

double DemoRuns::cpuUse(float fromMs, float toMs) const
{
    const VirtualDisplay display;
    if (display.number < 0) return -1;
    DemoRun demo(*this, display);
    if (!demo.reachedFirstFrame()) return -1;
    // The first frame shows music time about 0, and the silent device keeps the music on the wall clock.
    const auto musicStart = Clock::now();
    std::this_thread::sleep_until(musicStart + std::chrono::duration<double, std::milli>(fromMs));
    const double cpuFrom = demo.cpuSeconds();
    const auto wallFrom = Clock::now();
    std::this_thread::sleep_until(musicStart + std::chrono::duration<double, std::milli>(toMs));
    const double cpuTo = demo.cpuSeconds();
    // The wall interval is measured between the two samples, not taken as toMs - fromMs.
    const double wall = std::chrono::duration<double>(Clock::now() - wallFrom).count();
    if (cpuFrom < 0 || cpuTo < 0) return -1;
    // CPU seconds over wall seconds, in percent: 1.5 s of CPU over 3 s is 50.
    return 100 * (cpuTo - cpuFrom) / wall;
}
