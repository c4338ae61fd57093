// PCX reader tests: a fresh reader and screen for every test, files built from header fields
// in a temporary directory, and the committed fixtures with their oracle decodes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tests/tool/screen/screen_fixture.h"
#include "tool/core/error_codes.h"
#include "tool/core/tool_state.h"
#include "tool/picture/pcx/pcx_reader.h"

using byte_vector = std::vector<std::uint8_t>;

// Header fields of a test file; the defaults describe a 256-colour picture.
struct pcx_fields {
    std::uint8_t manufacturer = 10;
    std::uint8_t version = 5;
    std::uint8_t encoding = 1;
    std::uint8_t bits_per_pixel = 8;
    std::uint16_t x_min = 0;
    std::uint16_t y_min = 0;
    std::uint16_t x_max = 3;
    std::uint16_t y_max = 0;
    std::uint16_t h_dpi = 72;
    std::uint16_t v_dpi = 72;
    std::uint8_t planes = 1;
    std::uint16_t line_bytes = 4;
    std::uint16_t palette_info = 1;
    byte_vector colormap;  // up to 48 bytes at offset 16
};

inline void put16(byte_vector& bytes, std::size_t at, std::uint16_t value)
{
    bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

inline byte_vector pcx_header_bytes(const pcx_fields& f)
{
    byte_vector bytes(128, 0);
    bytes[0] = f.manufacturer;
    bytes[1] = f.version;
    bytes[2] = f.encoding;
    bytes[3] = f.bits_per_pixel;
    put16(bytes, 4, f.x_min);
    put16(bytes, 6, f.y_min);
    put16(bytes, 8, f.x_max);
    put16(bytes, 10, f.y_max);
    put16(bytes, 12, f.h_dpi);
    put16(bytes, 14, f.v_dpi);
    for (std::size_t i = 0; i < f.colormap.size() && i < 48; ++i)
        bytes[16 + i] = f.colormap[i];
    bytes[65] = f.planes;
    put16(bytes, 66, f.line_bytes);
    put16(bytes, 68, f.palette_info);
    return bytes;
}

// Header, data and (when not empty) the 769-byte palette trailer: marker 12 and 768 bytes.
inline byte_vector pcx_file_bytes(const pcx_fields& f, const byte_vector& data,
                                  const byte_vector& palette = {})
{
    byte_vector bytes = pcx_header_bytes(f);
    bytes.insert(bytes.end(), data.begin(), data.end());
    if (!palette.empty()) {
        bytes.push_back(12);
        bytes.insert(bytes.end(), palette.begin(), palette.end());
    }
    return bytes;
}

inline std::string fixture_path(const std::string& name)
{
    return std::string(TARNOV_FIXTURES) + "/pcx/" + name;
}

inline void reset_picture_machine()
{
    tool_reset_all();
}

class pcx_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset_picture_machine();
        ASSERT_TRUE(work_.made());
        dir_ = work_.path();
    }

    void TearDown() override { reset_picture_machine(); }

    // Writes the bytes to a file of the test directory and gives its path.
    std::string write_file(const std::string& name, const byte_vector& bytes)
    {
        const std::string path = (dir_ / name).string();
        write_bytes(path, bytes);
        return path;
    }

    // Opens a picture and decodes rows with the decoder its kind asks for; each row holds
    // row_length pixels.
    std::vector<byte_vector> decode_rows(const std::string& path, int rows)
    {
        std::vector<byte_vector> result;
        EXPECT_EQ(pcx_open(path.c_str()), 0) << path;
        for (int i = 0; i < rows; ++i) {
            if (tool_state.pcx_kind == pcx_kind_planar)
                EXPECT_EQ(pcx_read_planar_row(static_cast<std::uint8_t>(tool_state.pcx_color_base)), 0);
            else
                EXPECT_EQ(pcx_read_row(), 0);
            EXPECT_EQ(tool_state.pcx_status, 0);
            result.emplace_back(tool_state.row_data, tool_state.row_data + tool_state.row_length);
        }
        return result;
    }

    std::filesystem::path dir_;

private:
    temp_dir work_{"tarnov_pcx"};
};
