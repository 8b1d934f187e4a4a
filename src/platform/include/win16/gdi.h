// GDI: device contexts, bitmaps and device-independent bitmaps, raster operations, brushes, pens,
// fonts and text, palettes, regions and the system colours.
#pragma once

#include <cstdint>

#include "win16/types.h"

namespace win16 {

// ---- Structures -----------------------------------------------------------------------------

struct RGBQUAD {
  // Blue comes first and red third, the order a DIB colour table stores them; this is the reverse
  // of the red, green, blue order of PALETTEENTRY below.
  BYTE rgbBlue = 0;
  BYTE rgbGreen = 0;
  BYTE rgbRed = 0;
  BYTE rgbReserved = 0;
};

// For a bottom-up DIB biHeight is positive; biSize holds the header's own size of 40, which
// readers check before trusting the other fields.
struct BITMAPINFOHEADER {
  DWORD biSize = 0;
  LONG biWidth = 0;
  LONG biHeight = 0;
  WORD biPlanes = 0;
  WORD biBitCount = 0;
  DWORD biCompression = 0;
  DWORD biSizeImage = 0;
  LONG biXPelsPerMeter = 0;
  LONG biYPelsPerMeter = 0;
  DWORD biClrUsed = 0;
  DWORD biClrImportant = 0;
};
// The header is read from and written to .bmp files as raw bytes, so its size must stay at exactly
// 40: four DWORDs, four LONGs and two WORDs with no padding.
static_assert(sizeof(BITMAPINFOHEADER) == 40);

// The colour table that follows the header is longer than one entry in practice. An 8-bit DIB with
// 256 colours needs 40 + 256 * 4 = 1064 bytes, not sizeof(BITMAPINFO), which is 44.
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  // Declared with one element so the struct can be indexed past its end into memory the caller
  // allocated; biClrUsed, or biBitCount when it is zero, sets the real count.
  RGBQUAD bmiColors[1];
};

// The 14-byte header of a .bmp file; packed as the file stores it.
#pragma pack(push, 2)
struct BITMAPFILEHEADER {
  // The file's signature word, read and written as the file's first two bytes.
  WORD bfType = 0;
  DWORD bfSize = 0;
  WORD bfReserved1 = 0;
  WORD bfReserved2 = 0;
  DWORD bfOffBits = 0;
};
#pragma pack(pop)
// Without the pack(2) above, bfSize would be aligned to four bytes and the struct would grow to
// 16; 2 + 4 + 2 + 2 + 4 is the 14 the file needs.
static_assert(sizeof(BITMAPFILEHEADER) == 14);

// Unlike the DIB headers this is an in-memory description, so plain ints are used and its size is
// not pinned.
struct BITMAP {
  int bmType = 0;
  int bmWidth = 0;
  int bmHeight = 0;
  // Bytes in one scan line, which can exceed bmWidth * bmBitsPixel / 8 when rows are padded.
  int bmWidthBytes = 0;
  BYTE bmPlanes = 0;
  BYTE bmBitsPixel = 0;
  void* bmBits = nullptr;
};

// lbStyle takes a BS_ value, and lbHatch takes an HS_ value when the style is BS_HATCHED.
struct LOGBRUSH {
  UINT lbStyle = 0;
  COLORREF lbColor = 0;
  int lbHatch = 0;
};

// The width travels in a POINT rather than an int, matching the LOGPEN layout of the Windows API.
struct LOGPEN {
  UINT lopnStyle = 0;
  POINT lopnWidth;
  COLORREF lopnColor = 0;
};

// The face name buffer includes its terminator, so at most 31 characters of name fit.
inline constexpr int LF_FACESIZE = 32;

