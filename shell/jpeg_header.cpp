#include "shell/jpeg_header.h"

namespace {

constexpr unsigned char MARKER = 0xFF;
constexpr unsigned char START_OF_IMAGE = 0xD8;
constexpr unsigned char START_OF_SCAN = 0xDA;
constexpr unsigned char END_OF_IMAGE = 0xD9;

// Frame headers are 0xC0..0xCF, except the three codes of that range that
// mean something else: Huffman tables, an extension, arithmetic conditioning.
bool isFrameHeader(unsigned char code)
{
    return code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
}

// Markers without a length: restarts and the temporary marker.
bool standsAlone(unsigned char code) { return (code >= 0xD0 && code <= 0xD7) || code == 0x01; }

uint32_t bigEndian16(const unsigned char* p) { return uint32_t(p[0] << 8 | p[1]); }

// Past a scan's coded bytes, to the next marker: inside them 0xFF is followed
// by a stuffed 0 or a restart marker.
uint32_t skipCodedBytes(const unsigned char* data, uint32_t size, uint32_t at)
{
    for (; at + 1 < size; ++at) {
        if (data[at] != MARKER) continue;
        const unsigned char next = data[at + 1];
        if (next == 0 || standsAlone(next) || next == MARKER) continue;
        return at;
    }
    return size;
}

}  // namespace

bool readJpegHeader(const unsigned char* data, uint32_t size, JpegHeader& out)
{
    if (!data || size < 4 || data[0] != MARKER || data[1] != START_OF_IMAGE) return false;
    bool framed = false;
    out = {0, 0, 0};
    uint32_t at = 2;
    while (at + 1 < size && data[at] == MARKER) {
        const unsigned char code = data[at + 1];
        at += 2;
        if (code == MARKER) {  // a fill byte before the marker
            --at;
            continue;
        }
        if (code == END_OF_IMAGE) break;
        if (standsAlone(code)) continue;
        if (at + 2 > size) break;
        const uint32_t length = bigEndian16(data + at);
        if (length < 2) break;
        if (isFrameHeader(code) && !framed) {
            // length (2), sample precision (1), height (2), width (2)
            if (length < 7 || at + 7 > size) return false;
            out.height = int(bigEndian16(data + at + 3));
            out.width = int(bigEndian16(data + at + 5));
            framed = true;
        }
        if (code == START_OF_SCAN) {
            if (!framed) return false;
            ++out.scans;
            at = skipCodedBytes(data, size, at + length);
            continue;
        }
        at += length;
    }
    return framed;
}
