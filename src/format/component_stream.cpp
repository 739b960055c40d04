/*
 * Turns binary component streams, which begin with TPF0, into trees of components, properties and
 * typed values, and back. The Reader walks the input once with a bounds-checked cursor, and the
 * Writer appends to one buffer; both can handle a whole tree or just the root, property by
 * property, through the ComponentStreamReader and ComponentStreamWriter wrappers. Strings stay raw
 * bytes in a Value, and the ValueTo functions and Value::Text convert them when asked. Damaged
 * input and values the format cannot hold both end in a StreamError. The root's head comes first,
 * then its properties, then its children.
 */
#include "format/component_stream.h"

#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <utility>

#include "base/errors.h"
#include "base/shift_jis.h"
#include "base/utf.h"
#include "format/extended_float.h"

namespace tavlo::format {

namespace {

// Four bytes with no terminator; CheckSignature and Start both take the length from this view.
constexpr std::string_view kSignature = "TPF0";

// Components, lists and collections together; far more than a note uses, few
// enough that a hostile file cannot exhaust the stack.
constexpr int kMaxDepth = 64;

// Tag bytes of the values.
enum Tag : std::uint8_t {
  // Also the terminator of lists, sets, collections, property lists and child lists, so it can
  // never introduce a value.
  kEnd = 0,
  kList = 1,
  kInt8 = 2,
  kInt16 = 3,
  kInt32 = 4,
  kExtended = 5,
  kString = 6,
  kIdent = 7,
  kFalse = 8,
  kTrue = 9,
  kBinary = 10,
  kSet = 11,
  kLongString = 12,
  kNil = 13,
  kCollection = 14,
  kSingle = 15,
  kCurrency = 16,
  kDate = 17,
  kWideString = 18,
  kInt64 = 19,
  kUtf8String = 20,
};

// A child component may start with a byte 0xF0..0xFF whose low bits say how it
// relates to an inherited form; with this bit its position follows.
constexpr std::uint8_t kPrefixMask = 0xF0;
constexpr std::uint8_t kPrefixChildPos = 0x02;

// Being noreturn, it may end a function or a switch case that would otherwise have to return
// something.
[[noreturn]] void Corrupt(std::string_view what) {
  throw StreamError("コンポーネントストリームが壊れています: " + std::string(what));
}

[[noreturn]] void Unwritable(std::string_view what) {
  throw StreamError("コンポーネントストリームに書けません: " + std::string(what));
}

// The fewest bytes that hold v in two's complement: 127 and -128 take 1, 128 takes 2, 32768 takes
// 4 and 2147483648 takes 8.
int IntWidth(std::int64_t v) {
  if (v >= std::numeric_limits<std::int8_t>::min() && v <= std::numeric_limits<std::int8_t>::max())
    return 1;
  if (v >= std::numeric_limits<std::int16_t>::min() &&
      v <= std::numeric_limits<std::int16_t>::max())
    return 2;
  if (v >= std::numeric_limits<std::int32_t>::min() &&
      v <= std::numeric_limits<std::int32_t>::max())
    return 4;
  return 8;
}

}  // namespace

namespace detail {

// A cursor over bytes it does not own: the views it hands out point into the input, which must
// outlive them. pos_ never passes data_.size(), and the bounds checks rely on that.
class Reader {
 public:
  // Every value, property, set member, item and component costs a node of
  // the tree, far larger than the byte or two that may encode it: a stream of
  // one-byte list items would take a hundred times its size. A label holds a
  // few dozen; the budget grows with the input only by a small factor.
  explicit Reader(std::string_view data)
      : data_(data), nodesLeft_(kBaseNodes + data.size() / kBytesPerNode) {}

  // The byte read here is either the length of the class name or a prefix; ReadHead tells them
  // apart. Reading stops at the zero that ends the root's children.
  void ReadRoot(Component& root) {
    CheckSignature();
    ReadComponent(Byte(), root);
  }

  // The root read a property at a time (ComponentStreamReader): its head,
  // then NextProperty until it says there is none, then RootChildren.
  void RootHead(std::string_view& className, std::string_view& name) {
    CheckSignature();
    ++depth_;  // inside the root from here to the end, as ReadComponent would be
    ReadHead(Byte(), className, name);
  }

