// The conversion run: command line, toolkit start, picture load, encoding, output.
#include "converter/conversion_run.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "converter/colour_table.h"
#include "converter/options.h"
#include "converter/output_file.h"
#include "converter/picture_load.h"
#include "converter/playfield_blocks.h"
#include "converter/playfield_encoder.h"
#include "converter/preview_picture.h"
#include "converter/source_writer.h"
#include "converter/usage.h"
#include "tool/core/diagnostics.h"
#include "tool/core/error_codes.h"
#include "tool/startup/tool_init.h"
#include "tool/screen/palette_store.h"
#include "tool/screen/screen_driver.h"
#include "tool/screen/vesa_mode.h"

namespace {

// Video memory holds 2048 rows of 640 bytes, so taller pictures cannot lie on the screen whole.
constexpr int max_picture_height = 2048;

// True when both names are equal or lead to the same existing file, however they are spelled.
bool same_file(const char* a, const char* b)
{
    struct stat sa {}, sb {};
    return std::strcmp(a, b) == 0 ||
           (stat(a, &sa) == 0 && stat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino);
}

// A late failure: back to text mode and the toolkit shut down, then its message on the normal
// console. Returns the exit status.
template <typename value_type>
int stop(int status, const char* format, value_type value)
{
    vesa_text_mode();
    tool_deinit();
    std::printf(format, value);
    std::fflush(stdout);
    return status;
}

}  // namespace

int tarnov_main(int argc, char** argv)
{
    std::printf("\nCall of");
    for (int i = 0; i < argc; ++i)
        std::printf(" %s", argv[i]);
    std::printf("\n");
    std::fflush(stdout);

    if (argc < 3) {
        print_usage();
        return 1;
    }
    const char* infile = argv[1];
    const char* outfile = argv[2];
    if (same_file(infile, outfile)) {
        std::printf("%s == %s, NOT ALLOWED\n", infile, outfile);
        std::fflush(stdout);
        return 1;
    }

    convert_options_reset();
    if (const int status = parse_options(argv); status != 0)
        return status;
    const convert_options_record& options = convert_options;
    const char* preview = options.preview_file.c_str();
    if (!options.preview_file.empty() && (same_file(preview, infile) || same_file(preview, outfile))) {
        std::printf("\nPreview file \"%s\" must differ from infile and outfile!\n", preview);
        std::fflush(stdout);
        return 13;
    }

    tool_log_init();
    tool_init();
    if (diagnostics.init_error == TOOL_INIT_ERROR)
        tool_exit(TOOL_INIT_ERROR);
    if (vesa_check() != 0)
        tool_exit(TOOL_INIT_ERROR);
    if (vesa_mode_available(0) != 0)
        tool_exit(TOOL_INIT_ERROR);
    // A failed mode set leaves no graphics mode active, and the picture load reports it.
    (void)vesa_set(0);

    int width = 0;
    int height = 0;
    if (const int loaded = picture_load(infile, width, height); loaded != 0)
        return stop(3, picture_load_message(loaded), infile);

    std::printf("\nPicture size: %ix%i", width, height);
    std::fflush(stdout);

    if (width != 20 && width != 40)
        return stop(4, "\nPicture has wrong x size of %i, should be either 20 or 40.\n", width);
    if (height > max_picture_height)
        return stop(4, "\nPicture has wrong y size of %i, should be at most 2048.\n", height);

    // A picture whose y_max lies below y_min has no rows: its source holds the labels only.
    const int rows = height > 0 ? height : 0;
    const int stride = playfield_stride(width, options.playfield_mode);
    const std::size_t playfield_size = static_cast<std::size_t>(stride) * static_cast<std::size_t>(rows);
    std::unique_ptr<std::uint8_t[]> playfield(new (std::nothrow) std::uint8_t[playfield_size]);
    if (!playfield)
        return stop(5, "\nOut of memory, couldn't allocate %i bytes.\n", static_cast<int>(playfield_size));

    output_file out_file;
    if (!out_file.open(outfile))
        return stop(6, "\nCouldn't open output file \"%s\".\n", outfile);

    source_output out{out_file.stream(), false};
    const playfield_layout layout = playfield_layout_for(stride, options.playfield_mode);
    std::size_t index = 0;
    for (int y = 0; y < rows; ++y) {
        const row_comment comment = encode_playfield_row(screen_driver.get_pixel, y, layout, options.background,
                                                         playfield.get(), index);
        if (options.comment)
            write_line(out, comment.view());
    }
    std::vector<std::uint8_t> colours;
    if (options.colour_table != COLOUR_TABLE_OFF)
        colours = colour_table_values(screen_driver.get_pixel, rows, layout.pixels, options.background,
                                      palette_store, options.colour_table);
    write_source(out, options, playfield.get(), stride, rows, colours.data());

    // Success only when every byte has reached the file; otherwise the previous output stays.
    if (!out_file.finish(out.failed))
        return stop(6, "\nCouldn't write output file \"%s\".\n", outfile);
    if (!options.preview_file.empty()) {
        const preview_source shown{playfield.get(), stride, options.playfield_mode, rows,
                                   colours.empty() ? nullptr : colours.data(), options.colour_table};
        const preview_result result = write_preview(options.preview_file.c_str(), shown);
        if (result != preview_result::written)
            return stop(14, preview_failure_format(result), options.preview_file.c_str());
    }
    vesa_text_mode();
    tool_deinit();
    return 0;
}
