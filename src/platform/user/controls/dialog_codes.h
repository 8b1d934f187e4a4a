// The WM_GETDLGCODE bits the controls answer, by their documented values.
#pragma once

#include "win16/types.h"

namespace win16::dialog_code {

inline constexpr LRESULT kWantArrows = 0x0001;
inline constexpr LRESULT kWantAllKeys = 0x0004;
inline constexpr LRESULT kHasSetSel = 0x0008;
inline constexpr LRESULT kWantChars = 0x0080;

}  // namespace win16::dialog_code
