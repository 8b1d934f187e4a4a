#include "kernel/tasks.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
#include <thread>

#include "kernel/command_line.h"
#include "kernel/dos_error.h"
#include "kernel/dos_path.h"
#include "kernel/modules.h"

extern char** environ;

namespace win16 {

namespace {

UniqueFd openPidfd(pid_t pid) {
#ifdef SYS_pidfd_open
  const long fd = ::syscall(SYS_pidfd_open, pid, 0);
  if (fd >= 0) {
    ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
    return UniqueFd(static_cast<int>(fd));
  }
#else
  (void)pid;
#endif
  return UniqueFd();
}

// The name TOOLHELP shows for a task: the program's file name without extension, upper case.
std::string moduleNameOf(const std::string& path) {
  std::string stem = std::filesystem::path(path).stem().string();
  stem.resize(std::min(stem.size(), MAX_MODULE_NAME));
  for (char& c : stem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return stem;
}

// Spawn attributes that give the started program default signal handling and an open mask,
// whatever the host process ignores or blocks, and a process group of its own, so that ending it
// ends what it started too, and a terminal's Ctrl+C reaches the host, which then ends it.
struct SpawnSetup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;

  SpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int sig : {SIGPIPE, SIGXFSZ, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD}) sigaddset(&defaults, sig);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  }
  ~SpawnSetup() {
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
};

HINSTANCE errorCode(WORD code) { return HINSTANCE(code); }

}  // namespace

Tasks::Tasks(Session& session) {
  session.part<Modules>();  // child instances come from there, so it must outlive this table
  auto own = std::make_unique<Task>();
  own_ = tasks_.insert(std::move(own));
}

bool Tasks::describe(HTASK task, TASKENTRY& entry) const {
  const Task* t = tasks_.find(task);
  if (!t) return false;
  const Modules& all = modules();
  const HINSTANCE instance = task == own_ ? all.programInstance() : t->instance;
  const HMODULE module = all.moduleOf(instance);
  std::string name = t->moduleName;
  if (const Module* m = all.module(module)) name = m->name;

  const DWORD size = entry.dwSize;
  entry = TASKENTRY{};
  entry.dwSize = size;
  entry.hTask = task;
  entry.hTaskParent = t->parent;
  entry.hInst = instance;
  entry.hModule = module;
  std::strncpy(entry.szModule, name.c_str(), MAX_MODULE_NAME);
  // The next task in the table, for walking the list.
  bool seen = false;
  tasks_.forEach([&](HTASK h, const Task&) {
    if (seen && !entry.hNext) entry.hNext = h;
    if (h == task) seen = true;
  });
  return true;
}

BOOL Tasks::notifyRegister(HTASK task, LPFNNOTIFYCALLBACK callback) {
  if (!callback) return FALSE;
  if (!task) task = currentTask();
  if (!tasks_.find(task)) return FALSE;
  for (Registration& r : registrations_) {
    if (r.task == task) {
      r.callback = callback;
      return TRUE;
    }
  }
  registrations_.push_back({task, callback});
  return TRUE;
}

BOOL Tasks::notifyUnRegister(HTASK task) {
  if (!task) task = currentTask();
  const auto it =
      std::find_if(registrations_.begin(), registrations_.end(), [&](const Registration& r) { return r.task == task; });
  if (it == registrations_.end()) return FALSE;
  registrations_.erase(it);
  return TRUE;
}

HINSTANCE Tasks::start(const char* commandLine) {
  const std::vector<std::string> words = splitCommandLine(commandLine ? commandLine : "");
  if (words.empty()) return failStart({}, 0, kDosFileNotFound);
  // As the search below looks for it: a path is mapped, a bare name is searched for on PATH.
  const std::string looked = hasDirectoryPart(words[0]) ? hostPath(words[0].c_str()) : hostFromAnsi(words[0]);
  const FoundProgram program = findProgram(words[0]);
  if (program.path.empty())
    return failStart(looked, program.error, dosErrorFromErrno(program.error, hostPath(words[0].c_str()).c_str()));

  const HINSTANCE instance = modules().reserveInstance();
  if (!instance) return failStart(looked, ENOMEM, kDosNotEnoughMemory);
  // The program's words are in the 8-bit set; the host's programs read UTF-8.
  std::vector<std::string> hostWords;
  for (const std::string& w : words) hostWords.push_back(hostFromAnsi(w));
  std::vector<char*> argv;
  for (std::string& w : hostWords) argv.push_back(w.data());
  argv.push_back(nullptr);

  SpawnSetup setup;
  pid_t pid = 0;
  int error = 0;
  NotedProcessGroup group;
  {
    // A handler that ends the host at once must find the new group noted.
    const ProcessStartGuard starting;
    error = posix_spawn(&pid, program.path.c_str(), &setup.actions, &setup.attributes, argv.data(), environ);
    if (error == 0) group = NotedProcessGroup(pid);
  }
  if (error != 0) {
    modules().releaseInstance(instance);
    return failStart(looked, error, dosErrorFromErrno(error, program.path.c_str()));
  }
  auto task = std::make_unique<Task>();
  task->parent = currentTask();
  task->instance = instance;
  task->moduleName = moduleNameOf(program.path);
  task->pid = pid;
  task->pidfd = openPidfd(pid);
  task->started = std::chrono::steady_clock::now();
  task->group = std::move(group);
  if (!tasks_.insert(std::move(task))) {
    // No task handle left: the program runs, but its end cannot be reported.
    modules().releaseInstance(instance);
    return failStart(looked, ENOMEM, kDosNotEnoughMemory);
  }
  return instance;
}

