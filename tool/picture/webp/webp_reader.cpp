// The WebP reader: every libwebp and libwebpdemux call of the program.
#include "tool/picture/webp/webp_reader.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "tool/core/error_codes.h"

namespace {

// The file is read, and handed to the incremental decoder, in steps of 64 KB.
constexpr std::size_t step_bytes = std::size_t{64} << 10;

// Shared by the status mapping and by the row count check at the end of decode_still, so both ways
// of noticing a short file give the same reason.
const char* const truncated_data = "Truncated: the file ends inside its picture data.";
const char* const no_memory = "Not enough memory to decode it.";

// Each libwebp handle has its own delete call; with these deleters a unique_ptr makes the matching
// one on every early return.
struct idecoder_deleter {
    void operator()(WebPIDecoder* decoder) const { WebPIDelete(decoder); }
};
struct anim_decoder_deleter {
    void operator()(WebPAnimDecoder* decoder) const { WebPAnimDecoderDelete(decoder); }
};
struct demuxer_deleter {
    void operator()(WebPDemuxer* demuxer) const { WebPDemuxDelete(demuxer); }
};

// libwebp's status in words.
decode_status refusal(VP8StatusCode status)
{
    // Meant for failures only: VP8_STATUS_OK would land in the default case and be reported as
    // damage. VP8_STATUS_SUSPENDED counts as truncation because decode_still passes it on only
    // after the whole file has been fed.
    switch (status) {
    case VP8_STATUS_OUT_OF_MEMORY: return {GENERIC_MEMORY_NOT_AVAILABLE, no_memory};
    case VP8_STATUS_BITSTREAM_ERROR: return {PICTURE_FILE_BROKEN, "Damaged: the bitstream is invalid."};
    case VP8_STATUS_UNSUPPORTED_FEATURE:
        return {PICTURE_FILE_BROKEN, "A WebP kind not read: a feature libwebp does not decode."};
    case VP8_STATUS_SUSPENDED:
    case VP8_STATUS_NOT_ENOUGH_DATA: return {PICTURE_FILE_BROKEN, truncated_data};
    case VP8_STATUS_INVALID_PARAM: return {PICTURE_FILE_BROKEN, "Damaged: libwebp refused the decoding parameters."};
    default: return {PICTURE_FILE_BROKEN, "Damaged: libwebp stopped decoding it."};
    }
}

// The whole file, at most webp_file_most bytes.
decode_status read_file(std::FILE* file, std::vector<std::uint8_t>& data)
{
    try {
        for (;;) {
            const std::size_t had = data.size();
            // The vector grows by a full step before the read and is cut back to what arrived. A
            // file of 100 KB takes two passes, 64 KB and then 36 KB; one of exactly 64 KB needs a
            // second pass that reads nothing.
            data.resize(had + step_bytes);
            const std::size_t got = std::fread(data.data() + had, 1, step_bytes, file);
            data.resize(had + got);
            // Checked after each step, so an endless stream is dropped at most one step past the
            // limit; a file of exactly webp_file_most bytes still passes.
            if (data.size() > webp_file_most)
                return {PICTURE_FILE_BROKEN, "The file is larger than the 64 MB read."};
            if (got < step_bytes)
                break;
        }
    } catch (const std::bad_alloc&) {
        return {GENERIC_MEMORY_NOT_AVAILABLE, no_memory};
    }
    // A short count ends the loop both at the end of the file and on a read error; only ferror
    // tells them apart.
    if (std::ferror(file))
        return {FILE_READ_ERROR, "The file could not be read."};
    return {};
}

// Hands rows first ... last - 1 of a picture of width pixels a row to the sink.
void put_rows(picture_sink& sink, const std::vector<rgba_pixel>& pixels, int width, int first, int last)
{
    // Both factors are widened before the multiplication, so the offset of a row in a large
    // picture cannot overflow an int.
    for (int y = first; y < last; ++y)
        sink.put_colours(y, pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width));
}