  // A property is its name's length, the name, a tag and the value. A zero length ends the list,
  // and then name and value are left untouched. The name is a view into the input, valid for as
  // long as that is.
  bool NextProperty(std::string_view& name, Value& value) {
    const std::uint8_t length = Byte();
    if (length == 0) return false;
    // Pays for the property itself; ReadValue pays again for its value, so a simple property costs
    // two nodes.
    Spend();
    name = Counted(length);
    Reset(value);
    ReadValue(Byte(), value);
    return true;
  }

  void RootChildren(std::vector<Component>& out) { ReadChildren(out); }

 private:
  class Nested {
   public:
    explicit Nested(Reader& reader) : reader_(reader) {
      // The component, list or collection at depth 64 still passes and the next one inside it
      // throws, before any more stack is used.
      if (++reader_.depth_ > kMaxDepth) Corrupt("入れ子が深すぎます");
    }
    ~Nested() { --reader_.depth_; }
    Nested(const Nested&) = delete;
    Nested& operator=(const Nested&) = delete;

   private:
    Reader& reader_;
  };

  void Need(std::size_t count) const {
    // Written as a subtraction because pos_ + count could wrap around for a huge count; the
    // difference cannot, as pos_ is at most the size.
    if (count > data_.size() - pos_) Corrupt("データが途中で終わっています");
  }

  // Called before the node is created, so the budget bounds memory and not just the result. An
  // input of 640 bytes may spend 4096 + 10 = 4106 nodes.
  void Spend() {
    if (nodesLeft_ == 0) Corrupt("値が多すぎます");
    --nodesLeft_;
  }

  std::uint8_t Byte() {
    Need(1);
    return static_cast<std::uint8_t>(data_[pos_++]);
  }

  std::string_view Take(std::size_t count) {
    Need(count);
    std::string_view bytes = data_.substr(pos_, count);
    pos_ += count;
    return bytes;
  }

