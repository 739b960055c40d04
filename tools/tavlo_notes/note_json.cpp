/*
 * Turns notes and component streams that are already in memory into Json trees. FolderToJson goes
 * through NoteToJson for each note, which adds its font and problems; ComponentToJson goes through
 * PropertiesToJson and AddValue, which call each other for nested values. A note has the same keys
 * whatever could be read, with null for an unset field, so a consumer can tell "not read" from
 * zero or empty.
 */
#include "note_json.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/font.h"
#include "encoding.h"

namespace tavlo::notes {

namespace {

// Int and Text are plain functions so that they can be handed to Json::OrNull as converters; Int
// also widens the smaller integer fields.
Json Int(std::int64_t v) { return Json::Int(v); }
Json Text(const std::string& utf8) { return Json::String(utf8); }

// The style bits become names in table order, whatever their combination: bold and underline give
// ["bold", "underline"], no bits an empty array. A bit outside the table is not shown.
Json FontToJson(const NoteFont& font) {
  Json style = Json::Array();
  static constexpr std::pair<std::uint8_t, const char*> kStyles[] = {
      {fsBold, "bold"},
      {fsItalic, "italic"},
      {fsUnderline, "underline"},
      {fsStrikeOut, "strikeout"},
  };
  for (const auto& [bit, name] : kStyles)
    if (font.style & bit) style.Push(Json::String(name));
  return Json::Object()
      .Set("name", Json::String(font.name))
      .Set("height", Int(font.height))
      .Set("charset", Int(font.charset))
      .Set("color", Int(font.color))
      .Set("style", std::move(style));
}

Json ProblemToJson(const Problem& problem) {
  Json json = Json::Object()
                  .Set("kind", Json::String(ProblemKindName(problem.kind)))
                  .Set("file", Json::String(problem.file));
  if (problem.line > 0) json.Set("line", Int(problem.line));
  return json.Set("message", Json::String(problem.message));
}

// A number that JSON cannot hold (NaN, infinity) as its name.
Json RealToJson(double v) {
  // The value is then a JSON string, so a consumer has to look at "type" to know that it stands
  // for a number.
  if (std::isnan(v)) return Json::String("NaN");
  if (std::isinf(v)) return Json::String(v > 0 ? "Infinity" : "-Infinity");
  return Json::Real(v);
}

// A currency value is a 64-bit count of ten-thousandths; written exactly.
Json CurrencyToJson(std::int64_t scaled) {
  // Negated as unsigned, because the smallest 64-bit value has no positive signed counterpart and
  // negating it would overflow.
  std::uint64_t magnitude =
      scaled < 0 ? 0 - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
  char text[40];
  // The sign is written apart from the digits, or it would be lost when the whole part is 0: -5
  // becomes "-0.0005". The remainder is padded to four digits, so 10005 becomes "1.0005" and not
  // "1.5".
  std::snprintf(text, sizeof text, "%s%" PRIu64 ".%04" PRIu64, scaled < 0 ? "-" : "",
                magnitude / 10000, magnitude % 10000);
  // Passed on as digits, since a double could not hold every such value exactly.
  return Json::NumberText(text);
}

const char* TypeName(format::ValueType type) {
  using format::ValueType;
  switch (type) {
    case ValueType::Int:
      return "int";
    case ValueType::Int64:
      return "int64";
    case ValueType::Extended:
      return "extended";
    case ValueType::Single:
      return "single";
    case ValueType::Currency:
      return "currency";
    case ValueType::Date:
      return "date";
    case ValueType::String:
      return "string";
    case ValueType::WideString:
      return "widestring";
    case ValueType::Utf8String:
      return "utf8string";
    case ValueType::Ident:
      return "ident";
    // Both share one type name; AddValue puts the difference in "value".
    case ValueType::False:
    case ValueType::True:
      return "bool";
    case ValueType::Binary:
      return "binary";
    case ValueType::Set:
      return "set";
    case ValueType::List:
      return "list";
    case ValueType::Nil:
      return "nil";
    case ValueType::Collection:
      return "collection";
  }
  return "unknown";
}

// Declared ahead because the recursion goes both ways: a collection value holds properties, and
// each property holds a value.
Json PropertiesToJson(const std::vector<format::Property>& properties);

// Adds "type", "value" and, for strings, "hex" to json.
void AddValue(Json& json, const format::Value& v) {
  using format::ValueType;
  // json must already be an object. It may hold other keys, such as the "name" that
  // PropertiesToJson sets before the call.
  json.Set("type", Json::String(TypeName(v.type)));
  // "value" is for reading and may contain replacement characters; "hex" keeps the exact stored
  // bytes beside it.
  auto text = [&] {
    json.Set("value", Json::String(StreamText(v).utf8.text))
        .Set("hex", Json::String(HexBytes(v.text)));
  };
  switch (v.type) {
    case ValueType::Int:
    case ValueType::Int64:
      json.Set("value", Int(v.integer));
      return;
    case ValueType::Extended:
    case ValueType::Single:
    // A date stays the raw number here, without the readable form that a note's timer gets.
    case ValueType::Date:
      json.Set("value", RealToJson(v.real));
      return;
    case ValueType::Currency:
      // Currency is carried in the integer member, not in real, so no rounding happens on the way.
      json.Set("value", CurrencyToJson(v.integer));
      return;
    case ValueType::String:
    case ValueType::WideString:
    case ValueType::Utf8String:
      text();
      return;
    case ValueType::Ident:
      json.Set("value", Json::String(NameText(v.text).text));
      return;
    case ValueType::False:
    case ValueType::True:
      // The type is itself the value; there is no separate payload to read.
      json.Set("value", Json::Bool(v.type == ValueType::True));
      return;
    case ValueType::Binary:
      // Binary data has no text form, so the hex goes into "value" and there is no "hex" key.
      json.Set("value", Json::String(HexBytes(v.text)));
      return;
    case ValueType::Set: {
      Json members = Json::Array();
      for (const std::string& m : v.members) members.Push(Json::String(NameText(m).text));
      json.Set("value", std::move(members));
      return;
    }
    case ValueType::List: {
      Json items = Json::Array();
      for (const format::Value& item : v.items) {
        Json entry = Json::Object();
        // Each item gets its own "type" and "value", so a list may mix types and contain further
        // lists.
        AddValue(entry, item);
        items.Push(std::move(entry));
      }
      json.Set("value", std::move(items));
      return;
    }
    case ValueType::Nil:
      // A default Json is null: the key is present, which sets nil apart from a value that was not
      // written.
      json.Set("value", Json());
      return;
    case ValueType::Collection: {
      Json items = Json::Array();
      for (const format::CollectionItem& item : v.collection) {
        Json entry = Json::Object();
        // An item without a stored index gets no "index" key, so its position in the array is not
        // mistaken for one.
        if (item.index) entry.Set("index", Int(*item.index));
        entry.Set("properties", PropertiesToJson(item.properties));
        items.Push(std::move(entry));
      }
      json.Set("value", std::move(items));
      return;
    }
  }
}

Json PropertiesToJson(const std::vector<format::Property>& properties) {
  // An array and not an object keyed by name: it keeps the stream order and shows a property that
  // occurs twice both times.
  Json list = Json::Array();
  for (const format::Property& p : properties) {
    Json entry = Json::Object().Set("name", Json::String(NameText(p.name).text));
    AddValue(entry, p.value);
    list.Push(std::move(entry));
  }
  return list;
}

}  // namespace

Json NoteToJson(const Note& note) {
  const auto& flags = note.flags;
  // The nine flag keys come from the same optional, so they are either all filled in or all null.
  // The getter runs only when the flags are set.
  auto flag = [&](auto get) { return flags ? get(*flags) : Json(); };
  Json problems = Json::Array();
  for (const Problem& p : note.problems) problems.Push(ProblemToJson(p));
  // "timerAtText" is null when the timer was not read, is 0 or lies outside the calendar range;
  // "timerAt" still gives the number in the last two cases. A timer of 0 thus appears as 0 beside
  // null.
  return Json::Object()
      .Set("number", Json::OrNull(note.number, Int))
      .Set("left", Json::OrNull(note.left, Int))
      .Set("top", Json::OrNull(note.top, Int))
      .Set("width", Json::OrNull(note.width, Int))
      .Set("height", Json::OrNull(note.height, Int))
      .Set("flags", flag([](format::NoteFlags f) { return Int(f.Signed()); }))
      .Set("layer", flag([](format::NoteFlags f) { return Int(f.Layer()); }))
      .Set("hidden", flag([](format::NoteFlags f) { return Json::Bool(f.Hidden()); }))
      .Set("autoLaunch", flag([](format::NoteFlags f) { return Json::Bool(f.AutoLaunch()); }))
      .Set("argumentMode", flag([](format::NoteFlags f) { return Int(f.ArgumentMode()); }))
      .Set("buttonMode", flag([](format::NoteFlags f) { return Json::Bool(f.ButtonMode()); }))
      .Set("timerAction", flag([](format::NoteFlags f) { return Int(f.TimerAction()); }))
      .Set("repeatKind", flag([](format::NoteFlags f) { return Int(f.RepeatKind()); }))
      .Set("repeatWeekday", flag([](format::NoteFlags f) { return Int(f.RepeatWeekday()); }))
      .Set("timerAt", Json::OrNull(note.timerAt, Json::Real))
      .Set("timerAtText", note.timerAt ? Json::OrNull(DateTimeText(*note.timerAt), Text) : Json())
      .Set("color", Json::OrNull(note.color, Int))
      .Set("file", Json::OrNull(note.file, Text))
      .Set("key", Json::OrNull(note.key, Text))
      .Set("iconWidth", Json::OrNull(note.iconWidth, Int))
      .Set("iconHeight", Json::OrNull(note.iconHeight, Int))
      .Set("text", Json::OrNull(note.text, Text))
      .Set("font", Json::OrNull(note.font, FontToJson))
      .Set("problems", std::move(problems));
}

Json FolderToJson(const NoteFolder& folder) {
  Json layers = Json::Array();
  // An unset name still takes its place as null, so the entry at index 0 is layer 1 whichever
  // names are known.
  for (const auto& name : folder.layerNames) layers.Push(Json::OrNull(name, Text));
  Json notes = Json::Array();
  for (const Note& note : folder.notes) notes.Push(NoteToJson(note));
  return Json::Object().Set("layers", std::move(layers)).Set("notes", std::move(notes));
}

Json ComponentToJson(const format::Component& component) {
  Json children = Json::Array();
  // Descends depth first and keeps the order of the children; a component without any gets an
  // empty array, which ends the recursion.
  for (const format::Component& child : component.children) children.Push(ComponentToJson(child));
  return Json::Object()
      .Set("class", Json::String(NameText(component.className).text))
      .Set("name", Json::String(NameText(component.name).text))
      .Set("properties", PropertiesToJson(component.properties))
      .Set("children", std::move(children));
}

}  // namespace tavlo::notes
