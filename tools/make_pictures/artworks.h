#pragma once
// The artworks behind the demo's 44 pictures, in slot order. A masked artwork
// gives two pictures: its image and, in the slot after it, its mask.
#include "canvas.h"

#include <array>
#include <cstddef>

namespace pictures {

struct Artwork {
    const char* name;  // member name without ".jpg"
    int width;         // pixels: powers of two, for drivers without other sizes
    int height;
    double aspect;  // width / height of the quad the demo draws it on
    bool masked;    // drawn on transparency; also gives "<name>_mask.jpg"
    void (*draw)(Canvas& canvas);
};

// Scene A and the loader.
void drawLoadingLogo(Canvas& canvas);
void drawOpeningPicture(Canvas& canvas);
void drawLens(Canvas& canvas);
void drawFlare(Canvas& canvas);
void drawGroupBand(Canvas& canvas);
void drawPresentsBand(Canvas& canvas);
void drawSpark(Canvas& canvas);
// Scenes B and C.
void drawTunnelFrame(Canvas& canvas);
void drawSilkBackground(Canvas& canvas);
void drawSilkBanner(Canvas& canvas);
// Scene D.
void drawBeatBackdrop(Canvas& canvas);
void drawCreditsFrame(Canvas& canvas);
void drawCodeTitle(Canvas& canvas);
void drawGraphicsTitle(Canvas& canvas);
void drawMusicTitle(Canvas& canvas);
void drawHalvoCredit(Canvas& canvas);
void drawTremalCredit(Canvas& canvas);
void drawPessaCredit(Canvas& canvas);
void drawDorlenkCredit(Canvas& canvas);
void drawMirtCredit(Canvas& canvas);
// Scene E.
void drawDanceFloor(Canvas& canvas);
// Scene F.
void drawSnowflake(Canvas& canvas);
void drawSpeakers(Canvas& canvas);
void drawWeLoveYouTitle(Canvas& canvas);
void drawGreetingsList(Canvas& canvas);
void drawRespectsTitle(Canvas& canvas);
void drawRespectsList(Canvas& canvas);
// Scenes G and H.
void drawClosingLogo(Canvas& canvas);
void drawAddressBanner(Canvas& canvas);
void drawMeadow(Canvas& canvas);
void drawMeadowFrame(Canvas& canvas);

// Sizes follow the quads the scenes draw: full-view pictures are 4:3 on
// screen and stored square; strips keep the nearest power-of-two ratio.
inline constexpr std::array<Artwork, 31> ARTWORKS = {{
    {"loading", 512, 512, 1.0, false, drawLoadingLogo},
    {"abandonen", 1024, 1024, 4.0 / 3, false, drawOpeningPicture},
    {"lente", 512, 512, 1.0, true, drawLens},
    {"destell", 512, 512, 1.0, false, drawFlare},
    {"glimmer_zok", 1024, 256, 6.0, false, drawGroupBand},
    {"glimmer_presents", 1024, 256, 6.0, false, drawPresentsBand},
    {"ting", 64, 64, 1.0, false, drawSpark},
    {"tuneltripi", 1024, 1024, 4.0 / 3, true, drawTunnelFrame},
    {"silkrest", 1024, 1024, 1.5333333 / 1.2, false, drawSilkBackground},
    {"silkrest_logo", 2048, 256, 1.3333334 / 0.18779343, true, drawSilkBanner},
    {"tesvolk1", 1024, 1024, 4.0 / 3, false, drawBeatBackdrop},
    {"tesvolk_back", 1024, 1024, 4.0 / 3, true, drawCreditsFrame},
    {"code", 512, 128, 0.82666665 / 0.2, false, drawCodeTitle},
    {"gfx", 512, 128, 0.82666665 / 0.2, false, drawGraphicsTitle},
    {"mzk", 512, 128, 0.82666665 / 0.2, false, drawMusicTitle},
    {"dp_halvo", 512, 512, 1.0, true, drawHalvoCredit},
    {"dp_tremal", 512, 512, 1.0, true, drawTremalCredit},
    {"dp_pessa", 512, 512, 1.0, true, drawPessaCredit},
    {"dp_dorlenk", 512, 512, 1.0, true, drawDorlenkCredit},
    {"dp_mirt", 512, 512, 1.0, true, drawMirtCredit},
    {"dancewm", 1024, 1024, 4.0 / 3, false, drawDanceFloor},
    {"greets_fen", 512, 512, 1.0, true, drawSnowflake},
    {"k447", 1024, 1024, 1.4333333, true, drawSpeakers},
    {"greets_weloveyou", 512, 64, 8.0, false, drawWeLoveYouTitle},
    {"greets_list1", 4096, 64, 6.72 / 0.1, false, drawGreetingsList},
    {"greets_respects", 512, 64, 8.0, false, drawRespectsTitle},
    {"greets_list2", 4096, 64, 6.72 / 0.1, false, drawRespectsList},
    {"plovak", 1024, 1024, 1.0, false, drawClosingLogo},
    {"plovak_url", 2048, 256, 0.578 / 0.1, true, drawAddressBanner},
    {"vevidorev", 1024, 1024, 4.0 / 3, false, drawMeadow},
    {"overmuch", 1024, 1024, 4.0 / 3, true, drawMeadowFrame},
}};

constexpr size_t pictureCount()
{
    size_t count = 0;
    for (const Artwork& artwork : ARTWORKS) count += artwork.masked ? 2 : 1;
    return count;
}
constexpr size_t PICTURE_COUNT = 44;
static_assert(pictureCount() == PICTURE_COUNT, "the texture table has 44 slots to fill");

}  // namespace pictures
