// Volume applied to samples on their way out, saturating where a gain above 1 would overflow.
#pragma once

#include <cstddef>
#include <span>

#include "sound_sink.h"

namespace win16 {

// Scales interleaved samples of `type`, held as bytes, by `gain` (clamped to 0..kMaxSoundGain).
void applyGain(std::span<std::byte> samples, SampleType type, float gain);

}  // namespace win16
