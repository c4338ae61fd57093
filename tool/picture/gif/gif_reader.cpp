// GIF files read with giflib record by record: the first frame into a sink, or every frame
// composed on a canvas. Every giflib decoding call of the program is in this file.
#include "tool/picture/gif/gif_reader.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "tool/core/error_codes.h"

namespace {

// The file giflib reads through: it notes when a read came back short.
struct gif_input {
    std::FILE* file = nullptr;
    bool ended = false;
};

int read_input(GifFileType* gif, GifByteType* bytes, int count)
{
    auto* input = static_cast<gif_input*>(gif->UserData);
    if (count <= 0)
        return 0;
    const std::size_t got = std::fread(bytes, 1, static_cast<std::size_t>(count), input->file);
    if (got < static_cast<std::size_t>(count))
        input->ended = true;
    return static_cast<int>(got);
}

struct gif_closer {
    void operator()(GifFileType* gif) const
    {
        int ignored = 0;
        DGifCloseFile(gif, &ignored);
    }
};
using gif_handle = std::unique_ptr<GifFileType, gif_closer>;

decode_status broken(const std::string& reason)
{
    return {PICTURE_FILE_BROKEN, reason};
}

// The refusal after giflib failed with error: a read error, the end of the file met inside
// the data, or giflib's own message.
decode_status gif_failure(const gif_input& input, int error)
{
    if (std::ferror(input.file))
        return {FILE_READ_ERROR, "The file could not be read."};
    if (input.ended)
        return broken("Truncated: the file ends inside its picture data.");
    const char* text = GifErrorString(error);
    const std::string message = text != nullptr ? text : "the GIF decoder stopped";
    if (error == D_GIF_ERR_NOT_ENOUGH_MEM)
        return {GENERIC_MEMORY_NOT_AVAILABLE, message + "."};
    return broken("Damaged: " + message + ".");
}

decode_status out_of_memory()
{
    return {GENERIC_MEMORY_NOT_AVAILABLE, "There is not enough memory for the animation's canvas."};
}

decode_status no_picture()
{
    return broken("Damaged: the file holds no picture.");
}

// What a graphics control extension says of the frame that follows it; without one, none of it.
struct frame_control {
    int transparent = -1;  // the transparent index, or -1
    int disposal = DISPOSAL_UNSPECIFIED;
    int delay = 0;  // hundredths of a second
};

// Reads records up to the next image descriptor, which is left unread (found true), or to the
// trailer or the end of the file where a record would begin (found false: browsers take a
// missing trailer as the end). control is what the last graphics control extension said.
decode_status next_frame(GifFileType* gif, const gif_input& input, frame_control& control, bool& found)
{
    control = {};
    found = false;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR)
            return input.ended && !std::ferror(input.file) ? decode_status{} : gif_failure(input, gif->Error);
        if (type == IMAGE_DESC_RECORD_TYPE) {
            found = true;
            return {};
        }
        if (type == TERMINATE_RECORD_TYPE)
            return {};
        // An extension: only the graphics control block (four bytes) is read; a malformed
        // one is passed over as browsers pass it over.
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
            return gif_failure(input, gif->Error);
        GraphicsControlBlock gcb{};
        if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] == 4 &&
            DGifExtensionToGCB(4, block + 1, &gcb) == GIF_OK)
            control = {.transparent = gcb.TransparentColor, .disposal = gcb.DisposalMode, .delay = gcb.DelayTime};
        while (block != nullptr)
            if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
                return gif_failure(input, gif->Error);
    }
}

// The frame's colour map: its local one, else the global one, else none.
const ColorMapObject* frame_colours(const GifFileType* gif)
{
    return gif->Image.ColorMap != nullptr ? gif->Image.ColorMap : gif->SColorMap;
}

decode_status no_colour_map()
{
    return broken(std::string("Damaged: ") + GifErrorString(D_GIF_ERR_NO_COLOR_MAP) + ".");
}

