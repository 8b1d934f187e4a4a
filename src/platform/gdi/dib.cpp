#include "dib.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <unordered_map>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "gdi_state.h"
#include "palette.h"

namespace win16 {

namespace {

// DIBs wider or taller than this are refused rather than risking size overflow.
constexpr int kMaxDibSide = 1 << 15;

const BYTE* colorTable(const BITMAPINFO& info) { return reinterpret_cast<const BYTE*>(&info) + info.bmiHeader.biSize; }

COLORREF rgbEntry(const BITMAPINFO& info, int i) {
  RGBQUAD q;
  std::memcpy(&q, colorTable(info) + static_cast<std::size_t>(i) * 4, 4);
  return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

WORD palEntry(const BITMAPINFO& info, int i) {
  WORD w;
  std::memcpy(&w, colorTable(info) + static_cast<std::size_t>(i) * 2, 2);
  return w;
}

int readIndex(const BYTE* row, int x, int bits) {
  switch (bits) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4: return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F;
    default: return row[x];
  }
}

void writeIndex(BYTE* row, int x, int bits, int value) {
  switch (bits) {
    case 1: {
      const BYTE bit = static_cast<BYTE>(0x80 >> (x & 7));
      row[x >> 3] = static_cast<BYTE>(value ? row[x >> 3] | bit : row[x >> 3] & ~bit);
      break;
    }
    case 4: {
      const int shift = (x & 1) ? 0 : 4;
      row[x >> 1] = static_cast<BYTE>((row[x >> 1] & ~(0x0F << shift)) | ((value & 0x0F) << shift));
      break;
    }
    default: row[x] = static_cast<BYTE>(value);
  }
}

// Whether the table keeps every byte as it is, as a capture through the palette that mirrors the
// hardware slots does.
bool isIdentity(const std::array<BYTE, 256>& table) {
  for (std::size_t i = 0; i < table.size(); ++i)
    if (table[i] != i) return false;
  return true;
}

#if defined(__x86_64__) && defined(__GNUC__)
// 32 bytes at a time through the table as sixteen tables of 16 entries: each byte's low four bits
// pick the entry in every one of them, its high four bits the table. Answers how many bytes it
// mapped (a whole number of 32).
__attribute__((target("avx2"))) std::size_t mapBytesAvx2(const BYTE* in, BYTE* out, std::size_t n,
                                                         const std::array<BYTE, 256>& table) {
  if (n < 32) return 0;
  __m256i parts[16];
  for (std::size_t k = 0; k < 16; ++k)
    parts[k] = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(table.data() + 16 * k)));
  const __m256i lowBits = _mm256_set1_epi8(0x0F);
  std::size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
    const __m256i low = _mm256_and_si256(bytes, lowBits);
    const __m256i high = _mm256_and_si256(_mm256_srli_epi16(bytes, 4), lowBits);
    __m256i mapped = _mm256_shuffle_epi8(parts[0], low);
    for (int k = 1; k < 16; ++k) {
      const __m256i inPart = _mm256_cmpeq_epi8(high, _mm256_set1_epi8(static_cast<char>(k)));
      mapped = _mm256_blendv_epi8(mapped, _mm256_shuffle_epi8(parts[k], low), inPart);
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), mapped);
  }
  return i;
}
#endif

// out[i] = table[in[i]]: 32 bytes at a time with AVX2, else eight bytes to a load and a store
// where the rows allow; a plain copy through an identity table.
void mapBytes(const BYTE* in, BYTE* out, std::size_t n, const std::array<BYTE, 256>& table, bool identity) {
  if (identity) {
    std::memcpy(out, in, n);
    return;
  }
  std::size_t i = 0;
#if defined(__x86_64__) && defined(__GNUC__)
  if (__builtin_cpu_supports("avx2")) i = mapBytesAvx2(in, out, n, table);
#endif
  if constexpr (std::endian::native == std::endian::little) {
    for (; i + 8 <= n; i += 8) {
      std::uint64_t v;
      std::memcpy(&v, in + i, 8);
      std::uint64_t mapped = 0;
      for (int k = 0; k < 8; ++k) mapped |= std::uint64_t{table[(v >> (8 * k)) & 0xFF]} << (8 * k);
      std::memcpy(out + i, &mapped, 8);
    }
  }
  for (; i < n; ++i) out[i] = table[in[i]];
}