// The first frame of an animation, composed on its canvas of width x height.
decode_status decode_animation(const std::vector<std::uint8_t>& data, const picture_header& header, picture_sink& sink)
{
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options))
        return refusal(VP8_STATUS_INVALID_PARAM);
    options.color_mode = MODE_RGBA;
    options.use_threads = 0;
    // WebPData only points at the bytes, so data must stay unchanged for as long as the decoder
    // lives.
    const WebPData whole{data.data(), data.size()};
    const std::unique_ptr<WebPAnimDecoder, anim_decoder_deleter> decoder{WebPAnimDecoderNew(&whole, &options)};
    if (!decoder) {
        // A demuxer that takes part of a file tells a file cut short from a damaged one.
        WebPDemuxState state = WEBP_DEMUX_PARSE_ERROR;
        const std::unique_ptr<WebPDemuxer, demuxer_deleter> demuxer{WebPDemuxPartial(&whole, &state)};
        // A state short of WEBP_DEMUX_DONE means the chunks seen so far parse but more are
        // expected. No demuxer, or a complete parse, leaves damage as the answer.
        if (demuxer && state != WEBP_DEMUX_DONE)
            return refusal(VP8_STATUS_NOT_ENOUGH_DATA);
        return {PICTURE_FILE_BROKEN, "Damaged: the animation's chunks are invalid."};
    }
    WebPAnimInfo info;
    // The copy loop below takes its row length and row count from header, so a canvas of another
    // size would be read at wrong offsets or past its end.
    if (!WebPAnimDecoderGetInfo(decoder.get(), &info) || static_cast<int>(info.canvas_width) != header.width ||
        static_cast<int>(info.canvas_height) != header.height)
        return {PICTURE_FILE_BROKEN, "Damaged: the animation's chunks are invalid."};
    std::uint8_t* canvas = nullptr;
    int timestamp = 0;
    if (!WebPAnimDecoderGetNext(decoder.get(), &canvas, &timestamp) || canvas == nullptr)
        return {PICTURE_FILE_BROKEN, "Damaged: the first frame of the animation could not be decoded."};
    // The canvas is libwebp's: its rows are copied out one at a time.
    std::vector<rgba_pixel> row;
    try {
        row.resize(static_cast<std::size_t>(header.width));
    } catch (const std::bad_alloc&) {
        return {GENERIC_MEMORY_NOT_AVAILABLE, no_memory};
    }
    // The canvas rows lie back to back without padding, so the stride is just the row's byte
    // length. This relies on rgba_pixel being exactly four bytes in red, green, blue, alpha order.
    const std::size_t stride = row.size() * sizeof(rgba_pixel);
    for (int y = 0; y < header.height; ++y) {
        std::memcpy(row.data(), canvas + static_cast<std::size_t>(y) * stride, stride);
        sink.put_colours(y, row.data());
    }
    return {};
}

// A still picture, decoded incrementally at the header's size; rows go out as they are done.
decode_status decode_still(const std::vector<std::uint8_t>& data, const picture_header& header, picture_sink& sink)
{
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config))
        return refusal(VP8_STATUS_INVALID_PARAM);
    // Only a size that differs from the file's turns the scaler on; webp_delivered_size has
    // already settled the proportions.
    if (header.width != header.file_width || header.height != header.file_height) {
        config.options.use_scaling = 1;
        config.options.scaled_width = header.width;
        config.options.scaled_height = header.height;
    }
    // libwebp writes red, green, blue and alpha bytes straight into the pixels.
    std::vector<rgba_pixel> pixels;
    try {
        pixels.resize(static_cast<std::size_t>(header.width) * static_cast<std::size_t>(header.height));
    } catch (const std::bad_alloc&) {
        return {GENERIC_MEMORY_NOT_AVAILABLE, no_memory};
    }
    config.output.colorspace = MODE_RGBA;
    // libwebp neither allocates nor frees this buffer. The vector must not be resized from here
    // on, and it is declared before the decoder so that it is destroyed after it.
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = reinterpret_cast<std::uint8_t*>(pixels.data());
    config.output.u.RGBA.stride = header.width * static_cast<int>(sizeof(rgba_pixel));
    config.output.u.RGBA.size = pixels.size() * sizeof(rgba_pixel);
    const std::unique_ptr<WebPIDecoder, idecoder_deleter> decoder{WebPIDecode(nullptr, 0, &config)};
    if (!decoder)
        return {GENERIC_MEMORY_NOT_AVAILABLE, no_memory};
    int given = 0;  // rows handed to the sink
    // Suspended is the state of a decoder waiting for bytes, so starting with it lets the loop run
    // its first pass.
    VP8StatusCode status = VP8_STATUS_SUSPENDED;
    for (std::size_t fed = 0; fed < data.size() && status == VP8_STATUS_SUSPENDED;) {
        // fed is the total so far, not the size of a piece: WebPIUpdate takes the buffer from its
        // start each time. A file of 150000 bytes is given as 65536, 131072 and then 150000 bytes.
        fed = std::min(data.size(), fed + step_bytes);
        status = WebPIUpdate(decoder.get(), data.data(), fed);
        int done = 0;
        int width = 0;
        int height = 0;
        int row_stride = 0;
        // WebPIDecGetRGB returns null until there are pixels to show, and done counts rows from
        // the top. With given at 40 and done at 100, rows 40 to 99 go out, so no row is sent
        // twice.
        if ((status == VP8_STATUS_OK || status == VP8_STATUS_SUSPENDED) &&
            WebPIDecGetRGB(decoder.get(), &done, &width, &height, &row_stride) != nullptr && done > given &&
            width == header.width && height == header.height) {
            done = std::min(done, header.height);
            put_rows(sink, pixels, header.width, given, done);
            given = done;
        }
    }
    // The pixels are external memory, which this call leaves alone.
    WebPFreeDecBuffer(&config.output);
    // Rows already handed over stay with the sink when a later part of the file fails; the
    // returned status is what marks the picture as incomplete.
    if (status != VP8_STATUS_OK)
        return refusal(status);
    if (given != header.height)
        return {PICTURE_FILE_BROKEN, truncated_data};
    return {};
}

}  // namespace

