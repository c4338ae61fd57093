// Converting PNG pictures and the further PCX kinds with the built tarnov: whole output files,
// console messages and exit statuses.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/tarnov_process.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Runs the built program on fixture pictures and judges it by its exit status, its console text
// and the files in the run directory. A test copies a picture in with picture(), calls
// run_tarnov() on that directory and compares the source written with a stored one, or, for the
// pipe, with that of a second run. SetUp() must have filled dir before this, as both the copies
// and the runs use it. Googletest builds a new fixture object for each test, but the cases looped
// over inside one test share a directory and whatever earlier cases left there.
class picture_load_run : public testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes googletest skip the test body, so no test goes on to copy
        // files under an empty dir.
        ASSERT_TRUE(work.made());
        dir = work.path();
    }

    // Copies fixtures/<path> into the run directory as name.
    void picture(const std::string& path, const std::string& name)
    {
        // Overwriting is needed because the table tests copy one case after another to in.pic;
        // without it the second copy would throw.
        fs::copy_file(fs::path(TARNOV_FIXTURES) / path, dir / name, fs::copy_options::overwrite_existing);
    }

    static std::string fixture_text(const std::string& path) { return read_file(fs::path(TARNOV_FIXTURES) / path); }

    // A member rather than a local of SetUp, so that it lives as long as the fixture object and
    // outlasts the test body.
    temp_dir work{"tarnov_picture_load"};
    fs::path dir;
};

TEST_F(picture_load_run, pictures_convert_to_the_source_of_their_pixels)
{
    // Rows may share a source: the truecolour scene, its interlaced form and the 24-bit PCX must
    // all give scene_magick_rgb_m2_o3.asm. Each row needs at least one option, since the failure
    // message below reads options[0].
    struct {
        const char* picture;
        std::vector<std::string> options;
        const char* source;
        const char* size;
    } const cases[] = {
        // PNG: indexed, truecolour, interlaced truecolour, 1-bit grey, with alpha.
        {"png/scene_pillow_indexed.png", {"-c"}, "png/scene_pillow_indexed_c.asm", "40x12"},
        {"png/scene_magick_rgb.png", {"-m2", "-o3"}, "png/scene_magick_rgb_m2_o3.asm", "40x12"},
        {"png/scene_magick_interlaced.png", {"-m2", "-o3"}, "png/scene_magick_rgb_m2_o3.asm", "40x12"},
        {"png/art_netpbm_grey1.png", {"-c", "-r"}, "png/art_grey1_c_r.asm", "20x6"},
        {"png/alpha_magick_rgba.png", {"-o194"}, "png/alpha_magick_rgba_o194.asm", "40x6"},
        {"png/alpha_magick_rgba.png", {"-b1", "-m1"}, "png/alpha_magick_rgba_b1_m1.asm", "40x6"},
        // The PCX files made of the same pictures by ImageMagick's `convert pic.png pic.pcx`
        // (24- and 32-bit) and netpbm's `pngtopnm pic.png | ppmtopcx` (monochrome) convert
        // like the PNG pictures.
        {"pcx/scene_magick_24bit.pcx", {"-m2", "-o3"}, "png/scene_magick_rgb_m2_o3.asm", "40x12"},
        {"pcx/alpha_magick_32bit.pcx", {"-o194"}, "png/alpha_magick_rgba_o194.asm", "40x6"},
        {"pcx/art_netpbm_mono.pcx", {"-c", "-r"}, "png/art_grey1_c_r.asm", "20x6"},
        // 4-bit packed, with the header palette's indices.
        {"pcx/scene_netpbm_packed4.pcx", {"-c", "-r"}, "pcx/scene_netpbm_packed4_c_r.asm", "40x12"},
    };
    for (const auto& c : cases) {
        picture(c.picture, "in.pic");
        std::vector<std::string> args = {"in.pic", "out.asm"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const run_result r = run_tarnov(dir, args);
        // Stops the whole test at the first failed run, because out.asm could still hold the
        // source of the case before it.
        ASSERT_EQ(r.status, 0) << c.picture << r.console;
        // The leading newline ties the match to the start of a console line.
        EXPECT_NE(r.console.find(std::string("\nPicture size: ") + c.size), std::string::npos) << r.console;
        EXPECT_EQ(read_file(dir / "out.asm"), fixture_text(c.source)) << c.picture << " " << c.options[0];
        EXPECT_FALSE(fs::exists(dir / "tool_log.txt"));
    }
}

TEST_F(picture_load_run, a_png_picture_is_known_by_its_signature_whatever_its_name)
{
    const std::string expected = fixture_text("png/art_grey1_c_r.asm");
    // The same bytes under a fitting, a misleading, a missing and an unrelated extension must give
    // one and the same source.
    for (const char* name : {"art.png", "art.pcx", "art", "ART.PNG.BAK"}) {
        picture("png/art_netpbm_grey1.png", name);
        const run_result r = run_tarnov(dir, {name, "out.asm", "-c", "-r"});
        ASSERT_EQ(r.status, 0) << name << r.console;
        EXPECT_EQ(read_file(dir / "out.asm"), expected) << name;
    }
    // And a PCX picture named .png is a PCX picture.
    picture("pcx/art_netpbm_mono.pcx", "mono.png");
    ASSERT_EQ(run_tarnov(dir, {"mono.png", "out.asm", "-c", "-r"}).status, 0);
    EXPECT_EQ(read_file(dir / "out.asm"), expected);
}

TEST_F(picture_load_run, a_picture_read_from_a_pipe_is_read_once_by_the_pcx_reader)
{
    // Looking for a PNG signature or a further PCX kind would read the pipe twice: its first
    // bytes would be lost, or the second open would wait for a writer that never comes.
    picture("converter/planar_netpbm.pcx", "file.pcx");
    // The run on the regular file provides the expected source, so the pipe run is compared with
    // the same options and bytes and needs no stored fixture.
    ASSERT_EQ(run_tarnov(dir, {"file.pcx", "from_file.asm", "-c", "-r"}).status, 0);
    const std::string bytes = read_file(dir / "file.pcx");
    ASSERT_EQ(mkfifo((dir / "pipe.pcx").c_str(), 0600), 0);
    // Opening a FIFO for writing blocks until a reader opens it, so the writer needs a process of
    // its own while this one runs the converter.
    const pid_t writer = fork();
    if (writer == 0) {
        std::FILE* pipe = std::fopen((dir / "pipe.pcx").c_str(), "wb");
        const bool sent = pipe != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), pipe) == bytes.size();
        // fclose comes before the test of sent, so the pipe is closed even after a short write,
        // and its result counts because buffered bytes may only go out then. _exit ends the child
        // without running the exit handlers or flushing the stdio buffers it inherited from the
        // test process.
        _exit(pipe != nullptr && std::fclose(pipe) == 0 && sent ? 0 : 1);
    }
    const run_result r = run_tarnov(dir, {"pipe.pcx", "from_pipe.asm", "-c", "-r"});
    int writer_status = 0;
    // Reaps the child once the converter has finished, so it doesn't linger as a zombie.
    ASSERT_EQ(waitpid(writer, &writer_status, 0), writer);
    EXPECT_EQ(r.status, 0) << r.console;
    EXPECT_EQ(read_file(dir / "from_pipe.asm"), read_file(dir / "from_file.asm"));
}

