// Exit statuses of the converter: every way a run ends, with its status value, name and console
// message, in one table that the run and the option parser both print from.
#pragma once

#include <cstddef>
#include <cstdio>
#include <iterator>

#include "tool/core/error_codes.h"

// Every stop of a run: X(identifier, status, message). The message is the printf format printed
// on standard output when the run stops so; null where another routine prints the text (the
// usage text, the toolkit's tool_exit report). Several stops may
// share a status value.
#define TARNOV_EXIT_STATUSES(X) \
    X(converted, 0, nullptr) \
    X(usage_shown, 1, nullptr) \
    X(same_files, 1, "%s == %s, NOT ALLOWED\n") \
    X(unknown_option, 2, "\nUnkown comand line parameter '%c'!\n") \
    X(indent_too_large, 2, "\nIndent of %i spaces too large, at most %i allowed!\n") \
    X(picture_not_loaded, 3, "Error loading picture file \"%s\"\n") \
    X(wrong_width, 4, "\nPicture has wrong x size of %i, should be either 20 or 40.\n") \
    X(too_tall, 4, "\nPicture has wrong y size of %i, should be at most 2048.\n") \
    X(out_of_memory, 5, "\nOut of memory, couldn't allocate %i bytes.\n") \
    X(output_not_opened, 6, "\nCouldn't open output file \"%s\".\n") \
    X(output_not_written, 6, "\nCouldn't write output file \"%s\".\n") \
    X(toolkit_not_started, 9, nullptr) \
    X(no_values_per_line, 10, "\nZero data per line not allowed!") \
    X(unknown_playfield_mode, 11, "\nUnkown playfield mode: %i") \
    X(unknown_colour_table, 12, "\nUnknown colour table: %i (0 none, 1 NTSC, 2 PAL)!\n") \
    X(preview_name_missing, 13, "\nPreview file name missing after -v!\n") \
    X(preview_name_taken, 13, "\nPreview file \"%s\" must differ from infile and outfile!\n") \
    X(preview_no_rows, 14, "\nPicture has no rows, preview file \"%s\" not written.\n") \
    X(preview_no_memory, 14, "\nOut of memory, preview file \"%s\" not written.\n") \
    X(preview_not_written, 14, "\nCouldn't write preview file \"%s\".\n") \
    X(unknown_fit_width, 15, "\nUnknown fit width: %i (-w20 or -w40)!\n") \
    X(unknown_brightness_level, 16, "\nUnknown brightness level: %i (-l1 ... -l255, -l0 or -l alone: automatic)!\n") \
    X(unknown_dithering, 17, "\nUnknown dithering: %i (0 none, 1 Floyd-Steinberg, 2 Atkinson, 3 ordered)!\n") \
    X(unknown_background_colour, 18, "\nUnknown background colour \"%s\" (-gRRGGBB in hexadecimal, or -g alone)!\n") \
    X(unknown_background_tolerance, 18, "\nUnknown background tolerance: %i (-gRRGGBB,N or -g,N with N 1 ... 100, in CIEDE2000)!\n") \
    X(unknown_preset, 19, "\nUnknown preset: %i (-a1: DASM)!\n") \
    X(unknown_scanlines_per_row, 20, "\nUnknown number of scanlines per row: %i (-k1 ... -k8)!\n") \
    X(dasm_indent_missing, 21, "\nData indent of %i spaces not allowed with -a1: DASM reads a line that starts in column 0 as a label (-11 or more)!\n") \
    X(dasm_name_invalid, 22, "\nName \"%s\" not allowed with -a1: DASM symbols are letters, digits, '_', '.' and '@', not starting with a digit or '.'!\n") \
    X(unknown_fit_rows, 23, "\nUnknown number of fit rows: %i (-y1 ... -y2048; -y0: as many as the picture's look gives)!\n") \
    X(unknown_frame_rows, 24, "\nUnknown number of rows per frame: %i (-f1 or more)!\n") \
    X(frames_not_dividing, 25, "\nPicture of %i rows does not divide into frames of %i rows (-f)!\n") \
    X(frames_with_org, 26, "\nFrame tables (-f) cannot be placed by ORG lines (-r): -a1 places each with the page guard!\n") \
    X(batari_wrong_width, 4, "\nPicture has wrong x size of %i, should be 32 or 40 with -a2.\n") \
    X(unknown_batari_fit_width, 15, "\nUnknown fit width with -a2: %i (-w32: batari Basic's 32 columns)!\n") \
    X(unknown_batari_fit_rows, 23, "\nUnknown number of fit rows with -a2: %i (-y1 ... -y31: batari Basic shows at most 31 rows)!\n") \
    X(batari_too_tall, 27, "\nPicture has %i rows, more than the 31 batari Basic shows (const pfres = 32): fit it with -w32 -y# (-y1 ... -y31).\n") \
    X(batari_assembler_option, 28, "\nOption \"%s\" shapes assembler source only: not allowed with -a2 (batari Basic)!\n") \
    X(unknown_frame_time, 29, "\nUnknown frame time: %i (-xtime1,FILE ... -xtime255,FILE)!\n") \
    X(cartridge_name_taken, 30, "\nCartridge file \"%s\" must differ from infile, outfile and preview file!\n") \
    X(cartridge_not_fitting, 31, "\nCartridge \"%s\" not written: %s.\n") \
    X(cartridge_not_written, 32, "\nCouldn't write cartridge file \"%s\".\n")

enum class run_stop : int {
#define TARNOV_EXIT_ENUMERATOR(identifier, status, message) identifier,
    TARNOV_EXIT_STATUSES(TARNOV_EXIT_ENUMERATOR)
#undef TARNOV_EXIT_ENUMERATOR
};

struct exit_status_entry {
    int status;
    const char* name;     // the identifier as text
    const char* message;  // printf format, or null
};

// The table, in the order of run_stop.
inline constexpr exit_status_entry exit_statuses[] = {
#define TARNOV_EXIT_ENTRY(identifier, status, message) {status, #identifier, message},
    TARNOV_EXIT_STATUSES(TARNOV_EXIT_ENTRY)
#undef TARNOV_EXIT_ENTRY
};

// The table entry of a stop.
constexpr const exit_status_entry& exit_status_of(run_stop stop)
{
    return exit_statuses[static_cast<std::size_t>(stop)];
}

// The process exit status of a stop.
constexpr int exit_status_value(run_stop stop)
{
    return exit_status_of(stop).status;
}

// The toolkit's start failures end the process through tool_exit with the code as status.
static_assert(exit_status_value(run_stop::toolkit_not_started) == TOOL_INIT_ERROR);
static_assert(exit_status_value(run_stop::converted) == 0);

// Prints format with values on standard output (format as is when no values follow) and
// flushes it.
template <typename... value_types>
void print_stop_message(const char* format, value_types... values)
{
    if (format != nullptr) {
        if constexpr (sizeof...(values) == 0)
            std::fputs(format, stdout);
        else
            std::printf(format, values...);
    }
    std::fflush(stdout);
}

// Prints the stop's message with values and returns its exit status.
template <typename... value_types>
int report_stop(run_stop stop, value_types... values)
{
    print_stop_message(exit_status_of(stop).message, values...);
    return exit_status_value(stop);
}
