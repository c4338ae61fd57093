// Detection, mode search and mode setting over emulated cards, with their console messages.
#include <cstdint>
#include <functional>
#include <string>

#include "tests/tool/screen/screen_fixture.h"
#include "tool/core/error_codes.h"
#include "tool/screen/mouse.h"
#include "tool/screen/vesa_mode.h"

namespace {

// Drives vesa_check, vesa_mode_available, vesa_set and vesa_text_mode over emulated cards. A table
// of cards runs through one parameterised test that compares the result code, the installed
// entries, the recorded mode and the exact console text. Single tests then cover what a table row
// cannot, such as repeated calls, failed allocations and the return to text mode. In each test the
// card, force_banked and any forced failure must be in place before the call that is meant to see
// them, since they decide the path it takes.
vbe_mode_config mode_of(std::uint16_t number, std::uint16_t x, std::uint16_t y, std::uint8_t bits,
                        std::uint16_t attributes, std::uint16_t bytes_per_line = 0)
{
    vbe_mode_config m;
    m.number = number;
    m.x_resolution = x;
    m.y_resolution = y;
    m.bits_per_pixel = bits;
    m.attributes = attributes;
    // A bytes_per_line of 0 asks for a tightly packed row: 640 pixels of 8 bits give 640 bytes.
    // Passing 1024 instead makes the pitch differ from the width, which exposes code that mixes up
    // the two.
    m.bytes_per_line = bytes_per_line != 0 ? bytes_per_line : static_cast<std::uint16_t>(x * bits / 8);
    return m;
}

enum class installed { none, linear, banked };

// One row of the table. The function card edits a default configuration that has linear mode 0x101
// as its first entry, so a row states only what differs. The fields from result onwards are what
// vesa_set must leave behind.
struct set_case {
    std::string name;
    std::function<void(vbe_config&)> card;
    int force_banked;
    int type;
    int result;
    installed entries;
    std::int32_t vesa_mode;
    std::int32_t kind;
    std::string output;
};

// These pieces are joined to the full expected output, so each newline in them counts. The
// attribute value tells the cards apart: 0008 is linear only, 0004 banked only and 000C both.
const std::string vbe20 = "\nVBE Version 2.0 found!";
const std::string mode101_linear = "\nMode:$0101, X: 640, Y: 480, BITS: 8, Attrib:0008";
const std::string mode101_both = "\nMode:$0101, X: 640, Y: 480, BITS: 8, Attrib:000C";
const std::string no_linear = "\nNo Linear Framebuffer found, trying banked Framebuffer!";
const std::string not_found = "\nvesa-set - corresponding VESA mode not found!!!";

// The order of the list is what is tested. First comes a mode whose query fails, then one with the
// right size but 15 bits, then one with 8 bits but the wrong size. The banked-only 0x112 stands
// before 0x101, so a banked search for 640 x 480 stops at 0x112 while a linear search passes over
// it and takes 0x101.
void several_modes(vbe_config& c)
{
    vbe_mode_config failing = mode_of(0x100, 640, 480, 8, 0x000C);
    failing.query_fails = true;
    c.modes = {failing,
               mode_of(0x110, 640, 480, 15, 0x000C),
               mode_of(0x103, 800, 600, 8, 0x000C),
               mode_of(0x112, 640, 480, 8, vbe_attr_banked, 1024),
               mode_of(0x101, 640, 480, 8, 0x000C),
               mode_of(0x10D, 320, 200, 8, vbe_attr_banked)};
}

// The kind column shows how far a call came: 1 for linear, 2 once a known type reaches the banked
// search, even if that search or the set then fails, and 0 for an unknown type or no VBE. In
// linear_set_fails_then_banked the mode line appears twice, because the banked search walks the
// list again after the linear set fails. In type_5_banked_only the unavailable mode 0100 is
// reported twice for the same reason. Rows with forced banked mode or VBE 1.2 search only once.
const set_case set_cases[] = {
    {"linear_found", [](vbe_config&) {}, 0, 0, 0, installed::linear, 0x101, 1,
     vbe20 + mode101_linear + "\nLinear Framebuffer Video Mode found: 0101!\n"},
    {"linear_set_fails_then_banked",
     [](vbe_config& c) { c.modes[0].attributes = 0x000C; c.linear_set_fails = true; }, 0, 0, 0,
     installed::banked, 0x101, 2,
     vbe20 + mode101_both + "\nLinear Framebuffer Video Mode found: 0101!\n" +
         "\nCouldn't set Linear Framebuffer Video Mode (0101), trying banked now!\n" +
         mode101_both + "\nBanked Framebuffer Video Mode found: 0101!\n"},
    {"vbe_1_2_never_tries_linear",
     [](vbe_config& c) { c.version = 0x0102; c.modes[0].attributes = 0x000C; }, 0, 0, 0,
     installed::banked, 0x101, 2,
     "\nVBE Version 1.2 found!" + no_linear + mode101_both +
         "\nBanked Framebuffer Video Mode found: 0101!\n"},
    {"force_banked", [](vbe_config& c) { c.modes[0].attributes = 0x000C; }, 1, 0, 0,
     installed::banked, 0x101, 2,
     vbe20 + "\nForcing banked Framebuffer!" + mode101_both +
         "\nBanked Framebuffer Video Mode found: 0101!\n"},
    {"list_order_and_failing_query_linear", several_modes, 0, 0, 0, installed::linear, 0x101, 1,
     vbe20 + "\nMode:$0100 not available!" + mode101_both +
         "\nLinear Framebuffer Video Mode found: 0101!\n"},
    {"banked_search_takes_first_of_size_whatever_attributes", several_modes, 1, 0, 0,
     installed::banked, 0x112, 2,
     vbe20 + "\nForcing banked Framebuffer!" + "\nMode:$0100 not available!" +
         "\nMode:$0112, X: 640, Y: 480, BITS: 8, Attrib:0004" +
         "\nBanked Framebuffer Video Mode found: 0112!\n"},
    {"type_5_banked_only", several_modes, 0, 5, 0, installed::banked, 0x10D, 2,
     vbe20 + "\nMode:$0100 not available!" + no_linear + "\nMode:$0100 not available!" +
         "\nMode:$010d, X: 320, Y: 200, BITS: 8, Attrib:0004" +
         "\nBanked Framebuffer Video Mode found: 010d!\n"},
    {"no_vbe", [](vbe_config& c) { c.present = false; }, 0, 0, VESA_NO_SVGALIB, installed::none, 0,
     0, "\nNo Vesa found (SVGALIB)!\nSV_INIT initialization failed!!!\n"},
    {"no_mode_of_the_size", [](vbe_config& c) { c.modes = {mode_of(0x103, 800, 600, 8, 0x000C)}; },
     0, 0, VESA_NO_VESA_MODE_FOUND, installed::none, 0, 2, vbe20 + no_linear + not_found},
    {"banked_set_fails",
     [](vbe_config& c) { c.modes[0].attributes = vbe_attr_banked; c.banked_set_fails = true; }, 0,
     0, VESA_FAILED_SET_BANKED, installed::none, 0, 2,
     vbe20 + no_linear + "\nMode:$0101, X: 640, Y: 480, BITS: 8, Attrib:0004" +
         "\nBanked Framebuffer Video Mode found: 0101!\n" +
         "\nvesa-set - Failed to set VESA Banked Framebuffer Video mode 101"},
    {"type_6_is_unknown", [](vbe_config&) {}, 0, 6, VESA_NO_VESA_MODE_FOUND, installed::none, 0, 0,
     vbe20 + no_linear + not_found},
    {"type_minus_1_is_unknown", [](vbe_config&) {}, 0, -1, VESA_NO_VESA_MODE_FOUND,
     installed::none, 0, 0, vbe20 + no_linear + not_found},
};

class vesa_set_test : public screen_test, public ::testing::WithParamInterface<set_case> {};

}  // namespace

