// Random members with random options, always back byte-exact. The number of
// rounds comes from PACK_PROPERTY_ROUNDS (scripts/pack-property.sh runs many
// more), the seed from PACK_PROPERTY_SEED; PACK_PROPERTY_FIRST replays a
// failure quickly by packing only from that round on.
#include <gtest/gtest.h>

#include <cstdlib>

#include "pack_samples.h"

namespace {

using namespace packtest;

uint64_t fromEnvironment(const char* name, uint64_t fallback)
{
    const char* v = std::getenv(name);
    // An unset or empty variable gives the fallback. strtoull reads text that is not a number as
    // 0.
    return v && *v ? std::strtoull(v, nullptr, 10) : fallback;
}

Bytes randomContent(Rng& rng)
{
    // The sizes include the edge cases 0 to 3. One time in four the size is instead drawn
    // uniformly below 30000.
    static const size_t SIZES[] = {0, 1, 2, 3, 17, 255, 4096, 9000, 40000, 150000};
    size_t size = SIZES[rng.below(sizeof SIZES / sizeof *SIZES)];
    if (rng.below(4) == 0) size = rng.below(30000);
    uint64_t seed = rng.next();
    switch (rng.below(6)) {
    case 0: return textSample(size, seed);
    case 1: return binarySample(size, seed);
    case 2: return runsSample(size, seed);
    case 3: return noiseSample(size, seed);
    case 4: {
        int channels = 1 + int(rng.below(2));
        int bits = rng.below(2) ? 16 : 8;
        // The byte size is turned into frames, with +1 so at least one frame is made. For example,
        // 9000 bytes of stereo 16-bit give 2251 frames, which is 9004 bytes.
        Bytes pcm = pcmSamples(size / size_t(channels * bits / 8) + 1, channels, bits, seed);
        return rng.below(2) ? wavFile(pcm, channels, bits, rng.below(2)) : pcm;
    }
    default: {  // a splice of the others
        Bytes out = textSample(size / 3, seed);
        Bytes more = binarySample(size / 3, seed + 1);
        // size/6 mono 16-bit frames make about size/3 bytes, so the three parts are roughly equal.
        Bytes pcm = pcmSamples(size / 6, 1, 16, seed + 2);
        out.insert(out.end(), more.begin(), more.end());
        out.insert(out.end(), pcm.begin(), pcm.end());
        return out;
    }
    }
}

TEST(PackProperty, RandomMembersAndOptionsRoundTrip)
{
    uint64_t seed = fromEnvironment("PACK_PROPERTY_SEED", 20261212);
    uint64_t rounds = fromEnvironment("PACK_PROPERTY_ROUNDS", 100);
    uint64_t firstPacked = fromEnvironment("PACK_PROPERTY_FIRST", 0);
    Rng rng{seed};
    for (uint64_t round = 0; round < rounds; ++round) {
        rar2pack::PackOptions o;
        o.level = int(rng.below(6));
        o.solid = rng.below(2) != 0;
        o.multimedia = rar2pack::MultimediaMode(rng.below(3));
        // Half of the rounds have no password. The others use 1 to 20 copies of one letter.
        o.password = rng.below(2) ? "" : std::string(1 + rng.below(20), char('a' + rng.below(26)));
        std::vector<rar2pack::PackMember> members;
        size_t count = 1 + rng.below(4);
        for (size_t i = 0; i < count; ++i) members.push_back(member("m" + std::to_string(i), randomContent(rng)));
        // Members are drawn before the skip so that rng advances exactly as in a full run. A
        // replayed round N then gets the same members and options.
        if (round < firstPacked) continue;
        SCOPED_TRACE(testing::Message() << "seed " << seed << " round " << round << ": level " << o.level << " solid "
                                        << o.solid << " multimedia " << int(o.multimedia) << " password '" << o.password
                                        << "'");
        std::string archive = packToFile(members, o, "property.rar");
        for (const rar2pack::PackMember& m : members) {
            bool ok = false;
            Bytes back = extract(archive, m.name, o.password, ok);
            // ASSERT stops at the first mismatch, so the trace names the failing round.
            ASSERT_TRUE(ok && back == m.data) << m.name << " of " << m.data.size() << " bytes";
        }
    }
}

}  // namespace
