#include "imaging/output_formats.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Each way in finds the same entry, so that a format added to the table is known everywhere.
TEST(OutputFormats, EveryEntryIsFoundByItsTypeExtensionAndSettingsName) {
  std::set<std::uint16_t> types;
  for (const OutputFormat& format : OutputFormats()) {
    EXPECT_TRUE(types.insert(format.type).second) << format.extension;
    EXPECT_EQ(OutputFormatOfType(format.type), &format);
    EXPECT_EQ(OutputFormatWithExtension(format.extension), &format);
    EXPECT_EQ(OutputFormatInSettings(format.settingsName), &format);
    EXPECT_GE(format.writersAtOnce, 1u);
  }
  EXPECT_EQ(OutputExtensions("|"), "bmp|tga|gif|png");
  EXPECT_EQ(OutputSettingsNames("|"), "BMP|TGA|GIF|PNG");
}

TEST(OutputFormats, NamesThatAreNoFormat) {
  EXPECT_EQ(OutputFormatOfType(0), nullptr);
  EXPECT_EQ(OutputFormatOfType(5), nullptr);
  EXPECT_EQ(OutputFormatWithExtension("BMP"), nullptr);  // the batch command's names are lower case
  EXPECT_EQ(OutputFormatWithExtension("jpg"), nullptr);
  // A settings file is read by the first three letters, in any case.
  EXPECT_EQ(OutputFormatInSettings("gifs")->type, kOutputGif);
  EXPECT_EQ(OutputFormatInSettings("tGa")->type, kOutputTga);
  EXPECT_EQ(OutputFormatInSettings("GI"), nullptr);
  EXPECT_EQ(OutputFormatInSettings(""), nullptr);
}

}  // namespace
