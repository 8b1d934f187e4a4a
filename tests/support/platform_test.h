// Base fixture for tests that use the platform: a fresh headless session on virtual time, with
// its Windows directory in a temporary directory of its own.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "kernel/session.h"
#include "temp_dir.h"

namespace quenzar::testing {

class PlatformTest : public ::testing::Test {
 protected:
  // Tests that need another screen mode or clock change the options before SetUp runs.
  win16::SessionOptions options;

  void SetUp() override {
    options.windowsDirectory = windowsDir.path().string();
    session = std::make_unique<win16::Session>(options);
  }
  void TearDown() override { session.reset(); }

  TempDir windowsDir;
  std::unique_ptr<win16::Session> session;
};

}  // namespace quenzar::testing
