// libjpeg compression to memory with the quality search that keeps each picture in its entry.
#include "jpeg_encode.h"

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

namespace mkdata {

namespace {

// jpeg_set_defaults reads the input colour space, so it must come after in_color_space is set. It
// also resets the compression settings, so quality and the overrides must come after it. libjpeg
// allocates the memory output, which is copied into the vector and then released with free().
std::vector<uint8_t> encodeRgb(const std::vector<uint8_t>& rgb, int width, int height, int quality,
                               const JpegStyle& style) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&cinfo, &out, &outSize);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.optimize_coding = TRUE;
    cinfo.dct_method = JDCT_ISLOW; // the integer transform: the same bytes with or without SIMD
    cinfo.write_JFIF_header = FALSE;
    cinfo.write_Adobe_marker = FALSE;
    // Setting every component's sampling factors to 1 gives 4:4:4, replacing the default 2x2 luma
    // sampling that gives 4:2:0.
    if (style.fullChroma) {
        for (int c = 0; c < 3; ++c) {
            cinfo.comp_info[c].h_samp_factor = 1;
            cinfo.comp_info[c].v_samp_factor = 1;
        }
    }
    // Points both chroma components at table 0, the luma tables, so only one set is written.
    if (style.sharedTables) {
        for (int c = 1; c < 3; ++c) {
            cinfo.comp_info[c].quant_tbl_no = 0;
            cinfo.comp_info[c].dc_tbl_no = 0;
            cinfo.comp_info[c].ac_tbl_no = 0;
        }
    }
    jpeg_start_compress(&cinfo, TRUE);
    // Rows go in one at a time from the packed bytes, width * 3 bytes apart.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(&rgb[size_t(cinfo.next_scanline) * width * 3]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::vector<uint8_t> bytes(out, out + outSize);
    jpeg_destroy_compress(&cinfo);
    free(out);
    return bytes;
}

} // namespace

std::vector<uint8_t> encodeJpeg(const Image& image, int quality, const JpegStyle& style) {
    return encodeRgb(toBytes(image), image.width, image.height, quality, style);
}

// Only an encoding that is too large at maxQuality starts the search. The search covers 5 to
// maxQuality - 1. If quality 5 does not fit either, the result is empty. The rule kept throughout
// is that best holds the fitting encoding at quality lo. The midpoint rounds up so that setting lo
// = mid always shrinks the range. Example: with maxQuality 95, the first trial is (5 + 94 + 1) / 2
// = 50.
std::vector<uint8_t> encodeJpegWithin(const Image& image, size_t budget, const JpegStyle& style) {
    const std::vector<uint8_t> rgb = toBytes(image);
    auto encode = [&](int quality) { return encodeRgb(rgb, image.width, image.height, quality, style); };
    std::vector<uint8_t> best = encode(style.maxQuality);
    if (best.size() <= budget) return best;
    // File size grows with quality almost everywhere; bisect for the highest quality that fits.
    int lo = 5, hi = style.maxQuality - 1;
    best = encode(lo);
    if (best.size() > budget) return {};
    while (lo < hi) {
        int mid = (lo + hi + 1) / 2;
        std::vector<uint8_t> bytes = encode(mid);
        if (bytes.size() <= budget) {
            lo = mid;
            best = std::move(bytes);
        } else {
            hi = mid - 1;
        }
    }
    return best;
}

} // namespace mkdata
