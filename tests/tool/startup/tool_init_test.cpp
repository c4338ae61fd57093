// Toolkit start-up and shut-down: work buffers, tool.ini, the settings it spreads, the data
// directories, the toolkit pictures, the default font and its fallbacks, the GUI's keyboard
// handler and status objects, and their failures.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/interrupt_vectors.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"
#include "tool/core/work_buffers.h"
#include "tool/core/diagnostics.h"
#include "tool/core/error_codes.h"
#include "tool/core/gui_hooks.h"
#include "tool/core/keyboard_handler.h"
#include "tool/startup/tool_ini_keys.h"
#include "tool/startup/tool_init.h"
#include "tool/startup/tool_reset.h"
#include "tool/core/tool_state.h"
#include "tool/parse/parser_state.h"
#include "tool/startup/embedded_font.h"
#include "tool/screen/font.h"
#include "tool/picture/mem_pic/mem_pic.h"
#include "tool/screen/palette_store.h"

namespace fs = std::filesystem;

namespace {

// Must be an absolute path, because the fixture moves each test into its own temporary directory
// before any shipped file is copied or loaded.
const fs::path data_dir = fs::path(TARNOV_SOURCE_DIR) / "data";

// The picture file of each slot, in load order.
const char* const picture_files[toolkit_picture_count] = {
    "screen.pcx", "reboot.pcx", "config.pcx", "read.pcx",  "write.pcx", "ok.pcx",    "not_ok.pcx",
    "up.pcx",     "down.pcx",   "left.pcx",   "right.pcx", "dup.pcx",   "ddown.pcx", "close.pcx",
    "hide.pcx",   "move.pcx",   "exit.pcx",   "help.pcx",  "game.pcx"};

// Start-up keeps its results in global records, so the fixture resets them before and after each
// test and gives the test an empty directory as its current one. A test places files there, sets
// fields of the global records, runs start() and compares the records with what the files should
// produce. Tests where start-up ends the process run tool_init in a forked child instead.
class tool_init_test : public testing::Test {
protected:
    void SetUp() override
    {
        // The fast style forks at the EXPECT_EXIT statement, so the child inherits the temporary
        // directory and the global state the test has prepared, and its console.txt lands where
        // the parent reads it.
        GTEST_FLAG_SET(death_test_style, "fast");
        tool_reset_all();
        ASSERT_TRUE(work.made());
        dir = work.path();
        // No installed data directory unless a test makes one.
        tool_init_state.installed_data_dir = dir + "/installed";
        // Takes the log path from the current directory, so it has to run once the temporary
        // directory is current; the member work sees to that when the fixture is constructed.
        tool_log_init();
    }
    void TearDown() override { tool_reset_all(); }

    // Copies the shipped data (tool.ini, tool.dat, help.dat) into the start directory.
    void shipped_data()
    {
        fs::copy_file(data_dir / "tool.ini", fs::path(dir) / "tool.ini");
        // With default options fs::copy takes the files directly inside the directory but no
        // subdirectories. A second call in one test would throw, since copy_file above refuses an
        // existing target.
        fs::copy(data_dir / "tool.dat", fs::path(dir) / "tool.dat");
        fs::copy(data_dir / "help.dat", fs::path(dir) / "help.dat");
    }

    // Runs tool_init with the console captured; returns what it printed.
    static std::string start()
    {
        // The capture is handed over only if tool_init returns, which it also does after a soft
        // failure. Where it ends the process, the tests use console_to_file and console.
        testing::internal::CaptureStdout();
        tool_init();
        return testing::internal::GetCapturedStdout();
    }

    static std::string current_dir()
    {
        char cwd[4096];
        return getcwd(cwd, sizeof cwd) != nullptr ? cwd : "";
    }

