#include "tools/rar2x/printable_name.h"

#include <cstdint>
#include <cstdio>

namespace {

// Characters that are not controls yet change how the rest of a line reads:
// line and paragraph separators, and bidirectional embeddings and isolates.
bool rearrangesLine(uint32_t codePoint)
{
    return (codePoint >= 0x2028 && codePoint <= 0x202E) || (codePoint >= 0x2066 && codePoint <= 0x2069);
}

// The bytes of the printable character at text[at]: printable ASCII, or a
// well-formed UTF-8 sequence of a character from U+00A0 on that does not
// rearrange the line; 0 when it is none of these.
size_t printableLength(const std::string& text, size_t at)
{
    uint8_t lead = uint8_t(text[at]);
    if (lead >= 0x20 && lead < 0x7F) return 1;
    size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                    : lead >= 0xE0 && lead <= 0xEF ? 3
                    : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                   : 0;
    if (length == 0 || at + length > text.size()) return 0;
    uint32_t codePoint = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        uint8_t next = uint8_t(text[at + i]);
        if ((next & 0xC0) != 0x80) return 0;
        codePoint = codePoint << 6 | (next & 0x3F);
    }
    constexpr uint32_t SHORTEST[5] = {0, 0, 0x80, 0x800, 0x10000};  // longer forms are overlong
    bool wellFormed =
        codePoint >= SHORTEST[length] && codePoint <= 0x10FFFF && !(codePoint >= 0xD800 && codePoint <= 0xDFFF);
    return wellFormed && codePoint >= 0xA0 && !rearrangesLine(codePoint) ? length : 0;
}

}  // namespace

std::string printableName(const std::string& name)
{
    std::string shown;
    for (size_t at = 0; at < name.size();) {
        if (size_t length = printableLength(name, at)) {
            shown.append(name, at, length);
            at += length;
            continue;
        }
        char escaped[5];
        snprintf(escaped, sizeof escaped, "\\x%02X", uint8_t(name[at]));
        shown += escaped;
        ++at;
    }
    return shown;
}
