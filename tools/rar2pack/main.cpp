// rar2pack: writes RAR 2.0 archives.
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "member_files.h"
#include "rar2pack/archive_writer.h"

namespace {

// Printed to stdout for --help and to stderr after each usage error.
constexpr const char* USAGE =
    "usage: rar2pack a [-m0..-m5] [-s] [-mm|-mm-|-mmf] [-p password] archive file-or-dir...\n"
    "\n"
    "Writes a new RAR 2.0 archive (an existing file is replaced).\n"
    "  -m0 .. -m5   store only .. best compression (default -m5)\n"
    "  -s           solid archive: members share one compressed stream\n"
    "  -mm          multimedia compression where it comes out smaller (default)\n"
    "  -mm-         no multimedia compression\n"
    "  -mmf         multimedia compression for every compressed member\n"
    "  -p password  encrypt every member with the password (-pPASSWORD also works)\n"
    "  --help       this text\n"
    "A file is stored under its own name; a directory's files under their paths\n"
    "relative to it (links to folders inside it are skipped, with a warning).\n"
    "With SOURCE_DATE_EPOCH set, every member gets that time.\n";

// options holds PackOptions' defaults except where a flag changes them.
struct Arguments {
    rar2pack::PackOptions options;
    std::string archive;
    std::vector<std::string> inputs;
};

// Exit status 2 marks a bad command line. detail follows message directly, so a message that takes
// a detail ends with a space.
int usageError(const char* message, const char* detail = "")
{
    std::fprintf(stderr, "rar2pack: %s%s\n%s", message, detail, USAGE);
    return 2;
}

// Returns 0 when parsed, otherwise the exit status to leave with.
int parseArguments(int argc, char** argv, Arguments& args)
{
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(USAGE, stdout);
        return -1;
    }
    // The command must come first. Options follow it and end at the first argument not starting
    // with '-' or just after '--', which lets an archive name begin with '-'.
    if (argc < 2 || std::strcmp(argv[1], "a") != 0) return usageError("the only command is 'a' (add to a new archive)");
    int i = 2;
    for (; i < argc && argv[i][0] == '-'; ++i) {
        std::string opt = argv[i];
        if (opt == "--") {
            ++i;
            break;
        }
        if (opt == "--help") {
            std::fputs(USAGE, stdout);
            return -1;
        }
        // The digit test keeps -mm, also three characters long, from being read as a level; it
        // falls through to the -mm test.
        if (opt.size() == 3 && opt[1] == 'm' && opt[2] >= '0' && opt[2] <= '5')
            args.options.level = opt[2] - '0';
        else if (opt == "-s")
            args.options.solid = true;
        else if (opt == "-mm")
            args.options.multimedia = rar2pack::MultimediaMode::Auto;
        else if (opt == "-mm-")
            args.options.multimedia = rar2pack::MultimediaMode::Off;
        else if (opt == "-mmf")
            args.options.multimedia = rar2pack::MultimediaMode::Forced;
        else if (opt == "-p") {
            // The exact -p test comes before the prefix test, so a bare -p takes the next argument
            // as the password.
            if (++i >= argc) return usageError("-p needs a password");
            args.options.password = argv[i];
        } else if (opt.rfind("-p", 0) == 0)
            args.options.password = opt.substr(2);
        else
            return usageError("unknown option ", argv[i]);
    }
    // The first non-option argument is the archive, and at least one input must follow it.
    if (i >= argc) return usageError("no archive name given");
    args.archive = argv[i++];
    if (i >= argc) return usageError("no files given");
    args.inputs.assign(argv + i, argv + argc);
    return 0;
}

// The fixed member time asked for through SOURCE_DATE_EPOCH: -1 when unset,
// false when set to something other than a count of seconds.
bool sourceDateEpoch(int64_t& seconds)
{
    seconds = -1;
    const char* value = std::getenv("SOURCE_DATE_EPOCH");
    // An empty value counts as unset.
    if (!value || !*value) return true;
    char* end = nullptr;
    // errno is cleared so that an out-of-range value, which strtoll reports as ERANGE, is caught.
    // Trailing characters and negatives fail too, so "12abc" is rejected.
    errno = 0;
    long long parsed = std::strtoll(value, &end, 10);
    if (*end != '\0' || parsed < 0 || errno != 0) return false;
    seconds = parsed;
    return true;
}

