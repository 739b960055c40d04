#include "format/legacy_label.h"

#include <exception>

#include "base/errors.h"
#include "format/component_stream.h"
#include "format/stored_font.h"

namespace tavlo::format {

namespace {
constexpr char kLabelClass[] = "TLabel";
}  // namespace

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

}  // namespace tavlo::format
