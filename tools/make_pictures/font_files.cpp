/*
 * Loads font files through FreeType into Cairo font faces and caches one face for each path in a
 * static map for the rest of the run. Any failure prints a message naming the font packages and
 * exits with status 1.
 */
#include "font_files.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace pictures {

namespace {

[[noreturn]] void missingFont(const char* path)
{
    std::fprintf(stderr, "make_pictures: cannot load the font %s (packages fonts-urw-base35, fonts-dejavu-core)\n",
                 path);
    std::exit(1);
}

}  // namespace

cairo_font_face_t* loadFontFace(const char* path)
{
    // The library is created on first use and kept for the whole run.
    static FT_Library library = nullptr;
    static std::map<std::string, cairo_font_face_t*> faces;
    if (!library && FT_Init_FreeType(&library) != 0) missingFont(path);
    auto found = faces.find(path);
    // Cached faces come back without an extra reference, so callers must not destroy them.
    if (found != faces.end()) return found->second;

    FT_Face ftFace = nullptr;
    if (FT_New_Face(library, path, 0, &ftFace) != 0) missingFont(path);
    cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(ftFace, 0);
    // The FreeType face must outlive Cairo's use of it: release it with the Cairo face.
    static const cairo_user_data_key_t FT_FACE_KEY{};
    cairo_font_face_set_user_data(face, &FT_FACE_KEY, ftFace,
                                  [](void* data) { FT_Done_Face(static_cast<FT_Face>(data)); });
    faces.emplace(path, face);
    return face;
}

}  // namespace pictures
