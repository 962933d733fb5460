/*
 * Times in-memory decryption with Rar20Cipher on each cipher path that setCipherPath accepts on
 * this machine. The rounds alternate between paths, and the path that was active before is
 * restored afterwards. For each path the median round is turned into MB/s.
 */
#include "cipher_speed.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "extractor/cipher.h"

namespace {

using Clock = std::chrono::steady_clock;

// About what an 8 KiB input block of a few hundred of them holds.
constexpr size_t CIPHER_BYTES = 4 << 20;
constexpr size_t CHUNK = 8192;

double decryptSeconds(const Rar20Cipher& keyed, std::vector<uint8_t>& data)
{
    // Every timing starts from its own copy of the keyed cipher, so no round inherits state left
    // by an earlier one.
    Rar20Cipher cipher = keyed;
    Clock::time_point start = Clock::now();
    for (size_t at = 0; at < data.size(); at += CHUNK) cipher.decryptBlocks(data.data() + at, CHUNK);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

void measureCipher(int rounds)
{
    Rar20Cipher keyed;
    keyed.setPassword("vyr");
    std::vector<uint8_t> data(CIPHER_BYTES);
    // A fixed, non-constant fill, identical on every run.
    for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 2654435761u >> 13);

    const CipherPath before = cipherPath();
    std::vector<CipherPath> paths;
    for (CipherPath p : {CipherPath::Scalar, CipherPath::Avx512})
        if (setCipherPath(p)) paths.push_back(p);
    std::vector<std::vector<double>> seconds(paths.size());
    for (int round = 0; round < rounds; ++round)
        for (size_t i = 0; i < paths.size(); ++i) {
            setCipherPath(paths[i]);
            seconds[i].push_back(decryptSeconds(keyed, data));
        }
    setCipherPath(before);

    for (size_t i = 0; i < paths.size(); ++i) {
        std::vector<double>& s = seconds[i];
        std::sort(s.begin(), s.end());
        // The median is the middle sorted round; with 9 rounds that is index 4. Throughput is
        // CIPHER_BYTES divided by that time, over 1e6.
        std::printf("%-16s %-8s %9.1f MB/s\n", "cipher alone", paths[i] == CipherPath::Scalar ? "scalar" : "avx512",
                    CIPHER_BYTES / s[s.size() / 2] / 1e6);
    }
}