  std::uint64_t Unsigned(int width) {
    Need(static_cast<std::size_t>(width));
    std::uint64_t v = 0;
    // The lowest byte is stored first, so this starts at the last one: the bytes 34 12 give 0x12,
    // then 0x1234.
    for (int i = width - 1; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(data_[pos_ + i]);
    pos_ += static_cast<std::size_t>(width);
    return v;
  }

  std::int64_t Signed(int width) {
    const std::uint64_t v = Unsigned(width);
    // Moves the value's sign bit up to bit 63, then shifts back arithmetically to spread it. For
    // the one byte FE the shift is 56 and the result is -2; for 8 bytes it is 0 and nothing
    // changes.
    const int unused = 64 - 8 * width;
    return static_cast<std::int64_t>(v << unused) >> unused;
  }

  // A length field that says more than the input still holds is corrupt; checking
  // before taking the bytes keeps a forged length from allocating anything.
  std::string_view Counted(std::uint64_t count) {
    // Compared while still 64 bits wide, so the cast below cannot cut a large count down to a
    // small one that would pass.
    if (count > data_.size() - pos_) Corrupt("長さが残りのデータを超えています");
    return Take(static_cast<std::size_t>(count));
  }

  std::string_view ShortString() { return Counted(Byte()); }

  void CheckSignature() {
    // An input shorter than four bytes yields a shorter view, which compares unequal, so it needs
    // no length check of its own.
    if (data_.substr(0, kSignature.size()) != kSignature) Corrupt("先頭が TPF0 ではありません");
    pos_ = kSignature.size();
  }

  // A value read into again starts as a new one.
  static void Reset(Value& value) {
    // ReadValue sets only the fields its tag needs and appends to the containers, so leftovers
    // would mix with the new value. Clearing, rather than assigning a fresh Value, lets the
    // vectors keep their capacity from one property to the next.
    value.type = ValueType::Nil;
    value.integer = 0;
    value.real = 0;
    value.text.clear();
    value.members.clear();
    value.items.clear();
    value.collection.clear();
    value.intWidth = 0;
  }

  // first is already consumed. With F2 02 05 08, F2 is a prefix with the position bit, 02 05 is
  // the position 5 as a one-byte integer, and 08 is the length of the class name. The prefix bits
  // and the position are checked but not kept.
  void ReadHead(std::uint8_t first, std::string_view& className, std::string_view& name) {
    Spend();
    if ((first & kPrefixMask) == kPrefixMask) {
      if ((first & kPrefixChildPos) != 0) {
        const std::uint8_t tag = Byte();
        // Only integers get through to ReadValue, so a position can never be a list that recurses.
        if (tag != kInt8 && tag != kInt16 && tag != kInt32) Corrupt("子の位置が整数ではありません");
        Value position;
        ReadValue(tag, position);
      }
      // Taken as a length whatever its value, even F0 or more. This is how a class name of 240
      // bytes or longer is read, and WriteHead counts on it.
      first = Byte();
    }
    // Reached by a root that starts with zero, or by a zero after a prefix. In a child list a
    // plain zero has already ended the loop in ReadChildren.
    if (first == 0) Corrupt("クラス名がありません");
    className = Counted(first);
    name = ShortString();
  }

  // The Nested guard spans the properties and the children, so depth counts every enclosing
  // component. The views from ReadHead are copied into out, which may therefore outlive the input.
  void ReadComponent(std::uint8_t first, Component& out) {
    Nested nested(*this);
    std::string_view className, name;
    ReadHead(first, className, name);
    out.className = className;
    out.name = name;
    ReadProperties(out.properties);
    ReadChildren(out.children);
  }

  void ReadChildren(std::vector<Component>& out) {
    // Each child is filled in place. The recursion grows only the child's own vectors, so the
    // reference from emplace_back stays valid while it is used.
    for (std::uint8_t b = Byte(); b != 0; b = Byte()) ReadComponent(b, out.emplace_back());
  }

  void ReadProperties(std::vector<Property>& out) {
    // A note's label holds a dozen or so: room for them at once, rather than
    // a list that grows (and moves every property) four times on the way.
    constexpr std::size_t kUsualProperties = 16;
    out.reserve(kUsualProperties);
    for (;;) {
      // Only a whole property joins the list, so a reader stopped by damage
      // holds exactly the properties before it.
      Property property;
      std::string_view name;
      if (!NextProperty(name, property.value)) return;
      property.name = name;
      out.push_back(std::move(property));
    }
  }

  // The caller has consumed the tag and passes a blank value. Containers call back into this
  // method, so every item at every level spends a node.
  void ReadValue(std::uint8_t tag, Value& out) {
    Spend();
    switch (tag) {
      case kList: {
        Nested nested(*this);
        out.type = ValueType::List;
        for (std::uint8_t t = Byte(); t != kEnd; t = Byte()) ReadValue(t, out.items.emplace_back());
        return;
      }
      case kInt8:
      case kInt16:
      case kInt32:
      case kInt64:
        out.type = tag == kInt64 ? ValueType::Int64 : ValueType::Int;
        // The width found in the stream is remembered, but the Writer does not consult it: an Int
        // is written again in the fewest bytes that hold it.
        out.intWidth = tag == kInt8 ? 1 : tag == kInt16 ? 2 : tag == kInt32 ? 4 : 8;
        out.integer = Signed(out.intWidth);
        return;
      case kExtended:
        out.type = ValueType::Extended;
        // Take checks that all ten bytes are there before the conversion gets a pointer to them.
        out.real = ExtendedToDouble(reinterpret_cast<const std::uint8_t*>(Take(10).data()));
        return;
      case kString:
        out.type = ValueType::String;
        out.text = ShortString();
        return;
      case kLongString:
        out.type = ValueType::String;
        // The short and the long form both become String; the Writer chooses again by size, so the
        // form read need not be the form written.
        out.text = Counted(Unsigned(4));
        return;
      case kIdent:
        out.type = ValueType::Ident;
        out.text = ShortString();
        return;
      case kFalse:
        out.type = ValueType::False;
        return;
      case kTrue:
        out.type = ValueType::True;
        return;
      case kBinary:
        out.type = ValueType::Binary;
        out.text = Counted(Unsigned(4));
        return;
      case kSet:
        out.type = ValueType::Set;
        // A set has no count: each member is a short string and a zero length ends it, so a member
        // cannot be empty.
        for (std::uint8_t length = Byte(); length != 0; length = Byte()) {
          Spend();
          out.members.emplace_back(Counted(length));
        }
        return;
      case kNil:
        out.type = ValueType::Nil;
        return;
      case kCollection: {
        Nested nested(*this);
        out.type = ValueType::Collection;
        // Each item is an optional index, a list tag and properties: 02 03 01 starts an item with
        // index 3. ReadProperties consumes the zero that closes the item, so the zero seen by this
        // loop closes the collection.
        for (std::uint8_t t = Byte(); t != kEnd; t = Byte()) {
          Spend();
          CollectionItem& item = out.collection.emplace_back();
          if (t == kInt8 || t == kInt16 || t == kInt32) {
            item.index = static_cast<std::int32_t>(Signed(t == kInt8 ? 1 : t == kInt16 ? 2 : 4));
            t = Byte();
          }
          if (t != kList) Corrupt("コレクションの項目がリストではありません");
          ReadProperties(item.properties);
        }
        return;
      }
      case kSingle:
        out.type = ValueType::Single;
        out.real = std::bit_cast<float>(static_cast<std::uint32_t>(Unsigned(4)));
        return;
      case kCurrency:
        out.type = ValueType::Currency;
        // Kept as the raw scaled integer rather than a double, so no digits are lost between
        // reading and writing.
        out.integer = Signed(8);
        return;
      case kDate:
        out.type = ValueType::Date;
        out.real = std::bit_cast<double>(Unsigned(8));
        return;
      case kWideString: {
        out.type = ValueType::WideString;
        // The count is in 16-bit units, while text holds the raw bytes, low byte first: a count of
        // 3 takes 6 bytes.
        const std::uint64_t units = Unsigned(4);
        out.text = Counted(units * 2);  // at most 2^33, no overflow
        return;
      }
      case kUtf8String:
        out.type = ValueType::Utf8String;
        out.text = Counted(Unsigned(4));
        return;
      case kEnd:
        // Lists and collections stop at a zero themselves, so this is reached by a property whose
        // name is followed by a zero tag.
        Corrupt("値のあるべき所でリストが終わっています");
      default:
        Corrupt("不明な種類の値があります");
    }
  }

  static constexpr std::size_t kBaseNodes = 4096;
  static constexpr std::size_t kBytesPerNode = 64;

  std::string_view data_;
  std::size_t pos_ = 0;
  // Levels open now; Nested restores it on leaving, while RootHead raises it for good.
  int depth_ = 0;
  std::size_t nodesLeft_;
};

// Serves for one stream: both finishing methods move the buffer out. A method that throws leaves
// what it had already appended.
class Writer {
 public:
  std::string Finish(const Component& root) {
    Start();
    WriteComponent(root);
    // out_ is a member, so without the move the whole buffer would be copied.
    return std::move(out_);
  }

