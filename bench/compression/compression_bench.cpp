// rar2pack against gzip -9 and xz -9 (size and packing speed), and the
// extractor against zlib and libdeflate (decoding speed on the same
// content). Prints one table; exits 0 unless something failed to round-trip.
//
//   compression_bench [--quick] [work-dir]
#include <libdeflate.h>
#include <zlib.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_corpus.h"
#include "extractor/extractor.h"
#include "rar2pack/archive_writer.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

std::vector<uint8_t> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct ToolResult {
    uint64_t bytes = 0;
    double seconds = 0;
    std::vector<std::vector<uint8_t>> outputs;  // per file
};

// Runs `tool` (gzip or xz) on every file, keeping what it wrote.
ToolResult runTool(const std::string& tool, const CorpusClass& c, const std::string& workDir)
{
    ToolResult r;
    std::string out = workDir + "/tool.out";
    for (const CorpusFile& f : c.files) {
        std::string command = tool + " -9c '" + f.path + "' > '" + out + "'";
        Clock::time_point start = Clock::now();
        if (std::system(command.c_str()) != 0) std::fprintf(stderr, "%s failed on %s\n", tool.c_str(), f.path.c_str());
        r.seconds += secondsSince(start);
        r.outputs.push_back(readFile(out));
        r.bytes += r.outputs.back().size();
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
        m.data = f.data;
        members.push_back(std::move(m));
    }
    rar2pack::PackOptions o;
    o.level = 5;
    o.multimedia = multimedia;
    std::vector<uint8_t> archive;
    Clock::time_point start = Clock::now();
    rar2pack::packArchive(members, o, archive);
    PackRun r{archive.size(), secondsSince(start), path};
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(archive.data()), std::streamsize(archive.size()));
    return r;
}

// Best of `rounds` timings of decoding every file of the class.
template <typename DecodeAll>
double bestSeconds(int rounds, DecodeAll decodeAll)
{
    double best = 1e30;
    for (int i = 0; i < rounds; ++i) {
        Clock::time_point start = Clock::now();
        if (!decodeAll()) return -1;
        best = std::min(best, secondsSince(start));
    }
    return best;
}

bool extractAll(const CorpusClass& c, const std::string& archive)
{
    for (const CorpusFile& f : c.files) {
        unsigned char* buffer = nullptr;
        uint32_t size = 0;
        extractMember(&buffer, &size, f.name.c_str(), archive.c_str(), nullptr);
        bool same = buffer && size == f.data.size() && std::memcmp(buffer, f.data.data(), size) == 0;
        std::free(buffer);
        if (!same && !f.data.empty()) {
            std::fprintf(stderr, "extraction of %s failed\n", f.name.c_str());
            return false;
        }
    }
    return true;
}

bool inflateAll(const CorpusClass& c, const ToolResult& gz, std::vector<uint8_t>& scratch)
{
    for (size_t i = 0; i < c.files.size(); ++i) {
        scratch.resize(c.files[i].data.size());
        z_stream s{};
        inflateInit2(&s, 16 + MAX_WBITS);
        s.next_in = const_cast<Bytef*>(gz.outputs[i].data());
        s.avail_in = uInt(gz.outputs[i].size());
        s.next_out = scratch.data();
        s.avail_out = uInt(scratch.size());
        int status = inflate(&s, Z_FINISH);
        inflateEnd(&s);
        if (status != Z_STREAM_END || s.total_out != scratch.size()) return false;
    }
    return true;
}

bool libdeflateAll(const CorpusClass& c, const ToolResult& gz, std::vector<uint8_t>& scratch)
{
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    bool ok = true;
    for (size_t i = 0; i < c.files.size() && ok; ++i) {
        scratch.resize(c.files[i].data.size());
        size_t got = 0;
        ok = libdeflate_gzip_decompress(d, gz.outputs[i].data(), gz.outputs[i].size(), scratch.data(), scratch.size(),
                                        &got) == LIBDEFLATE_SUCCESS &&
             got == scratch.size();
    }
    libdeflate_free_decompressor(d);
    return ok;
}

double mbPerSecond(uint64_t bytes, double seconds) { return seconds > 0 ? bytes / seconds / 1e6 : 0; }

}  // namespace

int main(int argc, char** argv)
{
    bool quick = false;
    std::string workDir = (std::filesystem::temp_directory_path() / "compression_bench").string();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0)
            quick = true;
        else
            workDir = argv[i];
    }
    std::vector<CorpusClass> corpus = buildCorpus(workDir, quick ? 1500000 : 6000000);
    int rounds = quick ? 2 : 5;

    std::printf("%-12s %6s %10s %10s %10s %10s %8s %8s | %8s %8s %8s\n", "class", "files", "input", "rar2pack",
                "gzip -9", "xz -9", "vs gzip", "vs xz", "pack MB/s", "gzip", "xz");
    uint64_t totalInput = 0, totalOurs = 0, totalGzip = 0, totalXz = 0;
    uint64_t decodedBytes = 0;
    double oursDecode = 0, zlibDecode = 0, libdeflateDecode = 0;
    bool failed = false;
    std::vector<uint8_t> scratch;
    for (const CorpusClass& c : corpus) {
        if (c.files.empty()) continue;
        uint64_t input = 0;
        for (const CorpusFile& f : c.files) input += f.data.size();
        PackRun ours = packClass(c, rar2pack::MultimediaMode::Auto, workDir + "/" + c.label + ".rar");
        ToolResult gz = runTool("gzip", c, workDir);
        ToolResult xz = runTool("xz", c, workDir);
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
            PackRun lz = packClass(c, rar2pack::MultimediaMode::Off, workDir + "/pcm-lz.rar");
            std::printf("%-12s multimedia %llu vs LZ only %llu: %.1f%% smaller\n", "", (unsigned long long)ours.bytes,
                        (unsigned long long)lz.bytes, 100.0 - 100.0 * ours.bytes / lz.bytes);
        }

        double o = bestSeconds(rounds, [&] { return extractAll(c, ours.archive); });
        double z = bestSeconds(rounds, [&] { return inflateAll(c, gz, scratch); });
        double l = bestSeconds(rounds, [&] { return libdeflateAll(c, gz, scratch); });
        if (o < 0 || z < 0 || l < 0) {
            failed = true;
            continue;
        }
        std::printf("%-12s decode MB/s: extractor %.1f, zlib %.1f, libdeflate %.1f\n", "", mbPerSecond(input, o),
                    mbPerSecond(input, z), mbPerSecond(input, l));
        decodedBytes += input;
        oursDecode += o;
        zlibDecode += z;
        libdeflateDecode += l;
    }
    std::printf("%-12s %6s %10llu %10llu %10llu %10llu %7.1f%% %7.1f%%\n", "total", "", (unsigned long long)totalInput,
                (unsigned long long)totalOurs, (unsigned long long)totalGzip, (unsigned long long)totalXz,
                100.0 * totalOurs / totalGzip, 100.0 * totalOurs / totalXz);
    double ours = mbPerSecond(decodedBytes, oursDecode);
    double zlib = mbPerSecond(decodedBytes, zlibDecode);
    double libdeflate = mbPerSecond(decodedBytes, libdeflateDecode);
    std::printf(
        "decoder MB/s of output: extractor %.1f, zlib inflate %.1f, libdeflate %.1f; "
        "extractor/zlib %.2fx, extractor/libdeflate %.2fx\n",
        ours, zlib, libdeflate, ours / zlib, ours / libdeflate);
    return failed ? 1 : 0;
}
