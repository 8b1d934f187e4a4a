// Menus and accelerators.
#pragma once

#include "win16/types.h"

namespace win16 {}  // namespace win16
