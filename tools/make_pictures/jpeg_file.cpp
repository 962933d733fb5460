/*
 * Encodes packed RGB rows into an in-memory JPEG with libjpeg and returns its bytes.
 */
#include "jpeg_file.h"

#include <cstdio>
#include <cstdlib>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

namespace pictures {

std::vector<uint8_t> encodeJpeg(const RgbImage& image, int quality)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);  // the default handler exits on error
    jpeg_create_compress(&info);

    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the buffer and sets `size` once compression finishes.
    jpeg_mem_dest(&info, &buffer, &size);

    info.image_width = static_cast<JDIMENSION>(image.width);
    info.image_height = static_cast<JDIMENSION>(image.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on `in_color_space`, so it must be set before this call.
    jpeg_set_defaults(&info);
    // TRUE forces baseline-compatible quantisation values.
    jpeg_set_quality(&info, quality, TRUE);
    info.dct_method = JDCT_ISLOW;
    info.optimize_coding = TRUE;
    // The defaults set three components, and 1x1 sampling on each keeps chroma at full resolution.
    for (int c = 0; c < info.num_components; ++c) {
        info.comp_info[c].h_samp_factor = 1;
        info.comp_info[c].v_samp_factor = 1;
    }

    jpeg_start_compress(&info, TRUE);
    const JDIMENSION rowBytes = static_cast<JDIMENSION>(image.width) * 3;
    while (info.next_scanline < info.image_height) {
        // Rows are packed at width * 3 bytes. libjpeg only reads the row, so dropping const here
        // is harmless.
        JSAMPROW row = const_cast<JSAMPROW>(image.rgb.data() + info.next_scanline * rowBytes);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);

    // The bytes are copied out, then the libjpeg buffer is released with free.
    std::vector<uint8_t> bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

}  // namespace pictures
