// The rar2pack command: arguments, names, reproducible output, errors.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "extractor/archive_list.h"
#include "pack_samples.h"

namespace {

using namespace packtest;
namespace fs = std::filesystem;

// The path is joined at compile time from the DEMO_BINARY_DIR string macro.
const std::string TOOL = DEMO_BINARY_DIR "/tools/rar2pack/rar2pack";

// Runs the tool through the shell, sends stderr to a temp file and drops stdout. Returns the exit
// code, or -1 when the process did not exit normally. A walk that hits the timeout shows up as
// timeout's own status, 124.
int run(const std::string& args, std::string* errors = nullptr)
{
    std::string errFile = tempPath("stderr.txt");
    // A walk that never ends fails the test instead of stalling the suite.
    int status = std::system(("timeout 120 " + TOOL + " " + args + " 2>" + errFile + " >/dev/null").c_str());
    // `2>` truncates the file on every call, so errors holds only the latest run's stderr.
    if (errors) {
        std::ifstream in(errFile);
        errors->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Reads the whole file. A file that cannot be opened gives an empty vector.
Bytes readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class Cli : public testing::Test {
protected:
    void SetUp() override
    {
        // The tree is removed first so that leftovers from an earlier run on the same path cannot
        // change the listing.
        root = tempPath("tree");
        fs::remove_all(root);
        fs::create_directories(root + "/assets/pics");
        writeFile(root + "/assets/pics/b.jpg", binarySample(3000, 1));
        writeFile(root + "/assets/a.txt", textSample(5000, 2));
        writeFile(root + "/houze.mp3", noiseSample(1000, 3));
    }
    std::string root;
};

TEST_F(Cli, StoresNamesRelativeToTheGivenPathAndRoundTrips)
{
    std::string archive = root + "/out.dat";
    // A file given directly is stored under its base name. A folder's contents are stored relative
    // to that folder, so "assets/" does not appear in the names. The password vyr is the one used
    // to extract below.
    ASSERT_EQ(run("a -m5 -mm -p vyr " + archive + " " + root + "/houze.mp3 " + root + "/assets"), 0);
    struct Want {
        const char* name;
        const char* file;
    };
    for (Want w :
         {Want{"houze.mp3", "/houze.mp3"}, Want{"a.txt", "/assets/a.txt"}, Want{"pics/b.jpg", "/assets/pics/b.jpg"}}) {
        bool ok = false;
        Bytes back = extract(archive, w.name, "vyr", ok);
        EXPECT_TRUE(ok) << w.name;
        EXPECT_TRUE(back == readAll(root + w.file)) << w.name;
    }
}

TEST_F(Cli, SourceDateEpochMakesOutputReproducible)
{
    std::string one = root + "/one.rar", two = root + "/two.rar";
    ASSERT_EQ(run("a -s " + one + " " + root + "/assets"), 0);
    // a.txt is moved 50 hours back, so the two archives differ only in the stored time. The
    // inequality shows that times reach the output.
    fs::last_write_time(root + "/assets/a.txt", fs::last_write_time(root + "/assets/a.txt") - std::chrono::hours(50));
    ASSERT_EQ(run("a -s " + two + " " + root + "/assets"), 0);
    EXPECT_FALSE(readAll(one) == readAll(two)) << "file times are stored";

    // system() children inherit this process's environment. With the variable set, a 9-hour change
    // of mtime must leave the bytes unchanged.
    setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
    EXPECT_EQ(run("a -s " + one + " " + root + "/assets"), 0);
    fs::last_write_time(root + "/assets/a.txt", fs::last_write_time(root + "/assets/a.txt") + std::chrono::hours(9));
    EXPECT_EQ(run("a -s " + two + " " + root + "/assets"), 0);
    unsetenv("SOURCE_DATE_EPOCH");
    EXPECT_TRUE(readAll(one) == readAll(two));
}

// Exit codes: 0 for help, 2 for usage errors (unknown command or option, no files), 1 for problems
// found while reading the inputs.
TEST_F(Cli, ClearErrors)
{
    std::string errors;
    EXPECT_EQ(run("--help", &errors), 0);
    EXPECT_EQ(run("x out.rar file", &errors), 2);
    EXPECT_NE(errors.find("usage"), std::string::npos);
    EXPECT_EQ(run("a -m9 out.rar file", &errors), 2);
    EXPECT_NE(errors.find("unknown option -m9"), std::string::npos);
    EXPECT_EQ(run("a " + root + "/x.rar", &errors), 2);
    EXPECT_NE(errors.find("no files"), std::string::npos);
    EXPECT_EQ(run("a " + root + "/x.rar " + root + "/missing", &errors), 1);
    EXPECT_NE(errors.find("no such file or directory: " + root + "/missing"), std::string::npos);
    // None of the failed runs leaves a partial archive behind.
    EXPECT_FALSE(fs::exists(root + "/x.rar"));

    // A value that is not a number fails with status 1, and the message names the variable.
    setenv("SOURCE_DATE_EPOCH", "yesterday", 1);
    EXPECT_EQ(run("a " + root + "/x.rar " + root + "/assets", &errors), 1);
    unsetenv("SOURCE_DATE_EPOCH");
    EXPECT_NE(errors.find("SOURCE_DATE_EPOCH"), std::string::npos);

    // A backslash in a file name inside the folder fails the whole run.
    writeFile(root + "/assets/back\\slash", {1});
    EXPECT_EQ(run("a " + root + "/x.rar " + root + "/assets", &errors), 1);
    EXPECT_NE(errors.find("backslash"), std::string::npos);
    // The same file given twice maps to the same stored name.
    EXPECT_EQ(run("a " + root + "/x.rar " + root + "/assets/a.txt " + root + "/assets/a.txt", &errors), 1);
    EXPECT_NE(errors.find("two members would be stored as a.txt"), std::string::npos);
}

// The extractor finds members ignoring case and separators; names it would
// take for one are refused like exact duplicates.
TEST_F(Cli, RefusesNamesFoundAsOne)
{
    for (const char* dir : {"/c1", "/c2", "/c3/A", "/c4"}) fs::create_directories(root + dir);
    writeFile(root + "/c1/a.txt", {1});
    writeFile(root + "/c2/A.TXT", {2});
    writeFile(root + "/c3/A/B", {3});
    writeFile(root + "/c4/a_b", {4});
    std::string errors;
    // c1/a.txt and c2/A.TXT differ only in case.
    EXPECT_EQ(run("a " + root + "/x.rar " + root + "/c1 " + root + "/c2", &errors), 1);
    EXPECT_NE(errors.find("members a.txt and A.TXT would be stored under names found as one"), std::string::npos)
        << errors;
    // A/B and a_b collide, because '/' and '_' are found as the same separator.
    EXPECT_EQ(run("a " + root + "/x.rar " + root + "/c3 " + root + "/c4", &errors), 1);
    EXPECT_NE(errors.find("members A/B and a_b"), std::string::npos) << errors;
    EXPECT_FALSE(fs::exists(root + "/x.rar"));
    // a.txt and A/B share no lookup form, so together they pack.
    EXPECT_EQ(run("a " + root + "/x.rar " + root + "/c1 " + root + "/c3", &errors), 0) << errors;
}

// Links to a parent once made the walk endless; now each folder is walked
// once, links to folders are skipped with a word, links to files are stored
// as the file's content.
TEST_F(Cli, WalksEachFolderOnceAndSkipsFolderLinks)
{
    // up points at root, and again resolves from assets/pics back to assets. Both would loop if
    // followed.
    fs::create_directory_symlink("..", root + "/assets/up");
    fs::create_directory_symlink("../../assets", root + "/assets/pics/again");
    fs::create_symlink("a.txt", root + "/assets/same.txt");
    fs::create_symlink("missing", root + "/assets/broken");
    std::string archive = root + "/out.rar", errors;
    // assets is given twice, and the second time it is reported and skipped. The dangling link
    // does not fail the run.
    ASSERT_EQ(run("a -m1 " + archive + " " + root + "/assets " + root + "/assets", &errors), 0) << errors;
    EXPECT_NE(errors.find("warning: skipped " + root + "/assets/up: a link to a folder is not followed"),
              std::string::npos)
        << errors;
    EXPECT_NE(errors.find("skipped " + root + "/assets/pics/again: a link"), std::string::npos) << errors;
    EXPECT_NE(errors.find("skipped " + root + "/assets: folder already added"), std::string::npos) << errors;

    ArchiveListing listing;
    ASSERT_EQ(listArchive(archive.c_str(), listing), LIST_OK);
    std::vector<std::string> names;
    for (const ArchiveMember& m : listing.members) names.push_back(m.name);
    // Only regular files and the file link remain, in walk order. The folder links and the broken
    // link are absent.
    EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "pics/b.jpg", "same.txt"}));
}

}  // namespace
