/*
 * Runs child processes for end-to-end tests. start builds the argument and environment arrays,
 * then forks. The child sends stderr to a fresh temporary file and stdin/stdout to /dev/null, then
 * execs. wait polls with a deadline and records peak memory. VirtualDisplay starts Xvfb on a
 * display number without a lock file and waits until its socket appears.
 */
#include "process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace {

std::vector<std::string> mergedEnvironment(const std::vector<std::string>& changes)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    for (const std::string& change : changes) {
        // The name keeps its '=', so "FOO=bar" becomes "FOO=" and removes only FOO, not FOOBAR.
        const std::string name = change.substr(0, change.find('=') + 1);
        std::erase_if(env, [&](const std::string& e) { return e.rfind(name, 0) == 0; });
        // "NAME=" is exactly as long as its name, so it removes NAME and adds nothing.
        if (change.size() > name.size()) env.push_back(change);
    }
    return env;
}

// The pointers point into the strings' own buffers, so the strings must outlive them. The trailing
// nullptr ends the list, as execve requires.
std::vector<char*> pointers(std::vector<std::string>& strings)
{
    std::vector<char*> out;
    for (std::string& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

}  // namespace

bool Process::start(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& cwd)
{
    // mkstemp rewrites the XXXXXX in place, so the pattern has to be a writable array.
    char pattern[] = "/tmp/e2e-stderr-XXXXXX";
    int errFd = mkstemp(pattern);
    if (errFd < 0) return false;
    stderrPath = pattern;
    std::vector<std::string> args = argv;
    std::vector<std::string> environment = mergedEnvironment(env);
    // Everything the child needs is built before fork, so the child only redirects, changes
    // directory and execs.
    std::vector<char*> argp = pointers(args), envp = pointers(environment);
    pid = fork();
    if (pid == 0) {
        dup2(errFd, STDERR_FILENO);
        int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, STDIN_FILENO);
        dup2(devNull, STDOUT_FILENO);
        setpgid(0, 0);
        // A failed chdir exits 126 and a failed execve 127, and wait reports these as ordinary
        // exit statuses.
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
        // execve does no PATH search, so argv[0] must be a path to the program.
        execve(argp[0], argp.data(), envp.data());
        _exit(127);
    }
    // Only the parent's copy is closed; the child keeps the file as its stderr.
    close(errFd);
    return pid > 0;
}

int Process::wait(double seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    struct rusage usage = {};
    // With WNOHANG, wait4 returns 0 while the child still runs, so the loop polls every 20 ms.
    while (wait4(pid, &status, WNOHANG, &usage) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // The killed child is reaped here so it does not stay a zombie. peakMemoryKb is not
            // updated on this path.
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // On Linux, ru_maxrss is in kilobytes.
    peakMemoryKb = usage.ru_maxrss;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

std::string Process::stderrText() const
{
    std::ifstream in(stderrPath);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void Process::signal(int number) const { kill(pid, number); }

bool VirtualDisplay::start()
{
    // Starting from the pid spreads parallel test programs over different numbers. For example,
    // pid 1234 starts at 90 + 34 = 124, and the search stops before 200.
    for (int number = 90 + getpid() % 50; number < 200; ++number) {
        const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
        if (access(lock.c_str(), F_OK) == 0) continue;
        name = ":" + std::to_string(number);
        if (!server.start({"/usr/bin/Xvfb", name, "-screen", "0", "800x600x24", "-nolisten", "tcp"}, {}, ""))
            return false;
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        // The socket gets up to 100 × 50 ms, about 5 s. Otherwise the server is killed and the
        // next number is tried.
        for (int tries = 0; tries < 100; ++tries) {
            if (access(socket.c_str(), F_OK) == 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        server.signal(SIGKILL);
        server.wait(5);
    }
    return false;
}

VirtualDisplay::~VirtualDisplay()
{
    // pid stays -1 unless start forked, so a display that never started is not signalled.
    if (server.pid > 0) {
        server.signal(SIGTERM);
        server.wait(5);
    }
}

int runWithDisplay(const std::string& display, const std::vector<std::string>& argv)
{
    Process process;
    if (!process.start(argv, {"DISPLAY=" + display}, "")) return -1;
    // A timeout and a failed start both give -1.
    return process.wait(30);
}
