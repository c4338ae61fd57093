// Bitmap fonts: up to 256 glyphs of 8-bit pixels, one per character code, loaded from .fnt
// files, and the font every text operation uses.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int glyph_count = 256;

// One character: width x height palette indices, row by row from the top.
struct glyph {
    std::uint8_t* pixels = nullptr;  // heap block of width x height bytes; null for empty glyphs
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint16_t extra = 0;  // kept from the file; nothing reads it
};

struct tool_font {
    glyph glyphs[glyph_count];     // indexed by the unsigned character code
    std::uint16_t background_key = 0;  // glyph pixels equal to it (as 16-bit numbers) are background
};

struct font_state_record {
    tool_font default_font;                   // filled by the toolkit start-up
    tool_font* current_font = &default_font;  // the font every text operation draws with
    // Allocator of the glyph blocks; tests replace it to make an allocation fail.
    void* (*allocate)(std::size_t size) = nullptr;
};

extern font_state_record font_state;

// Reads a font file into font. Returns 0; 100 (FILE_OPEN_ERROR) when the file cannot be opened;
// 300 (GENERIC_MEMORY_NOT_AVAILABLE) when a glyph block cannot be allocated, the font then empty.
[[nodiscard]] int font_load(const char* file_name, tool_font* font);

// Reads a font held in memory, size bytes laid out as a font file, into font. Returns what
// font_load returns; FILE_OPEN_ERROR for no bytes.
[[nodiscard]] int font_load_bytes(const std::uint8_t* bytes, std::size_t size, tool_font* font);

// Frees every glyph block of font and clears its pointer; widths and heights stay. Returns 0.
int font_free(tool_font* font);

// Frees the default font and puts the font state back to its initial values (tests).
void font_state_reset();
