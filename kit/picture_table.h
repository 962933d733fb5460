#pragma once
// The demo's pictures by texture slot, as members of "data.dat". A mask
// (its name ends in _mask before the extension) belongs to the picture in
// the slot before it. The build reads its member list from this table too
// (tools/rundata), so this file names no other picture file; the slots'
// names that scenes use are in kit/texture_slots.h.

constexpr int PICTURE_COUNT = 44;  // slots 0..43 get a picture, the rest stay 0

inline constexpr const char* PICTURE_MEMBERS[PICTURE_COUNT] = {
    "loading.jpg",
    "abandonen.jpg",
    "lente.jpg",
    "lente_mask.jpg",
    "destell.jpg",
    "glimmer_zok.jpg",
    "glimmer_presents.jpg",
    "ting.jpg",
    "tuneltripi.jpg",
    "tuneltripi_mask.jpg",
    "silkrest.jpg",
    "silkrest_logo.jpg",
    "silkrest_logo_mask.jpg",
    "tesvolk1.jpg",
    "tesvolk_back.jpg",
    "tesvolk_back_mask.jpg",
    "code.jpg",
    "gfx.jpg",
    "mzk.jpg",
    "dp_halvo.jpg",
    "dp_halvo_mask.jpg",
    "dp_tremal.jpg",
    "dp_tremal_mask.jpg",
    "dp_pessa.jpg",
    "dp_pessa_mask.jpg",
    "dp_dorlenk.jpg",
    "dp_dorlenk_mask.jpg",
    "dp_mirt.jpg",
    "dp_mirt_mask.jpg",
    "dancewm.jpg",
    "greets_fen.jpg",
    "greets_fen_mask.jpg",
    "k447.jpg",
    "k447_mask.jpg",
    "greets_weloveyou.jpg",
    "greets_list1.jpg",
    "greets_respects.jpg",
    "greets_list2.jpg",
    "plovak.jpg",
    "plovak_url.jpg",
    "plovak_url_mask.jpg",
    "vevidorev.jpg",
    "overmuch.jpg",
    "overmuch_mask.jpg",
};
