/*
 * Scales PCM samples in place by a gain clamped to 0..kMaxSoundGain and returns at once for unit
 * gain; 16-bit results are rounded and saturated, float results limited to -1..1, and a trailing
 * partial sample is left untouched.
 */
#include "sound_gain.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace win16 {

void applyGain(std::span<std::byte> samples, SampleType type, float gain) {
  gain = std::clamp(gain, 0.0f, kMaxSoundGain);
  if (gain == 1.0f) return;
  // Byte spans carry no alignment, so each sample is copied out and back.
  if (type == SampleType::S16) {
    for (std::size_t at = 0; at + 2 <= samples.size(); at += 2) {
      std::int16_t v;
      std::memcpy(&v, samples.data() + at, 2);
      // Example: -20000 at gain 2 rounds to -40000, which the clamp saturates to INT16_MIN rather
      // than wrapping.
      const long scaled = std::lround(static_cast<float>(v) * gain);
      v = static_cast<std::int16_t>(std::clamp<long>(scaled, INT16_MIN, INT16_MAX));
      std::memcpy(samples.data() + at, &v, 2);
    }
  } else {
    for (std::size_t at = 0; at + 4 <= samples.size(); at += 4) {
      float v;
      std::memcpy(&v, samples.data() + at, 4);
      v = std::clamp(v * gain, -1.0f, 1.0f);
      std::memcpy(samples.data() + at, &v, 4);
    }
  }
}

}  // namespace win16
