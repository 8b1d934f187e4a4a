// Pictures of the screen for visual tests: a failing test leaves one beside its message, and a
// reference picture is compared pixel for pixel.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace quenzar::testing {

// Writes the screen to "<suite>.<test>.png" in $QUENZAR_SCREENSHOT_DIR (else the current
// directory) and answers a note naming the file, to stream into a failing assertion.
std::string screenshotNote();

// Compares the screen with the PNG `reference`, pixel for pixel. With
// QUENZAR_UPDATE_REFERENCES=1 in the environment it writes the reference instead.
::testing::AssertionResult screenMatches(const std::filesystem::path& reference);

}  // namespace quenzar::testing
