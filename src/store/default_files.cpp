#include "store/default_files.h"

#include <utility>

#include "format/component_stream.h"
#include "format/stored_font.h"

namespace tavlo::store {

namespace {
constexpr char kFontDialogClass[] = "TFontDialog";
constexpr char kColorDialogClass[] = "TColorDialog";
}  // namespace

std::string WriteFontDialog(const ui::FontDialog& dialog, const ReadForm& nameForm) {
  Component c{kFontDialogClass, "FontDialog1", {}, {}};
  AddFontProperties(c.properties, StoredFont::Of(dialog.Font), nameForm);
  if (dialog.MinFontSize != 0)
    c.properties.push_back({"MinFontSize", Value::Int(dialog.MinFontSize)});
  if (dialog.MaxFontSize != 0)
    c.properties.push_back({"MaxFontSize", Value::Int(dialog.MaxFontSize)});
  c.properties.push_back({"Left", Value::Int(dialog.DesignLeft)});
  c.properties.push_back({"Top", Value::Int(dialog.DesignTop)});
  return WriteComponentStream(c);
}

void ReadFontDialog(std::string_view bytes, ui::FontDialog& dialog, ReadForm& nameForm) {
  Component c = ReadComponentStream(bytes);
  CheckClass(c, kFontDialogClass);
  // What the stream holds is applied over the dialog as it stands.
  ui::FontDialog read = dialog;
  StoredFont font;
  ReadForm readForm;
  for (const Property& p : c.properties) {
    if (ReadFontProperty(p, font, &readForm)) continue;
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
  nameForm = std::move(readForm);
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

}  // namespace tavlo::store
