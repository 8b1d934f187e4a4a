// "Convert to Frames": the export that the frame timer clocks one frame at a time. Each step
// waits until the screen can be copied and the clip stands at the expected position, then writes
// that frame, marks the media window's title with the position and seeks one frame on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "program/program_records.h"
#include "win16/types.h"

// The frame timer's tick (WM_TIMER and WM_ACTIVATE of the frame): refreshes the menus, posts the
// next export step, and posts the final command when it is due.
void ExportTick();

// Command 17 with its lParam and the clip length read at the start of the command: starts an
// export, or with lParam 5 runs one step. Answers false when the command must end without the
// frame's default handling.
bool ConvertToFrames(win16::LPARAM lParam, std::int32_t length);

// Whether the media window's device shows video: a sound or MIDI file, or a window whose file
// did not open, has no frames to export.
bool MediaHasVideo(win16::HWND media);
inline constexpr const char* kNoVideoText = "This file has no video, so it has no frames to convert.";

// Ends a running export (Cancel, and Stop after it has stopped the clip): the main menu comes
// back and the progress mark goes from the media window's title.
void EndExport();

// Waits for the frame file still being written and tells of its failure as the writer always
// has; the writer's thread ends. False when that file failed. For the export's end and the
// program's.
bool FinishFrameWrites();

// Lets go of the running export's lock on its directory and base name once the export, its
// commands and its final command are over (an export refused because another holds that lock
// never held it). Called wherever an export may end.
void ReleaseExportLockIfOver();

// Cuts the media window's title at its first "|", leaving the space before it.
void StripProgressMark(win16::HWND media);

// Whether the export writes position p of a clip of length L when n frames are asked for
// (0 = every frame): the first and last positions and those evenly spaced between them.
bool IsFrameChosen(std::int32_t n, std::int32_t length, std::int32_t position);

// How many files an export from position `first` writes, by the rule above.
std::int64_t CountChosenFrames(std::int32_t n, std::int32_t length, std::int32_t first);

// The frame file's name: output directory, base name, the position with at least four digits,
// and the extension of the output type.
std::string FrameFileName(std::int32_t position);
