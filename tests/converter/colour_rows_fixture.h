// Fixture of the colour and background table runs: rows40_ntsc.pcx and rows40_pal.pcx
// (tests/fixtures/colour_preview/make_pictures.sh) in the run directory, their 40 x 8 indices,
// and the source a run gives without its row colour tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "conversion_fixture.h"
#include "tests/support/file_bytes.h"

class colour_rows_run : public conversion_run {
protected:
    void SetUp() override
    {
        conversion_run::SetUp();
        const std::filesystem::path fixtures = std::filesystem::path(TARNOV_FIXTURES) / "colour_preview";
        for (const char* name : {"rows40_ntsc.pcx", "rows40_pal.pcx"})
            std::filesystem::copy_file(fixtures / name, dir / name);
        indices = read_bytes(fixtures / "rows40.idx");
    }

    // The source of the same run without -t, -T and -u (written to plain.asm), with blocks put
    // after its row comments and before its first block.
    std::string with_blocks(const std::vector<std::string>& args, const std::string& blocks)
    {
        std::vector<std::string> plain;
        for (const std::string& a : args)
            if (a.rfind("-t", 0) != 0 && a.rfind("-T", 0) != 0 && a != "-u")
                plain.push_back(a);
        plain[1] = "plain.asm";
        EXPECT_EQ(run(plain).status, 0);
        const std::string text = output("plain.asm");
        std::size_t comments = 0;
        while (comments < text.size() && text[comments] == ';')
            comments = text.find('\n', comments) + 1;
        return text.substr(0, comments) + blocks + text.substr(comments);
    }

    std::vector<std::uint8_t> indices;  // the pictures' indices, rows from the top
};
