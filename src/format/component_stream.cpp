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

namespace tavlo::store {

namespace {

constexpr std::string_view kSignature = "TPF0";

// Components, lists and collections together; far more than a note uses, few
// enough that a hostile file cannot exhaust the stack.
constexpr int kMaxDepth = 64;

// Tag bytes of the values.
enum Tag : std::uint8_t {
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

[[noreturn]] void Corrupt(std::string_view what) {
  throw StreamError("コンポーネントストリームが壊れています: " + std::string(what));
}

[[noreturn]] void Unwritable(std::string_view what) {
  throw StreamError("コンポーネントストリームに書けません: " + std::string(what));
}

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

class Reader {
 public:
  // Every value, property, set member, item and component costs a node of
  // the tree, far larger than the byte or two that may encode it: a stream of
  // one-byte list items would take a hundred times its size. A label holds a
  // few dozen; the budget grows with the input only by a small factor.
  explicit Reader(std::string_view data)
      : data_(data), nodesLeft_(kBaseNodes + data.size() / kBytesPerNode) {}

  void ReadRoot(Component& root) {
    if (data_.substr(0, kSignature.size()) != kSignature) Corrupt("先頭が TPF0 ではありません");
    pos_ = kSignature.size();
    ReadComponent(Byte(), root);
  }

 private:
  class Nested {
   public:
    explicit Nested(Reader& reader) : reader_(reader) {
      if (++reader_.depth_ > kMaxDepth) Corrupt("入れ子が深すぎます");
    }
    ~Nested() { --reader_.depth_; }
    Nested(const Nested&) = delete;
    Nested& operator=(const Nested&) = delete;

   private:
    Reader& reader_;
  };

  void Need(std::size_t count) const {
    if (count > data_.size() - pos_) Corrupt("データが途中で終わっています");
  }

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
    for (int i = width - 1; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(data_[pos_ + i]);
    pos_ += static_cast<std::size_t>(width);
    return v;
  }

  std::int64_t Signed(int width) {
    const std::uint64_t v = Unsigned(width);
    const int unused = 64 - 8 * width;
    return static_cast<std::int64_t>(v << unused) >> unused;
  }

  // A length field that says more than the input still holds is corrupt; checking
  // before taking the bytes keeps a forged length from allocating anything.
  std::string_view Counted(std::uint64_t count) {
    if (count > data_.size() - pos_) Corrupt("長さが残りのデータを超えています");
    return Take(static_cast<std::size_t>(count));
  }

  std::string_view ShortString() { return Counted(Byte()); }

  void ReadComponent(std::uint8_t first, Component& out) {
    Nested nested(*this);
    Spend();
    if ((first & kPrefixMask) == kPrefixMask) {
      if ((first & kPrefixChildPos) != 0) {
        const std::uint8_t tag = Byte();
        if (tag != kInt8 && tag != kInt16 && tag != kInt32) Corrupt("子の位置が整数ではありません");
        Value position;
        ReadValue(tag, position);
      }
      first = Byte();
    }
    if (first == 0) Corrupt("クラス名がありません");
    out.className = Counted(first);
    out.name = ShortString();
    ReadProperties(out.properties);
    for (std::uint8_t b = Byte(); b != 0; b = Byte()) ReadComponent(b, out.children.emplace_back());
  }

  void ReadProperties(std::vector<Property>& out) {
    // A note's label holds a dozen or so: room for them at once, rather than
    // a list that grows (and moves every property) four times on the way.
    constexpr std::size_t kUsualProperties = 16;
    out.reserve(kUsualProperties);
    for (std::uint8_t length = Byte(); length != 0; length = Byte()) {
      // Only a whole property joins the list, so a reader stopped by damage
      // holds exactly the properties before it.
      Spend();
      Property property;
      property.name = Counted(length);
      ReadValue(Byte(), property.value);
      out.push_back(std::move(property));
    }
  }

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
        out.intWidth = tag == kInt8 ? 1 : tag == kInt16 ? 2 : tag == kInt32 ? 4 : 8;
        out.integer = Signed(out.intWidth);
        return;
      case kExtended:
        out.type = ValueType::Extended;
        out.real = ExtendedToDouble(reinterpret_cast<const std::uint8_t*>(Take(10).data()));
        return;
      case kString:
        out.type = ValueType::String;
        out.text = ShortString();
        return;
      case kLongString:
        out.type = ValueType::String;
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
        out.integer = Signed(8);
        return;
      case kDate:
        out.type = ValueType::Date;
        out.real = std::bit_cast<double>(Unsigned(8));
        return;
      case kWideString: {
        out.type = ValueType::WideString;
        const std::uint64_t units = Unsigned(4);
        out.text = Counted(units * 2);  // at most 2^33, no overflow
        return;
      }
      case kUtf8String:
        out.type = ValueType::Utf8String;
        out.text = Counted(Unsigned(4));
        return;
      case kEnd:
        Corrupt("値のあるべき所でリストが終わっています");
      default:
        Corrupt("不明な種類の値があります");
    }
  }

