// State of the emulated VBE card, shared by the layer and the direct BIOS calls.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/vbe_layer.h"
#include "platform/zero_pages.h"

struct vbe_platform_record {
    vbe_config config;
    vbe_controller_info controller;
    std::vector<std::uint16_t> mode_list;  // the config's modes and the 0xFFFF end mark
    zero_pages memory;                     // sized for the largest mode at the first mode set
    std::uint32_t largest_memory = 0;
    std::uint32_t memory_size = 0;         // video memory of the current mode
    const vbe_mode_config* current = nullptr;  // the mode set last, null in text mode
    bool fifty_lines_at_set = false;
    vbe_counters counters;
};

extern vbe_platform_record vbe_platform;

// The configured mode of that number, or null.
const vbe_mode_config* vbe_find_mode_config(std::uint16_t mode);
