// The archive tool: safe output paths, and the commands' output and exit
// status, run as the real program.
#include "extract_helpers.h"

#include "tools/rar2x/output_path.h"
#include "tools/rar2x/printable_name.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

// Each name either becomes the expected relative path with forward slashes or is refused.
// Backslashes turn into separators, and "." segments and doubled slashes drop out. A name is
// refused when ".." leads above the root, when it starts with a slash, a backslash or a drive
// letter, when nothing is left, or when it holds a control byte such as newline, BEL or DEL. UTF-8
// bytes above 0x7F pass through unchanged.
TEST(Rar2xPaths, MemberNamesBecomeSafeRelativePaths)
{
    struct Case {
        const char* name;
        const char* path;  // null: refused
    };
    const Case cases[] = {
        {"exe\\test.exe", "exe/test.exe"},
        {"a/./b//c.txt", "a/b/c.txt"},
        {"plain.txt", "plain.txt"},
        {"..\\evil.txt", nullptr},
        {"a/../../evil.txt", nullptr},
        {"/etc/passwd", nullptr},
        {"\\windows\\x", nullptr},
        {"C:\\autoexec.bat", nullptr},
        {"..", nullptr},
        {"", nullptr},
        {"./", nullptr},
        {"line\nbreak.txt", nullptr},
        {"bell\a", nullptr},
        {"del\x7f", nullptr},
        {"caf\xc3\xa9.txt", "caf\xc3\xa9.txt"},
    };
    for (const Case& c : cases) {
        std::string path;
        bool ok = memberOutputPath(c.name, path);
        // ok must agree with whether an expected path exists. The path is compared only when both
        // say yes, so a refused name that is wrongly accepted reports the boolean mismatch and
        // never builds a string from a null expectation.
        EXPECT_EQ(ok, c.path != nullptr) << c.name;
        if (ok && c.path) {
            EXPECT_EQ(path, c.path) << c.name;
        }
    }
}

// Printable ASCII, the backslash and well-formed UTF-8 stay as they are; every other byte becomes
// \xHH in uppercase hex. That covers C0 controls and DEL, C1 controls even when validly encoded
// (U+009B as C2 9B), the right-to-left override, bytes that are not UTF-8 or a sequence cut short,
// overlong forms and NUL. In an escaped multibyte sequence each byte is escaped on its own.
TEST(Rar2xNames, ShownWithoutWhatATerminalWouldActOn)
{
    struct Case {
        std::string name;
        std::string shown;
    };
    // The NUL case is built with an explicit length of 4, so the byte after "nul" reaches
    // printableName; a plain literal would end the string at it.
    const Case cases[] = {
        {"exe\\test.exe", "exe\\test.exe"},
        {"a\nOK     b", "a\\x0AOK     b"},
        {"\x1b[2J\r\x7f", "\\x1B[2J\\x0D\\x7F"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb5", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb5"},
        {"\xc2\x9b"
         "31m",
         "\\xC2\\x9B31m"},                                  // C1 control in UTF-8
        {"\xe2\x80\xaetxt.exe", "\\xE2\\x80\\xAEtxt.exe"},  // right-to-left override
        {"\x8e\xc3", "\\x8E\\xC3"},                         // not UTF-8, and cut short
        {"\xc0\xaf", "\\xC0\\xAF"},                         // overlong '/'
        {std::string("nul\0", 4), "nul\\x00"},
    };
    for (const Case& c : cases) EXPECT_EQ(printableName(c.name), c.shown) << c.shown;
}

// status holds the exit code, or -1 when the process ended without exiting, for example by a
// signal. out holds stdout and stderr interleaved in the order they were written.
struct ToolRun {
    int status;
    std::string out;
};

