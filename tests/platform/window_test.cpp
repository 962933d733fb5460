#include "platform/window.h"

#include <gtest/gtest.h>

#include <string>

TEST(Cp1252ToUtf8, ConvertsTheTitleSeparatorsAndKeepsAscii)
{
    struct Case {
        const char* in;
        std::string out;
    };
    const Case cases[] = {
        {"\xB7Sidewinds\xB7ZOK\xB7", "\xC2\xB7Sidewinds\xC2\xB7ZOK\xC2\xB7"},
        {"plain <> ascii", "plain <> ascii"},
        {"\x80 \x99 \xE9", "\xE2\x82\xAC \xE2\x84\xA2 \xC3\xA9"},  // euro, trade mark, e acute
        {"", ""},
    };
    for (const Case& c : cases) {
        char out[64];
        cp1252ToUtf8(c.in, out, sizeof out);
        EXPECT_EQ(std::string(out), c.out);
    }
}

TEST(Cp1252ToUtf8, NeverWritesPastItsBufferNorSplitsACharacter)
{
    char out[4];
    cp1252ToUtf8("a\xB7\xB7", out, sizeof out);
    EXPECT_EQ(std::string(out), "a\xC2\xB7");
}
