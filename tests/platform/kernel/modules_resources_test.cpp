/*
 * Checks the module table. Resources registered under an instance are found by name without regard
 * to case, by number or by a "#" string, and are loaded with a use count. String resources are
 * copied with truncation, exports are found by ordinal or by name, and instances of one name share
 * a module. Everything looked up is first registered from in-program data through
 * RegisterResource, RegisterString or RegisterExport, so each test creates the instances and
 * exports it then queries.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kernel/modules.h"
#include "platform_test.h"
#include "win16/kernel.h"

using namespace win16;

namespace {

class ModulesTest : public quenzar::testing::PlatformTest {};

// Used as a resource body; its size and both fields are read back through LockResource, which
// shows the registered bytes come back whole, pointer included.
struct MenuData {
  int items;
  const char* first;
};
constexpr MenuData kAppMenu{3, "&File"};
constexpr char kIcon[] = "icon-bits";

// Both functions are used only for their addresses: one is registered as an export, the other
// turned into a procedure instance.
int answer42() { return 42; }
BOOL dialogProc(HWND, UINT, WPARAM, LPARAM) { return TRUE; }

TEST_F(ModulesTest, ResourcesAreFoundByNameWithoutRegardToCaseAndByNumber) {
  const HINSTANCE instance = CreateModuleInstance("QUENZAR");
  // In the Win16 convention, values below 32 are error codes, so a valid instance handle is at
  // least 32.
  ASSERT_GE(instance.value(), 32);
  const HRSRC menu = RegisterResource(instance, RT_MENU, "APPMENU", kAppMenu);
  RegisterResource(instance, RT_ICON, "APPICON", std::as_bytes(std::span(kIcon)));
  const HRSRC bitmap = RegisterResource(instance, RT_BITMAP, 959, kAppMenu);

  EXPECT_EQ(FindResource(instance, "AppMenu", RT_MENU), menu);
  EXPECT_EQ(FindResource(instance, "appmenu", MAKEINTRESOURCE(RT_MENU)), menu);
  EXPECT_FALSE(FindResource(instance, "AppMenu", RT_DIALOG)) << "the type must match";
  EXPECT_EQ(FindResource(instance, MAKEINTRESOURCE(959), RT_BITMAP), bitmap);
  // "#959" names resource number 959, whereas a plain "959" is taken as a name and finds nothing.
  EXPECT_EQ(FindResource(instance, "#959", RT_BITMAP), bitmap);
  EXPECT_FALSE(FindResource(instance, "959", RT_BITMAP)) << "a name is not a number";
  EXPECT_FALSE(FindResource(instance, MAKEINTRESOURCE(300), RT_BITMAP));
  EXPECT_FALSE(FindResource(CreateModuleInstance("OTHER"), "AppMenu", RT_MENU));

  EXPECT_EQ(SizeofResource(instance, menu), sizeof(MenuData));
  const HGLOBAL loaded = LoadResource(instance, menu);
  ASSERT_TRUE(loaded);
  // A second load returns the same block and raises a use count, so two FreeResource calls are
  // needed before GlobalSize reads 0. A third call answers TRUE, the failure value.
  EXPECT_EQ(LoadResource(instance, menu), loaded) << "loaded twice: the same block";
  const auto* data = static_cast<const MenuData*>(LockResource(loaded));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->items, 3);
  EXPECT_STREQ(data->first, "&File");
  UnlockResource(loaded);
  EXPECT_FALSE(FreeResource(loaded));
  EXPECT_NE(GlobalSize(loaded), 0u) << "still loaded once";
  EXPECT_FALSE(FreeResource(loaded));
  EXPECT_EQ(GlobalSize(loaded), 0u);
  EXPECT_TRUE(FreeResource(loaded)) << "freed more often than loaded";
}

TEST_F(ModulesTest, LoadStringTruncatesToTheBufferAndAnswersTheLengthCopied) {
  const HINSTANCE instance = CreateModuleInstance("QUENZAR");
  RegisterString(instance, 352, "386 Enhanced mode");
  char buf[130];
  // LoadString copies at most the buffer size less one and answers the count copied: all 17
  // characters fit in 130, a buffer of 4 takes "386", and a buffer of 0 takes nothing.
  EXPECT_EQ(LoadString(instance, 352, buf, sizeof buf), 17);
  EXPECT_STREQ(buf, "386 Enhanced mode");
  EXPECT_EQ(LoadString(instance, 352, buf, 4), 3);
  EXPECT_STREQ(buf, "386");
  EXPECT_EQ(LoadString(instance, 352, buf, 0), 0);
  EXPECT_EQ(LoadString(instance, 351, buf, sizeof buf), 0) << "missing";
  EXPECT_EQ(LoadString(HINSTANCE{}, 352, buf, sizeof buf), 0);
}

TEST_F(ModulesTest, ModulesAndExportsAreFoundByNameAndOrdinal) {
  EXPECT_TRUE(GetModuleHandle("GDI"));
  // Module names match with or without the .exe ending and without regard to case.
  EXPECT_EQ(GetModuleHandle("gdi.exe"), GetModuleHandle("GDI"));
  EXPECT_FALSE(GetModuleHandle("NOSUCH"));
  // Ordinal 461 answers nothing until RegisterExport below supplies it.
  EXPECT_EQ(GetProcAddress(GetModuleHandle("GDI"), MAKEINTRESOURCE(461)), nullptr) << "nothing provided yet";

  const auto proc = reinterpret_cast<FARPROC>(&answer42);
  RegisterExport("GDI", 461, "SetObjectOwner", proc);
  const HMODULE gdi = GetModuleHandle("GDI");
  EXPECT_EQ(GetProcAddress(gdi, MAKEINTRESOURCE(461)), proc);
  EXPECT_EQ(GetProcAddress(gdi, 461), proc);
  EXPECT_EQ(GetProcAddress(gdi, "setobjectowner"), proc);
  EXPECT_EQ(GetProcAddress(gdi, 462), nullptr);
  EXPECT_EQ(GetProcAddress(HMODULE{}, 461), nullptr);

  const HINSTANCE instance = CreateModuleInstance("QUENZAR");
  EXPECT_EQ(ModuleOfInstance(instance), GetModuleHandle("QUENZAR"));
  // The same name in another case gets a new instance handle but resolves to the same module.
  const HINSTANCE second = CreateModuleInstance("Quenzar");
  EXPECT_NE(second, instance);
  EXPECT_EQ(ModuleOfInstance(second), ModuleOfInstance(instance)) << "a second copy shares the module";

  // A procedure instance is the procedure, with its type kept.
  const DLGPROC thunk = MakeProcInstance(&dialogProc, instance);
  // MakeProcInstance hands back the procedure itself, so FreeProcInstance has nothing to release
  // beyond accepting it.
  EXPECT_EQ(thunk, &dialogProc);
  FreeProcInstance(thunk);
}

}  // namespace