// Runs rar2x in dir with its stdout and stderr captured, after the shell
// commands in setUp (limits, redirections).
ToolRun rar2x(const std::vector<std::string>& args, const std::string& dir = testTempDir(),
              const std::string& setUp = "")
{
    // The shell runs this line. dir, the binary and each argument are wrapped in single quotes, so
    // spaces and backslashes in names pass as one word; none of them may hold a single quote.
    // setUp goes in unquoted and before the binary, so its ulimit and trap apply to the shell that
    // then starts rar2x.
    std::string command = "cd '" + dir + "' && " + setUp + " '" DEMO_BINARY_DIR "/tools/rar2x/rar2x'";
    for (const std::string& a : args) command += " '" + a + "'";
    // Sending stderr into the same pipe lets tests look for error reports and listings in one
    // string.
    command += " 2>&1";
    ToolRun run{-1, ""};
    FILE* pipe = popen(command.c_str(), "r");
    std::array<char, 4096> chunk;
    for (size_t n; (n = fread(chunk.data(), 1, chunk.size(), pipe)) > 0;) run.out.append(chunk.data(), n);
    int status = pclose(pipe);
    // pclose gives a wait status. A run killed by a signal, such as SIGXFSZ when it is not
    // ignored, counts as -1 and so never as a normal exit.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string readText(const std::string& path)
{
    Bytes b = readFileBytes(path);
    return std::string(b.begin(), b.end());
}

// Every test in this fixture skips when the binary is absent, so a build without the tool reports
// skips rather than failures.
class Rar2x : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(DEMO_BINARY_DIR "/tools/rar2x/rar2x")) GTEST_SKIP() << "rar2x not built";
    }
};

// Status 2 comes from usage errors and from archives that cannot be opened at all: no arguments,
// an unknown command, t without an archive, an unknown option, a missing file, and a file that is
// not an archive. --help exits 0.
TEST_F(Rar2x, UsageAndUnreadableArchives)
{
    EXPECT_EQ(rar2x({"--help"}).status, 0);
    EXPECT_EQ(rar2x({}).status, 2);
    EXPECT_EQ(rar2x({"q", "a.rar"}).status, 2);
    EXPECT_EQ(rar2x({"t"}).status, 2);
    EXPECT_EQ(rar2x({"t", "-z", "a.rar"}).status, 2);
    EXPECT_EQ(rar2x({"l", testTempDir() + "/missing.rar"}).status, 2);
    EXPECT_EQ(rar2x({"t", repoFixture("README.md")}).status, 2);
}

TEST_F(Rar2x, ListsEveryMember)
{
    ToolRun run = rar2x({"l", repoFixture("Rar2.rar")});
    EXPECT_EQ(run.status, 0);
    for (const char* text : {"exe\\test.exe", "jpg\\test.jpg", "????.txt", "45056", "CFB109C8", "exe/"})
        EXPECT_NE(run.out.find(text), std::string::npos) << text << "\n" << run.out;
}

// t prints one "OK" or "FAILED name: reason" line per member and exits 1 when any requested member
// fails. A wrong password fails only the member named. In seektest.rar one member with an unknown
// method fails while the next is still tested and passes, so testing goes on past a failure.
TEST_F(Rar2x, TestReportsEachMember)
{
    ToolRun good = rar2x({"t", "-p", "password", repoFixture("rar202-comment-psw.rar")});
    EXPECT_EQ(good.status, 0) << good.out;
    EXPECT_NE(good.out.find("OK     FILE1.TXT  (7 bytes; LZ table blocks 1, multimedia table blocks 0)"),
              std::string::npos)
        << good.out;
    ToolRun wrong = rar2x({"t", "-p", "nope", repoFixture("rar202-comment-psw.rar"), "FILE2.TXT"});
    EXPECT_EQ(wrong.status, 1);
    EXPECT_NE(wrong.out.find("FAILED FILE2.TXT: "), std::string::npos) << wrong.out;
    ToolRun mixed = rar2x({"t", repoFixture("seektest.rar")});
    EXPECT_EQ(mixed.status, 1);
    EXPECT_NE(mixed.out.find("FAILED stest1.txt: unknown compression method"), std::string::npos) << mixed.out;
    EXPECT_NE(mixed.out.find("OK     stest2.txt"), std::string::npos) << mixed.out;

    // sharedFixture gives an empty path when that archive is not available, and then this check is
    // left out.
    std::string audio = sharedFixture("AUDIO.RAR");
    if (!audio.empty()) {
        ToolRun run = rar2x({"t", audio});
        EXPECT_NE(run.out.find("LZ table blocks 2, multimedia table blocks 1"), std::string::npos) << run.out;
    }
}

