#include "frame_writer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "colour_quantiser.h"
#include "gif_encoder.h"
#include "imaging_file.h"
#include "imaging_result.h"
#include "packed_dib.h"
#include "png_writer.h"
#include "program/export_records.h"
#include "quality_palette.h"
#include "win16/gdi.h"

using namespace win16;

namespace {

constexpr UINT kCreateForWriting = OF_CREATE | OF_READWRITE;  // creates or empties the file

constexpr WORD kBmpSignature = 0x4D42;  // "BM"
constexpr DWORD kBmpFileHeaderBytes = sizeof(BITMAPFILEHEADER);

constexpr std::size_t kTgaHeaderBytes = 18;
constexpr BYTE kTgaTrueColour = 2;
constexpr BYTE kTgaBitsPerPixel = 24;
constexpr BYTE kTgaTopLeftOrigin = 0x20;
constexpr std::size_t kBgrBytes = 3;

// TGA and GIF store width and height in 16 bits.
constexpr LONG kLargestSide = 0xFFFF;
constexpr std::size_t kGifColours = 256;

// A file opened through the platform, closed when this goes out of scope unless closed before.
class FrameFile {
 public:
  explicit FrameFile(const char* path) {
    OFSTRUCT info;
    file_ = OpenFile(path, &info, kCreateForWriting);
  }
  ~FrameFile() { Close(); }
  FrameFile(const FrameFile&) = delete;
  FrameFile& operator=(const FrameFile&) = delete;

  bool isOpen() const { return file_ != HFILE_ERROR; }
  HFILE handle() const { return file_; }
  // False when the close reported an error (data that never reached the disk).
  bool Close() { return file_ == HFILE_ERROR || _lclose(std::exchange(file_, HFILE_ERROR)) != HFILE_ERROR; }

 private:
  HFILE file_ = HFILE_ERROR;
};

void RemoveFile(const char* path) {
  OFSTRUCT info;
  OpenFile(path, &info, OF_DELETE);
}

// A file as a message names it: by its host path, in one form, whatever mix of separators the
// settings built it from ("out/dir\\FRAM0000.bmp" is out/dir/FRAM0000.bmp).
std::string PathForMessage(const char* path) { return path ? hostPathText(path) : std::string(); }

FrameWriteBox DescribeFailure(const ImagingResult& failure) {
  return {"ERROR", std::string(ImagingErrorText(failure.error)) + ": " + PathForMessage(failure.path.c_str())};
}

bool IsPaletteBitCount(int bits) { return bits == 1 || bits == 4 || bits == 8; }

// Whether the TGA and GIF conversions can read the DIB: uncompressed, bottom-up, 1, 4, 8 or 24
// bits, no side longer than the formats store, and every row inside the block.
bool IsConvertibleDib(const BITMAPINFOHEADER& dib, DWORD blockBytes) {
  if (dib.biSize < sizeof(BITMAPINFOHEADER) || dib.biCompression != BI_RGB) return false;
  if (dib.biWidth <= 0 || dib.biWidth > kLargestSide) return false;
  if (dib.biHeight <= 0 || dib.biHeight > kLargestSide) return false;
  if (!IsPaletteBitCount(dib.biBitCount) && dib.biBitCount != 24) return false;
  const std::uint64_t needed = std::uint64_t{dib.biSize} + std::uint64_t{DibColorCount(dib)} * sizeof(RGBQUAD) +
                               std::uint64_t{DibRowBytes(dib)} * static_cast<std::uint64_t>(dib.biHeight);
  return needed <= blockBytes;
}

const RGBQUAD* DibColorTable(const BITMAPINFOHEADER& dib) {
  return reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(&dib) + dib.biSize);
}

// The colour index of pixel x of a DIB row; pixels of 1 and 4 bits fill a byte from its top bit.
int PixelIndex(const BYTE* row, std::size_t x, int bitCount) {
  switch (bitCount) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 0x01;
    case 4: return (row[x >> 1] >> ((x & 1) != 0 ? 0 : 4)) & 0x0F;
    default: return row[x];
  }
}

// Blue, green and red of every pixel value; values beyond the colour table are black.
// Each entry carries a fourth byte, 0, so that a pixel can be stored as one four-byte word.
using BgrTable = std::array<std::array<BYTE, 4>, 256>;