TEST_F(picture_load_run, refused_pictures_give_their_status_and_message_and_no_output)
{
    // The runs below are told to write new.asm, so this file is a bystander whose text must be
    // unchanged at the end.
    write_file(dir / "out.asm", "kept\n");
    struct {
        // Status 3 goes with pictures that fail to load, 4 with those that decode but have a size
        // that can't be converted. The two wide pictures sit on either side of the reading limit:
        // 2046 pixels give 3, while 2045 are read and then give 4 for not being 20 or 40.
        // tall_3000.png has a valid width of 20, so its height is what gets reported.
        const char* picture;
        int status;
        const char* end;  // of the console
    } const cases[] = {
        {"png/bad_crc_idat.png", 3,
         "Error loading picture file \"in.pic\"\nDamaged: the checksum of its IDAT chunk is wrong.\n"},
        {"png/truncated_in_idat.png", 3,
         "Error loading picture file \"in.pic\"\nTruncated: the file ends inside its IDAT chunk.\n"},
        {"png/no_palette.png", 3,
         "Error loading picture file \"in.pic\"\nDamaged: an indexed picture without its palette.\n"},
        {"png/huge_size.png", 3,
         "Error loading picture file \"in.pic\"\nThe picture is 100000 pixels wide, more than the 2045 read.\n"},
        {"png/wide_2046.png", 3,
         "Error loading picture file \"in.pic\"\nThe picture is 2046 pixels wide, more than the 2045 read.\n"},
        {"png/ztxt_bomb.png", 3,
         "Error loading picture file \"in.pic\"\nDamaged: its zTXt chunk inflates to more than 1 MB.\n"},
        {"png/signature_only.png", 3,
         "Error loading picture file \"in.pic\"\nTruncated: the file ends before the picture's end chunk.\n"},
        // Pictures that decode but do not fit: the size line, then the size message.
        {"png/pillow_rgb.png", 4, "\nPicture size: 37x9\nPicture has wrong x size of 37, should be either 20 or 40.\n"
         "Try -w40 (or -w20): the picture is fitted to the playfield's width.\n"},
        {"png/wide_2045.png", 4, "\nPicture size: 2045x1\nPicture has wrong x size of 2045, should be either 20 or 40.\n"
         "Try -w40 (or -w20): the picture is fitted to the playfield's width.\n"},
        {"png/tall_3000.png", 4, "\nPicture size: 20x3000\nPicture has wrong y size of 3000, should be at most 2048.\n"},
        {"pcx/netpbm_24bit.pcx", 4, "\nPicture size: 45x7\nPicture has wrong x size of 45, should be either 20 or 40.\n"
         "Try -w40 (or -w20): the picture is fitted to the playfield's width.\n"},
        {"pcx/netpbm_planes3.pcx", 4, "\nPicture size: 29x5\nPicture has wrong x size of 29, should be either 20 or 40.\n"
         "Try -w40 (or -w20): the picture is fitted to the playfield's width.\n"},
    };
    for (const auto& c : cases) {
        picture(c.picture, "in.pic");
        const run_result r = run_tarnov(dir, {"in.pic", "new.asm"});
        // Non-fatal checks let the remaining cases run after a mismatch. As nothing deletes
        // new.asm, one case that wrote it would make the later ones fail here too.
        EXPECT_EQ(r.status, c.status) << c.picture;
        // Only the end of the console is compared, so whatever is printed before the message
        // doesn't matter.
        EXPECT_TRUE(ends_with(r.console, c.end)) << c.picture << ":" << r.console;
        EXPECT_FALSE(fs::exists(dir / "new.asm")) << c.picture;
        EXPECT_FALSE(fs::exists(dir / "tool_log.txt")) << c.picture;
    }
    EXPECT_EQ(read_file(dir / "out.asm"), "kept\n");
}

}  // namespace
