#pragma once
// The binary component stream ("TPF0") in which notes are stored: one component
// with its named properties and its child components, as a tree of plain
// values. Names and texts are kept as the bytes they are; nothing is
// converted. What a property means is left to the code that maps components
// onto notes, which takes texts through Value::Text and ValueToText.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/shift_jis.h"
#include "base/types.h"

namespace tavlo::format {

enum class ValueType {
  Int,       // 8, 16 or 32-bit integer
  Extended,  // 80-bit float, held as the nearest double
  String,    // short or long string
  Ident,     // enumeration value, colour, charset or component reference
  False,
  True,
  Binary,      // raw bytes
  Set,         // names of the members that are in the set
  List,        // values
  Nil,         // an unset component reference
  Single,      // 32-bit float
  Currency,    // 64-bit integer, 10000 times the amount
  Date,        // 64-bit float, a TDateTime
  WideString,  // UTF-16LE bytes as stored
  Int64,       // 64-bit integer
  Utf8String,  // UTF-8 bytes as stored
  Collection,  // items, each a property list
};

struct Property;
struct CollectionItem;

struct Value {
  ValueType type = ValueType::Nil;
  std::int64_t integer = 0;                // Int, Int64, Currency
  double real = 0;                         // Extended, Single, Date
  std::string text;                        // String, Ident, Binary, WideString, Utf8String
  std::vector<std::string> members;        // Set
  std::vector<Value> items;                // List
  std::vector<CollectionItem> collection;  // Collection
  // Bytes of an Int or Int64 as read (1, 2, 4 or 8), or as it will be written.
  int intWidth = 0;

  // The smallest encoding that holds value: Int, or Int64 beyond 32 bits.
  static Value Int(std::int64_t value);
  static Value Extended(double value);
  static Value String(std::string bytes);
  static Value Ident(std::string name);
  static Value Bool(bool value);
  static Value Binary(std::string bytes);
  static Value Set(std::vector<std::string> members);
  static Value List(std::vector<Value> items);
  static Value Nil();
  static Value Single(float value);
  static Value Currency(std::int64_t scaled);
  static Value Date(double value);
  static Value WideString(std::string utf16le);
  static Value Utf8String(std::string bytes);
  static Value Collection(std::vector<CollectionItem> items);
  // A text (UTF-8) as the platform stores it: a String of its Shift-JIS bytes
  // when Shift-JIS holds all of it, else a WideString (UTF-16), which every
  // reader of the format reads back exactly.
  static Value Text(std::string_view utf8);
  // The String of the bytes form keeps for utf8 when it keeps some (a text
  // written back unchanged), else Text(utf8).
  static Value Text(std::string_view utf8, const ReadForm& form);
  // The colour's identifier when it has one (clWhite, clBtnFace...), else Int.
  static Value Color(TColor color);
  // The charset's identifier when it has one (SHIFTJIS_CHARSET...), else Int.
  static Value Charset(int charset);

  friend bool operator==(const Value&, const Value&) = default;
};

struct Property {
  std::string name;  // a sub-object's property as a dotted path: "Font.Name"
  Value value;

  friend bool operator==(const Property&, const Property&) = default;
};

struct CollectionItem {
  std::optional<std::int32_t> index;  // present when the stream names the item's position
  std::vector<Property> properties;

  friend bool operator==(const CollectionItem&, const CollectionItem&) = default;
};

struct Component {
  std::string className;
  std::string name;
  std::vector<Property> properties;
  std::vector<Component> children;

  // The value of the first property with exactly this name, or nullptr.
  const Value* Find(std::string_view propertyName) const;

