// Logical palettes and the system palette they are realised into. On the 8-bit screen the
// system palette is the framebuffer's 256-entry hardware palette: the 20 static colours sit in
// slots 0-9 and 246-255, and realisations claim the slots between.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "display/framebuffer.h"
#include "gdi_object.h"
#include "win16/gdi.h"

namespace win16 {

// A realisation's search, from what it depends on to what it gave: the same palette realised
// again into the same system palette (a video drawn frame after frame) takes the outcome
// instead of searching the 256 slots for each entry anew.
struct PaletteSearch {
  // From: the entries, the realising owner and the system palette once the owner's old slots are
  // given back.
  std::vector<PALETTEENTRY> entries;
  WORD owner = 0;
  std::array<HardwareColor, 256> hardware{};
  std::array<WORD, 256> owners{};
  // To:
  std::vector<BYTE> slots;
  std::array<HardwareColor, 256> hardwareAfter{};
  std::array<WORD, 256> ownersAfter{};
  bool changed = false;

  bool startsFrom(const std::vector<PALETTEENTRY>& e, WORD o, const std::array<HardwareColor, 256>& hw,
                  const std::array<WORD, 256>& own) const;
};

class Palette final : public GdiObject {
 public:
  explicit Palette(std::vector<PALETTEENTRY> initial) : GdiObject(GdiKind::Palette), entries(std::move(initial)) {}

  std::vector<PALETTEENTRY> entries;
  // After a realisation on the 8-bit screen: the hardware slot of each entry.
  std::vector<BYTE> slots;
  bool realized = false;
  std::unique_ptr<PaletteSearch> lastSearch;

  // The entry whose colour is nearest, by squared distance.
  UINT nearestEntry(COLORREF color) const;
};

inline constexpr int kStaticColorCount = 20;
// The static colours in slot order: ten at the bottom of the hardware palette, ten at the top.
const std::array<PALETTEENTRY, kStaticColorCount>& staticColors();
constexpr int staticSlot(int i) { return i < 10 ? i : 236 + i; }
constexpr bool isStaticSlot(int slot) { return slot < 10 || slot >= 246; }

class SystemPalette {
 public:
  bool isPalettised() const;
  COLORREF slotColor(int slot) const;

  // Nearest among the static colours, which is where plain RGB colours go.
  BYTE nearestStatic(COLORREF color) const;
  // Nearest among the static colours and the slots realised palettes hold.
  BYTE nearestInUse(COLORREF color) const;
  // The slot that entry `i` of `palette` draws with (realised or not).
  BYTE slotOf(const Palette& palette, UINT i) const;

  struct Result {
    UINT mapped = 0;       // entries whose slot changed
    bool changed = false;  // the hardware palette itself changed
  };
  // Foreground realisation may take back every slot others hold; background takes only free
  // ones and otherwise matches to the nearest colour.
  Result realize(Palette& palette, WORD owner, bool background);

  // Gives back the slots a deleted palette held.
  void release(WORD owner);

 private:
  bool isFree(int slot) const { return !isStaticSlot(slot) && owner_[static_cast<std::size_t>(slot)] == 0; }
  void setSlot(int slot, const PALETTEENTRY& e, WORD owner, bool& changed);
  // The slot of each entry, claiming slots for `owner` as needed.
  std::vector<BYTE> searchSlots(const std::vector<PALETTEENTRY>& entries, WORD owner, bool& changed);
  // The session's screen, with the static colours loaded the first time it is seen (the host
  // may install its display after GDI started).
  Framebuffer& screen() const;

  mutable const Framebuffer* prepared_ = nullptr;
  mutable std::array<WORD, 256> owner_{};  // 0 = free
};

}  // namespace win16