// Laid out as the original's 50-byte record: five 16-bit values, eight bytes, the face name.
struct LOGFONT {
  // The fixed-width 16-bit fields keep the record at the 50 bytes the static_assert below checks;
  // with int fields it would grow.
  std::int16_t lfHeight = 0;
  std::int16_t lfWidth = 0;
  std::int16_t lfEscapement = 0;
  std::int16_t lfOrientation = 0;
  std::int16_t lfWeight = 0;
  BYTE lfItalic = 0;
  BYTE lfUnderline = 0;
  BYTE lfStrikeOut = 0;
  BYTE lfCharSet = 0;
  BYTE lfOutPrecision = 0;
  BYTE lfClipPrecision = 0;
  BYTE lfQuality = 0;
  BYTE lfPitchAndFamily = 0;
  // A fixed array, not a pointer, so a LOGFONT can be copied bytewise as a whole.
  char lfFaceName[LF_FACESIZE] = {};
};
// 5 * 2 + 8 * 1 + 32 = 50, with every 16-bit field at an even offset, so no padding is inserted.
static_assert(sizeof(LOGFONT) == 50);

// Plain ints throughout, so this struct has no fixed byte layout to keep.
struct TEXTMETRIC {
  int tmHeight = 0;
  int tmAscent = 0;
  int tmDescent = 0;
  int tmInternalLeading = 0;
  int tmExternalLeading = 0;
  int tmAveCharWidth = 0;
  int tmMaxCharWidth = 0;
  int tmWeight = 0;
  BYTE tmItalic = 0;
  BYTE tmUnderlined = 0;
  BYTE tmStruckOut = 0;
  BYTE tmFirstChar = 0;
  BYTE tmLastChar = 0;
  BYTE tmDefaultChar = 0;
  BYTE tmBreakChar = 0;
  BYTE tmPitchAndFamily = 0;
  BYTE tmCharSet = 0;
  int tmOverhang = 0;
  int tmDigitizedAspectX = 0;
  int tmDigitizedAspectY = 0;
};

struct PALETTEENTRY {
  BYTE peRed = 0;
  BYTE peGreen = 0;
  BYTE peBlue = 0;
  BYTE peFlags = 0;

  // The defaulted comparison includes peFlags, so two entries with equal colours but different PC_
  // flags compare unequal.
  bool operator==(const PALETTEENTRY&) const = default;
};

// Like BITMAPINFO, this is a header followed by a caller-sized entry array whose length is
// palNumEntries.
struct LOGPALETTE {
  WORD palVersion = 0;
  WORD palNumEntries = 0;
  PALETTEENTRY palPalEntry[1];
};
// The check confirms that the entry array starts right after the two WORDs. A 16-entry palette
// therefore takes 8 + 15 * 4 = 68 bytes.
static_assert(sizeof(LOGPALETTE) == 8);

// ---- Constants ------------------------------------------------------------------------------

// Ternary raster operations.
inline constexpr DWORD SRCCOPY = 0x00CC0020;
inline constexpr DWORD SRCPAINT = 0x00EE0086;
inline constexpr DWORD SRCAND = 0x008800C6;
inline constexpr DWORD SRCINVERT = 0x00660046;
inline constexpr DWORD SRCERASE = 0x00440328;
inline constexpr DWORD NOTSRCCOPY = 0x00330008;
inline constexpr DWORD NOTSRCERASE = 0x001100A6;
inline constexpr DWORD MERGECOPY = 0x00C000CA;
inline constexpr DWORD MERGEPAINT = 0x00BB0226;
// The PAT operations take their pattern from the brush selected into the destination DC, which is
// why PatBlt below takes no source DC.
inline constexpr DWORD PATCOPY = 0x00F00021;
inline constexpr DWORD PATPAINT = 0x00FB0A09;
inline constexpr DWORD PATINVERT = 0x005A0049;
inline constexpr DWORD DSTINVERT = 0x00550009;
inline constexpr DWORD BLACKNESS = 0x00000042;
inline constexpr DWORD WHITENESS = 0x00FF0062;

