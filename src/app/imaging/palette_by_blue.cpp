#include "palette_by_blue.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cstddef>

namespace {

// A place's key: the entry's index above its place, so that the least key of the entries at the
// least distance is the lowest index, and names its place too.
std::uint16_t KeyOf(int index, int place) { return static_cast<std::uint16_t>(index << 8 | place); }

constexpr int kLanes = 16;

// The whole root of each distance below 63^2; from there on, a reach of every blue.
constexpr int kWholeReach = 63;
constexpr auto kReach = [] {
  std::array<std::uint8_t, kWholeReach * kWholeReach> reach{};
  for (std::size_t root = 0; root < kWholeReach; ++root) {
    for (std::size_t d = root * root; d < (root + 1) * (root + 1); ++d) reach[d] = static_cast<std::uint8_t>(root);
  }
  return reach;
}();

#if defined(__x86_64__) && defined(__GNUC__)
template <class Value>
__attribute__((target("avx2"))) inline __m256i SixteenAt(const Value* values) {
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(values));
}

// The red and green part of every place's distance from colours of this red and green, and the
// least of them.
__attribute__((target("avx2"))) int RedGreenPartsAvx2(const std::int16_t* reds, const std::int16_t* greens, int red,
                                                      int green, std::int16_t* parts) {
  const __m256i r = _mm256_set1_epi16(static_cast<std::int16_t>(red));
  const __m256i g = _mm256_set1_epi16(static_cast<std::int16_t>(green));
  __m256i least = _mm256_set1_epi16(0x7FFF);
  for (int place = 0; place < PaletteByBlue::kEntries; place += kLanes) {
    const __m256i dr = _mm256_sub_epi16(SixteenAt(reds + place), r);
    const __m256i dg = _mm256_sub_epi16(SixteenAt(greens + place), g);
    const __m256i sums = _mm256_add_epi16(_mm256_mullo_epi16(dr, dr), _mm256_mullo_epi16(dg, dg));
    _mm256_store_si256(reinterpret_cast<__m256i*>(parts + place), sums);
    least = _mm256_min_epi16(least, sums);
  }
  const __m128i half = _mm_min_epu16(_mm256_castsi256_si128(least), _mm256_extracti128_si256(least, 1));
  return _mm_cvtsi128_si32(_mm_minpos_epu16(half)) & 0xFFFF;
}

// Sixteen places a step over whole steps of sixteen around the window (more entries than the
// window's only add candidates that are not nearer). Each place's distance and key are joined in
// a 32-bit lane, the distance above, so that the least lane is the least distance and, of equal
// distances, the least key.
__attribute__((target("avx2"))) inline int NearestPlaceAvx2(const std::int16_t* redGreen, const std::int16_t* blues,
                                                            const std::uint16_t* keys, int from, int to, int blue) {
  const int first = from / kLanes * kLanes;
  const int end = (to + kLanes - 1) / kLanes * kLanes;
  const __m256i b = _mm256_set1_epi16(static_cast<std::int16_t>(blue));
  __m256i least = _mm256_set1_epi32(-1);
  for (int place = first; place < end; place += kLanes) {
    const __m256i db = _mm256_sub_epi16(SixteenAt(blues + place), b);
    const __m256i distances = _mm256_add_epi16(SixteenAt(redGreen + place), _mm256_mullo_epi16(db, db));
    const __m256i placeKeys = SixteenAt(keys + place);
    least = _mm256_min_epu32(least, _mm256_unpacklo_epi16(placeKeys, distances));
    least = _mm256_min_epu32(least, _mm256_unpackhi_epi16(placeKeys, distances));
  }
  __m128i half = _mm_min_epu32(_mm256_castsi256_si128(least), _mm256_extracti128_si256(least, 1));
  half = _mm_min_epu32(half, _mm_shuffle_epi32(half, _MM_SHUFFLE(1, 0, 3, 2)));
  half = _mm_min_epu32(half, _mm_shuffle_epi32(half, _MM_SHUFFLE(2, 3, 0, 1)));
  return _mm_cvtsi128_si32(half) & 0xFF;
}

// The place of the entry nearest to each of count colours, the colours' blues and windows given.
__attribute__((target("avx2"))) void NearestPlacesAvx2(const std::int16_t* redGreen, const std::int16_t* blues,
                                                       const std::uint16_t* keys, const PaletteByBlue::Window* windows,
                                                       const std::uint8_t* colourBlues, int count, int* places) {
  for (int k = 0; k < count; ++k) {
    places[k] = NearestPlaceAvx2(redGreen, blues, keys, windows[k].from, windows[k].to, colourBlues[k]);
  }
}

bool HasAvx2() {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2;
}
#endif

}  // namespace

PaletteByBlue::PaletteByBlue(const Components& red, const Components& green, const Components& blue) {
  // Counted into places by blue; the entries of one blue keep the order of their indices.
  firstOfBlue_.fill(0);
  for (const std::int16_t b : blue) ++firstOfBlue_[static_cast<std::size_t>(b) + 1];
  for (std::size_t v = 1; v < firstOfBlue_.size(); ++v) firstOfBlue_[v] += firstOfBlue_[v - 1];
  std::array<std::int16_t, kLevels> next;
  std::copy_n(firstOfBlue_.begin(), kLevels, next.begin());
  for (int i = 0; i < kEntries; ++i) {
    const int place = next[static_cast<std::size_t>(blue[i])]++;
    red_[place] = red[i];
    green_[place] = green[i];
    blue_[place] = blue[i];
    keys_[place] = KeyOf(i, place);
  }
  redGreen_.fill(0);
}

