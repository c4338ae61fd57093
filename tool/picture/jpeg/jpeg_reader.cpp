// JPEG files decoded with libjpeg-turbo, their EXIF orientation read by a small reader; every call
// into libjpeg is made in this file. libjpeg reports errors through its error manager,
// which here ends by longjmp to the jump point of the routine that called libjpeg: those
// routines (the "plain layer" below) are written as C, their frames hold no object with a
// destructor, and libjpeg's state lives in one plain record. jpeg_decode above them keeps the
// C++ state (the row, the status) in its own frame and gets result codes back.
#include "tool/picture/jpeg/jpeg_reader.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

// jpeglib.h first: the list of message codes in jerror.h depends on its configuration.
#include <jpeglib.h>
#include <jerror.h>

#include "tool/core/error_codes.h"

namespace {

// How a routine of the plain layer ended.
enum read_result : int {
    read_ok = 0,
    read_broken,     // libjpeg refused the file; its message is in the error state
    read_truncated,  // the file ended before libjpeg had what it needed
    read_no_memory,  // an allocation failed
    read_over_cap,   // libjpeg would need more than jpeg_memory_most
    read_bad_precision,
    read_too_many_scans,
};

// Progressive files of more scans than this are refused: an encoder writes about ten, and each
// scan of a hostile file costs a pass over the whole picture's coefficients.
constexpr int scans_most = 500;

// The error manager and where its errors go. manager is the first member, so the pointer
// libjpeg holds to it is a pointer to the whole record.
struct jpeg_failure {
    jpeg_error_mgr manager;
    jpeg_progress_mgr progress;
    std::jmp_buf jump;
    int result;
    int precision;                  // read_bad_precision: the file's sample precision
    char message[JMSG_LENGTH_MAX];  // read_broken: libjpeg's own message
};

// One file's decompressor and its error manager.
struct jpeg_reading {
    jpeg_decompress_struct info;
    jpeg_failure failure;
    bool multiple_scans;  // after the header: the file's scans are kept whole before any row
};

jpeg_failure& failure_of(j_common_ptr info)
{
    return *reinterpret_cast<jpeg_failure*>(info->err);
}

// libjpeg's errors end the running routine through its jump point with a result.
[[noreturn]] void on_error(j_common_ptr info)
{
    jpeg_failure& failure = failure_of(info);
    switch (info->err->msg_code) {
    case JERR_OUT_OF_MEMORY:
        failure.result = read_no_memory;
        break;
    case JERR_NO_BACKING_STORE:  // the cap reached: libjpeg would spill to a file it has not
        failure.result = read_over_cap;
        break;
    case JERR_INPUT_EOF:
        failure.result = read_truncated;
        break;
    case JERR_BAD_PRECISION:
        failure.result = read_bad_precision;
        failure.precision = info->err->msg_parm.i[0];
        break;
    default:
        failure.result = read_broken;
        (*info->err->format_message)(info, failure.message);
        break;
    }
    std::longjmp(failure.jump, 1);
}

// Messages print nothing. Two kinds of warning end the decode, so that a cut or damaged file is
// never taken for a whole one although libjpeg would go on: the file's end inside the picture
// (libjpeg pads the rest with grey), and entropy data that ends before its last block or cannot
// be decoded (a marker met early, a bad Huffman or arithmetic code, a lost restart marker;
// libjpeg fills with grey or skips to the next restart). The other warnings (extra bytes before
// a marker, an odd JFIF or Adobe segment, a strange progression) leave the pixels whole and are
// passed over, as libjpeg passes them.
void on_message(j_common_ptr info, int level)
{
    if (level >= 0)
        return;
    jpeg_failure& failure = failure_of(info);
    switch (info->err->msg_code) {
    case JWRN_JPEG_EOF:
        failure.result = read_truncated;
        break;
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_MUST_RESYNC:
        failure.result = read_broken;
        (*info->err->format_message)(info, failure.message);
        break;
    default:
        return;
    }
    std::longjmp(failure.jump, 1);
}

// Counts the scans libjpeg reads and ends the decode past scans_most.
void on_progress(j_common_ptr info)
{
    if (!info->is_decompressor)
        return;
    if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > scans_most) {
        jpeg_failure& failure = failure_of(info);
        failure.result = read_too_many_scans;
        std::longjmp(failure.jump, 1);
    }
}

// The plain layer: each routine sets its jump point, then calls libjpeg.

