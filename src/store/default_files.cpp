/*
 * Turns the font and colour dialogs into component streams and back. Each writer emits properties
 * under a fixed class name, leaving out some that are zero; the matching reader checks that class,
 * then walks the properties by name. Readers work on a copy of the dialog and assign it back as
 * their last use of it.
 */
#include "store/default_files.h"

#include <utility>

#include "format/component_stream.h"
#include "format/stored_font.h"
#include "ui/dialogs.h"

namespace tavlo::store {

namespace {
constexpr char kFontDialogClass[] = "TFontDialog";
constexpr char kColorDialogClass[] = "TColorDialog";
}  // namespace

std::string WriteFontDialog(const ui::FontDialog& dialog, const ReadForm& nameForm) {
  format::ComponentStreamWriter out(kFontDialogClass, "FontDialog1");
  AddFontProperties(out, format::StoredFont::Of(dialog.Font), nameForm);
  if (dialog.MinFontSize != 0) out.AddInt("MinFontSize", dialog.MinFontSize);
  if (dialog.MaxFontSize != 0) out.AddInt("MaxFontSize", dialog.MaxFontSize);
  out.AddInt("Left", dialog.DesignLeft);
  out.AddInt("Top", dialog.DesignTop);
  return out.Finish();
}

void ReadFontDialog(std::string_view bytes, ui::FontDialog& dialog, ReadForm& nameForm) {
  format::Component c = format::ReadComponentStream(bytes);
  CheckClass(c, kFontDialogClass);
  // What the stream holds is applied over the dialog as it stands.
  ui::FontDialog read = dialog;
  format::StoredFont font;
  ReadForm readForm;
  for (const format::Property& p : c.properties) {
    // Font properties gather in font and readForm; the rest are matched by name below, and a name
    // that matches nothing is skipped.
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
  // Until here neither dialog nor nameForm has been touched, so an exception while parsing or
  // converting leaves both as they were.
  dialog = read;
  nameForm = std::move(readForm);
}

std::string WriteColorDialog(const ui::ColorDialog& dialog) {
  format::ComponentStreamWriter out(kColorDialogClass, "ColorDialog1");
  // Written for false as well as true, since the reader keeps the dialog's present value when the
  // property is absent.
  out.AddBool("Ctl3D", dialog.Ctl3D);
  if (dialog.Color != 0) out.AddColor("Color", dialog.Color);
  out.AddInt("Left", dialog.DesignLeft);
  out.AddInt("Top", dialog.DesignTop);
  return out.Finish();
}

void ReadColorDialog(std::string_view bytes, ui::ColorDialog& dialog) {
  format::Component c = format::ReadComponentStream(bytes);
  CheckClass(c, kColorDialogClass);
  ui::ColorDialog read = dialog;
  // Without this, reading a stream saved with colour 0 into a dialog holding 255 would leave 255.
  read.Color = 0;  // a colour equal to the class default is not stored
  for (const format::Property& p : c.properties) {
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
