// The resource registry: the menus, accelerators, dialogs, icons, bitmaps and strings a program
// declares as C++ data, found by type and name or number.
#pragma once

#include <map>
#include <span>
#include <string>
#include <utility>

#include "kernel/handle_table.h"
#include "kernel/session.h"
#include "win16/kernel.h"

namespace win16 {

class Resources final : public SessionPart {
 public:
  struct Entry {
    HINSTANCE instance;
    ResourceName type;
    ResourceName name;
    std::span<const std::byte> data;
    HGLOBAL loaded;  // the copy LoadResource made, while `loads` is not 0
    unsigned loads = 0;
  };

  explicit Resources(Session& session);

  HRSRC add(HINSTANCE instance, ResourceName type, ResourceName name, std::span<const std::byte> data);
  HRSRC find(HINSTANCE instance, const ResourceName& name, const ResourceName& type) const;
  Entry* entry(HRSRC h) const { return entries_.find(h); }
  Entry* entryLoadedAs(HGLOBAL loaded) const;

  void addString(HINSTANCE instance, UINT id, std::string_view text);
  const std::string* string(HINSTANCE instance, UINT id) const;

 private:
  HandleTable<Entry, HRSRC> entries_;
  std::map<std::pair<WORD, UINT>, std::string> strings_;
};

inline Resources& resources() { return Session::current().part<Resources>(); }

}  // namespace win16