// Binary raster operations for pens (SetROP2).
inline constexpr int R2_BLACK = 1;
inline constexpr int R2_NOTMERGEPEN = 2;
inline constexpr int R2_MASKNOTPEN = 3;
inline constexpr int R2_NOTCOPYPEN = 4;
inline constexpr int R2_MASKPENNOT = 5;
inline constexpr int R2_NOT = 6;
inline constexpr int R2_XORPEN = 7;
inline constexpr int R2_NOTMASKPEN = 8;
inline constexpr int R2_MASKPEN = 9;
inline constexpr int R2_NOTXORPEN = 10;
inline constexpr int R2_NOP = 11;
inline constexpr int R2_MERGENOTPEN = 12;
inline constexpr int R2_COPYPEN = 13;
inline constexpr int R2_MERGEPENNOT = 14;
inline constexpr int R2_MERGEPEN = 15;
// The named modes run from 1 to 16 without gaps, so a check of 1 <= mode <= 16 covers every one of
// them.
inline constexpr int R2_WHITE = 16;

// Bitmaps and DIBs.
inline constexpr DWORD BI_RGB = 0;
// The usage argument of the DIB calls: with DIB_PAL_COLORS the colour table holds 16-bit indexes
// into the selected palette instead of RGBQUADs.
inline constexpr UINT DIB_RGB_COLORS = 0;
inline constexpr UINT DIB_PAL_COLORS = 1;
// Passed as the init argument of CreateDIBitmap; the bits and info arguments are used to fill the
// bitmap only when this flag is set.
inline constexpr DWORD CBM_INIT = 0x04;

// Stretching modes.
inline constexpr int BLACKONWHITE = 1;
inline constexpr int WHITEONBLACK = 2;
inline constexpr int COLORONCOLOR = 3;

// Stock objects.
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int LTGRAY_BRUSH = 1;
inline constexpr int GRAY_BRUSH = 2;
inline constexpr int DKGRAY_BRUSH = 3;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
// An alias, so GetStockObject(HOLLOW_BRUSH) and GetStockObject(NULL_BRUSH) name the same stock
// object.
inline constexpr int HOLLOW_BRUSH = NULL_BRUSH;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;
inline constexpr int OEM_FIXED_FONT = 10;
inline constexpr int ANSI_FIXED_FONT = 11;
inline constexpr int ANSI_VAR_FONT = 12;
inline constexpr int SYSTEM_FONT = 13;
inline constexpr int DEVICE_DEFAULT_FONT = 14;
inline constexpr int DEFAULT_PALETTE = 15;
inline constexpr int SYSTEM_FIXED_FONT = 16;

// Brush styles and hatches.
inline constexpr UINT BS_SOLID = 0;
inline constexpr UINT BS_NULL = 1;
// As with the stock brushes, this is another name for BS_NULL, so a switch must not list both as
// separate cases.
inline constexpr UINT BS_HOLLOW = BS_NULL;
inline constexpr UINT BS_HATCHED = 2;
inline constexpr UINT BS_PATTERN = 3;
inline constexpr UINT BS_DIBPATTERN = 5;
// Hatch styles are int while brush styles are UINT, matching LOGBRUSH, whose lbHatch is an int and
// lbStyle a UINT.
inline constexpr int HS_HORIZONTAL = 0;
inline constexpr int HS_VERTICAL = 1;
inline constexpr int HS_FDIAGONAL = 2;
inline constexpr int HS_BDIAGONAL = 3;
inline constexpr int HS_CROSS = 4;
inline constexpr int HS_DIAGCROSS = 5;

// Pen styles.
inline constexpr UINT PS_SOLID = 0;
inline constexpr UINT PS_DASH = 1;
inline constexpr UINT PS_DOT = 2;
inline constexpr UINT PS_DASHDOT = 3;
inline constexpr UINT PS_DASHDOTDOT = 4;
// A null pen draws nothing, but it can still be selected like any other pen.
inline constexpr UINT PS_NULL = 5;
inline constexpr UINT PS_INSIDEFRAME = 6;

// Background modes.
inline constexpr int TRANSPARENT = 1;
// SetBkMode and GetBkMode use these two values; TRANSPARENT leaves the background behind text and
// hatches untouched.
inline constexpr int OPAQUE = 2;

