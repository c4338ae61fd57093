// The 4 KB cartridge of -x: a template of the display program with the tables and numbers
// filled in, laid out byte for byte as DASM assembles display.asm around tarnov's source.
#include "converter/cartridge_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "converter/output_file.h"
#include "converter/source_writer.h"

namespace {

// The cartridge's address space: $f000 ... $ffff; the vectors take the last six bytes.
constexpr int cartridge_start = 0xf000;
constexpr int vectors_at = 0xfffa;
// DASM fills the space between ORG sections with $ff and an ALIGN gap with 0.
constexpr std::uint8_t org_fill = 0xff;
constexpr std::uint8_t align_fill = 0x00;
constexpr int page = 256;

// The frame of display.asm: picture lines, vertical blank after the three VSYNC lines, whole
// frame, and the marker lines' colour (red in each console's palette).
struct frame_timing {
    int area;
    int blank;
    int lines;
    int mark;
    const char* name;
};
constexpr frame_timing ntsc_timing{192, 37, 262, 0x44, "an NTSC frame"};
constexpr frame_timing pal_timing{228, 45, 312, 0x64, "a PAL frame"};

// The pointer tables' index is 8 bits; word entries take two bytes each.
constexpr int max_frames = 256;
constexpr int max_word_frames = 128;

const cartridge_template* find_template(cartridge_animation animation, int mode, bool colours,
                                        bool background, bool upside, int rowlines)
{
    for (std::size_t t = 0; t < cartridge_template_count; ++t) {
        const cartridge_template& found = cartridge_templates[t];
        if (found.animation == animation && found.mode == mode && found.colours == (colours ? 1 : 0) &&
            found.background == (background ? 1 : 0) && found.upside == (upside ? 1 : 0) &&
            found.rowlines == rowlines)
            return &found;
    }
    return nullptr;
}

// The image being filled: bytes at 6502 addresses.
struct image_writer {
    cartridge_image& image;

