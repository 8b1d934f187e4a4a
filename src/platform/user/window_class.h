// A registered window class.
#pragma once

#include <string>
#include <vector>

#include "win16/user.h"

namespace win16 {

struct WindowClass {
  ATOM atom = 0;
  std::string name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int classExtraBytes = 0;
  int windowExtraBytes = 0;
  HINSTANCE instance;
  HICON icon;
  HCURSOR cursor;
  HBRUSH background;
  bool hasMenuName = false;
  std::string menuName;
  std::vector<BYTE> extra;
  int windowCount = 0;  // a class in use cannot be unregistered
};

}  // namespace win16