// Makes the decompressor reading file, keeping APP1 segments (at most 64 KB each, the most a
// segment holds) for their EXIF data, with libjpeg's memory capped.
int reading_open(jpeg_reading* reading, std::FILE* file)
{
    std::memset(reading, 0, sizeof *reading);
    reading->info.err = jpeg_std_error(&reading->failure.manager);
    reading->failure.manager.error_exit = on_error;
    reading->failure.manager.emit_message = on_message;
    reading->failure.progress.progress_monitor = on_progress;
    if (setjmp(reading->failure.jump))
        return reading->failure.result;
    jpeg_create_decompress(&reading->info);
    reading->info.progress = &reading->failure.progress;
    reading->info.mem->max_memory_to_use = jpeg_memory_most;
    jpeg_stdio_src(&reading->info, file);
    jpeg_save_markers(&reading->info, JPEG_APP0 + 1, 0xffff);
    return read_ok;
}

int reading_header(jpeg_reading* reading)
{
    if (setjmp(reading->failure.jump))
        return reading->failure.result;
    jpeg_read_header(&reading->info, TRUE);
    reading->multiple_scans = jpeg_has_multiple_scans(&reading->info) != 0;
    return read_ok;
}

// Sets the output scale (1 / denominator) and colour space and works out the output size.
int reading_output(jpeg_reading* reading, int denominator, J_COLOR_SPACE space)
{
    if (setjmp(reading->failure.jump))
        return reading->failure.result;
    reading->info.scale_num = 1;
    reading->info.scale_denom = static_cast<unsigned int>(denominator);
    reading->info.out_color_space = space;
    jpeg_calc_output_dimensions(&reading->info);
    return read_ok;
}

// Starts decompressing; a file of several scans is read through its last scan here.
int reading_start(jpeg_reading* reading)
{
    if (setjmp(reading->failure.jump))
        return reading->failure.result;
    jpeg_start_decompress(&reading->info);
    return read_ok;
}

// Reads the next output row into row (output_width * output_components samples).
int reading_row(jpeg_reading* reading, JSAMPLE* row)
{
    if (setjmp(reading->failure.jump))
        return reading->failure.result;
    JSAMPROW rows[1] = {row};
    if (jpeg_read_scanlines(&reading->info, rows, 1) != 1)
        return read_truncated;  // only a suspending source gives no row; stdio's never does
    return read_ok;
}

// Reads the rest of the file through its end marker.
int reading_finish(jpeg_reading* reading)
{
    if (setjmp(reading->failure.jump))
        return reading->failure.result;
    jpeg_finish_decompress(&reading->info);
    return read_ok;
}

// Frees the decompressor, also after an error (libjpeg reports no error here); the stream
// stays open.
void reading_close(jpeg_reading* reading)
{
    jpeg_destroy_decompress(&reading->info);
}

// The EXIF orientation of the first APP1 Exif segment: tag 274 of the first image directory
// (IFD 0; the thumbnail's directory is not asked), 1 ... 8, or 1 for anything else or none.
// A small reader of that one tag: the TIFF header (byte order, 42, the directory's offset),
// then the directory's 12-byte entries; every read stays within the segment.
picture_orientation exif_orientation(const jpeg_decompress_struct& info)
{
    static const unsigned char exif_id[6] = {'E', 'x', 'i', 'f', 0, 0};
    constexpr std::uint16_t orientation_tag = 274;
    constexpr std::uint16_t short_type = 3;
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker != nullptr; marker = marker->next) {
        if (marker->marker != JPEG_APP0 + 1 || marker->data_length < sizeof exif_id ||
            std::memcmp(marker->data, exif_id, sizeof exif_id) != 0)
            continue;
        const unsigned char* tiff = marker->data + sizeof exif_id;
        const std::size_t size = marker->data_length - sizeof exif_id;
        if (size < 8 || !((tiff[0] == 'I' && tiff[1] == 'I') || (tiff[0] == 'M' && tiff[1] == 'M')))
            return picture_orientation::upright;
        const bool little = tiff[0] == 'I';
        const auto u16 = [&](std::size_t at) -> std::uint32_t {
            return little ? tiff[at] | tiff[at + 1] << 8 : tiff[at] << 8 | tiff[at + 1];
        };
        const auto u32 = [&](std::size_t at) -> std::uint32_t { return little ? u16(at) | u16(at + 2) << 16 : u16(at) << 16 | u16(at + 2); };
        if (u16(2) != 42)
            return picture_orientation::upright;
        const std::uint32_t directory = u32(4);
        if (directory > size || size - directory < 2)
            return picture_orientation::upright;
        const std::uint32_t entries = u16(directory);
        for (std::uint32_t k = 0; k < entries; ++k) {
            const std::size_t at = directory + 2 + static_cast<std::size_t>(k) * 12;
            if (at + 12 > size)
                break;
            if (u16(at) != orientation_tag)
                continue;
            const std::uint32_t value = u16(at + 8);
            if (u16(at + 2) != short_type || u32(at + 4) < 1 || value < 1 || value > 8)
                return picture_orientation::upright;
            return static_cast<picture_orientation>(value);
        }
        return picture_orientation::upright;
    }
    return picture_orientation::upright;
}

