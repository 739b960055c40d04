#pragma once
// A font as the program's streams store it: the "Font.*" properties of a note
// label, of the older program's label and of the default font ("font.dat").
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/font.h"
#include "base/types.h"
#include "format/component_stream.h"

namespace tavlo::format {

// The "Font.*" properties of a stream; a field is set only when the stream
// holds it.
struct StoredFont {
  std::optional<int> charset;
  std::optional<TColor> color;
  std::optional<int> height;
  std::optional<std::string> name;
  std::optional<FontPitch> pitch;
  std::optional<std::uint8_t> style;

  // What the writer stores of font: name and height always, the others only
  // when they differ from the values a stream leaves out.
  static StoredFont Of(const Font& font);
  bool Empty() const;
  // Gives font what the stream says of it: the fields set here, and for the
  // character set, colour, pitch and style the writer leaves out, the values
  // it leaves them out for. Name and height, always written, are kept when a
  // stream lacks them.
  void ApplyTo(Font& font) const;

  bool operator==(const StoredFont&) const = default;
};

// Writes the fields that are set, in the order they are stored; the name
// with the bytes nameForm keeps for it, if any (ReadForm).
void AddFontProperties(ComponentStreamWriter& out, const StoredFont& font,
                       const ReadForm& nameForm = {});
// Reads one "Font.*" property into font; false when the name is not a font's.
// Font details the program does not keep are stepped over. Throws StreamError
// for a value of the wrong kind. nameForm, when given, keeps the bytes the
// name was read from.
bool ReadFontProperty(std::string_view name, const Value& value, StoredFont& font,
                      ReadForm* nameForm = nullptr);
inline bool ReadFontProperty(const Property& property, StoredFont& font,
                             ReadForm* nameForm = nullptr) {
  return ReadFontProperty(property.name, property.value, font, nameForm);
}

}  // namespace tavlo::format
