// Which device plays a file: by its extension, else by what the file holds.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace win16 {

enum class MediaKind { None, Video, Wave, Sequencer };

// ".avi" video, ".wav" wave audio, ".mid" and ".rmi" sequencer (any case); None otherwise.
MediaKind mediaKindOfExtension(std::string_view path);
// The extension's kind, else the content's: a MIDI file, any file with a picture stream
// (video), any file with only sound (wave). None for a missing or unknown file.
MediaKind mediaKindOf(const std::string& path);
// The content's kind alone, whatever the extension says.
MediaKind mediaKindOfContent(const std::string& path);

// The picture size of a file's video stream as shown (turned as its display matrix says),
// without opening a device; none when the file has no video stream that can be opened. Lets a
// host size the screen before the session starts.
struct VideoFrameSize {
  int width = 0;
  int height = 0;
};
std::optional<VideoFrameSize> videoFrameSizeOf(const std::string& path);

}  // namespace win16