TEST_P(vesa_set_test, path_result_entries_and_messages)
{
    const set_case& c = GetParam();
    vbe_config config;
    c.card(config);
    vbe_configure(config);
    screen_driver.force_banked = c.force_banked;
    // The expected texts include the lines for each examined mode, so the test runs at verbosity
    // 2.
    diagnostics.verbosity = 2;

    ::testing::internal::CaptureStdout();
    // The result is kept and checked only after the capture has ended, so that failure messages do
    // not land in the captured text.
    const int result = vesa_set(c.type);
    const std::string out = ::testing::internal::GetCapturedStdout();

    EXPECT_EQ(result, c.result);
    EXPECT_EQ(out, c.output);
    EXPECT_EQ(screen_driver.vesa_mode, c.vesa_mode);
    EXPECT_EQ(tool_state.graphics_active, c.result == 0 ? 1 : 0);
    EXPECT_EQ(tool_state.frame_buffer_kind, c.kind);
    switch (c.entries) {
    case installed::none:
        // A failed set on a fresh machine must leave the entries empty and allocate no clip area.
        EXPECT_EQ(screen_driver.put_line, nullptr);
        EXPECT_EQ(clip_area, nullptr);
        break;
    case installed::linear:
        EXPECT_EQ(screen_driver.get_pixel, linear_entries.get_pixel);
        EXPECT_EQ(screen_driver.draw_line, linear_entries.draw_line);
        EXPECT_EQ(frame_buffer, vbe_video_memory());
        EXPECT_EQ(vbe_platform_counters().last_mode_set, c.vesa_mode | vbe_linear_flag);
        // A linear mode is requested with the linear flag added to its number, but vesa_mode keeps
        // the plain number. The banked case below sends the number without the flag.
        break;
    case installed::banked:
        EXPECT_EQ(screen_driver.get_pixel, banked_entries.get_pixel);
        EXPECT_EQ(screen_driver.draw_cursor, banked_entries.draw_cursor);
        EXPECT_EQ(vbe_platform_counters().last_mode_set, c.vesa_mode);
        break;
    }
    if (c.result == 0) {
        ASSERT_NE(clip_area, nullptr);
        // The size follows the pitch, not the width: mode 0x112 needs 1024 * 480 = 491520 bytes,
        // although only 640 pixels of each row are visible.
        EXPECT_EQ(clip_area_size, bytes_per_line * static_cast<std::uint32_t>(screen_height));
        for (std::uint32_t k = 0; k < clip_area_size; ++k)
            ASSERT_EQ(clip_area[k], 0);
        // The offset table reaches past the visible rows to row 2047, which at a pitch of 640
        // starts at 1310080.
        EXPECT_EQ(line_offsets[2047], 2047 * bytes_per_line);
    }
}

