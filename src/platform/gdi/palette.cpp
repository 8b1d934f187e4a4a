/*
 * Maps logical palettes onto the 256-entry hardware palette of the screen framebuffer and matches
 * colours against it. SystemPalette keeps one owner word per hardware slot, with zero meaning
 * free. realize clears or releases owners, then searchSlots collapses each entry onto a matching
 * slot in use, claims a free slot between 10 and 245, or falls back to the nearest colour in use.
 * Each realisation's inputs and results are cached in the palette's PaletteSearch, so an identical
 * repeat copies the stored tables instead of searching. Every access goes through screen(), which
 * reloads the static colours whenever the display's framebuffer changes.
 */
#include "palette.h"

#include <limits>

#include "display/display.h"

namespace win16 {

namespace {
// Squared RGB distance, at most 3 × 255² = 195075, well inside int. No square root is taken
// because only the order of distances matters.
int distance(int r1, int g1, int b1, int r2, int g2, int b2) {
  return (r1 - r2) * (r1 - r2) + (g1 - g2) * (g1 - g2) + (b1 - b2) * (b1 - b2);
}
int distance(COLORREF c, const PALETTEENTRY& e) {
  return distance(GetRValue(c), GetGValue(c), GetBValue(c), e.peRed, e.peGreen, e.peBlue);
}
bool sameColor(const PALETTEENTRY& a, const HardwareColor& b) {
  return a.peRed == b.red && a.peGreen == b.green && a.peBlue == b.blue;
}
}  // namespace

const std::array<PALETTEENTRY, kStaticColorCount>& staticColors() {
  static constexpr std::array<PALETTEENTRY, kStaticColorCount> kColours{{
      {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},   {0, 0, 128, 0},
      {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0}, {192, 220, 192, 0}, {166, 202, 240, 0},
      {255, 251, 240, 0}, {160, 160, 164, 0}, {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},
      {255, 255, 0, 0},   {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0},
  }};
  return kColours;
}

// Strict less-than keeps the first of equally near entries, and an exact match ends the scan
// early. An empty palette returns 0.
UINT Palette::nearestEntry(COLORREF color) const {
  UINT best = 0;
  int bestDistance = std::numeric_limits<int>::max();
  for (UINT i = 0; i < entries.size(); ++i) {
    const int d = distance(color, entries[i]);
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
      if (d == 0) break;
    }
  }
  return best;
}

Framebuffer& SystemPalette::screen() const {
  Framebuffer& fb = display().screen();
  // The framebuffer address is compared, so a newly installed screen gets the static colours and
  // an empty owner table even after GDI has already run.
  if (prepared_ != &fb) {
    prepared_ = &fb;
    // The owner table is reset for any new framebuffer, palettised or not.
    owner_.fill(0);
    if (fb.isPalettised()) {
      auto& hw = fb.palette();
      for (int i = 0; i < kStaticColorCount; ++i) {
        const PALETTEENTRY& e = staticColors()[static_cast<std::size_t>(i)];
        hw[static_cast<std::size_t>(staticSlot(i))] = HardwareColor{e.peRed, e.peGreen, e.peBlue};
      }
      // Every pixel must be redrawn, since what its palette index means has changed.
      fb.markAllDirty();
    }
  }
  return fb;
}

bool SystemPalette::isPalettised() const { return screen().isPalettised(); }

COLORREF SystemPalette::slotColor(int slot) const {
  // Masking with 0xFF keeps the index inside the 256 slots: slot 0x1FE reads slot 0xFE.
  const HardwareColor& c = screen().palette()[static_cast<std::size_t>(slot & 0xFF)];
  return RGB(c.red, c.green, c.blue);
}