// Region types and combination modes.
inline constexpr int ERROR = 0;
// The int-returning region and clip calls answer one of these four; ERROR being 0 lets a failure
// read as false.
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;
inline constexpr int COMPLEXREGION = 3;
inline constexpr int RGN_AND = 1;
inline constexpr int RGN_OR = 2;
inline constexpr int RGN_XOR = 3;
inline constexpr int RGN_DIFF = 4;
inline constexpr int RGN_COPY = 5;

// GetDeviceCaps indexes.
inline constexpr int DRIVERVERSION = 0;
inline constexpr int TECHNOLOGY = 2;
inline constexpr int HORZSIZE = 4;
inline constexpr int VERTSIZE = 6;
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int BITSPIXEL = 12;
inline constexpr int PLANES = 14;
inline constexpr int NUMBRUSHES = 16;
inline constexpr int NUMPENS = 18;
inline constexpr int NUMMARKERS = 20;
inline constexpr int NUMFONTS = 22;
inline constexpr int NUMCOLORS = 24;
inline constexpr int PDEVICESIZE = 26;
inline constexpr int CURVECAPS = 28;
inline constexpr int LINECAPS = 30;
inline constexpr int POLYGONALCAPS = 32;
inline constexpr int TEXTCAPS = 34;
inline constexpr int CLIPCAPS = 36;
inline constexpr int RASTERCAPS = 38;
inline constexpr int ASPECTX = 40;
inline constexpr int ASPECTY = 42;
inline constexpr int ASPECTXY = 44;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
inline constexpr int SIZEPALETTE = 104;
inline constexpr int NUMRESERVED = 106;
inline constexpr int COLORRES = 108;
// This is an answer to the TECHNOLOGY index, not an index of its own.
inline constexpr int DT_RASDISPLAY = 1;

// RASTERCAPS bits.
inline constexpr int RC_BITBLT = 0x0001;
inline constexpr int RC_BANDING = 0x0002;
inline constexpr int RC_SCALING = 0x0004;
inline constexpr int RC_BITMAP64 = 0x0008;
inline constexpr int RC_GDI20_OUTPUT = 0x0010;
inline constexpr int RC_DI_BITMAP = 0x0080;
inline constexpr int RC_PALETTE = 0x0100;
inline constexpr int RC_DIBTODEV = 0x0200;
inline constexpr int RC_BIGFONT = 0x0400;
inline constexpr int RC_STRETCHBLT = 0x0800;
inline constexpr int RC_FLOODFILL = 0x1000;
// These are single bits, so GetDeviceCaps(hdc, RASTERCAPS) & RC_STRETCHBLT tests for one
// capability.
inline constexpr int RC_STRETCHDIB = 0x2000;

// Palette entry flags.
inline constexpr BYTE PC_RESERVED = 0x01;
// These flags go in PALETTEENTRY.peFlags and can be combined with |.
inline constexpr BYTE PC_EXPLICIT = 0x02;
inline constexpr BYTE PC_NOCOLLAPSE = 0x04;

// System colour indexes.
inline constexpr int COLOR_SCROLLBAR = 0;
inline constexpr int COLOR_BACKGROUND = 1;
inline constexpr int COLOR_ACTIVECAPTION = 2;
inline constexpr int COLOR_INACTIVECAPTION = 3;
inline constexpr int COLOR_MENU = 4;
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWFRAME = 6;
inline constexpr int COLOR_MENUTEXT = 7;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_CAPTIONTEXT = 9;
inline constexpr int COLOR_ACTIVEBORDER = 10;
inline constexpr int COLOR_INACTIVEBORDER = 11;
inline constexpr int COLOR_APPWORKSPACE = 12;
inline constexpr int COLOR_HIGHLIGHT = 13;
inline constexpr int COLOR_HIGHLIGHTTEXT = 14;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_BTNSHADOW = 16;
inline constexpr int COLOR_GRAYTEXT = 17;
inline constexpr int COLOR_BTNTEXT = 18;
inline constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
inline constexpr int COLOR_BTNHIGHLIGHT = 20;
// The last index is 20, so there are 21 system colours, indexed 0 through 20.
inline constexpr int COLOR_ENDCOLORS = COLOR_BTNHIGHLIGHT;

