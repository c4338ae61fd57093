// The conversion run: command line, toolkit start, picture load, encoding, output.
#include "converter/conversion_run.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "converter/options.h"
#include "converter/picture_load.h"
#include "converter/playfield_encoder.h"
#include "converter/source_writer.h"
#include "converter/usage.h"
#include "tool/core/diagnostics.h"
#include "tool/core/error_codes.h"
#include "tool/core/tool_init.h"
#include "tool/picture/pcx_reader.h"
#include "tool/screen/vesa_mode.h"

namespace {

// Video memory holds 2048 rows of 640 bytes, so taller pictures cannot lie on the screen whole.
constexpr int max_picture_height = 2048;

// True when both names lead to the same existing file, however they are spelled.
bool same_file(const char* a, const char* b)
{
    struct stat sa {}, sb {};
    return stat(a, &sa) == 0 && stat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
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

// The output file as opened: only a regular file that this run created or truncated is
// removed after a failed write, never a device or another kind of file.
struct output_file {
    std::FILE* file = nullptr;
    bool regular = false;
    dev_t device = 0;
    ino_t inode = 0;
};

output_file open_output(const char* name)
{
    output_file out;
    out.file = std::fopen(name, "wb");
    struct stat info {};
    if (out.file != nullptr && fstat(fileno(out.file), &info) == 0 && S_ISREG(info.st_mode)) {
        out.regular = true;
        out.device = info.st_dev;
        out.inode = info.st_ino;
    }
    return out;
}

void remove_partial_output(const output_file& out, const char* name)
{
    struct stat info {};
    if (out.regular && lstat(name, &info) == 0 && S_ISREG(info.st_mode) &&
        info.st_dev == out.device && info.st_ino == out.inode)
        std::remove(name);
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
    if (std::strcmp(infile, outfile) == 0 || same_file(infile, outfile)) {
        std::printf("%s == %s, NOT ALLOWED\n", infile, outfile);
        std::fflush(stdout);
        return 1;
    }

    convert_options_reset();
    if (const int status = parse_options(argv); status != 0)
        return status;
    const convert_options_record& options = convert_options;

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
    const std::size_t playfield_size = static_cast<std::size_t>(width) * static_cast<std::size_t>(rows) + 7;
    std::unique_ptr<std::uint8_t[]> playfield(new (std::nothrow) std::uint8_t[playfield_size]);
    if (!playfield)
        return stop(5, "\nOut of memory, couldn't allocate %i bytes.\n", static_cast<int>(playfield_size));

    output_file out_file = open_output(outfile);
    if (out_file.file == nullptr)
        return stop(6, "\nCouldn't open output file \"%s\".\n", outfile);

    source_output out{out_file.file, false};
    const int stride = playfield_stride(width, options.playfield_mode);
    std::size_t index = 0;
    for (int y = 0; y < rows; ++y) {
        const std::string comment = encode_playfield_row(y, width, options.playfield_mode,
                                                         options.background, playfield.get(), index);
        if (options.comment)
            write_line(out, comment);
    }
    write_source(out, options, playfield.get(), stride, rows);

    // Success only when every byte has reached the file.
    const bool flushed = std::fflush(out_file.file) == 0;
    const bool closed = std::fclose(out_file.file) == 0;
    if (out.failed || !flushed || !closed) {
        remove_partial_output(out_file, outfile);
        return stop(6, "\nCouldn't write output file \"%s\".\n", outfile);
    }
    vesa_text_mode();
    tool_deinit();
    return 0;
}
