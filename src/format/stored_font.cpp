/*
 * Carries a font between Font and the "Font.*" properties of a component stream, with StoredFont
 * as the middle form, where an unset field means a property left out. Saving goes through Of, then
 * AddFontProperties; loading gathers properties one at a time with ReadFontProperty, then ApplyTo
 * fills the font. Of and ApplyTo must agree on their four defaults, or a property left out would
 * come back changed.
 */
#include "format/stored_font.h"

#include <array>
#include <span>
#include <string_view>
#include <utility>

namespace tavlo::format {

namespace {
// Indexed by FontPitch when writing and cast back to it when reading, so the order must follow
// that enum.
const char* const kPitchNames[] = {"fpDefault", "fpVariable", "fpFixed"};
// The position is the bit number in the style: bold with underline is bits 0 and 2, value 5.
const char* const kStyleNames[] = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};
}  // namespace

StoredFont StoredFont::Of(const Font& font) {
  StoredFont stored;
  if (font.Charset != kDefaultCharset) stored.charset = font.Charset;
  if (font.Color != clWindowText) stored.color = font.Color;
  stored.height = font.Height;
  stored.name = font.Name;
  if (font.Pitch != FontPitch::Default) stored.pitch = font.Pitch;
  if (font.Style != 0) stored.style = font.Style;
  return stored;
}

// A field holding its default still counts as set: an empty style set reads as 0 and makes this
// false.
bool StoredFont::Empty() const { return *this == StoredFont{}; }

void StoredFont::ApplyTo(Font& font) const {
  // A property missing from the stream was equal to a new font's value when
  // it was written, whatever the font being read into holds now.
  font.Charset = charset.value_or(kDefaultCharset);
  font.Color = color.value_or(clWindowText);
  if (height) font.Height = *height;
  if (name) font.Name = *name;
  font.Pitch = pitch.value_or(FontPitch::Default);
  font.Style = style.value_or(0);
}

void AddFontProperties(ComponentStreamWriter& out, const StoredFont& font,
                       const ReadForm& nameForm) {
  if (font.charset) out.AddCharset("Font.Charset", *font.charset);
  if (font.color) out.AddColor("Font.Color", *font.color);
  if (font.height) out.AddInt("Font.Height", *font.height);
  if (font.name) out.AddText("Font.Name", *font.name, nameForm);
  if (font.pitch) out.AddIdent("Font.Pitch", kPitchNames[static_cast<int>(*font.pitch)]);
  if (font.style) {
    std::array<std::string_view, 4> members;
    size_t count = 0;
    for (int bit = 0; bit < 4; ++bit)
      if (*font.style & (1 << bit)) members[count++] = kStyleNames[bit];
    out.AddSet("Font.Style", std::span(members.data(), count));
  }
}

bool ReadFontProperty(std::string_view name, const Value& value, StoredFont& font,
                      ReadForm* nameForm) {
  // Every name here starts so: one comparison steps over all other properties.
  constexpr std::string_view kFont = "Font.";
  if (name.substr(0, kFont.size()) != kFont) return false;
  if (name == "Font.Charset") {
    font.charset = ValueToCharset(value);
  } else if (name == "Font.Color") {
    font.color = ValueToColor(value);
  } else if (name == "Font.Height") {
    // Font.Size below fills the same field, so the later of the two in a stream wins. Size 9 gives
    // -(864 + 36) / 72, cut to -12.
    font.height = ValueToInt(value);
  } else if (name == "Font.Name") {
    ReadForm ignored;
    font.name = ValueToText(value, nameForm ? *nameForm : ignored);
  } else if (name == "Font.Pitch") {
    font.pitch = static_cast<FontPitch>(IndexOfIdent(kPitchNames, ValueToIdent(value)));
  } else if (name == "Font.Style") {
    if (value.type != ValueType::Set) ThrowCorruptStream("Font.Style");
    std::uint8_t style = 0;
    for (const std::string& m : value.members)
      style |= static_cast<std::uint8_t>(1u << IndexOfIdent(kStyleNames, m));
    font.style = style;
  } else if (name == "Font.Size") {
    // Points at the platform's usual 96 dots per inch.
    font.height = -(ValueToInt(value) * 96 + 36) / 72;
  }
  // Other font details are not kept.
  return true;
}

}  // namespace tavlo::format