// ExtTextOut options.
inline constexpr UINT ETO_GRAYED = 0x0001;
// ETO_OPAQUE and ETO_CLIPPED both act on the rect argument of ExtTextOut.
inline constexpr UINT ETO_OPAQUE = 0x0002;
inline constexpr UINT ETO_CLIPPED = 0x0004;

// Text alignment.
inline constexpr UINT TA_NOUPDATECP = 0;
inline constexpr UINT TA_UPDATECP = 1;
inline constexpr UINT TA_LEFT = 0;
inline constexpr UINT TA_RIGHT = 2;
// TA_CENTER (6) contains the TA_RIGHT bit (2): align & TA_RIGHT is nonzero for centred text too.
// Compare align & TA_CENTER against each value instead.
inline constexpr UINT TA_CENTER = 6;
inline constexpr UINT TA_TOP = 0;
inline constexpr UINT TA_BOTTOM = 8;
// TA_BASELINE (24) contains the TA_BOTTOM bit (8), so 24 & 8 = 8 and bottom alignment has to be
// compared exactly, like the horizontal values.
inline constexpr UINT TA_BASELINE = 24;

// DrawText formats.
inline constexpr UINT DT_TOP = 0x0000;
// DT_TOP and DT_LEFT are zero, so they hold only when no other vertical or horizontal bit is set.
inline constexpr UINT DT_LEFT = 0x0000;
inline constexpr UINT DT_CENTER = 0x0001;
inline constexpr UINT DT_RIGHT = 0x0002;
inline constexpr UINT DT_VCENTER = 0x0004;
inline constexpr UINT DT_BOTTOM = 0x0008;
inline constexpr UINT DT_WORDBREAK = 0x0010;
inline constexpr UINT DT_SINGLELINE = 0x0020;
inline constexpr UINT DT_EXPANDTABS = 0x0040;
inline constexpr UINT DT_TABSTOP = 0x0080;
inline constexpr UINT DT_NOCLIP = 0x0100;
inline constexpr UINT DT_EXTERNALLEADING = 0x0200;
// With this bit set, DrawText measures the text into rect instead of drawing it.
inline constexpr UINT DT_CALCRECT = 0x0400;
inline constexpr UINT DT_NOPREFIX = 0x0800;
inline constexpr UINT DT_INTERNAL = 0x1000;

// Font weights, character sets, pitch and family.
inline constexpr int FW_DONTCARE = 0;
inline constexpr int FW_THIN = 100;
inline constexpr int FW_LIGHT = 300;
inline constexpr int FW_NORMAL = 400;
inline constexpr int FW_MEDIUM = 500;
inline constexpr int FW_SEMIBOLD = 600;
inline constexpr int FW_BOLD = 700;
inline constexpr int FW_HEAVY = 900;
inline constexpr BYTE ANSI_CHARSET = 0;
inline constexpr BYTE DEFAULT_CHARSET = 1;
inline constexpr BYTE OEM_CHARSET = 255;
inline constexpr BYTE DEFAULT_PITCH = 0;
inline constexpr BYTE FIXED_PITCH = 1;
inline constexpr BYTE VARIABLE_PITCH = 2;
// Pitch sits in the low bits and family in the high nibble of one byte: FIXED_PITCH | FF_MODERN
// gives 0x31.
inline constexpr BYTE FF_DONTCARE = 0x00;
inline constexpr BYTE FF_ROMAN = 0x10;
inline constexpr BYTE FF_SWISS = 0x20;
inline constexpr BYTE FF_MODERN = 0x30;
// In TEXTMETRIC this bit means a variable-pitch font, as on the original.
inline constexpr BYTE TMPF_FIXED_PITCH = 0x01;

// SystemParametersInfo actions.
inline constexpr UINT SPI_GETICONTITLELOGFONT = 0x001F;

