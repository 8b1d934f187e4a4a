/*
 * Builds the media window's right-click menu, shows it and turns its choices into window messages.
 * BuildPopupMenu makes the zoom, volume and speed submenus from fixed tables and hangs them under
 * the playback items, replacing any menu already in the record; OpenPopupMenu tracks it at the
 * click point, and OnMediaCommand maps the WM_COMMAND ids that come back onto zoom, volume, speed,
 * seek and playback messages.
 */
#include "media_menu.h"

#include <cstdint>

#include "win16/mci.h"
#include "win16/user.h"

using namespace win16;

namespace {

struct MenuEntry {
  UINT id;
  const char* text;
};

constexpr MenuEntry kZoomItems[] = {
    {kZoomHalf, "Half Size"}, {kZoomNormal, "Normal Size"}, {kZoomDouble, "Double Size"}};
constexpr MenuEntry kVolumeItems[] = {{kVolumeLoud, "Loud \t(200%)"}, {kVolumeNormal, "Normal \t(100%)"},
                                      {kVolumeHigh, "High \t(80%)"},  {kVolumeMedium, "Medium \t(50%)"},
                                      {kVolumeLow, "Low \t(30%)"},    {kVolumeMute, "Mute \t(0%)"}};
constexpr MenuEntry kSpeedItems[] = {{kSpeedFaster, "Faster \t(200%)"},
                                     {kSpeedFast, "Fast \t(150%)"},
                                     {kSpeedNormal, "Normal \t(100%)"},
                                     {kSpeedSlow, "Slow \t(50%)"},
                                     {kSpeedSlower, "Slower \t(20%)"}};
constexpr MenuEntry kPlaybackItems[] = {
    {MCI_PLAY, "&Play"}, {MCI_PAUSE, "P&ause"}, {MCI_STOP, "&Stop"}, {kRewindCommand, "&Rewind"}};

// Answers a null menu when the popup cannot be made; the items go in table order as plain string
// items.
template <std::size_t N>
HMENU MakeSubmenu(const MenuEntry (&items)[N]) {
  const HMENU menu = CreatePopupMenu();
  if (!menu) return HMENU{};
  for (const MenuEntry& item : items) AppendMenu(menu, 0, item.id, item.text);
  return menu;
}

void AppendSubmenu(HMENU menu, HMENU submenu, const char* text) {
  // A null submenu is left out, so a zoom menu not wanted or a submenu that failed just drops that
  // entry.
  if (submenu) AppendMenu(menu, MF_POPUP, static_cast<UINT>(submenu.param()), text);
}

bool IsPlaybackCommand(UINT id) { return id == MCI_PLAY || id == MCI_STOP || id == MCI_PAUSE; }

}  // namespace

void BuildPopupMenu(MediaWindowData& data) {
  // Zoom only for a window with video whose destination is fitted to its size.
  const bool withZoom = data.hasVideoWindow && !(data.style & MWS_NOVIDEOFIT);
  const HMENU zoom = withZoom ? MakeSubmenu(kZoomItems) : HMENU{};
  const HMENU volume = MakeSubmenu(kVolumeItems);
  const HMENU speed = MakeSubmenu(kSpeedItems);

  const HMENU popup = CreatePopupMenu();
  if (!popup) {
    // The submenus are destroyed here because no menu holds them yet; the popup already in the
    // record stays.
    for (const HMENU submenu : {zoom, volume, speed})
      if (submenu) DestroyMenu(submenu);
    return;
  }
  for (const MenuEntry& item : kPlaybackItems) AppendMenu(popup, 0, item.id, item.text);
  AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
  AppendSubmenu(popup, zoom, "&Window");
  AppendSubmenu(popup, volume, "&Volume");
  AppendSubmenu(popup, speed, "&Speed");

  // The old menu is destroyed only once the new one is complete.
  if (data.popupMenu) DestroyMenu(data.popupMenu);
  data.popupMenu = popup;
}

LRESULT OpenPopupMenu(MediaWindowData& data, UINT message, WPARAM wParam, LPARAM lParam) {
  // WM_PARENTNOTIFY opens the menu only for a right button press in a child.
  if (!data.popupMenu || (message == WM_PARENTNOTIFY && LOWORD(wParam) != WM_RBUTTONDOWN))
    return DefaultProcessing(data, message, wParam, lParam);
  POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  // WM_NCRBUTTONDOWN already gives screen coordinates; the other messages give client ones.
  if (message != WM_NCRBUTTONDOWN) ClientToScreen(data.window, &at);
  // The menu runs its own loop; the choice comes back later as WM_COMMAND.
  TrackPopupMenu(data.popupMenu, TPM_RIGHTBUTTON, at.x, at.y, 0, data.window, nullptr);
  return 0;
}

LRESULT OnMediaCommand(MediaWindowData& data, WPARAM wParam, LPARAM lParam) {
  const HWND window = data.window;
  const WORD id = LOWORD(wParam);
  // Each thousand of ids picks one setting: zoom gets id - 1000, volume and speed get id * 10
  // minus their base, so speed id 3015 gives 150 and volume id 2050 gives 500.
  if (id >= 1000 && id < 2000) SendMessage(window, MWM_SETZOOM, 0, id - 1000);
  // Play, Pause and Stop are kept out of the volume range so they go on as playback commands.
  if (id >= 2000 && id < 3000 && !IsPlaybackCommand(id)) SendMessage(window, MWM_SETVOLUME, 0, id * 10 - 20000);
  if (id >= 3000 && id < 4000) SendMessage(window, MWM_SETSPEED, 0, id * 10 - 30000);

  // Rewind answers with the seek's result.
  if (id == kRewindCommand) return SendMessage(window, MCI_SEEK, 0, kMediaStart);
  if (IsPlaybackCommand(id)) {
    SendMessage(window, id, 0, 0);
    return 0;
  }
  // Zoom, volume, speed and every other id also reach the default handling.
  return DefaultProcessing(data, WM_COMMAND, wParam, lParam);
}