HINSTANCE Tasks::failStart(std::string program, int error, WORD code) {
  lastFailure_ = StartFailure{std::move(program), error};
  return errorCode(code);
}

std::vector<HTASK> Tasks::children() const {
  std::vector<HTASK> out;
  tasks_.forEach([&](HTASK h, const Task& t) {
    if (t.pid > 0) out.push_back(h);
  });
  return out;
}

bool Tasks::hasRunningChildren() const { return !children().empty(); }

bool Tasks::hasEnded(const Task& task) const {
  siginfo_t info{};
  const int r = ::waitid(P_PID, static_cast<id_t>(task.pid), &info, WEXITED | WNOHANG | WNOWAIT);
  // ECHILD: something else reaped it (SIGCHLD ignored by the host), so it has ended too.
  return (r == 0 && info.si_pid != 0) || (r < 0 && errno == ECHILD);
}

void Tasks::waitForChildEnd(Millis maxRealWait) {
  const std::vector<HTASK> running = children();
  if (running.empty()) return;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(std::min<Millis>(maxRealWait, INT_MAX));
  std::vector<pollfd> fds;
  bool allPollable = true;
  for (HTASK h : running) {
    const Task& t = *tasks_.find(h);
    if (hasEnded(t)) return;
    if (t.pidfd)
      fds.push_back({t.pidfd.get(), POLLIN, 0});
    else
      allPollable = false;
  }
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    if (allPollable) {
      const int n = ::poll(fds.data(), fds.size(), static_cast<int>(left.count()));
      if (n < 0 && errno == EINTR) continue;
      return;
    }
    // No process descriptors: look again every few milliseconds.
    std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(5)));
    for (HTASK h : running)
      if (hasEnded(*tasks_.find(h))) return;
  }
}

bool Tasks::deliverEndedChildren() {
  std::vector<ProgramEnd> ended;
  for (HTASK h : children()) {
    Task& task = *tasks_.find(h);
    if (!hasEnded(task)) continue;
    // Forgotten before the reap, which frees the id for reuse.
    task.group.drop();
    int status = 0;
    pid_t r;
    do r = ::waitpid(task.pid, &status, 0);
    while (r < 0 && errno == EINTR);
    ProgramEnd end;  // exit code 0 when something else reaped it
    end.task = h;
    end.endRequested = task.endRequested;
    if (r > 0 && WIFEXITED(status)) end.exitCode = WEXITSTATUS(status);
    if (r > 0 && WIFSIGNALED(status)) end.signal = WTERMSIG(status);
    ended.push_back(end);
  }
  for (const ProgramEnd& e : ended) {
    if (endObserver_) endObserver_(e);
    report(e.task, e.signal ? 128 + e.signal : e.exitCode);
    if (auto task = tasks_.release(e.task)) modules().releaseInstance(task->instance);
  }
  return !ended.empty();
}

std::optional<std::chrono::milliseconds> Tasks::longestRun() const {
  std::optional<std::chrono::milliseconds> longest;
  const auto now = std::chrono::steady_clock::now();
  tasks_.forEach([&](HTASK, const Task& t) {
    if (t.pid <= 0 || hasEnded(t)) return;
    const auto ran = std::chrono::duration_cast<std::chrono::milliseconds>(now - t.started);
    if (!longest || ran > *longest) longest = ran;
  });
  return longest;
}

void Tasks::endChildren(std::chrono::milliseconds grace) {
  std::vector<Task*> running;
  for (HTASK h : children()) {
    Task* t = tasks_.find(h);
    if (hasEnded(*t)) continue;
    t->endRequested = true;
    running.push_back(t);
  }
  if (running.empty()) return;
  // An ended program stays unreaped until deliverEndedChildren, so its id (and its group's)
  // cannot be reused before the last signal below.
  for (const Task* t : running) ::kill(-t->pid, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + grace;
  const auto allEnded = [&] {
    return std::all_of(running.begin(), running.end(), [&](const Task* t) { return hasEnded(*t); });
  };
  while (!allEnded() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // Whatever still runs in the groups, the programs' own children included.
  for (const Task* t : running) ::kill(-t->pid, SIGKILL);
}

void Tasks::report(HTASK ended, int exitCode) {
  const HTASK previous = current_;
  current_ = ended;
  // A callback may register or unregister others, so each is checked again before its call.
  const std::vector<Registration> snapshot = registrations_;
  for (const Registration& r : snapshot) {
    const bool stillRegistered = std::any_of(registrations_.begin(), registrations_.end(), [&](const Registration& x) {
      return x.task == r.task && x.callback == r.callback;
    });
    if (stillRegistered && r.callback(NFY_EXITTASK, static_cast<DWORD>(exitCode & 0xFF))) break;
  }
  current_ = previous;
}

// ----- Entry points

HTASK GetCurrentTask() { return tasks().currentTask(); }

HINSTANCE WinExec(LPCSTR commandLine, UINT) { return tasks().start(commandLine); }

WinExecFailure LastWinExecFailure() {
  const StartFailure& f = tasks().lastStartFailure();
  return {ansiFromHost(f.program), f.error ? std::strerror(f.error) : "the command line names no program"};
}

BOOL NotifyRegister(HTASK task, LPFNNOTIFYCALLBACK callback, WORD) { return tasks().notifyRegister(task, callback); }

BOOL NotifyUnRegister(HTASK task) { return tasks().notifyUnRegister(task); }

BOOL TaskFindHandle(TASKENTRY* entry, HTASK task) {
  if (!entry || entry->dwSize != sizeof(TASKENTRY)) return FALSE;
  return tasks().describe(task, *entry) ? TRUE : FALSE;
}

}  // namespace win16
