/*
 * Races the extractor against zlib inflate and libdeflate on identical content. makeSet packs each
 * set's members into an archive on disk and also gzips every member on its own, so all three
 * decoders see the same member boundaries. raceDecoders builds one set per non-empty class, then a
 * large set, a small set and two encrypted copies. It sleeps before timing, runs every contender
 * once per round in a fixed order, and prints medians and per-round speed ratios. Scratch space is
 * shared by the zlib and libdeflate passes and sized per member.
 */
#include "decode_race.h"

#include <libdeflate.h>
#include <zlib.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <thread>

#include "extractor/archive_reader.h"
#include "extractor/extractor.h"
#include "rar2pack/archive_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

// The small set is at most SMALL_MEMBERS pieces of SMALL_MEMBER_SIZE bytes each, cut from the
// text.
constexpr size_t SMALL_MEMBER_SIZE = 100;
constexpr size_t SMALL_MEMBERS = 100;
// The same password is used to pack the encrypted sets and to extract them.
constexpr const char* PASSWORD = "vyr";

// One body of content, as our archive and as gzip streams of each member.
struct DecodeSet {
    std::string label;
    std::vector<std::string> names;
    std::vector<Bytes> data;
    std::vector<Bytes> gzipped;
    // Path of the packed archive on disk, which extractMember reads.
    std::string archive;
    std::string password;
    // Sum of the members' uncompressed sizes, the numerator of every MB/s figure.
    uint64_t bytes = 0;
};

