// The program's module instance with its resources, as loading the program's executable makes it.
#pragma once

#include "win16/types.h"

win16::HINSTANCE CreateProgramInstance();
