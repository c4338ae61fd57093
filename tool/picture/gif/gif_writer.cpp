// The GIF writer: giflib encodes frames record by record into a file. Every giflib encoding call
// of the program is in this file.
#include "tool/picture/gif/gif_writer.h"

#include <gif_lib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "tool/core/error_codes.h"
#include "tool/core/file_handle.h"

namespace {

// The file giflib writes through: it notes when a write came back short, since giflib does not
// look at the result of every write (the trailer's, for one).
struct gif_output {
    std::FILE* file = nullptr;
    bool failed = false;
};

int write_output(GifFileType* gif, const GifByteType* bytes, int count)
{
    auto* output = static_cast<gif_output*>(gif->UserData);
    if (count <= 0)
        return 0;
    const std::size_t put = std::fwrite(bytes, 1, static_cast<std::size_t>(count), output->file);
    if (put < static_cast<std::size_t>(count))
        output->failed = true;
    return static_cast<int>(put);
}

struct gif_closer {
    void operator()(GifFileType* gif) const
    {
        int ignored = 0;
        EGifCloseFile(gif, &ignored);
    }
};
using gif_handle = std::unique_ptr<GifFileType, gif_closer>;

struct map_freer {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
using map_handle = std::unique_ptr<ColorMapObject, map_freer>;

// The result code for giflib's error: memory, or a file not written whole.
int gif_failure(int error)
{
    return error == E_GIF_ERR_NOT_ENOUGH_MEM ? GENERIC_MEMORY_NOT_AVAILABLE : PICTURE_FILE_BROKEN;
}

// The application extension that makes viewers loop: "NETSCAPE2.0", then sub-block 1 with a
// 16-bit loop count, 0 for forever.
bool put_loop_forever(GifFileType* gif)
{
    constexpr GifByteType application[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    constexpr GifByteType loop[] = {1, 0, 0};
    return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(gif, sizeof application, application) == GIF_OK &&
           EGifPutExtensionBlock(gif, sizeof loop, loop) == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
}

// The graphics control extension before each frame: its delay, the frame kept when the next
// one is drawn over it, no transparent index.
bool put_frame_control(GifFileType* gif, int delay)
{
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = delay;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    const std::size_t length = EGifGCBToExtension(&control, extension);
    return EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) == GIF_OK;
}

// Encodes the whole file into output; returns 0 or the failure's code.
int encode(gif_output& output, int width, int height, int frames, const std::uint8_t* pixels,
           const std::uint8_t* palette, int delay)
{
    int error = 0;
    gif_handle gif(EGifOpen(&output, write_output, &error));
    if (!gif)
        return gif_failure(error);
    // The version must be set before the screen descriptor, which writes the signature.
    EGifSetGifVersion(gif.get(), true);

    // Always the whole 256-entry palette (8-bit codes), whatever indices the frames use: the
    // preview's indices reach 255 (white) anyway, and one fixed layout is simplest to check.
    constexpr int colour_count = 256;
    GifColorType colours[colour_count];
    for (int i = 0; i < colour_count; ++i)
        colours[i] = {palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2]};
    const map_handle map(GifMakeMapObject(colour_count, colours));
    if (!map)
        return GENERIC_MEMORY_NOT_AVAILABLE;
    // Colour resolution 8 bits; background index 0 (never seen: every frame covers the screen).
    if (EGifPutScreenDesc(gif.get(), width, height, 8, 0, map.get()) != GIF_OK ||
        !put_loop_forever(gif.get()))
        return gif_failure(gif->Error);

    // giflib masks the pixels of the line it is given in place, so each row is copied first.
    std::vector<GifPixelType> row(static_cast<std::size_t>(width));
    const std::size_t frame_size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    for (int f = 0; f < frames; ++f) {
        if (!put_frame_control(gif.get(), delay) ||
            EGifPutImageDesc(gif.get(), 0, 0, width, height, false, nullptr) != GIF_OK)
            return gif_failure(gif->Error);
        const std::uint8_t* frame = pixels + static_cast<std::size_t>(f) * frame_size;
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* line = frame + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
            std::copy(line, line + width, row.begin());
            if (EGifPutLine(gif.get(), row.data(), width) != GIF_OK)
                return gif_failure(gif->Error);
        }
        if (output.failed)
            return PICTURE_FILE_BROKEN;
    }
    // EGifCloseFile writes the trailer and frees the handle whatever happens.
    if (EGifCloseFile(gif.release(), &error) != GIF_OK)
        return gif_failure(error);
    return output.failed ? PICTURE_FILE_BROKEN : NO_ERROR;
}

bool within(int value, int least, int most)
{
    return value >= least && value <= most;
}

}  // namespace

int gif_save_frames(const char* name, int width, int height, int frames, const std::uint8_t* pixels,
                    const std::uint8_t* palette, int delay_centiseconds)
{
    if (name == nullptr || pixels == nullptr || palette == nullptr || !within(width, 1, gif_size_most) ||
        !within(height, 1, gif_size_most) || !within(frames, 1, gif_size_most) ||
        !within(delay_centiseconds, 0, gif_delay_most))
        return gif_request_refused;
    // All frames' pixels must be addressable: up to 65535^3 bytes, beyond a 32-bit size_t.
    const std::size_t frame_size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (frame_size > SIZE_MAX / static_cast<std::size_t>(frames))
        return gif_request_refused;

    file_handle file(std::fopen(name, "wb"));
    if (file == nullptr)
        return FILE_OPEN_ERROR;
    struct stat opened {};
    const bool regular = fstat(fileno(file.get()), &opened) == 0 && S_ISREG(opened.st_mode);

    gif_output output{file.get()};
    int status = encode(output, width, height, frames, pixels, palette, delay_centiseconds);
    // Closing flushes the last bytes: a failure there is a file not written whole.
    if (std::fclose(file.release()) != 0 && status == NO_ERROR)
        status = PICTURE_FILE_BROKEN;

    // A partial picture is removed, but only a regular file under the name that is still the
    // one written: never a device, a symbolic link, nor a file that has taken the name since.
    struct stat now {};
    if (status != NO_ERROR && regular && lstat(name, &now) == 0 && S_ISREG(now.st_mode) &&
        now.st_dev == opened.st_dev && now.st_ino == opened.st_ino)
        std::remove(name);
    return status;
}