Bytes gzip9(const Bytes& data)
{
    z_stream s{};
    // 16 + MAX_WBITS asks for a gzip wrapper rather than a raw zlib stream.
    deflateInit2(&s, 9, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    // The buffer is sized from deflateBound plus a margin, so a single Z_FINISH call can write the
    // whole stream.
    Bytes out(deflateBound(&s, uLong(data.size())) + 32);
    s.next_in = const_cast<Bytef*>(data.data());
    s.avail_in = uInt(data.size());
    s.next_out = out.data();
    s.avail_out = uInt(out.size());
    deflate(&s, Z_FINISH);
    // total_out is the length of the finished gzip stream.
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

DecodeSet makeSet(const std::string& label, std::vector<std::string> names, std::vector<Bytes> data,
                  const std::string& workDir, const std::string& password = "")
{
    // The archive goes to race-<label>.rar in workDir.
    DecodeSet set{label, std::move(names), std::move(data), {}, workDir + "/race-" + label + ".rar", password, 0};
    std::vector<rar2pack::PackMember> members;
    for (size_t i = 0; i < set.names.size(); ++i) {
        rar2pack::PackMember m;
        m.name = set.names[i];
        m.data = set.data[i];
        members.push_back(std::move(m));
        set.gzipped.push_back(gzip9(set.data[i]));
        set.bytes += set.data[i].size();
    }
    rar2pack::PackOptions o;
    o.level = 5;
    o.password = password;
    Bytes archive;
    rar2pack::packArchive(members, o, archive);
    // Written to disk because extraction works from a file path, not from memory.
    std::ofstream(set.archive, std::ios::binary)
        .write(reinterpret_cast<const char*>(archive.data()), std::streamsize(archive.size()));
    return set;
}

DecodeSet classSet(const CorpusClass& c, const std::string& workDir)
{
    std::vector<std::string> names;
    std::vector<Bytes> data;
    for (const CorpusFile& f : c.files) {
        names.push_back(f.name);
        data.push_back(f.data);
    }
    return makeSet(c.label, names, data, workDir);
}

// Each class's files one after the other as a single member.
DecodeSet largeSet(const std::vector<CorpusClass>& corpus, const std::string& workDir)
{
    std::vector<std::string> names;
    std::vector<Bytes> data;
    for (const CorpusClass& c : corpus) {
        if (c.files.empty()) continue;
        Bytes all;
        // The class's files are joined end to end into one member.
        for (const CorpusFile& f : c.files) all.insert(all.end(), f.data.begin(), f.data.end());
        names.push_back("all-" + c.label);
        data.push_back(std::move(all));
    }
    return makeSet("large", names, data, workDir);
}

// Consecutive pieces of the text class, each its own member.
DecodeSet smallSet(const CorpusClass& text, const std::string& workDir)
{
    Bytes all;
    for (const CorpusFile& f : text.files) all.insert(all.end(), f.data.begin(), f.data.end());
    std::vector<std::string> names;
    std::vector<Bytes> data;
    // Stops after SMALL_MEMBERS pieces or when no whole piece remains: 5000 bytes of text give 50
    // members.
    for (size_t i = 0; i < SMALL_MEMBERS && (i + 1) * SMALL_MEMBER_SIZE <= all.size(); ++i) {
        names.push_back("small/" + std::to_string(i));
        data.emplace_back(all.begin() + long(i * SMALL_MEMBER_SIZE), all.begin() + long((i + 1) * SMALL_MEMBER_SIZE));
    }
    return makeSet("small", names, data, workDir);
}

bool extractAll(const DecodeSet& set)
{
    for (size_t i = 0; i < set.names.size(); ++i) {
        unsigned char* buffer = nullptr;
        uint32_t size = 0;
        // The buffer that extractMember hands back is released with std::free once it has been
        // compared.
        extractMember(&buffer, &size, set.names[i].c_str(), set.archive.c_str(), set.password.c_str());
        const Bytes& want = set.data[i];
        // A null buffer, a wrong size or different bytes all count as failure.
        bool same = buffer && size == want.size() && std::memcmp(buffer, want.data(), size) == 0;
        std::free(buffer);
        if (!same) {
            std::fprintf(stderr, "extraction of %s from %s failed\n", set.names[i].c_str(), set.archive.c_str());
            // Stops at the first bad member, which ends the whole race.
            return false;
        }
    }
    return true;
}

bool inflateAll(const DecodeSet& set, Bytes& scratch)
{
    for (size_t i = 0; i < set.data.size(); ++i) {
        // scratch is sized to the member's known length; it is shared across calls, so its
        // capacity carries over.
        scratch.resize(set.data[i].size());
        z_stream s{};
        inflateInit2(&s, 16 + MAX_WBITS);
        s.next_in = const_cast<Bytef*>(set.gzipped[i].data());
        s.avail_in = uInt(set.gzipped[i].size());
        s.next_out = scratch.data();
        s.avail_out = uInt(scratch.size());
        // A single Z_FINISH call into a buffer of exactly the expected size.
        int status = inflate(&s, Z_FINISH);
        inflateEnd(&s);
        // Success needs both the stream's end and exactly the expected number of bytes.
        if (status != Z_STREAM_END || s.total_out != scratch.size()) return false;
    }
    return true;
}

bool libdeflateAll(const DecodeSet& set, Bytes& scratch)
{
    // One decompressor per call, so allocating and freeing it falls inside the timing.
    libdeflate_decompressor* d = libdeflate_alloc_decompressor();
    bool ok = true;
    // The loop ends early once a member fails.
    for (size_t i = 0; i < set.data.size() && ok; ++i) {
        scratch.resize(set.data[i].size());
        size_t got = 0;
        ok = libdeflate_gzip_decompress(d, set.gzipped[i].data(), set.gzipped[i].size(), scratch.data(), scratch.size(),
                                        &got) == LIBDEFLATE_SUCCESS &&
             got == scratch.size();
    }
    libdeflate_free_decompressor(d);
    return ok;
}

// Seconds of each round for one contender on one set.
using Rounds = std::vector<double>;

struct SetRounds {
    Rounds ours, zlib, libdeflate;
};

bool timeOnce(const std::function<bool()>& decode, Rounds& into)
{
    Clock::time_point start = Clock::now();
    bool ok = decode();
    // The time is recorded even when decoding failed.
    into.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    return ok;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    // An even count averages the middle pair: {1, 3, 4, 8} gives 3.5; an empty list gives 0.
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Median over the rounds of how many times faster a is than b.
double speedRatio(const Rounds& a, const Rounds& b)
{
    std::vector<double> r;
    // Each round's ratio is b's time over a's: ours at 0.5 s against zlib at 1.0 s gives 2.0. Only
    // rounds present in both lists are paired.
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) r.push_back(b[i] / a[i]);
    return median(r);
}

Rounds sum(const std::vector<const Rounds*>& parts)
{
    // Adds the parts round by round; every part is read up to the first part's length.
    Rounds total(parts.front()->size(), 0.0);
    for (const Rounds* p : parts)
        for (size_t i = 0; i < total.size(); ++i) total[i] += (*p)[i];
    return total;
}

double mbPerSecond(uint64_t bytes, const Rounds& r) { return bytes / median(r) / 1e6; }

void printRow(const char* label, uint64_t bytes, const SetRounds& r)
{
    // The ratio columns are medians of per-round ratios, not ratios of the medians.
    std::printf("%-16s %10llu %9.1f %9.1f %11.1f %10.2f %10.2f\n", label, (unsigned long long)bytes,
                mbPerSecond(bytes, r.ours), mbPerSecond(bytes, r.zlib), mbPerSecond(bytes, r.libdeflate),
                speedRatio(r.ours, r.zlib), speedRatio(r.ours, r.libdeflate));
}

double loadAverage()
{
    double load = -1;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        // The first field of /proc/loadavg, the one-minute load average; -1 when it cannot be
        // read.
        if (std::fscanf(f, "%lf", &load) != 1) load = -1;
        std::fclose(f);
    }
    return load;
}

}  // namespace

