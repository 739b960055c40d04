#include "store/default_files.h"

#include <exception>
#include <utility>

#include "base/errors.h"
#include "store/component_stream.h"

namespace tavlo::store {

namespace {

constexpr char kFontDialogClass[] = "TFontDialog";
constexpr char kColorDialogClass[] = "TColorDialog";
constexpr char kLabelClass[] = "TLabel";

const char* const kAlignNames[] = {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"};
const ui::Align kAligns[] = {ui::Align::None, ui::Align::Top,   ui::Align::Bottom,
                             ui::Align::Left, ui::Align::Right, ui::Align::Client};
const char* const kPitchNames[] = {"fpDefault", "fpVariable", "fpFixed"};
const char* const kStyleNames[] = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};

[[noreturn]] void Bad(const std::string& what) {
  throw StreamError("コンポーネントストリームが壊れています: " + what);
}

void CheckClass(const Component& c, const char* className) {
  if (c.className != className) Bad("クラス " + c.className);
}

std::string IdentOf(const Value& v) {
  if (v.type != ValueType::Ident) Bad("識別子がありません");
  return v.text;
}

template <size_t N>
size_t IndexOfName(const char* const (&names)[N], const std::string& name) {
  for (size_t i = 0; i < N; ++i)
    if (name == names[i]) return i;
  Bad("不明な値 " + name);
}

// Font properties in the order they are stored.
void AddFont(std::vector<Property>& props, const StoredFont& font) {
  if (font.charset) props.push_back({"Font.Charset", Value::Charset(*font.charset)});
  if (font.color) props.push_back({"Font.Color", Value::Color(*font.color)});
  if (font.height) props.push_back({"Font.Height", Value::Int(*font.height)});
  if (font.name) props.push_back({"Font.Name", Value::Text(*font.name)});
  if (font.pitch)
    props.push_back({"Font.Pitch", Value::Ident(kPitchNames[static_cast<int>(*font.pitch)])});
  if (font.style) {
    std::vector<std::string> members;
    for (int bit = 0; bit < 4; ++bit)
      if (*font.style & (1 << bit)) members.emplace_back(kStyleNames[bit]);
    props.push_back({"Font.Style", Value::Set(std::move(members))});
  }
}

// Reads one "Font.*" property into font; false when the name is not a font's.
bool ReadFontProperty(const Property& p, StoredFont& font) {
  if (p.name == "Font.Charset") {
    font.charset = ValueToCharset(p.value);
  } else if (p.name == "Font.Color") {
    font.color = ValueToColor(p.value);
  } else if (p.name == "Font.Height") {
    font.height = ValueToInt(p.value);
  } else if (p.name == "Font.Name") {
    font.name = ValueToText(p.value);
  } else if (p.name == "Font.Pitch") {
    font.pitch = static_cast<ui::FontPitch>(IndexOfName(kPitchNames, IdentOf(p.value)));
  } else if (p.name == "Font.Style") {
    if (p.value.type != ValueType::Set) Bad("Font.Style");
    std::uint8_t style = 0;
    for (const std::string& m : p.value.members)
      style |= static_cast<std::uint8_t>(1u << IndexOfName(kStyleNames, m));
    font.style = style;
  } else if (p.name == "Font.Size") {
    // Points at the platform's usual 96 dots per inch.
    font.height = -(ValueToInt(p.value) * 96 + 36) / 72;
  } else {
    return p.name.rfind("Font.", 0) == 0;  // other font details are not kept
  }
  return true;
}

}  // namespace

StoredFont StoredFont::Of(const ui::Font& font) {
  StoredFont stored;
  if (font.Charset != ui::kDefaultCharset) stored.charset = font.Charset;
  if (font.Color != clWindowText) stored.color = font.Color;
  stored.height = font.Height;
  stored.name = font.Name;
  if (font.Pitch != ui::FontPitch::Default) stored.pitch = font.Pitch;
  if (font.Style != 0) stored.style = font.Style;
  return stored;
}

bool StoredFont::Empty() const { return *this == StoredFont{}; }

void StoredFont::ApplyTo(ui::Font& font) const {
  // A property missing from the stream was equal to a new font's value when
  // it was written, whatever the font being read into holds now.
  font.Charset = charset.value_or(ui::kDefaultCharset);
  font.Color = color.value_or(clWindowText);
  if (height) font.Height = *height;
  if (name) font.Name = *name;
  font.Pitch = pitch.value_or(ui::FontPitch::Default);
  font.Style = style.value_or(0);
}

std::string WriteFontDialog(const ui::FontDialog& dialog) {
  Component c{kFontDialogClass, "FontDialog1", {}, {}};
  AddFont(c.properties, StoredFont::Of(dialog.Font));
  if (dialog.MinFontSize != 0)
    c.properties.push_back({"MinFontSize", Value::Int(dialog.MinFontSize)});
  if (dialog.MaxFontSize != 0)
    c.properties.push_back({"MaxFontSize", Value::Int(dialog.MaxFontSize)});
  c.properties.push_back({"Left", Value::Int(dialog.DesignLeft)});
  c.properties.push_back({"Top", Value::Int(dialog.DesignTop)});
  return WriteComponentStream(c);
}

void ReadFontDialog(std::string_view bytes, ui::FontDialog& dialog) {
  Component c = ReadComponentStream(bytes);
  CheckClass(c, kFontDialogClass);
  // What the stream holds is applied over the dialog as it stands.
  ui::FontDialog read = dialog;
  StoredFont font;
  for (const Property& p : c.properties) {
    if (ReadFontProperty(p, font)) continue;
    if (p.name == "MinFontSize")
      read.MinFontSize = ValueToInt(p.value);
    else if (p.name == "MaxFontSize")
      read.MaxFontSize = ValueToInt(p.value);
    else if (p.name == "Left")
      read.DesignLeft = ValueToInt(p.value);
    else if (p.name == "Top")
      read.DesignTop = ValueToInt(p.value);
  }
  font.ApplyTo(read.Font);
  dialog = read;
}

std::string WriteColorDialog(const ui::ColorDialog& dialog) {
  Component c{kColorDialogClass, "ColorDialog1", {}, {}};
  c.properties.push_back({"Ctl3D", Value::Bool(dialog.Ctl3D)});
  if (dialog.Color != 0) c.properties.push_back({"Color", Value::Color(dialog.Color)});
  c.properties.push_back({"Left", Value::Int(dialog.DesignLeft)});
  c.properties.push_back({"Top", Value::Int(dialog.DesignTop)});
  return WriteComponentStream(c);
}

void ReadColorDialog(std::string_view bytes, ui::ColorDialog& dialog) {
  Component c = ReadComponentStream(bytes);
  CheckClass(c, kColorDialogClass);
  ui::ColorDialog read = dialog;
  read.Color = 0;  // a colour equal to the class default is not stored
  for (const Property& p : c.properties) {
    if (p.name == "Color")
      read.Color = ValueToColor(p.value);
    else if (p.name == "Ctl3D")
      read.Ctl3D = ValueToBool(p.value);
    else if (p.name == "Left")
      read.DesignLeft = ValueToInt(p.value);
    else if (p.name == "Top")
      read.DesignTop = ValueToInt(p.value);
  }
  dialog = read;
}

std::string WriteNoteLabel(const NoteLabelData& label) {
  Component c{kLabelClass, label.name, {}, {}};
  auto& props = c.properties;
  auto addInt = [&](const char* name, const auto& v) {
    if (v) props.push_back({name, Value::Int(*v)});
  };
  auto addBool = [&](const char* name, const std::optional<bool>& v) {
    if (v) props.push_back({name, Value::Bool(*v)});
  };
  addInt("Tag", label.tag);
  addInt("Left", label.left);
  addInt("Top", label.top);
  addInt("Width", label.width);
  addInt("Height", label.height);
  if (label.hint) props.push_back({"Hint", Value::Text(*label.hint)});
  if (label.align)
    props.push_back({"Align", Value::Ident(kAlignNames[static_cast<int>(*label.align)])});
  addBool("AutoSize", label.autoSize);
  if (label.caption) props.push_back({"Caption", Value::Text(*label.caption)});
  if (label.color) props.push_back({"Color", Value::Color(*label.color)});
  AddFont(props, label.font);
  addBool("ParentColor", label.parentColor);
  addBool("ParentFont", label.parentFont);
  addBool("ParentShowHint", label.parentShowHint);
  if (label.popupMenu) props.push_back({"PopupMenu", Value::Ident(*label.popupMenu)});
  addBool("ShowHint", label.showHint);
  addBool("Transparent", label.transparent);
  addBool("Visible", label.visible);
  addBool("WordWrap", label.wordWrap);
  return WriteComponentStream(c);
}

NoteLabelData ReadNoteLabel(std::string_view bytes) {
  Component c = ReadComponentStream(bytes);
  CheckClass(c, kLabelClass);
  NoteLabelData label;
  label.name = c.name;
  for (const Property& p : c.properties) {
    const std::string& n = p.name;
    const Value& v = p.value;
    if (ReadFontProperty(p, label.font)) continue;
    if (n == "Tag") {
      label.tag = ValueToInt(v);
    } else if (n == "Left") {
      label.left = ValueToInt(v);
    } else if (n == "Top") {
      label.top = ValueToInt(v);
    } else if (n == "Width") {
      label.width = ValueToInt(v);
    } else if (n == "Height") {
      label.height = ValueToInt(v);
    } else if (n == "Hint") {
      label.hint = ValueToText(v);
    } else if (n == "Align") {
      label.align = kAligns[IndexOfName(kAlignNames, IdentOf(v))];
    } else if (n == "AutoSize") {
      label.autoSize = ValueToBool(v);
    } else if (n == "Caption") {
      label.caption = ValueToText(v);
    } else if (n == "Color") {
      label.color = ValueToColor(v);
    } else if (n == "ParentColor") {
      label.parentColor = ValueToBool(v);
    } else if (n == "ParentFont") {
      label.parentFont = ValueToBool(v);
    } else if (n == "ParentShowHint") {
      label.parentShowHint = ValueToBool(v);
    } else if (n == "PopupMenu") {
      if (v.type == ValueType::Ident)
        label.popupMenu = v.text;
      else if (v.type != ValueType::Nil)
        Bad("PopupMenu");
    } else if (n == "ShowHint") {
      label.showHint = ValueToBool(v);
    } else if (n == "Transparent") {
      label.transparent = ValueToBool(v);
    } else if (n == "Visible") {
      label.visible = ValueToBool(v);
    } else if (n == "WordWrap") {
      label.wordWrap = ValueToBool(v);
    }
    // Other properties of a label (from a newer or older writer) are stepped over.
  }
  return label;
}

void ReadLegacyLabel(std::string_view bytes, LegacyLabel& label) {
  // The old program read a label property by property into a live label, so
  // a file damaged part-way still gives what stood before the damage.
  Component c;
  std::exception_ptr damage;
  try {
    ReadComponentStreamInto(bytes, c);
  } catch (const StreamError&) {
    damage = std::current_exception();
  }
  CheckClass(c, kLabelClass);
  StoredFont font;
  try {
    for (const Property& p : c.properties) {
      if (ReadFontProperty(p, font)) continue;
      if (p.name == "Caption")
        label.caption = ValueToText(p.value);
      else if (p.name == "Color")
        label.color = ValueToColor(p.value);
    }
  } catch (const StreamError&) {
    damage = std::current_exception();
  }
  // A label without font properties keeps the font it has.
  if (!font.Empty()) font.ApplyTo(label.font);
  if (damage) std::rethrow_exception(damage);
}

}  // namespace tavlo::store
