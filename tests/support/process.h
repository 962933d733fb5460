#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

// A child process for end-to-end tests: started with extra environment
// entries, stderr captured to a file, waited for with a deadline.
struct Process {
    pid_t pid = -1;
    std::string stderrPath;
    long peakMemoryKb = 0;  // the child's peak resident memory, once waited for

    // env entries "NAME=value" replace or add to the inherited environment;
    // "NAME=" with no value removes NAME.
    bool start(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& cwd);
    // Exit status, or -1 on timeout (the child is then killed), -2 when it died from a signal.
    int wait(double seconds);
    std::string stderrText() const;
    void signal(int number) const;
};

// An Xvfb server on a free display, for as long as the record lives.
struct VirtualDisplay {
    Process server;
    std::string name;  // ":N"

    bool start();
    ~VirtualDisplay();
};

// Runs a command to completion with DISPLAY set; returns its exit status.
int runWithDisplay(const std::string& display, const std::vector<std::string>& argv);
