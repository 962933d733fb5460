#include "extract_helpers.h"

#include "extractor/archive_list.h"
#include "extractor/archive_reader.h"
#include "extractor/extractor_status.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <ctime>
#include <filesystem>
#include <fstream>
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

void writeFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Files count as settled as soon as they are written, for the length of a test.
struct SettledAtOnce {
    SettledAtOnce() { setSettleTime(0); }
    ~SettledAtOnce() { setSettleTime(SETTLED_NS); }
};

ArchiveLayout archiveOf(std::vector<MemberBlock> blocks, uint16_t mainFlags = 0)
{
    ArchiveLayout layout;
    layout.blocks = std::move(blocks);
    layout.mainFlags = mainFlags;
    return layout;
}

// Hand-made archives whose walk does more than pass members by: more members
// than the cache keeps, members that log when passed, a sub-block, a cut
// end, encrypted members, solid ones. Each call on the file, answered from
// the kept walk after the first, delivers and logs as the same call on the
// archive served from memory, which is never kept.
TEST(HeaderCache, KeptWalkAnswersAsTheArchiveInMemory)
{
    SettledAtOnce settled;
    struct Case {
        const char* what;
        Bytes archive;
        std::vector<uint32_t> positions;
        std::vector<std::string> names;
    };
    std::vector<Case> cases;

    std::vector<MemberBlock> many;
    for (int i = 0; i < 4100; ++i) many.push_back(storedMember("m" + std::to_string(i), text(std::to_string(i))));
    cases.push_back({"more members than kept",
                     buildArchive(archiveOf(many)),
                     {0, 1, 4095, 4096, 4097, 4099, 4100, 4101, 20},
                     {"m0", "M4095", "m4096", "m4099", "m17", "absent"}});

    MemberBlock broken = storedMember("broken", text("header CRC off"));
    broken.breakHeaderCrc = true;
    MemberBlock secret = storedMember("secret", text("encrypted and stored"));
    encryptMember(secret, "vyr");
    MemberBlock sub = storedMember("", text("owner"));
    sub.type = 0x7a;
    std::vector<MemberBlock> odd = {storedMember("a", text("first")),
                                    broken,
                                    storedMember(std::string(300, 'n'), text("long name")),
                                    secret,
                                    storedMember("b", text("last before the sub-block")),
                                    sub,
                                    storedMember("after", text("never reached"))};
    std::vector<std::string> oddNames = {"a", "broken", std::string(300, 'n'), "secret", "B", "after", "absent"};
    cases.push_back({"members that log", buildArchive(archiveOf(odd)), {0, 1, 2, 3, 4, 5, 6, 7}, oddNames});
    Bytes cut = buildArchive(archiveOf({storedMember("a", text("whole")), storedMember("b", text("cut short"))}));
    cut.resize(cut.size() - 5);
    cases.push_back({"cut end", cut, {0, 1, 2}, {"a", "b", "c"}});
    odd.pop_back();
    odd.pop_back();
    cases.push_back({"solid", buildArchive(archiveOf(odd, 0x0008)), {0, 1, 2, 3, 4, 5}, oddNames});

    std::string path = testTempDir() + "/kept.rar";
    for (const Case& c : cases) {
        writeFile(path, c.archive);
        for (const char* password : {static_cast<const char*>(nullptr), "vyr"}) {
            std::vector<std::pair<Outcome, Outcome>> calls;
            for (uint32_t position : c.positions)
                calls.push_back({outcome(extractFileAt(path, position, password)),
                                 outcome(extractBytesAt(c.archive, position, password))});
            for (const std::string& name : c.names)
                calls.push_back({outcome(extractFile(path, name.c_str(), password)),
                                 outcome(extractBytes(c.archive, name.c_str(), password))});
            for (size_t i = 0; i < calls.size(); ++i) {
                const Outcome& kept = calls[i].first;
                const Outcome& memory = calls[i].second;
                EXPECT_EQ(kept.extraction.result, memory.extraction.result) << c.what << " call " << i;
                EXPECT_EQ(kept.extraction.data, memory.extraction.data) << c.what << " call " << i;
                EXPECT_EQ(messagesOf(kept.extraction.log, path), messagesOf(memory.extraction.log, "archive.rar"))
                    << c.what << " call " << i;
                EXPECT_EQ(kept.reason, memory.reason) << c.what << " call " << i;
            }
        }
    }
}

// A file that changes, in place or by a new file under its name, is read
// again: the kept walk and buffer belong to the file as it was.
TEST(HeaderCache, ChangedArchiveReadAgain)
{
    SettledAtOnce settled;
    std::string path = testTempDir() + "/changing.rar";
    auto archiveWith = [](const std::string& content) {
        return buildArchive(archiveOf({storedMember("m", text(content))}));
    };
    writeFile(path, archiveWith("first"));
    EXPECT_EQ(extractFile(path, "m").data, text("first"));
    writeFile(path, archiveWith("second, longer"));  // the same file rewritten
    EXPECT_EQ(extractFile(path, "m").data, text("second, longer"));
    std::string replacement = testTempDir() + "/replacement.rar";
    writeFile(replacement, archiveWith("third, longer!"));  // as long, another file
    fs::rename(replacement, path);
    EXPECT_EQ(extractFile(path, "m").data, text("third, longer!"));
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
