/*
 * Keeps two handle tables: modules, keyed by an uppercase name with no extension, and instances,
 * each holding its module's handle. Modules are made on first use by name, and the first instance
 * made for a module is remembered on it. The entry points reach the session's Modules part to
 * create program instances, record exports, and answer module-handle, file-name and procedure
 * lookups.
 */
#include "kernel/modules.h"

#include <unistd.h>

#include <cctype>

#include "kernel/c_string.h"

namespace win16 {

namespace {

// "gdi.exe" and "GDI" name the same module.
std::string moduleKey(std::string_view name) {
  // Only the last extension goes, so "gdi.exe" gives "GDI" and "a.b.dll" gives "A.B".
  if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos) name = name.substr(0, dot);
  std::string key(name);
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return key;
}

}  // namespace

Modules::Modules(Session&) {
  // Instance numbers 1..31 are taken so that no instance reads as a WinExec error code.
  for (WORD i = 1; i < kFirstInstance; ++i) instances_.emplace(HMODULE{});
  for (const char* name : {"KERNEL", "USER", "GDI"}) findOrMake(name);
}

HMODULE Modules::find(std::string_view name) const {
  const std::string key = moduleKey(name);
  HMODULE found;
  // This is a linear scan; with several matches, the lowest handle wins.
  modules_.forEach([&](HMODULE h, const Module& m) {
    if (!found && m.name == key) found = h;
  });
  return found;
}

HMODULE Modules::findOrMake(std::string_view name) {
  if (HMODULE h = find(name)) return h;
  auto made = std::make_unique<Module>();
  made->name = moduleKey(name);
  return modules_.insert(std::move(made));
}

HINSTANCE Modules::createInstance(HMODULE module) {
  const HINSTANCE instance = instances_.emplace(module);
  // Only the first instance is recorded, and an instance that could not be made is not.
  if (Module* m = modules_.find(module); m && instance && !m->firstInstance) m->firstInstance = instance;
  return instance;
}

HINSTANCE Modules::createProgramInstance(std::string_view name) {
  const HMODULE module = findOrMake(name);
  Module* m = modules_.find(module);
  if (!m) return HINSTANCE{};
  m->isProgram = true;
  const HINSTANCE instance = createInstance(module);
  // The session's program instance is the first successful one; later programs do not replace it.
  if (!programInstance_) programInstance_ = instance;
  return instance;
}

HMODULE Modules::moduleOf(HINSTANCE instance) const {
  const HMODULE* module = instance.value() >= kFirstInstance ? instances_.find(instance) : nullptr;
  return module ? *module : HMODULE{};
}

// ----- Entry points

HINSTANCE CreateModuleInstance(const char* moduleName) {
  return moduleName && *moduleName ? modules().createProgramInstance(moduleName) : HINSTANCE{};
}

HMODULE ModuleOfInstance(HINSTANCE instance) { return modules().moduleOf(instance); }

void RegisterExport(const char* moduleName, WORD ordinal, const char* procName, FARPROC procedure) {
  if (!moduleName) return;
  Module* m = modules().module(modules().findOrMake(moduleName));
  if (!m) return;
  // A null name is stored as empty and can then be reached only by ordinal. Repeated exports are
  // appended, and GetProcAddress answers the earliest.
  m->exports.push_back({ordinal, procName ? procName : "", procedure});
}

HMODULE GetModuleHandle(LPCSTR moduleName) {
  if (!moduleName || IS_INTRESOURCE(moduleName)) return HMODULE{};
  return modules().find(moduleName);
}

int GetModuleFileName(HINSTANCE instance, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  Modules& all = modules();
  HMODULE module = all.moduleOf(instance);
  // An instance with no module falls back to reading its value as a module handle.
  if (!module) module = HMODULE(instance.value());  // a module handle serves as well
  const Module* m = all.module(module);
  if (!m) return 0;
  std::string path = m->name + ".EXE";
  if (m->isProgram) {
    char exe[4096];
    // readlink does not terminate the text, so n gives its length. If it fails, the name plus
    // ".EXE", such as "GDI.EXE", stays.
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    // A host path, in the program's 8-bit set.
    if (n > 0) path = ansiFromHost(std::string_view(exe, static_cast<std::size_t>(n)));
  }
  return copyTruncated(path, buffer, size);
}

FARPROC GetProcAddress(HMODULE module, ResourceName procedure) {
  const Module* m = modules().module(module);
  if (!m) return nullptr;
  for (const Module::Export& e : m->exports) {
    // Ordinal 0 and an empty name never match, so an export registered without one cannot be found
    // that way.
    const bool match = procedure.isNumber() ? e.ordinal != 0 && e.ordinal == procedure.number()
                                            : !e.name.empty() && ResourceName(e.name.c_str()).matches(procedure);
    if (match) return e.procedure;
  }
  return nullptr;
}

}  // namespace win16