  static constexpr std::size_t kBaseNodes = 4096;
  static constexpr std::size_t kBytesPerNode = 64;

  std::string_view data_;
  std::size_t pos_ = 0;
  int depth_ = 0;
  std::size_t nodesLeft_;
};

class Writer {
 public:
  std::string Finish(const Component& root) {
    // Most streams are a note's label: a few hundred bytes, grown once at most.
    out_.reserve(512);
    out_.append(kSignature);
    WriteComponent(root);
    return std::move(out_);
  }

 private:
  class Nested {
   public:
    explicit Nested(Writer& writer) : writer_(writer) {
      if (++writer_.depth_ > kMaxDepth) Unwritable("入れ子が深すぎます");
    }
    ~Nested() { --writer_.depth_; }
    Nested(const Nested&) = delete;
    Nested& operator=(const Nested&) = delete;

   private:
    Writer& writer_;
  };

  void Byte(std::uint8_t b) { out_.push_back(static_cast<char>(b)); }

  void Unsigned(std::uint64_t v, int width) {
    for (int i = 0; i < width; ++i) Byte(static_cast<std::uint8_t>(v >> (8 * i)));
  }

  void ShortString(std::string_view s) {
    if (s.size() > 255) Unwritable("255 バイトを超える名前があります");
    Byte(static_cast<std::uint8_t>(s.size()));
    out_.append(s);
  }

  void LongBytes(std::string_view s) {
    if (s.size() > std::numeric_limits<std::uint32_t>::max()) Unwritable("データが大きすぎます");
    Unsigned(s.size(), 4);
    out_.append(s);
  }

  void Integer(std::int64_t v) {
    const int width = IntWidth(v);
    Byte(width == 1 ? kInt8 : width == 2 ? kInt16 : width == 4 ? kInt32 : kInt64);
    Unsigned(static_cast<std::uint64_t>(v), width);
  }

  void WriteComponent(const Component& c) {
    Nested nested(*this);
    // An empty class name would read as the end of the parent's child list.
    if (c.className.empty()) Unwritable("クラス名がありません");
    // A class name of 240 bytes or more would start with a length byte that
    // reads as a prefix; a bare prefix before it keeps it a length.
    if (c.className.size() >= kPrefixMask) Byte(kPrefixMask);
    ShortString(c.className);
    ShortString(c.name);
    WriteProperties(c.properties);
    for (const Component& child : c.children) WriteComponent(child);
    Byte(kEnd);
  }

  void WriteProperties(const std::vector<Property>& properties) {
    for (const Property& p : properties) {
      if (p.name.empty()) Unwritable("プロパティ名がありません");
      ShortString(p.name);
      WriteValue(p.value);
    }
    Byte(kEnd);
  }

  void WriteValue(const Value& v) {
    switch (v.type) {
      case ValueType::Int:
        Integer(v.integer);
        return;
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
        if (v.text.size() < 256) {
          Byte(kString);
          ShortString(v.text);
        } else {
          Byte(kLongString);
          LongBytes(v.text);
        }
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
        Unsigned(v.text.size() / 2, 4);
        out_.append(v.text);
        return;
      case ValueType::Utf8String:
        Byte(kUtf8String);
        LongBytes(v.text);
        return;
    }
    Unwritable("不明な種類の値があります");
  }