// The colours of map as 8-bit entries, alpha 0 on the transparent index; entries the map does
// not give are opaque black.
void fill_palette(const ColorMapObject& map, int transparent, rgba_pixel (&palette)[256])
{
    std::fill(std::begin(palette), std::end(palette), rgba_pixel{});
    const int count = std::clamp(map.ColorCount, 0, 256);
    for (int i = 0; i < count; ++i)
        palette[i] = {map.Colors[i].Red, map.Colors[i].Green, map.Colors[i].Blue, 255};
    if (transparent >= 0 && transparent < 256)
        palette[transparent].a = 0;
}

// The frame row that the n-th stored row of a frame of height rows is. Interlaced frames store
// every 8th row from row 0, then every 8th from row 4, every 4th from row 2, every 2nd from row 1.
int stored_row_place(int n, int height, bool interlaced)
{
    if (!interlaced)
        return n;
    static constexpr int first[4] = {0, 4, 2, 1};
    static constexpr int step[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        const int rows = first[pass] < height ? (height - first[pass] + step[pass] - 1) / step[pass] : 0;
        if (n < rows)
            return first[pass] + n * step[pass];
        n -= rows;
    }
    return height;  // past the frame: not reached for n < height
}

// The part of the frame giflib has just described that lies on the screen: columns x0 ... x1 - 1
// and rows y0 ... y1 - 1 of the screen; empty when nothing of it does.
struct screen_part {
    int x0 = 0;
    int x1 = 0;
    int y0 = 0;
    int y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

screen_part frame_on_screen(const GifFileType* gif)
{
    const GifImageDesc& frame = gif->Image;
    const auto clip = [](long value, int side) { return static_cast<int>(std::clamp<long>(value, 0, side)); };
    return {.x0 = clip(frame.Left, gif->SWidth), .x1 = clip(long{frame.Left} + frame.Width, gif->SWidth),
            .y0 = clip(frame.Top, gif->SHeight), .y1 = clip(long{frame.Top} + frame.Height, gif->SHeight)};
}

// Decodes the stored rows of the frame giflib has just described until every row that lands
// on the screen (part, not empty) is read, handing each such row to put(screen row, frame row);
// the frame's other rows are read only as far as they lie before those. all_read tells whether
// the frame's data was read to its end.
template <typename put_row>
decode_status read_frame_rows(GifFileType* gif, const gif_input& input, const screen_part& part,
                              std::vector<GifPixelType>& row, bool& all_read, put_row put)
{
    const GifImageDesc& frame = gif->Image;
    row.assign(static_cast<std::size_t>(frame.Width), 0);
    const int wanted = part.y1 - part.y0;
    int given = 0;
    int n = 0;
    while (given < wanted && n < frame.Height) {
        if (DGifGetLine(gif, row.data(), frame.Width) == GIF_ERROR)
            return gif_failure(input, gif->Error);
        const int y = frame.Top + stored_row_place(n++, frame.Height, frame.Interlace);
        if (y < part.y1) {
            put(y, row.data());
            ++given;
        }
    }
    all_read = n == frame.Height;
    return {};
}

// Reads past the rest of the frame's data blocks, up to the record that follows them.
decode_status skip_frame_data(GifFileType* gif, const gif_input& input)
{
    GifByteType* block = nullptr;
    do
        if (DGifGetCodeNext(gif, &block) == GIF_ERROR)
            return gif_failure(input, gif->Error);
    while (block != nullptr);
    return {};
}

// Opens the GIF on file; its screen is to be checked before anything is held for it.
decode_status open_gif(gif_input& input, gif_handle& gif)
{
    int error = 0;
    gif.reset(DGifOpen(&input, read_input, &error));
    if (gif == nullptr)
        return gif_failure(input, error);
    return {};
}

}  // namespace