// ---- Device contexts ------------------------------------------------------------------------

HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* initData);
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);
// The returned number identifies the saved state for RestoreDC.
int SaveDC(HDC hdc);
BOOL RestoreDC(HDC hdc, int savedDC);
int GetDeviceCaps(HDC hdc, int index);

// Answers the object this one replaced; callers keep it so they can select it back before deleting
// their own.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
int GetObject(HGDIOBJ object, int count, void* buffer);
HGDIOBJ GetStockObject(int index);
BOOL UnrealizeObject(HGDIOBJ object);

COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);
int SetROP2(HDC hdc, int mode);
int GetROP2(HDC hdc);
int SetStretchBltMode(HDC hdc, int mode);
int GetStretchBltMode(HDC hdc);
UINT SetTextAlign(HDC hdc, UINT align);
UINT GetTextAlign(HDC hdc);

// Coordinates: the window origin is subtracted and the viewport origin added (MM_TEXT only).
DWORD SetWindowOrg(HDC hdc, int x, int y);
// Like the other origin calls, answers an x,y pair packed into one DWORD rather than a POINT.
DWORD GetWindowOrg(HDC hdc);
DWORD SetViewportOrg(HDC hdc, int x, int y);
DWORD GetViewportOrg(HDC hdc);
DWORD OffsetWindowOrg(HDC hdc, int dx, int dy);
DWORD SetBrushOrg(HDC hdc, int x, int y);
DWORD GetBrushOrg(HDC hdc);
DWORD GetDCOrg(HDC hdc);
BOOL DPtoLP(HDC hdc, POINT* points, int count);
// With only the two origins in play, LP to DP is x - windowX + viewportX. With a window origin of
// (10,0), logical (15,5) becomes device (5,5); DPtoLP undoes it.
BOOL LPtoDP(HDC hdc, POINT* points, int count);

// Clipping, in logical coordinates.
int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);
// The rectangle is in logical coordinates, so the window and viewport origins apply to it as to
// drawing.
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
int OffsetClipRgn(HDC hdc, int dx, int dy);
int SelectClipRgn(HDC hdc, HRGN region);
// Answers a region type from the ERROR group above, together with the bounding box.
int GetClipBox(HDC hdc, RECT* rect);
BOOL RectVisible(HDC hdc, const RECT* rect);
BOOL PtVisible(HDC hdc, int x, int y);

// ---- Regions --------------------------------------------------------------------------------

HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
void SetRectRgn(HRGN region, int left, int top, int right, int bottom);
// mode is one of the RGN_ values; the answer is a region type describing dest afterwards.
int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode);
int OffsetRgn(HRGN region, int dx, int dy);
int GetRgnBox(HRGN region, RECT* rect);
BOOL PtInRegion(HRGN region, int x, int y);
BOOL RectInRegion(HRGN region, const RECT* rect);
BOOL EqualRgn(HRGN a, HRGN b);
BOOL FillRgn(HDC hdc, HRGN region, HBRUSH brush);
BOOL PaintRgn(HDC hdc, HRGN region);

// ---- Bitmaps and DIBs -----------------------------------------------------------------------

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
HBITMAP CreateBitmapIndirect(const BITMAP* bitmap);
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
HBITMAP CreateDiscardableBitmap(HDC hdc, int width, int height);
// The header sets the bitmap's size; the bits and info are used only when init carries CBM_INIT.
HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage);
LONG GetBitmapBits(HBITMAP bitmap, LONG count, void* bits);
LONG SetBitmapBits(HBITMAP bitmap, DWORD count, const void* bits);
// startScan and scanLines select a band of rows; usage takes a DIB_ value.
int GetDIBits(HDC hdc, HBITMAP bitmap, UINT startScan, UINT scanLines, void* bits, BITMAPINFO* info, UINT usage);
int SetDIBits(HDC hdc, HBITMAP bitmap, UINT startScan, UINT scanLines, const void* bits, const BITMAPINFO* info,
              UINT usage);
