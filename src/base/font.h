#pragma once
// A font as the program describes it: face, height, character set, colour,
// style and pitch. A plain value; controls, dialogs and the stored files hold
// copies.
#include <cstdint>
#include <string>

#include "base/types.h"

namespace tavlo {

enum FontStyle : std::uint8_t {
  fsBold = 1,
  fsItalic = 2,
  fsUnderline = 4,
  fsStrikeOut = 8,
};

enum class FontPitch { Default, Variable, Fixed };

constexpr int kDefaultCharset = 1;
constexpr int kShiftJisCharset = 128;

struct Font {
  std::string Name = "ＭＳ Ｐゴシック";
  int Height = -12;  // negative: character height in pixels, as the platform takes it
  int Charset = kShiftJisCharset;
  TColor Color = clWindowText;
  std::uint8_t Style = 0;  // FontStyle bits
  FontPitch Pitch = FontPitch::Default;

  bool operator==(const Font&) const = default;
};

}  // namespace tavlo
