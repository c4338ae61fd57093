// Loading a PCX picture onto the screen, one put_line call per row.
#include "tool/core/error_codes.h"
#include "tool/core/tool_state.h"
#include "tool/picture/pcx/pcx_reader.h"
#include "tool/screen/screen_driver.h"

namespace {

// Draws the rows of the picture pcx_open or pcx_open_slot opened.
int draw_opened(int x, int y)
{
    // Without a pixel in a row (x_max below x_min) there is nothing to draw.
    const int height = tool_state.row_length > 0 ? pcx_height(pcx_header) : 0;
    const bool planar = tool_state.pcx_kind == pcx_kind_planar;
    const auto color_base = static_cast<std::uint8_t>(tool_state.pcx_color_base);
    for (int i = 0; i < height; ++i) {
        if (planar)
            pcx_read_planar_row(color_base);
        else
            pcx_read_row();
        screen_driver.put_line(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y + i),
                               tool_state.row_data, tool_state.row_length);
    }
    pcx_close();
    return NO_ERROR;
}

}  // namespace

int pcx_load(const char* name, int x, int y)
{
    if (screen_driver.vesa_mode == 0 || screen_driver.put_line == nullptr)
        return TOOL_NO_VESA_MODE_ACTIVE;
    const int opened = pcx_open(name);
    if (opened != 0)
        return opened;
    return draw_opened(x, y);
}

int pcx_load_slot(int x, int y)
{
    if (screen_driver.vesa_mode == 0 || screen_driver.put_line == nullptr) {
        pcx_close_file();
        return TOOL_NO_VESA_MODE_ACTIVE;
    }
    const int opened = pcx_open_slot();
    if (opened != 0)
        return opened;
    return draw_opened(x, y);
}
