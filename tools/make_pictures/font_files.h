#pragma once
// Font faces loaded from files with FreeType, once each, kept for the run.
#include <cairo.h>

namespace pictures {

// The face of the font file at `path`; ends the program with a message when
// the file cannot be loaded (a font package is missing).
cairo_font_face_t* loadFontFace(const char* path);

}  // namespace pictures