int squaredDistance(COLORREF a, COLORREF b) {
  const int dr = GetRValue(a) - GetRValue(b), dg = GetGValue(a) - GetGValue(b), db = GetBValue(a) - GetBValue(b);
  return dr * dr + dg * dg + db * db;
}

int nearestIn(const std::vector<COLORREF>& table, COLORREF c) {
  int best = 0;
  int bestDistance = std::numeric_limits<int>::max();
  for (std::size_t i = 0; i < table.size(); ++i) {
    const int d = squaredDistance(table[i], c);
    if (d < bestDistance) {
      bestDistance = d;
      best = static_cast<int>(i);
      if (d == 0) break;
    }
  }
  return best;
}

// The colour table GDI gives DIBs of a depth the source has no palette for.
std::vector<COLORREF> standardTable(int bits) {
  static constexpr std::array<COLORREF, 16> kVga{
      RGB(0, 0, 0),     RGB(128, 0, 0),     RGB(0, 128, 0),     RGB(128, 128, 0),  RGB(0, 0, 128), RGB(128, 0, 128),
      RGB(0, 128, 128), RGB(192, 192, 192), RGB(128, 128, 128), RGB(255, 0, 0),    RGB(0, 255, 0), RGB(255, 255, 0),
      RGB(0, 0, 255),   RGB(255, 0, 255),   RGB(0, 255, 255),   RGB(255, 255, 255)};
  if (bits == 1) return {RGB(0, 0, 0), RGB(255, 255, 255)};
  if (bits == 4) return std::vector<COLORREF>(kVga.begin(), kVga.end());
  // 8 bits: three bits of red, three of green, two of blue, so every entry is a distinct colour
  // and a DIB's indices come back as they went in.
  std::vector<COLORREF> t(256, 0);
  for (int i = 0; i < 256; ++i)
    t[static_cast<std::size_t>(i)] = RGB(static_cast<BYTE>((i >> 5) * 255 / 7),
                                         static_cast<BYTE>(((i >> 2) & 7) * 255 / 7), static_cast<BYTE>((i & 3) * 85));
  return t;
}

// Table indexes of source pixel values, -1 until known: a flat table for palette and
// monochrome pixels, a map for true colour.
class IndexCache {
 public:
  IndexCache() { small_.fill(-1); }
  int& operator[](std::uint32_t v) {
    if (v < small_.size()) return small_[v];
    return large_.try_emplace(v, -1).first->second;
  }

 private:
  std::array<int, 256> small_;
  std::unordered_map<std::uint32_t, int> large_;
};

}  // namespace

int dibColorCount(const BITMAPINFOHEADER& h) {
  if (h.biBitCount > 8) return 0;
  const int full = 1 << h.biBitCount;
  return h.biClrUsed != 0 ? static_cast<int>(std::min<DWORD>(h.biClrUsed, static_cast<DWORD>(full))) : full;
}

std::optional<DibView> viewDib(const BITMAPINFO* info, const void* bits, UINT usage) {
  if (!info) return std::nullopt;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biCompression != BI_RGB) return std::nullopt;
  if (h.biBitCount != 1 && h.biBitCount != 4 && h.biBitCount != 8 && h.biBitCount != 24) return std::nullopt;
  if (h.biWidth <= 0 || h.biWidth > kMaxDibSide || h.biHeight == 0 || h.biHeight > kMaxDibSide ||
      h.biHeight < -kMaxDibSide)
    return std::nullopt;
  if (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS) return std::nullopt;
  DibView v;
  v.width = h.biWidth;
  v.height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  v.topDown = h.biHeight < 0;
  v.bits = h.biBitCount;
  v.rowBytes = dibRowBytes(v.width, v.bits);
  v.info = info;
  v.colorCount = dibColorCount(h);
  v.usage = usage;
  v.pixels = static_cast<const BYTE*>(bits);
  return v;
}