// Packs into a temporary file beside the archive, renamed over it once
// whole: a failure leaves neither a partial archive nor a changed old one.
int packToFile(const std::vector<rar2pack::PackMember>& members, const Arguments& args)
{
    // A fixed name beside the archive, so the final rename stays within one directory.
    std::string temporary = args.archive + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "rar2pack: cannot write %s: %s\n", temporary.c_str(), std::strerror(errno));
        return 1;
    }
    rar2pack::FileSink sink(file);
    std::vector<rar2pack::PackedMemberInfo> info;
    rar2pack::PackResult result = rar2pack::packArchive(members, args.options, sink, &info);
    // Saved before fclose, which may change errno.
    int error = errno;
    bool closed = std::fclose(file) == 0;
    // A failed close turns an otherwise good result into a write failure, since fclose flushes
    // buffered output.
    if (result == rar2pack::PackResult::Ok && !closed) {
        result = rar2pack::PackResult::CannotWrite;
        error = errno;
    }
    // Success needs both a complete archive and a rename that replaces any old file.
    if (result == rar2pack::PackResult::Ok && std::rename(temporary.c_str(), args.archive.c_str()) == 0) return 0;
    // A failed rename is reported with its errno under the cannot-write message below.
    if (result == rar2pack::PackResult::Ok) error = errno;
    // Each failure path reaches this line and removes the temporary.
    std::remove(temporary.c_str());
    // The member reported is the one at index info.size(), the first without a recorded info
    // entry.
    if (result == rar2pack::PackResult::CannotRead)
        std::fprintf(stderr, "rar2pack: %s: %s\n", members[info.size()].path.c_str(), rar2pack::describe(result));
    else if (result == rar2pack::PackResult::CannotWrite || result == rar2pack::PackResult::Ok)
        std::fprintf(stderr, "rar2pack: cannot write %s: %s\n", args.archive.c_str(), std::strerror(error));
    else
        std::fprintf(stderr, "rar2pack: %s\n", rar2pack::describe(result));
    return 1;
}

// Progress on stderr when someone watches it, or once packing takes long.
void installProgress(rar2pack::PackOptions& options, const std::vector<rar2pack::PackMember>& members)
{
    using Clock = std::chrono::steady_clock;
    // Checked once; the callback only reads the captured value.
    bool terminal = isatty(STDERR_FILENO);
    auto started = Clock::now();
    // Captures members by reference, so the vector must outlive packing, as it does in main.
    options.progress = [terminal, started, &members](size_t index, uint64_t done, uint64_t total) {
        bool slow = Clock::now() - started > std::chrono::seconds(2);
        if (!terminal && !slow) return;
        // A total of 0 reports 100%.
        int percent = total ? int(done * 100 / total) : 100;
        std::fprintf(stderr, "rar2pack: %3d%% %s\n", percent, members[index].name.c_str());
    };
}

}  // namespace

int main(int argc, char** argv)
{
    Arguments args;
    // The -1 from help becomes exit status 0.
    if (int status = parseArguments(argc, argv, args)) return status < 0 ? 0 : status;

    int64_t fixedTime = -1;
    if (!sourceDateEpoch(fixedTime)) {
        std::fprintf(stderr, "rar2pack: SOURCE_DATE_EPOCH must be a number of seconds\n");
        return 1;
    }
    std::vector<rar2pack::PackMember> members;
    std::vector<std::string> warnings;
    std::string error;
    bool collected = rar2pack::collectMembers(args.inputs, fixedTime, members, warnings, error);
    // Warnings are printed even when collection fails.
    for (const std::string& warning : warnings) std::fprintf(stderr, "rar2pack: warning: %s\n", warning.c_str());
    if (!collected) {
        std::fprintf(stderr, "rar2pack: %s\n", error.c_str());
        return 1;
    }
    // Installed after collection, because the callback indexes this vector.
    installProgress(args.options, members);
    return packToFile(members, args);
}