// The row name becomes the end of the test name, so names must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(paths, vesa_set_test, ::testing::ValuesIn(set_cases),
                         [](const auto& info) { return info.param.name; });

using vesa_mode_test = screen_test;

TEST_F(vesa_mode_test, check_without_vbe_returns_1_and_tries_again_later)
{
    vbe_config none;
    none.present = false;
    vbe_configure(none);
    EXPECT_EQ(vesa_check(), 1);
    EXPECT_EQ(tool_state.vbe_status, VESA_NOT_INITIALIZED);
    EXPECT_EQ(tool_state.vbe_info, nullptr);
    EXPECT_EQ(vesa_mode_available(0), VESA_DRIVER_ERROR);

    // The platform goes back to a card with VBE, while the tool state keeps the earlier failure.
    // The next check must therefore try again and not repeat the stored status.
    vbe_platform_reset();
    tool_state.last_error = 77;
    EXPECT_EQ(vesa_check(), 0);
    EXPECT_EQ(tool_state.last_error, 0);
    EXPECT_EQ(tool_state.vbe_status, 0);
    EXPECT_EQ(vesa_check(), 0);
    // Two successful checks cause a single initialisation, so a later call reuses the first
    // result.
    EXPECT_EQ(vbe_platform_counters().initialise_calls, 1);
}

TEST_F(vesa_mode_test, mode_available_is_quiet_and_sets_geometry)
{
    vbe_config config;
    several_modes(config);
    vbe_configure(config);
    ASSERT_EQ(vesa_check(), 0);
    // At verbosity 2 a search would print its mode lines. The availability check must suppress
    // them and then put back the value 2.
    diagnostics.verbosity = 2;

    ::testing::internal::CaptureStdout();
    EXPECT_EQ(vesa_mode_available(0), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(diagnostics.verbosity, 2);
    EXPECT_EQ(tool_state.last_error, 0);
    EXPECT_EQ(bytes_per_line, 640u);  // the linear mode 0x101

    screen_driver.force_banked = 1;  // the linear search is skipped: 0x112 comes first
    EXPECT_EQ(vesa_mode_available(0), 0);
    EXPECT_EQ(bytes_per_line, 1024u);
    EXPECT_EQ(screen_width, 640);
    EXPECT_EQ(screen_height, 480);

    EXPECT_EQ(vesa_mode_available(5), 0);
    EXPECT_EQ(screen_width, 320);
    EXPECT_EQ(screen_height, 200);

    // None of these types finds a mode in the list, and each must return and record the same
    // error.
    for (int type : {2, 6, -1, 100}) {
        EXPECT_EQ(vesa_mode_available(type), VESA_DRIVER_ERROR) << type;
        EXPECT_EQ(tool_state.last_error, VESA_DRIVER_ERROR);
    }
    EXPECT_EQ(screen_width, 320);  // a failed search changes nothing
}

TEST_F(vesa_mode_test, clip_area_failure_returns_210_and_keeps_graphics_inactive)
{
    // The failure comes after the mode has been set. The entries are therefore installed and one
    // mode set is counted, while graphics_active and vesa_mode, which report success, stay 0.
    clip_area_allocation_fails = true;
    diagnostics.verbosity = 0;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(vesa_set(0), VESA_UNKNOWN_VESA_ERROR);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "\nNo memory for clipping area!");
    EXPECT_EQ(tool_state.graphics_active, 0);
    EXPECT_EQ(screen_driver.vesa_mode, 0);
    EXPECT_EQ(screen_driver.put_line, linear_entries.put_line);  // the mode stays set
    EXPECT_EQ(vbe_platform_counters().mode_sets, 1);
    EXPECT_EQ(clip_area, nullptr);
}

