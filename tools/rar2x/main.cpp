// rar2x: a small command-line face of the extractor.
#include "extractor/archive_headers.h"
#include "extractor/archive_list.h"
#include "extractor/decode_stats.h"
#include "extractor/extractor.h"
#include "extractor/extractor_status.h"
#include "tools/rar2x/output_path.h"
#include "tools/rar2x/printable_name.h"

#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int EXIT_ALL_GOOD = 0;
constexpr int EXIT_MEMBER_FAILED = 1;
constexpr int EXIT_USAGE = 2;

// Only all three bits together mark a directory: flags 0x60 do not.
constexpr uint16_t DICTIONARY_BITS = 0xE0;  // all set: the member is a directory

const char* const USAGE =
    "usage: rar2x l|t|x|p [-p password] [-o] archive [member...]\n"
    "  l  list the members\n"
    "  t  test: extract each member to memory and check its CRC\n"
    "  x  extract to files below the current folder (-o overwrites existing files)\n"
    "  p  print members to standard output\n"
    "Exit status: 0 all good, 1 some member failed or the output could not be written,\n"
    "2 usage or unreadable archive.\n";

struct Options {
    char command = 0;
    const char* password = nullptr;
    bool overwrite = false;
    const char* archive = nullptr;
    std::vector<std::string> members;  // empty: every member
};

// The command must be exactly one letter of ltxp. -p and -o are read only before the archive name,
// so every argument after it, even one starting with '-', is a member name. An unknown option, or
// -p with nothing after it, rejects the line.
bool parseOptions(int argc, char** argv, Options& options)
{
    if (argc < 2 || strlen(argv[1]) != 1 || !strchr("ltxp", argv[1][0])) return false;
    options.command = argv[1][0];
    int i = 2;
    for (; i < argc && argv[i][0] == '-'; ++i) {
        if (strcmp(argv[i], "-p") == 0 && i + 1 < argc)
            options.password = argv[++i];
        else if (strcmp(argv[i], "-o") == 0)
            options.overwrite = true;
        else
            return false;
    }
    // Without an archive name the line is a usage error.
    if (i >= argc) return false;
    options.archive = argv[i++];
    for (; i < argc; ++i) options.members.push_back(argv[i]);
    return true;
}

bool isDirectory(const ArchiveMember& m) { return (m.flags & DICTIONARY_BITS) == DICTIONARY_BITS; }

int listMembers(const ArchiveListing& listing)
{
    printf("%s archive, %zu members\n", listing.archiveFlags & ARCHIVE_SOLID ? "solid" : "plain",
           listing.members.size());
    printf("%10s %10s %6s %4s %4s %5s %8s %10s %10s  %s\n", "Size", "Packed", "Ratio", "Meth", "Ver", "Flags", "CRC32",
           "Header", "Data", "Name");
    for (const ArchiveMember& m : listing.members) {
        // An empty member shows 0% rather than dividing by zero.
        double ratio = m.unpackedSize ? 100.0 * m.packedSize / m.unpackedSize : 0.0;
        // unpackVersion prints as major.minor, so 20 shows 2.0; the name goes through
        // printableName, with '/' added after a directory.
        printf("%10u %10u %5.1f%% %4X %2u.%u %05X %08X %10lld %10lld  %s%s%s\n", m.unpackedSize, m.packedSize, ratio,
               m.method, m.unpackVersion / 10, m.unpackVersion % 10, m.flags, m.fileCrc, (long long)m.headerOffset,
               (long long)m.dataOffset, printableName(m.name).c_str(), isDirectory(m) ? "/" : "",
               m.headerCrcOk ? "" : "  (header CRC mismatch)");
    }
    // Damage found while listing is reported by main, not here.
    return EXIT_ALL_GOOD;
}

