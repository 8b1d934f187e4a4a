// Making and releasing the drawing objects every toolbar and trackbar share (their record is
// ControlShared), the control classes' registration, and the solid fill.
#pragma once

#include "program/program_records.h"
#include "win16/types.h"

// The instance the shared objects are made for; set when the control classes are registered.
void SetControlSharedInstance(win16::HINSTANCE instance);

// Registers one of the two control classes for `instance` (TRUE when it is already there): double
// clicks, two extra bytes for the record's handle, the arrow cursor, and `background` (none: the
// control paints all of itself). Also sets the shared objects' instance.
win16::BOOL RegisterControlClass(win16::HINSTANCE instance, const char* className, win16::WNDPROC procedure,
                                 win16::HBRUSH background);

// With `rebuild`, remakes the object for its current users (nothing when it has none); otherwise
// takes a reference, making the object for the first user. FALSE when it could not be made; the
// old object and the count then stay.
[[nodiscard]] win16::BOOL AcquireDitherBrush(bool rebuild = false);
void ReleaseDitherBrush();
[[nodiscard]] win16::BOOL AcquireThumbBitmap(bool rebuild = false);
void ReleaseThumbBitmap();

// Reads the four watched colours; when they changed since the last check, raises
// colorGeneration and rebuilds the brush and the thumb bitmap in the new colours.
void CheckSysColors();

// Fills a rectangle with a solid colour, through the DC's background colour.
void FillSolid(win16::HDC dc, int x, int y, int width, int height, win16::COLORREF colour);
