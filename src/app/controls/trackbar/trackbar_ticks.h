// The trackbar's table of tick positions, kept for callers (ticks are not drawn).
#pragma once

#include <cstdint>

#include "trackbar_data.h"
#include "win16/types.h"

// Fills the table with every whole position strictly between the minimum and the maximum;
// empty for fewer than 1 or more than 16383 of them, or when memory runs out.
void MakeAutoTicks(TrackbarData& trackbar);
// Appends a tick; false (table unchanged) when memory runs out.
bool AddTick(TrackbarData& trackbar, std::int32_t position);
void ClearTicks(TrackbarData& trackbar);
// The tick at the index; false when there is none.
bool TickAt(const TrackbarData& trackbar, int index, std::int32_t& position);
// The table's address, nullptr when there is none.
const std::int32_t* TickArray(const TrackbarData& trackbar);
