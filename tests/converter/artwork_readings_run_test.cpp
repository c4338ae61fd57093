// How the built tarnov reads real pictures: a photo lit where it is bright, a logo on its plain
// background, a sprite sheet's cut-out alike from its palette and its RGBA twin, thin line art
// on transparency kept, -g by tolerance on colour bands, and -u black where a cut-out is
// transparent.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "artwork/colour_difference.h"
#include "artwork/fit.h"
#include "artwork/threshold.h"
#include "converter/colour_table.h"
#include "converter/options.h"
#include "tests/support/file_bytes.h"
#include "tests/support/picture_decode.h"
#include "tests/support/tarnov_process.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

fs::path artwork_fixture(const std::string& name) { return fs::path(TARNOV_FIXTURES) / "artwork" / name; }

// A fixture PNG decoded to RGBA by libspng (not tarnov's reader); empty when refused.
rgba_picture decode_rgba(const fs::path& path)
{
    spng_ihdr header{};
    const std::vector<std::uint8_t> rgba = spng_decode_file(read_bytes(path), SPNG_FMT_RGBA8, header);
    rgba_picture picture = make_rgba_picture(static_cast<int>(header.width), static_cast<int>(header.height));
    if (rgba.size() != picture.pixels.size() * 4)
        return {};
    std::memcpy(picture.pixels.data(), rgba.data(), rgba.size());
    return picture;
}

// The 40-pixel fit of a picture as the stage makes it (NTSC, one scanline a row, every row:
// the runs below give -y0).
rgba_picture fitted40(const rgba_picture& picture)
{
    fit_result fit = fit_picture(picture, 40, console_standard::ntsc, 1, 2048);
    return fit.ok ? fit.picture : rgba_picture{};
}

// The playfield pixels the preview shows lit (not black): 4 preview pixels a playfield pixel.
struct shown_mask {
    int width = 0;
    int height = 0;
    std::vector<bool> set;
};

shown_mask shown(const fs::path& preview)
{
    const rgb_picture picture = decode_png(preview);
    shown_mask mask{picture.width / 4, picture.height, {}};
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x) {
            const std::uint8_t* p = &picture.rgb[(static_cast<std::size_t>(y) * picture.width + 4 * x + 1) * 3];
            mask.set.push_back(p[0] != 0 || p[1] != 0 || p[2] != 0);
        }
    return mask;
}

class artwork_readings_run : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(work.made()); }

    // Runs tarnov on a fixture with options; out.asm and, with a -v option, the preview in work.
    run_result run(const fs::path& picture, std::vector<std::string> options)
    {
        std::vector<std::string> args = {picture.string(), "out.asm"};
        args.insert(args.end(), options.begin(), options.end());
        return run_tarnov(fs::path(work.path()), args);
    }

    std::string output() const { return read_file(fs::path(work.path()) / "out.asm"); }
    fs::path preview() const { return fs::path(work.path()) / "p.png"; }

    temp_dir work{"tarnov_artwork_readings"};
};

bool has_line_starting(const std::string& console, const std::string& start)
{
    return console.find("\n" + start) != std::string::npos;
}

// A portrait on a mottled backdrop has no plain border: read as a photo, its bright side is
// lit, so the preview's brightness follows the photo's (Pearson's r over the fitted pixels).
TEST_F(artwork_readings_run, a_portrait_is_a_photo_lit_where_it_is_bright)
{
    const run_result r = run(artwork_fixture("portrait_astronaut.png"), {"-w40", "-y0", "-vp.png"});
    ASSERT_EQ(r.status, 0) << r.console;
    EXPECT_TRUE(has_line_starting(r.console, "fitted to 40 pixels: a photo (no plain border), its bright side set above "))
        << r.console;
    EXPECT_NE(r.console.find(" (Otsu); -i sets the dark side, -l# the level\n"), std::string::npos) << r.console;
    const shown_mask mask = shown(preview());
    const rgba_picture fit = fitted40(decode_rgba(artwork_fixture("portrait_astronaut.png")));
    ASSERT_EQ(mask.width, fit.width);
    ASSERT_EQ(mask.height, fit.height);
    double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    const double n = static_cast<double>(mask.set.size());
    for (std::size_t i = 0; i < mask.set.size(); ++i) {
        const double x = luminance(fit.pixels[i]);
        const double y = mask.set[i] ? 1.0 : 0.0;
        sx += x;
        sy += y;
        sxx += x * x;
        syy += y * y;
        sxy += x * y;
    }
    const double correlation = (n * sxy - sx * sy) / std::sqrt((n * sxx - sx * sx) * (n * syy - sy * sy));
    EXPECT_GT(correlation, 0.6);

    // -i lights the dark side instead.
    const run_result inverted = run(artwork_fixture("portrait_astronaut.png"), {"-w40", "-y0", "-i", "-vp.png"});
    ASSERT_EQ(inverted.status, 0) << inverted.console;
    EXPECT_NE(inverted.console.find(" (Otsu); without -i the bright side, -l# the level\n"), std::string::npos)
        << inverted.console;
    const shown_mask dark = shown(preview());
    ASSERT_EQ(dark.set.size(), mask.set.size());
    for (std::size_t i = 0; i < mask.set.size(); ++i)
        ASSERT_NE(dark.set[i], mask.set[i]) << i;
}

