#include "platform/window.h"

#include <SDL.h>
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

// A tap whose press and release are taken between two looks (both arrive in
// one pump of the queue, so the key state already reads up) still counts once.
TEST(EscapeKey, APressTakenSinceTheLastLookCountsOnceAfterItsRelease)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
    const auto tap = [](SDL_Scancode key) {
        SDL_Event event = {};
        event.type = SDL_KEYDOWN;
        event.key.keysym.scancode = key;
        event.key.state = SDL_PRESSED;
        SDL_PushEvent(&event);
        event.type = SDL_KEYUP;
        event.key.state = SDL_RELEASED;
        SDL_PushEvent(&event);
        while (windowPollEvent() == POLL_MESSAGE) {
        }
    };
    EXPECT_FALSE(windowEscapePressed());
    tap(SDL_SCANCODE_SPACE);
    EXPECT_FALSE(windowEscapePressed());
    tap(SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(windowEscapePressed());
    EXPECT_FALSE(windowEscapePressed()) << "one tap counts once";
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}