void copyDib24ToRgb32(const DibView& dib, const RECT& source, const Surface& out, const RECT& dest,
                      const std::vector<RECT>& clip) {
  const RECT screen = out.bounds();
  for (const RECT& c : clip) {
    RECT r{std::max({c.left, dest.left, screen.left}), std::max({c.top, dest.top, screen.top}),
           std::min({c.right, dest.right, screen.right}), std::min({c.bottom, dest.bottom, screen.bottom})};
    if (r.left >= r.right || r.top >= r.bottom) continue;
    for (int y = r.top; y < r.bottom; ++y) {
      const BYTE* from = dib.rowFromTop(source.top + (y - dest.top)) +
                         static_cast<std::size_t>(source.left + (r.left - dest.left)) * 3;
      BYTE* to = out.row(y) + static_cast<std::size_t>(r.left) * 4;
      // Whole 4-byte loads for all but the last pixel, whose fourth byte may lie past the row.
      for (int x = r.left; x < r.right - 1; ++x, from += 3, to += 4) {
        std::uint32_t v;
        std::memcpy(&v, from, 4);
        v &= 0x00FFFFFFu;
        std::memcpy(to, &v, 4);
      }
      to[0] = from[0];
      to[1] = from[1];
      to[2] = from[2];
      to[3] = 0;
    }
  }
}

namespace {

// The device pixel of each colour table entry as `dc` draws it in `format`; entries past the
// table take entry 0's.
std::array<std::uint32_t, 256> tablePixels(const DibView& dib, const DeviceContext& dc, PixelFormat format) {
  // On a palette device, DIB colours match the DC's logical palette.
  std::array<COLORREF, 256> colors{};
  for (int i = 0; i < dib.colorCount; ++i) {
    COLORREF& c = colors[static_cast<std::size_t>(i)];
    if (dib.usage == DIB_PAL_COLORS) {
      c = PALETTEINDEX(palEntry(*dib.info, i));
    } else {
      c = rgbEntry(*dib.info, i);
      if (format == PixelFormat::Indexed8) c = PALETTERGB(GetRValue(c), GetGValue(c), GetBValue(c));
    }
  }
  std::array<std::uint32_t, 256> lut{};
  dc.pixelsFor(colors.data(), static_cast<std::size_t>(dib.colorCount), format, lut.data());
  for (std::size_t i = static_cast<std::size_t>(dib.colorCount); i < lut.size(); ++i) lut[i] = lut[0];
  return lut;
}

}  // namespace

void copyDib8ToIndexed8(const DibView& dib, const RECT& source, const DeviceContext& dc, const Surface& out,
                        const RECT& dest, const std::vector<RECT>& clip) {
  const std::array<std::uint32_t, 256> pixels = tablePixels(dib, dc, PixelFormat::Indexed8);
  std::array<BYTE, 256> slot;
  for (std::size_t i = 0; i < slot.size(); ++i) slot[i] = static_cast<BYTE>(pixels[i]);
  const bool identity = isIdentity(slot);
  const RECT screen = out.bounds();
  for (const RECT& c : clip) {
    const RECT r{std::max({c.left, dest.left, screen.left}), std::max({c.top, dest.top, screen.top}),
                 std::min({c.right, dest.right, screen.right}), std::min({c.bottom, dest.bottom, screen.bottom})};
    if (r.left >= r.right || r.top >= r.bottom) continue;
    for (int y = r.top; y < r.bottom; ++y) {
      const BYTE* from = dib.rowFromTop(source.top + (y - dest.top)) + (source.left + (r.left - dest.left));
      BYTE* to = out.row(y) + r.left;
      mapBytes(from, to, static_cast<std::size_t>(r.right - r.left), slot, identity);
    }
  }
}

