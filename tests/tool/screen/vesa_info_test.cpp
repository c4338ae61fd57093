// The VBE information printers.
#include <cstdint>
#include <cstdio>
#include <string>

#include "tests/tool/screen/screen_fixture.h"
#include "tool/screen/vesa_mode.h"

namespace {

// Checks the text that vesa_info and vesa_mode_info print for configured cards. Each test
// describes a card, runs a printer through a capturing helper and compares the returned text,
// either whole or by fragments. The card has to be configured before the printer runs. Two tests
// make a source of information fail, to see which parts of the output drop out and when the
// program ends instead.
class vesa_info_test : public screen_test {
protected:
    std::string captured(int (*print)())
    {
        // The fixture sets verbosity to -1, which silences messages, so it is raised before the
        // capture starts.
        diagnostics.verbosity = 0;
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(print(), 0);
        return ::testing::internal::GetCapturedStdout();
    }
    // Separate from captured because vesa_mode_info takes an argument and does not fit its
    // function pointer type.
    std::string mode_info(std::uint16_t mode)
    {
        diagnostics.verbosity = 0;
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(vesa_mode_info(mode), 0);
        return ::testing::internal::GetCapturedStdout();
    }
};

bool has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

}  // namespace

TEST_F(vesa_info_test, controller_information_with_ten_modes_per_line)
{
    vbe_config config;
    // The default mode list is dropped so that exactly twelve modes, 0x100 to 0x10B, remain. Ten
    // fill the first output line and the last two, 10a and 10b, move to an indented second line.
    config.modes.clear();
    for (std::uint16_t m = 0x100; m < 0x10C; ++m) {
        vbe_mode_config mode;
        mode.number = m;
        config.modes.push_back(mode);
    }
    // The value 0x05 has bits 0 and 2 set and bit 1 clear. That gives a switchable DAC, a VGA
    // controller (a set bit 1 means non-VGA) and the blank bit line.
    config.capabilities = 0x05;
    config.oem_string = "OEM";
    // The high byte is printed before the dot and the low byte after it, so 0x0203 becomes 2.3.
    config.oem_software_rev = 0x0203;
    config.oem_vendor_name = "V";
    config.oem_product_name = "P";
    config.oem_product_rev = "R";
    vbe_configure(config);

    EXPECT_EQ(captured(vesa_info),
              "\n\nVESA information\n----------------"
              "\nSignature      : VESA\n"
              "Versionnumber  : 2.0\n"
              "OEMString      : OEM\n"
              "Capabilities   : 5\n"
              "that means     :\n"
              "                 DAC width is switchable to 8 bit\n"
              "                 Controller is VGA\n"
              "                 Programmed DAC with blank bit\n"
              "Memory         : 1280\n"
              "Modes          : 100, 101, 102, 103, 104, 105, 106, 107, 108, 109"
              "\n                 10a, 10b"
              "\n\nVESA 2.0 extension Information\n------------------------------"
              "\nSoftware rev.  : 2.3\nVendor Name    : V\nProduct Name   : P\nProduct rev.   : R"
              "\n");
}

TEST_F(vesa_info_test, vbe_1_controller_has_no_extension_block)
{
    vbe_config config;
    config.version = 0x0102;
    // Bit 1 alone is the exact opposite of the 0x05 in the previous test, so all three capability
    // lines switch to their other wording.
    config.capabilities = 0x02;
    vbe_configure(config);
    const std::string out = captured(vesa_info);
    EXPECT_TRUE(has(out, "Versionnumber  : 1.2\n"));
    EXPECT_TRUE(has(out, "DAC width is not switchable to 8 bit\n"));
    EXPECT_TRUE(has(out, "Controller is non-VGA\n"));
    EXPECT_TRUE(has(out, "NOT!: Programmed DAC with blank bit (whatever that means)\n"));
    EXPECT_TRUE(has(out, "Modes          : 101\n"));
    EXPECT_FALSE(has(out, "VESA 2.0 extension"));
}

