/*
 * Makes the program's module instance and registers its resources under it.
 */
#include "program_instance.h"

#include "resources/app_resources.h"
#include "win16/kernel.h"

win16::HINSTANCE CreateProgramInstance() {
  const win16::HINSTANCE instance = win16::CreateModuleInstance("QUENZAR");
  RegisterAppResources(instance);
  return instance;
}
