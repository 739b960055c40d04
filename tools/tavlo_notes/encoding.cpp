#include "encoding.h"

#include <cstdint>

#include "base/shift_jis.h"
#include "base/utf.h"

namespace tavlo::notes {

namespace {
constexpr char32_t kReplacement = 0xFFFD;

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
}  // namespace

Utf8Text Printable(std::string_view text) {
  Utf8Text out;
  out.text.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    CodePoint c = NextCodePoint(text, i);
    // NextCodePoint reads a byte that starts no sequence as U+FFFD of length
    // 1; a real U+FFFD in the text is three bytes long.
    bool broken = IsSurrogate(c.value) || (c.value == kReplacement && c.length == 1);
    if (broken) {
      AppendUtf8(out.text, kReplacement);
      out.clean = false;
    } else {
      out.text.append(text.substr(i, c.length));
    }
    i += c.length;
  }
  return out;
}

StoredText StoredLineText(std::string_view storedLine) {
  StoredText out;
  out.utf8 = Printable(DecodeLine(storedLine));
  if (HasUtf8LineMark(storedLine)) {
    out.form = StoredForm::Utf8;
    // DecodeLine has put U+FFFD for what it could not read already.
    if (!IsValidUtf8(storedLine.substr(kUtf8LineMark.size()))) out.utf8.clean = false;
  }
  return out;
}

StoredText StreamText(const format::Value& value) {
  StoredText out;
  out.utf8 = Printable(format::ValueToText(value));
  if (value.type == format::ValueType::WideString) {
    out.form = StoredForm::Utf16;
  } else if (value.type == format::ValueType::Utf8String) {
    out.form = StoredForm::Utf8;
    if (!IsValidUtf8(value.text)) out.utf8.clean = false;
  }
  return out;
}

Utf8Text NameText(std::string_view bytes) { return Printable(ShiftJisToUtf8(bytes)); }

std::string HexBytes(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char c : bytes) {
    auto b = static_cast<std::uint8_t>(c);
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 0xF]);
  }
  return out;
}

}  // namespace tavlo::notes
