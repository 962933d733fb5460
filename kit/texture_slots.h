#pragma once
#include "kit/picture_table.h"

#include <string_view>

constexpr int TEXTURE_SLOT_COUNT = 50;
static_assert(PICTURE_COUNT <= TEXTURE_SLOT_COUNT);

// GL texture names of the pictures, by slot; 0 draws untextured. The loader
// fills slots 0..43 with the pictures of the picture table.
extern unsigned int textureSlots[TEXTURE_SLOT_COUNT];

// The slots by what they show. A mask is always the slot after its picture.
constexpr int SLOT_LOADING_LOGO = 0;
constexpr int SLOT_OPENING = 1;      // scene A
constexpr int SLOT_UNUSED_LENS = 2;  // loaded, drawn by no scene
constexpr int SLOT_UNUSED_LENS_MASK = 3;
constexpr int SLOT_SPINNING = 4;
constexpr int SLOT_BAND = 5;
constexpr int SLOT_BAND_LATE = 6;
constexpr int SLOT_PARTICLE = 7;
constexpr int SLOT_TUNNEL_OVERLAY = 8;  // scene B
constexpr int SLOT_TUNNEL_OVERLAY_MASK = 9;
constexpr int SLOT_SILK_BACKGROUND = 10;  // scene C
constexpr int SLOT_SILK_BANNER = 11;
constexpr int SLOT_SILK_BANNER_MASK = 12;
constexpr int SLOT_CREDITS_BACKDROP = 13;  // scene D
constexpr int SLOT_CREDITS_FRAME = 14;
constexpr int SLOT_CREDITS_FRAME_MASK = 15;
constexpr int SLOT_TITLE_CODE = 16;  // the three title strips, in section order
constexpr int SLOT_TITLE_GRAPHICS = 17;
constexpr int SLOT_TITLE_MUSIC = 18;
constexpr int SLOT_CREDIT_HALVO = 19;  // the credit pictures, each followed by its mask
constexpr int SLOT_CREDIT_TREMAL = 21;
constexpr int SLOT_CREDIT_PESSA = 23;
constexpr int SLOT_CREDIT_DORLENK = 25;
constexpr int SLOT_CREDIT_MIRT = 27;
constexpr int SLOT_DANCE = 29;  // scene E
constexpr int SLOT_FLAKE = 30;  // scene F
constexpr int SLOT_FLAKE_MASK = 31;
constexpr int SLOT_SHAKING = 32;
constexpr int SLOT_SHAKING_MASK = 33;
constexpr int SLOT_GREETINGS_TITLE = 34;
constexpr int SLOT_GREETINGS_LIST = 35;
constexpr int SLOT_UNUSED_RESPECTS = 36;  // loaded, drawn by no scene
constexpr int SLOT_UNUSED_GREETINGS_LIST_2 = 37;
constexpr int SLOT_CLOSING_LOGO = 38;  // scene H
constexpr int SLOT_CLOSING_URL = 39;
constexpr int SLOT_CLOSING_URL_MASK = 40;
constexpr int SLOT_MOON_BACKGROUND = 41;  // scene G
constexpr int SLOT_MOON_PICTURE = 42;
constexpr int SLOT_MOON_PICTURE_MASK = 43;

// maskedLayer() takes the slot after a picture for its mask: true of the whole table.
constexpr bool everyMaskFollowsItsPicture()
{
    constexpr std::string_view MASK_END = "_mask.jpg";
    for (int slot = 0; slot < PICTURE_COUNT; ++slot) {
        const std::string_view name = PICTURE_MEMBERS[slot];
        if (!name.ends_with(MASK_END)) continue;
        const std::string_view base = name.substr(0, name.size() - MASK_END.size());
        const std::string_view before = slot > 0 ? PICTURE_MEMBERS[slot - 1] : "";
        if (!before.starts_with(base) || before.substr(base.size()) != ".jpg") return false;
    }
    return true;
}
static_assert(everyMaskFollowsItsPicture());

