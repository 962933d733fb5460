// rar2pack against gzip -9 and xz -9 (size and packing speed), and the
// extractor against zlib and libdeflate (decoding speed on the same
// content). Prints two tables; exits 0 unless something failed to
// round-trip. --decode-only skips the first.
//
//   compression_bench [--quick] [--decode-only] [work-dir]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_corpus.h"
#include "cipher_speed.h"
#include "decode_race.h"
#include "rar2pack/archive_writer.h"

namespace {

using Clock = std::chrono::steady_clock;

// Wall-clock seconds from t to now, on the steady clock.
double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Compressed bytes and seconds, each summed over a class's files.
struct ToolResult {
    uint64_t bytes = 0;
    double seconds = 0;
};

// Runs `tool` (gzip or xz) on every file, counting what it wrote.
ToolResult runTool(const std::string& tool, const CorpusClass& c, const std::string& workDir)
{
    ToolResult r;
    // One output file is reused and overwritten for each input; only its size is kept.
    std::string out = workDir + "/tool.out";
    for (const CorpusFile& f : c.files) {
        // -9c writes the compressed stream to stdout, which the shell redirects; paths are quoted
        // for the shell.
        std::string command = tool + " -9c '" + f.path + "' > '" + out + "'";
        Clock::time_point start = Clock::now();
        if (std::system(command.c_str()) != 0) std::fprintf(stderr, "%s failed on %s\n", tool.c_str(), f.path.c_str());
        // The time includes starting the shell and the tool.
        r.seconds += secondsSince(start);
        // The output size is added even when the tool reported failure.
        r.bytes += std::filesystem::file_size(out);
    }
    return r;
}

struct PackRun {
    uint64_t bytes = 0;
    double seconds = 0;
    std::string archive;
};

PackRun packClass(const CorpusClass& c, rar2pack::MultimediaMode multimedia, const std::string& path)
{
    std::vector<rar2pack::PackMember> members;
    for (const CorpusFile& f : c.files) {
        rar2pack::PackMember m;
        m.name = f.name;
        // Each member takes its own copy of the file's bytes.
        m.data = f.data;
        members.push_back(std::move(m));
    }
    rar2pack::PackOptions o;
    o.level = 5;
    o.multimedia = multimedia;
    std::vector<uint8_t> archive;
    Clock::time_point start = Clock::now();
    // Only packArchive is timed; building the member list and writing the file are not.
    rar2pack::packArchive(members, o, archive);
    PackRun r{archive.size(), secondsSince(start), path};
    // The archive is kept on disk under path for later inspection.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(archive.data()), std::streamsize(archive.size()));
    return r;
}

// Zero seconds gives 0 rather than a division by zero.
double mbPerSecond(uint64_t bytes, double seconds) { return seconds > 0 ? bytes / seconds / 1e6 : 0; }

// Sizes and packing speeds of rar2pack, gzip -9 and xz -9 per class.
void compareSizes(const std::vector<CorpusClass>& corpus, const std::string& workDir)
{
    std::printf("%-12s %6s %10s %10s %10s %10s %8s %8s | %8s %8s %8s\n", "class", "files", "input", "rar2pack",
                "gzip -9", "xz -9", "vs gzip", "vs xz", "pack MB/s", "gzip", "xz");
    uint64_t totalInput = 0, totalOurs = 0, totalGzip = 0, totalXz = 0;
    for (const CorpusClass& c : corpus) {
        // Classes without files, such as pcm when sox is missing, get no row and add nothing to
        // the totals.
        if (c.files.empty()) continue;
        uint64_t input = 0;
        for (const CorpusFile& f : c.files) input += f.data.size();
        PackRun ours = packClass(c, rar2pack::MultimediaMode::Auto, workDir + "/" + c.label + ".rar");
        ToolResult gz = runTool("gzip", c, workDir);
        ToolResult xz = runTool("xz", c, workDir);
        // The percentages are our size over theirs: 400 bytes against gzip's 500 prints 80.0%.
        std::printf("%-12s %6zu %10llu %10llu %10llu %10llu %7.1f%% %7.1f%% | %8.2f %8.2f %8.2f\n", c.label.c_str(),
                    c.files.size(), (unsigned long long)input, (unsigned long long)ours.bytes,
                    (unsigned long long)gz.bytes, (unsigned long long)xz.bytes, 100.0 * ours.bytes / gz.bytes,
                    100.0 * ours.bytes / xz.bytes, mbPerSecond(input, ours.seconds), mbPerSecond(input, gz.seconds),
                    mbPerSecond(input, xz.seconds));
        totalInput += input;
        totalOurs += ours.bytes;
        totalGzip += gz.bytes;
        totalXz += xz.bytes;
        if (c.label == "pcm") {
            // PCM is packed a second time with multimedia off, to show what the multimedia mode
            // saves: 600 bytes against 800 prints 25.0% smaller.
            PackRun lz = packClass(c, rar2pack::MultimediaMode::Off, workDir + "/pcm-lz.rar");
            std::printf("%-12s multimedia %llu vs LZ only %llu: %.1f%% smaller\n", "", (unsigned long long)ours.bytes,
                        (unsigned long long)lz.bytes, 100.0 - 100.0 * ours.bytes / lz.bytes);
        }
    }
    // Totals cover only the classes that printed a row.
    std::printf("%-12s %6s %10llu %10llu %10llu %10llu %7.1f%% %7.1f%%\n", "total", "", (unsigned long long)totalInput,
                (unsigned long long)totalOurs, (unsigned long long)totalGzip, (unsigned long long)totalXz,
                100.0 * totalOurs / totalGzip, 100.0 * totalOurs / totalXz);
}

}  // namespace

int main(int argc, char** argv)
{
    bool quick = false;
    bool decodeOnly = false;
    std::string workDir = (std::filesystem::temp_directory_path() / "compression_bench").string();
    // Any argument that is not a known flag becomes the work directory; the last one wins.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0)
            quick = true;
        else if (std::strcmp(argv[i], "--decode-only") == 0)
            decodeOnly = true;
        else
            workDir = argv[i];
    }
    // The executable budget is 1.5 MB with --quick and 6 MB otherwise.
    std::vector<CorpusClass> corpus = buildCorpus(workDir, quick ? 1500000 : 6000000);
    if (!decodeOnly) compareSizes(corpus, workDir);
    // Both the decode race and the cipher run use 3 rounds with --quick and 9 otherwise.
    bool ok = raceDecoders(corpus, workDir, quick ? 3 : 9);
    measureCipher(quick ? 3 : 9);
    // Only the decode race can make the exit status non-zero.
    return ok ? 0 : 1;
}