void PaletteByBlue::StartList(int red, int green) {
  // A distance is at most 3 x 63^2 = 11907: 16 bits hold it, and the compiler works on many
  // entries at a time.
  const auto r = static_cast<std::int16_t>(red);
  const auto g = static_cast<std::int16_t>(green);
  std::int16_t least = 0x7FFF;
  for (std::size_t place = 0; place < redGreen_.size(); ++place) {
    const auto dr = static_cast<std::int16_t>(red_[place] - r);
    const auto dg = static_cast<std::int16_t>(green_[place] - g);
    redGreen_[place] = static_cast<std::int16_t>(dr * dr + dg * dg);
    least = std::min(least, redGreen_[place]);
  }
  leastRedGreen_ = least;
}

int PaletteByBlue::BlueBound(int place, int blue) const {
  // The nearest entry is no farther than the one at `place`, and its red and green part is no
  // less than the least of them, so its blue part is no more than the difference.
  const int db = blue_[static_cast<std::size_t>(place)] - blue;
  return redGreen_[static_cast<std::size_t>(place)] + db * db - leastRedGreen_;
}

PaletteByBlue::Window PaletteByBlue::WindowOf(int blueBound, int blue) const {
  // Blues that differ by no more than the whole root of the bound.
  const int reach = blueBound < kWholeReach * kWholeReach ? kReach[static_cast<std::size_t>(blueBound)] : kWholeReach;
  const int low = std::max(0, blue - reach);
  const int high = std::min(kLevels - 1, blue + reach);
  return {firstOfBlue_[static_cast<std::size_t>(low)], firstOfBlue_[static_cast<std::size_t>(high) + 1]};
}

int PaletteByBlue::NearestPlacePortable(Window window, int blue) const {
  int nearest = 0x7FFF;
  std::uint16_t key = 0xFFFF;
  for (int place = window.from; place < window.to; ++place) {
    const auto p = static_cast<std::size_t>(place);
    const int db = blue_[p] - blue;
    const int distance = redGreen_[p] + db * db;
    if (distance < nearest || (distance == nearest && keys_[p] < key)) {
      nearest = distance;
      key = keys_[p];
    }
  }
  return key & 0xFF;
}

template <class NearestPlaces>
void PaletteByBlue::MapColours(const std::uint8_t* blues, int length, std::uint8_t* indices,
                               const NearestPlaces& nearestPlaces) {
  // The head from the head before (lists come in order of red and green, so it is near), the
  // colour of the largest blue from the head, and every other colour from whichever of those two
  // bounds its blues more tightly: none of those waits for another's answer.
  std::array<Window, kLevels> windows;
  std::array<std::uint8_t, kLevels> others{};
  std::array<int, kLevels> places;
  const auto nearest = [&](int blue, int place) {
    windows[0] = WindowOf(BlueBound(place, blue), blue);
    const auto b = static_cast<std::uint8_t>(blue);
    nearestPlaces(windows.data(), &b, 1, places.data());
    indices[blue] = static_cast<std::uint8_t>(keys_[static_cast<std::size_t>(places[0])] >> 8);
    return places[0];
  };
  head_ = nearest(blues[0], head_);
  if (length == 1) return;
  const int last = static_cast<int>(std::max_element(blues + 1, blues + length) - blues);
  const int tail = nearest(blues[last], head_);
  int count = 0;
  for (int k = 1; k < length; ++k) {
    if (k == last) continue;
    const auto c = static_cast<std::size_t>(count++);
    others[c] = blues[k];
    windows[c] = WindowOf(std::min(BlueBound(head_, blues[k]), BlueBound(tail, blues[k])), blues[k]);
  }
  nearestPlaces(windows.data(), others.data(), count, places.data());
  for (std::size_t c = 0; c < static_cast<std::size_t>(count); ++c) {
    indices[others[c]] = static_cast<std::uint8_t>(keys_[static_cast<std::size_t>(places[c])] >> 8);
  }
}

void PaletteByBlue::MapListPortable(int red, int green, const std::uint8_t* blues, int length, std::uint8_t* indices) {
  StartList(red, green);
  MapColours(blues, length, indices,
             [this](const Window* windows, const std::uint8_t* colourBlues, int count, int* places) {
               for (int k = 0; k < count; ++k) places[k] = NearestPlacePortable(windows[k], colourBlues[k]);
             });
}

void PaletteByBlue::MapList(int red, int green, const std::uint8_t* blues, int length, std::uint8_t* indices) {
#if defined(__x86_64__) && defined(__GNUC__)
  if (HasAvx2()) {
    leastRedGreen_ = RedGreenPartsAvx2(red_.data(), green_.data(), red, green, redGreen_.data());
    MapColours(blues, length, indices,
               [this](const Window* windows, const std::uint8_t* colourBlues, int count, int* places) {
                 NearestPlacesAvx2(redGreen_.data(), blue_.data(), keys_.data(), windows, colourBlues, count, places);
               });
    return;
  }
#endif
  MapListPortable(red, green, blues, length, indices);
}
