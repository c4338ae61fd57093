// The conversion run: command line, toolkit start, picture load, encoding, output.
#include "converter/conversion_run.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>

#include "converter/artwork_run.h"
#include "converter/batari_source.h"
#include "converter/cartridge_writer.h"
#include "converter/colour_table.h"
#include "converter/exit_status.h"
#include "converter/load_reason.h"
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
#include "tool/file/same_file.h"
#include "tool/startup/tool_init.h"
#include "tool/screen/palette_store.h"
#include "tool/screen/screen_driver.h"
#include "tool/screen/vesa_mode.h"

namespace {

// Printed after the source when the page guard meets tables longer than a page.
constexpr const char* long_table_warning =
    "\nWarning: tables of %i bytes are longer than a page of %i: each starts on a page and crosses into the next.\n";

// Video memory holds 2048 rows of 640 bytes, so taller pictures cannot lie on the screen whole.
constexpr int max_picture_height = 2048;

// The line after the wrong width's message: the option that fits the picture.
constexpr const char* wrong_width_hint = "Try -w40 (or -w20): the picture is fitted to the playfield's width.\n";
constexpr const char* batari_wrong_width_hint = "Try -w32: the picture is fitted to batari Basic's 32 columns.\n";

// Printed when columns a 40-pixel picture loses to batari Basic's 32 hold set pixels.
constexpr const char* batari_dropped_warning =
    "\nWarning: columns 0 ... 3 and 36 ... 39 hold set pixels, batari Basic shows columns 4 ... 35 only (-w32 fits the whole picture).\n";

// True when both names are equal or lead to the same existing file, however they are spelled.
bool same_file(const char* a, const char* b)
{
    return std::strcmp(a, b) == 0 || same_existing_file(a, b);
}

// A late stop: back to text mode and the toolkit shut down, then the table's message with
// values and the line after it (empty: none) on the normal console. Returns the stop's exit
// status.
template <typename... value_types>
int stop_late_then(run_stop stop, const std::string& line, value_types... values)
{
    vesa_text_mode();
    tool_deinit();
    print_stop_message(exit_status_of(stop).message, values...);
    if (!line.empty())
        print_stop_message(line.c_str());
    return exit_status_value(stop);
}

// A late stop with the table's message.
template <typename... value_types>
int stop_late(run_stop stop, value_types... values)
{
    return stop_late_then(stop, std::string(), values...);
}

// What the start gives the load: the options, or the status the run ended with.
struct run_start {
    int status = -1;  // -1: go on; otherwise the exit status
    parsed_options parsed;
    const char* infile = nullptr;
    const char* outfile = nullptr;
};

// The command line: --version, the echo, the usage, the file names and the options.
run_start start_run(int argc, char** argv)
{
    run_start start;
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("tarnov %s\n", TARNOV_VERSION);
        std::fflush(stdout);
        start.status = exit_status_value(run_stop::converted);
        return start;
    }
    // The options are read first, printing nothing, so that -q (wherever it stands) leaves out
    // every line but errors and warnings, the echo of the command line first.
    if (argc >= 3)
        start.parsed = read_command_line(argv);
    if (!start.parsed.options.quiet) {
        std::printf("\nCall of");
        for (int i = 0; i < argc; ++i)
            std::printf(" %s", argv[i]);
        std::printf("\n");
        std::fflush(stdout);
    }
    if (argc < 3) {
        print_usage();
        start.status = exit_status_value(run_stop::usage_shown);
        return start;
    }
    start.infile = argv[1];
    start.outfile = argv[2];
    if (same_file(start.infile, start.outfile)) {
        start.status = report_stop(run_stop::same_files, start.infile, start.outfile);
        return start;
    }
    print_option_lines(start.parsed);
    if (start.parsed.status != 0) {
        start.status = start.parsed.status;
        return start;
    }
    const convert_options_record& options = start.parsed.options;
    const char* preview = options.preview_file.c_str();
    if (!options.preview_file.empty() && (same_file(preview, start.infile) || same_file(preview, start.outfile)))
        start.status = report_stop(run_stop::preview_name_taken, preview);
    const char* cartridge = options.cartridge_file.c_str();
    if (start.status < 0 && !options.cartridge_file.empty() &&
        (same_file(cartridge, start.infile) || same_file(cartridge, start.outfile) ||
         (!options.preview_file.empty() && same_file(cartridge, preview))))
        start.status = report_stop(run_stop::cartridge_name_taken, cartridge);
    return start;
}