BgrTable MakeBgrTable(const BITMAPINFOHEADER& dib) {
  BgrTable table{};
  const RGBQUAD* colours = DibColorTable(dib);
  const std::size_t count = std::min<std::size_t>(DibColorCount(dib), table.size());
  for (std::size_t i = 0; i < count; ++i) {
    table[i] = {colours[i].rgbBlue, colours[i].rgbGreen, colours[i].rgbRed, 0};
  }
  return table;
}

// Image row y (0 the top row, the DIB's last) as blue, green and red bytes without padding.
void ConvertRowToBgr(const BITMAPINFOHEADER& dib, const BgrTable& colours, std::int32_t y, BYTE* out) {
  const auto width = static_cast<std::size_t>(dib.biWidth);
  const BYTE* row = DibPixels(dib) + static_cast<std::size_t>(dib.biHeight - 1 - y) * DibRowBytes(dib);
  if (dib.biBitCount == 24) {
    std::memcpy(out, row, width * kBgrBytes);
    return;
  }
  if (dib.biBitCount == 8) {
    // Four bytes stored per pixel, the fourth overwritten by the next pixel: one store instead of
    // a three-byte copy. The last pixel takes three, so nothing lands past the row.
    for (std::size_t x = 0; x + 1 < width; ++x) std::memcpy(out + x * kBgrBytes, colours[row[x]].data(), 4);
    std::memcpy(out + (width - 1) * kBgrBytes, colours[row[width - 1]].data(), kBgrBytes);
    return;
  }
  for (std::size_t x = 0; x < width; ++x) {
    std::memcpy(out + x * kBgrBytes, colours[static_cast<std::size_t>(PixelIndex(row, x, dib.biBitCount))].data(),
                kBgrBytes);
  }
}

ImagingResult WriteBmp(HFILE file, const BITMAPINFOHEADER& dib, DWORD blockBytes, const char* path) {
  BITMAPFILEHEADER header;
  header.bfType = kBmpSignature;
  header.bfSize = kBmpFileHeaderBytes + blockBytes;
  header.bfOffBits = kBmpFileHeaderBytes + dib.biSize + DibColorTableBytes(dib);
  if (_lwrite(file, &header, kBmpFileHeaderBytes) != kBmpFileHeaderBytes) {
    return ImagingFailure(ImagingError::kCannotWrite, path);
  }
  // The whole block in its reported size, the memory manager's zero bytes at its end included.
  if (WriteBlock(file, &dib, blockBytes) != blockBytes) return ImagingFailure(ImagingError::kCannotWrite, path);
  return {};
}

// The TGA file of a DIB: an 18-byte header, then blue, green, red per pixel, top row first,
// rows unpadded. The rows are converted a batch at a time into a buffer of about 256 KB, written
// as it fills, so that a frame's TGA never sits whole in memory.
ImagingResult WriteTga(HFILE file, const BITMAPINFOHEADER& dib, const char* path) {
  constexpr std::size_t kBatchBytes = 256 * 1024;
  const std::size_t rowBytes = static_cast<std::size_t>(dib.biWidth) * kBgrBytes;
  const auto height = static_cast<std::size_t>(dib.biHeight);
  const std::size_t rowsPerBatch = std::max<std::size_t>(1, kBatchBytes / rowBytes);
  const std::unique_ptr<BYTE[]> batch(new (std::nothrow) BYTE[kTgaHeaderBytes + rowsPerBatch * rowBytes]);
  if (!batch) return ImagingFailure(ImagingError::kNoConversionMemory, path);

  BYTE* header = batch.get();
  std::fill_n(header, kTgaHeaderBytes, BYTE{0});
  header[2] = kTgaTrueColour;
  header[12] = LOBYTE(static_cast<DWORD>(dib.biWidth));
  header[13] = HIBYTE(static_cast<DWORD>(dib.biWidth));
  header[14] = LOBYTE(static_cast<DWORD>(dib.biHeight));
  header[15] = HIBYTE(static_cast<DWORD>(dib.biHeight));
  header[16] = kTgaBitsPerPixel;
  header[17] = kTgaTopLeftOrigin;

  const BgrTable colours = IsPaletteBitCount(dib.biBitCount) ? MakeBgrTable(dib) : BgrTable{};
  std::size_t held = kTgaHeaderBytes;
  for (std::size_t y = 0; y < height; ++y) {
    ConvertRowToBgr(dib, colours, static_cast<std::int32_t>(y), batch.get() + held);
    held += rowBytes;
    if (y + 1 == height || held + rowBytes > kTgaHeaderBytes + rowsPerBatch * rowBytes) {
      const auto bytes = static_cast<DWORD>(held);
      if (WriteBlock(file, batch.get(), bytes) != bytes) return ImagingFailure(ImagingError::kCannotWrite, path);
      held = 0;
    }
  }
  return {};
}

