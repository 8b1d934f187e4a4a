/*
 * Checks the two ways a file's device kind is found. mediaKindOfExtension reads only the final
 * extension of the path, in any letter case. mediaKindOf recognises clips, waves and RIFF-wrapped
 * songs by their content, whatever their name, and answers None for text, a missing file or a
 * directory.
 */
#include "mci/media_probe.h"

#include <gtest/gtest.h>

#include <fstream>

#include "media_fixtures.h"
#include "temp_dir.h"

using namespace win16;
using namespace quenzar::testing;

namespace {

TEST(MediaProbe, ExtensionsNameTheirDevicesInAnyCase) {
  EXPECT_EQ(mediaKindOfExtension("C:\\CLIPS\\MOVIE.AVI"), MediaKind::Video);
  EXPECT_EQ(mediaKindOfExtension("/tmp/tone.Wav"), MediaKind::Wave);
  EXPECT_EQ(mediaKindOfExtension("song.mid"), MediaKind::Sequencer);
  EXPECT_EQ(mediaKindOfExtension("song.RMI"), MediaKind::Sequencer);
  EXPECT_EQ(mediaKindOfExtension("clip.mkv"), MediaKind::None);
  // The dot is in a directory name, not in the last part of the path, so the path has no
  // extension.
  EXPECT_EQ(mediaKindOfExtension("dir.avi/file"), MediaKind::None);
  EXPECT_EQ(mediaKindOfExtension("noextension"), MediaKind::None);
}

TEST(MediaProbe, OtherFilesAreKnownByWhatTheyHold) {
  TempDir dir;
  const std::string clip = dir.file("clip.bin");
  writeRawAvi(clip, {16, 16, 2, 25}, 24);
  const std::string sound = dir.file("sound.dat");
  writeWav(sound, 100);
  const std::string song = dir.file("song.xyz");
  writeBytes(song, rmiBytes(tempoChangeMidi()));
  const std::string text = dir.file("notes.txt");
  { std::ofstream(text) << "shopping: milk, bread\n"; }
  EXPECT_EQ(mediaKindOf(clip), MediaKind::Video);
  EXPECT_EQ(mediaKindOf(sound), MediaKind::Wave);
  EXPECT_EQ(mediaKindOf(song), MediaKind::Sequencer);
  EXPECT_EQ(mediaKindOf(text), MediaKind::None);
  EXPECT_EQ(mediaKindOf(dir.file("missing.bin")), MediaKind::None);
  EXPECT_EQ(mediaKindOf(dir.path().string()), MediaKind::None);
}

}  // namespace
