// The sink that keeps a whole picture: indices with the file's exact palette, colours
// numbered, the picture turned upright, and the screen's bounds.
#include "tool/picture/decoded/decoded_picture_sink.h"

#include <gtest/gtest.h>

#include <vector>

#include "tool/core/error_codes.h"

namespace {

// A stored 3 x 2 picture of indices 1 ... 6, row by row, handed to the sink turned by o.
decoded_picture turned_indices(picture_orientation o)
{
    decoded_picture picture;
    decoded_picture_sink sink(picture);
    picture_header header;
    header.width = 3;
    header.height = 2;
    header.indexed = true;
    header.palette_entries = 7;
    header.orientation = o;
    EXPECT_TRUE(sink.start(header).ok());
    const std::uint8_t rows[2][3] = {{1, 2, 3}, {4, 5, 6}};
    sink.put_indices(0, rows[0]);
    sink.put_indices(1, rows[1]);
    EXPECT_TRUE(sink.finish().ok());
    return picture;
}

// EXIF's orientations: stored
//   1 2 3
//   4 5 6
// shown upright.
TEST(decoded_picture_sink, turns_every_orientation_upright)
{
    struct {
        picture_orientation o;
        int width;
        std::vector<std::uint8_t> shown;
    } const cases[] = {
        {picture_orientation::upright, 3, {1, 2, 3, 4, 5, 6}},
        {picture_orientation::mirrored, 3, {3, 2, 1, 6, 5, 4}},
        {picture_orientation::upside_down, 3, {6, 5, 4, 3, 2, 1}},
        {picture_orientation::flipped, 3, {4, 5, 6, 1, 2, 3}},
        {picture_orientation::transposed, 2, {1, 4, 2, 5, 3, 6}},
        {picture_orientation::turned_right, 2, {4, 1, 5, 2, 6, 3}},
        {picture_orientation::transversed, 2, {6, 3, 5, 2, 4, 1}},
        {picture_orientation::turned_left, 2, {3, 6, 2, 5, 1, 4}},
    };
    for (const auto& c : cases) {
        const decoded_picture picture = turned_indices(c.o);
        EXPECT_EQ(picture.width, c.width) << static_cast<int>(c.o);
        EXPECT_EQ(picture.rows, 6 / c.width) << static_cast<int>(c.o);
        EXPECT_EQ(picture.pixels, c.shown) << static_cast<int>(c.o);
    }
}

// The palette keeps the file's 8-bit colours beside the 6-bit ones the screen takes.
TEST(decoded_picture_sink, keeps_the_exact_palette_beside_the_scaled_one)
{
    decoded_picture picture;
    decoded_picture_sink sink(picture);
    picture_header header;
    header.width = 1;
    header.height = 1;
    header.indexed = true;
    header.palette_entries = 2;
    header.palette[0] = {0x81, 0x42, 0xFF, 0};
    header.palette[1] = {0x10, 0x20, 0x30, 255};
    ASSERT_TRUE(sink.start(header).ok());
    const std::uint8_t index = 1;
    sink.put_indices(0, &index);
    ASSERT_TRUE(sink.finish().ok());
    EXPECT_EQ(picture.exact_palette[0], (rgba_pixel{0x81, 0x42, 0xFF, 0}));
    EXPECT_EQ(picture.palette[0], 0x81 >> 2);
    EXPECT_EQ(picture.palette[2], 0xFF >> 2);
    EXPECT_EQ(picture.palette[3], 0x10 >> 2);
}

// Asked to, an indexed picture with a transparent entry is taken by its colours, numbered as
// its truecolour twin would be: the transparent border is colour 0.
TEST(decoded_picture_sink, takes_an_indexed_picture_with_transparency_by_colours_when_asked)
{
    picture_header header;
    header.width = 3;
    header.height = 1;
    header.indexed = true;
    header.palette_entries = 2;
    header.palette[0] = {0x20, 0x40, 0x60, 255};
    header.palette[1] = {0xFF, 0xFF, 0xFF, 0};
    const std::uint8_t row[3] = {1, 0, 1};
    for (const bool by_colours : {false, true}) {
        decoded_picture picture;
        decoded_picture_sink sink(picture, by_colours);
        ASSERT_TRUE(sink.start(header).ok());
        sink.put_indices(0, row);
        ASSERT_TRUE(sink.finish().ok());
        if (!by_colours) {
            EXPECT_EQ(picture.pixels, (std::vector<std::uint8_t>{1, 0, 1}));
            EXPECT_TRUE(picture.rgba.empty());
            continue;
        }
        EXPECT_EQ(picture.pixels, (std::vector<std::uint8_t>{0, 1, 0}));
        EXPECT_EQ(picture.exact_palette[0], (rgba_pixel{0, 0, 0, 0}));
        EXPECT_EQ(picture.exact_palette[1], (rgba_pixel{0x20, 0x40, 0x60, 255}));
        ASSERT_EQ(picture.rgba.size(), 3u);
        EXPECT_EQ(picture.rgba[1], (rgba_pixel{0x20, 0x40, 0x60, 255}));
    }
}

// Colours are numbered from the border's most frequent one; the palette holds them exactly,
// all fully transparent pixels one transparent colour.
TEST(decoded_picture_sink, numbers_colours_and_keeps_them_exactly)
{
    decoded_picture picture;
    decoded_picture_sink sink(picture);
    picture_header header;
    header.width = 3;
    header.height = 3;
    ASSERT_TRUE(sink.start(header).ok());
    const rgba_pixel edge{0x0B, 0x16, 0x21, 255};
    const rgba_pixel inside{0xFE, 0x01, 0x7F, 255};
    const rgba_pixel clear_a{1, 2, 3, 0};
    const rgba_pixel rows[3][3] = {{clear_a, edge, edge}, {edge, inside, edge}, {edge, edge, rgba_pixel{9, 9, 9, 0}}};
    for (int y = 0; y < 3; ++y)
        sink.put_colours(y, rows[y]);
    ASSERT_TRUE(sink.finish().ok());
    EXPECT_EQ(picture.pixels, (std::vector<std::uint8_t>{1, 0, 0, 0, 2, 0, 0, 0, 1}));
    EXPECT_EQ(picture.exact_palette[0], edge);
    EXPECT_EQ(picture.exact_palette[1], (rgba_pixel{0, 0, 0, 0}));
    EXPECT_EQ(picture.exact_palette[2], inside);
    EXPECT_EQ(picture.palette[6], 0xFE >> 2);
}

// Wider than a PCX row: refused with its width; taller than the screen: the size, no rows.
TEST(decoded_picture_sink, keeps_the_screens_bounds)
{
    decoded_picture wide;
    decoded_picture_sink wide_sink(wide);
    picture_header header;
    header.width = 2046;
    header.height = 5;
    const decode_status refused = wide_sink.start(header);
    EXPECT_EQ(refused.code, PCX_LINE_TO_LONG);
    EXPECT_EQ(refused.reason, "The picture is 2046 pixels wide, more than the 2045 read.");

    // A picture turned a quarter is as wide as it is stored tall.
    header.width = 40;
    header.height = 2046;
    header.orientation = picture_orientation::turned_left;
    decoded_picture turned;
    decoded_picture_sink turned_sink(turned);
    EXPECT_EQ(turned_sink.start(header).code, PCX_LINE_TO_LONG);

    header.width = 40;
    header.height = 2049;
    header.orientation = picture_orientation::upright;
    decoded_picture tall;
    decoded_picture_sink tall_sink(tall);
    ASSERT_TRUE(tall_sink.start(header).ok());
    EXPECT_FALSE(tall_sink.wants_rows());
    EXPECT_TRUE(tall_sink.finish().ok());
    EXPECT_EQ(tall.height, 2049);
    EXPECT_EQ(tall.rows, 0);
}

// A 6-bit component widened, unless the file's own 8-bit value is that component times 4.
TEST(decoded_picture, exact_components_from_the_file_where_the_scaled_one_agrees)
{
    struct {
        std::uint8_t file;
        std::uint8_t six;
        std::uint8_t exact;
    } const cases[] = {
        {75, 18, 75}, {75, 40, 162}, {0, 63, 255}, {0, 0, 0}, {255, 63, 255}, {200, 70, 255},
    };
    for (const auto& c : cases)
        EXPECT_EQ(exact_component(c.file, c.six), c.exact) << int{c.file} << " " << int{c.six};
}

}  // namespace
