// Feeds arbitrary bytes to the command parser, the MIDI reader and the media open paths. The
// first byte chooses the target; the rest is its input.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "mci/media_probe.h"
#include "mci/mci_command.h"
#include "mci/midi_file.h"
#include "mci/video_decoder.h"
#include "mci/wave_decoder.h"

namespace {

// One scratch file for the whole run, removed at exit.
class ScratchFile {
 public:
  // mkstemp fills in the six X's with a unique suffix and creates the file. The descriptor is
  // closed at once because every write reopens the path through an ofstream. path_ is set whether
  // or not mkstemp succeeded.
  ScratchFile() {
    char name[] = "/tmp/quenzar-fuzz-XXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    path_ = name;
  }
  ~ScratchFile() { unlink(path_.c_str()); }
  // Each call truncates the file and writes exactly the given bytes, so a longer earlier input
  // leaves nothing behind. The stream closes as the function returns, so the bytes are on disk
  // before the caller opens the path it gets back.
  const std::string& write(const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path_;
  }

 private:
  std::string path_;
};

void openVideo(const std::string& path) {
  win16::VideoDecoder video;
  if (video.open(path) != 0) return;
  std::vector<win16::BYTE> pixels(32 * 24 * 4);
  // Tries the first, last, middle and second frames. With lastFrame() of 0 the list is 0, 0, 0, 1
  // and the guard drops the 1; a negative lastFrame() drops them all.
  for (long n : {0L, video.lastFrame(), video.lastFrame() / 2, 1L}) {
    if (n < 0 || n > video.lastFrame()) continue;
    video.seek(n);
    // Each position is drawn twice into the same 32x24 buffer: as 32-bit pixels with a 128-byte
    // stride and as 8-bit pixels with a 32-byte stride. The buffer is sized for the larger form.
    video.render(pixels.data(), 32, 24, 32 * 4, win16::FramePixels::Bgrx32);
    video.render(pixels.data(), 32, 24, 32, win16::FramePixels::Indexed8);
  }
}

void openWave(const std::string& path) {
  win16::WaveDecoder wave;
  if (wave.open(path) != 0) return;
  // Room for 2048 frames of kOutputChannels samples. The second read follows a seek to half the
  // duration and uses a different third argument.
  std::vector<std::int16_t> samples(2048 * win16::WaveDecoder::kOutputChannels);
  wave.read(samples.data(), 2048, 22050);
  wave.seek(wave.durationMs() / 2);
  wave.read(samples.data(), 2048, 8000);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Static, so one scratch file serves every input and is unlinked by static destruction at
  // process exit.
  static ScratchFile scratch;
  if (size == 0) return 0;
  // Example: a first byte of 0x06 gives 6 % 4 = 2, the probe-and-video path. That byte is then
  // dropped, so the target never sees it.
  const std::uint8_t target = data[0] % 4;
  ++data;
  --size;
  switch (target) {
    case 0: {
      win16::MciCommand command;
      win16::parseMciCommand(std::string_view(reinterpret_cast<const char*>(data), size), command);
      break;
    }
    case 1: {
      win16::MidiFile midi;
      midi.parse({data, size});
      break;
    }
    case 2: {
      // Case 2 probes the media kind and then opens the same file as video; case 3 opens it only
      // as wave.
      const std::string& path = scratch.write(data, size);
      win16::mediaKindOf(path);
      openVideo(path);
      break;
    }
    case 3:
      openWave(scratch.write(data, size));
      break;
  }
  return 0;
}
