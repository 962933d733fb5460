#include "soundtrack.h"
#include "mp3_decode.h"
#include "onsets.h"
#include "shell/timeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr double RATE = 44100.0;

// One render per test process.
struct Rendered {
    std::vector<int16_t> pcm;
    std::vector<uint8_t> mp3;
    std::vector<int16_t> decoded;
};

const Rendered& rendered()
{
    static const Rendered once = [] {
        Rendered r;
        r.pcm = renderSoundtrack();
        r.mp3 = encodeSoundtrack(r.pcm);
        r.decoded = decodeMp3Gapless(r.mp3);
        return r;
    }();
    return once;
}

double rmsDb(const std::vector<int16_t>& pcm, double fromMs, double toMs)
{
    size_t from = size_t(fromMs * RATE / 1000.0) * 2, to = size_t(toMs * RATE / 1000.0) * 2;
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += double(pcm[i]) * pcm[i];
    return 10.0 * std::log10(sum / double(to - from) / (32768.0 * 32768.0) + 1e-20);
}

// Each test runs in a process of its own under CTest and rendering is the
// slow part, so the timing checks share one test.
TEST(Soundtrack, DecodedInStepWithTheTimeline)
{
    const Rendered& r = rendered();

    // Gapless: the first frame carries the encoder's info tag with its delay
    // and padding, so the decoder gives back exactly the rendered frames.
    const std::string head(r.mp3.begin(), r.mp3.begin() + std::min<size_t>(r.mp3.size(), 400));
    EXPECT_TRUE(head.find("Info") != std::string::npos || head.find("Xing") != std::string::npos);
    EXPECT_NE(head.find("LAME"), std::string::npos);
    ASSERT_EQ(r.decoded.size(), r.pcm.size());
    // About 107 s, ringing out past the end mark.
    const double seconds = double(r.pcm.size() / 2) / RATE;
    EXPECT_GT(seconds * 1000.0, timeline::END_MARK + 1000.0);
    EXPECT_LT(seconds, 110.0);

    // Every flash cue and beat cue carries a hit that starts within 5 ms of
    // the cue's opening: the strongest onset within +-40 ms, clearly above
    // what came before it.
    std::vector<float> cues;
    for (const timeline::Window& w : timeline::SCENE_B_FLASHES) cues.push_back(w.from);
    for (const timeline::Window& w : timeline::SCENE_D_BEATS) cues.push_back(w.from);
    for (float cue : cues) {
        Onset onset = strongestOnset(r.decoded, cue, 40.0);
        std::printf("cue %6.0f ms: onset %+5.2f ms, rise %4.1f dB\n", double(cue), onset.ms - cue, onset.riseDb);
        EXPECT_NEAR(onset.ms, cue, 5.0) << "cue " << cue;
        EXPECT_GT(onset.riseDb, 10.0) << "cue " << cue;
    }

    // Each scene, and each credits section, starts with a hit on its first frame.
    std::vector<float> starts;
    for (int i = 1; i < 8; ++i) starts.push_back(timeline::SCENE_WINDOWS[i].from);
    for (const timeline::Window& w : timeline::SCENE_D_SECTIONS) starts.push_back(w.from);
    for (float start : starts) {
        Onset onset = strongestOnset(r.decoded, start, 40.0);
        EXPECT_NEAR(onset.ms, start, 5.0) << "section at " << start;
    }

    // The opening scene's marks: the beat entering at its mark, near silence
    // under the veil (only a swell into the drop), the drop loud after it.
    const float* marks = timeline::SCENE_A_PHASE_MARKS;
    Onset beat = strongestOnset(r.decoded, marks[1], 40.0);
    EXPECT_NEAR(beat.ms, marks[1], 5.0);
    double veil = rmsDb(r.decoded, marks[2] + 50, (marks[2] + marks[3]) / 2);
    double drop = rmsDb(r.decoded, marks[3], marks[3] + 400);
    EXPECT_GT(drop - veil, 12.0);
}

TEST(Soundtrack, LoudButNeverClipped)
{
    const Rendered& r = rendered();
    int peak = 0;
    for (int16_t s : r.decoded) peak = std::max(peak, std::abs(int(s)));
    std::printf("decoded peak %.2f dBFS, rms %.2f dBFS\n", 20.0 * std::log10(peak / 32768.0),
                rmsDb(r.decoded, 0, double(r.decoded.size() / 2) * 1000.0 / RATE));
    EXPECT_LT(peak, 32767);
    EXPECT_GT(rmsDb(r.decoded, 20000, 100000), -20.0);
    // The last chord still sounds when the demo stops.
    EXPECT_GT(rmsDb(r.decoded, timeline::END_MARK, timeline::END_MARK + 500), -40.0);
}

TEST(Soundtrack, SameBytesEveryTime)
{
    const Rendered& r = rendered();
    EXPECT_TRUE(encodeSoundtrack(renderSoundtrack()) == r.mp3);
}

}  // namespace
