// The packer's memory must follow its window and the piece being coded, not
// the input: packs one large file with the rar2pack command and prints its
// peak resident size and times. Exits 1 when the peak passes 200 MB.
//
//   packer_memory_bench [-m0..-m5] [input-file]
//
// Without an input file, about 110 MB are made of what the system ships
// under /usr/lib and /usr/share/doc (programs, libraries, text), in a fixed
// order, and removed again afterwards.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr uint64_t MADE_INPUT_BYTES = 110ull << 20;
constexpr long PEAK_LIMIT_KB = 200 * 1024;

// Regular files below the folders, in byte order of their paths, until
// `bytes` are written.
bool makeInput(const std::string& path, uint64_t bytes)
{
    std::vector<fs::path> files;
    for (const char* root : {"/usr/lib", "/usr/share/doc"}) {
        std::error_code ec;
        for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
            if (!it->is_symlink() && it->is_regular_file(ec)) files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    std::ofstream out(path, std::ios::binary);
    std::vector<char> chunk(1 << 20);
    uint64_t written = 0;
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        while (written < bytes && in) {
            in.read(chunk.data(), std::streamsize(std::min<uint64_t>(chunk.size(), bytes - written)));
            out.write(chunk.data(), in.gcount());
            written += uint64_t(in.gcount());
        }
        if (written >= bytes) break;
    }
    return out.good() && written == bytes;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string level = "-m5";
    std::string input;
    for (int i = 1; i < argc; ++i) (std::strncmp(argv[i], "-m", 2) == 0 ? level : input) = argv[i];
    std::string work = fs::temp_directory_path() / ("packer_memory_" + std::to_string(getpid()));
    fs::create_directories(work);
    if (input.empty()) {
        input = work + "/input.bin";
        if (!makeInput(input, MADE_INPUT_BYTES)) {
            std::fprintf(stderr, "cannot make the input file\n");
            return 1;
        }
    }
    std::string archive = work + "/out.rar";
    pid_t child = fork();
    if (child == 0) {
        execl(RAR2PACK, RAR2PACK, "a", level.c_str(), archive.c_str(), input.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    uint64_t inputBytes = fs::file_size(input), archiveBytes = fs::exists(archive) ? fs::file_size(archive) : 0;
    fs::remove_all(work);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "rar2pack failed\n");
        return 1;
    }
    double user = double(usage.ru_utime.tv_sec) + double(usage.ru_utime.tv_usec) / 1e6;
    std::printf("rar2pack %s: %.1f MB in, %.1f MB out, peak resident %.1f MB, %.1f s of processor time\n",
                level.c_str(), double(inputBytes) / 1e6, double(archiveBytes) / 1e6, double(usage.ru_maxrss) / 1024.0,
                user);
    return usage.ru_maxrss <= PEAK_LIMIT_KB ? 0 : 1;
}