  friend bool operator==(const Component&, const Component&) = default;
};

// Parses a whole stream, "TPF0" included. Bytes after the component are
// ignored, so a stream may be followed by other data. A child's inherited or
// position prefix is read and dropped. Throws StreamError for anything that
// does not follow the format, without allocating more than the input holds.
Component ReadComponentStream(std::string_view bytes);
// The same read, with what is read landing in out as it comes: after a
// StreamError out holds the names and the whole properties read before the
// damage.
void ReadComponentStreamInto(std::string_view bytes, Component& out);

// The stream for component, with the most compact encoding of every value.
// Throws StreamError for what the format cannot hold (a name over 255 bytes,
// an empty class name, nesting deeper than the reader accepts...).
std::string WriteComponentStream(const Component& component);

namespace detail {
class Reader;
class Writer;
}  // namespace detail

// A stream read a property at a time, for code that maps the properties of
// one known class and keeps none of the tree (a note's label): the root's
// class and name, then each of its properties in turn. The checks and the
// StreamError are ReadComponentStream's; the root's children are read,
// checked and dropped after its last property.
class ComponentStreamReader {
 public:
  // Reads up to the first property. bytes must outlive the reader.
  explicit ComponentStreamReader(std::string_view bytes);
  ~ComponentStreamReader();
  ComponentStreamReader(const ComponentStreamReader&) = delete;
  ComponentStreamReader& operator=(const ComponentStreamReader&) = delete;

  std::string_view ClassName() const { return className_; }
  std::string_view Name() const { return name_; }
  // The next property, false after the last. The name views the stream's
  // bytes; the value is the reader's own, good until the next call.
  bool Next(std::string_view& name, const Value*& value);

 private:
  std::unique_ptr<detail::Reader> reader_;
  std::string_view className_, name_;
  Value value_;
  bool done_ = false;
};

// A stream written a property at a time, for code that knows its properties
// and needs no tree of them: the bytes WriteComponentStream writes for a
// component of these properties and no children. Throws StreamError as it
// does.
class ComponentStreamWriter {
 public:
  ComponentStreamWriter(std::string_view className, std::string_view name);
  ~ComponentStreamWriter();
  ComponentStreamWriter(const ComponentStreamWriter&) = delete;
  ComponentStreamWriter& operator=(const ComponentStreamWriter&) = delete;

  void Add(std::string_view name, const Value& value);
  // The same bytes as Add with Value::Int, Bool, Ident, Text, Color, Charset
  // and Set, without making the value.
  void AddInt(std::string_view name, std::int64_t value);
  void AddBool(std::string_view name, bool value);
  void AddIdent(std::string_view name, std::string_view ident);
  void AddText(std::string_view name, std::string_view utf8, const ReadForm& form = {});
  void AddColor(std::string_view name, TColor color);
  void AddCharset(std::string_view name, int charset);
  void AddSet(std::string_view name, std::span<const std::string_view> members);
  // The whole stream; the writer takes nothing more.
  std::string Finish();

 private:
  std::unique_ptr<detail::Writer> writer_;
};

// For code that maps properties: the value as the C++ type, or StreamError
// when the stream holds another kind of value there.
std::int32_t ValueToInt(const Value& value);           // Int, or Int64 within 32 bits
bool ValueToBool(const Value& value);                  // False or True
const std::string& ValueToString(const Value& value);  // String, as stored
const std::string& ValueToIdent(const Value& value);   // Ident, its name as stored
// A String (Shift-JIS), WideString or Utf8String as UTF-8.
std::string ValueToText(const Value& value);
// The same, keeping in form the bytes of a String that Value::Text would not
// write back as they are.
std::string ValueToText(const Value& value, ReadForm& form);
TColor ValueToColor(const Value& value);               // Int or a colour identifier
int ValueToCharset(const Value& value);                // Int or a charset identifier
// The place of name in names, an enumeration's identifiers in order, matched
// exactly.
std::size_t IndexOfIdent(std::span<const char* const> names, std::string_view name);
// A stream of another class than the reader's is refused as a whole.
void CheckClass(const Component& component, std::string_view className);
void CheckClass(std::string_view streamClass, std::string_view className);
// The StreamError of a stream the reader cannot take, saying what is wrong.
[[noreturn]] void ThrowCorruptStream(std::string_view what);

// Identifiers are matched without regard to ASCII case; the names returned are
// the usual spellings.
std::optional<TColor> ColorFromIdent(std::string_view ident);
std::optional<std::string> ColorToIdent(TColor color);
std::optional<int> CharsetFromIdent(std::string_view ident);
std::optional<std::string> CharsetToIdent(int charset);

}  // namespace tavlo::format