TEST_F(Rar2x, ExtractsWithoutOverwritingOrEscaping)
{
    std::string dir = testTempDir() + "/out";
    std::filesystem::create_directories(dir);
    ToolRun first = rar2x({"x", repoFixture("Rar2.rar")}, dir);
    EXPECT_EQ(first.status, 0) << first.out;
    EXPECT_TRUE(std::filesystem::is_directory(dir + "/jpg"));
    EXPECT_EQ(std::filesystem::file_size(dir + "/exe/test.exe"), 45056u);

    // Giving the file other content lets the test tell a skipped extraction from a repeated one by
    // reading it back.
    std::ofstream(dir + "/exe/test.exe") << "mine";
    ToolRun again = rar2x({"x", repoFixture("Rar2.rar"), "exe\\test.exe"}, dir);
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.out.find("SKIPPED"), std::string::npos) << again.out;
    EXPECT_EQ(readText(dir + "/exe/test.exe"), "mine");
    EXPECT_EQ(rar2x({"x", "-o", repoFixture("Rar2.rar"), "exe\\test.exe"}, dir).status, 0);
    EXPECT_EQ(std::filesystem::file_size(dir + "/exe/test.exe"), 45056u);

    // Three names aim outside dir: a ".." with a backslash, an absolute path, and a path through
    // "link", a symlink made below. Extraction must exit 1 and create none of them outside dir.
    ArchiveLayout layout;
    layout.blocks = {storedMember("..\\escape.txt", {'x'}), storedMember("/abs.txt", {'y'}),
                     storedMember("link/inside.txt", {'z'})};
    Bytes archive = buildArchive(layout);
    std::string path = testTempDir() + "/hostile-names.rar";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(archive.data()), std::streamsize(archive.size()));
    // The link points at testTempDir, the parent of dir, so following it would put inside.txt
    // straight into testTempDir.
    std::filesystem::create_directory_symlink(testTempDir(), dir + "/link");
    ToolRun hostile = rar2x({"x", path}, dir);
    EXPECT_EQ(hostile.status, 1);
    EXPECT_FALSE(std::filesystem::exists(testTempDir() + "/escape.txt"));
    EXPECT_FALSE(std::filesystem::exists(testTempDir() + "/inside.txt"));
    // The absolute name is looked for at the file system root, where a leading slash would have
    // led.
    EXPECT_FALSE(std::filesystem::exists("/abs.txt"));
    std::filesystem::remove_all(dir);
}

Bytes archiveOf(const std::vector<MemberBlock>& blocks)
{
    ArchiveLayout layout;
    layout.blocks = blocks;
    return buildArchive(layout);
}

// An existing file of the same name under testTempDir is truncated and rewritten.
std::string writeArchive(const std::string& name, const Bytes& archive)
{
    std::string path = testTempDir() + "/" + name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(archive.data()), std::streamsize(archive.size()));
    return path;
}

// A block the walk cannot read or get past hides every member after it:
// listing and testing say where, and fail.
TEST_F(Rar2x, DamagedBlocksReportedWithTheirOffset)
{
    ArchiveLayout layout;
    layout.blocks = {storedMember("good.txt", text("good")), storedMember("later.txt", text("later"))};
    const Bytes whole = buildArchive(layout);
    // first and second are the offsets where the two member blocks start; the damage report must
    // name exactly these.
    const size_t first = 7 + 13;
    const size_t second = first + 32 + 8 + 4;

    // The cut falls 20 bytes into the second block, so the walk lists good.txt and then stops at
    // second.
    Bytes cutHeader(whole.begin(), whole.begin() + long(second) + 20);
    Bytes smallHeader = whole;
    smallHeader[second + 5] = 3;
    smallHeader[second + 6] = 0;
    // Only the bytes before the first block are kept, followed by 64 KiB of zeros, so no block can
    // be read and good.txt is never listed.
    Bytes zeros(whole.begin(), whole.begin() + long(first));
    zeros.resize(zeros.size() + (1 << 16), 0);
    Bytes hugePacked = whole;
    hugePacked[first + 10] = 0x80;  // packed size 2^31 + 4

    struct Case {
        const char* name;
        Bytes archive;
        size_t offset;
        bool goodListed;
    };
    const Case cases[] = {
        {"cut-header.rar", cutHeader, second, true},
        {"small-header.rar", smallHeader, second, true},
        {"zeros.rar", zeros, first, false},
        {"huge-packed.rar", hugePacked, first, true},
    };
    for (const Case& c : cases) {
        std::string path = writeArchive(c.name, c.archive);
        std::string report = "damaged: block at offset " + std::to_string(c.offset) + ": ";
        for (const char* command : {"l", "t"}) {
            ToolRun run = rar2x({command, path});
            EXPECT_EQ(run.status, 1) << c.name << " " << command << "\n" << run.out;
            EXPECT_NE(run.out.find(report), std::string::npos) << c.name << " " << command << "\n" << run.out;
            // goodListed says whether the member before the damage still appears: it does when
            // only a later block is broken, or when the huge size merely keeps the walk from
            // getting past a readable header.
            EXPECT_EQ(run.out.find("good.txt") != std::string::npos, c.goodListed) << c.name << "\n" << run.out;
        }
    }
    // The undamaged archive tests with status 0, so the reports above come from the edits alone.
    EXPECT_EQ(rar2x({"t", writeArchive("whole.rar", whole)}).status, 0);
}