  // The root written a property at a time (ComponentStreamWriter): its head,
  // then each property's name followed by its value, then FinishRoot.
  void RootHead(std::string_view className, std::string_view name) {
    Start();
    ++depth_;  // inside the root from here to the end, as WriteComponent would be
    WriteHead(className, name);
  }

  void PropertyName(std::string_view name) {
    // An empty name would be a single zero byte, which a reader takes for the end of the
    // properties.
    if (name.empty()) Unwritable("プロパティ名がありません");
    ShortString(name);
  }

  std::string FinishRoot() {
    Byte(kEnd);  // the properties
    Byte(kEnd);  // the children: none
    return std::move(out_);
  }

  void Byte(std::uint8_t b) { out_.push_back(static_cast<char>(b)); }

  void ShortString(std::string_view s) {
    // The length has one byte, so 255 is the limit here. String values reach this method only
    // below 256 bytes; names and identifiers have no long form.
    if (s.size() > 255) Unwritable("255 バイトを超える名前があります");
    Byte(static_cast<std::uint8_t>(s.size()));
    out_.append(s);
  }

  // Writes the narrowest form: 5 becomes 02 05 and 300 becomes 03 2C 01. Negative numbers survive
  // the cast because Unsigned keeps just the low bytes of the two's complement.
  void Integer(std::int64_t v) {
    const int width = IntWidth(v);
    Byte(width == 1 ? kInt8 : width == 2 ? kInt16 : width == 4 ? kInt32 : kInt64);
    Unsigned(static_cast<std::uint64_t>(v), width);
  }

  // A String value: short, or long from 256 bytes on.
  void StringBytes(std::string_view bytes) {
    if (bytes.size() < 256) {
      Byte(kString);
      ShortString(bytes);
    } else {
      Byte(kLongString);
      LongBytes(bytes);
    }
  }

