/*
 * Runs the extractor's entry points for the tests and gathers each call's result, delivered bytes
 * and the log text it appended. A temporary folder for the whole process is made before main and
 * set as TMPDIR, so the default log lands inside it. runExtraction notes the log's size before a
 * call and reads everything after that point. Archives held in memory are served by swapping in an
 * open hook that returns those bytes whatever name is asked for, and the hooks are cleared after
 * each call. The other helpers pick messages out of log text and build fixture paths.
 */
#include "extract_helpers.h"

#include "extractor/debug_log.h"
#include "extractor/extractor.h"
#include "extractor/extractor_hooks.h"

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

struct TempDir {
    std::string path;
    TempDir()
    {
        char pattern[] = "/tmp/extractor-tests-XXXXXX";
        // If mkdtemp fails the tests fall back to /tmp, and the destructor then leaves it in
        // place.
        path = mkdtemp(pattern) ? pattern : "/tmp";
        // Setting TMPDIR moves the extractor's default log into this folder.
        setenv("TMPDIR", path.c_str(), 1);
    }
    ~TempDir()
    {
        if (path != "/tmp") std::filesystem::remove_all(path);
    }
};

TempDir& tempDir()
{
    // A function-local static is built on first use, so the folder exists whichever caller asks
    // first.
    static TempDir dir;
    return dir;
}

// Before main, so the extractor's first call already sees it.
const bool tempDirReady = !tempDir().path.empty();

size_t fileSize(const std::string& path)
{
    std::error_code error;
    auto size = std::filesystem::file_size(path, error);
    // A missing log counts as size 0, so the whole file is then read as this call's log.
    return error ? 0 : size_t(size);
}

}  // namespace

const std::string& testTempDir() { return tempDir().path; }

std::string defaultLogFile() { return testTempDir() + "/debug_unrar.txt"; }

namespace {

// Runs one extraction call and gathers what it delivered and logged.
template <typename Call>
Extraction runExtraction(Call call)
{
    (void)tempDirReady;
    // Opening the log before taking its size keeps anything the open itself writes out of this
    // call's log.
    logOpenOnce();
    std::string logFile = defaultLogFile();
    size_t logStart = fileSize(logFile);

    Extraction e;
    // Starting values other than null and 0 show whether the call itself set both outputs.
    unsigned char* buffer = reinterpret_cast<unsigned char*>(1);
    uint32_t size = 12345;
    e.result = call(&buffer, &size);
    e.nullBuffer = buffer == nullptr;
    if (buffer)
        e.data.assign(buffer, buffer + size);
    else if (size != 0)
        e.data.assign(1, 0xEE);  // a failure must report size 0
    free(buffer);

    std::ifstream log(logFile, std::ios::binary);
    // Starting at the size noted before the call leaves only the entries this call appended.
    log.seekg(std::streamoff(logStart));
    e.log.assign(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>());
    return e;
}

}  // namespace

Extraction extractFile(const std::string& archivePath, const char* member, const char* password)
{
    return runExtraction([&](unsigned char** buffer, uint32_t* size) {
        return extractMember(buffer, size, member, archivePath.c_str(), password);
    });
}

Extraction extractFileAt(const std::string& archivePath, uint32_t position, const char* password)
{
    return runExtraction([&](unsigned char** buffer, uint32_t* size) {
        return extractMemberAt(buffer, size, position, archivePath.c_str(), password);
    });
}

namespace {

const Bytes* memoryArchive = nullptr;

// Ignores the name: the extractor gets the bytes memoryArchive points at, which extractFromMemory
// sets before each call.
FILE* openMemoryArchive(const char*)
{
    if (memoryArchive->empty())  // fmemopen refuses a size of 0
        return tmpfile();
    return fmemopen(const_cast<uint8_t*>(memoryArchive->data()), memoryArchive->size(), "rb");
}

// Serves the archive from memory whatever name the call opens.
template <typename Call>
Extraction extractFromMemory(const Bytes& archive, Call call)
{
    memoryArchive = &archive;
    // malloc and free are passed on unchanged; only the open is replaced.
    ExtractorHooks hooks = {openMemoryArchive, malloc, free};
    setExtractorHooks(&hooks);
    Extraction e = runExtraction(call);
    // Clearing the hooks lets later file-based calls open real files again.
    setExtractorHooks(nullptr);
    return e;
}

}  // namespace

Extraction extractBytes(const Bytes& archive, const char* member, const char* password)
{
    return extractFromMemory(archive, [&](unsigned char** buffer, uint32_t* size) {
        return extractMember(buffer, size, member, "archive.rar", password);
    });
}

Extraction extractBytesAt(const Bytes& archive, uint32_t position, const char* password)
{
    return extractFromMemory(archive, [&](unsigned char** buffer, uint32_t* size) {
        return extractMemberAt(buffer, size, position, "archive.rar", password);
    });
}

Extraction checkBytes(const Bytes& archive, const char* member, const char* password)
{
    return extractFromMemory(archive, [&](unsigned char** buffer, uint32_t* size) {
        *buffer = nullptr;
        return checkMember(size, member, "archive.rar", password);
    });
}

std::vector<std::string> logMessages(const std::string& log)
{
    const std::string marker = "              - ";
    std::vector<std::string> messages;
    // Each message follows the 14-space indent and dash; one without a final newline runs to the
    // end of the text.
    for (size_t at = log.find(marker); at != std::string::npos; at = log.find(marker, at)) {
        at += marker.size();
        size_t end = log.find('\n', at);
        messages.push_back(log.substr(at, end - at));
    }
    return messages;
}

bool logHas(const std::string& log, const std::string& text)
{
    return log.find("              - " + text + "\n") != std::string::npos;
}

std::string sharedFixture(const char* name)
{
    std::string path = std::string(DEMO_SHARED_DIR) + "/fixtures/rar-real/" + name;
    // An empty result lets a test notice that the shared fixtures are absent.
    return std::filesystem::exists(path) ? path : std::string();
}

std::string repoFixture(const char* name) { return std::string(DEMO_SOURCE_DIR) + "/tests/fixtures/rar/" + name; }
