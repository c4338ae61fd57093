// A fresh emulated machine and fresh screen modules for every test.
#pragma once

#include <gtest/gtest.h>

#include "platform/bios_video.h"
#include "platform/dpmi_memory.h"
#include "platform/vbe_layer.h"
#include "platform/vga_ports.h"
#include "tool/core/diagnostics.h"
#include "tool/core/tool_state.h"
#include "tool/screen/palette_store.h"
#include "tool/screen/screen_driver.h"
#include "tool/startup/tool_reset.h"

class screen_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        tool_reset_all();
        diagnostics.verbosity = -1;  // quiet; message tests raise it
    }
    void TearDown() override { tool_reset_all(); }
};
