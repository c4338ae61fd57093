// The frames of an animated GIF as one picture of them stacked.
#include "converter/gif_animation.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "tool/picture/decoded/color_numbering.h"
#include "tool/picture/gif/gif_reader.h"

namespace {

// Takes the header only: the first frame's, without its rows.
class header_only_sink final : public picture_sink {
public:
    decode_status start(const picture_header& header) override
    {
        header_ = header;
        return {};
    }
    // Answering false keeps decode_gif_frames, too, from sending rows: it returns right after
    // start, without calling finish.
    bool wants_rows() const override { return false; }
    void put_indices(int, const std::uint8_t*) override {}
    void put_colours(int, const rgba_pixel*) override {}
    decode_status finish() override { return {}; }
    picture_header header_;
};

}  // namespace

// Reads the file twice: gif_decode gives the header, then gif_decode_frames calls the lambda once
// per frame to count them. If the first pass fails, its status is returned and frames stays 0.
gif_look look_at_gif(std::FILE* file)
{
    gif_look look;
    header_only_sink header;
    look.status = gif_decode(file, header);
    look.first = header.header_;
    if (!look.status.ok())
        return look;
    // The header pass has moved the file position, and the counting pass must start at the first
    // byte.
    std::rewind(file);
    look.status = gif_decode_frames(file, [&look](const gif_frame&) {
        ++look.frames;
        return decode_status{};
    });
    std::rewind(file);
    return look;
}

decode_status decode_gif_frames(std::FILE* file, int frames, const picture_header& first, picture_sink& sink)
{
    std::unordered_map<std::uint32_t, std::uint8_t> index_of;
    bool by_index = true;
    // The clamp keeps i within 0 to 255, so the cast to one byte loses nothing.
    for (int i = 0; i < std::clamp(first.palette_entries, 0, 256); ++i) {
        const rgba_pixel c = first.palette[i];
        // One palette entry that is not fully opaque turns indices off for good, and the checking
        // pass below is then skipped.
        by_index = by_index && c.a == 255;
        // emplace leaves an existing key alone, so when entries 3 and 7 hold the same colour, it
        // maps to 3.
        index_of.emplace(color_key(c.r, c.g, c.b, 255), static_cast<std::uint8_t>(i));
    }
    const auto key = [](const rgba_pixel& c) { return color_key(c.r, c.g, c.b, c.a); };
    if (by_index) {
        std::rewind(file);
        const decode_status looked = gif_decode_frames(file, [&](const gif_frame& frame) {
            for (const rgba_pixel& c : frame.canvas)
                if (c.a != 255 || !index_of.contains(key(c))) {
                    by_index = false;
                    // Leaves this frame's scan only. The later frames are still decoded, so a
                    // failure in one of them is returned before the sink has been started.
                    break;
                }
            return decode_status{};
        });
        if (!looked.ok())
            return looked;
    }
    picture_header header = first;
    header.height = header.file_height = first.height * frames;
    header.indexed = by_index;
    if (decode_status started = sink.start(header); !started.ok())
        return started;
    if (!sink.wants_rows())
        return {};
    std::vector<std::uint8_t> row(static_cast<std::size_t>(first.width));
    std::rewind(file);
    const decode_status handed = gif_decode_frames(file, [&](const gif_frame& frame) {
        for (int y = 0; y < frame.height; ++y) {
            const rgba_pixel* colours = frame.canvas.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width);
            // Rows are numbered through the whole stack: with frames 48 rows high, row 5 of frame
            // number 2 goes in as 2 * 48 + 5 = 101.
            const int at = frame.number * frame.height + y;
            if (!by_index) {
                sink.put_colours(at, colours);
                continue;
            }
            // at() would throw on an unknown colour, but by_index is still true only if the first
            // pass found every pixel in the map.
            for (int x = 0; x < frame.width; ++x)
                row[static_cast<std::size_t>(x)] = index_of.at(key(colours[x]));
            sink.put_indices(at, row.data());
        }
        return decode_status{};
    });
    if (!handed.ok())
        return handed;
    return sink.finish();
}

