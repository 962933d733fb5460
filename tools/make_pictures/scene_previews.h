#pragma once
// Rough software compositions of the pictures as the scenes stack them (their
// clear colours, blend modes, masks and places, without the 3D parts), so the
// contact sheet shows how the pictures sit together.
#include "picture_set.h"

#include <cairo.h>

#include <vector>

namespace pictures {

struct ScenePreview {
    const char* title;
    void (*compose)(cairo_t* cr, const std::vector<Picture>& pictures);
};

// Each compose draws into the view square (-4/3..4/3) x (-1..1), y up,
// already set up on `cr` by the caller.
extern const std::vector<ScenePreview> SCENE_PREVIEWS;

}  // namespace pictures