// Members past a block that cannot be read are missing from the listing:
// say where the walk stopped. True when the whole archive was walked.
bool walkedWhole(const Options& options, const ArchiveListing& listing)
{
    // damage is the reason text and damagedBlock the offset where the walk stopped; the members
    // before it are still listed and processed.
    if (!listing.damage) return true;
    fprintf(stderr, "rar2x: %s is damaged: block at offset %lld: %s\n", options.archive,
            (long long)listing.damagedBlock, listing.damage);
    return false;
}

// Owns the buffer that the extractor fills and releases it with free when the holder leaves scope,
// on every return path of its callers.
struct Extracted {
    unsigned char* data = nullptr;
    uint32_t size = 0;
    ~Extracted() { free(data); }
};

// A member as the tool addresses it: by its position, since several members
// may share a name as the extractor matches names.
struct Selected {
    uint32_t position;
    const ArchiveMember* member;
    std::string shownName() const { return printableName(member->name); }
};

// keep false: the member is only checked, its bytes not kept (out.data stays null).
bool extract(const Options& options, const Selected& s, Extracted& out, DecodeStats& stats, bool keep = true)
{
    // The counters start from zero and the sink is removed straight after the one call, so the
    // numbers belong to this member alone.
    stats = {};
    setDecodeStats(&stats);
    // With keep false, checkMemberAt is called instead and hands back only the size, leaving
    // out.data null.
    int ok = keep ? extractMemberAt(&out.data, &out.size, s.position, options.archive, options.password)
                  : checkMemberAt(&out.size, s.position, options.archive, options.password);
    setDecodeStats(nullptr);
    if (!ok) fprintf(stderr, "FAILED %s: %s\n", s.shownName().c_str(), extractorFailureReason());
    return ok;
}

bool testMember(const Options& options, const Selected& s)
{
    Extracted out;
    DecodeStats stats;
    if (!extract(options, s, out, stats, false)) return false;
    printf("OK     %s  (%u bytes; LZ table blocks %u, multimedia table blocks %u)\n", s.shownName().c_str(), out.size,
           stats.lzTableBlocks, stats.multimediaTableBlocks);
    return true;
}

bool writeAll(int fd, const unsigned char* data, size_t size)
{
    // write may take fewer bytes than asked, so the loop carries on from where it stopped; a
    // result of 0 or -1 ends it with failure.
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n <= 0) return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

bool extractToFile(const Options& options, const Selected& s)
{
    std::string name = s.shownName();
    std::string path;
    // The name is vetted before anything is decoded, so a refused member costs no decoding.
    if (!memberOutputPath(s.member->name, path)) {
        fprintf(stderr, "FAILED %s: unsafe name (absolute, with '..' or control characters), not extracted\n",
                name.c_str());
        return false;
    }
    // Only a directory member with no data is made as a folder; a directory member with data is
    // extracted as a file.
    if (isDirectory(*s.member) && s.member->unpackedSize == 0) {
        bool made = createOutputDirectory(path);
        if (!made) fprintf(stderr, "FAILED %s: cannot create the folder\n", name.c_str());
        return made;
    }
    Extracted out;
    DecodeStats stats;
    // The whole member is decoded into memory before its file is created, so a failed decode
    // leaves no file behind.
    if (!extract(options, s, out, stats)) return false;
    OutputFile file;
    CreateResult result = createOutputFile(path, options.overwrite, file);
    if (result == CREATE_OK) {
        if (writeAll(file.fd, out.data, out.size))
            result = commitOutputFile(file);
        else {
            // discardOutputFile keeps errno, so the message below reports the write's own error.
            discardOutputFile(file);
            result = CREATE_FAILED;
        }
    }
    std::string shownPath = printableName(path);
    // A target that appeared between creating and committing also comes back as CREATE_EXISTS.
    switch (result) {
    case CREATE_EXISTS:
        fprintf(stderr, "SKIPPED %s: %s exists (-o overwrites)\n", name.c_str(), shownPath.c_str());
        return false;
    case CREATE_FAILED:
        fprintf(stderr, "FAILED %s: cannot write %s: %s\n", name.c_str(), shownPath.c_str(), strerror(errno));
        return false;
    case CREATE_OK: printf("%s\n", shownPath.c_str()); return true;
    }
    return false;
}