  std::string out_;
  int depth_ = 0;
};

struct Named {
  std::string_view name;
  std::int32_t value;
};

// The first entry of a value is the name written for it.
constexpr std::array<Named, 47> kColors = {{
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    {"clNone", 0x1FFFFFFF},
    {"clDefault", 0x20000000},
    // System colours: 0x80000000 | the Windows COLOR_ index.
    {"clScrollBar", static_cast<std::int32_t>(0x80000000)},
    {"clBackground", static_cast<std::int32_t>(0x80000001)},
    {"clActiveCaption", static_cast<std::int32_t>(0x80000002)},
    {"clInactiveCaption", static_cast<std::int32_t>(0x80000003)},
    {"clMenu", static_cast<std::int32_t>(0x80000004)},
    {"clWindow", static_cast<std::int32_t>(0x80000005)},
    {"clWindowFrame", static_cast<std::int32_t>(0x80000006)},
    {"clMenuText", static_cast<std::int32_t>(0x80000007)},
    {"clWindowText", static_cast<std::int32_t>(0x80000008)},
    {"clCaptionText", static_cast<std::int32_t>(0x80000009)},
    {"clActiveBorder", static_cast<std::int32_t>(0x8000000A)},
    {"clInactiveBorder", static_cast<std::int32_t>(0x8000000B)},
    {"clAppWorkSpace", static_cast<std::int32_t>(0x8000000C)},
    {"clHighlight", static_cast<std::int32_t>(0x8000000D)},
    {"clHighlightText", static_cast<std::int32_t>(0x8000000E)},
    {"clBtnFace", static_cast<std::int32_t>(0x8000000F)},
    {"clBtnShadow", static_cast<std::int32_t>(0x80000010)},
    {"clGrayText", static_cast<std::int32_t>(0x80000011)},
    {"clBtnText", static_cast<std::int32_t>(0x80000012)},
    {"clInactiveCaptionText", static_cast<std::int32_t>(0x80000013)},
    {"clBtnHighlight", static_cast<std::int32_t>(0x80000014)},
    {"cl3DDkShadow", static_cast<std::int32_t>(0x80000015)},
    {"cl3DLight", static_cast<std::int32_t>(0x80000016)},
    {"clInfoText", static_cast<std::int32_t>(0x80000017)},
    {"clInfoBk", static_cast<std::int32_t>(0x80000018)},
}};

constexpr std::array<Named, 19> kCharsets = {{
    {"ANSI_CHARSET", 0},      {"DEFAULT_CHARSET", 1},    {"SYMBOL_CHARSET", 2},
    {"MAC_CHARSET", 77},      {"SHIFTJIS_CHARSET", 128}, {"HANGEUL_CHARSET", 129},
    {"JOHAB_CHARSET", 130},   {"GB2312_CHARSET", 134},   {"CHINESEBIG5_CHARSET", 136},
    {"GREEK_CHARSET", 161},   {"TURKISH_CHARSET", 162},  {"VIETNAMESE_CHARSET", 163},
    {"HEBREW_CHARSET", 177},  {"ARABIC_CHARSET", 178},   {"BALTIC_CHARSET", 186},
    {"RUSSIAN_CHARSET", 204}, {"THAI_CHARSET", 222},     {"EASTEUROPE_CHARSET", 238},
    {"OEM_CHARSET", 255},
}};

bool SameAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

template <std::size_t N>
std::optional<std::int32_t> ValueOf(const std::array<Named, N>& table, std::string_view name) {
  for (const Named& entry : table)
    if (SameAscii(entry.name, name)) return entry.value;
  return std::nullopt;
}

template <std::size_t N>
std::optional<std::string> NameOf(const std::array<Named, N>& table, std::int32_t value) {
  for (const Named& entry : table)
    if (entry.value == value) return std::string(entry.name);
  return std::nullopt;
}

[[noreturn]] void WrongKind(const char* expected) {
  Corrupt(std::string(expected) + "であるべき値が違う種類です");
}

}  // namespace

Value Value::Int(std::int64_t value) {
  Value v;
  v.intWidth = IntWidth(value);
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

Value Value::Color(TColor color) {
  if (std::optional<std::string> name = ColorToIdent(color)) return Ident(std::move(*name));
  return Int(color);
}

Value Value::Charset(int charset) {
  if (std::optional<std::string> name = CharsetToIdent(charset)) return Ident(std::move(*name));
  return Int(charset);
}

const Value* Component::Find(std::string_view propertyName) const {
  for (const Property& p : properties)
    if (p.name == propertyName) return &p.value;
  return nullptr;
}

Component ReadComponentStream(std::string_view bytes) {
  Component root;
  Reader(bytes).ReadRoot(root);
  return root;
}

void ReadComponentStreamInto(std::string_view bytes, Component& out) {
  out = Component();
  Reader(bytes).ReadRoot(out);
}

std::string WriteComponentStream(const Component& component) { return Writer().Finish(component); }

std::int32_t ValueToInt(const Value& value) {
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

const std::string& ValueToString(const Value& value) {
  if (value.type == ValueType::String) return value.text;
  WrongKind("文字列");
}

Value Value::Text(std::string_view utf8) {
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
  form = {};
  return ValueToText(value);
}

std::string ValueToText(const Value& value) {
  switch (value.type) {
    case ValueType::String:
      return ShiftJisToUtf8(value.text);
    case ValueType::WideString: {
      std::u16string wide(value.text.size() / 2, u'\0');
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

const std::string& ValueToIdent(const Value& value) {
  if (value.type != ValueType::Ident) Corrupt("識別子がありません");
  return value.text;
}

std::size_t IndexOfIdent(std::span<const char* const> names, std::string_view name) {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (name == names[i]) return i;
  Corrupt("不明な値 " + std::string(name));
}

void CheckClass(const Component& component, std::string_view className) {
  if (component.className != className) Corrupt("クラス " + component.className);
}

void ThrowCorruptStream(std::string_view what) { Corrupt(what); }

std::optional<TColor> ColorFromIdent(std::string_view ident) { return ValueOf(kColors, ident); }

std::optional<std::string> ColorToIdent(TColor color) { return NameOf(kColors, color); }

std::optional<int> CharsetFromIdent(std::string_view ident) { return ValueOf(kCharsets, ident); }

std::optional<std::string> CharsetToIdent(int charset) { return NameOf(kCharsets, charset); }

}  // namespace tavlo::store
