// The PNG reader on arbitrary files, through the whole-picture sink, and the picture it gives
// put on a 640 x 480 screen.
//
// A refusal carries a known code and one sentence without line end. Every decoded picture is
// checked against its bounds, and its pixels against libspng's own conversion of the same file
// to 8-bit RGBA (the reference): an indexed pixel's exact palette entry is that colour (alpha
// from tRNS included); in a truecolour or greyscale picture (tRNS as alpha) every pixel keeps
// its colour, its palette entry is its colour >> 2 (black for the fully transparent ones, which
// share one index), indices and colours match one to one, 0 is the border's colour and the
// others are numbered in order of first appearance.
//
// Input: the file, read from memory.
#include <spng.h>

#include <cstdio>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "tool/core/error_codes.h"
#include "tool/picture/decoded/decoded_picture.h"
#include "tool/picture/decoded/decoded_picture_sink.h"
#include "tool/picture/png/png_reader.h"
#include "tool/screen/vesa_mode.h"

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// libspng's RGBA conversion of the whole file, or an empty vector when it refuses the file.
std::vector<std::uint8_t> reference_rgba(const std::uint8_t* data, std::size_t size, spng_ihdr& ihdr)
{
    std::vector<std::uint8_t> rgba;
    spng_ctx* context = spng_ctx_new(0);
    if (context == nullptr)
        return rgba;
    std::size_t image_size = 0;
    if (spng_set_png_buffer(context, data, size) == 0 && spng_get_ihdr(context, &ihdr) == 0 &&
        spng_decoded_image_size(context, SPNG_FMT_RGBA8, &image_size) == 0) {
        rgba.resize(image_size);
        if (spng_decode_image(context, rgba.data(), rgba.size(), SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) != 0)
            rgba.clear();
    }
    spng_ctx_free(context);
    return rgba;
}

void compare_with_reference(const std::uint8_t* data, std::size_t size, const decoded_picture& picture)
{
    spng_ihdr ihdr{};
    const std::vector<std::uint8_t> rgba = reference_rgba(data, size, ihdr);
    if (rgba.size() != picture.pixels.size() * 4)
        return;
    if (ihdr.color_type == SPNG_COLOR_TYPE_INDEXED) {
        check(picture.rgba.empty());
        for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
            const rgba_pixel p = picture.exact_palette[picture.pixels[i]];
            const std::uint8_t* q = rgba.data() + 4 * i;
            check(p.r == q[0] && p.g == q[1] && p.b == q[2] && p.a == q[3]);
        }
        return;
    }
    // Every pixel's colour kept as the reference gives it (a fully transparent one's colour aside).
    check(picture.rgba.size() * 4 == rgba.size());
    for (std::size_t i = 0; i < picture.rgba.size(); ++i) {
        const rgba_pixel p = picture.rgba[i];
        const std::uint8_t* q = rgba.data() + 4 * i;
        check(p.a == q[3] && (q[3] == 0 || (p.r == q[0] && p.g == q[1] && p.b == q[2])));
    }
    if (picture.too_many_colours) {
        for (const std::uint8_t pixel : picture.pixels)
            check(pixel == 0);
        return;
    }
    // One colour per index and one index per colour; the transparent colour has key 0.
    constexpr std::uint64_t unseen = ~std::uint64_t{0};
    std::uint64_t colour_of[256];
    for (std::uint64_t& key : colour_of)
        key = unseen;
    std::unordered_map<std::uint64_t, int> index_of;
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        const std::uint8_t* px = rgba.data() + 4 * i;
        const int index = picture.pixels[i];
        const std::uint64_t key =
            px[3] == 0 ? 0 : 1 + (px[0] | std::uint64_t{px[1]} << 8 | std::uint64_t{px[2]} << 16 | std::uint64_t{px[3]} << 24);
        if (colour_of[index] == unseen)
            colour_of[index] = key;
        check(colour_of[index] == key);
        check(index_of.emplace(key, index).first->second == index);
        const std::uint8_t* entry = picture.palette + 3 * index;
        if (key == 0)
            check(entry[0] == 0 && entry[1] == 0 && entry[2] == 0);
        else
            check(entry[0] == px[0] >> 2 && entry[1] == px[1] >> 2 && entry[2] == px[2] >> 2);
    }
    // 0 is the border's colour; the others are numbered by first appearance from 1 on.
    int next = 1;
    for (const std::uint8_t pixel : picture.pixels) {
        check(pixel == 0 || pixel <= next);
        if (pixel == next)
            ++next;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;  // fmemopen takes no empty buffer
    fuzz_support::reset_modules();

    decoded_picture picture;
    decoded_picture_sink sink(picture);
    std::FILE* file = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    check(file != nullptr);
    const decode_status status = png_read(file, sink);
    std::fclose(file);
    const int result = decoded_picture_result(status.code, picture);
    check(result == NO_ERROR || result == PICTURE_FILE_BROKEN ||
          result == PCX_LINE_TO_LONG || result == GENERIC_MEMORY_NOT_AVAILABLE);
    if (result != NO_ERROR) {
        check(!status.reason.empty() && status.reason.find('\n') == std::string::npos);
        check(picture.rows == 0 && picture.pixels.empty());
    } else {
        check(picture.width >= 1 && picture.width <= decoded_max_width);
        check(picture.height >= 1 && picture.height <= picture_side_most);
        check(picture.rows == (picture.height <= decoded_max_rows ? picture.height : 0));
        check(picture.pixels.size() == static_cast<std::size_t>(picture.rows) * static_cast<std::size_t>(picture.width));
        if (picture.rows > 0)
            compare_with_reference(data, size, picture);
        if (vesa_check() == 0 && vesa_set(0) == 0)
            static_cast<void>(decoded_picture_put(picture, 0, 0));
    }
    fuzz_support::reset_modules();
    return 0;
}
