// Start-up and shut-down of the tool library.
#include "tool/startup/tool_init.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "tool/core/diagnostics.h"
#include "tool/core/error_codes.h"
#include "tool/core/gui_hooks.h"
#include "tool/core/keyboard_handler.h"
#include "tool/startup/tool_ini_keys.h"
#include "tool/core/tool_state.h"
#include "tool/core/work_buffers.h"
#include "tool/file/directory.h"
#include "tool/file/same_file.h"
#include "tool/parse/parser_state.h"
#include "tool/parse/table_parse.h"
#include "tool/startup/embedded_font.h"
#include "tool/screen/font.h"
#include "tool/picture/mem_pic/mem_pic.h"

#ifndef TARNOV_INSTALLED_DATA_DIR
#define TARNOV_INSTALLED_DATA_DIR "/usr/local/share/tarnov"
#endif

#ifndef TARNOV_INSTALLED_PROGRAM_DIR
#define TARNOV_INSTALLED_PROGRAM_DIR "/usr/local/bin"
#endif

#ifndef TARNOV_DATA_FROM_PROGRAM_DIR
#define TARNOV_DATA_FROM_PROGRAM_DIR "../share/tarnov"
#endif

const char* const installed_data_dir_default = TARNOV_INSTALLED_DATA_DIR;
const char* const installed_program_dir_default = TARNOV_INSTALLED_PROGRAM_DIR;
const char* const data_from_program_dir_default = TARNOV_DATA_FROM_PROGRAM_DIR;

tool_init_record tool_init_state;

void tool_init_reset()
{
    tool_deinit();
    tool_init_state = tool_init_record{};
}

namespace {

constexpr const char* tool_ini_file = "tool.ini";

// The file name setting of each toolkit picture, in load order.
constexpr char* tool_ini_record::*picture_names[toolkit_picture_count] = {
    &tool_ini_record::screen_pic_name,    &tool_ini_record::reboot_pic_name,
    &tool_ini_record::config_pic_name,    &tool_ini_record::read_pic_name,
    &tool_ini_record::write_pic_name,     &tool_ini_record::ok_pic_name,
    &tool_ini_record::not_ok_pic_name,    &tool_ini_record::up_pic_name,
    &tool_ini_record::down_pic_name,      &tool_ini_record::left_pic_name,
    &tool_ini_record::right_pic_name,     &tool_ini_record::page_up_pic_name,
    &tool_ini_record::page_down_pic_name, &tool_ini_record::close_pic_name,
    &tool_ini_record::hide_pic_name,      &tool_ini_record::move_pic_name,
    &tool_ini_record::exit_pic_name,      &tool_ini_record::help_pic_name,
    &tool_ini_record::game_pic_name,
};

void* allocate(std::size_t size)
{
    // The buffers are left untouched until used, so a run that never draws text costs no pages.
    return tool_init_state.allocate != nullptr ? tool_init_state.allocate(size) : std::malloc(size);
}

[[noreturn]] void out_of_memory()
{
    t_printf(0, "Speicherprobleme... Bye!");
    tool_deinit();
    tool_exit(GENERIC_MEMORY_NOT_AVAILABLE);
}

// Resolves a data directory named relative to the start directory (or absolute) into its
// absolute path, unless dir already holds one; the current directory is the start directory
// again afterwards. A directory that cannot be entered resolves to the start directory, and so
// does one whose path cannot be read back. With stay, a directory resolved here whose path was
// read back is left as the current directory, since the caller enters it next anyway; returns
// whether the current directory is dir.
bool resolve_data_dir(std::string& dir, const char* name, bool stay = false)
{
    if (!dir.empty())
        return false;
    (void)change_dir(name);
    char* current = get_current_dir();
    const bool inside = current != nullptr;
    dir = inside ? current : work_buffers.start_dir;
    std::free(current);
    if (stay && inside)
        return true;
    (void)change_dir(work_buffers.start_dir.c_str());
    return false;
}

// The directory of the running program: program_dir when set, else that of /proc/self/exe
// (with its closing '/'); empty when it cannot be read.
std::string running_program_dir()
{
    const tool_init_record& s = tool_init_state;
    if (!s.program_dir.empty())
        return s.program_dir;
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return "";
    std::string dir(path, static_cast<std::size_t>(length));
    dir.erase(dir.find_last_of('/') + 1);
    return dir;
}

// Where this program's data is: the directory, and whether its tool.ini stands in for a
// missing one in the current directory.
struct data_place {
    std::string dir;
    bool reads_tool_ini = false;
};

// The program is installed when the data directory beside its bin/ holds tool.ini: that
// directory is then its data, so an installation works from any prefix and after a move.
// Otherwise (a program in its build tree, or one whose place cannot be read) the configured
// places hold: the configured data directory, whose tool.ini counts only when this program is
// the one in the configured program directory. Returns the place found.
data_place find_data_place()
{
    const tool_init_record& s = tool_init_state;
    const std::string program_dir = running_program_dir();
    if (!program_dir.empty() && !s.data_from_program_dir.empty()) {
        const std::string beside = program_dir + "/" + s.data_from_program_dir;
        if (access((beside + "/" + tool_ini_file).c_str(), R_OK) == 0)
            return {beside, true};
    }
    const std::string configured = s.installed_data_dir + "/" + tool_ini_file;
    const bool installed = same_existing_file(program_dir.c_str(), s.installed_program_dir.c_str()) &&
                           access(configured.c_str(), R_OK) == 0;
    return {s.installed_data_dir, installed};
}

// The built-in font where no data directory of tool.ini holds it: the program's data
// directory first, then the copy inside the program. Returns what font_load returns.
int load_builtin_font(const std::string& data_dir)
{
    const std::string file = data_dir + "/tool.dat/" + builtin_font_name;
    int result = font_load(file.c_str(), &font_state.default_font);
    if (result == FILE_OPEN_ERROR && tool_init_state.embedded_font_allowed)
        result = font_load_bytes(embedded_default_font, embedded_default_font_size, &font_state.default_font);
    return result;
}

// The key file start-up reads: tool.ini in the current directory; without one, that of the
// program's data directory when the program is installed (a program in its build tree goes on
// to report the missing file as always).
std::string tool_ini_to_read(const data_place& place)
{
    if (access(tool_ini_file, F_OK) == 0 || !place.reads_tool_ini)
        return tool_ini_file;
    return place.dir + "/" + tool_ini_file;
}

}  // namespace