// What the load gives the conversion: the picture (on the screen, or decided by the stage) and
// its frames.
struct run_load {
    int status = -1;  // -1: go on; otherwise the exit status
    loaded_picture loaded;
    bool staged = false;
    artwork_run_result stage;
    int width = 0;
    int height = 0;
    int frames = 0;  // 0: one picture; else the frames the rows are cut into
};

// The toolkit's start, the picture's load, its size checks, the artwork stage and the frames.
run_load load_run(const convert_options_record& options, const char* infile)
{
    run_load run;
    const bool batari = options.preset == PRESET_BATARI;
    diagnostics.quiet = options.quiet;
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

    // With -w the picture goes into the fit as it is decoded, at any size the budget allows.
    load_request request;
    request.fit_width = options.fit_width;
    request.console = console_of_table(options.colour_table);
    request.scanlines = options.scanlines_per_row;
    request.max_rows = max_picture_height;
    // Without -y the fit keeps within the frame's picture lines, rows of -k# scanlines each.
    // A cartridge (-x) shows the picture in its own frame, which may be another than the colours'.
    const console_standard frame = !options.cartridge_file.empty() && cartridge_pal(options) ? console_standard::pal
                                   : !options.cartridge_file.empty()                      ? console_standard::ntsc
                                                                                            : request.console;
    request.box_rows = options.fit_rows == FIT_ROWS_FRAME ? frame_picture_lines(frame) / options.scanlines_per_row
                                                          : options.fit_rows;
    // batari Basic's rows: 11 of 16 scanlines without -y, as tall as the kernel makes them.
    if (batari) {
        request.scanlines = batari_kernel_scanlines;
        request.box_rows = options.fit_rows == FIT_ROWS_FRAME ? batari_standard_rows : options.fit_rows;
    }
    request.frame_rows = options.frame_rows;
    loaded_picture& loaded = run.loaded;
    if (picture_load(infile, request, loaded) != 0) {
        run.status = stop_late_then(run_stop::picture_not_loaded, loaded.reason, infile);
        return run;
    }
    int width = loaded.width;
    int height = loaded.height;

    if (!options.quiet) {
        std::printf("\nPicture size: %ix%i", width, height);
        std::fflush(stdout);
    }

    if (batari && width != batari_columns && width != 40 && options.fit_width == 0) {
        run.status = stop_late_then(run_stop::batari_wrong_width, batari_wrong_width_hint, width);
        return run;
    }
    if (!batari && (width != 20 && width != 40) && options.fit_width == 0) {
        run.status = stop_late_then(run_stop::wrong_width, wrong_width_hint, width);
        return run;
    }
    if (height > max_picture_height && !loaded.fitted) {
        run.status = stop_late(run_stop::too_tall, height);
        return run;
    }
    // Frames: -f# cuts the rows (an animated GIF's stacked frames as well); an animated GIF
    // without -f gives its own; a fit of frames gives them fitted.
    const int source_rows = loaded.frames > 0 && options.frame_rows == 0 ? loaded.frames * loaded.frame_rows : height;
    if (loaded.frames_not_dividing ||
        (options.frame_rows > 0 && !loaded.fitted && source_rows % options.frame_rows != 0)) {
        run.status = stop_late(run_stop::frames_not_dividing, source_rows, options.frame_rows);
        return run;
    }
    if (loaded.fitted)
        run.frames = loaded.frames;
    else if (options.frame_rows > 0)
        run.frames = source_rows / options.frame_rows;
    else
        run.frames = loaded.frames;
    // batari Basic's text takes one picture: an animated GIF's first frame. A fit keeps within
    // the rows asked for; a picture taken as it is may have more.
    if (batari && !loaded.fitted && (run.frames > 0 ? height / run.frames : height) > batari_most_rows) {
        run.status = stop_late(run_stop::batari_too_tall, run.frames > 0 ? height / run.frames : height);
        return run;
    }

    // The artwork stage decides every pixel, background 0, once for all frames (one level, one
    // reading of the side); its indices and fitted source colours go to the conversion.
    run.staged = artwork_stage_wanted(options, loaded);
    if (run.staged) {
        run.stage = run_artwork(options, loaded, width, height);
        if (run.stage.how != artwork_run_result::outcome::done) {
            run.status = stop_late(run_stop::out_of_memory, width * height * 4);
            return run;
        }
        width = run.stage.width;
        height = run.stage.height;
        loaded.kept = false;
    }
    run.width = width;
    run.height = height;
    return run;
}