// The bytes libjpeg keeps of the whole picture's coefficients to decode a file of several
// scans: a block of 64 two-byte coefficients for each 8 x 8 block of each component, the
// blocks of a row and the rows rounded up to whole sampling units, as libjpeg allocates them.
unsigned long long coefficient_bytes(const jpeg_decompress_struct& info)
{
    unsigned long long bytes = 0;
    for (int c = 0; c < info.num_components; ++c) {
        const jpeg_component_info& component = info.comp_info[c];
        const unsigned long long h = static_cast<unsigned long long>(component.h_samp_factor);
        const unsigned long long v = static_cast<unsigned long long>(component.v_samp_factor);
        const unsigned long long across = (component.width_in_blocks + h - 1) / h * h;
        const unsigned long long down = (component.height_in_blocks + v - 1) / v * v;
        bytes += across * down * sizeof(JBLOCK);
    }
    return bytes;
}

// Turns a row of CMYK samples, four bytes a pixel, into rgba in place. Photoshop and every
// writer of an Adobe segment store the samples inverted (255 is no ink): then a pixel's red is
// C * K / 255 of the stored samples (green M * K / 255, blue Y * K / 255), rounded to nearest.
// A file without Adobe segment is taken to store plain CMYK, whose samples are inverted first.
void cmyk_to_rgb(rgba_pixel* row, int width, bool inverted)
{
    for (int x = 0; x < width; ++x) {
        rgba_pixel& p = row[x];
        int c = p.r, m = p.g, y = p.b, k = p.a;
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        p.r = static_cast<std::uint8_t>((c * k + 127) / 255);
        p.g = static_cast<std::uint8_t>((m * k + 127) / 255);
        p.b = static_cast<std::uint8_t>((y * k + 127) / 255);
        p.a = 255;
    }
}

// The refusal for a routine's result other than read_ok.
decode_status refusal(int result, const jpeg_reading& reading)
{
    char text[JMSG_LENGTH_MAX + 120];
    switch (result) {
    case read_truncated:
        return {PICTURE_FILE_BROKEN, "Truncated: the file ends inside its picture data."};
    case read_no_memory:
        return {GENERIC_MEMORY_NOT_AVAILABLE, "Not enough memory to decode it."};
    case read_over_cap:
        std::snprintf(text, sizeof text, "Too large: this JPEG needs more than the %ld MB allowed to decode.",
                      jpeg_memory_most / (1024 * 1024));
        return {PICTURE_FILE_BROKEN, text};
    case read_bad_precision:
        std::snprintf(text, sizeof text, "A JPEG kind not read: %d-bit samples.", reading.failure.precision);
        return {PICTURE_FILE_BROKEN, text};
    case read_too_many_scans:
        std::snprintf(text, sizeof text, "Damaged: the file has more than %d scans.", scans_most);
        return {PICTURE_FILE_BROKEN, text};
    default:
        break;
    }
    std::string message = reading.failure.message;
    while (!message.empty() && (message.back() == '.' || message.back() == ' '))
        message.pop_back();
    return {PICTURE_FILE_BROKEN, "Damaged: " + message + "."};
}

