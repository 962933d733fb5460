#include "extract_helpers.h"

#include "extractor/debug_log.h"
#include "extractor/extractor.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

struct TempDir {
    std::string path;
    TempDir()
    {
        char pattern[] = "/tmp/extractor-tests-XXXXXX";
        path = mkdtemp(pattern) ? pattern : "/tmp";
        setenv("TMPDIR", path.c_str(), 1);
    }
    ~TempDir()
    {
        if (path != "/tmp")
            std::filesystem::remove_all(path);
    }
};

TempDir& tempDir()
{
    static TempDir dir;
    return dir;
}

// Before main, so the extractor's first call already sees it.
const bool tempDirReady = !tempDir().path.empty();

size_t fileSize(const std::string& path)
{
    std::error_code error;
    auto size = std::filesystem::file_size(path, error);
    return error ? 0 : size_t(size);
}

} // namespace

const std::string& testTempDir() { return tempDir().path; }

std::string defaultLogFile() { return testTempDir() + "/debug_unrar.txt"; }

Extraction extractFile(const std::string& archivePath, const char* member, const char* password)
{
    (void)tempDirReady;
    logOpenOnce();
    std::string logFile = defaultLogFile();
    size_t logStart = fileSize(logFile);

    Extraction e;
    unsigned char* buffer = reinterpret_cast<unsigned char*>(1);
    uint32_t size = 12345;
    e.result = extractMember(&buffer, &size, member, archivePath.c_str(), password);
    e.nullBuffer = buffer == nullptr;
    if (buffer)
        e.data.assign(buffer, buffer + size);
    else if (size != 0)
        e.data.assign(1, 0xEE); // a failure must report size 0
    free(buffer);

    Bytes log = readFileBytes(logFile);
    if (log.size() >= logStart)
        e.log.assign(log.begin() + long(logStart), log.end());
    return e;
}

Extraction extractBytes(const Bytes& archive, const char* member, const char* password)
{
    std::string path = testTempDir() + "/archive.rar";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(archive.data()),
                                                std::streamsize(archive.size()));
    return extractFile(path, member, password);
}

bool logHas(const std::string& log, const std::string& text)
{
    return log.find("              - " + text + "\n") != std::string::npos;
}

std::string sharedFixture(const char* name)
{
    std::string path = std::string(DEMO_SHARED_DIR) + "/fixtures/rar-real/" + name;
    return std::filesystem::exists(path) ? path : std::string();
}

std::string repoFixture(const char* name)
{
    return std::string(DEMO_SOURCE_DIR) + "/tests/fixtures/rar/" + name;
}
