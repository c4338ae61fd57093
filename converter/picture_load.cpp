// Loading the input picture: the file's first bytes choose the decoder, the request the sink.
#include "converter/picture_load.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>
#include <utility>

#include "artwork/frames_fit.h"
#include "converter/gif_animation.h"
#include "converter/load_reason.h"
#include "tool/core/error_codes.h"
#include "tool/core/tool_state.h"
#include "tool/picture/bmp/bmp_reader.h"
#include "tool/picture/decoded/decoded_picture.h"
#include "tool/picture/decoded/decoded_picture_sink.h"
#include "tool/picture/gif/gif_reader.h"
#include "tool/picture/jpeg/jpeg_reader.h"
#include "tool/picture/pcx/pcx_other_kinds.h"
#include "tool/picture/pcx/pcx_reader.h"
#include "tool/picture/png/png_reader.h"
#include "tool/picture/webp/webp_reader.h"
#include "tool/screen/palette_store.h"
#include "tool/screen/screen_driver.h"

namespace {

// The formats known by their first bytes, and their decoders.
struct picture_format {
    const char* name;
    bool (*signature)(const std::uint8_t* bytes, std::size_t count);
    decode_status (*decode)(std::FILE* file, picture_sink& sink);
};

constexpr picture_format formats[] = {
    {"PNG", png_signature, png_read},
    {"JPEG", jpeg_signature, jpeg_decode},
    {"GIF", gif_signature, gif_decode},
    {"WebP", webp_signature, webp_decode},
    {"BMP", bmp_signature, bmp_decode},
};

// Bytes looked at to know the format: a PCX header's.
constexpr std::size_t head_bytes = pcx_header_size;

// The reason line of a status.
int refused(const decode_status& status, loaded_picture& loaded)
{
    loaded.reason = status.reason + "\n";
    return status.code;
}

// The exact colours of the palette store after the PCX reader set it.
palette_8_bits pcx_exact_palette()
{
    palette_8_bits palette{};
    for (std::size_t i = 0; i < palette.size(); ++i)
        palette[i] = exact_component(pcx_file_palette[i], palette_store[i]);
    return palette;
}

void take_exact_palette(const decoded_picture& picture, loaded_picture& loaded)
{
    for (std::size_t i = 0; i < 256; ++i) {
        loaded.palette[3 * i] = picture.exact_palette[i].r;
        loaded.palette[3 * i + 1] = picture.exact_palette[i].g;
        loaded.palette[3 * i + 2] = picture.exact_palette[i].b;
        loaded.alpha[i] = picture.exact_palette[i].a;
    }
}

// Hands the width x height pixels on the screen, each its exact colour, to a sink.
decode_status feed_screen(int width, int height, const palette_8_bits& palette, picture_sink& sink)
{
    picture_header header;
    header.format = "PCX";
    header.width = header.file_width = width;
    header.height = header.file_height = height;
    header.indexed = true;
    header.palette_entries = 256;
    for (int i = 0; i < 256; ++i)
        header.palette[i] = {palette[3 * i], palette[3 * i + 1], palette[3 * i + 2], 255};
    if (decode_status started = sink.start(header); !started.ok())
        return started;
    std::unique_ptr<std::uint8_t[]> row(new std::uint8_t[static_cast<std::size_t>(width)]);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            row[x] = static_cast<std::uint8_t>(
                screen_driver.get_pixel(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y)));
        sink.put_indices(y, row.get());
    }
    return sink.finish();
}

// Hands a decoded picture (indices, or colours when it keeps them) to a sink.
decode_status feed_decoded(const decoded_picture& picture, picture_sink& sink)
{
    picture_header header;
    header.format = "PCX";
    header.width = header.file_width = picture.width;
    header.height = header.file_height = picture.rows;
    header.indexed = picture.rgba.empty();
    header.palette_entries = 256;
    for (int i = 0; i < 256; ++i)
        header.palette[i] = picture.exact_palette[i];
    if (decode_status started = sink.start(header); !started.ok())
        return started;
    const auto width = static_cast<std::size_t>(picture.width);
    for (int y = 0; y < picture.rows; ++y) {
        if (header.indexed)
            sink.put_indices(y, picture.pixels.data() + static_cast<std::size_t>(y) * width);
        else
            sink.put_colours(y, picture.rgba.data() + static_cast<std::size_t>(y) * width);
    }
    return sink.finish();
}

