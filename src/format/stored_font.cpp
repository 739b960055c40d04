#include "format/stored_font.h"

#include <utility>

namespace tavlo::store {

namespace {
const char* const kPitchNames[] = {"fpDefault", "fpVariable", "fpFixed"};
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

void AddFontProperties(std::vector<Property>& props, const StoredFont& font,
                       const ReadForm& nameForm) {
  if (font.charset) props.push_back({"Font.Charset", Value::Charset(*font.charset)});
  if (font.color) props.push_back({"Font.Color", Value::Color(*font.color)});
  if (font.height) props.push_back({"Font.Height", Value::Int(*font.height)});
  if (font.name) props.push_back({"Font.Name", Value::Text(*font.name, nameForm)});
  if (font.pitch)
    props.push_back({"Font.Pitch", Value::Ident(kPitchNames[static_cast<int>(*font.pitch)])});
  if (font.style) {
    std::vector<std::string> members;
    for (int bit = 0; bit < 4; ++bit)
      if (*font.style & (1 << bit)) members.emplace_back(kStyleNames[bit]);
    props.push_back({"Font.Style", Value::Set(std::move(members))});
  }
}

bool ReadFontProperty(const Property& p, StoredFont& font, ReadForm* nameForm) {
  if (p.name == "Font.Charset") {
    font.charset = ValueToCharset(p.value);
  } else if (p.name == "Font.Color") {
    font.color = ValueToColor(p.value);
  } else if (p.name == "Font.Height") {
    font.height = ValueToInt(p.value);
  } else if (p.name == "Font.Name") {
    ReadForm ignored;
    font.name = ValueToText(p.value, nameForm ? *nameForm : ignored);
  } else if (p.name == "Font.Pitch") {
    font.pitch = static_cast<FontPitch>(IndexOfIdent(kPitchNames, ValueToIdent(p.value)));
  } else if (p.name == "Font.Style") {
    if (p.value.type != ValueType::Set) ThrowCorruptStream("Font.Style");
    std::uint8_t style = 0;
    for (const std::string& m : p.value.members)
      style |= static_cast<std::uint8_t>(1u << IndexOfIdent(kStyleNames, m));
    font.style = style;
  } else if (p.name == "Font.Size") {
    // Points at the platform's usual 96 dots per inch.
    font.height = -(ValueToInt(p.value) * 96 + 36) / 72;
  } else {
    return p.name.rfind("Font.", 0) == 0;  // other font details are not kept
  }
  return true;
}

}  // namespace tavlo::store
