// The identifiers a stream may hold for a colour or a character set in place
// of its number.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/convert.h"
#include "format/component_stream.h"

namespace tavlo::format {

namespace {

// One row of a table: an identifier and the number it stands for. The name views a string literal,
// so rows can be constexpr and a view of one never dangles.
struct Named {
  std::string_view name;
  // Signed 32 bits, so the system colours are negative here: 0x80000005 is -2147483643. A colour
  // must arrive in the same signed form to be found by its number.
  std::int32_t value;
};

// The first entry of a value is the name written for it.
constexpr std::array<Named, 47> kColors = {{
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    {"clNone", 0x1FFFFFFF},
    {"clDefault", 0x20000000},
    // System colours: 0x80000000 | the Windows COLOR_ index.
    {"clScrollBar", static_cast<std::int32_t>(0x80000000)},
    {"clBackground", static_cast<std::int32_t>(0x80000001)},
    {"clActiveCaption", static_cast<std::int32_t>(0x80000002)},
    {"clInactiveCaption", static_cast<std::int32_t>(0x80000003)},
    {"clMenu", static_cast<std::int32_t>(0x80000004)},
    {"clWindow", static_cast<std::int32_t>(0x80000005)},
    {"clWindowFrame", static_cast<std::int32_t>(0x80000006)},
    {"clMenuText", static_cast<std::int32_t>(0x80000007)},
    {"clWindowText", static_cast<std::int32_t>(0x80000008)},
    {"clCaptionText", static_cast<std::int32_t>(0x80000009)},
    {"clActiveBorder", static_cast<std::int32_t>(0x8000000A)},
    {"clInactiveBorder", static_cast<std::int32_t>(0x8000000B)},
    {"clAppWorkSpace", static_cast<std::int32_t>(0x8000000C)},
    {"clHighlight", static_cast<std::int32_t>(0x8000000D)},
    {"clHighlightText", static_cast<std::int32_t>(0x8000000E)},
    {"clBtnFace", static_cast<std::int32_t>(0x8000000F)},
    {"clBtnShadow", static_cast<std::int32_t>(0x80000010)},
    {"clGrayText", static_cast<std::int32_t>(0x80000011)},
    {"clBtnText", static_cast<std::int32_t>(0x80000012)},
    {"clInactiveCaptionText", static_cast<std::int32_t>(0x80000013)},
    {"clBtnHighlight", static_cast<std::int32_t>(0x80000014)},
    {"cl3DDkShadow", static_cast<std::int32_t>(0x80000015)},
    {"cl3DLight", static_cast<std::int32_t>(0x80000016)},
    {"clInfoText", static_cast<std::int32_t>(0x80000017)},
    {"clInfoBk", static_cast<std::int32_t>(0x80000018)},
}};

// No number occurs twice, so a character set turned into its name and back gives the same number.
constexpr std::array<Named, 19> kCharsets = {{
    {"ANSI_CHARSET", 0},      {"DEFAULT_CHARSET", 1},    {"SYMBOL_CHARSET", 2},
    {"MAC_CHARSET", 77},      {"SHIFTJIS_CHARSET", 128}, {"HANGEUL_CHARSET", 129},
    {"JOHAB_CHARSET", 130},   {"GB2312_CHARSET", 134},   {"CHINESEBIG5_CHARSET", 136},
    {"GREEK_CHARSET", 161},   {"TURKISH_CHARSET", 162},  {"VIETNAMESE_CHARSET", 163},
    {"HEBREW_CHARSET", 177},  {"ARABIC_CHARSET", 178},   {"BALTIC_CHARSET", 186},
    {"RUSSIAN_CHARSET", 204}, {"THAI_CHARSET", 222},     {"EASTEUROPE_CHARSET", 238},
    {"OEM_CHARSET", 255},
}};

// Scans from the front and compares with SameTextAscii rather than ==. An unlisted name gives
// nullopt, not an error; ValueToColor and ValueToCharset are the ones that turn it into a corrupt
// stream.
template <std::size_t N>
std::optional<std::int32_t> ValueOf(const std::array<Named, N>& table, std::string_view name) {
  for (const Named& entry : table)
    if (SameTextAscii(entry.name, name)) return entry.value;
  return std::nullopt;
}

// The reverse lookup: the first row with the value wins, so the order of rows matters as soon as
// two names share a number. 0x0000FF gives "clRed"; 0x123456 has no row and gives nullopt, on
// which Value::Color stores the plain number instead.
template <std::size_t N>
std::optional<std::string> NameOf(const std::array<Named, N>& table, std::int32_t value) {
  for (const Named& entry : table)
    if (entry.value == value) return std::string(entry.name);
  return std::nullopt;
}

}  // namespace

// Takes the identifier as it stands in the stream; plain numbers never come this way, as
// ValueToColor sends them to ValueToInt.
std::optional<TColor> ColorFromIdent(std::string_view ident) { return ValueOf(kColors, ident); }

// The name is returned as its own string, which the caller may move into a Value.
std::optional<std::string> ColorToIdent(TColor color) { return NameOf(kColors, color); }

// 128 and "SHIFTJIS_CHARSET" are two spellings of one setting; this resolves the second.
std::optional<int> CharsetFromIdent(std::string_view ident) { return ValueOf(kCharsets, ident); }

// A number outside the table, such as 200, gives nullopt and is then written as an integer.
std::optional<std::string> CharsetToIdent(int charset) { return NameOf(kCharsets, charset); }

}  // namespace tavlo::format
