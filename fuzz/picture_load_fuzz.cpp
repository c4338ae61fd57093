// The picture loader on arbitrary files: the format known by its first bytes, the decoder it
// chooses, and the sink the request chooses (kept whole on the screen, fitted, or fitted frame
// by frame; an animated GIF's frames stacked).
//
// Every load either refuses with a reason line or gives a size; a fit gives fit_width (or a
// narrower boxed width) by its rows, and frames a whole number of frames.
//
// Input: one byte of request (bit 0: fit, bit 1: 20 or 40, bit 2: PAL, bits 3 ... 4: frame
// rows 0 / 1 / 2 / 3 of the picture's rows cut as the loader is asked, bit 5: box rows 192),
// then the file.
#include <cstdlib>

#include "converter/picture_load.h"
#include "fuzz/fuzz_support.h"
#include "tool/core/error_codes.h"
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
    if (size < 1)
        return 0;
    const std::uint8_t how = data[0];
    const std::string path = fuzz_support::write_input("in.pic", data + 1, size - 1);
    fuzz_support::reset_modules();
    if (vesa_check() != 0 || vesa_set(0) != 0)
        return 0;
    load_request request;
    request.fit_width = (how & 1) != 0 ? ((how & 2) != 0 ? 40 : 20) : 0;
    request.console = (how & 4) != 0 ? console_standard::pal : console_standard::ntsc;
    request.frame_rows = request.fit_width != 0 ? (how >> 3 & 3) : 0;
    request.box_rows = (how & 32) != 0 ? 192 : 0;
    loaded_picture loaded;
    const int code = picture_load(path.c_str(), request, loaded);
    if (code != NO_ERROR) {
        // A refusal says why, in one line.
        check(!loaded.reason.empty() && loaded.reason.back() == '\n');
        check(loaded.reason.find('\n') == loaded.reason.size() - 1);
        return 0;
    }
    if (loaded.frames_not_dividing)
        return 0;
    if (loaded.fitted) {
        const rgba_picture& fitted = loaded.fit.picture;
        check(fitted.width >= 1 && fitted.width <= request.fit_width);
        check(fitted.height >= 1 && fitted.pixels.size() == static_cast<std::size_t>(fitted.width) *
                                                               static_cast<std::size_t>(fitted.height));
        if (loaded.frames > 0)
            check(fitted.height % loaded.frames == 0 && loaded.frame_rows * loaded.frames == fitted.height);
    } else if (loaded.kept) {
        check(loaded.picture.width == loaded.width);
        check(loaded.picture.pixels.size() ==
              static_cast<std::size_t>(loaded.picture.width) * static_cast<std::size_t>(loaded.picture.height));
    }
    if (loaded.frames > 0 && !loaded.fitted)
        check(loaded.frame_rows >= 1 && loaded.height == loaded.frames * loaded.frame_rows);
    return 0;
}
