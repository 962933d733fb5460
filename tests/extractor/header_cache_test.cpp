#include "extract_helpers.h"

#include "extractor/archive_list.h"
#include "extractor/archive_reader.h"
#include "extractor/extractor_status.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The messages of a log, without their times and source lines, and with
// the archive's path left out.
std::string messagesOf(const std::string& log, const std::string& archive)
{
    std::istringstream lines(log);
    std::string line, messages;
    while (std::getline(lines, line)) {
        if (line.rfind("              - ", 0) != 0) continue;
        for (size_t at; (at = line.find(archive)) != std::string::npos;) line.replace(at, archive.size(), "ARCHIVE");
        messages += line + "\n";
    }
    return messages;
}

int64_t nanoseconds(const timespec& t) { return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; }

bool settled(const std::string& path)
{
    struct stat info {};
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return stat(path.c_str(), &info) == 0 && changedLongAgo(nanoseconds(info.st_ctim), nanoseconds(now));
}

std::vector<std::string> archivesIn(const std::string& folder)
{
    std::vector<std::string> found;
    std::error_code error;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, error)) {
        std::string ext = e.path().extension().string();
        if (ext == ".rar" || ext == ".cbr") found.push_back(e.path().string());
    }
    return found;
}

struct Outcome {
    Extraction extraction;
    std::string reason;
};

Outcome outcome(Extraction e) { return {std::move(e), extractorFailureReason()}; }

// Every call one archive can get: each member by position and by name, one
// past the last, a name it lacks; without and with each fixture password.
std::vector<Outcome> everyCall(const std::string& path)
{
    ArchiveListing listing;
    listArchive(path.c_str(), listing);
    std::vector<Outcome> results;
    for (const char* password : {static_cast<const char*>(nullptr), "password", "test", "vyr"}) {
        for (uint32_t position = 0; position <= listing.members.size(); ++position)
            results.push_back(outcome(extractFileAt(path, position, password)));
        for (const ArchiveMember& m : listing.members)
            results.push_back(outcome(extractFile(path, m.name.c_str(), password)));
        results.push_back(outcome(extractFile(path, "no such member", password)));
    }
    return results;
}

// An archive that changed long ago is walked from the headers kept from the
// first call after it; a fresh copy of it (changed just now) is read from
// the file every time. Both must deliver and log alike, call for call, for
// well-formed, damaged, solid, encrypted and foreign archives.
TEST(HeaderCache, KeptWalkAnswersAsTheFile)
{
    std::vector<std::string> archives = archivesIn(std::string(DEMO_SHARED_DIR) + "/fixtures/rar-real");
    for (const char* folder : {"/tests/fixtures/rar", "/fuzz/extractor/seeds"})
        for (const std::string& a : archivesIn(std::string(DEMO_SOURCE_DIR) + folder)) archives.push_back(a);
    int compared = 0;
    for (const std::string& original : archives) {
        if (!settled(original)) continue;
        std::string copy = testTempDir() + "/fresh-" + fs::path(original).filename().string();
        fs::copy_file(original, copy, fs::copy_options::overwrite_existing);
        std::vector<Outcome> kept = everyCall(original);
        std::vector<Outcome> keptAgain = everyCall(original);
        std::vector<Outcome> fresh = everyCall(copy);
        ASSERT_EQ(kept.size(), fresh.size());
        for (size_t i = 0; i < kept.size(); ++i)
            for (const Outcome* o : {&kept[i], &keptAgain[i]}) {
                const Extraction& e = o->extraction;
                const Extraction& f = fresh[i].extraction;
                EXPECT_EQ(e.result, f.result) << original << " call " << i;
                EXPECT_EQ(e.data, f.data) << original << " call " << i;
                EXPECT_EQ(messagesOf(e.log, original), messagesOf(f.log, copy)) << original << " call " << i;
                EXPECT_EQ(o->reason, fresh[i].reason) << original << " call " << i;
            }
        fs::remove(copy);
        ++compared;
    }
    if (compared == 0) GTEST_SKIP() << "no archive changed long enough ago";
}

}  // namespace
