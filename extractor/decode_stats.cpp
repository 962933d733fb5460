/*
 * Holds the installed statistics record; null means nothing is counted.
 */
#include "extractor/decode_stats.h"

DecodeStats* activeDecodeStats = nullptr;

void setDecodeStats(DecodeStats* stats) { activeDecodeStats = stats; }