// Puts a picture kept whole on the screen (unless it has too many colours for indices), keeps
// its colours when it has them (taking over the decoder's colour plane), and gives its size.
int put_whole(decoded_picture& picture, loaded_picture& loaded)
{
    if (!picture.too_many_colours)
        if (const int put = decoded_picture_put(picture, 0, 0); put != NO_ERROR)
            return put;
    take_exact_palette(picture, loaded);
    if (!picture.rgba.empty()) {
        loaded.kept = true;
        loaded.too_many = picture.too_many_colours;
        loaded.picture.pixels = std::move(picture.rgba);
        loaded.picture.width = picture.width;
        loaded.picture.height = picture.rows;
    }
    loaded.width = picture.width;
    loaded.height = picture.height;
    return NO_ERROR;
}

// A decoder's picture into the frames' fit: loaded.fit holds the fitted frames stacked.
int fit_frames(const decode_status& decoded, frames_fit_sink& sink, loaded_picture& loaded)
{
    if (sink.rows_not_dividing()) {
        loaded.frames_not_dividing = true;
        loaded.width = sink.source_size().width;
        loaded.height = sink.source_size().height;
        return NO_ERROR;
    }
    if (!decoded.ok())
        return refused(decoded, loaded);
    loaded.width = sink.source_size().width;
    loaded.height = sink.source_size().height;
    loaded.frames = sink.frames();
    loaded.fit = sink.take_result();
    loaded.frame_rows = loaded.fit.picture.height / std::max(1, loaded.frames);
    loaded.fitted = true;
    return NO_ERROR;
}

// The picture feed hands to a sink, fitted: frame by frame with -f, else whole.
template <typename feed_type>
int fit_fed(const load_request& request, loaded_picture& loaded, feed_type feed)
{
    if (request.frame_rows > 0) {
        frames_fit_sink sink(request.frame_rows, request.fit_width, request.console, request.scanlines,
                             request.max_rows, request.box_rows);
        return fit_frames(feed(sink), sink, loaded);
    }
    fit_sink sink(request.fit_width, request.console, request.scanlines, request.max_rows, request.box_rows);
    if (const decode_status fed = feed(sink); !fed.ok())
        return refused(fed, loaded);
    loaded.width = sink.source_size().width;
    loaded.height = sink.source_size().height;
    loaded.fit = sink.take_result();
    loaded.fitted = true;
    return NO_ERROR;
}

// The picture in the PCX reader's slot (a 256-colour or 16-colour picture) onto the screen,
// then into the fit when one is asked for; the slot is free afterwards.
int load_pcx_slot(const load_request& request, loaded_picture& loaded)
{
    const int drawn = pcx_load_slot(0, 0);
    if (drawn != NO_ERROR)
        return drawn;
    loaded.format = "PCX";
    loaded.width = pcx_width(pcx_header);
    loaded.height = pcx_height(pcx_header);
    loaded.palette = pcx_exact_palette();
    loaded.alpha.fill(255);
    if (request.fit_width == 0)
        return NO_ERROR;
    // A PCX picture lies on the screen whole (at most 2045 x 2048): from there into the fit.
    if (loaded.width < 1 || loaded.height < 1 || loaded.height > request.max_rows)
        return NO_ERROR;
    const palette_8_bits palette = loaded.palette;
    const int width = loaded.width;
    const int height = loaded.height;
    return fit_fed(request, loaded,
                   [&](picture_sink& sink) { return feed_screen(width, height, palette, sink); });
}

// An animated GIF's frames kept whole (stacked) or fitted one by one; frames is their count.
int load_gif_animation(std::FILE* file, int frames, const picture_header& first, const load_request& request,
                       loaded_picture& loaded)
{
    loaded.format = "GIF";
    // Without -f a frame is the GIF's screen; -f cuts the stacked frames anew.
    const int frame_rows = request.frame_rows > 0 ? request.frame_rows : first.height;
    if (request.fit_width != 0) {
        load_request by_frames = request;
        by_frames.frame_rows = frame_rows;
        return fit_fed(by_frames, loaded,
                       [&](picture_sink& sink) { return decode_gif_frames(file, frames, first, sink); });
    }
    decoded_picture picture;
    decoded_picture_sink sink(picture, true);
    if (const decode_status decoded = decode_gif_frames(file, frames, first, sink); !decoded.ok()) {
        decoded_picture_result(decoded.code, picture);
        return refused(decoded, loaded);
    }
    loaded.frame_rows = frame_rows;
    loaded.frames = request.frame_rows > 0 ? 0 : frames;
    return put_whole(picture, loaded);
}