// Image row y (0 the top row) of a 24-bit DIB, as its blue, green and red bytes.
const BYTE* DibBgrRow(const BITMAPINFOHEADER& dib, std::uint16_t y) {
  return DibPixels(dib) + static_cast<std::size_t>(dib.biHeight - 1 - y) * DibRowBytes(dib);
}

// A DIB with a colour table goes straight to the encoder, at its own bit depth.
ImagingResult EncodeDibAsGif(const char* fileName, const BITMAPINFOHEADER& dib) {
  std::array<int, kGifColours> red{};
  std::array<int, kGifColours> green{};
  std::array<int, kGifColours> blue{};
  const RGBQUAD* colours = DibColorTable(dib);
  const std::size_t count = std::min<std::size_t>(DibColorCount(dib), kGifColours);
  for (std::size_t i = 0; i < count; ++i) {
    red[i] = colours[i].rgbRed;
    green[i] = colours[i].rgbGreen;
    blue[i] = colours[i].rgbBlue;
  }
  const DibPixelRows rows{DibPixels(dib), DibRowBytes(dib), dib.biHeight, dib.biBitCount};
  const WORD width = LOWORD(static_cast<DWORD>(dib.biWidth));
  return EncodeGifRows(fileName, width, LOWORD(static_cast<DWORD>(dib.biHeight)), 0, dib.biBitCount, red, green, blue,
                       [&rows, width](std::uint16_t y, std::uint8_t* scratch) -> const std::uint8_t* {
                         // A row of 8-bit pixels is its own row of indices.
                         if (rows.bitCount == 8) return DibImageRow(rows, y);
                         for (std::uint16_t x = 0; x < width; ++x) {
                           scratch[x] = static_cast<std::uint8_t>(DibPixelAt(rows, x, y));
                         }
                         return scratch;
                       });
}

// Moves a whole file to its name, or hands it on to be moved later; a failure is told under the
// name the user gave.
FrameWriteResult FinishFrameFile(std::unique_ptr<StagedFile>& output, ImagingResult written, bool commitLater) {
  if (written.ok() && commitLater) {
    FrameWriteResult result;
    result.uncommitted = std::move(output);
    return result;
  }
  if (written.ok() && !output->Commit()) written = ImagingFailure(ImagingError::kCannotWrite, output->finalPath());
  if (written.path == output->path()) written.path = output->finalPath();
  return written.ok() ? FrameWriteResult{} : FrameWriteResult::Failed(std::move(written));
}

// The staged output file stays empty for the encoder to fill. A true-colour frame goes through
// the TGA file at the temporary path and the quantiser; that file is removed whatever the outcome.
FrameWriteResult WriteGifFrame(std::unique_ptr<StagedFile>& output, const BITMAPINFOHEADER& dib,
                               const char* temporaryPath, bool commitLater, PaletteMode palette) {
  // The program's own name: whatever stands there (a FIFO would take the bytes and hold the
  // writer) goes, and the file is made afresh.
  RemoveFile(temporaryPath);
  FrameFile temporary(temporaryPath);
  if (!temporary.isOpen()) return FrameWriteResult::Unopened(temporaryPath);
  ImagingResult written;
  if (IsPaletteBitCount(dib.biBitCount)) {
    temporary.Close();
    written = EncodeDibAsGif(output->path(), dib);
  } else {
    // The quantiser reads the rows the TGA file was written from rather than the file.
    written = WriteTga(temporary.handle(), dib, temporaryPath);
    if (!temporary.Close() && written.ok()) written = ImagingFailure(ImagingError::kCannotWrite, temporaryPath);
    if (written.ok()) {
      const auto width = LOWORD(static_cast<DWORD>(dib.biWidth));
      const auto height = LOWORD(static_cast<DWORD>(dib.biHeight));
      const BgrRows rows = [&dib](std::uint16_t y) { return DibBgrRow(dib, y); };
      written = palette == PaletteMode::kQuality
                    ? QuantizeBgrRowsToGifQuality(width, height, rows, temporaryPath, output->path())
                    : QuantizeBgrRowsToGif(width, height, rows, temporaryPath, output->path());
    }
  }
  RemoveFile(temporaryPath);
  return FinishFrameFile(output, written, commitLater);
}

}  // namespace

