// Modules and their instances: the program's own module, the system modules, and the entry
// points subsystems offer through GetProcAddress.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kernel/handle_table.h"
#include "kernel/session.h"
#include "win16/kernel.h"

namespace win16 {

struct Module {
  struct Export {
    WORD ordinal = 0;
    std::string name;
    FARPROC procedure = nullptr;
  };
  std::string name;
  bool isProgram = false;
  HINSTANCE firstInstance;
  std::vector<Export> exports;
};

class Modules final : public SessionPart {
 public:
  // Instance numbers below this are WinExec's error codes and are never handed out.
  static constexpr WORD kFirstInstance = 32;

  explicit Modules(Session&);  // KERNEL, USER and GDI exist from the start

  // Names match without regard to case and to an extension (".EXE", ".DLL").
  HMODULE find(std::string_view name) const;
  HMODULE findOrMake(std::string_view name);
  Module* module(HMODULE h) const { return modules_.find(h); }

  HINSTANCE createInstance(HMODULE module);
  // A new instance of a program module (made on first use); the first one is the program the
  // session's own task runs.
  HINSTANCE createProgramInstance(std::string_view name);
  HMODULE moduleOf(HINSTANCE instance) const;
  // The first instance of a program module: what the session's own task runs.
  HINSTANCE programInstance() const { return programInstance_; }
  // An instance with no module, for a started host program; given back when it ends.
  HINSTANCE reserveInstance() { return createInstance(HMODULE{}); }
  void releaseInstance(HINSTANCE instance) { instances_.erase(instance); }

 private:
  HandleTable<Module, HMODULE> modules_;
  HandleTable<HMODULE, HINSTANCE> instances_;
  HINSTANCE programInstance_;
};

inline Modules& modules() { return Session::current().part<Modules>(); }

}  // namespace win16
