// Runs with the background table (-u): its block before the colour table, its page, the NTSC
// colours without -t, and the preview that shows each row on its background.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "colour_rows_fixture.h"
#include "artwork/console_palettes.h"
#include "converter/options.h"
#include "tests/support/file_bytes.h"
#include "tests/support/picture_decode.h"

namespace {

// rows40_ntsc.pcx and rows40_pal.pcx (tests/fixtures/colour_preview/make_pictures.sh): 40 x 8,
// index 0 black, 1 ... 7 console colours, 4 white. With -b4 the black pixels are set and white
// is background: only rows 6 (x 19, 20) and 7 (x 7) hold white, so rows 0 ... 5 keep the black of
// the rows above the first background pixel and row 7 repeats row 6's white.
class background_table_run : public colour_rows_run {};

// The ORG addresses of a source, in file order.
std::vector<unsigned> org_addresses(const std::string& text)
{
    std::vector<unsigned> addresses;
    for (std::size_t at = text.find("ORG $"); at != std::string::npos; at = text.find("ORG $", at + 1))
        addresses.push_back(static_cast<unsigned>(std::stoul(text.substr(at + 5, 4), nullptr, 16)));
    return addresses;
}

TEST_F(background_table_run, background_block_comes_first_on_the_page_below_the_colour_table)
{
    const struct {
        std::vector<std::string> args;
        std::string blocks;
    } cases[] = {
        // Black rows on black move to $04; rows 6 and 7 are black on white.
        {{"rows40_ntsc.pcx", "out.asm", "-t1", "-u", "-b4", "-r", "-o15"},
         "        ORG $f800\nscreen_pfbk:\n        DB   $00, $00, $00, $00, $00, $00, $0e, $0e\n"
         "        ORG $f900\nscreen_pfcol:\n        DB   $04, $04, $04, $04, $9a, $86, $00, $00\n"},
        // Without -t the background takes NTSC colours: index 1, PAL $46 (136, 86, 20), is NTSC
        // $24 (tests/fixtures/artwork/colour_picks.txt); row 0 has no pixel of it.
        {{"rows40_pal.pcx", "out.asm", "-u", "-b1", "-r", "-o1"},
         "        ORG $f800\nscreen_pfbk:\n        DB   $00\n        DB   $24\n        DB   $24\n"
         "        DB   $24\n        DB   $24\n        DB   $24\n        DB   $24\n        DB   $24\n"},
        // Words upside down, with the other blocks' labels, indents and comments.
        {{"rows40_pal.pcx", "out.asm", "-T2", "-u", "-b4", "-o98", "-c", "-13", "-20", "-nPF", "-p="},
         "PFbk=\n   DW$0e0e, $0000\n   DW$0000, $0000\nPFcol=\n   DW$0000, $a6b8\n   DW$0404, $0404\n"},
    };
    for (const auto& c : cases) {
        const run_result r = run(c.args);
        ASSERT_EQ(r.status, 0) << r.console;
        EXPECT_EQ(output(), with_blocks(c.args, c.blocks)) << c.args[0] << " " << c.args[2];
    }
}

// DASM refuses an ORG below the current address: the pages rise through the file in every
// layout, with and without the colour table.
TEST_F(background_table_run, org_addresses_rise_through_the_file)
{
    picture("two_rows.pcx");
    for (const char* name : {"rows40_ntsc.pcx", "two_rows.pcx"})
        for (const char* mode : {"-m1", "-m2", "-m3"})
            for (bool colours : {false, true}) {
                std::vector<std::string> args = {name, "out.asm", mode, "-u", "-r"};
                if (colours)
                    args.push_back("-t1");
                ASSERT_EQ(run(args).status, 0);
                const std::vector<unsigned> orgs = org_addresses(output());
                ASSERT_GE(orgs.size(), 4u);
                EXPECT_EQ(orgs[0], 0xf800u);
                EXPECT_EQ(orgs[1], colours ? 0xf900u : 0xfa00u);
                for (std::size_t i = 1; i < orgs.size(); ++i)
                    EXPECT_LT(orgs[i - 1], orgs[i]) << name << " " << mode << " colours " << colours;
            }
}

TEST_F(background_table_run, preview_shows_each_row_on_its_background)
{
    const std::vector<int> colour = {0x04, 0x04, 0x04, 0x04, 0x9a, 0x86, 0x00, 0x00};
    const std::vector<int> background = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0e, 0x0e};
    const console_rgb_palette& ntsc = console_colours(console_of_table(COLOUR_TABLE_NTSC));
    for (const char* preview : {"view.pcx", "view.png"}) {
        const run_result r = run({"rows40_ntsc.pcx", "out.asm", "-t1", "-u", "-b4", std::string("-v") + preview});
        ASSERT_EQ(r.status, 0) << r.console;
        const rgb_picture shown = std::string(preview) == "view.png" ? decode_png(dir / preview) : decode_pcx(dir / preview);
        ASSERT_EQ(shown.width, 160);
        ASSERT_EQ(shown.height, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 160; ++x) {
                const bool on = indices[static_cast<std::size_t>(y * 40 + x / 4)] != 4;
                const int value = on ? colour[static_cast<std::size_t>(y)] : background[static_cast<std::size_t>(y)];
                for (int k = 0; k < 3; ++k)
                    ASSERT_EQ(shown.rgb[static_cast<std::size_t>((y * 160 + x) * 3 + k)],
                              ntsc[static_cast<std::size_t>(value >> 1)][static_cast<std::size_t>(k)])
                        << preview << " at " << x << "," << y;
            }
    }
    // Without -t the playfield is white on the rows' backgrounds: with -b1 rows 1 ... 7 have the
    // background of index 1 (NTSC $44), row 0 none, so black.
    ASSERT_EQ(run({"rows40_ntsc.pcx", "out.asm", "-u", "-b1", "-vview.png"}).status, 0);
    const rgb_picture shown = decode_png(dir / "view.png");
    ASSERT_EQ(shown.rgb.size(), 160u * 8u * 3u);
    const auto pixel = [&shown](int x, int y) {
        const std::size_t at = static_cast<std::size_t>((y * 160 + x) * 3);
        return std::vector<int>{shown.rgb[at], shown.rgb[at + 1], shown.rgb[at + 2]};
    };
    const auto& purple = ntsc[0x44 >> 1];
    EXPECT_EQ(pixel(0, 1), (std::vector<int>{purple[0], purple[1], purple[2]})) << "row 1, x 0: index 1";
    EXPECT_EQ(pixel(20, 1), (std::vector<int>{255, 255, 255})) << "row 1, x 5: index 0, set";
    EXPECT_EQ(pixel(0, 0), (std::vector<int>{255, 255, 255})) << "row 0: all set";
    EXPECT_EQ(pixel(100, 7), (std::vector<int>{255, 255, 255}));
}

}  // namespace