// The row y of the picture: from the stage's decisions, or from the screen.
picture_row picture_row_at(const run_load& load, int y, int count)
{
    if (!load.staged)
        return read_picture_row(screen_driver.get_pixel, y, count);
    picture_row row;
    row.count = std::clamp(count, 0, std::min(max_row_pixels, load.width));
    const std::uint8_t* decided = load.stage.indices.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(load.width);
    std::copy(decided, decided + row.count, row.pixels.begin());
    return row;
}

// The stop of a preview that was not written (its exit status), or -1 when it was.
int preview_stop(preview_result result, const char* preview)
{
    switch (result) {
    case preview_result::written:
        return -1;
    case preview_result::no_rows:
        return stop_late(run_stop::preview_no_rows, preview);
    case preview_result::no_memory:
        return stop_late(run_stop::preview_no_memory, preview);
    case preview_result::not_written:
        return stop_late(run_stop::preview_not_written, preview);
    }
    return -1;
}

// The warning on a nearly empty or full picture, where the index is not the artist's choice: a
// picture through the stage, or a truecolour picture read by its numbered colours.
void warn_on_set_share(const run_load& load, const convert_options_record& options, const set_share& share)
{
    if (load.staged)
        print_set_share_warning(share, load.stage.background);
    else if (load.loaded.kept)
        print_set_share_warning(share, options.background == 0 ? "index 0, the border's most frequent colour"
                                                                : "index " + std::to_string(options.background));
}

// Row y into the colour tables: a staged picture's with the source colours of its columns
// first ... first + count - 1, a picture of indices with its palette.
void add_colour_row(colour_table_rows& colours, const run_load& load, const picture_row& row, int y, int first,
                    int count)
{
    if (!load.staged) {
        colours.add_row(row);
        return;
    }
    const auto width = static_cast<std::size_t>(load.stage.colours.width);
    colours.add_row(row, std::span<const rgba_pixel>(load.stage.colours.pixels)
                             .subspan(static_cast<std::size_t>(y) * width + static_cast<std::size_t>(first),
                                      static_cast<std::size_t>(count)));
}

