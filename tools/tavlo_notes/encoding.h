#pragma once
// Everything the tool prints is UTF-8. The texts of a program folder are
// decoded by the program's own format code (code page 932 by our own table,
// base/shift_jis.h; the EF BB BF lines; the stream's wide and UTF-8 strings),
// so tool and program read every text alike. What the tool adds is what a
// person or a JSON reader needs: whatever in a text is no character (a byte
// that is not code page 932, a lone surrogate of a wide string, a malformed
// UTF-8 sequence) becomes U+FFFD and is reported by the caller, never fatal.
#include <string>
#include <string_view>

#include "format/component_stream.h"

namespace tavlo::notes {

struct Utf8Text {
  std::string text;
  bool clean = true;  // false when something was replaced
};

// The form a stored text had, for the message that reports it.
enum class StoredForm { ShiftJis, Utf8, Utf16 };

struct StoredText {
  Utf8Text utf8;
  StoredForm form = StoredForm::ShiftJis;
};

// A text as the program holds it made printable: a surrogate (the program's
// stand-in for a byte that is no character, or a lone half of a pair) and a
// byte that starts no UTF-8 sequence each become U+FFFD.
Utf8Text Printable(std::string_view text);

// A line of a ".da2" or settings file as stored, before LineList decodes it.
StoredText StoredLineText(std::string_view storedLine);
// A String, WideString or Utf8String of a component stream.
StoredText StreamText(const format::Value& value);
// A name of a component stream (class, component, property, identifier, set
// member): bytes, taken as code page 932.
Utf8Text NameText(std::string_view bytes);

// Upper-case hex pairs without separators: "82A0".
std::string HexBytes(std::string_view bytes);

}  // namespace tavlo::notes