// A decoder's picture kept whole or fitted.
int load_decoded(const picture_format& format, std::FILE* file, const load_request& request, loaded_picture& loaded)
{
    loaded.format = format.name;
    // An animated GIF gives its frames; a still one is one picture, as any other.
    if (format.decode == gif_decode) {
        const gif_look look = look_at_gif(file);
        if (look.status.ok() && look.frames > 1)
            return load_gif_animation(file, look.frames, look.first, request, loaded);
    }
    if (request.fit_width != 0)
        return fit_fed(request, loaded, [&](picture_sink& sink) { return format.decode(file, sink); });
    // Transparency is one rule for every source: an indexed picture with transparent palette
    // entries (PNG tRNS, a GIF's transparent index) is read by its colours, as its truecolour
    // twin is.
    decoded_picture picture;
    decoded_picture_sink sink(picture, true);
    if (const decode_status decoded = format.decode(file, sink); !decoded.ok()) {
        decoded_picture_result(decoded.code, picture);
        return refused(decoded, loaded);
    }
    return put_whole(picture, loaded);
}

// A PCX kind beside the reader's two, decoded whole from the open file, kept or fitted.
int load_pcx_other_kind(std::FILE* file, const load_request& request, loaded_picture& loaded)
{
    decoded_picture picture;
    if (const int decoded = pcx_decode_other_kinds(file, picture); decoded != NO_ERROR)
        return decoded;
    loaded.format = "PCX";
    if (request.fit_width == 0 || picture.rows == 0)
        return put_whole(picture, loaded);
    return fit_fed(request, loaded, [&](picture_sink& sink) { return feed_decoded(picture, sink); });
}

}  // namespace

int picture_load(const char* name, const load_request& request, loaded_picture& loaded)
{
    loaded = loaded_picture{};
    bool regular = false;
    const int code = [&] {
        // As the PCX reader does, nothing is read while no graphics mode is active.
        if (screen_driver.vesa_mode == 0 || screen_driver.put_line == nullptr)
            return static_cast<int>(TOOL_NO_VESA_MODE_ACTIVE);
        struct stat info {};
        if (stat(name, &info) != 0) {
            loaded.reason = system_sentence(errno);
            return static_cast<int>(FILE_OPEN_ERROR);
        }
        if (S_ISDIR(info.st_mode)) {
            loaded.reason = system_sentence(EISDIR);
            return static_cast<int>(FILE_OPEN_ERROR);
        }
        // A pipe or device is read once, from its start, by the PCX reader: its first bytes,
        // once looked at, would be lost to the decoder that follows.
        tool_state.pcx_kind = pcx_kind_unsupported;
        (void)pcx_close();
        std::FILE* file = pcx_open_file(name);
        if (file == nullptr) {
            loaded.reason = system_sentence(errno);
            return static_cast<int>(FILE_OPEN_ERROR);
        }
        regular = S_ISREG(info.st_mode);
        if (!regular)
            return load_pcx_slot(request, loaded);

        std::uint8_t head[head_bytes] = {};
        const std::size_t got = std::fread(head, 1, sizeof head, file);
        if (std::fseek(file, 0, SEEK_SET) != 0) {
            pcx_close_file();
            loaded.reason = system_sentence(errno);
            return static_cast<int>(FILE_READ_ERROR);
        }
        for (const picture_format& format : formats)
            if (format.signature(head, got)) {
                const int decoded = load_decoded(format, file, request, loaded);
                pcx_close_file();
                return decoded;
            }
        if (const std::string other = not_a_picture_reason(head, got); !other.empty()) {
            pcx_close_file();
            loaded.reason = other;
            return static_cast<int>(PICTURE_FILE_BROKEN);
        }
        if (got < head_bytes) {
            pcx_close_file();
            loaded.reason = pcx_short_reason(got);
            return static_cast<int>(PCX_UNSUPPORTED_KIND);
        }
        const pcx_header_record header = pcx_header_from_bytes(head);
        if (pcx_classify(header) != pcx_kind_unsupported)
            return load_pcx_slot(request, loaded);
        const int decoded = load_pcx_other_kind(file, request, loaded);
        pcx_close_file();
        if (decoded != NO_ERROR && loaded.reason.empty())
            loaded.reason = reader_reason(decoded, header, regular);
        return decoded;
    }();
    if (code != NO_ERROR && loaded.reason.empty())
        loaded.reason = reader_reason(code, pcx_header, regular);
    return code;
}
