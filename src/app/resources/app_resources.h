// The program's resources: the menus, the accelerator table and the string table, declared as
// data and registered with the platform for the program's instance.
#pragma once

#include "win16/types.h"

void RegisterAppResources(win16::HINSTANCE instance);
