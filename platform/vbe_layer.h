// The VBE access layer: an emulated VESA BIOS Extension over an in-memory video memory, with the
// hardware (version, mode list, windows, failures) chosen by one configuration call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Every mode has 2048 rows of video memory, as real cards hold memory beyond the visible screen.
inline constexpr std::uint32_t vbe_memory_rows = 2048;

// Mode attributes of the layer's mode record.
inline constexpr std::uint16_t vbe_attr_multi_buffer = 0x0001;
inline constexpr std::uint16_t vbe_attr_virtual_scroll = 0x0002;
inline constexpr std::uint16_t vbe_attr_banked = 0x0004;
inline constexpr std::uint16_t vbe_attr_linear = 0x0008;
inline constexpr std::uint16_t vbe_linear_flag = 0x4000;  // OR-ed into a mode number to set it linear

// The controller record handed out by the initialise operation.
struct vbe_controller_info {
    char signature[4] = {'V', 'E', 'S', 'A'};
    std::uint16_t version = 0x0200;  // major version in the high byte
    const char* oem_string = "";
    std::uint32_t capabilities = 0;
    const std::uint16_t* mode_list = nullptr;  // graphics modes >= 0x100, ended by 0xFFFF
    std::uint16_t total_memory = 0;            // in 64 KB units
    std::uint16_t oem_software_rev = 0;
    const char* oem_vendor_name = "";
    const char* oem_product_name = "";
    const char* oem_product_rev = "";
    // Valid after a successful set mode: the linear frame buffer for a linear mode, null for a
    // banked one; the size of the video memory of the mode in bytes.
    std::uint8_t* video_memory = nullptr;
    std::uint32_t video_memory_size = 0;
};

// The layer's mode record, filled by the query operation.
struct vbe_mode_record {
    std::uint16_t mode = 0;
    std::uint16_t attributes = 0;
    std::uint16_t x_resolution = 0;
    std::uint16_t y_resolution = 0;
    std::uint16_t bytes_per_line = 0;
    std::uint16_t bits_per_pixel = 0;
    std::uint16_t max_pages = 0;
    std::uint8_t red_mask_size = 0, red_field_position = 0;
    std::uint8_t green_mask_size = 0, green_field_position = 0;
    std::uint8_t blue_mask_size = 0, blue_field_position = 0;
};

// The controller information of VBE function 0x4F00, copied into ordinary memory.
struct vbe_info_block {
    char signature[4] = {};
    std::uint16_t version = 0;
    std::string oem_string;
    std::uint32_t capabilities = 0;
    std::vector<std::uint16_t> modes;
    std::uint16_t total_memory = 0;
    std::uint16_t oem_software_rev = 0;
    std::string oem_vendor_name;
    std::string oem_product_name;
    std::string oem_product_rev;
};

// One mode of the emulated card.
struct vbe_mode_config {
    std::uint16_t number = 0x101;
    std::uint16_t x_resolution = 640;
    std::uint16_t y_resolution = 480;
    std::uint16_t bytes_per_line = 640;  // at most 8192
    std::uint8_t bits_per_pixel = 8;
    std::uint16_t attributes = vbe_attr_linear;  // of the layer's mode record
    bool query_fails = false;                    // the layer's query answers failure
    bool mode_info_fails = false;                // VBE function 0x4F01 answers failure
    // ModeInfoBlock contents.
    std::uint16_t mode_attributes = 0x009B;
    std::uint8_t window_a_attributes = 0x07;  // bit 0 exists, bit 1 readable, bit 2 writeable
    std::uint8_t window_b_attributes = 0x00;
    std::uint16_t granularity_kb = 64;  // a power of two, 1 ... 64
    std::uint16_t window_size_kb = 64;
    std::uint16_t window_a_segment = 0xA000;
    std::uint16_t window_b_segment = 0x0000;
    std::uint16_t window_function_segment = 0;  // 0:0 = no real-mode window function
    std::uint16_t window_function_offset = 0;
};

// The emulated card and BIOS.
struct vbe_config {
    bool present = true;  // false: neither VBE/AF driver nor VBE BIOS answers
    std::uint16_t version = 0x0200;
    std::vector<vbe_mode_config> modes = {vbe_mode_config{}};
    bool linear_set_fails = false;  // setting any mode with the linear flag fails
    bool banked_set_fails = false;  // setting any mode without the linear flag fails
    bool dos_memory_fails = false;  // conventional-memory allocation through DPMI fails
    std::uint32_t capabilities = 0x0001;
    std::string oem_string = "Tarnov emulated VBE";
    std::uint16_t oem_software_rev = 0x0100;
    std::string oem_vendor_name = "Tarnov";
    std::string oem_product_name = "In-memory frame buffer";
    std::string oem_product_rev = "1.0";
};

// What tests read back from the emulated card.
struct vbe_counters {
    int initialise_calls = 0;
    int mode_sets = 0;                // successful set-mode calls
    std::uint16_t last_mode_set = 0;  // as passed, with the linear flag
    int text_restores = 0;
    int palette_loads = 0;
    int bank_switches[2] = {0, 0};  // per window, through 0x4F05 or the window function
    int window_function_calls = 0;
    int window_control_calls = 0;
    std::uint16_t window_bank[2] = {0, 0};  // position of window A and B in granularity units
    std::uint8_t dac[256][3] = {};          // 6-bit red, green, blue
};

// Builds the emulated hardware; throws std::invalid_argument for an unusable configuration
// (granularity not a power of two in 1 ... 64, bytes_per_line 0 or above 8192).
void vbe_configure(const vbe_config& config);
// Back to the default card: VBE 2.0 with one 640 x 480 8-bit linear mode 0x101.
void vbe_platform_reset();
const vbe_counters& vbe_platform_counters();
// The whole emulated video memory of the current mode (empty before the first mode set).
std::uint8_t* vbe_video_memory();
std::uint32_t vbe_video_memory_size();

// Initialise: returns the controller record, or null when no graphics support is found.
const vbe_controller_info* vbe_initialise(bool allow_vbe_af);
// Query mode: fills record and returns true; false for modes below 0x100 and unknown modes.
bool vbe_query_mode(std::uint16_t mode, vbe_mode_record& record);
// Set mode (OR vbe_linear_flag for the linear frame buffer): nonzero on success.
int vbe_set_mode(std::uint16_t mode);
// Restore text mode 3, with 50 lines again when they were active at the last mode set.
void vbe_restore_text_mode();
// Load palette: count 4-byte entries (blue, green, red, unused) from first on; the DAC receives
// each component shifted right by two. Entries beyond 255 are dropped.
void vbe_load_palette(int first, int count, const std::uint8_t* block, int wait_for_retrace);
// VBE function 0x4F00 copied into ordinary memory: false when no VBE answers.
bool vbe_controller_information(vbe_info_block& block);
