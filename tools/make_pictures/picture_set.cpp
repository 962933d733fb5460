/*
 * Draws each artwork in ARTWORKS order and encodes it: the canvas, feathered first when the
 * artwork is masked, becomes a premultiplied RGB image and its JPEG.
 */
#include "picture_set.h"

#include "artworks.h"
#include "jpeg_file.h"

namespace pictures {

std::vector<Picture> makePictures()
{
    std::vector<Picture> pictures;
    pictures.reserve(PICTURE_COUNT);
    for (const Artwork& artwork : ARTWORKS) {
        Canvas canvas(artwork.width, artwork.height, artwork.aspect);
        artwork.draw(canvas);
        if (artwork.masked) featherCanvas(canvas);
        RgbImage image = premultipliedImage(canvas);
        std::vector<uint8_t> jpeg = encodeJpeg(image, PICTURE_QUALITY);
        pictures.push_back({std::string(artwork.name) + ".jpg", artwork.aspect, std::move(image), std::move(jpeg)});
        // A mask picture follows its image directly, so a masked picture at slot n has its mask at
        // n + 1, the slot placeMasked reads.
        if (artwork.masked) {
            RgbImage mask = maskImage(canvas);
            std::vector<uint8_t> maskJpeg = encodeJpeg(mask, MASK_QUALITY);
            pictures.push_back(
                {std::string(artwork.name) + "_mask.jpg", artwork.aspect, std::move(mask), std::move(maskJpeg)});
        }
    }
    return pictures;
}

}  // namespace pictures
