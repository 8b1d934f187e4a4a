// A platform session whose temporary frame path names a TGA in a directory of the test's own,
// for tests of the quantiser, which reads the frame from there.
#pragma once

#include <cstring>
#include <string>

#include "platform_test.h"
#include "program/program_records.h"
#include "temp_dir.h"

namespace quenzar::testing {

class LastFrameTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    std::strcpy(appState.lastFramePath, tgaPath.c_str());
  }
  void TearDown() override {
    appState.lastFramePath[0] = '\0';
    PlatformTest::TearDown();
  }

  TempDir dir;
  std::string tgaPath = dir.file("_lastfrm.tga");
  std::string gifPath = dir.file("FRAM0001.gif");
};

}  // namespace quenzar::testing