picture_size webp_delivered_size(int width, int height, picture_size wanted)
{
    // The products below are formed in 64 bits. Both sides of the file must be at least 1, for the
    // clamps and the divisions.
    const std::int64_t w = width;
    const std::int64_t h = height;
    const std::int64_t ww = std::clamp<std::int64_t>(wanted.width, 1, w);
    const std::int64_t wh = std::clamp<std::int64_t>(wanted.height, 1, h);
    // One direction above half is enough to refuse scaling: for a file of 1000 x 600, a wanted 400
    // x 301 gives the full size, while 400 x 300 is scaled.
    if (2 * ww > w || 2 * wh > h)
        return {width, height};
    // The direction that needs the larger share (ww / w against wh / h) sets the scale.
    if (ww * h >= wh * w)
        return {static_cast<int>(ww), static_cast<int>((h * ww + w - 1) / w)};
    return {static_cast<int>((w * wh + h - 1) / h), static_cast<int>(wh)};
}

bool webp_signature(const std::uint8_t* bytes, std::size_t count)
{
    // The length is tested before the bytes are compared, so an empty or very short file gives
    // false. The four size bytes in between are not looked at.
    return bytes != nullptr && count >= 12 && std::memcmp(bytes, "RIFF", 4) == 0 &&
           std::memcmp(bytes + 8, "WEBP", 4) == 0;
}

decode_status webp_decode(std::FILE* file, picture_sink& sink)
{
    std::vector<std::uint8_t> data;
    if (decode_status read = read_file(file, data); !read.ok())
        return read;
    if (!webp_signature(data.data(), data.size()))
        return {PICTURE_FILE_BROKEN, "Damaged: the file does not begin with a WebP header."};
    WebPBitstreamFeatures features;
    if (const VP8StatusCode status = WebPGetFeatures(data.data(), data.size(), &features); status != VP8_STATUS_OK)
        return refusal(status);
    // The sink can turn the size down here, before any pixel buffer is allocated from dimensions
    // the file claims.
    if (decode_status budget = sink.takes_size(features.width, features.height); !budget.ok())
        return budget;

    picture_header header;
    header.format = "WebP";
    header.file_width = features.width;
    header.file_height = features.height;
    // An animation is given at its canvas' size; a still one as the sink wants it.
    const picture_size delivered =
        features.has_animation
            ? picture_size{features.width, features.height}
            : webp_delivered_size(features.width, features.height,
                                  sink.smallest_wanted(features.width, features.height, picture_orientation::upright));
    header.width = delivered.width;
    header.height = delivered.height;
    if (decode_status started = sink.start(header); !started.ok())
        return started;
    // A sink that wants only the header ends here with success; no pixels are decoded and finish
    // is not called.
    if (!sink.wants_rows())
        return {};
    const decode_status decoded =
        features.has_animation ? decode_animation(data, header, sink) : decode_still(data, header, sink);
    if (!decoded.ok())
        return decoded;
    // Reached only once every row has been delivered, so a sink can take finish as the sign of a
    // complete picture.
    return sink.finish();
}
