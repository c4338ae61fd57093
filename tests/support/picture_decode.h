// Pictures written by the converter, decoded into RGB: PNG by libspng's decoder, PCX by the
// toolkit's reader (indices) and the 8-bit palette trailer of the file as it stands.
#pragma once

#include <spng.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/spng_decode.h"
#include "tool/picture/pcx/pcx_reader.h"

struct rgb_picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // three bytes per pixel, rows from the top
};

inline rgb_picture decode_png(const std::filesystem::path& path)
{
    rgb_picture picture;
    spng_ihdr header{};
    std::vector<std::uint8_t> rgb = spng_decode_file(read_bytes(path), SPNG_FMT_RGB8, header);
    if (rgb.empty())
        return picture;
    picture.width = static_cast<int>(header.width);
    picture.height = static_cast<int>(header.height);
    picture.rgb = std::move(rgb);
    return picture;
}

inline rgb_picture decode_pcx(const std::filesystem::path& path)
{
    rgb_picture picture;
    const std::vector<std::uint8_t> file = read_bytes(path);
    if (file.size() < 128 + 769 || file[file.size() - 769] != 12 || pcx_open(path.c_str()) != 0)
        return picture;
    const int width = pcx_width(pcx_header);
    const int height = pcx_height(pcx_header);
    const std::uint8_t* palette = file.data() + file.size() - 768;
    for (int y = 0; y < height; ++y) {
        pcx_read_row();
        for (int x = 0; x < width; ++x)
            for (int k = 0; k < 3; ++k)
                picture.rgb.push_back(palette[row_buffer[x] * 3 + k]);
    }
    pcx_close();
    picture.width = width;
    picture.height = height;
    return picture;
}