    void put(int address, std::uint8_t value) const
    {
        if (address >= cartridge_start && address < cartridge_start + static_cast<int>(cartridge_bytes))
            image[static_cast<std::size_t>(address - cartridge_start)] = value;
    }
    // An operand of one byte at address (none when the template has none: 0).
    void operand(std::uint16_t address, int value) const
    {
        if (address != 0)
            put(address, static_cast<std::uint8_t>(value));
    }
    // An absolute address operand, low byte first.
    void address_operand(std::uint16_t address, int value) const
    {
        operand(address, value & 0xff);
        if (address != 0)
            put(address + 1, static_cast<std::uint8_t>(value >> 8));
    }
};

// The table of one block of one frame as tarnov's source writes it: the rows' values in the
// row order, two rows a word (the last high byte 0 for an odd count), a 0 value after it with
// padding; bytes long (table_bytes).
std::vector<std::uint8_t> block_table(const convert_options_record& options, const cartridge_picture& picture,
                                      const playfield_block& block, int frame, int rows, std::size_t bytes)
{
    std::vector<std::uint8_t> table(bytes, 0);
    const bool upside_down = (options.mode_bits & MODE_UPSIDE_DOWN) != 0;
    const bool own_column = block.row_byte == colour_column || block.row_byte == background_column;
    const std::uint8_t* const source = block.row_byte == colour_column       ? picture.colours
                                       : block.row_byte == background_column ? picture.backgrounds
                                                                             : picture.playfield;
    const std::size_t step = own_column ? 1 : static_cast<std::size_t>(picture.layout.stride);
    const std::size_t first = (own_column ? 0 : static_cast<std::size_t>(block.row_byte)) +
                              static_cast<std::size_t>(frame) * static_cast<std::size_t>(rows) * step;
    for (int r = 0; r < rows && static_cast<std::size_t>(r) < bytes; ++r) {
        const int row = upside_down ? rows - 1 - r : r;
        table[static_cast<std::size_t>(r)] = source[first + static_cast<std::size_t>(row) * step];
    }
    return table;
}

// The page guard of tarnov's -a1 source before a table of bytes bytes at address: the address
// it starts at (to the next page when it would cross one; a table longer than a page starts on
// one), the gap filled as ALIGN fills it.
int guarded(const image_writer& writer, int address, std::size_t bytes)
{
    const bool crossing =
        bytes > page_bytes || address / page != (address + static_cast<int>(bytes) - 1) / page;
    if (!crossing || address % page == 0)
        return address;
    const int next = (address / page + 1) * page;
    for (int a = address; a < next; ++a)
        writer.put(a, align_fill);
    return next;
}

// The pointer operands of a block: its _lo and _hi operands in the template.
struct pointer_operands {
    std::uint16_t lo;
    std::uint16_t hi;
};

pointer_operands pointers_of(const cartridge_operands& o, const char* suffix)
{
    const std::string name = suffix;
    if (name == "bk")
        return {o.screen_pfbk_lo, o.screen_pfbk_hi};
    if (name == "col")
        return {o.screen_pfcol_lo, o.screen_pfcol_hi};
    if (name == "0a")
        return {o.screen_pf0a_lo, o.screen_pf0a_hi};
    if (name == "1a")
        return {o.screen_pf1a_lo, o.screen_pf1a_hi};
    if (name == "2a")
        return {o.screen_pf2a_lo, o.screen_pf2a_hi};
    if (name == "0b")
        return {o.screen_pf0b_lo, o.screen_pf0b_hi};
    if (name == "1b")
        return {o.screen_pf1b_lo, o.screen_pf1b_hi};
    return {o.screen_pf2b_lo, o.screen_pf2b_hi};
}

// An animation's tables behind the code (from address on): every frame's tables, guarded, then
// each block's pointer tables; the pointer operands patched. Returns the address after them.
int place_frame_tables(const convert_options_record& options, const cartridge_picture& picture,
                       const cartridge_template& chosen, const image_writer& writer, int address, int rows)
{
    const playfield_layout& layout = picture.layout;
    const std::size_t bytes = table_bytes(options, rows);
    const bool words = (options.mode_bits & MODE_WORD) != 0;
    // addresses[frame * blocks + block]: where each frame's table of each block stands.
    std::vector<int> addresses(
        static_cast<std::size_t>(picture.frames) * static_cast<std::size_t>(layout.count), 0);
    const auto at = [&layout](int frame, int block) {
        return static_cast<std::size_t>(frame) * static_cast<std::size_t>(layout.count) +
               static_cast<std::size_t>(block);
    };
    for (int frame = 0; frame < picture.frames; ++frame) {
        const int equal = first_equal_frame(picture.layout, picture.playfield, picture.colours, picture.backgrounds,
                                            static_cast<std::size_t>(rows), frame);
        for (int b = 0; b < layout.count; ++b) {
            if (equal != frame) {
                addresses[at(frame, b)] = addresses[at(equal, b)];
                continue;
            }
            address = guarded(writer, address, bytes);
            addresses[at(frame, b)] = address;
            const std::vector<std::uint8_t> table =
                block_table(options, picture, layout.blocks[static_cast<std::size_t>(b)], frame, rows, bytes);
            for (const std::uint8_t value : table)
                writer.put(address++, value);
        }
    }
    // Pointer tables: one entry a frame (a word with the high byte 0 in word output), guarded
    // for frames bytes as tarnov's source guards them.
    for (int b = 0; b < layout.count; ++b) {
        const pointer_operands operands =
            pointers_of(chosen.operands, layout.blocks[static_cast<std::size_t>(b)].suffix);
        for (const bool high : {false, true}) {
            address = guarded(writer, address, static_cast<std::size_t>(picture.frames));
            writer.address_operand(high ? operands.hi : operands.lo, address);
            for (int frame = 0; frame < picture.frames; ++frame) {
                const int table = addresses[at(frame, b)];
                writer.put(address++, static_cast<std::uint8_t>(high ? table >> 8 : table & 0xff));
                if (words)
                    writer.put(address++, 0);
            }
        }
    }
    return address;
}

}  // namespace

bool cartridge_pal(const convert_options_record& options)
{
    if (options.cartridge_standard != cartridge_frame::of_colour_table)
        return options.cartridge_standard == cartridge_frame::pal;
    return options.colour_table == COLOUR_TABLE_PAL;
}

