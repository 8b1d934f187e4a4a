// Making and releasing the drawing objects all toolbars share (their record is ToolbarShared).
#pragma once

#include "program/program_records.h"
#include "win16/types.h"

// Takes a reference, making the objects for the first toolbar; FALSE (count unchanged) when one
// of them cannot be made.
[[nodiscard]] win16::BOOL AcquireToolbarShared();
void ReleaseToolbarShared();

// Makes the mask bitmap at least width x height; FALSE when a larger one cannot be made.
[[nodiscard]] win16::BOOL GrowMaskBitmap(int width, int height);
