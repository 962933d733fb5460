#pragma once
#include <cstdint>

// What a JPEG declares about itself, read from its markers without decoding:
// the picture size and how many scans the decoder would run over it.
struct JpegHeader {
    int width;
    int height;
    int scans;
};

// False when the bytes do not start as a JPEG or hold no frame header before
// the first scan; a decoder would refuse those by itself. Bytes cut short are
// read as far as they go.
bool readJpegHeader(const unsigned char* data, uint32_t size, JpegHeader& out);