std::vector<BYTE> dibToSurface(const DibView& dib, const RECT& rect, const DeviceContext& dc, PixelFormat format,
                               Surface& out) {
  out.format = format;
  out.width = rect.right - rect.left;
  out.height = rect.bottom - rect.top;
  out.stride = static_cast<std::size_t>(out.width) * static_cast<std::size_t>(bytesPerPixel(format));
  std::vector<BYTE> buffer(out.stride * static_cast<std::size_t>(out.height));
  out.bits = buffer.data();
  if (out.width <= 0 || out.height <= 0 || !dib.pixels) return buffer;

  if (dib.bits <= 8) {
    const std::array<std::uint32_t, 256> lut = tablePixels(dib, dc, format);
    if (dib.bits == 8 && format == PixelFormat::Indexed8) {
      // A palettised frame on a palette screen: one table look-up a byte.
      for (int y = 0; y < out.height; ++y) {
        const BYTE* row = dib.rowFromTop(rect.top + y) + rect.left;
        BYTE* dst = out.row(y);
        for (int x = 0; x < out.width; ++x) dst[x] = static_cast<BYTE>(lut[row[x]]);
      }
      return buffer;
    }
    for (int y = 0; y < out.height; ++y) {
      const BYTE* row = dib.rowFromTop(rect.top + y);
      for (int x = 0; x < out.width; ++x)
        out.set(x, y, lut[static_cast<std::size_t>(readIndex(row, rect.left + x, dib.bits))]);
    }
    return buffer;
  }
  // On a palette device, DIB colours match the DC's logical palette.
  auto colorFor = [format](COLORREF rgb) {
    return format == PixelFormat::Indexed8 ? PALETTERGB(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)) : rgb;
  };
  if (format == PixelFormat::Rgb32) {
    // The common case of every video frame drawn on a true-colour screen: B, G, R to B, G, R, 0.
    for (int y = 0; y < out.height; ++y) {
      const BYTE* row = dib.rowFromTop(rect.top + y) + static_cast<std::size_t>(rect.left) * 3;
      BYTE* dst = out.row(y);
      for (int x = 0; x < out.width; ++x, row += 3, dst += 4) {
        dst[0] = row[0];
        dst[1] = row[1];
        dst[2] = row[2];
        dst[3] = 0;
      }
    }
    return buffer;
  }
  std::unordered_map<std::uint32_t, std::uint32_t> cache;
  for (int y = 0; y < out.height; ++y) {
    const BYTE* row = dib.rowFromTop(rect.top + y) + static_cast<std::size_t>(rect.left) * 3;
    for (int x = 0; x < out.width; ++x, row += 3) {
      const std::uint32_t v = row[0] | (row[1] << 8) | (row[2] << 16);
      auto [it, fresh] = cache.try_emplace(v, 0);
      if (fresh) it->second = dc.pixelFor(colorFor(pixelToRgb(v)), format);
      out.set(x, y, it->second);
    }
  }
  return buffer;
}

namespace {

// Drops the fourth byte of each B,G,R,X pixel: four pixels at a time, read as two 8-byte words
// and written as an 8-byte and a 4-byte one; the rest byte by byte, so nothing lands past the row.
void packBgrxToBgrPortable(const BYTE* src, BYTE* dst, int width) {
  int x = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; x + 4 <= width; x += 4, src += 16, dst += 12) {
      std::uint64_t first, second;  // pixels 0 and 1, pixels 2 and 3
      std::memcpy(&first, src, 8);
      std::memcpy(&second, src + 8, 8);
      const std::uint64_t low = (first & 0xFFFFFF) | ((first >> 8) & 0xFFFFFF000000) | (second << 48);
      const auto high = static_cast<std::uint32_t>(((second >> 16) & 0xFF) | ((second >> 24) & 0xFFFFFF00));
      std::memcpy(dst, &low, 8);
      std::memcpy(dst + 8, &high, 4);
    }
  }
  for (; x < width; ++x, src += 4, dst += 3) {
    dst[0] = src[0];
    dst[1] = src[1];
    dst[2] = src[2];
  }
}