bool gif_signature(const std::uint8_t* bytes, std::size_t count)
{
    return count >= gif_signature_size &&
           (std::memcmp(bytes, "GIF87a", gif_signature_size) == 0 || std::memcmp(bytes, "GIF89a", gif_signature_size) == 0);
}

decode_status gif_decode(std::FILE* file, picture_sink& sink)
{
    gif_input input{.file = file};
    gif_handle gif;
    if (decode_status opened = open_gif(input, gif); !opened.ok())
        return opened;
    if (decode_status taken = sink.takes_size(gif->SWidth, gif->SHeight); !taken.ok())
        return taken;
    frame_control control;
    bool found = false;
    if (decode_status status = next_frame(gif.get(), input, control, found); !status.ok())
        return status;
    if (!found)
        return no_picture();
    if (DGifGetImageDesc(gif.get()) == GIF_ERROR)
        return gif_failure(input, gif->Error);
    const ColorMapObject* map = frame_colours(gif.get());
    if (map == nullptr)
        return no_colour_map();

    picture_header header;
    header.format = "GIF";
    header.width = header.file_width = gif->SWidth;
    header.height = header.file_height = gif->SHeight;
    header.indexed = true;
    header.palette_entries = std::clamp(map->ColorCount, 1, 256);
    fill_palette(*map, control.transparent, header.palette);
    if (decode_status started = sink.start(header); !started.ok())
        return started;
    if (!sink.wants_rows())
        return {};

    // The screen around the first frame: browsers show it transparent, so it takes the frame's
    // transparent index when it has one; otherwise the screen's background index, the colour
    // GIF gives the screen where no frame covers it (0 without a global colour map, where that
    // index means nothing). The picture stays indexed either way.
    const int fill = control.transparent >= 0 ? control.transparent
                     : gif->SColorMap != nullptr ? std::clamp(gif->SBackGroundColor, 0, 255)
                                                 : 0;
    const int width = gif->SWidth;
    const screen_part part = frame_on_screen(gif.get());
    // The frame's part of the screen is read whole first (an interlaced frame stores its rows
    // out of order), so that the screen's rows go out from the top down.
    const auto part_width = static_cast<std::size_t>(part.empty() ? 0 : part.x1 - part.x0);
    std::vector<std::uint8_t> shown;
    std::vector<std::uint8_t> screen_row;
    try {
        shown.assign(part_width * static_cast<std::size_t>(part.empty() ? 0 : part.y1 - part.y0), 0);
        screen_row.assign(static_cast<std::size_t>(width), static_cast<std::uint8_t>(fill));
    } catch (const std::bad_alloc&) {
        return out_of_memory();
    }
    if (!part.empty()) {
        std::vector<GifPixelType> row;
        bool all_read = false;
        const int left = gif->Image.Left;
        const decode_status status =
            read_frame_rows(gif.get(), input, part, row, all_read, [&](int y, const GifPixelType* pixels) {
                std::copy(pixels + (part.x0 - left), pixels + (part.x1 - left),
                          shown.begin() + static_cast<std::ptrdiff_t>(part_width * static_cast<std::size_t>(y - part.y0)));
            });
        if (!status.ok())
            return status;
    }
    for (int y = 0; y < gif->SHeight; ++y) {
        if (!part.empty() && y >= part.y0 && y < part.y1)
            std::copy_n(shown.begin() + static_cast<std::ptrdiff_t>(part_width * static_cast<std::size_t>(y - part.y0)),
                        part_width, screen_row.begin() + part.x0);
        else
            std::fill(screen_row.begin(), screen_row.end(), static_cast<std::uint8_t>(fill));
        sink.put_indices(y, screen_row.data());
    }
    return sink.finish();
}

