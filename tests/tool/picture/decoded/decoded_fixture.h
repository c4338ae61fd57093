// Comparing a decoded picture with what other decoders made of the same fixture file.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tool/picture/decoded/decoded_picture.h"

// Expects picture to be width x height with the indices of base + ".idx" and the 6-bit palette
// of base + ".pal" (768 bytes), both written by the fixture script from other decoders.
inline void expect_decoded_as(const decoded_picture& picture, const std::string& base, int width, int height)
{
    EXPECT_EQ(picture.width, width);
    EXPECT_EQ(picture.height, height);
    ASSERT_EQ(picture.rows, height);
    const std::vector<std::uint8_t> indices = read_bytes(base + ".idx");
    ASSERT_EQ(indices.size(), static_cast<std::size_t>(width * height));
    ASSERT_EQ(picture.pixels.size(), indices.size());
    for (std::size_t i = 0; i < indices.size(); ++i)
        ASSERT_EQ(picture.pixels[i], indices[i]) << "pixel " << i % width << "," << i / width;
    const std::vector<std::uint8_t> palette = read_bytes(base + ".pal");
    ASSERT_EQ(palette.size(), 768u);
    for (int i = 0; i < 768; ++i)
        ASSERT_EQ(picture.palette[i], palette[i]) << "entry " << i / 3 << " component " << i % 3;
}

// The picture's kept colours as bytes: red, green, blue and alpha of each pixel, top row first.
inline std::vector<std::uint8_t> rgba_bytes(const decoded_picture& picture)
{
    std::vector<std::uint8_t> bytes;
    for (const rgba_pixel& p : picture.rgba)
        bytes.insert(bytes.end(), {p.r, p.g, p.b, p.a});
    return bytes;
}