#if defined(__x86_64__) && defined(__GNUC__)
// Sixteen pixels at a time: each 16-byte load shuffled down to its 12 colour bytes, the four
// results joined into three 16-byte stores. The build's baseline lacks the byte shuffle, so this
// is compiled for SSSE3 and chosen when the processor has it.
__attribute__((target("ssse3"))) void packBgrxToBgrSsse3(const BYTE* src, BYTE* dst, int width) {
  const __m128i drop = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  int x = 0;
  for (; x + 16 <= width; x += 16, src += 64, dst += 48) {
    const auto* in = reinterpret_cast<const __m128i*>(src);
    const __m128i a = _mm_shuffle_epi8(_mm_loadu_si128(in), drop);
    const __m128i b = _mm_shuffle_epi8(_mm_loadu_si128(in + 1), drop);
    const __m128i c = _mm_shuffle_epi8(_mm_loadu_si128(in + 2), drop);
    const __m128i d = _mm_shuffle_epi8(_mm_loadu_si128(in + 3), drop);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_or_si128(a, _mm_slli_si128(b, 12)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 16), _mm_or_si128(_mm_srli_si128(b, 4), _mm_slli_si128(c, 8)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 32), _mm_or_si128(_mm_srli_si128(c, 8), _mm_slli_si128(d, 4)));
  }
  packBgrxToBgrPortable(src, dst, width - x);
}

void packBgrxToBgr(const BYTE* src, BYTE* dst, int width) {
  if (__builtin_cpu_supports("ssse3"))
    packBgrxToBgrSsse3(src, dst, width);
  else
    packBgrxToBgrPortable(src, dst, width);
}
#else
void packBgrxToBgr(const BYTE* src, BYTE* dst, int width) { packBgrxToBgrPortable(src, dst, width); }
#endif

}  // namespace