// A logo on white keeps the border rule: white is background, the logo (light blue with a darker
// edge) set.
TEST_F(artwork_readings_run, a_logo_on_white_sets_the_logo)
{
    const run_result r = run(artwork_fixture("logo_mame_on_white.png"), {"-w40", "-y0", "-vp.png"});
    ASSERT_EQ(r.status, 0) << r.console;
    EXPECT_TRUE(has_line_starting(r.console,
                                  "fitted to 40 pixels: a picture on a plain background, its dark side set at or below "))
        << r.console;
    const shown_mask mask = shown(preview());
    const rgba_picture fit = fitted40(decode_rgba(artwork_fixture("logo_mame_on_white.png")));
    ASSERT_EQ(mask.set.size(), fit.pixels.size());
    std::size_t white = 0;
    std::size_t dark = 0;
    for (std::size_t i = 0; i < mask.set.size(); ++i) {
        const int l = luminance(fit.pixels[i]);
        if (l > 240) {
            ++white;
            EXPECT_FALSE(mask.set[i]) << i;
        } else if (l < 180) {
            ++dark;
            EXPECT_TRUE(mask.set[i]) << i;
        }
    }
    EXPECT_GT(white, mask.set.size() / 4);
    EXPECT_GT(dark, mask.set.size() / 20);
}

// The same sprite sheet as a palette with tRNS and as RGBA gives the same cut-out, at both
// widths: the transparency of either reaches the stage as alpha.
TEST_F(artwork_readings_run, a_palette_sprite_sheet_cuts_out_as_its_rgba_twin)
{
    for (const char* width : {"-w40", "-w20"}) {
        const run_result rgba = run(artwork_fixture("sprite_lbreakout_rgba.png"), {width});
        ASSERT_EQ(rgba.status, 0) << rgba.console;
        const std::string source = output();
        const run_result palette = run(artwork_fixture("sprite_lbreakout_palette.png"), {width});
        ASSERT_EQ(palette.status, 0) << palette.console;
        EXPECT_EQ(output(), source) << width;
        EXPECT_NE(source.find('1'), std::string::npos);
        const std::string notice = std::string("\nfitted to ") + (width + 2) + " pixels: cut-out, every pixel of alpha above ";
        const std::size_t at = rgba.console.find(notice);
        ASSERT_NE(at, std::string::npos) << rgba.console;
        const std::string line = rgba.console.substr(at, rgba.console.find('\n', at + 1) - at);
        EXPECT_TRUE(line.ends_with(" set; -l# thresholds inside it")) << line;
        EXPECT_NE(palette.console.find(line + "\n"), std::string::npos) << palette.console;
    }
}

// Lines of one or two pixels on a transparent 600-pixel picture, fitted to 40, are partly
// transparent: the cut-out's coverage level keeps them, agreeing with the same picture laid on
// white and set on the dark side of Otsu's level.
TEST_F(artwork_readings_run, thin_lines_on_transparency_stay)
{
    const run_result r = run(artwork_fixture("line_art_australia.png"), {"-w40", "-y0", "-vp.png"});
    ASSERT_EQ(r.status, 0) << r.console;
    EXPECT_EQ(r.console.find("warning"), std::string::npos) << r.console;
    const shown_mask mask = shown(preview());

    rgba_picture flat = decode_rgba(artwork_fixture("line_art_australia.png"));
    ASSERT_EQ(flat.width, 600);
    for (rgba_pixel& p : flat.pixels) {
        const auto on_white = [&](std::uint8_t c) {
            return static_cast<std::uint8_t>((c * p.a + 255 * (255 - p.a) + 127) / 255);
        };
        p = {on_white(p.r), on_white(p.g), on_white(p.b), 255};
    }
    const rgba_picture fit = fitted40(flat);
    ASSERT_EQ(fit.pixels.size(), mask.set.size());
    const std::vector<std::uint8_t> plane = luminance_plane(fit);
    const std::optional<int> level = otsu_level(covered_luminance_histogram(fit, plane));
    ASSERT_TRUE(level);
    std::size_t same = 0;
    std::size_t set = 0;
    std::size_t dark = 0;
    for (std::size_t i = 0; i < plane.size(); ++i) {
        const bool is_dark = plane[i] <= *level;
        same += is_dark == mask.set[i];
        set += mask.set[i];
        dark += is_dark;
    }
    EXPECT_GE(static_cast<double>(same), 0.85 * static_cast<double>(plane.size()));
    // Not an empty picture that agrees by its background alone: most of the dark pixels are set.
    EXPECT_GT(2 * set, dark);
}

