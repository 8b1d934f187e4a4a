/*
 * Keeps a per-session registry of the resources and strings a program declares, and serves the
 * Windows-style resource calls from it. RegisterResource and RegisterString fill the registry, and
 * FindResource picks an entry by instance, type and name. LoadResource copies an entry's bytes
 * into one movable global block, which every later load of that entry shares. FreeResource counts
 * the loads back down and frees the block at zero; entries stay registered.
 */
#include "kernel/resources.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "kernel/c_string.h"
#include "kernel/memory.h"

namespace win16 {

// ----- ResourceName

ResourceName::ResourceName(const char* name) {
  if (IS_INTRESOURCE(name)) {
    isNumber_ = true;
    number_ = static_cast<WORD>(reinterpret_cast<std::uintptr_t>(name));
    return;
  }
  // A "#" name is a number written as text: "#12" becomes number 12, while "#12a", "#70000" or a
  // lone "#" stay names.
  if (name[0] == '#' && name[1] != '\0') {
    char* end = nullptr;
    const unsigned long n = std::strtoul(name + 1, &end, 10);
    if (*end == '\0' && n <= 0xFFFF) {
      isNumber_ = true;
      number_ = static_cast<WORD>(n);
      return;
    }
  }
  name_ = name;
}

bool ResourceName::matches(const ResourceName& other) const {
  // A number matches only the same number and never a name, so number 12 matches "#12" but not
  // "12".
  if (isNumber_ || other.isNumber_) return isNumber_ == other.isNumber_ && number_ == other.number_;
  // Names compare without regard to case, so "menu" matches "MENU".
  return name_.size() == other.name_.size() &&
         std::equal(name_.begin(), name_.end(), other.name_.begin(), [](char a, char b) {
           return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
         });
}

// ----- Resources

// Loaded copies live in global memory, which must outlast this registry.
Resources::Resources(Session& session) { session.part<Memory>(); }

HRSRC Resources::add(HINSTANCE instance, ResourceName type, ResourceName name, std::span<const std::byte> data) {
  return entries_.emplace(Entry{instance, std::move(type), std::move(name), data, HGLOBAL{}, 0});
}

HRSRC Resources::find(HINSTANCE instance, const ResourceName& name, const ResourceName& type) const {
  // forEach cannot stop early, so the first match in table order is kept and later matches are
  // skipped.
  HRSRC found;
  entries_.forEach([&](HRSRC h, const Entry& e) {
    if (!found && e.instance == instance && e.type.matches(type) && e.name.matches(name)) found = h;
  });
  return found;
}

Resources::Entry* Resources::entryLoadedAs(HGLOBAL loaded) const {
  Entry* found = nullptr;
  // Only entries with a live load are searched, so a block whose loads were counted down to zero
  // is no longer found.
  if (!loaded) return nullptr;
  entries_.forEach([&](HRSRC h, const Entry& e) {
    if (!found && e.loads && e.loaded == loaded) found = entries_.find(h);
  });
  return found;
}

void Resources::addString(HINSTANCE instance, UINT id, std::string_view text) {
  // Registering the same instance and id again replaces the earlier text.
  strings_[{instance.value(), id}] = std::string(text);
}

const std::string* Resources::string(HINSTANCE instance, UINT id) const {
  const auto it = strings_.find({instance.value(), id});
  return it == strings_.end() ? nullptr : &it->second;
}

// ----- Entry points

HRSRC RegisterResource(HINSTANCE instance, ResourceName type, ResourceName name, std::span<const std::byte> data) {
  return resources().add(instance, std::move(type), std::move(name), data);
}

std::span<const std::byte> ResourceBytes(HINSTANCE instance, HRSRC resource) {
  const Resources::Entry* e = resources().entry(resource);
  // A handle registered for another instance reads as empty, so SizeofResource answers 0 for it.
  return e && e->instance == instance ? e->data : std::span<const std::byte>{};
}

void RegisterString(HINSTANCE instance, UINT id, std::string_view text) { resources().addString(instance, id, text); }

HRSRC FindResource(HINSTANCE instance, ResourceName name, ResourceName type) {
  return resources().find(instance, name, type);
}

HGLOBAL LoadResource(HINSTANCE instance, HRSRC resource) {
  Resources::Entry* e = resources().entry(resource);
  if (!e || e->instance != instance) return HGLOBAL{};
  // Each further load shares the one copy and only counts up, so two loads need two FreeResource
  // calls before the block is freed.
  if (e->loads) {
    ++e->loads;
    return e->loaded;
  }
  const HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(e->data.size()));
  // A failed allocation leaves the entry unloaded, so a later call tries again.
  if (!copy) return HGLOBAL{};
  // Empty data still gets a block, but nothing is locked or copied into it.
  if (!e->data.empty()) {
    std::memcpy(GlobalLock(copy), e->data.data(), e->data.size());
    GlobalUnlock(copy);
  }
  e->loaded = copy;
  e->loads = 1;
  return copy;
}

void* LockResource(HGLOBAL loaded) { return GlobalLock(loaded); }
BOOL UnlockResource(HGLOBAL loaded) { return GlobalUnlock(loaded); }

BOOL FreeResource(HGLOBAL loaded) {
  Resources::Entry* e = resources().entryLoadedAs(loaded);
  // Answers TRUE for a block no load made or one already freed, and FALSE once a load is counted
  // down.
  if (!e) return TRUE;
  if (--e->loads == 0) {
    GlobalFree(e->loaded);
    e->loaded = HGLOBAL{};
  }
  return FALSE;
}

DWORD SizeofResource(HINSTANCE instance, HRSRC resource) {
  return static_cast<DWORD>(ResourceBytes(instance, resource).size());
}

int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size) {
  const std::string* text = resources().string(instance, id);
  // An unregistered string copies nothing and answers 0.
  return text ? copyTruncated(*text, buffer, size) : 0;
}

}  // namespace win16
