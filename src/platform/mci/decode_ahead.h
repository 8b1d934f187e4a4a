// One job run again and again on a worker thread of its own: the video decoder's next frame,
// decoded while the program draws, captures and writes the current one. The owner calls wait()
// before it touches anything the job uses.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace win16 {

class DecodeAhead {
 public:
  explicit DecodeAhead(std::function<void()> job) : job_(std::move(job)) {}
  ~DecodeAhead();
  DecodeAhead(const DecodeAhead&) = delete;
  DecodeAhead& operator=(const DecodeAhead&) = delete;

  // Runs the job once on the worker, which starts with the first call.
  void start();
  // Returns once no job runs or waits to run.
  void wait();

 private:
  void run();

  std::function<void()> job_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool pending_ = false;  // a job asked for and not yet finished
  bool quit_ = false;
  std::thread thread_;
};

}  // namespace win16
