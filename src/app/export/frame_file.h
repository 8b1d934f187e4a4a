// The export's frame files: a captured frame written as the settings ask, and the boxes that
// end the export when a file cannot be written.
#pragma once

#include <cstdint>
#include <string>

#include "imaging/frame_writer.h"
#include "win16/types.h"

// Writes the DIB to fileName (a DOS-style path) as exportSettings.outputType says, a GIF of a
// true-colour frame through the TGA file at appState.lastFramePath. Answers 1 when the file was
// written, 0 for a null DIB (nothing is opened), -1 on any failure, after ReportFrameWrite's box.
std::int16_t WriteFrameFile(const char* fileName, win16::HGLOBAL dib);

// Answers 1 for a written file; otherwise ends the export (appState.nextFrame = -1), shows the
// result's box and answers -1.
std::int16_t ReportFrameWrite(const FrameWriteResult& result);

// The same for a file that cannot be opened, with the reason when one is given.
std::int16_t RefuseUnopenedFile(const char* path, const std::string& reason = {});
