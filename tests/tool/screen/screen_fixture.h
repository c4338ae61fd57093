// A fresh emulated machine and fresh screen modules for every test.
#pragma once

#include <gtest/gtest.h>

#include "tests/support/machine_reset.h"

class screen_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset_screen_machine();
        diagnostics.verbosity = -1;  // quiet; message tests raise it
    }
    void TearDown() override { reset_screen_machine(); }
};