void tool_init()
{
    tool_init_record& s = tool_init_state;
    // The toolkit's own pictures must leave the screen palette alone.
    const std::int32_t saved_pcx_set_palette = tool_state.pcx_set_palette;
    tool_state.pcx_set_palette = 0;

    work_buffers.format_buffer = static_cast<char*>(allocate(format_buffer_size));
    if (work_buffers.format_buffer == nullptr)
        out_of_memory();
    work_buffers.scratch_picture = static_cast<std::uint8_t*>(allocate(scratch_picture_size));
    if (work_buffers.scratch_picture == nullptr)
        out_of_memory();
    char* start = get_current_dir();
    if (start == nullptr) {
        tool_deinit();
        t_printf(0, "Unknown (SPWAP_PATH) ERROR!");
        tool_exit(GENERIC_MEMORY_NOT_AVAILABLE);
    }
    work_buffers.start_dir = start;
    std::free(start);

    // A missing or faulty tool.ini is no failure: what it set before the fault stays, every
    // other setting keeps its built-in value.
    parse_init();
    parse_alloc_strings = 1;
    const data_place place = find_data_place();
    const std::string key_file = tool_ini_to_read(place);
    if (parse_file(key_file.c_str(), tool_ini_keys) != 0) {
        t_printf(0, "%i\n", parse_error);
        t_printf(0, "Something wrong in TOOL.INI -> Using internal defaults now!\n");
    }

    diagnostics.verbosity = tool_ini.verbosity;
    parse_warn_level = tool_ini.verbosity;
    gui_take_settings(tool_ini.dispatcher_type, tool_ini.window_movement, tool_ini.fast_scroll,
                      tool_ini.edit_mode, tool_ini.keymap);
    parse_delete_temp = tool_ini.delete_temporary_files;
    key_layout_select(tool_ini.keymap);

    // Without memory for a name the toolkit cannot go on, as with its work buffers.
    if (tool_ini_fill_default_names() != 0)
        out_of_memory();

    resolve_data_dir(s.help_dir, tool_ini.help_dat_dir);
    const bool in_tool_dir = resolve_data_dir(s.tool_dir, tool_ini.tool_dat_dir, true);
    if (!s.tool_dir.empty() && !in_tool_dir)
        (void)change_dir(s.tool_dir.c_str());

    // A picture that does not load leaves its slot empty.
    for (int slot = 0; slot < toolkit_picture_count; ++slot)
        s.pictures[slot] = mem_pic_load(tool_ini.*picture_names[slot], 0);

    // Only the built-in font name has further places to look: a font that tool.ini names must
    // be where it says.
    int font_result = font_load(tool_ini.default_font_name, &font_state.default_font);
    if (font_result == FILE_OPEN_ERROR && std::strcmp(tool_ini.default_font_name, builtin_font_name) == 0)
        font_result = load_builtin_font(place.dir);
    if (font_result != 0) {
        tool_state.pcx_set_palette = saved_pcx_set_palette;
        t_printf(0, "\nError loading default font!");
        diagnostics.init_error = TOOL_INIT_ERROR;
        return;
    }
    if (!s.tool_dir.empty())
        (void)change_dir(work_buffers.start_dir.c_str());

    gui_register_start_objects();
    keyboard_handler_install();

    tool_state.pcx_set_palette = saved_pcx_set_palette;
    diagnostics.init_error = 0;
}

void tool_deinit()
{
    tool_init_record& s = tool_init_state;
    keyboard_handler_remove();
    gui_unregister_all();
    gui_close_all_windows();
    (void)font_free(&font_state.default_font);
    for (mem_pic*& picture : s.pictures)
        (void)mem_pic_free(picture);
    gui_remove_free_buttons();
    (void)mem_pic_free(background_pic);

    // Strings give their blocks back only when swapped with empty ones.
    std::string().swap(s.help_dir);
    std::string().swap(s.tool_dir);
    work_buffers_free();
    tool_ini_free_names();
}
