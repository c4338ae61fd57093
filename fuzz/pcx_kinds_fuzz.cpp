// The further PCX kinds on arbitrary files, and the picture put on a 640 x 480 screen.
//
// Every decoded picture is checked against its bounds: rows only for 1 ... 2045 pixels and
// 1 ... 2048 rows, indices below 2^(bits x planes) for the header-palette kinds, and for the
// 24- and 32-bit kinds the border's colour as 0, the others numbered in order of first appearance.
//
// Input: the file.
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "tool/core/error_codes.h"
#include "tool/picture/decoded/decoded_picture.h"
#include "tool/picture/pcx/pcx_other_kinds.h"
#include "tool/screen/vesa_mode.h"

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzz_support::write_input("in.pcx", data, size);
    fuzz_support::reset_modules();

    decoded_picture picture;
    const int result = pcx_decode_other_kinds(path.c_str(), picture);
    check(result == NO_ERROR || result == PCX_UNSUPPORTED_KIND || result == PCX_LINE_TO_LONG ||
          result == GENERIC_MEMORY_NOT_AVAILABLE);
    if (result != NO_ERROR) {
        check(picture.rows == 0 && picture.pixels.empty());
    } else {
        const pcx_header_record header = pcx_header_from_bytes(data);
        const bool fits = picture.width >= 1 && picture.width <= decoded_max_width && picture.height >= 1 &&
                          picture.height <= decoded_max_rows;
        check(picture.width == pcx_width(header) && picture.height == pcx_height(header));
        check(picture.rows == (fits ? picture.height : 0));
        check(picture.pixels.size() == static_cast<std::size_t>(picture.rows) *
                                           static_cast<std::size_t>(fits ? picture.width : 0));
        if (header.bits_per_pixel == 8) {
            // 0 is the border's colour; the others are numbered by first appearance from 1 on.
            check(picture.rgba.size() == picture.pixels.size());
            int next = 1;
            for (const std::uint8_t pixel : picture.pixels) {
                check(pixel == 0 || pixel <= next);
                check(!picture.too_many_colours || pixel == 0);
                if (pixel == next)
                    ++next;
            }
        } else {
            const int colours = 1 << (header.bits_per_pixel * header.planes);
            for (const std::uint8_t pixel : picture.pixels)
                check(pixel < colours);
        }
        if (vesa_check() == 0 && vesa_set(0) == 0)
            static_cast<void>(decoded_picture_put(picture, 0, 0));
    }
    fuzz_support::reset_modules();
    return 0;
}