    // Constructed before SetUp runs, so the directory is already current there.
    temp_dir work{"tarnov_init", temp_dir::make_current};
    std::string dir;
};

// Read by the parent after the child has ended; the name is relative, so the parent must still be
// in the test's directory.
std::string console()
{
    return read_file("console.txt");
}

// Called first inside an EXPECT_EXIT child: that macro matches only stderr, so stdout has to go to
// a file for the parent to check it. The relative name also means it must be called before the
// child changes directory. A failed redirect aborts, which ends the child by a signal and so fails
// the expected exit code.
void console_to_file()
{
    std::fflush(stdout);
    if (std::freopen("console.txt", "w", stdout) == nullptr)
        std::abort();
}

// A text as a key file writes it: a slash gives the character after it raw, so one is doubled.
std::string key_file_text(const std::string& text)
{
    // For example "docs/de" becomes "docs//de", which the key file reads back as "docs/de".
    std::string out;
    for (char c : text) {
        if (c == '/')
            out += '/';
        out += c;
    }
    return out;
}

// Allocations the stand-in allocator grants before it fails.
int allowed_allocations = 0;

// The last line carries the name that error_name gives for code 300.
const std::string memory_report =
    "\ntool_exit() invoked!!!"
    "\nTo get more information, please compile with \n #define T_DEBUG_ALLOW"
    "\nError: GENERIC_MEMORY_NOT_AVAILABLE";

// Tests put the failing parse's code and a newline in front of it: 100 for a tool.ini that can't
// be opened, 709 for one the preprocessor rejects.
const std::string tool_ini_warning = "Something wrong in TOOL.INI -> Using internal defaults now!\n";

// True when both fonts hold the same key and the same glyphs.
bool same_font(const tool_font& a, const tool_font& b)
{
    if (a.background_key != b.background_key)
        return false;
    for (int code = 0; code < glyph_count; ++code) {
        const glyph& x = a.glyphs[code];
        const glyph& y = b.glyphs[code];
        if (x.width != y.width || x.height != y.height || x.extra != y.extra)
            return false;
        // A glyph of width 0 has no pixels to compare, so its pointers are not touched. The sizes
        // are known to be equal by now, so one length serves both blocks.
        if (x.width != 0 && std::memcmp(x.pixels, y.pixels, std::size_t{x.width} * x.height) != 0)
            return false;
    }
    return true;
}

// The font in a file, loaded on its own.
struct loaded_font {
    // A result of 0 means loaded; callers assert that before they use the font. The glyphs live as
    // long as this object, so pointers to its font must not outlive it.
    explicit loaded_font(const fs::path& path) { result = font_load(path.c_str(), &font); }
    ~loaded_font() { font_free(&font); }
    tool_font font;
    int result = -1;
};

// A one-glyph font (code 'A', 2 x 1) with background key 0x1234: unlike the shipped font.
void write_small_font(const fs::path& path)
{
    // Words are stored low byte first, so 0x34, 0x12 is the key 0x1234. Each code then has three
    // words, followed by its pixels: 'A' has 2, 1 and 7 and then 2 * 1 pixel bytes, 5 and 6. The
    // other codes have three zero words and no pixels, which makes 6 * glyph_count + 4 bytes in
    // all.
    std::vector<std::uint8_t> bytes = {0x34, 0x12};
    for (int code = 0; code < glyph_count; ++code) {
        if (code == 'A')
            bytes.insert(bytes.end(), {2, 0, 1, 0, 7, 0, 5, 6});
        else
            bytes.insert(bytes.end(), {0, 0, 0, 0, 0, 0});
    }
    write_bytes(path, bytes);
}

TEST_F(tool_init_test, start_up_with_the_shipped_data_loads_everything_and_shut_down_frees_it)
{
    shipped_data();
    // Set to a nonzero value beforehand, so that the check after start-up notices if loading the
    // pictures leaves the flag changed.
    tool_state.pcx_set_palette = 1;
    std::uint8_t palette_before[sizeof palette_store];
    std::memcpy(palette_before, palette_store, sizeof palette_store);
    // A leftover failure code: a successful start has to clear it, not merely leave it alone.
    diagnostics.init_error = 9;

    EXPECT_EQ(start(), "") << "the shipped tool.ini is read without a word";
    EXPECT_EQ(diagnostics.init_error, 0);
    // A reference, not a copy, so the checks after tool_deinit see the emptied record.
    const tool_init_record& s = tool_init_state;
    ASSERT_NE(work_buffers.format_buffer, nullptr);
    ASSERT_NE(work_buffers.scratch_picture, nullptr);
    EXPECT_EQ(work_buffers.start_dir, dir);
    EXPECT_EQ(s.tool_dir, dir + "/tool.dat");
    EXPECT_EQ(s.help_dir, dir + "/help.dat");
    EXPECT_EQ(current_dir(), dir) << "back in the start directory";
    EXPECT_FALSE(fs::exists("parse.tm1") || fs::exists("parse.tmp"));

    // Loading the pictures left the palette alone, and every slot holds the picture of its file.
    EXPECT_EQ(tool_state.pcx_set_palette, 1);
    EXPECT_EQ(std::memcmp(palette_before, palette_store, sizeof palette_store), 0);
    for (int slot = 0; slot < toolkit_picture_count; ++slot) {
        const mem_pic* picture = s.pictures[slot];
        ASSERT_NE(picture, nullptr) << picture_files[slot];
        // Loads the same file a second time, straight from the source tree, as the reference for
        // size and pixels.
        mem_pic* alone = mem_pic_load((data_dir / "tool.dat" / picture_files[slot]).c_str(), 0);
        ASSERT_NE(alone, nullptr);
        // Has to hold before the memcmp below: for this kind data points to the pixels, while for
        // HD_SPEICHER it points to the name of a swap file.
        EXPECT_EQ(picture->kind, SPEICHER);
        EXPECT_EQ(picture->width, alone->width);
        EXPECT_EQ(picture->height, alone->height);
        EXPECT_EQ(std::memcmp(picture->data, alone->data, std::size_t(alone->width) * alone->height), 0)
            << picture_files[slot];
        mem_pic_free(alone);
    }

    const loaded_font shipped(data_dir / "tool.dat" / "default.fnt");
    ASSERT_EQ(shipped.result, 0);
    EXPECT_TRUE(same_font(font_state.default_font, shipped.font));

    // The GUI's part: keyboard handler on vector 9, German keys, two hot keys, background work.
    EXPECT_TRUE(keyboard_handler.installed);
    EXPECT_NE(dos_get_vector(keyboard_interrupt), bios_keyboard_interrupt);
    // The saved handler is what shut-down needs to put vector 9 back, as checked after
    // tool_deinit.
    EXPECT_EQ(keyboard_handler.previous_handler, bios_keyboard_interrupt);
    for (key_function f : keyboard_handler.key_functions)
        ASSERT_EQ(f, key_default_function);
    EXPECT_EQ(keyboard_handler.active_keys, german_key_table);
    ASSERT_NE(gui_hooks.status_objects, nullptr);
    ASSERT_NE(gui_hooks.status_objects->next, nullptr);
    EXPECT_EQ(gui_hooks.status_objects->next->next, nullptr);
    EXPECT_NE(gui_hooks.background_callback, nullptr);

    tool_deinit();
    EXPECT_EQ(work_buffers.format_buffer, nullptr);
    EXPECT_EQ(work_buffers.scratch_picture, nullptr);
    EXPECT_EQ(work_buffers.start_dir, "");
    EXPECT_EQ(s.help_dir, "");
    EXPECT_EQ(s.tool_dir, "");
    for (const mem_pic* picture : s.pictures)
        EXPECT_EQ(picture, nullptr);
    for (const glyph& g : font_state.default_font.glyphs)
        ASSERT_EQ(g.pixels, nullptr);
    EXPECT_EQ(tool_ini.screen_pic_name, nullptr);
    EXPECT_EQ(tool_ini.default_font_name, nullptr);
    EXPECT_EQ(tool_ini.help_dat_dir, nullptr);
    EXPECT_FALSE(keyboard_handler.installed);
    EXPECT_EQ(dos_get_vector(keyboard_interrupt), bios_keyboard_interrupt);
    EXPECT_EQ(gui_hooks.status_objects, nullptr);
    EXPECT_EQ(gui_hooks.background_callback, nullptr);
    tool_deinit();  // a second shut-down finds nothing to free
}

TEST_F(tool_init_test, without_tool_ini_start_up_warns_and_uses_the_built_in_values)
{
    // No tool.dat either: the start directory stands for both data directories, and the one
    // picture there is found.
    fs::copy_file(data_dir / "tool.dat" / "ok.pcx", fs::path(dir) / "ok.pcx");
    // The 100 is FILE_OPEN_ERROR, printed before the warning.
    EXPECT_EQ(start(), "100\n" + tool_ini_warning);
    // No default.fnt is within reach here, so success also shows that the font held in the program
    // was used.
    EXPECT_EQ(diagnostics.init_error, 0);
    EXPECT_EQ(diagnostics.verbosity, 3);
    EXPECT_EQ(parse_warn_level, 3);
    EXPECT_EQ(parse_delete_temp, 1);
    EXPECT_EQ(gui_hooks.dispatcher_type, 12);
    EXPECT_EQ(gui_hooks.window_movement, 1);
    EXPECT_EQ(gui_hooks.fast_scroll, 0);
    EXPECT_EQ(gui_hooks.edit_mode, 0);
    EXPECT_STREQ(tool_ini.page_up_pic_name, "dup.pcx");
    EXPECT_STREQ(tool_ini.default_pic_name, "default.pcx");
    EXPECT_STREQ(tool_ini.default_font_name, "default.fnt");
    // The setting keeps the configured name even though that directory is missing; only the
    // resolved tool_dir falls back to the start directory.
    EXPECT_STREQ(tool_ini.tool_dat_dir, "tool.dat");
    EXPECT_EQ(tool_init_state.tool_dir, dir);
    EXPECT_EQ(tool_init_state.help_dir, dir);
    EXPECT_EQ(current_dir(), dir);
    for (int slot = 0; slot < toolkit_picture_count; ++slot)
        EXPECT_EQ(tool_init_state.pictures[slot] != nullptr, slot == OK_PIC) << picture_files[slot];
}

TEST_F(tool_init_test, without_tool_ini_an_installed_program_reads_the_installed_one)
{
    const std::string installed = dir + "/installed";
    const std::string bin = dir + "/bin";
    fs::create_directories(installed);
    fs::create_directories(bin);
    std::ofstream(installed + "/tool.ini") << "VERBOSITY = 5\nKEYMAP = 1\n";
    // Start-up turns to the installed tool.ini only when program_dir names this directory. The
    // second case spells it as "bin/../bin/.", which a plain text comparison would not match.
    tool_init_state.installed_program_dir = bin;
    struct {
        std::string program_dir;
        bool own_tool_ini;
        int verbosity;
        bool warned;
    } cases[] = {
        {dir, false, 3, true},              // a program elsewhere (its build tree) warns as always
        {bin + "/../bin/.", false, 5, false},  // the installed program reads the installed file
        {bin, true, 2, false},              // tool.ini in the current directory comes first
    };
    for (const auto& c : cases) {
        // There is no tool_reset_all in this loop, so the two installed directories set above stay
        // in force for each round; tool_deinit ends the round instead.
        tool_init_state.program_dir = c.program_dir;
        if (c.own_tool_ini)
            std::ofstream(dir + "/tool.ini") << "VERBOSITY = 2\n";
        const std::string printed = start();
        EXPECT_EQ(printed.find("Something wrong") != std::string::npos, c.warned) << printed;
        EXPECT_EQ(diagnostics.verbosity, c.verbosity) << c.program_dir;
        tool_deinit();
        // Keeps one round's own file from hiding the installed one in the next; removing a file
        // that doesn't exist is no error.
        fs::remove(dir + "/tool.ini");
    }
}

TEST_F(tool_init_test, faulty_tool_ini_gives_the_parser_code_and_the_warning)
{
    write_file("tool.ini", "");  // nothing for the preprocessor to deliver
    // 709 is PARSE_PRE_PROCESS_ERROR. The file exists, so this differs from the missing one, yet
    // the built-in values apply all the same.
    EXPECT_EQ(start(), "709\n" + tool_ini_warning);
    EXPECT_EQ(diagnostics.init_error, 0);
    EXPECT_EQ(diagnostics.verbosity, 3);
}

TEST_F(tool_init_test, tool_ini_settings_reach_their_modules)
{
    // The texts cover names in either letter case, with and without "=". A setting the text omits
    // must show its built-in value: "KEYMAP 7" alone still gives verbosity 3 and dispatcher type
    // 12.
    struct {
        const char* text;
        int verbosity, delete_temp, dispatcher, movement, fast_scroll, edit_mode;
        const key_table* keys;
    } const cases[] = {
        {"VERBOSITY 0\nDELETE_TEMPORARY_FILES 0\nKEYMAP 1\nDISPATCHER_TYPE 5\n"
         "WINDOW_MOVEMENT 0\nFAST_SCROLL 1\nEDIT_MODE 1\n",
         0, 0, 5, 0, 1, 1, &us_key_table},
        {"verbosity = -1\nkeymap 0\n", -1, 1, 12, 1, 0, 0, &german_key_table},
        {"KEYMAP 7\n", 3, 1, 12, 1, 0, 0, nullptr},  // no layout of that number: nothing copied
    };
    for (const auto& c : cases) {
        // Without a reset, a value left by the previous case could pass for one read from the
        // file. It also clears installed_data_dir, hence the next line.
        tool_reset_all();
        tool_init_state.installed_data_dir = dir + "/installed";
        write_file("tool.ini", c.text);
        EXPECT_EQ(start(), "") << c.text;
        EXPECT_EQ(diagnostics.verbosity, c.verbosity) << c.text;
        EXPECT_EQ(parse_warn_level, c.verbosity) << c.text;
        EXPECT_EQ(parse_delete_temp, c.delete_temp) << c.text;
        EXPECT_EQ(gui_hooks.dispatcher_type, c.dispatcher) << c.text;
        EXPECT_EQ(gui_hooks.window_movement, c.movement) << c.text;
        EXPECT_EQ(gui_hooks.fast_scroll, c.fast_scroll) << c.text;
        EXPECT_EQ(gui_hooks.edit_mode, c.edit_mode) << c.text;
        // A null keys entry stands for the all-zero table that the reset leaves behind.
        EXPECT_EQ(keyboard_handler.active_keys, c.keys != nullptr ? *c.keys : key_table{}) << c.text;
        // The setting governs later parses: the tool.ini parse itself cleaned up.
        EXPECT_FALSE(fs::exists("parse.tm1") || fs::exists("parse.tmp"));
    }
}

TEST_F(tool_init_test, data_directories_relative_absolute_with_a_drive_or_missing)
{
    fs::create_directories(fs::path(dir) / "pics");
    fs::create_directories(fs::path(dir) / "docs" / "de");
    fs::copy_file(data_dir / "tool.dat" / "up.pcx", fs::path(dir) / "pics" / "up.pcx");
    // A relative name is joined to the start directory, an absolute one is kept, and a "C:" prefix
    // is dropped. A directory that can't be reached becomes the start directory itself.
    struct {
        std::string tool_dat, help_dat;
        std::string tool_dir, help_dir;
    } const cases[] = {
        {"pics", "docs/de", dir + "/pics", dir + "/docs/de"},
        {dir + "/pics", "C:" + dir + "/docs", dir + "/pics", dir + "/docs"},
        {"missing", "X:/docs", dir, dir},  // no such directory, no such drive
    };
    for (const auto& c : cases) {
        tool_reset_all();
        tool_init_state.installed_data_dir = dir + "/installed";
        write_file("tool.ini", "TOOL_DAT_DIR \"" + key_file_text(c.tool_dat) + "\"\nHELP_DAT_DIR \"" +
                                   key_file_text(c.help_dat) + "\"\n");
        EXPECT_EQ(start(), "");
        EXPECT_EQ(tool_init_state.tool_dir, c.tool_dir) << c.tool_dat;
        EXPECT_EQ(tool_init_state.help_dir, c.help_dir) << c.help_dat;
        EXPECT_EQ(current_dir(), dir);
        // up.pcx exists only in pics, so a filled slot proves that the pictures really came from
        // the resolved directory.
        EXPECT_EQ(tool_init_state.pictures[UP_PIC] != nullptr, c.tool_dir == dir + "/pics");
    }
}

TEST_F(tool_init_test, pictures_load_in_their_order_and_a_missing_one_leaves_its_slot_empty)
{
    shipped_data();
    fs::remove(fs::path(dir) / "tool.dat" / "config.pcx");
    // Pixel blocks of 13 x 13 bytes get no memory, so every picture goes to the next swap file,
    // whose number tells when it was loaded.
    mem_pic_state.allocate = [](std::size_t size) -> void* { return size == 13 * 13 ? nullptr : std::malloc(size); };
    EXPECT_EQ(start(), "");
    mem_pic_state.allocate = nullptr;
    // Counts loaded pictures, not slots: screen.pcx gets tmp00000.swp and reboot.pcx tmp00001.swp,
    // then the missing config.pcx uses no number and read.pcx gets tmp00002.swp.
    int number = 0;
    for (int slot = 0; slot < toolkit_picture_count; ++slot) {
        const mem_pic* picture = tool_init_state.pictures[slot];
        if (slot == CONFIG_PIC) {
            EXPECT_EQ(picture, nullptr);
            continue;
        }
        ASSERT_NE(picture, nullptr) << picture_files[slot];
        ASSERT_EQ(picture->kind, HD_SPEICHER);
        char name[32];
        std::snprintf(name, sizeof name, "tmp%05d.swp", number++);
        const std::string path = static_cast<const char*>(picture->data);
        // Compares only the last 12 characters, the file name, and leaves the directory in front
        // of it open.
        EXPECT_EQ(path.substr(path.size() - std::strlen(name)), name) << picture_files[slot];
    }
    tool_deinit();
    EXPECT_FALSE(fs::exists(fs::path(dir) / "tmp00000.swp")) << "shut-down deletes the swap files";
}

TEST_F(tool_init_test, a_font_that_tool_ini_names_must_be_where_it_says)
{
    shipped_data();
    fs::create_directories(fs::path(dir) / "installed" / "tool.dat");
    // A usable font is placed in the installed data on purpose: start-up must still fail, because
    // a font named in tool.ini has no fallback unless it is the built-in name.
    write_small_font(fs::path(dir) / "installed" / "tool.dat" / "default.fnt");
    write_file("tool.ini", "DEFAULT_FONT_NAME \"missing.fnt\"\n");
    tool_state.pcx_set_palette = 1;
    EXPECT_EQ(start(), "\nError loading default font!");
    EXPECT_EQ(diagnostics.init_error, TOOL_INIT_ERROR);
    // The flag has to be put back on the failing path as well.
    EXPECT_EQ(tool_state.pcx_set_palette, 1);
    EXPECT_EQ(current_dir(), dir + "/tool.dat") << "start-up stops in the tool data directory";
    EXPECT_NE(tool_init_state.pictures[SCREEN_PIC], nullptr) << "the pictures came first";
    // The keyboard handler and status objects are set up only after the font, so a font failure
    // leaves neither behind.
    EXPECT_FALSE(keyboard_handler.installed);
    EXPECT_EQ(gui_hooks.status_objects, nullptr);
    for (const glyph& g : font_state.default_font.glyphs)
        ASSERT_EQ(g.pixels, nullptr);
}

TEST_F(tool_init_test, the_built_in_font_is_looked_for_in_the_installed_data_then_in_the_program)
{
    const loaded_font shipped(data_dir / "tool.dat" / "default.fnt");
    ASSERT_EQ(shipped.result, 0);
    fs::create_directories(fs::path(dir) / "installed" / "tool.dat");
    write_small_font(fs::path(dir) / "installed" / "tool.dat" / "default.fnt");
    // Both reference fonts are loaded before the table below, which keeps pointers to them.
    const loaded_font small(fs::path(dir) / "installed" / "tool.dat" / "default.fnt");
    struct {
        const char* tool_ini;  // null: no tool.ini
        bool installed;
        bool embedded;
        const tool_font* expected;  // null: no font at all
    } const cases[] = {
        {nullptr, true, true, &small.font},
        {nullptr, false, true, &shipped.font},
        {"DEFAULT_FONT_NAME \"default.fnt\"\n", false, true, &shipped.font},  // the built-in name
        {nullptr, false, false, nullptr},
    };
    for (const auto& c : cases) {
        // Clears the previous round's font and settings, so each case shows only its own source.
        // The two fields set below have to follow it.
        tool_reset_all();
        fs::remove("tool.ini");
        if (c.tool_ini != nullptr)
            write_file("tool.ini", c.tool_ini);
        tool_init_state.installed_data_dir = c.installed ? dir + "/installed" : dir + "/nowhere";
        tool_init_state.embedded_font_allowed = c.embedded;
        const std::string printed = start();
        if (c.expected == nullptr) {
            EXPECT_EQ(diagnostics.init_error, TOOL_INIT_ERROR);
            // The warning about the missing tool.ini is printed first, so the comparison starts at
            // the font error.
            EXPECT_EQ(printed.substr(printed.find("\nError")), "\nError loading default font!");
            continue;
        }
        EXPECT_EQ(diagnostics.init_error, 0);
        EXPECT_TRUE(same_font(font_state.default_font, *c.expected)) << c.installed << c.embedded;
        EXPECT_EQ(current_dir(), dir);
    }
}

TEST_F(tool_init_test, the_programs_font_is_the_shipped_font_file)
{
    const std::vector<std::uint8_t> file = read_bytes(data_dir / "tool.dat" / "default.fnt");
    // Fatal on a mismatch, because the memcmp below reads file.size() bytes from both.
    ASSERT_EQ(embedded_default_font_size, file.size());
    EXPECT_EQ(std::memcmp(embedded_default_font, file.data(), file.size()), 0);
}

TEST_F(tool_init_test, work_buffer_failures_end_through_tool_exit_300)
{
    // The first round refuses the first allocation; the second grants one and refuses the next.
    // Each round runs in its own child, so the changed hook and counter never reach the parent.
    for (int failing : {1, 2}) {
        EXPECT_EXIT(
            {
                console_to_file();
                allowed_allocations = failing - 1;
                tool_init_state.allocate = [](std::size_t size) -> void* {
                    // The counter is a global because a lambda that converts to a plain function
                    // pointer can't capture. With failing = 2 it starts at 1: the first call gets
                    // memory, the second sees 0 and gets null.
                    return allowed_allocations-- > 0 ? std::malloc(size) : nullptr;
                };
                tool_init();
            },
            testing::ExitedWithCode(300 & 255), "");
        EXPECT_EQ(console(), "Speicherprobleme... Bye!" + memory_report) << failing;
    }
}

TEST_F(tool_init_test, unreadable_current_directory_ends_through_tool_exit_300)
{
    // The child enters a directory and deletes it, so asking for the current directory fails. The
    // console file is opened before that, while relative names still work, and the parent never
    // leaves the test's directory.
    EXPECT_EXIT(
        {
            console_to_file();
            std::filesystem::create_directory("gone");
            std::filesystem::current_path("gone");
            std::filesystem::remove(std::filesystem::path(dir) / "gone");
            tool_init();
        },
        testing::ExitedWithCode(300 & 255), "");
    EXPECT_EQ(console(), "Unknown (SPWAP_PATH) ERROR!" + memory_report);
}

TEST_F(tool_init_test, status_object_without_memory_ends_through_tool_exit_300)
{
    // With the shipped files present, start-up gets as far as the status objects without printing
    // anything, so the console holds the exit report alone.
    shipped_data();
    EXPECT_EXIT(
        {
            console_to_file();
            gui_hooks.allocate = [](std::size_t) -> void* { return nullptr; };
            tool_init();
        },
        testing::ExitedWithCode(300 & 255), "");
    EXPECT_EQ(console(), memory_report);
}

}  // namespace