cartridge_build build_cartridge(const convert_options_record& options, const cartridge_picture& picture)
{
    cartridge_build built;
    const playfield_layout& layout = picture.layout;
    const frame_timing timing = cartridge_pal(options) ? pal_timing : ntsc_timing;
    const bool words = (options.mode_bits & MODE_WORD) != 0;
    const bool upside = (options.mode_bits & MODE_UPSIDE_DOWN) != 0;
    const int lines_per_row = options.scanlines_per_row;
    const bool animated = picture.frames > 0;
    const int rows = std::max(animated ? picture.rows / picture.frames : picture.rows, 0);

    // The refusals in the order and words of tarnov-cart.
    const int most_frames = words ? max_word_frames : max_frames;
    if (animated && picture.frames > most_frames) {
        built.reason = std::to_string(picture.frames) + " frames: the display program shows 1 ... " +
                       std::to_string(most_frames);
        return built;
    }
    const std::string what = animated ? "each frame" : "the picture";
    if (rows < 1) {
        built.reason = what + " has no rows";
        return built;
    }
    const int shown = rows * lines_per_row;
    if (shown > timing.area) {
        built.reason = what + " has " + std::to_string(rows) + " rows" +
                       (lines_per_row == 1 ? std::string(",")
                                           : " of " + std::to_string(lines_per_row) + " scanlines, " +
                                                 std::to_string(shown) + " lines,") +
                       " more than the " + std::to_string(timing.area) + " picture lines of " + timing.name;
        return built;
    }

    bool colours = false;
    bool background = false;
    for (int b = 0; b < layout.count; ++b) {
        colours = colours || layout.blocks[static_cast<std::size_t>(b)].row_byte == colour_column;
        background = background || layout.blocks[static_cast<std::size_t>(b)].row_byte == background_column;
    }
    // A 20-pixel picture gives three tables in every mode, as mode 1 does.
    const int mode = layout.stride == 3 ? PLAYFIELD_MIRROR : options.playfield_mode;
    const cartridge_animation animation =
        !animated ? cartridge_animation::none
                  : (words ? cartridge_animation::words : cartridge_animation::bytes);
    const cartridge_template* chosen =
        find_template(animation, mode, colours, background, upside, lines_per_row);
    if (chosen == nullptr) {
        built.reason = "the display program has no code for these options";
        return built;
    }

    cartridge_image& image = built.image;
    image.fill(org_fill);
    const image_writer writer{image};
    std::copy_n(cartridge_template_code + chosen->code_offset, chosen->code_size, image.begin());
    // NMI, RESET and IRQ all lead to the start of the code.
    for (int vector = vectors_at; vector < cartridge_start + static_cast<int>(cartridge_bytes); vector += 2)
        writer.address_operand(static_cast<std::uint16_t>(vector), cartridge_start);

    // The numbers display.asm derives from its defines: the picture with its two marker lines
    // in the middle of the picture area.
    const cartridge_operands& o = chosen->operands;
    const int top = timing.blank + (timing.area - shown) / 2 - 1;
    const int bottom = timing.lines - 3 - top - 1 - shown - 1;
    // An animation's vertical blank takes four of the top lines for its pointers.
    writer.operand(o.top, animated ? top - 4 : top);
    writer.operand(o.bottom, bottom);
    writer.operand(o.mark_above, timing.mark);
    writer.operand(o.mark_below, timing.mark);
    writer.operand(o.first, upside ? rows - 1 : 0);
    writer.operand(o.rows, rows);
    writer.operand(o.frames, picture.frames & 0xff);
    writer.operand(o.frametime, options.frame_time);
    writer.operand(o.frametime_again, options.frame_time);

    const int code_end = cartridge_start + static_cast<int>(chosen->code_size);
    if (animated) {
        const int end = place_frame_tables(options, picture, *chosen, writer, code_end, rows);
        if (end > vectors_at) {
            built.reason = "the tables need " + std::to_string(end - code_end) + " bytes, more than the " +
                           std::to_string(vectors_at - code_end) + " bytes a 4 KB cartridge has for them";
        }
        return built;
    }
    // One picture: each table at its block's page (the ORG lines of tarnov -r).
    const std::size_t bytes = table_bytes(options, rows);
    for (int b = 0; b < layout.count; ++b) {
        const playfield_block& block = layout.blocks[static_cast<std::size_t>(b)];
        const std::vector<std::uint8_t> table = block_table(options, picture, block, 0, rows, bytes);
        for (std::size_t i = 0; i < table.size(); ++i)
            writer.put(block.org + static_cast<int>(i), table[i]);
    }
    return built;
}

bool write_cartridge_file(const char* name, const cartridge_image& image)
{
    output_file file;
    if (!file.open(name))
        return false;
    const bool failed = std::fwrite(image.data(), 1, image.size(), file.stream()) != image.size();
    return file.finish(failed);
}
