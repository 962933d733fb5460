/*
 * Builds three corpus classes from what the system already holds: text from licence files and
 * decompressed manual pages, executables from /usr/bin up to a byte budget, and PCM sound that the
 * sox command synthesises. Directory listings are sorted by path, so the same system yields the
 * same picks on every run. Bytes that exist only after decompression or synthesis are written into
 * workDir, so every CorpusFile has a path that outside tools can read next to its in-memory data.
 * buildCorpus creates workDir before any class is built, since textClass and pcmClass write into
 * it.
 */
#include "bench_corpus.h"

#include <zlib.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty range, so the result is an empty vector
    // rather than an error.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::vector<uint8_t>& data)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
}

std::vector<uint8_t> gunzipFile(const std::string& path)
{
    std::vector<uint8_t> out;
    gzFile f = gzopen(path.c_str(), "rb");
    if (!f) return out;
    uint8_t buffer[65536];
    int n;
    while ((n = gzread(f, buffer, sizeof buffer)) > 0) out.insert(out.end(), buffer, buffer + n);
    gzclose(f);
    return out;
}

std::vector<fs::path> sortedFiles(const std::string& dir)
{
    std::vector<fs::path> files;
    std::error_code ec;
    // The error_code overloads make a missing or unreadable directory give an empty list instead
    // of throwing; is_regular_file follows links, so symlinks are excluded separately.
    for (const fs::directory_entry& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file(ec) && !e.is_symlink(ec)) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

CorpusClass textClass(const std::string& workDir)
{
    CorpusClass c{"text", {}};
    for (const fs::path& p : sortedFiles("/usr/share/common-licenses"))
        c.files.push_back({"licenses/" + p.filename().string(), p.string(), readFile(p.string())});
    int pages = 0;
    for (const fs::path& p : sortedFiles("/usr/share/man/man1")) {
        // Only .gz pages are taken, and at most 80 of them; the loop keeps scanning rather than
        // breaking.
        if (p.extension() != ".gz" || pages >= 80) continue;
        std::vector<uint8_t> page = gunzipFile(p.string());
        // Pages under 4000 bytes once decompressed are skipped and do not count toward the 80.
        if (page.size() < 4000) continue;
        // The stem drops only the .gz, so a page file named ls.1.gz becomes ls.1.
        std::string name = p.stem().string();
        std::string path = workDir + "/" + name;
        writeFile(path, page);
        c.files.push_back({"man/" + name, path, std::move(page)});
        ++pages;
    }
    return c;
}

CorpusClass executableClass(uint64_t wanted)
{
    CorpusClass c{"executables", {}};
    uint64_t total = 0;
    for (const fs::path& p : sortedFiles("/usr/bin")) {
        uintmax_t size = fs::file_size(p);
        // The budget is checked before a file is added, so the total can pass it by one file: with
        // wanted 1500000 and files of 900000 and 800000 bytes, both are taken, for 1700000.
        if (size < 100000 || size > 1500000 || total >= wanted) continue;
        c.files.push_back({"bin/" + p.filename().string(), p.string(), readFile(p.string())});
        total += size;
    }
    return c;
}

CorpusClass pcmClass(const std::string& workDir)
{
    CorpusClass c{"pcm", {}};
    struct Recipe {
        const char* name;
        const char* soxArguments;
    };
    const Recipe recipes[] = {
        {"pluck16s.wav", "-r 44100 -c 2 -b 16 %s synth 8 pluck A2 pluck E3 reverb 40"},
        {"pink16s.wav", "-r 44100 -c 2 -b 16 %s synth 6 pinknoise pinknoise vol 0.2 lowpass 3000"},
        {"brown16m.wav", "-r 44100 -c 1 -b 16 %s synth 8 brownnoise vol 0.3 lowpass 2000"},
        {"chord8m.wav", "-r 22050 -c 1 -b 8 -e unsigned %s synth 8 sawtooth C3 tremolo 5 40 lowpass 1500 reverb 30"},
    };
    for (const Recipe& r : recipes) {
        std::string path = workDir + "/" + r.name;
        char args[512];
        // The recipe's %s becomes the output path; sox's diagnostics are discarded.
        std::snprintf(args, sizeof args, r.soxArguments, path.c_str());
        std::string command = std::string("sox -R -n ") + args + " 2>/dev/null";
        // A failed command or a missing output drops only that recipe, so the class can end up
        // with fewer than four files or none.
        if (std::system(command.c_str()) != 0 || !fs::exists(path)) {
            std::fprintf(stderr, "sox failed (%s): no PCM corpus\n", r.name);
            continue;
        }
        c.files.push_back({r.name, path, readFile(path)});
    }
    return c;
}

}  // namespace

std::vector<CorpusClass> buildCorpus(const std::string& workDir, uint64_t executableBytes)
{
    fs::create_directories(workDir);
    return {textClass(workDir), executableClass(executableBytes), pcmClass(workDir)};
}
