// Every format tarnov reads, with the built tarnov: the same picture in each format gives the
// same source; photos are fitted at any size, upright as their EXIF orientation says.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "conversion_fixture.h"
#include "tests/support/picture_decode.h"

namespace fs = std::filesystem;

namespace {

class picture_formats_run : public conversion_run {
protected:
    // Copies fixtures/formats/<name> into the run directory.
    void format_picture(const std::string& name)
    {
        fs::copy_file(fs::path(TARNOV_FIXTURES) / "formats" / name, dir / name, fs::copy_options::overwrite_existing);
    }


    // The share of preview pixels two runs agree on (their previews, PNG files).
    double preview_agreement(const std::string& a, const std::string& b, const std::vector<std::string>& options)
    {
        std::vector<std::string> with_a = options;
        with_a.push_back("-va.png");
        std::vector<std::string> with_b = options;
        with_b.push_back("-vb.png");
        if (converted(a, with_a).empty() || converted(b, with_b).empty())
            return 0;
        const rgb_picture pa = decode_png(dir / "a.png");
        const rgb_picture pb = decode_png(dir / "b.png");
        EXPECT_EQ(pa.width, pb.width);
        EXPECT_EQ(pa.height, pb.height);
        if (pa.rgb.size() != pb.rgb.size() || pa.rgb.empty())
            return 0;
        std::size_t same = 0;
        for (std::size_t i = 0; i < pa.rgb.size(); i += 3)
            same += pa.rgb[i] == pb.rgb[i] && pa.rgb[i + 1] == pb.rgb[i + 1] && pa.rgb[i + 2] == pb.rgb[i + 2];
        return static_cast<double>(same) / static_cast<double>(pa.rgb.size() / 3);
    }
};

// The example scene in every lossless format: indexed ones by their indices with the file's
// exact colours, truecolour ones by their numbered colours, all alike, colour table included.
TEST_F(picture_formats_run, one_picture_in_every_lossless_format_gives_one_source)
{
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{}, std::vector<std::string>{"-t1", "-u"}, std::vector<std::string>{"-t2", "-m2"}}) {
        format_picture("scene.png");
        const std::string png = converted("scene.png", options);
        ASSERT_FALSE(png.empty());
        for (const char* other : {"scene.gif", "scene.bmp", "scene_rgb.png", "scene_rgb.bmp", "scene_rgb.webp"}) {
            format_picture(other);
            EXPECT_TRUE(converted(other, options) == png) << other << (options.empty() ? "" : " " + options[0]);
        }
    }
}

// JPEG photos, baseline, progressive and stored turned with their EXIF orientation, fit as the
// PNG they were made from (JPEG's loss and the turned blocks move a few pixels across the level).
TEST_F(picture_formats_run, jpeg_photos_fit_as_their_png_and_upright)
{
    fs::copy_file(fs::path(TARNOV_FIXTURES) / "artwork" / "photo_coffee.png", dir / "photo.png");
    for (const char* jpeg : {"photo.jpg", "photo_progressive.jpg", "photo_turned.jpg"}) {
        format_picture(jpeg);
        EXPECT_GT(preview_agreement("photo.png", jpeg, {"-w40", "-t1"}), 0.95) << jpeg;
    }
    const run_result turned = run({"photo_turned.jpg", "out.asm", "-w40"});
    EXPECT_NE(turned.console.find("\nPicture size: 160x107\n"), std::string::npos) << turned.console;
}

// A 12-megapixel photo: fitted with -w (decoded at a smaller scale), refused without it.
TEST_F(picture_formats_run, a_phone_sized_photo_is_fitted_with_w_and_refused_without)
{
    const std::string made = "convert -size 4032x3024 gradient:white-black -quality 80 '" + (dir / "big.jpg").string() + "'";
    ASSERT_EQ(std::system(made.c_str()), 0);
    const run_result fitted = run({"big.jpg", "out.asm", "-w40"});
    EXPECT_EQ(fitted.status, 0) << fitted.console;
    EXPECT_NE(fitted.console.find("\nPicture size: 4032x3024"), std::string::npos) << fitted.console;
    const run_result plain = run({"big.jpg", "out.asm"});
    EXPECT_EQ(plain.status, 3);
    EXPECT_TRUE(ends_with(plain.console, "\nThe picture is 4032 pixels wide, more than the 2045 read.\n"))
        << plain.console;
}

// Taller than the screen: fitted with -w, refused without it.
TEST_F(picture_formats_run, a_picture_taller_than_the_screen_is_fitted_with_w)
{
    const std::string made = "convert -size 40x3000 gradient:white-black '" + (dir / "tall.png").string() + "'";
    ASSERT_EQ(std::system(made.c_str()), 0);
    const run_result fitted = run({"tall.png", "out.asm", "-w20", "-l"});
    EXPECT_EQ(fitted.status, 0) << fitted.console;
    const run_result plain = run({"tall.png", "out.asm", "-l"});
    EXPECT_EQ(plain.status, 4) << plain.console;
}

}  // namespace
