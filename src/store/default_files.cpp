#include "store/default_files.h"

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
void AddFont(std::vector<Property>& props, const ui::Font& font) {
  if (font.Charset != ui::kDefaultCharset)
    props.push_back({"Font.Charset", Value::Charset(font.Charset)});
  if (font.Color != clWindowText) props.push_back({"Font.Color", Value::Color(font.Color)});
  props.push_back({"Font.Height", Value::Int(font.Height)});
  props.push_back({"Font.Name", Value::String(font.Name)});
  if (font.Pitch != ui::FontPitch::Default)
    props.push_back({"Font.Pitch", Value::Ident(kPitchNames[static_cast<int>(font.Pitch)])});
  if (font.Style != 0) {
    std::vector<std::string> members;
    for (int bit = 0; bit < 4; ++bit)
      if (font.Style & (1 << bit)) members.emplace_back(kStyleNames[bit]);
    props.push_back({"Font.Style", Value::Set(std::move(members))});
  }
}

// Applies one "Font.*" property to font; false when the name is not a font's.
bool ReadFontProperty(const Property& p, ui::Font& font) {
  if (p.name == "Font.Charset") {
    font.Charset = ValueToCharset(p.value);
  } else if (p.name == "Font.Color") {
    font.Color = ValueToColor(p.value);
  } else if (p.name == "Font.Height") {
    font.Height = ValueToInt(p.value);
  } else if (p.name == "Font.Name") {
    font.Name = ValueToString(p.value);
  } else if (p.name == "Font.Pitch") {
    font.Pitch = static_cast<ui::FontPitch>(IndexOfName(kPitchNames, IdentOf(p.value)));
  } else if (p.name == "Font.Style") {
    if (p.value.type != ValueType::Set) Bad("Font.Style");
    std::uint8_t style = 0;
    for (const std::string& m : p.value.members)
      style |= static_cast<std::uint8_t>(1u << IndexOfName(kStyleNames, m));
    font.Style = style;
  } else if (p.name == "Font.Size") {
    // Points at the platform's usual 96 dots per inch.
    font.Height = -(ValueToInt(p.value) * 96 + 36) / 72;
  } else {
    return p.name.rfind("Font.", 0) == 0;  // other font details are not kept
  }
  return true;
}

}  // namespace