int SetDIBitsToDevice(HDC hdc, int xDest, int yDest, int width, int height, int xSrc, int ySrc, UINT startScan,
                      UINT scanLines, const void* bits, const BITMAPINFO* info, UINT usage);
// Source and destination sizes differ here, so the bits are scaled; rop is one of the ternary
// raster codes above.
int StretchDIBits(HDC hdc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);

// ---- Block transfers and pixels -------------------------------------------------------------

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop);
// Unlike BitBlt, this takes separate source and destination sizes; the DC's stretching mode
// decides how rows are merged when shrinking.
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int srcWidth, int srcHeight,
                DWORD rop);
// Uses only the destination's brush, so only the PAT, DST, BLACKNESS and WHITENESS codes are
// meaningful here.
BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop);
COLORREF GetPixel(HDC hdc, int x, int y);
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);

// ---- Brushes, pens and drawing --------------------------------------------------------------

HBRUSH CreateSolidBrush(COLORREF color);
// style is one of the HS_ values.
HBRUSH CreateHatchBrush(int style, COLORREF color);
HBRUSH CreatePatternBrush(HBITMAP bitmap);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
// style takes a PS_ value, which is declared as UINT but is passed here as an int.
HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* pen);

DWORD MoveTo(HDC hdc, int x, int y);
// The same as MoveTo, except that the previous position is written to a POINT instead of being
// packed into the answer.
BOOL MoveToEx(HDC hdc, int x, int y, POINT* previous);
DWORD GetCurrentPosition(HDC hdc);
BOOL LineTo(HDC hdc, int x, int y);
BOOL Polyline(HDC hdc, const POINT* points, int count);
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);

// The system-colour brush of COLOR_x is HBRUSH(COLOR_x + 1), as class backgrounds name it.
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush);
void InvertRect(HDC hdc, const RECT* rect);
// A focus rectangle is conventionally drawn by inversion, so drawing it a second time in the same
// place removes it.
void DrawFocusRect(HDC hdc, const RECT* rect);

// index ranges from COLOR_SCROLLBAR to COLOR_ENDCOLORS.
COLORREF GetSysColor(int index);
// indexes and colors are parallel arrays of count entries each.
void SetSysColors(int count, const int* indexes, const COLORREF* colors);

// ---- Palettes -------------------------------------------------------------------------------

HPALETTE CreatePalette(const LOGPALETTE* palette);
// Answers the palette that was selected before, for restoring later.
HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL forceBackground);
UINT RealizePalette(HDC hdc);
// start and count select a run of entries; the answer is the number of entries copied.
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries);
UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries);
UINT GetSystemPaletteEntries(HDC hdc, UINT start, UINT count, PALETTEENTRY* entries);
// Answers an index into the palette, not a colour.
UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color);
COLORREF GetNearestColor(HDC hdc, COLORREF color);

// ---- Fonts and text -------------------------------------------------------------------------

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                 BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily,
                 LPCSTR face);
// Takes the same fields as the long parameter list of CreateFont, gathered in one LOGFONT.
HFONT CreateFontIndirect(const LOGFONT* font);
BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int count);
// dx, when given, supplies one advance per character in place of the font's own widths.
BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const int* dx);
// A count of -1 conventionally means that text is null-terminated.
int DrawText(HDC hdc, LPCSTR text, int count, RECT* rect, UINT format);
// Answers width and height packed into one DWORD; GetTextExtentPoint gives the same result as a
// SIZE.
DWORD GetTextExtent(HDC hdc, LPCSTR text, int count);
BOOL GetTextExtentPoint(HDC hdc, LPCSTR text, int count, SIZE* size);
BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* metrics);
// count limits how many bytes of the face name are written to face.
int GetTextFace(HDC hdc, int count, LPSTR face);
// With SPI_GETICONTITLELOGFONT, value points to a LOGFONT to fill.
BOOL SystemParametersInfo(UINT action, UINT param, void* value, UINT winIni);

}  // namespace win16
