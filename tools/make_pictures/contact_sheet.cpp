/*
 * Draws every picture onto a fixed-width dark PNG sheet, with a grid of scene previews below it.
 * `writeContactSheet` first runs `layOut` to get each slot and the grid height, then adds
 * `previewsHeight` to size the surface. It then paints the title, each picture with its label, and
 * the previews, and writes the PNG. `placementOf` picks a box from the picture's aspect, and
 * pictures wider than 10:1 are folded into several stacked lines that span the sheet.
 */
#include "contact_sheet.h"

#include "paint.h"
#include "scene_previews.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace pictures {

namespace {

constexpr int SHEET_WIDTH = 2000;
constexpr int MARGIN = 16;
constexpr int GAP = 14;
constexpr int LABEL_HEIGHT = 24;
constexpr double SMALL_BOX_WIDTH = 228;  // pictures up to 2:1
constexpr double SMALL_BOX_HEIGHT = 171;
constexpr double STRIP_BOX_WIDTH = 470;  // banners up to 10:1
// Longer strips take a whole row, folded into lines of about this ratio.
constexpr double FOLDED_LINE_ASPECT = 17;
constexpr int PREVIEWS_PER_ROW = 4;
// Integer arithmetic throughout: (2000 - 32 - 42) / 4 = 481 exactly, so the preview height is
// 360.75.
constexpr double PREVIEW_WIDTH = (SHEET_WIDTH - 2 * MARGIN - (PREVIEWS_PER_ROW - 1) * GAP) / PREVIEWS_PER_ROW;
constexpr double PREVIEW_HEIGHT = PREVIEW_WIDTH * 3 / 4;
constexpr double SECTION_TITLE_HEIGHT = 44;

struct Placement {
    double width;
    double height;
    int lines;  // the picture is cut into this many lines, stacked
};

Placement placementOf(const Picture& picture)
{
    if (picture.aspect <= 2) {
        // The picture is fitted inside 228x171, but the box always keeps width 228. Aspect 1 gives
        // 171 high, and aspect 2 gives min(228, 342) / 2 = 114 high.
        const double width = std::min(SMALL_BOX_WIDTH, SMALL_BOX_HEIGHT * picture.aspect);
        return {SMALL_BOX_WIDTH, width / picture.aspect, 1};
    }
    // Aspect 10 gives a 470x47 box.
    if (picture.aspect <= 10) return {STRIP_BOX_WIDTH, STRIP_BOX_WIDTH / picture.aspect, 1};
    const double width = SHEET_WIDTH - 2 * MARGIN;
    // Aspect 40 gives ceil(40 / 17) = 3 lines, a height of 1968 * 3 / 40 = 147.6, and 49.2 for
    // each line.
    const int lines = static_cast<int>(std::ceil(picture.aspect / FOLDED_LINE_ASPECT));
    return {width, width * lines / picture.aspect, lines};
}

// Draws the picture into the box at (x, y), line by line when folded.
void drawPicture(cairo_t* cr, const Picture& picture, const Placement& place, double x, double y)
{
    cairo_surface_t* source = createSurface(picture.image);
    // An unfolded picture keeps its aspect and is centred in its box. A folded one fills the full
    // width.
    const double drawnWidth = place.lines > 1 ? place.width : place.height * picture.aspect;
    const double left = x + (place.width - drawnWidth) / 2;
    const double lineHeight = place.height / place.lines;
    // Each line shows one consecutive slice of the source, this many source pixels wide.
    const double sourceLineWidth = static_cast<double>(picture.image.width) / place.lines;
    for (int line = 0; line < place.lines; ++line) {
        const double top = y + line * lineHeight;
        cairo_save(cr);
        cairo_rectangle(cr, left, top, drawnWidth, lineHeight);
        cairo_clip(cr);
        cairo_translate(cr, left, top);
        cairo_scale(cr, drawnWidth / sourceLineWidth, lineHeight / picture.image.height);
        // Shifting the source left by whole slices brings slice `line` to the origin of the scaled
        // rectangle, and the clip hides the rest.
        cairo_set_source_surface(cr, source, -line * sourceLineWidth, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
        setColour(cr, {0.45, 0.45, 0.45});
        cairo_set_line_width(cr, 1);
        // The border is stroked after the restore, so it is unclipped and unscaled, and it sits
        // half a pixel outside the picture.
        cairo_rectangle(cr, left - 0.5, top - 0.5, drawnWidth + 1, lineHeight + 1);
        cairo_stroke(cr);
    }
    cairo_surface_destroy(source);
}

void drawLabel(cairo_t* cr, int slot, const Picture& picture, double x, double y)
{
    char label[96];
    // snprintf truncates any label longer than 95 characters.
    std::snprintf(label, sizeof label, "%d  %s  (%dx%d)", slot, picture.name.c_str(), picture.image.width,
                  picture.image.height);
    setColour(cr, {0.85, 0.85, 0.8});
    textPath(cr, FONT_SANS, 13, label, x, y + 16, Align::LEFT);
    cairo_fill(cr);
}

struct Slot {
    int index;
    Placement place;
    double x;
    double y;
};

// Lays the pictures out left to right in rows; returns the sheet height.
double layOut(const std::vector<Picture>& pictures, std::vector<Slot>& slots)
{
    // The grid starts below the sheet title, whose baseline is at MARGIN + 24.
    double x = MARGIN, y = MARGIN + 44, rowHeight = 0;
    for (int i = 0; i < static_cast<int>(pictures.size()); ++i) {
        const Placement place = placementOf(pictures[i]);
        // Wraps when the box would cross the right margin. A folded strip exactly fills the inner
        // width, so it only fits at the start of a row, and the next picture always wraps.
        if (x + place.width > SHEET_WIDTH - MARGIN) {
            x = MARGIN;
            y += rowHeight + GAP;
            rowHeight = 0;
        }
        slots.push_back({i, place, x, y});
        x += place.width + GAP;
        // Row height includes the label under each picture.
        rowHeight = std::max(rowHeight, place.height + LABEL_HEIGHT);
    }
    return y + rowHeight + MARGIN;
}

double previewsHeight()
{
    // Rounds up, so a partly filled last row still gets its full height.
    const size_t rows = (SCENE_PREVIEWS.size() + PREVIEWS_PER_ROW - 1) / PREVIEWS_PER_ROW;
    return SECTION_TITLE_HEIGHT + rows * (PREVIEW_HEIGHT + LABEL_HEIGHT + GAP);
}

void drawPreviews(cairo_t* cr, const std::vector<Picture>& pictures, double top)
{
    setColour(cr, {1, 1, 1});
    textPath(cr, FONT_DISPLAY, 22, "Stacked as the scenes draw them (2D layers only)", MARGIN, top + 28, Align::LEFT);
    cairo_fill(cr);
    for (size_t i = 0; i < SCENE_PREVIEWS.size(); ++i) {
        const double x = MARGIN + (i % PREVIEWS_PER_ROW) * (PREVIEW_WIDTH + GAP);
        const double y = top + SECTION_TITLE_HEIGHT + (i / PREVIEWS_PER_ROW) * (PREVIEW_HEIGHT + LABEL_HEIGHT + GAP);
        cairo_save(cr);
        cairo_rectangle(cr, x, y, PREVIEW_WIDTH, PREVIEW_HEIGHT);
        cairo_clip(cr);
        // The scene is drawn into a group and then painted through the clip, so the scene's own
        // state changes stay inside the group.
        cairo_push_group(cr);
        // View units: x from -4/3 to 4/3, y from -1 (bottom) to 1.
        cairo_translate(cr, x + PREVIEW_WIDTH / 2, y + PREVIEW_HEIGHT / 2);
        // The negative y scale makes y grow upward. At 180.375 pixels a unit, the 481-wide cell
        // spans about ±4/3.
        cairo_scale(cr, PREVIEW_HEIGHT / 2, -PREVIEW_HEIGHT / 2);
        SCENE_PREVIEWS[i].compose(cr, pictures);
        cairo_pop_group_to_source(cr);
        cairo_paint(cr);
        cairo_restore(cr);
        setColour(cr, {0.85, 0.85, 0.8});
        textPath(cr, FONT_SANS, 13, SCENE_PREVIEWS[i].title, x, y + PREVIEW_HEIGHT + 16, Align::LEFT);
        cairo_fill(cr);
    }
}

}  // namespace

bool writeContactSheet(const std::vector<Picture>& pictures, const std::string& path)
{
    std::vector<Slot> slots;
    const double gridHeight = layOut(pictures, slots);
    const double height = gridHeight + previewsHeight();
    // The computed height is truncated to whole pixels.
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, SHEET_WIDTH, static_cast<int>(height));
    cairo_t* cr = cairo_create(sheet);
    setColour(cr, {0.13, 0.13, 0.14});
    cairo_paint(cr);
    setColour(cr, {1, 1, 1});
    textPath(cr, FONT_DISPLAY, 26, "ZOK - Sidewinds: the 44 pictures of data.dat", MARGIN, MARGIN + 24, Align::LEFT);
    cairo_fill(cr);
    for (const Slot& slot : slots) {
        const Picture& picture = pictures[slot.index];
        drawPicture(cr, picture, slot.place, slot.x, slot.y);
        drawLabel(cr, slot.index, picture, slot.x, slot.y + slot.place.height);
    }
    // The previews start right where the picture grid ends.
    drawPreviews(cr, pictures, gridHeight);
    // The context is released before the surface is written out.
    cairo_destroy(cr);
    const bool written = cairo_surface_write_to_png(sheet, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(sheet);
    return written;
}

}  // namespace pictures