// -g000000 on bands of colours over black: only black and the near-black within 10 are
// background, not blue, purple, slate grey, brown or the greys 64 and 128 (which an Otsu split
// of the differences took with black, the bright bands being so much farther). -g alone finds
// black on the border; a tolerance of 20 takes grey 64 (17.6 from black) as well.
TEST_F(artwork_readings_run, background_by_colour_takes_its_tolerance)
{
    const fs::path bands = fs::path(TARNOV_FIXTURES) / "stage" / "bands_on_black40.png";
    const std::string expected = read_file(fs::path(TARNOV_FIXTURES) / "stage" / "bands_on_black40.asm");
    for (const char* option : {"-g000000", "-g", "-g000000,10", "-g,10"}) {
        const run_result r = run(bands, {option});
        ASSERT_EQ(r.status, 0) << option << r.console;
        EXPECT_EQ(output(), expected) << option;
    }
    // Grey 64 is columns 20 ... 23, the right half's PF0 (the leftmost pixel in bit 4).
    const auto pf0b = [](const std::string& source) {
        const std::size_t at = source.find("screen_pf0b:\n");
        return at == std::string::npos ? std::string() : source.substr(at, source.find("screen_pf1b:") - at);
    };
    const std::string row = "        DB   %11110000\n";
    const std::string empty = "        DB   %00000000\n";
    std::string lit = "screen_pf0b:\n" + empty + empty;
    for (int y = 2; y < 8; ++y)
        lit += row;
    lit += empty + empty;
    EXPECT_EQ(pf0b(expected), lit);
    const run_result wide = run(bands, {"-g000000,20"});
    ASSERT_EQ(wide.status, 0) << wide.console;
    std::string dark = "screen_pf0b:\n";
    for (int y = 0; y < 10; ++y)
        dark += empty;
    EXPECT_EQ(pf0b(output()), dark);
    EXPECT_EQ(output().substr(0, output().find("screen_pf0b:")), expected.substr(0, expected.find("screen_pf0b:")));

    const run_result refused = run(bands, {"-g000000,0"});
    EXPECT_EQ(refused.status, 18);
    EXPECT_TRUE(refused.console.ends_with(
        "\nUnknown background tolerance: 0 (-gRRGGBB,N or -g,N with N 1 ... 100, in CIEDE2000)!\n"))
        << refused.console;
}

// The background table of a cut-out: its transparent pixels are black ($00), its fringe colours
// no row; with -gRRGGBB the transparent pixels are that colour.
TEST_F(artwork_readings_run, a_cut_out_background_table_is_black_where_transparent)
{
    const auto background_values = [](const std::string& source) {
        std::vector<std::string> values;
        const std::size_t begin = source.find("screen_pfbk:\n");
        const std::size_t end = source.find(":\n", begin + 13);
        if (begin == std::string::npos)
            return values;
        const std::string block = source.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        for (std::size_t at = block.find("DB   "); at != std::string::npos; at = block.find("DB   ", at + 1))
            values.push_back(block.substr(at + 5, block.find('\n', at) - at - 5));
        return values;
    };
    for (const char* picture : {"sprite_lbreakout_rgba.png", "icon_gvim_alpha.png"}) {
        const run_result r = run(artwork_fixture(picture), {"-w40", "-y0", "-u", "-t1"});
        ASSERT_EQ(r.status, 0) << picture << r.console;
        const std::vector<std::string> values = background_values(output());
        ASSERT_EQ(values.size(), 274u) << picture << output();
        for (const std::string& value : values)
            ASSERT_EQ(value, "%00000000") << picture;
    }
    const run_result blue = run(artwork_fixture("sprite_lbreakout_rgba.png"), {"-w40", "-y0", "-u", "-t1", "-g0000C0"});
    ASSERT_EQ(blue.status, 0) << blue.console;
    const std::string value = "%" + binary_digits(console_colour_value({0, 0, 0xC0}, COLOUR_TABLE_NTSC));
    const std::vector<std::string> values = background_values(output());
    ASSERT_EQ(values.size(), 274u);
    for (const std::string& v : values)
        ASSERT_EQ(v, value);
}

}  // namespace
