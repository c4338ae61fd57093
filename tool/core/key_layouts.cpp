// The German (QWERTZ) and US (QWERTY) layouts, built from runs of characters on consecutive
// scan codes. Characters are code page 437 bytes: ß E1, ä 84, ö 94, ü 81, Ä 8E, Ö 99, Ü 9A,
// § 15, ° F8, ² FD, µ E6. The German dead keys ´ and ^ give the nearest plain characters ' and ^;
// keys whose character code page 437 lacks (³, €) give none.
#include "tool/core/key_layouts.h"

#include <initializer_list>

namespace {

// Characters of consecutive scan codes from first on.
struct key_run {
    std::uint8_t first;
    const char* characters;
};

constexpr char esc = '\x1b', backspace = '\x08', enter = '\x0d';

constexpr void fill_plane(key_table& table, int plane, std::initializer_list<key_run> runs)
{
    for (const key_run& run : runs)
        for (int i = 0; run.characters[i] != '\0'; ++i)
            table[plane * key_scan_codes + run.first + i].character =
                static_cast<unsigned char>(run.characters[i]);
}

// Ctrl gives the control character of each letter of the plain plane (Ctrl+A = 1 ... Ctrl+Z = 26),
// Enter gives a line feed, Backspace DEL and Esc itself; extra runs add the layout's own.
constexpr void fill_ctrl_plane(key_table& table, std::initializer_list<key_run> extra)
{
    for (int scan = 0; scan < key_scan_codes; ++scan) {
        const std::uint16_t c = table[KEY_PLAIN * key_scan_codes + scan].character;
        std::uint16_t control = 0;
        if (c >= 'a' && c <= 'z')
            control = static_cast<std::uint16_t>(c - 'a' + 1);
        else if (c == enter)
            control = '\x0a';
        else if (c == backspace)
            control = '\x7f';
        else if (c == esc)
            control = c;
        table[KEY_CTRL * key_scan_codes + scan].character = control;
    }
    fill_plane(table, KEY_CTRL, extra);
}

constexpr key_table empty_table()
{
    key_table table{};
    for (int plane = 0; plane < key_planes; ++plane)
        for (int scan = 0; scan < key_scan_codes; ++scan)
            table[plane * key_scan_codes + scan].key = static_cast<std::uint16_t>(plane << 8 | scan);
    table[key_table_pairs - 1] = key_pair{key_table_end, 0};
    return table;
}

// Scan codes of set 1: 01 Esc, 02 ... 0D the digit row, 0E Backspace, 0F Tab, 10 ... 1B the upper
// letter row, 1C Enter, 1E ... 29 the middle row, 2B ... 35 the lower row, 37 keypad *, 39 space,
// 47 ... 53 the keypad (with Num Lock on), 56 the extra key of 102-key keyboards.
constexpr key_table make_german()
{
    key_table t = empty_table();
    fill_plane(t, KEY_PLAIN, {{0x01, "\x1b" "1234567890\xe1'\x08\x09qwertzuiop\x81+\x0d"},
                              {0x1E, "asdfghjkl\x94\x84^"},
                              {0x2B, "#yxcvbnm,.-"},
                              {0x37, "*"},
                              {0x39, " "},
                              {0x47, "789-456+1230,"},
                              {0x56, "<"}});
    fill_plane(t, KEY_SHIFT, {{0x01, "\x1b!\"\x15$%&/()=?`\x08\x09QWERTZUIOP\x9a*\x0d"},
                              {0x1E, "ASDFGHJKL\x99\x8e\xf8"},
                              {0x2B, "'YXCVBNM;:_"},
                              {0x37, "*"},
                              {0x39, " "},
                              {0x56, ">"}});
    fill_plane(t, KEY_ALTGR, {{0x03, "\xfd"}, {0x08, "{[]}\\"}, {0x10, "@"}, {0x1B, "~"},
                              {0x32, "\xe6"}, {0x56, "|"}});
    fill_ctrl_plane(t, {});
    return t;
}

// US keyboards have no AltGr characters and no key 56; Ctrl adds the ASCII controls of [ \ ] 6 -.
constexpr key_table make_us()
{
    key_table t = empty_table();
    fill_plane(t, KEY_PLAIN, {{0x01, "\x1b" "1234567890-=\x08\x09qwertyuiop[]\x0d"},
                              {0x1E, "asdfghjkl;'`"},
                              {0x2B, "\\zxcvbnm,./"},
                              {0x37, "*"},
                              {0x39, " "},
                              {0x47, "789-456+1230."}});
    fill_plane(t, KEY_SHIFT, {{0x01, "\x1b!@#$%^&*()_+\x08\x09QWERTYUIOP{}\x0d"},
                              {0x1E, "ASDFGHJKL:\"~"},
                              {0x2B, "|ZXCVBNM<>?"},
                              {0x37, "*"},
                              {0x39, " "}});
    fill_ctrl_plane(t, {{0x07, "\x1e"}, {0x0C, "\x1f"}, {0x1A, "\x1b\x1d"}, {0x2B, "\x1c"}});
    return t;
}

}  // namespace

constexpr key_table german_key_table = make_german();
constexpr key_table us_key_table = make_us();
