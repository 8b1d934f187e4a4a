// A private X server for tests that need a real display, and environment variables set for the
// life of an object.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <optional>
#include <string>

namespace quenzar::testing {

// An Xvfb server for the life of the object. Xvfb chooses a free display number and reports it
// on a pipe (-displayfd), so parallel test runs never collide.
class Xvfb {
 public:
  explicit Xvfb(const std::string& screen = "1280x1024x24");
  ~Xvfb();
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;

  bool running() const { return !display_.empty(); }
  const std::string& display() const { return display_; }
  const std::string& failure() const { return failure_; }

 private:
  std::string readDisplayNumber(int fd);

  pid_t pid_ = -1;
  std::string display_;
  std::string failure_;
};

// Sets an environment variable (or, given null, removes it) for the life of the object, then
// puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// A test suite that shares one Xvfb server among its tests; each test is skipped, with the
// reason, where the server cannot start.
class XvfbTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { xvfb_ = new Xvfb; }
  static void TearDownTestSuite() {
    delete xvfb_;
    xvfb_ = nullptr;
  }
  void SetUp() override {
    if (!xvfb_->running()) GTEST_SKIP() << "Xvfb cannot start here: " << xvfb_->failure();
  }
  static const Xvfb& xvfb() { return *xvfb_; }

 private:
  inline static Xvfb* xvfb_ = nullptr;
};

}  // namespace quenzar::testing
