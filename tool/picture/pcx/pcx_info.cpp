// The printout of the last PCX header read.
#include <cstdio>

#include "tool/core/error_codes.h"
#include "tool/core/tool_state.h"
#include "tool/picture/pcx/pcx_reader.h"

// Prints from the header left in pcx_header and opens no file itself. Without a valid header
// nothing is printed, and the error goes both to pcx_status and to the caller.
int pcx_info()
{
    if (tool_state.pcx_header_valid != 1) {
        tool_state.pcx_status = FILE_OPEN_ERROR;
        return FILE_OPEN_ERROR;
    }
    const pcx_header_record& h = pcx_header;
    std::printf("\nHersteller             : %i", h.manufacturer);
    std::printf("\nVersion                : ");
    // Codes other than these three are printed as a number, so 3 gives "unbekannte Version (3)".
    switch (h.version) {
    case 0: std::printf("2.5"); break;
    case 2: std::printf("2.8"); break;
    case 5: std::printf("3.0"); break;
    default: std::printf("unbekannte Version (%i)", h.version); break;
    }
    std::printf("\nKodierungsart          : %i", h.encoding);
    std::printf("\nBits/Pixel             : %i", h.bits_per_pixel);
    std::printf("\nBildgroesse (x,y,X,Y)  : %i,%i,%i,%i", h.x_min, h.y_min, h.x_max, h.y_max);
    // 0x94 is the letter o-umlaut in code page 437.
    std::printf("\nAufl\x94sung X            : %u", static_cast<unsigned>(h.h_dpi));
    std::printf("\nAufl\x94sung Y            : %u", static_cast<unsigned>(h.v_dpi));
    std::printf("\nFarbebenen             : %u", static_cast<unsigned>(h.planes));
    std::printf("\nBytes/Zeile            : %u", static_cast<unsigned>(h.line_bytes));
    std::printf("\nFarbart                : %i", h.palette_info);
    // Every line starts with its newline instead of ending with one, so a line-buffered terminal
    // could hold back the last line without this flush.
    std::fflush(stdout);
    // The call is not purely a printout: it also sets pcx_kind again from the header.
    tool_state.pcx_kind = pcx_classify(h);
    tool_state.pcx_status = NO_ERROR;
    return NO_ERROR;
}