FrameWriteBox DescribeUnopenedFile(const char* path, const std::string& reason) {
  return {"Couldn't Open File", PathForMessage(path) + (reason.empty() ? "" : ": " + reason)};
}

FrameWriteResult WriteFrameFileQuietly(const FrameWriteJob& job) {
  const auto* header = job.dib;
  const DWORD blockBytes = job.blockBytes;
  const char* fileName = job.fileName.c_str();
  // Checked before any file is made, so that a frame that cannot be written leaves none behind.
  const bool readable = header != nullptr && blockBytes >= sizeof(BITMAPINFOHEADER) &&
                        (job.outputType == kOutputBmp || IsConvertibleDib(*header, blockBytes));
  if (!readable) return FrameWriteResult::Failed(ImagingFailure(ImagingError::kUnsupportedFrame, fileName));

  // Written under a temporary name and renamed once whole: a file under its final name is always
  // complete, and a failed write leaves whatever that name held before.
  auto staged = std::make_unique<StagedFile>(fileName);
  if (!staged->made()) return FrameWriteResult::Unopened(fileName, staged->refusal());
  FrameFile output(staged->path());
  if (!output.isOpen()) return FrameWriteResult::Unopened(fileName);
  ImagingResult written;
  switch (job.outputType) {
    case kOutputBmp: written = WriteBmp(output.handle(), *header, blockBytes, fileName); break;
    case kOutputTga: written = WriteTga(output.handle(), *header, fileName); break;
    case kOutputGif:
      output.Close();
      return WriteGifFrame(staged, *header, job.lastFramePath.c_str(), job.commitLater, job.palette);
    case kOutputPng:
      output.Close();
      return FinishFrameFile(staged, WritePng(staged->path(), *header, fileName), job.commitLater);
    default: break;  // the settings hold no other type; the file stays empty
  }
  if (!output.Close() && written.ok()) written = ImagingFailure(ImagingError::kCannotWrite, fileName);
  return FinishFrameFile(staged, written, job.commitLater);
}

void FrameWriteResult::Commit() {
  if (!uncommitted) return;
  const std::unique_ptr<StagedFile> staged = std::move(uncommitted);
  if (!staged->Commit()) *this = Failed(ImagingFailure(ImagingError::kCannotWrite, staged->finalPath()));
}

FrameWriteBox DescribeFrameWrite(const FrameWriteResult& result) {
  switch (result.outcome) {
    case FrameWriteResult::Outcome::kWritten: return {};
    case FrameWriteResult::Outcome::kUnopened: return DescribeUnopenedFile(result.failure.path.c_str(), result.reason);
    case FrameWriteResult::Outcome::kFailed: return DescribeFailure(result.failure);
  }
  return DescribeFailure(result.failure);
}

DWORD WriteBlock(HFILE file, const void* data, DWORD count) {
  // The platform's _lwrite takes a 32-bit count, so the block goes out in one call. A write of
  // 0 bytes would cut the file at its pointer: an empty block writes nothing.
  if (count == 0) return 0;
  return _lwrite(file, data, count) == count ? count : 0;
}

const BYTE* DibImageRow(const DibPixelRows& rows, std::uint16_t y) {
  return rows.firstRow + static_cast<std::size_t>(rows.height - 1 - y) * rows.rowBytes;
}

int DibPixelAt(const DibPixelRows& rows, std::uint16_t x, std::uint16_t y) {
  return PixelIndex(DibImageRow(rows, y), x, rows.bitCount);
}
