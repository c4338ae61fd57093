// Decoded pictures: room for their rows and their way onto the screen.
#include "tool/picture/decoded/decoded_picture.h"

#include <new>

#include "tool/core/error_codes.h"
#include "tool/screen/palette_store.h"
#include "tool/screen/screen_driver.h"

// Sizes a decoded_picture, empties it after a failed decode, fills its 8-bit colours and draws it.
// decoded_picture_start sets rows to height only once the buffers exist, so rows stays 0 after a
// failed allocation and also for a size out of bounds, which still returns NO_ERROR with width and
// height kept. decoded_picture_number_colours_exactly needs rgba filled and the final numbers in
// pixels. decoded_picture_put draws from the indices and the 6-bit palette and does not look at
// rgba.
int decoded_picture_start(decoded_picture& picture, int width, int height, bool with_colours)
{
    picture.pixels.clear();
    picture.pixels.shrink_to_fit();
    picture.rgba.clear();
    picture.rgba.shrink_to_fit();
    picture.too_many_colours = false;
    picture.width = width;
    picture.height = height;
    picture.rows = 0;
    for (std::uint8_t& component : picture.palette)
        component = 0;
    for (rgba_pixel& entry : picture.exact_palette)
        entry = rgba_pixel{0, 0, 0, 255};
    if (width < 1 || width > decoded_max_width || height < 1 || height > decoded_max_rows)
        return NO_ERROR;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    try {
        picture.pixels.assign(count, 0);
        if (with_colours)
            picture.rgba.assign(count, rgba_pixel{});
    } catch (const std::bad_alloc&) {
        picture.pixels.clear();
        picture.pixels.shrink_to_fit();
        return GENERIC_MEMORY_NOT_AVAILABLE;
    }
    picture.rows = height;
    return NO_ERROR;
}

std::uint8_t exact_component(std::uint8_t file_value, std::uint8_t six_bits)
{
    // File value 200 with 50 held gives 200 back, since 200 >> 2 is 50; file value 50 with 50 held
    // does not match, so 50 is widened to 200 | 3 = 203.
    if (file_value >> 2 == six_bits)
        return file_value;
    const int c = six_bits > 63 ? 63 : six_bits;
    return static_cast<std::uint8_t>(c << 2 | c >> 4);
}

void decoded_picture_number_colours_exactly(decoded_picture& picture)
{
    for (rgba_pixel& entry : picture.exact_palette)
        entry = {0, 0, 0, 255};
    if (picture.rgba.size() != picture.pixels.size())
        return;
    for (std::size_t i = 0; i < picture.rgba.size(); ++i) {
        const rgba_pixel c = picture.rgba[i];
        // Pixels sharing an index overwrite the entry with the same colour; fully transparent ones
        // may differ in red, green and blue, so they are all written as zeros.
        picture.exact_palette[picture.pixels[i]] = c.a == 0 ? rgba_pixel{0, 0, 0, 0} : c;
    }
}

int decoded_picture_result(int result, decoded_picture& picture)
{
    if (result != NO_ERROR) {
        picture.rows = 0;
        picture.pixels.clear();
        picture.pixels.shrink_to_fit();
        picture.rgba.clear();
        picture.rgba.shrink_to_fit();
    }
    return result;
}

int decoded_picture_put(const decoded_picture& picture, int x, int y)
{
    if (screen_driver.vesa_mode == 0 || screen_driver.put_line == nullptr)
        return TOOL_NO_VESA_MODE_ACTIVE;
    // The palette first, as the PCX reader sets it before its first row.
    set_palette_range(0, palette_entries, picture.palette);
    // With no rows the width is taken as 0, since the declared one may be negative; the loop then
    // draws nothing, though the palette has been set.
    const auto width = static_cast<std::size_t>(picture.rows > 0 ? picture.width : 0);
    for (int i = 0; i < picture.rows; ++i)
        screen_driver.put_line(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y + i),
                               picture.pixels.data() + static_cast<std::size_t>(i) * width,
                               static_cast<std::uint16_t>(width));
    return NO_ERROR;
}