void surfaceToDib(const Surface& source, const DeviceContext& dc, BITMAPINFO& info, UINT usage, int first, int count,
                  BYTE* out) {
  BITMAPINFOHEADER& h = info.bmiHeader;
  const int bits = h.biBitCount;
  const std::size_t rowBytes = dibRowBytes(source.width, bits);
  const bool topDown = h.biHeight < 0;
  auto sourceRow = [&](int scan) { return topDown ? scan : source.height - 1 - scan; };

  if (bits == 24) {
    if (!out) return;
    for (int k = 0; k < count; ++k) {
      const int y = sourceRow(first + k);
      BYTE* row = out + static_cast<std::size_t>(k) * rowBytes;
      const std::size_t pixelBytes = static_cast<std::size_t>(source.width) * 3;
      std::memset(row + pixelBytes, 0, rowBytes - pixelBytes);
      if (source.format == PixelFormat::Rgb32) {
        packBgrxToBgr(source.row(y), row, source.width);
      } else {
        for (int x = 0; x < source.width; ++x) {
          const COLORREF c = DeviceContext::colorOf(source.get(x, y), source.format);
          row[x * 3] = GetBValue(c);
          row[x * 3 + 1] = GetGValue(c);
          row[x * 3 + 2] = GetRValue(c);
        }
      }
    }
    return;
  }

  const int n = std::max(1, dibColorCount(h));
  GdiState& g = gdi();
  const Palette* palette = dc.palette();
  std::vector<COLORREF> table;
  // Source pixel value to table index; filled for 8-bit sources up front, else on demand.
  IndexCache map;

  if (usage == DIB_PAL_COLORS) {
    for (int i = 0; i < n; ++i) {
      const WORD w = static_cast<WORD>(i);
      std::memcpy(reinterpret_cast<BYTE*>(&info) + h.biSize + static_cast<std::size_t>(i) * 2, &w, 2);
    }
    const int entries = palette ? static_cast<int>(palette->entries.size()) : 0;
    for (int i = 0; i < std::min(n, entries); ++i) table.push_back(dc.resolve(PALETTEINDEX(static_cast<WORD>(i))));
    if (table.empty()) table.push_back(0);
    if (source.format == PixelFormat::Indexed8 && palette)
      for (int i = static_cast<int>(table.size()) - 1; i >= 0; --i)
        map[g.systemPalette.slotOf(*palette, static_cast<UINT>(i))] = i;
  } else {
    if (source.format == PixelFormat::Indexed8 && bits == 8) {
      table.assign(static_cast<std::size_t>(n), 0);
      if (!palette || palette->isStock()) {
        // The default palette: the hardware palette itself, pixels as they are.
        for (int i = 0; i < n; ++i) {
          table[static_cast<std::size_t>(i)] = g.systemPalette.slotColor(i);
          map[static_cast<std::uint32_t>(i)] = i;
        }
      } else {
        const int entries = std::min(n, static_cast<int>(palette->entries.size()));
        for (int i = 0; i < entries; ++i)
          table[static_cast<std::size_t>(i)] = dc.resolve(PALETTEINDEX(static_cast<WORD>(i)));
        for (int i = entries - 1; i >= 0; --i) map[g.systemPalette.slotOf(*palette, static_cast<UINT>(i))] = i;
      }
    } else if (source.format == PixelFormat::Mono && bits == 1) {
      table = {RGB(0, 0, 0), RGB(255, 255, 255)};
      map[0u] = 0;
      map[1u] = 1;
    } else {
      table = standardTable(bits);
    }
    table.resize(static_cast<std::size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
      const COLORREF c = table[static_cast<std::size_t>(i)];
      const RGBQUAD q{GetBValue(c), GetGValue(c), GetRValue(c), 0};
      std::memcpy(reinterpret_cast<BYTE*>(&info) + h.biSize + static_cast<std::size_t>(i) * 4, &q, 4);
    }
  }
  if (!out) return;
  if (source.format == PixelFormat::Indexed8 && bits == 8) {
    // Every screen byte's index worked out once, then each row is one table lookup a pixel.
    std::array<BYTE, 256> indexOf;
    for (std::uint32_t v = 0; v < indexOf.size(); ++v) {
      int& index = map[v];
      if (index < 0 || index >= n) index = nearestIn(table, DeviceContext::colorOf(v, source.format));
      indexOf[v] = static_cast<BYTE>(index);
    }
    const bool identity = isIdentity(indexOf);
    const std::size_t pixelBytes = static_cast<std::size_t>(source.width);
    for (int k = 0; k < count; ++k) {
      const BYTE* in = source.row(sourceRow(first + k));
      BYTE* row = out + static_cast<std::size_t>(k) * rowBytes;
      mapBytes(in, row, pixelBytes, indexOf, identity);
      std::memset(row + pixelBytes, 0, rowBytes - pixelBytes);
    }
    return;
  }
  for (int k = 0; k < count; ++k) {
    const int y = sourceRow(first + k);
    BYTE* row = out + static_cast<std::size_t>(k) * rowBytes;
    std::memset(row, 0, rowBytes);
    for (int x = 0; x < source.width; ++x) {
      const std::uint32_t v = source.get(x, y);
      int& index = map[v];
      if (index < 0 || index >= n) index = nearestIn(table, DeviceContext::colorOf(v, source.format));
      writeIndex(row, x, bits, index);
    }
  }
}

}  // namespace win16
