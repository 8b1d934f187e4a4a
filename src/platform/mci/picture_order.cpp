#include "mci/picture_order.h"

#include <algorithm>
#include <deque>

namespace win16 {
namespace {

// Start codes: 00 00 01 followed by this byte.
constexpr std::uint8_t kMpeg4VopStart = 0xB6;
constexpr std::uint8_t kMpeg12PictureStart = 0x00;
// Order keys hold their period above these bits (PictureCounter).
constexpr int kPeriodShift = 32;

std::int64_t periodOf(std::int64_t key) { return key >> kPeriodShift; }

// The offset just past the first start code 00 00 01 `code`, or `size` when there is none.
std::size_t afterStartCode(const std::uint8_t* data, std::size_t size, std::uint8_t code) {
  for (std::size_t i = 0; i + 3 < size; ++i)
    if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1 && data[i + 3] == code) return i + 4;
  return size;
}

}  // namespace

bool orderFollowsPictureTypes(AVCodecID codec) {
  return codec == AV_CODEC_ID_MPEG4 || codec == AV_CODEC_ID_MPEG1VIDEO || codec == AV_CODEC_ID_MPEG2VIDEO;
}

PictureKind pictureKind(AVCodecID codec, const std::uint8_t* data, std::size_t size) {
  if (!data) return PictureKind::Unknown;
  if (codec == AV_CODEC_ID_MPEG4) {
    // vop_coding_type, the first two bits after the start code: I, P, B, S(prite).
    const std::size_t at = afterStartCode(data, size, kMpeg4VopStart);
    if (at >= size) return PictureKind::Unknown;
    return (data[at] >> 6) == 2 ? PictureKind::Bidirectional : PictureKind::Reference;
  }
  if (codec == AV_CODEC_ID_MPEG1VIDEO || codec == AV_CODEC_ID_MPEG2VIDEO) {
    // 10 bits of temporal_reference, then picture_coding_type: 1 I, 2 P, 3 B, 4 D.
    const std::size_t at = afterStartCode(data, size, kMpeg12PictureStart);
    if (at + 1 >= size) return PictureKind::Unknown;
    const int type = (data[at + 1] >> 3) & 7;
    if (type == 3) return PictureKind::Bidirectional;
    return type >= 1 && type <= 4 ? PictureKind::Reference : PictureKind::Unknown;
  }
  return PictureKind::Unknown;
}

std::vector<long> presentationRanks(const std::vector<PictureKind>& decodeOrder) {
  std::vector<long> rank(decodeOrder.size());
  long next = 0;
  long held = -1;  // the reference picture waiting for the next one
  for (std::size_t i = 0; i < decodeOrder.size(); ++i) {
    if (decodeOrder[i] == PictureKind::Reference) {
      if (held >= 0) rank[held] = next++;
      held = static_cast<long>(i);
    } else {
      rank[i] = next++;
    }
  }
  if (held >= 0) rank[held] = next;
  return rank;
}

std::vector<long> ranksFromOrderKeys(const std::vector<std::optional<std::int64_t>>& keys) {
  const long total = static_cast<long>(keys.size());
  std::vector<long> known;  // decode indices of the pictures with keys, in presentation order
  for (long i = 0; i < total; ++i)
    if (keys[i]) known.push_back(i);
  std::stable_sort(known.begin(), known.end(), [&](long a, long b) { return *keys[a] < *keys[b]; });
  const auto keyAt = [&](std::size_t j) { return *keys[known[j]]; };

  // The count's step: its smallest rise between neighbours of one period.
  std::int64_t step = 0;
  for (std::size_t j = 1; j < known.size(); ++j) {
    const std::int64_t rise = keyAt(j) - keyAt(j - 1);
    if (periodOf(keyAt(j)) == periodOf(keyAt(j - 1)) && rise > 0 && (step == 0 || rise < step)) step = rise;
  }
  // Gaps of each period, in presentation order: (after which known picture, how many missing).
  struct Gap {
    std::size_t after;
    std::int64_t missing;
  };
  std::vector<std::pair<std::int64_t, std::deque<Gap>>> gapsOfPeriod;
  const auto gapsOf = [&](std::int64_t period) -> std::deque<Gap>* {
    for (auto& [p, gaps] : gapsOfPeriod)
      if (p == period) return &gaps;
    return nullptr;
  };
  for (std::size_t j = 0; j < known.size(); ++j) {
    const std::int64_t period = periodOf(keyAt(j));
    if (!gapsOf(period)) gapsOfPeriod.push_back({period, {}});
    if (step > 0 && j + 1 < known.size() && periodOf(keyAt(j + 1)) == period) {
      const std::int64_t missing = (keyAt(j + 1) - keyAt(j)) / step - 1;
      if (missing > 0) gapsOf(period)->push_back({j, missing});
    }
  }

  // A picture without a key belongs to the period of the picture decoded before it.
  std::vector<std::vector<long>> filling(known.size());  // pictures placed after known[j]
  std::vector<long> unplaced;
  std::int64_t period = known.empty() ? 0 : periodOf(keyAt(0));
  for (long i = 0; i < total; ++i) {
    if (keys[i]) {
      period = periodOf(*keys[i]);
      continue;
    }
    std::deque<Gap>* gaps = gapsOf(period);
    if (!gaps || gaps->empty()) {
      unplaced.push_back(i);
      continue;
    }
    filling[gaps->front().after].push_back(i);
    if (--gaps->front().missing == 0) gaps->pop_front();
  }

  std::vector<long> order;  // decode indices in presentation order
  order.reserve(keys.size());
  for (std::size_t j = 0; j < known.size(); ++j) {
    order.push_back(known[j]);
    order.insert(order.end(), filling[j].begin(), filling[j].end());
  }
  for (long i : unplaced) order.insert(order.begin() + std::min<long>(i, static_cast<long>(order.size())), i);

  std::vector<long> rank(keys.size());
  for (long r = 0; r < total; ++r) rank[order[r]] = r;
  return rank;
}

}  // namespace win16
