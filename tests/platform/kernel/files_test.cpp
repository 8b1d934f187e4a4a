#include "kernel/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "kernel/dos_path.h"
#include "platform_test.h"
#include "temp_dir.h"
#include "win16/kernel.h"

using namespace win16;
namespace fs = std::filesystem;

namespace {

class FilesTest : public quenzar::testing::PlatformTest {};

// Runs the test body with the process in another current directory.
class CurrentDirectory {
 public:
  explicit CurrentDirectory(const fs::path& dir) : old_(fs::current_path()) { fs::current_path(dir); }
  ~CurrentDirectory() { fs::current_path(old_); }

 private:
  fs::path old_;
};

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(FilesTest, DosPathsMapAsTheDesignSays) {
  dosPaths().setDriveDirectory('c', "/srv/c");
  const struct {
    const char* dos;
    const char* host;
  } cases[] = {
      {"C:\\OUT\\X.bmp", "/srv/c/OUT/X.bmp"},
      {"c:\\OUT\\", "/srv/c/OUT"},
      {"C:", "/srv/c"},
      {"C:FRAME.BMP", "/srv/c/FRAME.BMP"},
      {"C:\\..\\..\\etc\\x", "/srv/c/etc/x"},  // ".." stops at the drive's root
      {"\\OUT\\X.bmp", "/srv/c/OUT/X.bmp"},    // rooted: the current drive
      {"D:\\A.TXT", "/A.TXT"},                 // drives default to the host root
      {".\\FRAM0007.bmp", "./FRAM0007.bmp"},
      {"/home/u/clip.avi", "/home/u/clip.avi"},
      {"/home/u/.config/quenzar\\_lastfrm.tga", "/home/u/.config/quenzar/_lastfrm.tga"},
      {"clip.avi", "clip.avi"},
      {"\\\\?\\C:odd\\name.avi", "C:odd\\name.avi"},  // behind the prefix: as it stands
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(hostPath(c.dos), c.host) << c.dos;
  EXPECT_EQ(hostPath(nullptr), "");
}

// A host file named on the command line reaches the program under a path that maps back to it,
// left alone where the mapping would not change it.
TEST_F(FilesTest, AHostFileGetsAPathThatMapsBackToIt) {
  dosPaths().setDriveDirectory('c', "/srv/c");
  const struct {
    const char* host;
    const char* program;
  } cases[] = {
      {"clip.avi", "clip.avi"},
      {"/home/u/My Clip.avi", "/home/u/My Clip.avi"},
      {"../x/./clip.avi", "../x/./clip.avi"},
      {"back\\slash.avi", "\\\\?\\back\\slash.avi"},
      {"C:drive.avi", "\\\\?\\C:drive.avi"},
      {"\\\\?\\odd.avi", "\\\\?\\\\\\?\\odd.avi"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pathForHostFile(c.host), c.program) << c.host;
    EXPECT_EQ(hostPath(pathForHostFile(c.host).c_str()), c.host) << c.host;
  }
}

// Back from host paths: the drive that holds a path most closely; C where several hold it alike.
TEST_F(FilesTest, HostPathsMapBackToTheDriveThatHoldsThemClosest) {
  dosPaths().setDriveDirectory('D', "/srv/clips/");
  dosPaths().setDriveDirectory('E', "/srv/clips/more");
  const struct {
    const char* host;
    const char* dos;
  } cases[] = {
      {"/home/u/clip.avi", "c:\\home\\u\\clip.avi"},
      {"/", "c:\\"},
      {"/srv/clips", "d:\\"},
      {"/srv/clips/Long Name.avi", "d:\\Long Name.avi"},
      {"/srv/clipsx/a", "c:\\srv\\clipsx\\a"},  // a longer name is not below the drive
      {"/srv/clips/more/a/../b.avi", "e:\\b.avi"},
      {"clip.avi", ""},  // relative: no drive holds it
  };
  for (const auto& c : cases) EXPECT_EQ(dosPaths().dosPath(c.host), c.dos) << c.host;
  dosPaths().setDriveDirectory('C', "/srv/c");
  EXPECT_EQ(dosPaths().dosPath("/home"), "a:\\home");  // only the drives left at the host root hold it
}

// The program's paths are in the 8-bit set, the host's in UTF-8: each way maps names of every
// kind, the drive's own directory staying as the host spells it.
TEST_F(FilesTest, NamesCrossBetweenTheEightBitSetAndTheHostsUtf8) {
  dosPaths().setDriveDirectory('c', "/srv/\xC3\xA9t\xC3\xA9");  // "/srv/ete" with accents, a host path
  const struct {
    const char* dos;
    const char* host;
  } cases[] = {
      {"C:\\\xFCn\xEF"
       "c\xF8"
       "d\xE9.avi",
       "/srv/\xC3\xA9t\xC3\xA9/\xC3\xBCn\xC3\xAF"
       "c\xC3\xB8"
       "d\xC3\xA9.avi"},
      {"C:\\{U+65E5}\\{U+03A9}.avi", "/srv/\xC3\xA9t\xC3\xA9/\xE6\x97\xA5/\xCE\xA9.avi"},
      {"\\\\?\\/tmp/{U+1F3AC}\\x{xE9}.avi", "/tmp/\xF0\x9F\x8E\xAC\\x\xE9.avi"},
      {"rel\\\x80.avi", "rel/\xE2\x82\xAC.avi"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hostPath(c.dos), c.host) << c.dos;
    EXPECT_EQ(hostPath(pathForHostFile(c.host).c_str()), c.host) << c.host;
  }
  EXPECT_EQ(pathForHostFile("/tmp/\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE.avi"), "/tmp/{U+041A}{U+0438}{U+043D}{U+043E}.avi");
  EXPECT_EQ(pathForHostFile("/tmp/back\\sl\xC3\xA4sh.avi"), "\\\\?\\/tmp/back\\sl\xE4sh.avi");
  EXPECT_EQ(dosPaths().dosPath("/srv/\xC3\xA9t\xC3\xA9/\xC3\xBC/\xE6\x97\xA5.avi"), "c:\\\xFC\\{U+65E5}.avi");
  EXPECT_EQ(hostPathText("C:\\\xFC\\{U+65E5}.avi"), "/srv/\xE9t\xE9/\xFC/{U+65E5}.avi");
}

TEST_F(FilesTest, RelativeAndDrivePathsLandWhereTheyShould) {
  quenzar::testing::TempDir cwd, driveC;
  dosPaths().setDriveDirectory('C', driveC.path().string());
  fs::create_directory(driveC.path() / "OUT");
  CurrentDirectory here(cwd.path());

  OFSTRUCT of;
  for (const char* name : {".\\FRAM0007.bmp", "C:\\OUT\\X.bmp"}) {
    const HFILE f = OpenFile(name, &of, OF_CREATE | OF_READWRITE);
    ASSERT_NE(f, HFILE_ERROR) << name;
    EXPECT_EQ(_lwrite(f, "BM", 2), 2u);
    EXPECT_EQ(_lclose(f), 0);
  }
  EXPECT_EQ(readAll((cwd.path() / "FRAM0007.bmp").string()), "BM");
  EXPECT_EQ(readAll((driveC.path() / "OUT" / "X.bmp").string()), "BM");
}

TEST_F(FilesTest, OpenFileReadsWritesSeeksAndReportsDosErrors) {
  const std::string path = windowsDir.file("data.bin");
  OFSTRUCT of;
  HFILE f = OpenFile(path.c_str(), &of, OF_CREATE | OF_READWRITE);
  ASSERT_NE(f, HFILE_ERROR);
  EXPECT_GE(f, 5) << "the standard DOS handles are never given out";
  EXPECT_EQ(of.cBytes, sizeof(OFSTRUCT));
  EXPECT_STREQ(of.szPathName, path.c_str());
  EXPECT_EQ(_lwrite(f, "hello world", 11), 11u);
  EXPECT_EQ(_llseek(f, 6, 0), 6);
  char buf[16] = {};
  EXPECT_EQ(_lread(f, buf, sizeof buf), 5u);
  EXPECT_STREQ(buf, "world");
  EXPECT_EQ(_llseek(f, 0, 2), 11);
  EXPECT_EQ(_llseek(f, 5, 0), 5);
  EXPECT_EQ(_lwrite(f, "", 0), 0u) << "a write of nothing cuts the file";
  EXPECT_EQ(_lclose(f), 0);
  EXPECT_EQ(readAll(path), "hello");
  EXPECT_EQ(_lclose(f), HFILE_ERROR) << "closed twice";
  EXPECT_EQ(_lread(f, buf, 1), static_cast<UINT>(HFILE_ERROR));

  // OF_CREATE empties an existing file.
  f = OpenFile(path.c_str(), &of, OF_CREATE | OF_READWRITE);
  _lclose(f);
  EXPECT_EQ(fs::file_size(path), 0u);

  EXPECT_NE(OpenFile(path.c_str(), &of, OF_EXIST), HFILE_ERROR);
  EXPECT_EQ(openFiles().openCount(), 0u) << "OF_EXIST leaves nothing open";
  EXPECT_EQ(OpenFile(path.c_str(), &of, OF_DELETE), 1);
  EXPECT_FALSE(fs::exists(path));

  EXPECT_EQ(OpenFile(path.c_str(), &of, OF_READ), HFILE_ERROR);
  EXPECT_EQ(of.nErrCode, 2) << "file not found";
  EXPECT_EQ(OpenFile(windowsDir.file("no/such/dir/x").c_str(), &of, OF_CREATE | OF_WRITE), HFILE_ERROR);
  EXPECT_EQ(of.nErrCode, 3) << "path not found";
  EXPECT_EQ(OpenFile(windowsDir.path().string().c_str(), &of, OF_READ), HFILE_ERROR);
  EXPECT_EQ(of.nErrCode, 5) << "a directory cannot be opened";
}

TEST_F(FilesTest, LwriteOnAFullDiskAnswersZeroBytes) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  const HFILE f = _lopen("/dev/full", WRITE);
  ASSERT_NE(f, HFILE_ERROR);
  EXPECT_EQ(_lwrite(f, "abcd", 4), 0u);
  _lclose(f);
}

TEST_F(FilesTest, LwriteStoppedPartWayAnswersTheBytesThatWereWritten) {
  // A file-size limit in a child process stands in for a disk that fills up mid-write.
  const std::string path = windowsDir.file("limited.bin");
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{100, 100};
    setrlimit(RLIMIT_FSIZE, &limit);
    const HFILE f = _lcreat(path.c_str(), 0);
    char block[300] = {};
    const UINT written = _lwrite(f, block, sizeof block);
    const UINT more = _lwrite(f, block, sizeof block);
    _exit(written == 100 && more == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the first write reports 100 bytes, the next 0";
  EXPECT_EQ(fs::file_size(path), 100u);
}

// Large writes reserve their blocks ahead; one stopped part way gives back what it did not fill,
// so a failed frame leaves no disk space taken past the file's end.
TEST_F(FilesTest, ALargeWriteStoppedPartWayKeepsNoSpaceBeyondWhatItWrote) {
  const std::string path = windowsDir.file("large.bin");
  constexpr rlim_t kLimit = 300 * 1024;
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{kLimit, kLimit};
    setrlimit(RLIMIT_FSIZE, &limit);
    const HFILE f = _lcreat(path.c_str(), 0);
    std::vector<char> block(4 << 20, 'x');
    const UINT written = _lwrite(f, block.data(), static_cast<UINT>(block.size()));
    _lclose(f);
    _exit(written == kLimit ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write reports the bytes up to the limit";
  EXPECT_EQ(fs::file_size(path), kLimit);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_LE(static_cast<std::uintmax_t>(st.st_blocks) * 512, kLimit + 64 * 1024)
      << "blocks past the end stayed reserved";
}

TEST_F(FilesTest, FilesLeftOpenAreClosedWithTheSession) {
  const HFILE f = _lcreat(windowsDir.file("left.bin").c_str(), 0);
  ASSERT_NE(f, HFILE_ERROR);
  const int fd = openFiles().fd(f);
  session.reset();
  EXPECT_EQ(fcntl(fd, F_GETFD), -1);
}

// A program may write files on threads of its own: the first calls of each thread also make the
// session's parts, and the open-file table is shared by all.
TEST(FilesThreads, ThreadsOpenWriteAndCloseFilesAtOnce) {
  quenzar::testing::TempDir dir;
  Session session;
  constexpr int kThreads = 4, kFiles = 50;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&dir, t] {
      for (int i = 0; i < kFiles; ++i) {
        const std::string name = dir.file("t" + std::to_string(t) + "-" + std::to_string(i));
        OFSTRUCT info;
        const HFILE f = OpenFile(name.c_str(), &info, OF_CREATE | OF_READWRITE);
        if (f == HFILE_ERROR) continue;
        _lwrite(f, name.data(), static_cast<UINT>(name.size()));
        _lclose(f);
      }
    });
  }
  for (std::thread& t : threads) t.join();
  for (int t = 0; t < kThreads; ++t)
    for (int i = 0; i < kFiles; ++i) {
      const std::string name = dir.file("t" + std::to_string(t) + "-" + std::to_string(i));
      EXPECT_EQ(readAll(name), name);
    }
  EXPECT_EQ(openFiles().openCount(), 0u);
}

}  // namespace