// The conversion: one pass over the rows for the encoder, the colour tables, the comments and
// the set share; then the source, the long-table warning and the preview.
int convert_run(const convert_options_record& options, const char* outfile, run_load& load)
{
    const int width = load.width;
    const int height = load.height;
    const char* preview = options.preview_file.c_str();

    // The blocks of this run, in output order: the encoder, the colour table, the writer and the
    // preview all walk this one table.
    const bool colour_table = options.colour_table != COLOUR_TABLE_OFF;
    const bool background_table = options.background_table;
    const bool row_colours = colour_table || background_table;
    const playfield_layout layout = playfield_layout_for(playfield_stride(width, options.playfield_mode),
                                                         options.playfield_mode, colour_table, background_table);
    // A background table without -t takes the NTSC colours.
    const int console_table = colour_table ? options.colour_table : COLOUR_TABLE_NTSC;

    // A picture whose y_max lies below y_min has no rows: its source holds the labels only.
    const int rows = height > 0 ? height : 0;
    const std::size_t playfield_size = static_cast<std::size_t>(layout.stride) * static_cast<std::size_t>(rows);
    std::unique_ptr<std::uint8_t[]> playfield(new (std::nothrow) std::uint8_t[playfield_size]);
    if (!playfield)
        return stop_late(run_stop::out_of_memory, static_cast<int>(playfield_size));

    // One pass over the picture: each row is read once, for the encoder, the colour tables and
    // the count of set pixels; the comment lines wait for the output file.
    // The exact colours of the picture's indices; the stage's rows carry their source colours.
    const palette_8_bits& palette = load.loaded.palette;
    std::optional<colour_table_rows> colours;
    if (row_colours)
        colours.emplace(palette.data(), console_table, options.background, rows, background_table);
    std::string comments;
    // Where the index is not the artist's choice, a nearly empty or full picture gets a warning.
    const bool warned = load.staged || load.loaded.kept;
    set_share share;
    std::size_t index = 0;
    const int frame_rows = load.frames > 0 ? rows / load.frames : 0;
    for (int y = 0; y < rows; ++y) {
        // Each frame's colour tables start as one picture's do.
        if (colours && frame_rows > 0 && y % frame_rows == 0)
            colours->start_frame();
        const picture_row row = picture_row_at(load, y, layout.pixels);
        const row_comment comment = encode_playfield_row(row, layout, options.background, playfield.get(), index);
        if (options.comment)
            comments += comment.view();
        if (warned)
            for (int x = 0; x < width && x < row.count; ++x)
                share.set += row.pixels[static_cast<std::size_t>(x)] != options.background;
        if (colours)
            add_colour_row(*colours, load, row, y, 0, load.stage.colours.width);
    }
    share.total = static_cast<std::size_t>(width) * static_cast<std::size_t>(rows);
    warn_on_set_share(load, options, share);

    output_file out_file;
    if (!out_file.open(outfile))
        return stop_late_then(run_stop::output_not_opened, output_open_reason(out_file.open_error()), outfile);
    source_output out{out_file.stream(), false};
    if (!comments.empty())
        write_line(out, comments);
    const std::uint8_t* const colour_values = colour_table ? colours->values().data() : nullptr;
    const std::uint8_t* const background_values = background_table ? colours->background_values().data() : nullptr;
    write_source(out, options, layout, playfield.get(), rows, colour_values, background_values, load.frames);

    // Success only when every byte has reached the file; otherwise the previous output stays.
    if (!out_file.finish(out.failed))
        return stop_late(run_stop::output_not_written, outfile);
    // A guarded table longer than a page cannot keep its loads within one page.
    const int table_rows = load.frames > 0 ? rows / load.frames : rows;
    if (options.page_guard && table_bytes(options, table_rows) > page_bytes) {
        std::printf(long_table_warning, static_cast<int>(table_bytes(options, table_rows)),
                    static_cast<int>(page_bytes));
        std::fflush(stdout);
    }
    if (!options.preview_file.empty()) {
        const preview_source shown{playfield.get(), rows, colour_values, console_table, background_values,
                                   options.scanlines_per_row, load.frames};
        if (const int stopped = preview_stop(write_preview(preview, layout, shown), preview); stopped >= 0)
            return stopped;
    }
    // The cartridge of the picture (-x), the display program's bytes with these tables.
    if (!options.cartridge_file.empty()) {
        const char* cartridge = options.cartridge_file.c_str();
        const cartridge_picture picture{layout, playfield.get(), rows, colour_values, background_values, load.frames};
        const cartridge_build built = build_cartridge(options, picture);
        if (!built.reason.empty())
            return stop_late(run_stop::cartridge_not_fitting, cartridge, built.reason.c_str());
        if (!write_cartridge_file(cartridge, built.image))
            return stop_late(run_stop::cartridge_not_written, cartridge);
    }
    return stop_late(run_stop::converted);
}