std::string WriteFontDialog(const ui::FontDialog& dialog) {
  Component c{kFontDialogClass, "FontDialog1", {}, {}};
  AddFont(c.properties, dialog.Font);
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
  for (const Property& p : c.properties) {
    if (ReadFontProperty(p, read.Font)) continue;
    if (p.name == "MinFontSize")
      read.MinFontSize = ValueToInt(p.value);
    else if (p.name == "MaxFontSize")
      read.MaxFontSize = ValueToInt(p.value);
    else if (p.name == "Left")
      read.DesignLeft = ValueToInt(p.value);
    else if (p.name == "Top")
      read.DesignTop = ValueToInt(p.value);
  }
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

std::string WriteNoteLabel(const ui::Label& label, const std::string& popupMenuRef) {
  Component c{kLabelClass, label.Name(), {}, {}};
  auto& props = c.properties;
  if (label.Tag() != 0) props.push_back({"Tag", Value::Int(label.Tag())});
  props.push_back({"Left", Value::Int(label.Left())});
  props.push_back({"Top", Value::Int(label.Top())});
  props.push_back({"Width", Value::Int(label.Width())});
  props.push_back({"Height", Value::Int(label.Height())});
  if (!label.Hint().empty()) props.push_back({"Hint", Value::String(label.Hint())});
  if (label.Align() != ui::Align::None)
    props.push_back({"Align", Value::Ident(kAlignNames[static_cast<int>(label.Align())])});
  if (!label.AutoSize()) props.push_back({"AutoSize", Value::Bool(false)});
  if (!label.Caption().empty()) props.push_back({"Caption", Value::String(label.Caption())});
  if (!label.ParentColor()) props.push_back({"Color", Value::Color(label.Color())});
  if (!label.ParentFont()) AddFont(props, label.Font());
  if (!label.ParentColor()) props.push_back({"ParentColor", Value::Bool(false)});
  if (!label.ParentFont()) props.push_back({"ParentFont", Value::Bool(false)});
  if (!label.ParentShowHint()) props.push_back({"ParentShowHint", Value::Bool(false)});
  if (!popupMenuRef.empty()) props.push_back({"PopupMenu", Value::Ident(popupMenuRef)});
  if (label.ShowHint()) props.push_back({"ShowHint", Value::Bool(true)});
  if (label.Transparent()) props.push_back({"Transparent", Value::Bool(true)});
  if (!label.Visible()) props.push_back({"Visible", Value::Bool(false)});
  if (label.WordWrap()) props.push_back({"WordWrap", Value::Bool(true)});
  return WriteComponentStream(c);
}

NoteLabelStream NoteLabelStream::Parse(std::string_view bytes) {
  Component c = ReadComponentStream(bytes);
  CheckClass(c, kLabelClass);
  NoteLabelStream stream;
  auto& set = stream.setters_;
  std::vector<Property> fontProperties;
  ui::Font scratch;
  for (const Property& p : c.properties) {
    const std::string& n = p.name;
    const Value& v = p.value;
    if (ReadFontProperty(p, scratch)) {
      fontProperties.push_back(p);
    } else if (n == "Tag") {
      set.push_back([x = ValueToInt(v)](ui::Label& l) { l.SetTag(x); });
    } else if (n == "Left") {
      set.push_back([x = ValueToInt(v)](ui::Label& l) { l.SetLeft(x); });
    } else if (n == "Top") {
      set.push_back([x = ValueToInt(v)](ui::Label& l) { l.SetTop(x); });
    } else if (n == "Width") {
      set.push_back([x = ValueToInt(v)](ui::Label& l) { l.SetWidth(x); });
    } else if (n == "Height") {
      set.push_back([x = ValueToInt(v)](ui::Label& l) { l.SetHeight(x); });
    } else if (n == "Hint") {
      set.push_back([x = ValueToString(v)](ui::Label& l) { l.SetHint(x); });
    } else if (n == "Align") {
      ui::Align a = kAligns[IndexOfName(kAlignNames, IdentOf(v))];
      set.push_back([a](ui::Label& l) { l.SetAlign(a); });
    } else if (n == "AutoSize") {
      set.push_back([x = ValueToBool(v)](ui::Label& l) { l.SetAutoSize(x); });
    } else if (n == "Caption") {
      set.push_back([x = ValueToString(v)](ui::Label& l) { l.SetCaption(x); });
    } else if (n == "Color") {
      set.push_back([x = ValueToColor(v)](ui::Label& l) { l.SetColor(x); });
    } else if (n == "ParentColor") {
      set.push_back([x = ValueToBool(v)](ui::Label& l) { l.SetParentColor(x); });
    } else if (n == "ParentFont") {
      set.push_back([x = ValueToBool(v)](ui::Label& l) { l.SetParentFont(x); });
    } else if (n == "ParentShowHint") {
      set.push_back([x = ValueToBool(v)](ui::Label& l) { l.SetParentShowHint(x); });
    } else if (n == "PopupMenu") {
      if (v.type == ValueType::Ident)
        stream.popupMenuRef_ = v.text;
      else if (v.type != ValueType::Nil)
        Bad("PopupMenu");
    } else if (n == "ShowHint") {
      set.push_back([x = ValueToBool(v)](ui::Label& l) { l.SetShowHint(x); });
    } else if (n == "Transparent") {
      set.push_back([x = ValueToBool(v)](ui::Label& l) { l.SetTransparent(x); });
    } else if (n == "Visible") {
      set.push_back([x = ValueToBool(v)](ui::Label& l) { l.SetVisible(x); });
    } else if (n == "WordWrap") {
      set.push_back([x = ValueToBool(v)](ui::Label& l) { l.SetWordWrap(x); });
    }
    // Other properties of a label (from a newer or older writer) are stepped over.
  }
  if (!fontProperties.empty()) {
    // Checked above; applied over the label's font as it stands.
    set.push_back([props = std::move(fontProperties)](ui::Label& l) {
      ui::Font f = l.Font();
      for (const Property& p : props) ReadFontProperty(p, f);
      l.SetFont(f);
    });
  }
  return stream;
}

void NoteLabelStream::ApplyTo(ui::Label& label) const {
  for (const auto& setter : setters_) setter(label);
}

void ReadLegacyLabel(std::string_view bytes, LegacyLabel& label) {
  Component c = ReadComponentStream(bytes);
  CheckClass(c, kLabelClass);
  LegacyLabel read = label;
  for (const Property& p : c.properties) {
    if (ReadFontProperty(p, read.font)) continue;
    if (p.name == "Caption")
      read.caption = ValueToString(p.value);
    else if (p.name == "Color")
      read.color = ValueToColor(p.value);
  }
  label = read;
}

}  // namespace tavlo::store
