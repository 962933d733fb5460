/*
 * Tests the debug log. Each test points the log at a file of its own with logOpen, writes entries
 * through logMessage, EXTRACTOR_LOG or an extraction call, and reads the whole file back. It then
 * checks the banner, the entry layout, the file's mode and which files the log refuses to write.
 * The DebugLog fixture deletes that file after each test and reopens the default log. The last
 * test only checks how logDefaultPath builds the default name from TMPDIR.
 */
#include "extract_helpers.h"

#include "extractor/debug_log.h"
#include "extractor/extractor.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// Every check compares whole files, so each read takes the file from its first byte, banner
// included.
std::string readText(const std::string& path)
{
    Bytes bytes = readFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// Each test opens its own log file and leaves the default one open again.
class DebugLog : public ::testing::Test {
protected:
    std::string path = testTempDir() + "/own_log.txt";
    void TearDown() override
    {
        std::filesystem::remove(path);
        // runExtraction reads new entries from defaultLogFile, so the log has to be back on that
        // file, or later extractions' lines would land in the deleted one.
        logOpen(defaultLogFile().c_str());
    }
};

TEST_F(DebugLog, BannerBuildLineAndEntryLayout)
{
    logOpen(path.c_str());
    // A source path is shown from its last "extractor/" on, so this entry reads
    // "extractor/extractor.cpp"; a path without that part is shown whole.
    logMessage("first message", "/somewhere/src/extractor/extractor.cpp", 42);
    EXTRACTOR_LOG("second %s %u", "message", 7u);

    std::string text = readText(path);
    std::vector<std::string> lines;
    // Splits at each newline; text after the last newline is dropped, so an entry without its
    // final newline shows as a missing line.
    for (size_t at = 0, next; (next = text.find('\n', at)) != std::string::npos; at = next + 1)
        lines.push_back(text.substr(at, next - at));
    // Eight lines: title, underline, build line and a blank, then a header and a message line for
    // each of the two entries.
    ASSERT_EQ(lines.size(), 8u) << text;
    EXPECT_EQ(lines[0], "Debug log of Vantor's RAR reader");
    EXPECT_EQ(lines[1], "~^~~~~~~~~~~~~~~~~~~~~~~~~~~~~^~");
    EXPECT_EQ(lines[0].size(), 32u);
    EXPECT_EQ(lines[1].size(), 32u);
    // "(executable compiled on Jul 22 2004 at 17:58:45)"
    const std::string build = lines[2];
    // Date and time vary, so only length and fixed pieces are checked: prefix in columns 0 to 23,
    // date 24 to 34, " at " 35 to 38, time from 39 with colons at 41 and 44, ")" at 47.
    ASSERT_EQ(build.size(), std::string("(executable compiled on Jul 22 2004 at 17:58:45)").size()) << build;
    EXPECT_EQ(build.substr(0, 24), "(executable compiled on ");
    EXPECT_EQ(build.substr(35, 4), " at ");
    EXPECT_EQ(build[41], ':');
    EXPECT_EQ(build[44], ':');
    EXPECT_EQ(build.back(), ')');
    EXPECT_EQ(lines[3], "");
    // The time is right-aligned in 8 columns after one blank.
    for (size_t entry : {4u, 6u}) {
        const std::string& head = lines[entry];
        ASSERT_GT(head.size(), 9u);
        EXPECT_EQ(head[0], ' ');
        // Column 0 is the blank and columns 1 to 8 the right-aligned time, so column 8 holds a
        // digit even for 0 ms.
        EXPECT_TRUE(isdigit(static_cast<unsigned char>(head[8]))) << head;
        EXPECT_EQ(head.substr(9, 9), " ms (line");
    }
    EXPECT_EQ(lines[4].substr(9), " ms (line 42 in extractor/extractor.cpp):");
    EXPECT_EQ(lines[5], "              - first message");
    // EXTRACTOR_LOG supplies its own file and line, so only the shown path of this test file is
    // checked.
    EXPECT_NE(lines[6].find(" in extractor/debug_log_test.cpp):"), std::string::npos) << lines[6];
    EXPECT_EQ(lines[7], "              - second message 7");
}

// Entries are what " %8u ms (line %u in %s):\n              - %s\n" makes
// of time, line, source and text, cut at 1279 bytes.
TEST_F(DebugLog, EntriesLaidOutAsPrintfWould)
{
    struct Case {
        std::string text, source, shownSource;
        unsigned line;
    };
    // 405 characters with no "extractor/" in them, so the path is shown whole; with 1023 bytes of
    // text the entry would be 1473 bytes, past the 1279-byte cut.
    const std::string longPath = "/" + std::string(400, 'p') + ".cpp";
    const Case cases[] = {
        {"short", "/x/extractor/y/extractor/decoder.cpp", "extractor/decoder.cpp", 4294967295u},
        {"", "plain.cpp", "plain.cpp", 0},
        {std::string(1023, 't'), "/src/extractor/extractor.cpp", "extractor/extractor.cpp", 7},
        {std::string(1023, 't'), longPath, longPath, 12},  // cut short
    };
    for (const Case& c : cases) {
        logOpen(path.c_str());
        // Whatever the file holds past its size right after logOpen is this case's one entry.
        size_t bannerEnd = readText(path).size();
        logMessage(c.text.c_str(), c.source.c_str(), c.line);
        std::string entry = readText(path).substr(bannerEnd);
        ASSERT_GT(entry.size(), 9u);
        // The time can't be known beforehand, so the first 9 characters are read back, stoul
        // skipping the leading blanks, and fed to the same format.
        unsigned ms = unsigned(std::stoul(entry.substr(0, 9)));
        // 1280 bytes with the terminator hold at most 1279 characters, the same cut as the log's.
        char expected[1280];
        int n = snprintf(expected, sizeof expected, " %8u ms (line %u in %s):\n              - %s\n", ms, c.line,
                         c.shownSource.c_str(), c.text.c_str());
        ASSERT_GT(n, 0);
        // snprintf returns the uncut length, so for the long path n is 1473 and the entry must
        // equal its first 1279 bytes.
        EXPECT_EQ(entry, std::string(expected, std::min(size_t(n), sizeof expected - 1))) << c.source;
    }
}

TEST_F(DebugLog, OwnerOnlyAndNeverThroughALink)
{
    logOpen(path.c_str());
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The log is created readable and writable by its owner only.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    std::string target = testTempDir() + "/precious.txt";
    std::ofstream(target) << "keep";
    std::filesystem::remove(path);
    std::filesystem::create_symlink(target, path);
    // The log's name is now a symbolic link; the target must keep its content after logging.
    logOpen(path.c_str());
    logMessage("must not arrive", "extractor/extractor.cpp", 1);
    EXPECT_EQ(readText(target), "keep");
    std::filesystem::remove(target);
}

// In a shared folder another user may leave a writable file, or a second
// name of one of our files, where the log goes: neither gets a word.
TEST_F(DebugLog, PlantedFilesAreLeftAlone)
{
    std::string ours = testTempDir() + "/precious.txt";
    std::ofstream(ours) << "keep";
    std::ofstream(path) << "planted";
    chmod(path.c_str(), 0666);
    // Handing the file to user and group 65534 needs privilege; without it the planted file can't
    // be staged, so the test is skipped.
    if (chown(path.c_str(), 65534, 65534) != 0) GTEST_SKIP() << "cannot give a file to another user";
    logOpen(path.c_str());
    logMessage("password is >secret<", "extractor/extractor.cpp", 1);
    EXPECT_EQ(readText(path), "planted");

    std::filesystem::remove(path);
    // A second name of our own file, made as a hard link, must not be written through either.
    std::filesystem::create_hard_link(ours, path);
    logOpen(path.c_str());
    logMessage("password is >secret<", "extractor/extractor.cpp", 1);
    EXPECT_EQ(readText(ours), "keep");
    std::filesystem::remove(ours);
}

TEST_F(DebugLog, MissingFolderMeansNoLogAndExtractionWorks)
{
    std::string missing = testTempDir() + "/no-such-folder/debug_unrar.txt";
    logOpen(missing.c_str());
    logMessage("lost", "extractor/extractor.cpp", 1);
    EXPECT_FALSE(std::filesystem::exists(missing));
    // Without a log the extraction must still return 1 and must not create the log file.
    Extraction e = extractFile(repoFixture("rar202-comment-nopsw.rar"), "FILE1.TXT");
    EXPECT_EQ(e.result, 1);
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(DebugLog, TwoCallsOneBannerEntriesInOrder)
{
    logOpen(path.c_str());
    unsigned char* buffer = nullptr;
    uint32_t size = 0;
    std::string archive = repoFixture("rar202-comment-psw.rar");
    extractMember(&buffer, &size, "FILE1.TXT", archive.c_str(), "password");
    free(buffer);
    extractMember(&buffer, &size, "NOPE.TXT", archive.c_str(), nullptr);

    std::string text = readText(path);
    EXPECT_EQ(text.find("Debug log of"), 0u);
    EXPECT_EQ(text.find("Debug log of", 1), std::string::npos);
    // A null password is logged as empty between the marks, and the failed call logs 0 bytes.
    std::vector<std::string> expected = {
        "Extracting >FILE1.TXT< from >" + archive + "< (password is >password<)...",
        "Extracted 7 Bytes.",
        "Extracting >NOPE.TXT< from >" + archive + "< (password is ><)...",
        "Error - couldn't extract >NOPE.TXT< and allocated 0 Bytes of unused memory!",
    };
    size_t at = 0;
    for (const std::string& line : expected) {
        size_t found = text.find("- " + line + "\n", at);
        ASSERT_NE(found, std::string::npos) << line << "\n" << text;
        // Each search starts at the previous match, so the four messages must appear in this
        // order.
        at = found;
    }
}

TEST(DebugLogPath, TmpdirElseTmp)
{
    // An unset TMPDIR is kept as empty, so the restore at the end leaves it set but empty.
    std::string saved = getenv("TMPDIR") ? getenv("TMPDIR") : "";
    char path[256];
    setenv("TMPDIR", "/var/somewhere", 1);
    ASSERT_TRUE(logDefaultPath(path, sizeof path));
    EXPECT_STREQ(path, "/var/somewhere/debug_unrar.txt");
    unsetenv("TMPDIR");
    ASSERT_TRUE(logDefaultPath(path, sizeof path));
    EXPECT_STREQ(path, "/tmp/debug_unrar.txt");
    // 300 characters plus the file name can't fit the 256-byte buffer, so logDefaultPath returns
    // false.
    setenv("TMPDIR", std::string(300, 'x').c_str(), 1);
    EXPECT_FALSE(logDefaultPath(path, sizeof path));
    setenv("TMPDIR", saved.c_str(), 1);
}

}  // namespace