// batari Basic's text: one pass over the rows for the cells and the row colours of the 32
// columns shown; then the source, the warning on dropped columns, the notice on the rows and
// the preview.
int convert_batari_run(const convert_options_record& options, const char* outfile, run_load& load)
{
    // Frames (an animated GIF's): the first one, with a notice.
    const int rows = load.height <= 0 ? 0 : load.frames > 0 ? load.height / load.frames : load.height;
    if (load.frames > 1 && !options.quiet) {
        std::printf("\n%i frames: batari Basic's playfield takes the first", load.frames);
        std::fflush(stdout);
    }
    const int first = batari_first_column(load.width);
    const bool colour_table = options.colour_table != COLOUR_TABLE_OFF;
    const int console_table = colour_table ? options.colour_table : COLOUR_TABLE_NTSC;
    std::optional<colour_table_rows> colours;
    if (colour_table || options.background_table)
        colours.emplace(load.loaded.palette.data(), console_table, options.background, rows, options.background_table);
    batari_playfield playfield;
    playfield.rows = rows;
    playfield.cells.assign(static_cast<std::size_t>(rows) * batari_columns, 0);
    bool dropped_set = false;
    set_share share;
    for (int y = 0; y < rows; ++y) {
        const picture_row whole = picture_row_at(load, y, load.width);
        picture_row shown;
        shown.count = batari_columns;
        for (int x = 0; x < whole.count; ++x) {
            const bool set = whole.pixels[static_cast<std::size_t>(x)] != options.background;
            if (x < first || x >= first + batari_columns) {
                dropped_set = dropped_set || set;
                continue;
            }
            shown.pixels[static_cast<std::size_t>(x - first)] = whole.pixels[static_cast<std::size_t>(x)];
            playfield.cells[static_cast<std::size_t>(y) * batari_columns + static_cast<std::size_t>(x - first)] = set;
            share.set += set;
        }
        if (colours)
            add_colour_row(*colours, load, shown, y, first, batari_columns);
    }
    share.total = static_cast<std::size_t>(batari_columns) * static_cast<std::size_t>(rows);
    warn_on_set_share(load, options, share);
    if (colour_table)
        playfield.colours = colours->values();
    if (options.background_table)
        playfield.backgrounds = colours->background_values();
    playfield.pal = options.colour_table == COLOUR_TABLE_PAL;

    output_file out_file;
    if (!out_file.open(outfile))
        return stop_late_then(run_stop::output_not_opened, output_open_reason(out_file.open_error()), outfile);
    source_output out{out_file.stream(), false};
    write_batari_source(out, playfield);
    if (!out_file.finish(out.failed))
        return stop_late(run_stop::output_not_written, outfile);
    if (dropped_set)
        print_stop_message(batari_dropped_warning);
    if (const std::string notice = batari_rows_notice(rows); !notice.empty() && !options.quiet)
        std::printf("\n%s", notice.c_str());
    if (!options.preview_file.empty()) {
        const char* preview = options.preview_file.c_str();
        const batari_preview_source shown{playfield.cells.data(), rows,
                                          colour_table ? playfield.colours.data() : nullptr, console_table,
                                          options.background_table ? playfield.backgrounds.data() : nullptr};
        if (const int stopped = preview_stop(write_batari_preview(preview, shown), preview); stopped >= 0)
            return stopped;
    }
    return stop_late(run_stop::converted);
}

}  // namespace

int tarnov_main(int argc, char** argv)
{
    const run_start start = start_run(argc, argv);
    if (start.status >= 0)
        return start.status;
    const convert_options_record& options = start.parsed.options;
    run_load load = load_run(options, start.infile);
    if (load.status >= 0)
        return load.status;
    if (options.preset == PRESET_BATARI)
        return convert_batari_run(options, start.outfile, load);
    return convert_run(options, start.outfile, load);
}
