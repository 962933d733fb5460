#include "extractor/debug_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

constexpr size_t LOG_NAME_SIZE = 256;
constexpr size_t LOG_TEXT_SIZE = 1024;
constexpr const char* LOG_FILE_NAME = "debug_unrar.txt";

struct DebugLog {
    bool pending = true;
    int fd = -1;  // the log is on while open: one write per entry, no reopening
    uint32_t startTick = 0;
    char lastMessage[LOG_TEXT_SIZE] = {};
};

DebugLog debugLog;

uint32_t tickMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint32_t(uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u);
}

// A regular file of the current user with no other name: never a device or
// FIFO, nor another user's file, nor a second name of some file of ours.
bool isOwnPlainFile(int fd)
{
    struct stat info {};
    return fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() && info.st_nlink == 1;
}

const char* shortSourceName(const char* path)
{
    const char* found = nullptr;
    for (const char* p = strstr(path, "extractor/"); p; p = strstr(p + 1, "extractor/")) found = p;
    return found ? found : path;
}

// Builds an entry as snprintf would, cut short at the buffer's end, for a
// fraction of its cost: every call logs at least twice.
struct EntryText {
    char* text;
    size_t capacity;  // including the terminator
    size_t length = 0;

    void add(const char* s, size_t n)
    {
        size_t take = std::min(n, capacity - 1 - length);
        memcpy(text + length, s, take);
        length += take;
    }
    void add(const char* s) { add(s, strlen(s)); }
    // As "%*u": right-aligned in width characters, never cut.
    void addNumber(uint32_t value, size_t width = 0)
    {
        char digits[10];
        size_t n = 0;
        do {
            digits[sizeof digits - 1 - n++] = char('0' + value % 10);
            value /= 10;
        } while (value != 0);
        for (size_t pad = n; pad < width; ++pad) add(" ", 1);
        add(digits + sizeof digits - n, n);
    }
};

}  // namespace

bool logDefaultPath(char* out, size_t outSize)
{
    const char* dir = getenv("TMPDIR");
    if (!dir || !*dir) dir = "/tmp";
    int n = snprintf(out, outSize, "%s/%s", dir, LOG_FILE_NAME);
    return n > 0 && size_t(n) < outSize;
}

void logOpen(const char* path)
{
    debugLog.pending = false;
    if (debugLog.fd >= 0) close(debugLog.fd);
    debugLog.fd = -1;
    debugLog.startTick = tickMs();
    if (strlen(path) >= LOG_NAME_SIZE) return;

    // Not truncated before it is known to be ours: a file someone else
    // planted in a shared folder keeps its content and gets no password.
    int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) return;
    if (!isOwnPlainFile(fd) || ftruncate(fd, 0) != 0 || fchmod(fd, 0600) != 0) {
        close(fd);
        return;
    }
    char banner[LOG_TEXT_SIZE];
    int n = snprintf(banner, sizeof banner,
                     "Debug log of Vantor's RAR reader\n"
                     "~^~~~~~~~~~~~~~~~~~~~~~~~~~~~~^~\n"
                     "(executable compiled on %s at %s)\n\n",
                     __DATE__, __TIME__);
    ssize_t written = write(fd, banner, size_t(n));
    if (written != n) {
        close(fd);
        return;
    }
    debugLog.fd = fd;
}

void logOpenOnce()
{
    if (!debugLog.pending) return;
    char path[LOG_NAME_SIZE];
    if (logDefaultPath(path, sizeof path)) logOpen(path);
    debugLog.pending = false;
}

void logMessage(const char* text, const char* sourceFile, unsigned sourceLine)
{
    size_t length = strnlen(text, sizeof debugLog.lastMessage - 1);
    memcpy(debugLog.lastMessage, text, length);
    debugLog.lastMessage[length] = '\0';
    if (debugLog.fd < 0) return;
    char entry[LOG_TEXT_SIZE + 256];
    EntryText e{entry, sizeof entry};
    e.add(" ");
    e.addNumber(tickMs() - debugLog.startTick, 8);
    e.add(" ms (line ");
    e.addNumber(sourceLine);
    e.add(" in ");
    e.add(shortSourceName(sourceFile));
    e.add("):\n              - ");
    e.add(text);
    e.add("\n");
    ssize_t written = write(debugLog.fd, entry, e.length);
    (void)written;  // a full disk loses the message, as any other log failure
}

void logFormat(const char* sourceFile, unsigned sourceLine, const char* format, ...)
{
    char text[LOG_TEXT_SIZE];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    logMessage(text, sourceFile, sourceLine);
}

const char* logLastMessage() { return debugLog.lastMessage; }

void logClearLastMessage() { debugLog.lastMessage[0] = '\0'; }
