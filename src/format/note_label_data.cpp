/*
 * Turns a note label's component stream into plain data and back. Reading checks the stream's
 * class first, then matches the properties by name in whatever order they come. Writing puts out
 * only the fields that hold a value, so a property absent on reading stays absent on saving. The
 * text forms filled in while reading go back to the writer beside their texts.
 */
#include "format/note_label_data.h"

#include "format/component_stream.h"

namespace tavlo::format {

namespace {
constexpr char kLabelClass[] = "TLabel";

// These two arrays run in parallel, and the writer also indexes the names by the numeric value of
// Align. A new alignment must therefore keep the same place in both arrays and in the enum.
const char* const kAlignNames[] = {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"};
const Align kAligns[] = {Align::None, Align::Top,   Align::Bottom,
                         Align::Left, Align::Right, Align::Client};
}  // namespace

std::string WriteNoteLabel(const NoteLabelData& label) {
  ComponentStreamWriter out(kLabelClass, label.name);
  // Tests whether a value is present, not whether it is zero: a Left of 0 is written, an unset
  // Left is not.
  auto addInt = [&](std::string_view name, const auto& v) {
    if (v) out.AddInt(name, *v);
  };
  // Keeps three states apart: true, false and not stored. A stored false is written out again as
  // false.
  auto addBool = [&](std::string_view name, const std::optional<bool>& v) {
    if (v) out.AddBool(name, *v);
  };
  addInt("Tag", label.tag);
  addInt("Left", label.left);
  addInt("Top", label.top);
  addInt("Width", label.width);
  addInt("Height", label.height);
  if (label.hint) out.AddText("Hint", *label.hint, label.hintForm);
  if (label.align) out.AddIdent("Align", kAlignNames[static_cast<int>(*label.align)]);
  addBool("AutoSize", label.autoSize);
  if (label.caption) out.AddText("Caption", *label.caption, label.captionForm);
  if (label.color) out.AddColor("Color", *label.color);
  AddFontProperties(out, label.font, label.fontNameForm);
  addBool("ParentColor", label.parentColor);
  addBool("ParentFont", label.parentFont);
  addBool("ParentShowHint", label.parentShowHint);
  if (label.popupMenu) out.AddIdent("PopupMenu", *label.popupMenu);
  addBool("ShowHint", label.showHint);
  addBool("Transparent", label.transparent);
  addBool("Visible", label.visible);
  addBool("WordWrap", label.wordWrap);
  return out.Finish();
}

NoteLabelData ReadNoteLabel(std::string_view bytes) {
  // The label is returned by value, so an exception part-way leaves the caller with no half-filled
  // label, unlike ReadLegacyLabel.
  ComponentStreamReader in(bytes);
  CheckClass(in.ClassName(), kLabelClass);
  NoteLabelData label;
  label.name = in.Name();
  std::string_view n;
  const Value* value = nullptr;
  while (in.Next(n, value)) {
    const Value& v = *value;
    // Font properties are taken first; one that is recognised skips the name tests below.
    if (ReadFontProperty(n, v, label.font, &label.fontNameForm)) continue;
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
      label.hint = ValueToText(v, label.hintForm);
    } else if (n == "Align") {
      // The position found among the names picks the enum value: "alLeft" is at 3, and kAligns[3]
      // is Align::Left.
      label.align = kAligns[IndexOfIdent(kAlignNames, ValueToIdent(v))];
    } else if (n == "AutoSize") {
      label.autoSize = ValueToBool(v);
    } else if (n == "Caption") {
      label.caption = ValueToText(v, label.captionForm);
    } else if (n == "Color") {
      label.color = ValueToColor(v);
    } else if (n == "ParentColor") {
      label.parentColor = ValueToBool(v);
    } else if (n == "ParentFont") {
      label.parentFont = ValueToBool(v);
    } else if (n == "ParentShowHint") {
      label.parentShowHint = ValueToBool(v);
    } else if (n == "PopupMenu") {
      // Nil is accepted and sets nothing, so a nil reference is left out when the label is written
      // again. A value that is neither an identifier nor nil counts as corruption.
      if (v.type == ValueType::Ident)
        label.popupMenu = v.text;
      else if (v.type != ValueType::Nil)
        ThrowCorruptStream("PopupMenu");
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

}  // namespace tavlo::format