BYTE SystemPalette::nearestStatic(COLORREF color) const {
  int best = 0;
  int bestDistance = std::numeric_limits<int>::max();
  for (int i = 0; i < kStaticColorCount; ++i) {
    const int d = distance(color, staticColors()[static_cast<std::size_t>(i)]);
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  // Returns the hardware slot, not the table index: a nearest static colour at index 12 becomes
  // slot 236 + 12 = 248.
  return static_cast<BYTE>(staticSlot(best));
}

BYTE SystemPalette::nearestInUse(COLORREF color) const {
  int best = 0;
  int bestDistance = std::numeric_limits<int>::max();
  const auto& hw = screen().palette();
  for (int slot = 0; slot < 256; ++slot) {
    // Free non-static slots still hold stale colours from earlier owners, so they are skipped.
    // Static slots always count, so the result is always a slot whose colour is current.
    if (!isStaticSlot(slot) && owner_[static_cast<std::size_t>(slot)] == 0) continue;
    const HardwareColor& c = hw[static_cast<std::size_t>(slot)];
    const int d = distance(GetRValue(color), GetGValue(color), GetBValue(color), c.red, c.green, c.blue);
    if (d < bestDistance) {
      bestDistance = d;
      best = slot;
    }
  }
  return static_cast<BYTE>(best);
}

BYTE SystemPalette::slotOf(const Palette& palette, UINT i) const {
  if (palette.entries.empty()) return 0;
  // An out-of-range index falls back to entry 0 rather than failing.
  if (i >= palette.entries.size()) i = 0;
  // Stored slots are trusted only while the palette is realised; SetPaletteEntries and
  // UnrealizeObject clear that flag.
  if (palette.realized && i < palette.slots.size()) return palette.slots[i];
  const PALETTEENTRY& e = palette.entries[i];
  // An explicit entry's low byte, peRed, is itself the hardware slot, the same slot searchSlots
  // derives for it.
  if (e.peFlags & PC_EXPLICIT) return static_cast<BYTE>(e.peRed);
  return nearestInUse(RGB(e.peRed, e.peGreen, e.peBlue));
}

void SystemPalette::setSlot(int slot, const PALETTEENTRY& e, WORD owner, bool& changed) {
  HardwareColor& c = screen().palette()[static_cast<std::size_t>(slot)];
  // changed is raised only for a real colour change, so reclaiming a slot that already shows the
  // colour forces no full redraw. The owner is written either way.
  if (!sameColor(e, c)) {
    c = HardwareColor{e.peRed, e.peGreen, e.peBlue};
    changed = true;
  }
  owner_[static_cast<std::size_t>(slot)] = owner;
}

bool PaletteSearch::startsFrom(const std::vector<PALETTEENTRY>& e, WORD o, const std::array<HardwareColor, 256>& hw,
                               const std::array<WORD, 256>& own) const {
  // All four inputs must match. The hardware and owner tables are compared as they stand after
  // realize has cleared or released owners.
  return o == owner && e == entries && hw == hardware && own == owners;
}

std::vector<BYTE> SystemPalette::searchSlots(const std::vector<PALETTEENTRY>& entries, WORD owner, bool& changed) {
  const auto& hw = screen().palette();
  std::vector<BYTE> slots(entries.size(), 0);
  for (std::size_t k = 0; k < entries.size(); ++k) {
    const PALETTEENTRY& e = entries[k];
    int slot = -1;
    if (e.peFlags & PC_EXPLICIT) {
      // The entry names a hardware slot by its low word.
      slot = (e.peRed | (e.peGreen << 8)) & 0xFF;
    } else {
      // PC_RESERVED and PC_NOCOLLAPSE entries never share a slot in use, so they always look for a
      // free slot first.
      if (!(e.peFlags & (PC_RESERVED | PC_NOCOLLAPSE))) {
        // Collapse onto a slot in use that already shows the colour.
        for (int s = 0; s < 256 && slot < 0; ++s)
          if ((isStaticSlot(s) || owner_[static_cast<std::size_t>(s)] != 0) &&
              sameColor(e, hw[static_cast<std::size_t>(s)]))
            slot = s;
      }
      if (slot < 0) {
        // A free slot, preferring one that already holds the colour so nothing changes.
        for (int s = 10; s < 246 && slot < 0; ++s)
          if (isFree(s) && sameColor(e, hw[static_cast<std::size_t>(s)])) slot = s;
        for (int s = 10; s < 246 && slot < 0; ++s)
          if (isFree(s)) slot = s;
        // Claims are made during the loop, so later entries see them. With a non-zero owner, a
        // duplicate colour later in the same palette collapses onto the slot just claimed.
        if (slot >= 0) setSlot(slot, e, owner, changed);
      }
      // When no free slot is left, the entry is approximated by the nearest colour in use and
      // claims nothing.
      if (slot < 0) slot = nearestInUse(RGB(e.peRed, e.peGreen, e.peBlue));
    }
    slots[k] = static_cast<BYTE>(slot);
  }
  return slots;
}

SystemPalette::Result SystemPalette::realize(Palette& palette, WORD owner, bool background) {
  Result result;
  // On a direct-colour screen nothing is mapped, and the palette's realized flag is left as it
  // was.
  if (!isPalettised()) return result;
  if (!background) {
    // The foreground palette may claim every non-static slot; the colours stay until reused.
    for (WORD& o : owner_) o = 0;
  } else {
    // Background realisation gives back only this owner's previous slots before searching.
    release(owner);
  }
  auto& hw = screen().palette();
  // The search depends on nothing else, so the same start gives the same outcome.
  const PaletteSearch* last = palette.lastSearch.get();
  // The cache key is taken after the release step, so a palette realised again over an unchanged
  // system palette hits the cache.
  if (!last || !last->startsFrom(palette.entries, owner, hw, owner_)) {
    auto search = std::make_unique<PaletteSearch>();
    search->entries = palette.entries;
    search->owner = owner;
    search->hardware = hw;
    search->owners = owner_;
    search->slots = searchSlots(palette.entries, owner, search->changed);
    search->hardwareAfter = hw;
    search->ownersAfter = owner_;
    palette.lastSearch = std::move(search);
    last = palette.lastSearch.get();
  }
  // Hit or miss, the stored after-state is copied into the live tables. On a miss this only
  // re-copies what searchSlots just left.
  hw = last->hardwareAfter;
  owner_ = last->ownersAfter;
  result.changed = last->changed;
  for (std::size_t k = 0; k < last->slots.size(); ++k)
    if (!palette.realized || k >= palette.slots.size() || palette.slots[k] != last->slots[k]) ++result.mapped;
  palette.slots = last->slots;
  palette.realized = true;
  // On a cache hit, changed repeats the original search's value, so a repeat whose first run
  // changed the hardware marks the screen dirty again.
  if (result.changed) screen().markAllDirty();
  return result;
}

void SystemPalette::release(WORD owner) {
  // Only ownership is dropped. The colours stay in their hardware slots, and the slots become free
  // for later claims.
  for (WORD& o : owner_)
    if (o == owner) o = 0;
}

}  // namespace win16