TEST_F(vesa_mode_test, failed_second_set_keeps_the_active_mode_and_drops_the_old_clip_area)
{
    vbe_config config;
    several_modes(config);
    vbe_configure(config);
    ASSERT_EQ(vesa_set(0), 0);
    clip_area_allocation_fails = true;
    // The second set gives up the 307200 byte clip area of the first mode before it fails to get a
    // new one. The active flag and the recorded mode number still describe the first set.
    EXPECT_EQ(vesa_set(5), VESA_UNKNOWN_VESA_ERROR);
    EXPECT_EQ(tool_state.graphics_active, 1);
    EXPECT_EQ(screen_driver.vesa_mode, 0x101);
    // The old block was sized for 640 x 480; nothing may keep using it for the new mode.
    EXPECT_EQ(clip_area, nullptr);
    EXPECT_EQ(clip_area_size, 0u);
    clip_area_allocation_fails = false;
    // With allocation working again the same call succeeds, so the failed attempt left nothing
    // that blocks a retry.
    EXPECT_EQ(vesa_set(5), 0);
    EXPECT_EQ(clip_area_size, 320u * 200u);
    EXPECT_EQ(screen_driver.vesa_mode, 0x10D);
}

TEST_F(vesa_mode_test, text_mode_without_active_mode_touches_no_hardware)
{
    // The decision rests on graphics_active, not on vesa_mode. The stale number is cleared, but
    // neither a VBE restore nor a BIOS mode set takes place.
    screen_driver.vesa_mode = 0x101;  // stale value
    EXPECT_EQ(vesa_text_mode(), 0);
    EXPECT_EQ(screen_driver.vesa_mode, 0);
    EXPECT_EQ(tool_state.graphics_active, 0);
    EXPECT_EQ(vbe_platform_counters().text_restores, 0);
    EXPECT_EQ(bios_video.mode_sets, 0);
}

TEST_F(vesa_mode_test, text_mode_restores_50_lines_and_stops_the_mouse)
{
    // Loading the 8x8 font gives 50 text rows. It has to happen before vesa_set, because the
    // number of rows active before graphics is what the return to text mode brings back.
    bios_load_8x8_font();
    ASSERT_EQ(bios_video.text_rows, 50);
    ASSERT_EQ(vesa_set(0), 0);
    EXPECT_EQ(bios_video.mode, 0x101);
    // The mouse is marked active by hand, with no mouse_start, so the test needs only the state
    // that the stop looks at.
    screen_driver.mouse_active = 1;
    screen_driver.busy_count = 0;

    EXPECT_EQ(vesa_text_mode(), 0);
    EXPECT_EQ(bios_video.mode, 3);
    EXPECT_EQ(bios_video.text_rows, 50);
    EXPECT_EQ(screen_driver.mouse_active, 0);
    // Stopping the mouse moves busy_count from 0 to -1.
    EXPECT_EQ(screen_driver.busy_count, -1);
    EXPECT_EQ(clip_area, nullptr);
    EXPECT_EQ(tool_state.graphics_active, 0);
    EXPECT_EQ(screen_driver.vesa_mode, 0);
    // Entries keep their values; the mouse was stopped once, a second stop reports 205.
    EXPECT_EQ(screen_driver.put_line, linear_entries.put_line);
    EXPECT_EQ(mouse_stop(), VESA_NO_MOUSE_INSTALLED);
    EXPECT_EQ(tool_state.last_error, VESA_NO_MOUSE_INSTALLED);
}

TEST_F(vesa_mode_test, text_mode_gives_25_lines_when_they_were_active)
{
    ASSERT_EQ(vesa_set(0), 0);
    EXPECT_EQ(vesa_text_mode(), 0);
    // The counterpart of the 50 line test: no font was loaded beforehand, so the screen returns
    // with 25 rows after one restore.
    EXPECT_EQ(bios_video.text_rows, 25);
    EXPECT_EQ(vbe_platform_counters().text_restores, 1);
}
