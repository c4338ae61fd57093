// The row colour tables: each row's colours matched against the console's colours by CIEDE2000.
#include "converter/colour_table.h"

#include <algorithm>

#include "artwork/console_palettes.h"
#include "converter/options.h"

namespace {

// The row's pixels that are set (or background), at most max_row_pixels of them.
struct row_pixels {
    std::array<rgba_pixel, max_row_pixels> pixels{};
    std::size_t count = 0;

    // The span covers just the filled part of the array and points into this object, so it must
    // not outlive it.
    std::span<const rgba_pixel> view() const { return {pixels.data(), count}; }
};

// The console entry of a colour: the lowest entry that is exactly the colour, else the nearest
// (greys among hue 0). A console colour thus gives its own value, also a dark one whose chroma
// is low enough to count as neutral.
int console_entry_of(const console_lab_palette& palette, rgb_colour colour)
{
    for (int i = 0; i < console_palette_entries; ++i)
        if (palette.rgb[static_cast<std::size_t>(i)] == colour)
            return i;
    return nearest_console_entry(palette, colour);
}

}  // namespace

int row_colour_index(const picture_row& row, int background)
{
    // One counter for each index; a pixel is used directly as the subscript, so it has to lie in 0
    // ... 255.
    int counts[256] = {};
    for (int x = 0; x < row.count; ++x) {
        const int colour = row.pixels[static_cast<std::size_t>(x)];
        if (colour != background)
            ++counts[colour];
    }
    int best = -1;
    // Ascending order with a strict comparison settles ties: with five pixels each of 3 and 7, 3
    // is taken first and 7 does not replace it.
    for (int colour = 0; colour < 256; ++colour)
        if (counts[colour] > 0 && (best < 0 || counts[colour] > counts[best]))
            best = colour;
    return best;
}

int row_colour_index(pixel_reader pixels, int y, int count, int background)
{
    return row_colour_index(read_picture_row(pixels, y, count), background);
}

std::uint8_t console_colour_value(rgb_colour colour, int colour_table)
{
    // The palette is converted anew on each call, whereas colour_table_rows converts it once and
    // keeps it.
    return console_value(console_entry_of(make_console_lab_palette(console_colours(console_of_table(colour_table))), colour));
}

colour_table_rows::colour_table_rows(const std::uint8_t* palette, int colour_table, int background, int rows,
                                     bool background_table)
    : console_(make_console_lab_palette(console_colours(console_of_table(colour_table)))),
      palette_(palette),
      background_(background),
      background_table_(background_table)
{
    // The mark has to be negative, since 0 is itself a valid entry.
    index_entries_.fill(-1);
    // A negative row count would turn into a huge size in the cast, so it reserves nothing.
    const std::size_t room = rows > 0 ? static_cast<std::size_t>(rows) : 0;
    values_.reserve(room);
    if (background_table_)
        background_values_.reserve(room);
}

rgb_colour colour_table_rows::colour_of_index(int index) const
{
    // Index 5, for example, reads bytes 15, 16 and 17 of the caller's palette.
    const std::uint8_t* entry = palette_ + index * 3;
    return {entry[0], entry[1], entry[2]};
}

int colour_table_rows::nearest_entry_of_index(int index)
{
    // A reference, so that the entry found below stays in the table and later rows with this index
    // skip the search.
    std::int16_t& entry = index_entries_[static_cast<std::size_t>(index)];
    if (entry < 0)
        entry = static_cast<std::int16_t>(console_entry_of(console_, colour_of_index(index)));
    return entry;
}

void colour_table_rows::add_entries(int foreground_entry, rgb_colour foreground_colour, int background_entry)
{
    // The background comes first, because the foreground below is measured against this row's
    // background entry; -1 leaves the entry of the rows above.
    if (background_entry >= 0)
        background_entry_ = background_entry;
    if (background_table_)
        background_values_.push_back(console_value(background_entry_));
    if (foreground_entry >= 0)
        value_ = console_value(visible_foreground_entry(console_, foreground_entry, background_entry_, foreground_colour));
    // Pushed outside the condition, so that a row without set pixels still gets its value and the
    // table keeps one a row.
    values_.push_back(value_);
}

void colour_table_rows::add_row(const picture_row& row)
{
    const int colour = row_colour_index(row, background_);
    int background_entry = -1;
    // The range check keeps background_ a valid subscript of index_entries_. One background pixel
    // is enough, as they all share one index and so one colour.
    if (background_table_ && background_ >= 0 && background_ <= 255)
        for (int x = 0; x < row.count; ++x)
            if (row.pixels[static_cast<std::size_t>(x)] == background_) {
                background_entry = nearest_entry_of_index(background_);
                break;
            }
    if (colour < 0)
        add_entries(-1, {}, background_entry);
    else
        add_entries(nearest_entry_of_index(colour), colour_of_index(colour), background_entry);
}

void colour_table_rows::add_row(const picture_row& row, std::span<const rgba_pixel> colours)
{
    row_pixels set;
    row_pixels unset;
    // Clamped before the cast, where a negative count would become huge; the upper limit is the
    // room in row_pixels.
    const std::size_t read = static_cast<std::size_t>(std::clamp(row.count, 0, max_row_pixels));
    const std::size_t count = std::min(read, colours.size());
    for (std::size_t x = 0; x < count; ++x) {
        // Each pixel goes to one side only, so neither side can hold more than count pixels.
        row_pixels& side = row.pixels[x] != background_ ? set : unset;
        side.pixels[side.count++] = colours[x];
    }
    // Fully transparent pixels weigh nothing: a row of them alone keeps the value above.
    const std::optional<rgb_colour> foreground = mean_colour(set.view());
    // Without a background table the entry passed on is -1, so background_entry_ stays 0 and the
    // foreground is measured against black.
    const std::optional<rgb_colour> background = background_table_ ? mean_colour(unset.view()) : std::nullopt;
    add_entries(foreground ? console_entry_of(console_, *foreground) : -1, foreground.value_or(rgb_colour{}),
                background ? console_entry_of(console_, *background) : -1);
}

std::vector<std::uint8_t> colour_table_values(pixel_reader pixels, int rows, int count,
                                              int background, const std::uint8_t* palette,
                                              int colour_table)
{
    colour_table_rows table(palette, colour_table, background, rows);
    // The rows have to go in from the top down, as a row without set pixels takes the value of the
    // one before it.
    for (int y = 0; y < rows; ++y)
        table.add_row(read_picture_row(pixels, y, count));
    return table.values();
}
