// Every call into libpng. libpng reports an error by longjmp to the setjmp of the routine that
// called it, so this file is written as plain C: each routine below that calls libpng sets its
// own jump point first, and no frame between there and libpng holds an object with a
// destructor (records are plain, memory is malloc'ed and freed by hand).
#include "tool/picture/png/png_codec.h"

#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

struct png_codec_reader {
    png_structp png;
    png_infop info;
    std::FILE* file;
    std::size_t memory_limit;  // what libpng may hold at once
    std::size_t memory_used;
    png_codec_failure failure;
};

namespace {

// Copies a text into a fixed record field, cut to fit.
template <std::size_t size>
void copy_text(char (&to)[size], const char* text)
{
    std::snprintf(to, size, "%s", text != nullptr ? text : "");
}

// An error: libpng's text (with the chunk's name in front where libpng gives it) and where in the
// file it happened are kept for the reader's reason, then the routine ends through its jump
// point. Warnings print nothing; the last one is kept.
void codec_error(png_structp png, png_const_charp message)
{
    png_codec_reader* reader = static_cast<png_codec_reader*>(png_get_error_ptr(png));
    if (reader != nullptr) {
        png_codec_failure& failure = reader->failure;
        copy_text(failure.message, message);
        const png_uint_32 type = png_get_io_chunk_type(png);
        for (int i = 0; i < 4; ++i) {
            const char letter = static_cast<char>((type >> (24 - 8 * i)) & 0xFF);
            failure.chunk[i] = (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z') ? letter : '?';
        }
        failure.chunk[4] = 0;
        if (type == 0)
            failure.chunk[0] = 0;
        failure.at_chunk_head = (png_get_io_state(png) & PNG_IO_MASK_LOC) == PNG_IO_CHUNK_HDR;
    }
    png_longjmp(png, 1);
}

void codec_warning(png_structp png, png_const_charp message)
{
    png_codec_reader* reader = static_cast<png_codec_reader*>(png_get_error_ptr(png));
    if (reader != nullptr)
        copy_text(reader->failure.warning, message);
}

// The writer's errors and warnings: nothing kept.
void write_error(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void write_warning(png_structp, png_const_charp) {}

// The file's bytes for libpng: a short read is an error, told apart as the file's end or a
// failing stream.
void read_bytes(png_structp png, png_bytep data, std::size_t length)
{
    png_codec_reader* reader = static_cast<png_codec_reader*>(png_get_io_ptr(png));
    if (std::fread(data, 1, length, reader->file) == length)
        return;
    if (std::ferror(reader->file) != 0)
        reader->failure.read_failed = true;
    else
        reader->failure.file_ended = true;
    png_error(png, "Read Error");
}

// libpng's memory, counted against the reader's limit: each block carries its size in a
// header of max_align_t's size, so that the block behind it stays aligned for any type.
constexpr std::size_t block_header = sizeof(std::max_align_t);

png_voidp counted_malloc(png_structp png, png_alloc_size_t size)
{
    png_codec_reader* reader = static_cast<png_codec_reader*>(png_get_mem_ptr(png));
    if (size > reader->memory_limit - reader->memory_used)
        return nullptr;
    unsigned char* block = static_cast<unsigned char*>(std::malloc(block_header + size));
    if (block == nullptr) {
        reader->failure.no_memory = true;
        return nullptr;
    }
    std::memcpy(block, &size, sizeof size);
    reader->memory_used += size;
    return block + block_header;
}

void counted_free(png_structp png, png_voidp pointer)
{
    if (pointer == nullptr)
        return;
    png_codec_reader* reader = static_cast<png_codec_reader*>(png_get_mem_ptr(png));
    unsigned char* block = static_cast<unsigned char*>(pointer) - block_header;
    png_alloc_size_t size = 0;
    std::memcpy(&size, block, sizeof size);
    reader->memory_used -= size;
    std::free(block);
}

// The decompressed size of a zlib stream, counted until it passes limit (the data itself is not
// kept); a damaged or cut stream counts what came out before the damage, and limit + 1 when
// zlib cannot be started.
std::size_t inflated_size(const png_byte* data, std::size_t size, std::size_t limit)
{
    z_stream stream;
    std::memset(&stream, 0, sizeof stream);
    if (inflateInit(&stream) != Z_OK)
        return limit + 1;
    unsigned char scratch[4096];
    stream.next_in = const_cast<png_byte*>(data);
    stream.avail_in = static_cast<uInt>(size);
    std::size_t total = 0;
    int status = Z_OK;
    while (status == Z_OK && total <= limit) {
        stream.next_out = scratch;
        stream.avail_out = sizeof scratch;
        status = inflate(&stream, Z_NO_FLUSH);
        total += sizeof scratch - stream.avail_out;
        if (status == Z_BUF_ERROR || (status == Z_OK && stream.avail_out == sizeof scratch))
            break;  // the stream ends early; what came out is its size
    }
    inflateEnd(&stream);
    return total;
}

// The position of the byte behind the first zero byte from start, or size when there is none.
std::size_t after_zero(const png_byte* data, std::size_t size, std::size_t start)
{
    for (std::size_t i = start; i < size; ++i)
        if (data[i] == 0)
            return i + 1;
    return size;
}

// The user chunk routine for every chunk libpng does not handle itself: an unknown critical
// chunk is left unhandled (0: libpng refuses it as "unhandled critical chunk"); a compressed
// text or colour profile that inflates to more than the chunk limit is refused (-1); anything
// else is dropped (1).
int check_chunk(png_structp png, png_unknown_chunkp chunk)
{
    const bool critical = (chunk->name[0] & 0x20) == 0;
    if (critical)
        return 0;
    const png_byte* data = chunk->data;
    const std::size_t size = chunk->size;
    const std::size_t limit = png_get_chunk_malloc_max(png);
    std::size_t start = size;  // where the compressed data begins
    if (std::memcmp(chunk->name, "zTXt", 4) == 0 || std::memcmp(chunk->name, "iCCP", 4) == 0) {
        start = after_zero(data, size, 0) + 1;  // keyword or profile name, method
    } else if (std::memcmp(chunk->name, "iTXt", 4) == 0) {
        const std::size_t flag = after_zero(data, size, 0);  // keyword, then flag and method
        if (flag < size && data[flag] != 0)
            start = after_zero(data, size, after_zero(data, size, flag + 2));  // language, translation
    }
    if (start < size && inflated_size(data + start, size - start, limit) > limit) {
        png_codec_reader* reader = static_cast<png_codec_reader*>(png_get_user_chunk_ptr(png));
        reader->failure.chunk_too_large = true;
        return -1;
    }
    return 1;
}

// Sets the limits and checks of a new reader of file. Returns png_codec_ok or png_codec_broken.
int configure(png_codec_reader* reader, const png_codec_limits& limits)
{
    png_structp png = reader->png;
    if (setjmp(png_jmpbuf(png)))
        return png_codec_broken;
    png_set_user_limits(png, limits.max_width, limits.max_height);
    png_set_chunk_malloc_max(png, limits.chunk_size);
    // Every chunk but the header, palette, transparency, image data and end goes to
    // check_chunk and is dropped there; none is stored.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_read_user_chunk_fn(png, reader, check_chunk);
    // A damaged critical chunk ends the decode; what libpng calls benign (a wrong checksum on
    // an ancillary chunk, one too large to look at, image data beyond the last row) is passed
    // over. Indices beyond the palette are kept as they are (libpng's check is off): the
    // sink gets them and the palette's unused entries, black, show them.
    png_set_benign_errors(png, 1);
    png_set_check_for_invalid_index(png, 0);
    png_set_read_fn(png, reader, read_bytes);
    return png_codec_ok;
}

// libpng's transforms to the delivered rows: indexed pictures one index a byte, the others
// 8-bit RGBA (grey at 1, 2 and 4 bits scaled to 8, 16-bit samples by their high byte, a tRNS
// colour as alpha 0, grey as three equal components, alpha 255 where the file has none).
void set_transforms(png_structp png, png_infop info, const png_codec_header& header)
{
    if (header.indexed) {
        if (header.bit_depth < 8)
            png_set_packing(png);
    } else {
        if (header.color_type == PNG_COLOR_TYPE_GRAY && header.bit_depth < 8)
            png_set_expand_gray_1_2_4_to_8(png);
        if (header.bit_depth == 16)
            png_set_strip_16(png);
        if (png_get_valid(png, info, PNG_INFO_tRNS) != 0)
            png_set_tRNS_to_alpha(png);
        else if ((header.color_type & PNG_COLOR_MASK_ALPHA) == 0)
            png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
        if ((header.color_type & PNG_COLOR_MASK_COLOR) == 0)
            png_set_gray_to_rgb(png);
    }
    if (header.interlaced)
        png_set_interlace_handling(png);
}

}  // namespace

png_codec_reader* png_codec_read_open(std::FILE* file, const png_codec_limits& limits)
{
    png_codec_reader* reader = static_cast<png_codec_reader*>(std::calloc(1, sizeof(png_codec_reader)));
    if (reader == nullptr)
        return nullptr;
    reader->file = file;
    reader->memory_limit = limits.memory;
    reader->png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, reader, codec_error, codec_warning,
                                           reader, counted_malloc, counted_free);
    if (reader->png == nullptr) {
        std::free(reader);
        return nullptr;
    }
    reader->info = png_create_info_struct(reader->png);
    if (reader->info == nullptr) {
        png_destroy_read_struct(&reader->png, nullptr, nullptr);
        std::free(reader);
        return nullptr;
    }
    if (configure(reader, limits) != png_codec_ok) {
        png_codec_read_close(reader);
        return nullptr;
    }
    return reader;
}

int png_codec_read_header(png_codec_reader* reader, png_codec_header& header)
{
    png_structp png = reader->png;
    png_infop info = reader->info;
    if (setjmp(png_jmpbuf(png))) {
        // libpng stores the header's size before it checks it, so a refused size is known.
        reader->failure.width = png_get_image_width(png, info);
        reader->failure.height = png_get_image_height(png, info);
        return png_codec_broken;
    }
    png_read_info(png, info);
    header.width = png_get_image_width(png, info);
    header.height = png_get_image_height(png, info);
    header.bit_depth = png_get_bit_depth(png, info);
    header.color_type = png_get_color_type(png, info);
    header.interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    header.indexed = header.color_type == PNG_COLOR_TYPE_PALETTE;
    png_colorp colours = nullptr;
    int count = 0;
    if (header.indexed && png_get_PLTE(png, info, &colours, &count) != 0 && count > 0 && count <= 256) {
        header.palette_entries = count;
        for (int i = 0; i < count; ++i)
            header.palette[i] = rgba_pixel{colours[i].red, colours[i].green, colours[i].blue, 255};
        png_bytep alpha = nullptr;
        int alpha_count = 0;
        if (png_get_tRNS(png, info, &alpha, &alpha_count, nullptr) != 0 && alpha != nullptr)
            for (int i = 0; i < alpha_count && i < count; ++i)
                header.palette[i].a = alpha[i];
    }
    set_transforms(png, info, header);
    png_read_update_info(png, info);
    header.row_bytes = png_get_rowbytes(png, info);
    return png_codec_ok;
}

int png_codec_read_row(png_codec_reader* reader, std::uint8_t* row)
{
    if (setjmp(png_jmpbuf(reader->png)))
        return png_codec_broken;
    png_read_row(reader->png, row, nullptr);
    return png_codec_ok;
}

int png_codec_read_image(png_codec_reader* reader, std::uint8_t** rows)
{
    if (setjmp(png_jmpbuf(reader->png)))
        return png_codec_broken;
    png_read_image(reader->png, rows);
    return png_codec_ok;
}

int png_codec_read_end(png_codec_reader* reader)
{
    if (setjmp(png_jmpbuf(reader->png)))
        return png_codec_broken;
    png_read_end(reader->png, reader->info);
    return png_codec_ok;
}

const png_codec_failure& png_codec_read_failure(const png_codec_reader* reader)
{
    return reader->failure;
}

void png_codec_read_close(png_codec_reader* reader)
{
    if (reader == nullptr)
        return;
    png_destroy_read_struct(&reader->png, &reader->info, nullptr);
    std::free(reader);
}

int png_codec_write_indexed(std::FILE* file, std::uint32_t w, std::uint32_t h, const std::uint8_t* pixels,
                            const std::uint8_t* palette)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, write_error, write_warning);
    if (png == nullptr)
        return png_codec_no_memory;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return png_codec_no_memory;
    }
    png_color colours[256];
    for (int i = 0; i < 256; ++i) {
        colours[i].red = palette[3 * i];
        colours[i].green = palette[3 * i + 1];
        colours[i].blue = palette[3 * i + 2];
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return png_codec_broken;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, colours, 256);
    // Run-length deflate at the fastest level with a smaller pending buffer: a preview of
    // 160 x 192 bytes, mostly runs, then costs 0.7 million instructions instead of 1.9 million
    // and comes out smaller than at the default level (bench/README.md).
    png_set_compression_level(png, Z_BEST_SPEED);
    png_set_compression_strategy(png, Z_RLE);
    png_set_compression_mem_level(png, 6);
    png_write_info(png, info);
    for (std::uint32_t y = 0; y < h; ++y)
        png_write_row(png, pixels + static_cast<std::size_t>(y) * w);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return png_codec_ok;
}
