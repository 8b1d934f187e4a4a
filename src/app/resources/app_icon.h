// The program's icon, APPICON, built from a small picture in the source.
#pragma once

#include "win16/types.h"

void RegisterAppIcon(win16::HINSTANCE instance);
