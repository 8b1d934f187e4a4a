#include "mci/picture_order.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace win16;

namespace {

constexpr PictureKind R = PictureKind::Reference;
constexpr PictureKind B = PictureKind::Bidirectional;
constexpr PictureKind U = PictureKind::Unknown;

TEST(PictureOrder, ReferencePicturesWaitForTheNextOne) {
  struct Case {
    std::vector<PictureKind> decodeOrder;
    std::vector<long> ranks;
  };
  const Case cases[] = {
      {{}, {}},
      {{R}, {0}},
      {{R, R, R}, {0, 1, 2}},                                // no B pictures, or packed ones
      {{R, R, B, R, B}, {0, 2, 1, 4, 3}},                    // one B picture
      {{R, R, B, B, R, B, B}, {0, 3, 1, 2, 6, 4, 5}},        // two
      {{R, R, B, B, R, B, B, R}, {0, 3, 1, 2, 6, 4, 5, 7}},  // a closing P
      {{B, R, B}, {0, 2, 1}},                                // a stream cut before its key
      {{R, U, R}, {1, 0, 2}},  // an empty packet (a repeat) takes its own place, as a B picture
  };
  for (const Case& c : cases) EXPECT_EQ(presentationRanks(c.decodeOrder), c.ranks);
}

TEST(PictureOrder, PictureTypesAreReadFromTheirHeaders) {
  // MPEG-4: vop_coding_type in the top two bits after 00 00 01 B6, past any headers.
  const std::vector<std::uint8_t> vopI = {0, 0, 1, 0xB0, 0xF5, 0, 0, 1, 0xB6, 0x10};
  const std::vector<std::uint8_t> vopP = {0, 0, 1, 0xB6, 0x50};
  const std::vector<std::uint8_t> vopB = {0, 0, 1, 0xB6, 0x90};
  const std::vector<std::uint8_t> noVop = {0, 0, 1, 0xB3, 0x90, 0x00};
  EXPECT_EQ(pictureKind(AV_CODEC_ID_MPEG4, vopI.data(), vopI.size()), R);
  EXPECT_EQ(pictureKind(AV_CODEC_ID_MPEG4, vopP.data(), vopP.size()), R);
  EXPECT_EQ(pictureKind(AV_CODEC_ID_MPEG4, vopB.data(), vopB.size()), B);
  EXPECT_EQ(pictureKind(AV_CODEC_ID_MPEG4, noVop.data(), noVop.size()), U);
  EXPECT_EQ(pictureKind(AV_CODEC_ID_MPEG4, vopB.data(), 4), U) << "cut after the start code";
  EXPECT_EQ(pictureKind(AV_CODEC_ID_MPEG4, nullptr, 0), U);
  // MPEG-2: picture_coding_type after 10 bits of temporal_reference.
  const std::vector<std::uint8_t> picB = {0, 0, 1, 0x00, 0x00, 0x18, 0};
  const std::vector<std::uint8_t> picI = {0, 0, 1, 0x00, 0x00, 0x08, 0};
  EXPECT_EQ(pictureKind(AV_CODEC_ID_MPEG2VIDEO, picB.data(), picB.size()), B);
  EXPECT_EQ(pictureKind(AV_CODEC_ID_MPEG2VIDEO, picI.data(), picI.size()), R);
  // Other codecs are not read.
  EXPECT_EQ(pictureKind(AV_CODEC_ID_H264, vopB.data(), vopB.size()), U);
  EXPECT_TRUE(orderFollowsPictureTypes(AV_CODEC_ID_MPEG4));
  EXPECT_FALSE(orderFollowsPictureTypes(AV_CODEC_ID_H264));
}

TEST(PictureOrder, OrderKeysPlacePicturesAndMissingOnesFillTheGapsInTheirCount) {
  constexpr std::int64_t kPeriod = std::int64_t{1} << 32;  // a count restarted at an IDR picture
  const std::optional<std::int64_t> none;
  struct Case {
    std::vector<std::optional<std::int64_t>> keys;
    std::vector<long> ranks;
  };
  const Case cases[] = {
      {{}, {}},
      {{0, 6, 2, 4, 12, 8, 10}, {0, 3, 1, 2, 6, 4, 5}},                    // I P B B, counted in twos
      {{0, 6, 2, none, 12, 8, 10}, {0, 3, 1, 2, 6, 4, 5}},                 // a lost B fills its gap
      {{0, none, 2, 4, 12, 8, 10}, {0, 3, 1, 2, 6, 4, 5}},                 // so does a lost P
      {{0, 2, none, 4}, {0, 1, 2, 3}},                                     // no gap: its own decode place
      {{0, 4, 2, kPeriod, kPeriod + 4, kPeriod + 2}, {0, 2, 1, 3, 5, 4}},  // two periods
      {{0, 4, 2, kPeriod, none, kPeriod + 2}, {0, 2, 1, 3, 4, 5}},
  };
  for (const Case& c : cases) EXPECT_EQ(ranksFromOrderKeys(c.keys), c.ranks);
}

}  // namespace