bool raceDecoders(const std::vector<CorpusClass>& corpus, const std::string& workDir, int rounds)
{
    std::vector<DecodeSet> sets;
    for (const CorpusClass& c : corpus)
        if (!c.files.empty()) sets.push_back(classSet(c, workDir));
    const size_t classSets = sets.size();
    sets.push_back(largeSet(corpus, workDir));
    // corpus.front() is the text class, in the order buildCorpus returns.
    sets.push_back(smallSet(corpus.front(), workDir));
    // sets.front() is the first class set, which is the text class when that class has files.
    DecodeSet encrypted = makeSet("text-encrypted", sets.front().names, sets.front().data, workDir, PASSWORD);
    // sets.back() is the small set pushed just before.
    DecodeSet smallEncrypted = makeSet("small-encrypted", sets.back().names, sets.back().data, workDir, PASSWORD);
    // A program meets archives written long before it reads them, and the
    // extractor keeps what it learnt of an archive only once the file has
    // settled; the archives just written are given that time.
    std::this_thread::sleep_for(std::chrono::nanoseconds(SETTLED_NS) + std::chrono::milliseconds(100));

    // The load is sampled before and after the timing and printed as context for the figures.
    double loadBefore = loadAverage();
    std::vector<SetRounds> times(sets.size());
    Rounds encryptedTimes, smallEncryptedTimes;
    Bytes scratch;
    bool ok = true;
    for (int round = 0; round < rounds && ok; ++round) {
        for (size_t i = 0; i < sets.size() && ok; ++i) {
            const DecodeSet& s = sets[i];
            // Within a set the order is ours, zlib, libdeflate; the && chain stops at the first
            // failure.
            ok = timeOnce([&] { return extractAll(s); }, times[i].ours) &&
                 timeOnce([&] { return inflateAll(s, scratch); }, times[i].zlib) &&
                 timeOnce([&] { return libdeflateAll(s, scratch); }, times[i].libdeflate);
        }
        // The encrypted sets run once per round, after all the unencrypted sets.
        ok = ok && timeOnce([&] { return extractAll(encrypted); }, encryptedTimes) &&
             timeOnce([&] { return extractAll(smallEncrypted); }, smallEncryptedTimes);
    }
    // No table is printed when any extraction or decode failed.
    if (!ok) return false;

    std::printf("\ndecoding, median of %d interleaved rounds (load average %.2f before, %.2f after)\n", rounds,
                loadBefore, loadAverage());
    std::printf("%-16s %10s %9s %9s %11s %10s %10s\n", "set", "bytes", "ours MB/s", "zlib", "libdeflate", "ours/zlib",
                "ours/libdefl");
    SetRounds all;
    std::vector<const Rounds*> ours, zlib, libdeflate;
    uint64_t allBytes = 0;
    for (size_t i = 0; i < sets.size(); ++i) {
        printRow(sets[i].label.c_str(), sets[i].bytes, times[i]);
        // The large and small sets get rows of their own but stay out of the all-classes total.
        if (i >= classSets) continue;
        ours.push_back(&times[i].ours);
        zlib.push_back(&times[i].zlib);
        libdeflate.push_back(&times[i].libdeflate);
        allBytes += sets[i].bytes;
        // Printed just after the last class row, from per-round sums across the classes.
        if (i + 1 == classSets) printRow("all classes", allBytes, {sum(ours), sum(zlib), sum(libdeflate)});
    }
    // The small set is the last one pushed into sets.
    const SetRounds& small = times[sets.size() - 1];
    // The small-encrypted set has the same members, so this count also serves its per-call figure.
    double calls = double(sets.back().names.size());
    std::printf("%-16s per call: ours %.2f us, zlib %.2f us, libdeflate %.2f us\n", "small",
                median(small.ours) / calls * 1e6, median(small.zlib) / calls * 1e6,
                median(small.libdeflate) / calls * 1e6);
    std::printf("%-16s %10llu %9.1f MB/s: %.2f of the speed unencrypted\n", "text encrypted",
                (unsigned long long)encrypted.bytes, mbPerSecond(encrypted.bytes, encryptedTimes),
                speedRatio(encryptedTimes, times[0].ours));
    std::printf("%-16s per call: ours %.2f us\n", "small encrypted", median(smallEncryptedTimes) / calls * 1e6);
    return true;
}
