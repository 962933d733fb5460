#pragma once
#include <string>
#include <vector>

#include "bench_corpus.h"

// The extractor against zlib inflate and libdeflate, decoding the same
// content: each corpus class, all of them together, each class as one large
// member, many small members, and the text class and the small members
// encrypted. Each round runs
// every contender once, one after the other, so that the load of a shared
// machine falls on all alike; ratios are medians of the rounds' ratios.
// Prints a table; false if some extraction did not give the bytes back.
bool raceDecoders(const std::vector<CorpusClass>& corpus, const std::string& workDir, int rounds);