// Each name is tied to its picture, so that the table and the names cannot drift apart.
constexpr bool slotHolds(int slot, std::string_view picture) { return PICTURE_MEMBERS[slot] == picture; }
static_assert(slotHolds(SLOT_LOADING_LOGO, "loading.jpg"));
static_assert(slotHolds(SLOT_OPENING, "abandonen.jpg"));
static_assert(slotHolds(SLOT_UNUSED_LENS, "lente.jpg") && slotHolds(SLOT_UNUSED_LENS_MASK, "lente_mask.jpg"));
static_assert(slotHolds(SLOT_SPINNING, "destell.jpg"));
static_assert(slotHolds(SLOT_BAND, "glimmer_zok.jpg") && slotHolds(SLOT_BAND_LATE, "glimmer_presents.jpg"));
static_assert(slotHolds(SLOT_PARTICLE, "ting.jpg"));
static_assert(slotHolds(SLOT_TUNNEL_OVERLAY, "tuneltripi.jpg"));
static_assert(slotHolds(SLOT_TUNNEL_OVERLAY_MASK, "tuneltripi_mask.jpg"));
static_assert(slotHolds(SLOT_SILK_BACKGROUND, "silkrest.jpg"));
static_assert(slotHolds(SLOT_SILK_BANNER, "silkrest_logo.jpg"));
static_assert(slotHolds(SLOT_SILK_BANNER_MASK, "silkrest_logo_mask.jpg"));
static_assert(slotHolds(SLOT_CREDITS_BACKDROP, "tesvolk1.jpg"));
static_assert(slotHolds(SLOT_CREDITS_FRAME, "tesvolk_back.jpg"));
static_assert(slotHolds(SLOT_CREDITS_FRAME_MASK, "tesvolk_back_mask.jpg"));
static_assert(slotHolds(SLOT_TITLE_CODE, "code.jpg") && slotHolds(SLOT_TITLE_GRAPHICS, "gfx.jpg") &&
              slotHolds(SLOT_TITLE_MUSIC, "mzk.jpg"));
static_assert(slotHolds(SLOT_CREDIT_HALVO, "dp_halvo.jpg") && slotHolds(SLOT_CREDIT_HALVO + 1, "dp_halvo_mask.jpg"));
static_assert(slotHolds(SLOT_CREDIT_TREMAL, "dp_tremal.jpg") &&
              slotHolds(SLOT_CREDIT_TREMAL + 1, "dp_tremal_mask.jpg"));
static_assert(slotHolds(SLOT_CREDIT_PESSA, "dp_pessa.jpg") && slotHolds(SLOT_CREDIT_PESSA + 1, "dp_pessa_mask.jpg"));
static_assert(slotHolds(SLOT_CREDIT_DORLENK, "dp_dorlenk.jpg") &&
              slotHolds(SLOT_CREDIT_DORLENK + 1, "dp_dorlenk_mask.jpg"));
static_assert(slotHolds(SLOT_CREDIT_MIRT, "dp_mirt.jpg") && slotHolds(SLOT_CREDIT_MIRT + 1, "dp_mirt_mask.jpg"));
static_assert(slotHolds(SLOT_DANCE, "dancewm.jpg"));
static_assert(slotHolds(SLOT_FLAKE, "greets_fen.jpg") && slotHolds(SLOT_FLAKE_MASK, "greets_fen_mask.jpg"));
static_assert(slotHolds(SLOT_SHAKING, "k447.jpg") && slotHolds(SLOT_SHAKING_MASK, "k447_mask.jpg"));
static_assert(slotHolds(SLOT_GREETINGS_TITLE, "greets_weloveyou.jpg"));
static_assert(slotHolds(SLOT_GREETINGS_LIST, "greets_list1.jpg"));
static_assert(slotHolds(SLOT_UNUSED_RESPECTS, "greets_respects.jpg"));
static_assert(slotHolds(SLOT_UNUSED_GREETINGS_LIST_2, "greets_list2.jpg"));
static_assert(slotHolds(SLOT_CLOSING_LOGO, "plovak.jpg"));
static_assert(slotHolds(SLOT_CLOSING_URL, "plovak_url.jpg") && slotHolds(SLOT_CLOSING_URL_MASK, "plovak_url_mask.jpg"));
static_assert(slotHolds(SLOT_MOON_BACKGROUND, "vevidorev.jpg"));
static_assert(slotHolds(SLOT_MOON_PICTURE, "overmuch.jpg") && slotHolds(SLOT_MOON_PICTURE_MASK, "overmuch_mask.jpg"));
