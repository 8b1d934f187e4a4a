// The multiple-document interface: the MDI client class, frames and children.
#pragma once

#include "win16/types.h"

namespace win16 {}  // namespace win16