decode_status gif_decode_frames(std::FILE* file, const std::function<decode_status(const gif_frame&)>& take)
{
    gif_input input{.file = file};
    gif_handle gif;
    if (decode_status opened = open_gif(input, gif); !opened.ok())
        return opened;
    if (decode_status within = picture_within_budget(gif->SWidth, gif->SHeight); !within.ok())
        return within;
    const int width = gif->SWidth;
    const std::size_t pitch = static_cast<std::size_t>(width);
    constexpr rgba_pixel clear{0, 0, 0, 0};
    std::vector<rgba_pixel> canvas;
    std::vector<rgba_pixel> kept;  // what the rectangle of a frame of disposal 3 covered
    try {
        canvas.assign(pitch * static_cast<std::size_t>(gif->SHeight), clear);
    } catch (const std::bad_alloc&) {
        return out_of_memory();
    }
    std::vector<GifPixelType> row;
    screen_part last_part;
    int last_disposal = DISPOSAL_UNSPECIFIED;
    for (int number = 0;; ++number) {
        frame_control control;
        bool found = false;
        if (decode_status status = next_frame(gif.get(), input, control, found); !status.ok())
            return status;
        if (!found)
            return number == 0 ? no_picture() : decode_status{};
        if (number == gif_frames_most)
            return broken("The animation has more than 1024 frames, more than are read.");
        if (DGifGetImageDesc(gif.get()) == GIF_ERROR)
            return gif_failure(input, gif->Error);
        const ColorMapObject* map = frame_colours(gif.get());
        if (map == nullptr)
            return no_colour_map();

        // The last frame's disposal, then this frame's rectangle kept when it is to be put back.
        const auto each_row = [&](const screen_part& part, const auto& action) {
            for (int y = part.y0; y < part.y1; ++y)
                action(canvas.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * pitch), y - part.y0);
        };
        const int last_width = last_part.x1 - last_part.x0;
        if (last_disposal == DISPOSE_BACKGROUND && !last_part.empty())
            each_row(last_part, [&](auto line, int) { std::fill(line + last_part.x0, line + last_part.x1, clear); });
        if (last_disposal == DISPOSE_PREVIOUS && !last_part.empty())
            each_row(last_part, [&](auto line, int i) {
                const auto from = kept.begin() + static_cast<std::ptrdiff_t>(i) * last_width;
                std::copy(from, from + last_width, line + last_part.x0);
            });
        const screen_part part = frame_on_screen(gif.get());
        const int part_width = part.x1 - part.x0;
        if (control.disposal == DISPOSE_PREVIOUS && !part.empty()) {
            try {
                kept.resize(static_cast<std::size_t>(part_width) * static_cast<std::size_t>(part.y1 - part.y0));
            } catch (const std::bad_alloc&) {
                return out_of_memory();
            }
            each_row(part, [&](auto line, int i) {
                std::copy(line + part.x0, line + part.x1, kept.begin() + static_cast<std::ptrdiff_t>(i) * part_width);
            });
        }

        // The frame drawn: its transparent pixels leave the canvas as it is.
        rgba_pixel colours[256];
        fill_palette(*map, -1, colours);
        bool all_read = false;
        if (!part.empty()) {
            const int left = gif->Image.Left;
            const decode_status status =
                read_frame_rows(gif.get(), input, part, row, all_read, [&](int y, const GifPixelType* pixels) {
                    rgba_pixel* line = canvas.data() + static_cast<std::size_t>(y) * pitch;
                    for (int x = part.x0; x < part.x1; ++x) {
                        const int index = pixels[x - left];
                        if (index != control.transparent)
                            line[x] = colours[index];
                    }
                });
            if (!status.ok())
                return status;
        }
        if (!all_read)
            if (decode_status status = skip_frame_data(gif.get(), input); !status.ok())
                return status;

        const gif_frame frame{.number = number, .delay = control.delay, .width = width,
                              .height = gif->SHeight, .canvas = canvas};
        if (decode_status status = take(frame); !status.ok())
            return status;
        last_part = part;
        last_disposal = control.disposal;
    }
}