  // Writes the tag and then the payload, the mirror of Reader::ReadValue. A new kind of value
  // needs its case in both.
  void WriteValue(const Value& v) {
    switch (v.type) {
      case ValueType::Int:
        Integer(v.integer);
        return;
      // Unlike Int, this keeps all eight bytes even for a small number.
      case ValueType::Int64:
        Byte(kInt64);
        Unsigned(static_cast<std::uint64_t>(v.integer), 8);
        return;
      case ValueType::Extended: {
        Byte(kExtended);
        const ExtendedBytes bytes = DoubleToExtended(v.real);
        out_.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return;
      }
      case ValueType::String:
        StringBytes(v.text);
        return;
      case ValueType::Ident:
        Byte(kIdent);
        ShortString(v.text);
        return;
      case ValueType::False:
        Byte(kFalse);
        return;
      case ValueType::True:
        Byte(kTrue);
        return;
      case ValueType::Binary:
        Byte(kBinary);
        LongBytes(v.text);
        return;
      case ValueType::Set:
        Byte(kSet);
        for (const std::string& member : v.members) {
          // A zero length here would end the set early and leave the remaining members to be read
          // as something else.
          if (member.empty()) Unwritable("集合の要素名がありません");
          ShortString(member);
        }
        Byte(kEnd);
        return;
      case ValueType::List: {
        Nested nested(*this);
        Byte(kList);
        for (const Value& item : v.items) WriteValue(item);
        Byte(kEnd);
        return;
      }
      case ValueType::Nil:
        Byte(kNil);
        return;
      case ValueType::Collection: {
        Nested nested(*this);
        Byte(kCollection);
        for (const CollectionItem& item : v.collection) {
          // An item without an index starts directly with the list tag, which is how a reader
          // tells the two apart.
          if (item.index) Integer(*item.index);
          Byte(kList);
          WriteProperties(item.properties);
        }
        Byte(kEnd);
        return;
      }
      case ValueType::Single: {
        // Beyond float's range (from FLT_MAX plus half a step on) the value is
        // infinite; the cast would be undefined there.
        constexpr double kFloatOverflow = 0x1.ffffffp127;
        // NaN fails both comparisons and goes through the cast, which leaves it NaN.
        const float f = v.real >= kFloatOverflow    ? std::numeric_limits<float>::infinity()
                        : v.real <= -kFloatOverflow ? -std::numeric_limits<float>::infinity()
                                                    : static_cast<float>(v.real);
        Byte(kSingle);
        Unsigned(std::bit_cast<std::uint32_t>(f), 4);
        return;
      }
      case ValueType::Currency:
        Byte(kCurrency);
        Unsigned(static_cast<std::uint64_t>(v.integer), 8);
        return;
      case ValueType::Date:
        Byte(kDate);
        Unsigned(std::bit_cast<std::uint64_t>(v.real), 8);
        return;
      case ValueType::WideString:
        if (v.text.size() % 2 != 0) Unwritable("ワイド文字列のバイト数が奇数です");
        if (v.text.size() / 2 > std::numeric_limits<std::uint32_t>::max())
          Unwritable("データが大きすぎます");
        Byte(kWideString);
        // The count is in units, half the number of bytes; this is why an odd size is refused
        // above.
        Unsigned(v.text.size() / 2, 4);
        out_.append(v.text);
        return;
      case ValueType::Utf8String:
        Byte(kUtf8String);
        LongBytes(v.text);
        return;
    }
    // Only a type that matches no case gets here, since each case returns.
    Unwritable("不明な種類の値があります");
  }

 private:
  void Start() {
    // Most streams are a note's label: a few hundred bytes, grown once at most.
    out_.reserve(512);
    out_.append(kSignature);
  }

  void WriteHead(std::string_view className, std::string_view name) {
    // An empty class name would read as the end of the parent's child list.
    if (className.empty()) Unwritable("クラス名がありません");
    // A class name of 240 bytes or more would start with a length byte that
    // reads as a prefix; a bare prefix before it keeps it a length.
    if (className.size() >= kPrefixMask) Byte(kPrefixMask);
    ShortString(className);
    ShortString(name);
  }

  class Nested {
   public:
    // The same limit and the same counted levels as in the Reader, so a tree too deep to be read
    // back is refused when it is written.
    explicit Nested(Writer& writer) : writer_(writer) {
      if (++writer_.depth_ > kMaxDepth) Unwritable("入れ子が深すぎます");
    }
    ~Nested() { --writer_.depth_; }
    Nested(const Nested&) = delete;
    Nested& operator=(const Nested&) = delete;

   private:
    Writer& writer_;
  };

  void Unsigned(std::uint64_t v, int width) {
    // The lowest byte goes first, matching Reader::Unsigned: 0x1234 with width 2 gives 34 12.
    for (int i = 0; i < width; ++i) Byte(static_cast<std::uint8_t>(v >> (8 * i)));
  }