TEST_F(vesa_info_test, mode_information_block_and_layer_record)
{
    ASSERT_EQ(vesa_check(), 0);
    // A leftover error code shows that a successful call clears last_error.
    tool_state.last_error = 3;
    const std::string out = mode_info(0x101);
    EXPECT_EQ(tool_state.last_error, 0);
    // Only these fragments and their order are fixed. Text between two fragments may change
    // without failing the test, but inside a fragment each line must follow the one before it
    // directly.
    const char* expected_in_order[] = {
        "\nVESA Information for Mode $101\n------------------------------",
        "\n   Mode is OK for monitor\n   Optional information are available"
        "\n   BIOS textfunctions are not supported\n   Is a color mode\n   Is a graphical mode",
        "\n   Window 1 is available\n   Read is possible on window 1\n   Write is possible on window 1",
        "\n   Window 2 is not available\n   Read is not possible on window 2"
        "\n   Write is not possible on window 2\n   Window function not available",
        "\n   Window granularity in k.........: 64\n   Window size in k................: 64"
        "\n   Window 1 segment................: A000\n   Window 2 segment................: 0",
        "\n   Bytes per scanline..............: 640\n   Horizontal resolution...........: 640"
        "\n   Vertical resolution.............: 480",
        "\n   Bits per pixel..................: 8",
        "\n   Memory model type...............: packed format with 2 pixels, 4 bit per byte",
        "\n   Direct color mode attributes....: 0",
        "\n\nVESA 2.0 extension Information for Mode $101\n--------------------------------------------"
        "\n   Physical address linear buffer..: E0000000",
        "\n\nSVGALIB Information for Mode $101 (VBE:$101)\n--------------------------------------------"
        "\n   Mode does not support multi buffering",
        "\n   Mode does not support banked framebuffer\n   Mode supports linear framebuffer",
        "\n   Mode is a VGA mode\n   Flags info is not for a VBE mode",
        "\n   Bytes per horizontal scan line..: 640\n   Horizontal resolution in pixels.: 640"
        "\n   Vertical resolution in pixels...: 480\n   Bits per pixel..................: 8"
        "\n   Total number of available pages.: 4",
    };
    std::size_t at = 0;
    for (const char* part : expected_in_order) {
        const std::size_t found = out.find(part, at);
        ASSERT_NE(found, std::string::npos) << part << "\n---- in ----\n" << out;
        // The next search starts where this fragment was found, so a later fragment cannot be
        // satisfied by an earlier part of the text. This matters for labels such as "Bits per
        // pixel", which appear in both the BIOS block and the SVGALIB part.
        at = found;
    }
}

TEST_F(vesa_info_test, failing_block_and_failing_query_drop_their_parts)
{
    vbe_config config;
    // Only the BIOS block fails here; the layer still answers for the mode, so its part is printed
    // after the error message.
    config.modes[0].mode_info_fails = true;
    vbe_configure(config);
    ASSERT_EQ(vesa_check(), 0);
    std::string out = mode_info(0x101);
    // Searching backwards from position 0 can match only at position 0, so this tests that the
    // output begins with the message.
    EXPECT_EQ(out.rfind("vesa-init - Couldn't get VESA Info on Mode!", 0), 0u) << out;
    EXPECT_FALSE(has(out, "Window granularity"));
    EXPECT_TRUE(has(out, "SVGALIB Information for Mode $101"));

    out = mode_info(0x0013);  // below 0x100: neither the BIOS block nor the layer answers
    EXPECT_EQ(out, "vesa-init - Couldn't get VESA Info on Mode!");
}

TEST_F(vesa_info_test, mode_information_without_conventional_memory_ends_with_211)
{
    // The mode information block needs conventional memory. When that cannot be had, the call does
    // not return but ends the process with 211.
    dpmi_memory.allocation_fails = true;
    const std::string log = ::testing::TempDir() + "vesa_info_tool_log.txt";
    diagnostics.log_path = log;
    // The exit happens in the child process of the death test, so the test program goes on. The
    // empty pattern accepts whatever is written to stderr.
    EXPECT_EXIT((void)vesa_mode_info(0x101), ::testing::ExitedWithCode(211), "");
    std::remove(log.c_str());
}