// The largest reduction (1/8, 1/4, 1/2) whose output still holds the size the sink wants, or
// full size; the output size is left set in reading.
int choose_scale(jpeg_reading& reading, const picture_sink& sink, J_COLOR_SPACE space,
                 picture_orientation orientation)
{
    const jpeg_decompress_struct& info = reading.info;
    const picture_size wanted = sink.smallest_wanted(static_cast<int>(info.image_width),
                                                     static_cast<int>(info.image_height), orientation);
    for (const int denominator : {8, 4, 2}) {
        if (const int result = reading_output(&reading, denominator, space); result != read_ok)
            return result;
        if (static_cast<long long>(info.output_width) >= wanted.width &&
            static_cast<long long>(info.output_height) >= wanted.height)
            return read_ok;
    }
    return reading_output(&reading, 1, space);
}

// Decodes an opened file into sink; reading is closed by the caller.
decode_status decode_opened(jpeg_reading& reading, picture_sink& sink)
{
    if (const int result = reading_header(&reading); result != read_ok)
        return refusal(result, reading);
    const jpeg_decompress_struct& info = reading.info;
    const int file_width = static_cast<int>(info.image_width);
    const int file_height = static_cast<int>(info.image_height);
    if (decode_status budget = sink.takes_size(file_width, file_height); !budget.ok())
        return budget;
    J_COLOR_SPACE space = JCS_EXT_RGBA;  // libjpeg-turbo writes grey, YCbCr and RGB as rgba
    bool cmyk = false;
    switch (info.jpeg_color_space) {
    case JCS_GRAYSCALE:
    case JCS_YCbCr:
    case JCS_RGB:
        break;
    case JCS_CMYK:
    case JCS_YCCK:  // libjpeg turns YCCK into CMYK
        space = JCS_CMYK;
        cmyk = true;
        break;
    default: {
        char text[80];
        std::snprintf(text, sizeof text, "A JPEG kind not read: %d colour components.", info.num_components);
        return {PICTURE_FILE_BROKEN, text};
    }
    }
    if (reading.multiple_scans) {
        const unsigned long long needed = coefficient_bytes(info);
        if (needed > static_cast<unsigned long long>(jpeg_memory_most)) {
            char text[160];
            std::snprintf(text, sizeof text,
                          "Too large: this %s JPEG needs %llu MB to decode, more than the %ld MB allowed.",
                          info.progressive_mode ? "progressive" : "multi-scan",
                          (needed + 1024 * 1024 - 1) / (1024 * 1024), jpeg_memory_most / (1024 * 1024));
            return {PICTURE_FILE_BROKEN, text};
        }
    }
    picture_header header;
    header.format = "JPEG";
    header.file_width = file_width;
    header.file_height = file_height;
    header.orientation = exif_orientation(info);
    if (const int result = choose_scale(reading, sink, space, header.orientation); result != read_ok)
        return refusal(result, reading);
    header.width = static_cast<int>(info.output_width);
    header.height = static_cast<int>(info.output_height);
    if (decode_status started = sink.start(header); !started.ok())
        return started;
    if (!sink.wants_rows())
        return {};
    std::vector<rgba_pixel> row;
    try {
        row.resize(static_cast<std::size_t>(header.width));
    } catch (const std::bad_alloc&) {
        return refusal(read_no_memory, reading);
    }
    if (const int result = reading_start(&reading); result != read_ok)
        return refusal(result, reading);
    // Four samples a pixel either way (rgba or CMYK), so a row of pixels holds libjpeg's row.
    static_assert(sizeof(rgba_pixel) == 4 * sizeof(JSAMPLE));
    if (info.output_components != 4 || static_cast<int>(info.output_width) != header.width)
        return {PICTURE_FILE_BROKEN, "Damaged: the decoder's rows are not of the size it stated."};
    for (int y = 0; y < header.height; ++y) {
        if (const int result = reading_row(&reading, reinterpret_cast<JSAMPLE*>(row.data()));
            result != read_ok)
            return refusal(result, reading);
        if (cmyk)
            cmyk_to_rgb(row.data(), header.width, info.saw_Adobe_marker != 0);
        sink.put_colours(y, row.data());
    }
    if (const int result = reading_finish(&reading); result != read_ok)
        return refusal(result, reading);
    return sink.finish();
}

}  // namespace

bool jpeg_signature(const std::uint8_t* bytes, std::size_t count)
{
    return count >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff;
}

decode_status jpeg_decode(std::FILE* file, picture_sink& sink)
{
    jpeg_reading reading;
    if (const int result = reading_open(&reading, file); result != read_ok) {
        decode_status status = refusal(result, reading);
        reading_close(&reading);
        return status;
    }
    decode_status status = decode_opened(reading, sink);
    reading_close(&reading);
    return status;
}