  void LongBytes(std::string_view s) {
    // The length field has four bytes; a larger size would lose its upper bits and no longer match
    // the data.
    if (s.size() > std::numeric_limits<std::uint32_t>::max()) Unwritable("データが大きすぎます");
    Unsigned(s.size(), 4);
    out_.append(s);
  }

  void WriteComponent(const Component& c) {
    Nested nested(*this);
    WriteHead(c.className, c.name);
    WriteProperties(c.properties);
    for (const Component& child : c.children) WriteComponent(child);
    Byte(kEnd);
  }

  void WriteProperties(const std::vector<Property>& properties) {
    for (const Property& p : properties) {
      PropertyName(p.name);
      WriteValue(p.value);
    }
    // Written even when there are no properties, because the reader looks for it before the
    // children or the next item.
    Byte(kEnd);
  }


  std::string out_;
  int depth_ = 0;
};

}  // namespace detail

namespace {

// For values that are well formed but not of the kind the caller asked for; they are reported as a
// corrupt stream too.
[[noreturn]] void WrongKind(const char* expected) {
  Corrupt(std::string(expected) + "であるべき値が違う種類です");
}

}  // namespace

Value Value::Int(std::int64_t value) {
  Value v;
  v.intWidth = IntWidth(value);
  // Anything beyond 32 bits becomes Int64: 300 is an Int of width 2, 2147483648 an Int64 of width
  // 8.
  v.type = v.intWidth == 8 ? ValueType::Int64 : ValueType::Int;
  v.integer = value;
  return v;
}

Value Value::Extended(double value) {
  Value v;
  v.type = ValueType::Extended;
  v.real = value;
  return v;
}

Value Value::String(std::string bytes) {
  Value v;
  v.type = ValueType::String;
  v.text = std::move(bytes);
  return v;
}

Value Value::Ident(std::string name) {
  Value v;
  v.type = ValueType::Ident;
  v.text = std::move(name);
  return v;
}

Value Value::Bool(bool value) {
  Value v;
  v.type = value ? ValueType::True : ValueType::False;
  return v;
}

Value Value::Binary(std::string bytes) {
  Value v;
  v.type = ValueType::Binary;
  v.text = std::move(bytes);
  return v;
}

Value Value::Set(std::vector<std::string> members) {
  Value v;
  v.type = ValueType::Set;
  v.members = std::move(members);
  return v;
}

Value Value::List(std::vector<Value> items) {
  Value v;
  v.type = ValueType::List;
  v.items = std::move(items);
  return v;
}

// Relies on a default Value being Nil, the state Reader::Reset restores as well.
Value Value::Nil() { return Value{}; }

Value Value::Single(float value) {
  Value v;
  v.type = ValueType::Single;
  v.real = value;
  return v;
}

Value Value::Currency(std::int64_t scaled) {
  Value v;
  v.type = ValueType::Currency;
  v.integer = scaled;
  return v;
}

Value Value::Date(double value) {
  Value v;
  v.type = ValueType::Date;
  v.real = value;
  return v;
}

// Expects whole 16-bit units, low byte first; an odd number of bytes is accepted here but makes
// WriteValue throw.
Value Value::WideString(std::string utf16le) {
  Value v;
  v.type = ValueType::WideString;
  v.text = std::move(utf16le);
  return v;
}

Value Value::Utf8String(std::string bytes) {
  Value v;
  v.type = ValueType::Utf8String;
  v.text = std::move(bytes);
  return v;
}

Value Value::Collection(std::vector<CollectionItem> items) {
  Value v;
  v.type = ValueType::Collection;
  v.collection = std::move(items);
  return v;
}

// Named colours become identifiers and others numbers: 0x0000FF is stored as clRed, 0x123456 as a
// four-byte integer. ValueToColor accepts both.
Value Value::Color(TColor color) {
  if (std::optional<std::string> name = ColorToIdent(color)) return Ident(std::move(*name));
  return Int(color);
}

Value Value::Charset(int charset) {
  if (std::optional<std::string> name = CharsetToIdent(charset)) return Ident(std::move(*name));
  return Int(charset);
}

// Compares names exactly, case included, and the first match wins. The pointer leads into this
// component's properties and is valid only while that list is unchanged; nullptr means the
// property is absent.
const Value* Component::Find(std::string_view propertyName) const {
  for (const Property& p : properties)
    if (p.name == propertyName) return &p.value;
  return nullptr;
}

// All or nothing: an error anywhere leaves the caller without a component. ReadComponentStreamInto
// is the variant that keeps what was read.
Component ReadComponentStream(std::string_view bytes) {
  Component root;
  detail::Reader(bytes).ReadRoot(root);
  return root;
}

void ReadComponentStreamInto(std::string_view bytes, Component& out) {
  // Starts from an empty component, so on an exception out holds just what preceded the damage.
  // The bytes must not be a view into out's own strings, which this line destroys.
  out = Component();
  detail::Reader(bytes).ReadRoot(out);
}

std::string WriteComponentStream(const Component& component) { return detail::Writer().Finish(component); }

ComponentStreamReader::ComponentStreamReader(std::string_view bytes)
    : reader_(std::make_unique<detail::Reader>(bytes)) {
  // The head is read at once, so a bad signature or class name throws from the constructor. Both
  // names are views into the input, which the caller must keep alive.
  reader_->RootHead(className_, name_);
}

// Defined here because unique_ptr can delete a detail::Reader only where that class is complete.
ComponentStreamReader::~ComponentStreamReader() = default;

// The value handed out is one object reused for each property, so the pointer's contents last only
// until the next call. After the last property it returns false, and goes on doing so without
// touching the input.
bool ComponentStreamReader::Next(std::string_view& name, const Value*& value) {
  if (done_) return false;
  if (reader_->NextProperty(name, value_)) {
    value = &value_;
    return true;
  }
  // Set before the children are read: if that throws, a further call returns false instead of
  // reading on from the middle of a child.
  done_ = true;
  std::vector<Component> children;
  // The children are read and dropped, so damage in them is still reported although this reader
  // does not offer them.
  reader_->RootChildren(children);
  return false;
}

ComponentStreamWriter::ComponentStreamWriter(std::string_view className, std::string_view name)
    : writer_(std::make_unique<detail::Writer>()) {
  writer_->RootHead(className, name);
}

ComponentStreamWriter::~ComponentStreamWriter() = default;

// The name goes out before the value is checked, so a value that cannot be written leaves a name
// without one and the stream cannot be continued.
void ComponentStreamWriter::Add(std::string_view name, const Value& value) {
  writer_->PropertyName(name);
  writer_->WriteValue(value);
}

// Gives the same bytes as Add with Value::Int, without building a Value; the other typed methods
// follow the same idea.
void ComponentStreamWriter::AddInt(std::string_view name, std::int64_t value) {
  writer_->PropertyName(name);
  writer_->Integer(value);
}

void ComponentStreamWriter::AddBool(std::string_view name, bool value) {
  writer_->PropertyName(name);
  writer_->Byte(value ? kTrue : kFalse);
}

void ComponentStreamWriter::AddIdent(std::string_view name, std::string_view ident) {
  writer_->PropertyName(name);
  writer_->Byte(kIdent);
  writer_->ShortString(ident);
}

// Tries in order the bytes the form supplies for this text, then Shift_JIS, then Value::Text.
// Value::Text with a form decides in the same order, and the two must stay in step for both ways
// of saving to give equal bytes.
void ComponentStreamWriter::AddText(std::string_view name, std::string_view utf8,
                                    const ReadForm& form) {
  if (const std::string* bytes = form.BytesFor(utf8)) {
    writer_->PropertyName(name);
    writer_->StringBytes(*bytes);
  } else if (std::optional<std::string> sjis = Utf8ToShiftJis(utf8)) {
    writer_->PropertyName(name);
    writer_->StringBytes(*sjis);
  } else {
    // Add writes the property name itself, so this branch must not have written it already.
    Add(name, Value::Text(utf8));
  }
}

void ComponentStreamWriter::AddColor(std::string_view name, TColor color) {
  if (std::optional<std::string> ident = ColorToIdent(color))
    AddIdent(name, *ident);
  else
    AddInt(name, color);
}

void ComponentStreamWriter::AddCharset(std::string_view name, int charset) {
  if (std::optional<std::string> ident = CharsetToIdent(charset))
    AddIdent(name, *ident);
  else
    AddInt(name, charset);
}

// Must match the Set case of WriteValue, including the closing zero and the refusal of empty
// members.
void ComponentStreamWriter::AddSet(std::string_view name, std::span<const std::string_view> members) {
  writer_->PropertyName(name);
  writer_->Byte(kSet);
  for (std::string_view member : members) {
    if (member.empty()) Unwritable("集合の要素名がありません");
    writer_->ShortString(member);
  }
  writer_->Byte(kEnd);
}

// Ends the stream with no children and moves the buffer out, so it can be called once, after the
// last property.
std::string ComponentStreamWriter::Finish() { return writer_->FinishRoot(); }

std::int32_t ValueToInt(const Value& value) {
  // Judges the number and not the form it was stored in: an Int64 holding 5 is accepted, one
  // holding 2147483648 is refused.
  if ((value.type == ValueType::Int || value.type == ValueType::Int64) &&
      IntWidth(value.integer) <= 4)
    return static_cast<std::int32_t>(value.integer);
  WrongKind("整数");
}

bool ValueToBool(const Value& value) {
  if (value.type == ValueType::True) return true;
  if (value.type == ValueType::False) return false;
  WrongKind("真偽値");
}

// Returns a reference to the raw bytes, not decoded text. For a value from ComponentStreamReader
// it goes stale with the next property.
const std::string& ValueToString(const Value& value) {
  if (value.type == ValueType::String) return value.text;
  WrongKind("文字列");
}

Value Value::Text(std::string_view utf8) {
  // Shift_JIS is preferred and UTF-16 is the fallback for text it cannot hold. U+1F600 becomes the
  // units D83D DE00 and the bytes 3D D8 00 DE.
  if (std::optional<std::string> sjis = Utf8ToShiftJis(utf8)) return String(std::move(*sjis));
  std::u16string wide = Utf8ToUtf16(utf8);
  std::string bytes;
  bytes.reserve(wide.size() * 2);
  for (char16_t unit : wide) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return WideString(std::move(bytes));
}

Value Value::Text(std::string_view utf8, const ReadForm& form) {
  if (const std::string* bytes = form.BytesFor(utf8)) return String(*bytes);
  return Text(utf8);
}

std::string ValueToText(const Value& value, ReadForm& form) {
  if (value.type == ValueType::String) return ShiftJisToUtf8(value.text, form);
  // Only String values have a form; clearing it keeps one left from an earlier read from being
  // applied to this text.
  form = {};
  return ValueToText(value);
}

std::string ValueToText(const Value& value) {
  switch (value.type) {
    case ValueType::String:
      return ShiftJisToUtf8(value.text);
    case ValueType::WideString: {
      std::u16string wide(value.text.size() / 2, u'\0');
      // The bytes pass through unsigned char, since a negative char would set the upper bits of
      // the unit. The unit count is half the size rounded down, so an index never leaves the text.
      for (size_t i = 0; i < wide.size(); ++i)
        wide[i] = static_cast<char16_t>(static_cast<unsigned char>(value.text[2 * i]) |
                                        static_cast<unsigned char>(value.text[2 * i + 1]) << 8);
      return Utf16ToUtf8(wide);
    }
    case ValueType::Utf8String:
      return RepairedUtf8(value.text);
    default:
      WrongKind("文字列");
  }
}

TColor ValueToColor(const Value& value) {
  if (value.type == ValueType::Ident) {
    if (std::optional<TColor> color = ColorFromIdent(value.text)) return *color;
    // An unknown name is an error rather than a default colour, so it cannot be replaced unnoticed
    // at the next save.
    Corrupt("不明な色の名前があります");
  }
  return ValueToInt(value);
}

int ValueToCharset(const Value& value) {
  if (value.type == ValueType::Ident) {
    if (std::optional<int> charset = CharsetFromIdent(value.text)) return *charset;
    Corrupt("不明な文字セットの名前があります");
  }
  return ValueToInt(value);
}

// True and False have types of their own and are not identifiers here; they are refused like any
// other kind.
const std::string& ValueToIdent(const Value& value) {
  if (value.type != ValueType::Ident) Corrupt("識別子がありません");
  return value.text;
}

// The result is the position in names, so the caller's order of names carries the meaning. The
// match is exact, and an unlisted name throws rather than giving an end index.
std::size_t IndexOfIdent(std::span<const char* const> names, std::string_view name) {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (name == names[i]) return i;
  Corrupt("不明な値 " + std::string(name));
}

void CheckClass(std::string_view streamClass, std::string_view className) {
  // The message names the class found in the stream, not the one expected.
  if (streamClass != className) Corrupt("クラス " + std::string(streamClass));
}

void CheckClass(const Component& component, std::string_view className) {
  CheckClass(component.className, className);
}

// Lets other code report damage it finds in the values with the same exception type and message
// prefix as the Reader.
void ThrowCorruptStream(std::string_view what) { Corrupt(what); }

}  // namespace tavlo::format