bool printMember(const Options& options, const Selected& s)
{
    Extracted out;
    DecodeStats stats;
    if (!extract(options, s, out, stats)) return false;
    // The bytes go straight to the descriptor, not through stdout's buffer.
    if (writeAll(STDOUT_FILENO, out.data, out.size)) return true;
    fprintf(stderr, "FAILED %s: cannot write to standard output: %s\n", s.shownName().c_str(), strerror(errno));
    return false;
}

// The members a name on the command line selects: those stored under exactly
// that name, else those the extractor's matching takes for it (case, '/',
// '\'). False when there is none.
bool selectByName(const ArchiveListing& listing, const std::string& name, std::vector<Selected>& selected)
{
    size_t before = selected.size();
    // The loose pass runs only when no member bears exactly the name, so an exact match shadows
    // members that namesMatch would also accept. Selections are appended, so a name given twice
    // selects its members twice.
    for (bool exact : {true, false}) {
        for (size_t i = 0; i < listing.members.size(); ++i) {
            const ArchiveMember& m = listing.members[i];
            if (exact ? m.name == name : namesMatch(name.c_str(), m.name.c_str()))
                selected.push_back({uint32_t(i), &m});
        }
        if (selected.size() > before) return true;
    }
    return false;
}

// Tests, extracts or prints the members named on the command line, or all.
int runOnMembers(const Options& options, const ArchiveListing& listing)
{
    bool allGood = true;
    std::vector<Selected> selected;
    // A name that selects nothing is reported and fails the run, but the other names are still
    // processed.
    for (const std::string& name : options.members) {
        if (!selectByName(listing, name, selected)) {
            fprintf(stderr, "FAILED %s: member not found\n", printableName(name).c_str());
            allGood = false;
        }
    }
    // With no names given, every member is selected by position, in listing order.
    if (options.members.empty())
        for (size_t i = 0; i < listing.members.size(); ++i) selected.push_back({uint32_t(i), &listing.members[i]});
    for (const Selected& s : selected) {
        // ok is computed before it joins allGood, so one failure never stops the later members;
        // anything but t and x prints, since l never reaches here.
        bool ok = options.command == 't'   ? testMember(options, s)
                  : options.command == 'x' ? extractToFile(options, s)
                                           : printMember(options, s);
        allGood = allGood && ok;
    }
    return allGood ? EXIT_ALL_GOOD : EXIT_MEMBER_FAILED;
}

}  // namespace

int main(int argc, char** argv)
{
    // Help is recognised only as the sole argument.
    if (argc == 2 && (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0)) {
        fputs(USAGE, stdout);
        return EXIT_ALL_GOOD;
    }
    Options options;
    if (!parseOptions(argc, argv, options)) {
        fputs(USAGE, stderr);
        return EXIT_USAGE;
    }
    ArchiveListing listing;
    switch (listArchive(options.archive, listing)) {
    // An archive that cannot be opened or is not RAR 2.x ends with exit status 2, like a usage
    // error.
    case LIST_CANNOT_OPEN: fprintf(stderr, "rar2x: cannot open %s\n", options.archive); return EXIT_USAGE;
    case LIST_NOT_RAR: fprintf(stderr, "rar2x: %s is not a RAR 2.x archive\n", options.archive); return EXIT_USAGE;
    case LIST_OK: break;
    }
    int status = options.command == 'l' ? listMembers(listing) : runOnMembers(options, listing);
    // A damaged archive fails the run even when every listed member succeeded.
    if (!walkedWhole(options, listing)) status = EXIT_MEMBER_FAILED;
    // Lines lost to a full disk or a closed pipe are a failure like any other.
    if (fflush(stdout) != 0 || ferror(stdout)) {
        fprintf(stderr, "rar2x: cannot write to standard output: %s\n", strerror(errno));
        return EXIT_MEMBER_FAILED;
    }
    return status;
}
