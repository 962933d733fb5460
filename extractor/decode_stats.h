#pragma once
#include <cstdint>

// What the decoder met, counted while extracting when a record is installed
// with setDecodeStats (nothing is counted, and nothing costs, otherwise).
// Used by the archive tool's test command and by the packer's tests.
struct DecodeStats {
    uint32_t lzTableBlocks;          // table blocks that switched to LZ decoding
    uint32_t multimediaTableBlocks;  // table blocks that switched to the predictor
    uint64_t literals;               // symbols 0-255
    uint64_t repeatLast;             // symbol 256: last match again
    uint64_t recentDistance;         // symbols 257-260: one of the four last distances
    uint64_t shortMatches;           // symbols 261-268: short distance, length 2
    uint64_t tableSwitches;          // symbol 269: a new table block follows
    uint64_t longMatches;            // symbols 270-297
    uint64_t longMatchBonus2000;     // long matches whose distance earned one extra length
    uint64_t longMatchBonus40000;    // ... and a second one
    uint64_t multimediaBytes;        // bytes produced by the predictor
    uint32_t multimediaChannels;     // channel count of the latest multimedia table block
};

// Installs the record that later extractions add to (null to stop counting).
// The record is not cleared here.
void setDecodeStats(DecodeStats* stats);

// The installed record, read by the decoder once per member.
extern DecodeStats* activeDecodeStats;