// Names that match alike for the extractor still are different members:
// each is tested and extracted as itself.
TEST_F(Rar2x, MembersWhoseNamesMatchAlikeAreKeptApart)
{
    // Flipping one bit of the stored CRC makes only this member fail, with a CRC32 error, while
    // its two neighbours, whose names differ only in case, pass.
    MemberBlock broken = storedMember("README.TXT", text("second"));
    broken.fileCrc ^= 1;
    std::string path = writeArchive("twins.rar", archiveOf({storedMember("readme.txt", text("first")), broken,
                                                            storedMember("Readme.Txt", text("third"))}));
    ToolRun tested = rar2x({"t", path});
    EXPECT_EQ(tested.status, 1);
    EXPECT_NE(tested.out.find("OK     readme.txt  (5 bytes"), std::string::npos) << tested.out;
    EXPECT_NE(tested.out.find("FAILED README.TXT: CRC32 error"), std::string::npos) << tested.out;
    EXPECT_NE(tested.out.find("OK     Readme.Txt  (5 bytes"), std::string::npos) << tested.out;

    std::string dir = testTempDir() + "/twins";
    std::filesystem::create_directories(dir);
    // The member with the bad CRC leaves no file, and the other two land as separate files.
    // Telling these names apart needs a case-sensitive file system under testTempDir.
    EXPECT_EQ(rar2x({"x", path}, dir).status, 1);
    EXPECT_EQ(readText(dir + "/readme.txt"), "first");
    EXPECT_FALSE(std::filesystem::exists(dir + "/README.TXT"));
    EXPECT_EQ(readText(dir + "/Readme.Txt"), "third");

    // A name given picks the member stored exactly so, else all that match it.
    EXPECT_EQ(rar2x({"p", path, "Readme.Txt"}).out, "third");
    // No member is stored exactly as README.txt, so every member matching it without regard to
    // case is tested. That includes README.TXT with its bad CRC, hence status 1.
    ToolRun folded = rar2x({"t", path, "README.txt"});
    EXPECT_EQ(folded.status, 1);
    EXPECT_NE(folded.out.find("OK     readme.txt"), std::string::npos) << folded.out;
    EXPECT_NE(folded.out.find("OK     Readme.Txt"), std::string::npos) << folded.out;
    ToolRun missing = rar2x({"t", path, "other.txt"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.out.find("FAILED other.txt: member not found"), std::string::npos) << missing.out;
    std::filesystem::remove_all(dir);
}

// One name holds a newline followed by text shaped like a test line; the other holds an escape
// sequence ending in BEL. l, t and x must all show both escaped, so no raw ESC or BEL is printed
// and no line starts with the forged OK. x must also exit 1 and leave dir empty.
TEST_F(Rar2x, ControlCharactersInNamesAreShownEscapedAndNeverCreated)
{
    std::string path = writeArchive("controls.rar", archiveOf({storedMember("a\nOK     forged", text("1")),
                                                               storedMember("\x1b]0;title\x07", text("2"))}));
    for (const char* command : {"l", "t", "x"}) {
        std::string dir = testTempDir() + "/controls";
        std::filesystem::create_directories(dir);
        ToolRun run = rar2x({command, path}, dir);
        EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << command << run.out;
        EXPECT_EQ(run.out.find('\x07'), std::string::npos) << command << run.out;
        EXPECT_EQ(run.out.find("\nOK     forged"), std::string::npos) << command << run.out;
        EXPECT_NE(run.out.find("a\\x0AOK     forged"), std::string::npos) << command << run.out;
        EXPECT_NE(run.out.find("\\x1B]0;title\\x07"), std::string::npos) << command << run.out;
        if (*command == 'x') {
            EXPECT_EQ(run.status, 1);
            EXPECT_TRUE(std::filesystem::is_empty(dir)) << "no file made of a name with control characters";
        }
        std::filesystem::remove_all(dir);
    }
}

// A file size limit makes writes fail past its first few kilobytes, as a full
// disk would.
const std::string SMALL_FILES_ONLY = "trap '' XFSZ; ulimit -f 8;";

TEST_F(Rar2x, FailedWritesLeaveNoPartialFileAndReplacingKeepsHardLinks)
{
    namespace fs = std::filesystem;
    std::string dir = testTempDir() + "/replace";
    fs::create_directories(dir + "/exe");
    // With XFSZ ignored, a write past the 8-block limit returns "File too large" and does not kill
    // rar2x. This lets the failed write be reported and the cleanup be seen.
    ToolRun cut = rar2x({"x", repoFixture("Rar2.rar"), "exe\\test.exe"}, dir, SMALL_FILES_ONLY);
    EXPECT_EQ(cut.status, 1);
    EXPECT_NE(cut.out.find("FAILED exe\\test.exe: cannot write exe/test.exe: File too large"), std::string::npos)
        << cut.out;
    EXPECT_TRUE(fs::is_empty(dir + "/exe")) << "neither the file nor a temporary one is left";

    std::ofstream(dir + "/exe/test.exe") << "mine";
    fs::create_hard_link(dir + "/exe/test.exe", dir + "/linked.exe");
    // A failed replacement must leave the old file's bytes and its second link as they were.
    EXPECT_EQ(rar2x({"x", "-o", repoFixture("Rar2.rar"), "exe\\test.exe"}, dir, SMALL_FILES_ONLY).status, 1);
    EXPECT_EQ(readText(dir + "/exe/test.exe"), "mine");
    EXPECT_EQ(fs::hard_link_count(dir + "/linked.exe"), 2u);

    EXPECT_EQ(rar2x({"x", "-o", repoFixture("Rar2.rar"), "exe\\test.exe"}, dir).status, 0);
    EXPECT_EQ(fs::file_size(dir + "/exe/test.exe"), 45056u);
    // After a successful -o, test.exe has the archive's bytes while linked.exe still reads "mine":
    // a new file takes the name rather than the old one being rewritten, and exe holds only that
    // one entry.
    EXPECT_EQ(readText(dir + "/linked.exe"), "mine") << "replaced, not rewritten through the other link";
    EXPECT_EQ(std::distance(fs::directory_iterator(dir + "/exe"), fs::directory_iterator()), 1);
    fs::remove_all(dir);
}

// Every write to /dev/full fails, so l, t and p must notice that stdout could not be written and
// exit 1. std::system is used because the stdout redirection must go to the tool itself and not
// into rar2x's pipe.
TEST_F(Rar2x, OutputThatCannotBeWrittenFails)
{
    for (const char* command : {"l", "t", "p"}) {
        std::string line = "'" DEMO_BINARY_DIR "/tools/rar2x/rar2x' " + std::string(command) + " '" +
                           repoFixture("Rar2.rar") + "' >/dev/full 2>/dev/null";
        int status = std::system(line.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << command;
    }
}

TEST_F(Rar2x, PrintsMemberBytes)
{
    ToolRun run = rar2x({"p", "-p", "password", repoFixture("rar202-comment-psw.rar"), "FILE1.TXT"});
    EXPECT_EQ(run.status, 0);
    // p writes the member's bytes to stdout unchanged, CR LF included, and nothing else.
    EXPECT_EQ(run.out, "file1\r\n");
}

}  // namespace
