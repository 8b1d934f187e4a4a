/*
 * Tracks one mouse press on a toolbar button. The button down captures the mouse and stores the
 * position in tracked. Moves toggle the pressed look as the pointer leaves and re-enters the
 * button. The button up clicks only when it lands on the same enabled button. The parent receives
 * WM_COMMAND with TOOLBAR_BUTTONDOWN and TOOLBAR_BUTTONUP around the press, then the command
 * itself for a click.
 */
#include "toolbar_mouse.h"

#include <cstdint>

#include "toolbar_buttons.h"
#include "toolbar_layout.h"
#include "win16/user.h"

using namespace win16;

namespace {

bool IsEnabled(const ToolbarButton& b) { return (b.state & BUTTON_ENABLED) != 0; }

// Tells the parent that the press of a button began or ended.
void NotifyPress(HWND window, const ToolbarData& toolbar, std::uint16_t command, WORD code) {
  // wParam carries the toolbar's control id, lParam the button's command and the code.
  SendMessage(toolbar.parent, WM_COMMAND, GetWindowWord(window, GWW_ID), MAKELPARAM(command, code));
}

}  // namespace

void ToolbarButtonDown(HWND window, POINT point) {
  ToolbarData& toolbar = *ToolbarDataOf(window);
  const std::int16_t i = HitTest(toolbar, point);
  if (i < 0) return;
  // A disabled button is tracked too, so the parent hears its press, but it is not drawn pressed.
  toolbar.tracked = i;
  SetCapture(window);
  ToolbarButton& b = toolbar.buttons()[i];
  const std::uint16_t command = b.command;
  if (IsEnabled(b)) {
    b.state |= BUTTON_PRESSED;
    InvalidateButton(window, toolbar, i, false);
    UpdateWindow(window);
  }
  NotifyPress(window, *ToolbarDataOf(window), command, TOOLBAR_BUTTONDOWN);
}

void ToolbarMouseMove(HWND window, POINT point) {
  ToolbarData& toolbar = *ToolbarDataOf(window);
  if (toolbar.tracked == kNoButton) return;
  ToolbarButton& b = toolbar.buttons()[toolbar.tracked];
  if (GetCapture() != window) {
    // Another window took the mouse: the press ends here.
    const std::uint16_t command = b.command;
    const bool pressed = (b.state & BUTTON_PRESSED) != 0;
    toolbar.tracked = kNoButton;
    NotifyPress(window, toolbar, command, TOOLBAR_BUTTONUP);
    // Clears the pressed bit through the state message, which also redraws the button.
    if (pressed) SendMessage(window, TOOLBAR_PRESS, command, 0);
    return;
  }
  if (!IsEnabled(b)) return;
  const bool inside = HitTest(toolbar, point) == toolbar.tracked;
  // Redrawn only when being inside no longer matches the pressed look.
  if (inside == ((b.state & BUTTON_PRESSED) != 0)) return;
  b.state ^= BUTTON_PRESSED;
  InvalidateButton(window, toolbar, toolbar.tracked, false);
}

void ToolbarButtonUp(HWND window, POINT point) {
  ToolbarData* toolbar = ToolbarDataOf(window);
  if (toolbar->tracked == kNoButton) return;
  const int i = toolbar->tracked;
  const std::uint16_t command = toolbar->buttons()[i].command;
  ReleaseCapture();
  NotifyPress(window, *toolbar, command, TOOLBAR_BUTTONUP);
  // The parent may have changed the toolbar while it was told.
  toolbar = ToolbarDataOf(window);
  // A changed tracked position means the press was ended or moved during the notification.
  if (!toolbar || toolbar->tracked != i) return;
  ToolbarButton& b = toolbar->buttons()[i];
  if (!IsEnabled(b) || HitTest(*toolbar, point) != i) {
    // No click; the button pops up, also one disabled while it was held, which mouse moves
    // leave alone.
    if (b.state & BUTTON_PRESSED) {
      b.state &= static_cast<std::uint8_t>(~BUTTON_PRESSED);
      InvalidateButton(window, *toolbar, i, false);
    }
    toolbar->tracked = kNoButton;
    return;
  }
  b.state &= static_cast<std::uint8_t>(~BUTTON_PRESSED);
  if (b.style & STYLE_CHECK) {
    if (b.style & STYLE_GROUP) {
      // Clicking a group button that is already checked leaves it checked and sends no command.
      if (b.state & BUTTON_CHECKED) {
        toolbar->tracked = kNoButton;
        return;
      }
      b.state |= BUTTON_CHECKED;
      UncheckGroup(window, *toolbar, command);
    } else {
      b.state ^= BUTTON_CHECKED;
    }
    DropStripCache(*toolbar);
  }
  InvalidateButton(window, *toolbar, i, false);
  toolbar->tracked = kNoButton;
  // tracked is cleared before the command, so the parent's handling starts with no press in
  // progress.
  SendMessage(toolbar->parent, WM_COMMAND, command, 0);
}
