/*
 * Pins down the binary form of component streams by comparing hand-written bytes with what the
 * reader and writer make of them. H turns a readable notation into bytes, and Encode and Decode
 * wrap a single value in a minimal component, so the value tests state just that value's own
 * bytes. LabelStream and SampleForm supply the larger inputs that the round-trip, truncation and
 * damage tests share. The tree reader and writer are the reference for the property-at-a-time
 * pair, which must agree with them. The conversion between doubles and ten-byte extended floats is
 * tested first, on its own.
 */
#include "format/component_stream.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "base/errors.h"
#include "format/extended_float.h"
#include "support/repeat.h"

namespace tavlo::format {
namespace {

// Bytes from a readable notation: hex pairs, and ASCII between single quotes.
// H("06 'TLabel'") is the short string "TLabel".
std::string H(std::string_view notation) {
  std::string out;
  for (std::size_t i = 0; i < notation.size();) {
    const char c = notation[i];
    if (c == ' ') {
      ++i;
    } else if (c == '\'') {
      // Quoted text is copied as it stands, spaces included, up to the next quote, so it must be
      // closed and cannot hold a quote itself. Lengths are not worked out here: in "06 'TLabel'"
      // the 06 is typed by hand and has to match the six letters.
      const std::size_t end = notation.find('\'', i + 1);
      out.append(notation.substr(i + 1, end - i - 1));
      i = end + 1;
    } else {
      // Takes two characters as one byte, so a hex digit needs its leading zero: "02 F4" gives
      // 0x02 and 0xF4. std::stoi throws when it finds no digit, which turns most typing slips into
      // a failed test.
      out.push_back(static_cast<char>(std::stoi(std::string(notation.substr(i, 2)), nullptr, 16)));
      i += 2;
    }
  }
  return out;
}

// Comparing bit patterns tells -0.0 from 0.0, which == treats as equal, and lets a NaN match
// itself, which == does not.
std::uint64_t Bits(double d) { return std::bit_cast<std::uint64_t>(d); }

// Lays out an extended float as it is stored: eight mantissa bytes, lowest first, then the 15-bit
// exponent with the sign in the top bit of the last byte. The mantissa carries its leading 1
// explicitly, unlike a double's, so 1.0 is exponent 0x3FFF with mantissa 0x8000000000000000. The
// exponent must stay below 0x8000, or it would spill into the sign.
ExtendedBytes Ext(bool negative, std::uint16_t exponent, std::uint64_t mantissa) {
  ExtendedBytes b{};
  for (int i = 0; i < 8; ++i) b[i] = static_cast<std::uint8_t>(mantissa >> (8 * i));
  b[8] = static_cast<std::uint8_t>(exponent);
  b[9] = static_cast<std::uint8_t>((exponent >> 8) | (negative ? 0x80 : 0));
  return b;
}

// A component with the single property "P"; the value's encoding sits between
// a fixed head and the two end-of-list bytes.
const std::string kHead = H("'TPF0' 02 'TX' 01 'x' 01 'P'");

// Writes the value as property "P" and cuts away what surrounds it. The two zero bytes dropped
// from the end close the property list and the empty child list, so what is left is the value's
// tag and payload.
std::string Encode(const Value& value) {
  const std::string stream = WriteComponentStream(Component{"TX", "x", {{"P", value}}, {}});
  EXPECT_EQ(stream.substr(0, kHead.size()), kHead);
  EXPECT_EQ(stream.substr(stream.size() - 2), H("00 00"));
  return stream.substr(kHead.size(), stream.size() - kHead.size() - 2);
}

// The reverse of Encode: puts the same head and the two closing bytes around an encoding and reads
// the whole as a component. at(0) throws if no property came back, where [0] would be undefined
// behaviour.
Value Decode(const std::string& encoded) {
  const Component c = ReadComponentStream(kHead + encoded + H("00 00"));
  EXPECT_EQ(c.properties.size(), 1u);
  return c.properties.at(0).value;
}

// ---- 80-bit extended floats ------------------------------------------------

TEST(ExtendedFloat, KnownEncodingsBothWays) {
  struct Case {
    double value;
    ExtendedBytes bytes;
  };
  // The exponent bias is 16383, so 2^-1074, the smallest subnormal double, has exponent 16383 -
  // 1074 = 15309 = 0x3BCD. Subnormal doubles become normalised here, because the wider exponent
  // has room for them. DBL_MAX has 53 one bits followed by 11 zero bits, hence a mantissa that
  // ends in F800.
  const Case cases[] = {
      {1.0, Ext(false, 0x3FFF, 0x8000000000000000)},
      {-2.0, Ext(true, 0x4000, 0x8000000000000000)},
      {0.5, Ext(false, 0x3FFE, 0x8000000000000000)},
      {0.0, Ext(false, 0, 0)},
      {-0.0, Ext(true, 0, 0)},
      {DBL_MAX, Ext(false, 0x43FE, 0xFFFFFFFFFFFFF800)},
      {DBL_MIN, Ext(false, 0x3C01, 0x8000000000000000)},
      {std::numeric_limits<double>::denorm_min(), Ext(false, 0x3BCD, 0x8000000000000000)},
      {DBL_MIN - std::numeric_limits<double>::denorm_min(), Ext(false, 0x3C00, 0xFFFFFFFFFFFFF000)},
      {std::numeric_limits<double>::infinity(), Ext(false, 0x7FFF, 0x8000000000000000)},
      {-std::numeric_limits<double>::infinity(), Ext(true, 0x7FFF, 0x8000000000000000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(DoubleToExtended(c.value), c.bytes);
    EXPECT_EQ(Bits(ExtendedToDouble(c.bytes.data())), Bits(c.value));
  }
  // The literal bytes as they appear in a stream.
  const ExtendedBytes one = DoubleToExtended(1.0);
  EXPECT_EQ(std::string(one.begin(), one.end()), H("00 00 00 00 00 00 00 80 FF 3F"));
}

TEST(ExtendedFloat, EveryFiniteDoubleRoundTripsExactly) {
  std::vector<double> values = {36539.5208333333, -36539.5208333333, 0.1, 1.0 / 3.0};
  // Stops before 0x7FF, the exponent of infinities and NaNs. Exponent 0 is included and gives zero
  // and subnormals. Each exponent is combined with an empty, a smallest, a half, a full and a
  // mixed fraction, and with both signs.
  for (std::uint64_t exponent = 0; exponent < 0x7FF; ++exponent) {
    for (std::uint64_t fraction :
         {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{0x8000000000000},
          std::uint64_t{0xFFFFFFFFFFFFF}, std::uint64_t{0x123456789ABCD}}) {
      values.push_back(std::bit_cast<double>((exponent << 52) | fraction));
      values.push_back(-values.back());
    }
  }
  std::uint64_t state = 0x9E3779B97F4A7C15;  // splitmix64: arbitrary bit patterns
  // The starting state is fixed, so a failure comes back on the next run. About one pattern in
  // 2048 has the exponent of an infinity or a NaN and is left out by isfinite.
  for (int i = 0; i < 200000; ++i) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
    const double d = std::bit_cast<double>(z ^ (z >> 31));
    if (std::isfinite(d)) values.push_back(d);
  }
  for (double d : values) {
    const ExtendedBytes e = DoubleToExtended(d);
    // ASSERT stops at the first mismatch; a broken conversion would otherwise report a failure for
    // each of some 200000 values.
    ASSERT_EQ(Bits(ExtendedToDouble(e.data())), Bits(d)) << d;
  }
}

TEST(ExtendedFloat, NanKeepsSignAndPayload) {
  for (std::uint64_t bits : {std::uint64_t{0x7FF8000000000000}, std::uint64_t{0xFFF8000000000001},
                             std::uint64_t{0x7FF0000000000001} /* signalling */}) {
    // Byte 8 and the low seven bits of byte 9 hold the exponent, which for a NaN must be all ones,
    // 0x7FFF. The top bit of byte 9 is masked off because it is the sign, set in the second of the
    // three patterns.
    const ExtendedBytes e = DoubleToExtended(std::bit_cast<double>(bits));
    EXPECT_EQ(e[9] & 0x7F, 0x7F);
    EXPECT_EQ(e[8], 0xFF);
    const double back = ExtendedToDouble(e.data());
    EXPECT_TRUE(std::isnan(back));
    // Setting the quiet bit changes just the signalling pattern: 0x7FF0000000000001 returns as
    // 0x7FF8000000000001. The other two already have that bit and must return unchanged.
    EXPECT_EQ(Bits(back), bits | 0x0008000000000000);  // comes back quiet
  }
}

// Extended values that do not fit a double exactly: rounding to nearest with
// ties to even, carries into the exponent, overflow and underflow, and the
// encodings the x87 no longer accepts.
TEST(ExtendedFloat, NarrowingRoundsToNearestEven) {
  const double inf = std::numeric_limits<double>::infinity();
  const double tiny = std::numeric_limits<double>::denorm_min();
  struct Case {
    const char* what;
    ExtendedBytes bytes;
    double expected;
  };
  // A double keeps the top 53 of the 64 mantissa bits, so for normal results one step is 0x800 and
  // half a step 0x400. Low bits 0x400 after an even mantissa round down, 0x401 rounds up, and
  // 0xC00 lies halfway between one step and two and goes to the even two, which is 2^-51 above
  // 1.0. Below DBL_MIN fewer bits are kept and the step is 2^-1074, so exponent 0x3BCC with a bare
  // leading bit is exactly half a step and goes to 0.
  const Case cases[] = {
      {"1 + half a step: tie to even 1", Ext(false, 0x3FFF, 0x8000000000000400), 1.0},
      {"1 + just over half a step", Ext(false, 0x3FFF, 0x8000000000000401),
       std::nextafter(1.0, 2.0)},
      {"1 + 1.5 steps: tie to even 2 steps", Ext(false, 0x3FFF, 0x8000000000000C00),
       1.0 + std::ldexp(1.0, -51)},
      {"just under 1 + half a step", Ext(false, 0x3FFF, 0x80000000000003FF), 1.0},
      {"all ones carry into the exponent", Ext(false, 0x3FFF, 0xFFFFFFFFFFFFFFFF), 2.0},
      {"just below DBL_MAX rounding", Ext(false, 0x43FE, 0xFFFFFFFFFFFFFBFF), DBL_MAX},
      {"rounds up past DBL_MAX", Ext(false, 0x43FE, 0xFFFFFFFFFFFFFC00), inf},
      {"2^1024", Ext(false, 0x43FF, 0x8000000000000000), inf},
      {"largest extended", Ext(true, 0x7FFE, 0xFFFFFFFFFFFFFFFF), -inf},
      {"half the smallest subnormal: tie to 0", Ext(false, 0x3BCC, 0x8000000000000000), 0.0},
      {"just over half the smallest subnormal", Ext(false, 0x3BCC, 0x8000000000000001), tiny},
      {"1.5 smallest subnormals: tie to 2", Ext(false, 0x3BCD, 0xC000000000000000), 2 * tiny},
      {"largest subnormal + half: up to DBL_MIN", Ext(false, 0x3C00, 0xFFFFFFFFFFFFF800), DBL_MIN},
      {"far below double", Ext(true, 0x0001, 0x8000000000000000), -0.0},
      {"extended denormal", Ext(false, 0, 1), 0.0},
      {"unnormal is mantissa * 2^exponent", Ext(false, 0x3FFF, 0x4000000000000000), 0.5},
      {"pseudo-zero", Ext(true, 0x3FFF, 0), -0.0},
      {"pseudo-denormal", Ext(false, 0, 0x8000000000000000), 0.0},
      {"pseudo-infinity", Ext(true, 0x7FFF, 0), -inf},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Bits(ExtendedToDouble(c.bytes.data())), Bits(c.expected)) << c.what;
  }
  // With exponent 0x7FFF the bits below the leading one decide: if some are set the value is a
  // NaN, even when the leading bit itself is missing, as in the second line. With none set it is
  // an infinity, as in the pseudo-infinity case of the table.
  EXPECT_TRUE(std::isnan(ExtendedToDouble(Ext(false, 0x7FFF, 0xC000000000000000).data())));
  EXPECT_TRUE(std::isnan(ExtendedToDouble(Ext(false, 0x7FFF, 0x0000000000000001).data())));
}

#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
// Where long double is the x87 format, the hardware conversion is an
// independent check of the rounding over many arbitrary mantissas.
TEST(ExtendedFloat, NarrowingMatchesTheX87) {
  std::uint64_t state = 12345;
  for (int i = 0; i < 200000; ++i) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
    z ^= z >> 31;
    // Exponents from well below the subnormals up to just under overflow.
    const int exponent = 0x3BCD - 70 + static_cast<int>((z >> 48) % (0x43FE - 0x3BCD + 70));
    // The leading bit is forced on because the x87 treats a number without it as invalid. The
    // exponent goes up to 0x43FD, since the remainder stays below its divisor, so even a carry out
    // of rounding gives a finite double.
    std::uint64_t mantissa = z | 0x8000000000000000;
    // Clears the eleven bits a normal double drops and then sets the topmost of them, which puts
    // every fourth sample exactly halfway between two doubles. Chance alone would produce such a
    // tie about once in 2048 samples. The sign is still taken from z, which these two lines leave
    // alone.
    if (i % 4 == 0) mantissa &= ~std::uint64_t{0x7FF};  // exact ties need zero low bits
    if (i % 4 == 0) mantissa |= 0x400;
    const ExtendedBytes e = Ext((z & 1) != 0, static_cast<std::uint16_t>(exponent), mantissa);
    // The type takes more than ten bytes in memory, padding included, so the variable is given a
    // value first and the ten meaningful bytes are copied over it.
    long double hardware = 0;
    std::memcpy(&hardware, e.data(), e.size());
    ASSERT_EQ(Bits(ExtendedToDouble(e.data())), Bits(static_cast<double>(hardware)))
        << std::hex << exponent << ' ' << mantissa;
  }
}
#endif

// ---- Values ----------------------------------------------------------------

TEST(ComponentStream, TheTreeStaysWithinASmallMultipleOfTheInput) {
  // One-byte values cost a node of the tree each, a hundred times their size:
  // beyond a budget that grows with the input, the stream is refused.
  struct Case {
    const char* name;
    std::vector<format::Value> items;
    // Whether the reader accepts the stream. The accepted binary case holds about 4 MB and the
    // refused ones about 1 MB or so, which shows that the limit weighs the number of values
    // against the input's size and is not a cap on size.
    bool reads;
  } cases[] = {
      {"a few thousand one-byte items", std::vector<format::Value>(4000, format::Value::Nil()),
       true},
      {"a million one-byte items", std::vector<format::Value>(1'000'000, format::Value::Nil()),
       false},
      {"a million booleans", std::vector<format::Value>(1'000'000, format::Value::Bool(true)),
       false},
      // Large values are no threat: their bytes are the input's own.
      {"a few megabytes in few values",
       std::vector<format::Value>(8, format::Value::Binary(std::string(500'000, 'x'))), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    format::Component component{"TLabel", "lbNaiyou", {}, {}};
    component.properties.push_back({"Items", format::Value::List(c.items)});
    // Written outside the EXPECT_THROW, so the writer has to manage a million items as well; the
    // budget is the reader's alone.
    std::string bytes = format::WriteComponentStream(component);
    if (c.reads) {
      EXPECT_EQ(format::ReadComponentStream(bytes), component);
    } else {
      EXPECT_THROW(format::ReadComponentStream(bytes), StreamError);
    }
  }
}

// Holds both directions to the same table, since a mistake made alike in reader and writer would
// pass a plain round trip. The expected bytes begin with the value's tag; name, head and closing
// bytes are left to Encode and Decode.
TEST(ComponentStream, EachKindOfValueHasItsEncoding) {
  struct Case {
    const char* what;
    Value value;
    std::string bytes;
  };
  // Numbers are stored lowest byte first: 300 = 0x012C becomes 03 2C 01. Lists nest by repeating
  // tags, so 01 opens a list, 02 01 is the integer 1, 06 01 'a' a string, 01 00 an empty list, and
  // the last 00 closes the outer one. A set has no tags inside, just names with their lengths,
  // ended by an empty name. A wide string counts 16-bit units, not bytes: 02 00 00 00 is followed
  // by four bytes. In a collection an optional integer before an item's 01 is its index, as 02 03
  // gives index 3.
  const Case cases[] = {
      {"list", Value::List({Value::Int(1), Value::String("a"), Value::List({})}),
       H("01 02 01 06 01 'a' 01 00 00")},
      {"empty list", Value::List({}), H("01 00")},
      {"int8", Value::Int(-12), H("02 F4")},
      {"int16", Value::Int(300), H("03 2C 01")},
      {"int32", Value::Int(100000), H("04 A0 86 01 00")},
      {"extended", Value::Extended(1.0), H("05 00 00 00 00 00 00 00 80 FF 3F")},
      {"string", Value::String("abc"), H("06 03 'abc'")},
      {"empty string", Value::String(""), H("06 00")},
      {"identifier", Value::Ident("alClient"), H("07 08 'alClient'")},
      {"false", Value::Bool(false), H("08")},
      {"true", Value::Bool(true), H("09")},
      {"binary", Value::Binary(H("00 01 FF")), H("0A 03 00 00 00 00 01 FF")},
      {"set", Value::Set({"fsBold", "fsItalic"}), H("0B 06 'fsBold' 08 'fsItalic' 00")},
      {"empty set", Value::Set({}), H("0B 00")},
      {"long string", Value::String(std::string(256, 'x')),
       H("0C 00 01 00 00") + std::string(256, 'x')},
      {"nil", Value::Nil(), H("0D")},
      {"collection",
       Value::Collection({{std::nullopt, {{"Caption", Value::String("x")}}}, {3, {}}}),
       H("0E 01 07 'Caption' 06 01 'x' 00 02 03 01 00 00")},
      {"single", Value::Single(1.5f), H("0F 00 00 C0 3F")},
      {"currency", Value::Currency(15000), H("10 98 3A 00 00 00 00 00 00")},
      {"date", Value::Date(36539.5), H("11 00 00 00 00 70 D7 E1 40")},
      {"wide string", Value::WideString(H("42 30 44 30")), H("12 02 00 00 00 42 30 44 30")},
      {"int64", Value::Int(std::int64_t{1} << 32), H("13 00 00 00 00 01 00 00 00")},
      {"utf-8 string", Value::Utf8String("\xE3\x81\x82"), H("14 03 00 00 00 E3 81 82")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Encode(c.value), c.bytes);
    EXPECT_EQ(Decode(c.bytes), c.value);
  }
}

TEST(ComponentStream, IntegersTakeTheSmallestWidth) {
  struct Case {
    std::int64_t value;
    std::string bytes;
  };
  // Sits on both sides of each width's limits. The widths are signed: 128 in one byte would be 02
  // 80, which is -128, so it needs the two-byte form 03 80 00. There is no unsigned form, and the
  // first value past 32 bits moves to the eight-byte tag 13.
  const Case cases[] = {
      {0, H("02 00")},
      {-1, H("02 FF")},
      {127, H("02 7F")},
      {-128, H("02 80")},
      {128, H("03 80 00")},
      {-129, H("03 7F FF")},
      {32767, H("03 FF 7F")},
      {-32768, H("03 00 80")},
      {32768, H("04 00 80 00 00")},
      {-32769, H("04 FF 7F FF FF")},
      {INT32_MAX, H("04 FF FF FF 7F")},
      {INT32_MIN, H("04 00 00 00 80")},
      {std::int64_t{INT32_MAX} + 1, H("13 00 00 00 80 00 00 00 00")},
      {std::int64_t{INT32_MIN} - 1, H("13 FF FF FF 7F FF FF FF FF")},
      {INT64_MIN, H("13 00 00 00 00 00 00 00 80")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(Encode(Value::Int(c.value)), c.bytes);
    const Value read = Decode(c.bytes);
    EXPECT_EQ(read.integer, c.value);
    // The width is the encoding's size without its tag: 03 80 00 has three bytes and gives 2, and
    // an encoding with tag 13 has nine and gives 8.
    EXPECT_EQ(read.intWidth, static_cast<int>(c.bytes.size()) - 1);
  }
  // A value read with a wider tag than needed keeps its width for dumps.
  EXPECT_EQ(Decode(H("04 05 00 00 00")).intWidth, 4);
  // The tag's width does not affect the number: five stored in four bytes is still 5.
  EXPECT_EQ(ValueToInt(Decode(H("04 05 00 00 00"))), 5);
}

TEST(ComponentStream, StringsSwitchToLongFormAt256Bytes) {
  // The short form has a single length byte, which reaches 255; one more byte needs tag 0C with
  // its four-byte length. The line below that reads 'ab' in long form shows that equality does not
  // depend on which form a string came in.
  EXPECT_EQ(Encode(Value::String(std::string(255, 'a')))[0], '\x06');
  EXPECT_EQ(Encode(Value::String(std::string(256, 'a')))[0], '\x0C');
  // A short text in the long form is read all the same.
  EXPECT_EQ(Decode(H("0C 02 00 00 00 'ab'")), Value::String("ab"));
}

TEST(ComponentStream, SingleOutsideFloatRangeBecomesInfinite) {
  Value v = Value::Single(0);
  // The field is set directly because it can hold a double that no float can represent; FLT_MAX is
  // about 3.4e38. A plain cast of such a value to float is undefined in C++, so the writer has to
  // handle the range itself. The expected 00 00 80 7F is 0x7F800000, the float infinity, and a
  // negative value keeps its sign.
  v.real = 1e300;
  EXPECT_EQ(Encode(v), H("0F 00 00 80 7F"));
  v.real = -1e300;
  EXPECT_EQ(Encode(v), H("0F 00 00 80 FF"));
}

// A text is stored as the platform stores it: a String of its Shift-JIS bytes
// whenever Shift-JIS holds it (so such a file is written byte for byte as
// always), else a WideString, which every reader of the format reads back.
TEST(ComponentStream, TextsTakeAStringWhenShiftJisHoldsThemElseAWideString) {
  struct Case {
    const char* what;
    std::string text;
    // The bytes expected from Encode, and read back by ValueToText. The length that selects the
    // string form is that of the Shift-JIS bytes: 250 letters and three kana of two bytes each
    // make 256 and so take tag 0C. A single character outside Shift-JIS, such as the é in the café
    // case, moves the whole text to a wide string, and the emoji then counts as two units, D83D
    // and DE00.
    std::string encoded;
  } cases[] = {
      {"empty", "", H("06 00")},
      {"ASCII", "No.7", H("06 04 'No.7'")},
      {"Japanese, a 0x5C trail byte", "表\r\n", H("06 04 95 5C 0D 0A")},
      {"half-width katakana", "ｱ", H("06 01 B1")},
      {"over 255 bytes", std::string(250, 'x') + "あいう",
       H("0C 00 01 00 00") + std::string(250, 'x') + H("82 A0 82 A2 82 A4")},
      {"Latin and the euro sign", "Café €5",
       H("12 07 00 00 00 43 00 61 00 66 00 E9 00 20 00 AC 20 35 00")},
      {"an emoji, as a surrogate pair", "😀", H("12 02 00 00 00 3D D8 00 DE")},
      {"Korean beside Japanese", "한あ", H("12 02 00 00 00 5C D5 42 30")},
      {"a lone surrogate Shift-JIS has no byte for", "\xED\xA0\x80", H("12 01 00 00 00 00 D8")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Encode(Value::Text(c.text)), c.encoded);
    EXPECT_EQ(ValueToText(Decode(c.encoded)), c.text);
  }
  // The texts of other writers read as what they say.
  EXPECT_EQ(ValueToText(Value::Utf8String("Zo\xC3\xAB")), "Zoë");
  // Invalid UTF-8 is replaced by U+FFFD and not refused, so the original byte is lost. The
  // Shift-JIS case below differs: there the stray byte survives the trip into text and back.
  EXPECT_EQ(ValueToText(Value::Utf8String("a\xFF")), "a\uFFFD");
  // A byte that is no character is kept, and written back as it was.
  const std::string kept = ValueToText(Value::String("a\x82"));
  EXPECT_EQ(Encode(Value::Text(kept)), H("06 02 61 82"));
  // An identifier holds characters too, but it names something and is not taken for a text.
  EXPECT_THROW(ValueToText(Value::Ident("alClient")), StreamError);
}

// ---- Whole components --------------------------------------------------------

// "ＭＳ Ｐゴシック" in Shift-JIS.
const std::string kMsPGothic = H("82 6C 82 72 20 82 6F 83 53 83 56 83 62 83 4E");

// A caption of 300 bytes: Shift-JIS with line breaks and a 0x5C trail byte
// ("表"), which must pass untouched.
std::string LongCaption() {
  std::string caption;
  while (caption.size() < 300) caption += H("95 5C 83 81 83 82 0D 0A");
  // The repeated unit is 8 bytes, so the loop ends at 304 and four are cut off. What remains of
  // the last unit is 95 5C 83 81, two whole characters. The size is also written into LabelStream
  // as 2C 01 00 00, which is 300, and the two must change together.
  caption.resize(300);
  return caption;
}

std::string LabelStream() {
  // Spelled out by hand, so that reading it does not depend on the writer. Each property is a name
  // with its length, then a tag and a payload: 03 'Tag' 02 03 is Tag = 3. Values use the form the
  // writer would choose, for instance the long form for the 300-byte caption, because the label
  // test expects the rewritten stream to be identical. Two tests also count its twelve properties.
  return H("'TPF0' 06 'TLabel' 08 'lbNaiyou'") +                                               //
         H("03 'Tag' 02 03") +                                                                 //
         H("04 'Left' 02 00") +                                                                //
         H("07 'Caption' 0C 2C 01 00 00") + LongCaption() + H("05 'Color' 07 07 'clWhite'") +  //
         H("0C 'Font.Charset' 07 10 'SHIFTJIS_CHARSET'") +                                     //
         H("0B 'Font.Height' 02 F4") +                                                         //
         H("09 'Font.Name' 06 0F") + kMsPGothic +                                              //
         H("0A 'Font.Style' 0B 06 'fsBold' 00") +                                              //
         H("08 'AutoSize' 08") +                                                               //
         H("08 'ShowHint' 09") +                                                               //
         H("09 'PopupMenu' 07 12 'frmMain.PopupMenu1'") +                                      //
         H("0C 'FocusControl' 0D") +                                                           //
         H("00 00");
}

TEST(ComponentStream, ReadsAndRewritesALabel) {
  const std::string stream = LabelStream();
  const Component label = ReadComponentStream(stream);

  EXPECT_EQ(label.className, "TLabel");
  EXPECT_EQ(label.name, "lbNaiyou");
  EXPECT_TRUE(label.children.empty());
  ASSERT_EQ(label.properties.size(), 12u);

  // Find returns a null pointer for a missing property, and the lines that follow dereference its
  // result. The ASSERT ends the test here if lookup fails.
  ASSERT_NE(label.Find("Tag"), nullptr);
  EXPECT_EQ(ValueToInt(*label.Find("Tag")), 3);
  EXPECT_EQ(label.Find("Tag")->intWidth, 1);
  EXPECT_EQ(ValueToInt(*label.Find("Left")), 0);
  EXPECT_EQ(ValueToString(*label.Find("Caption")), LongCaption());
  EXPECT_EQ(*label.Find("Color"), Value::Ident("clWhite"));
  // The stored value stays an identifier; ValueToColor and ValueToCharset look up the number when
  // asked. This keeps the name available for writing it back.
  EXPECT_EQ(ValueToColor(*label.Find("Color")), 0xFFFFFF);
  EXPECT_EQ(ValueToCharset(*label.Find("Font.Charset")), 128);
  EXPECT_EQ(ValueToInt(*label.Find("Font.Height")), -12);
  EXPECT_EQ(ValueToString(*label.Find("Font.Name")), kMsPGothic);
  EXPECT_EQ(label.Find("Font.Style")->members, std::vector<std::string>{"fsBold"});
  EXPECT_FALSE(ValueToBool(*label.Find("AutoSize")));
  EXPECT_TRUE(ValueToBool(*label.Find("ShowHint")));
  EXPECT_EQ(*label.Find("PopupMenu"), Value::Ident("frmMain.PopupMenu1"));
  EXPECT_EQ(label.Find("FocusControl")->type, ValueType::Nil);
  // Names are matched whole: "Font" is not found although "Font.Name" and others begin with it.
  // They are also matched by case, so "tag" does not find "Tag", unlike colour and charset
  // identifiers, whose lookup ignores case.
  EXPECT_EQ(label.Find("Font"), nullptr);
  EXPECT_EQ(label.Find("tag"), nullptr);

  EXPECT_EQ(WriteComponentStream(label), stream);
}

// A form with nested children and a value of every kind.
Component SampleForm() {
  Component memo{"TMemo",
                 "Memo1",
                 {{"Lines.Strings", Value::List({Value::String("one"), Value::String("")})},
                  {"Align", Value::Ident("alClient")}},
                 {}};
  Component popupItem{"TMenuItem", "mnClose", {{"Caption", Value::String("x")}}, {}};
  Component popup{"TPopupMenu", "PopupMenu1", {}, {popupItem}};
  // The four integers need one, two, four and eight bytes in turn. The binary value is built with
  // an explicit length because its first byte is zero, where a plain C string would end. The
  // collection mixes items with and without an index and an item with no properties. The popup
  // menu comes last and has a child of its own, so the stream ends inside nested components, which
  // the test of a broken child depends on.
  return Component{
      "TfrmNote",
      "frmNote",
      {
          {"Left", Value::Int(-5)},
          {"Top", Value::Int(1000)},
          {"Width", Value::Int(70000)},
          {"Serial", Value::Int(std::int64_t{1} << 40)},
          {"Created", Value::Extended(36539.5208333333)},
          {"Caption", Value::String(LongCaption())},
          {"Font.Name", Value::String(kMsPGothic)},
          {"Color", Value::Color(static_cast<TColor>(0x80000018))},
          {"Visible", Value::Bool(true)},
          {"Ctl3D", Value::Bool(false)},
          {"Icon.Data", Value::Binary(std::string("\0\1\2\xFF", 4))},
          {"Font.Style", Value::Set({"fsBold", "fsUnderline"})},
          {"PopupMenu", Value::Nil()},
          {"Columns", Value::Collection({{std::nullopt, {{"Width", Value::Int(64)}}},
                                         {7, {{"Caption", Value::String("b")}}},
                                         {std::nullopt, {}}})},
          {"Ratio", Value::Single(0.25f)},
          {"Price", Value::Currency(-123456789)},
          {"When", Value::Date(-1.25)},
          {"Title", Value::WideString(H("42 30 00 00"))},
          {"Url", Value::Utf8String("http://x/")},
          {"Nested", Value::List({Value::List({Value::List({Value::Int(1)})}), Value::Nil()})},
      },
      {memo, popup}};
}

TEST(ComponentStream, WriteThenReadGivesTheSameComponent) {
  const Component form = SampleForm();
  const std::string stream = WriteComponentStream(form);
  const Component back = ReadComponentStream(stream);
  EXPECT_EQ(back, form);
  // Comparing bytes as well as components catches a detail that equality might overlook, and shows
  // that writing what was read settles at once.
  EXPECT_EQ(WriteComponentStream(back), stream);
}

TEST(ComponentStream, ChildPrefixesAreSkipped) {
  struct Case {
    const char* what;
    std::string prefix;
  };
  // The cases with the 0x02 bit, F2, F3 and F6, carry a position after the prefix; F0, F1 and F4
  // do not. The position is an ordinary tagged integer of any of three widths, so the reader must
  // decode it to know where the class name starts: in F3 03 34 12 three bytes follow the prefix.
  const Case cases[] = {
      {"none", ""},
      {"inherited", H("F1")},
      {"inline", H("F4")},
      {"bare prefix", H("F0")},
      {"position, 8-bit", H("F2 02 05")},
      {"inherited with 16-bit position", H("F3 03 34 12")},
      {"position, 32-bit", H("F6 04 01 00 00 00")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The 00 after 'p1' closes the panel's empty property list, after which its children begin.
    // The second child has no prefix and shows that the reader is still in step after the first.
    // Its two zeros close its own lists and the last one closes the panel's children.
    const std::string stream = H("'TPF0' 06 'TPanel' 02 'p1' 00") + c.prefix +
                               H("05 'TMemo' 05 'Memo1' 03 'Tag' 02 07 00 00") +
                               H("06 'TLabel' 02 'l1' 00 00 00");
    const Component panel = ReadComponentStream(stream);
    ASSERT_EQ(panel.children.size(), 2u);
    EXPECT_EQ(panel.children[0].name, "Memo1");
    EXPECT_EQ(ValueToInt(*panel.children[0].Find("Tag")), 7);
    EXPECT_EQ(panel.children[1].name, "l1");
    // Written back without the prefix.
    EXPECT_EQ(WriteComponentStream(panel),
              H("'TPF0' 06 'TPanel' 02 'p1' 00 05 'TMemo' 05 'Memo1' 03 'Tag' 02 07 00 00") +
                  H("06 'TLabel' 02 'l1' 00 00 00"));
  }
}

TEST(ComponentStream, LongClassNamesReadBackAsNames) {
  // A length byte of 0xF0 or more at the start of a component is a prefix to
  // the reader; the writer must keep such a class name readable.
  for (size_t length : {239u, 240u, 241u, 255u}) {
    // 239 is 0xEF, the last length that cannot be mistaken for a prefix, and 255 is the largest a
    // length byte holds.
    SCOPED_TRACE(length);
    Component parent{"TPanel", "p1", {}, {}};
    parent.children.push_back({std::string(length, 'C'), "child", {{"Tag", Value::Int(7)}}, {}});
    parent.children.push_back({"TLabel", "l1", {}, {}});
    // The root gets a long class name as well, since a prefix may stand before the root too. The
    // short sibling after the long-named child would be misread if the reader lost its place.
    parent.className = std::string(length, 'R');
    std::string stream = WriteComponentStream(parent);
    EXPECT_EQ(ReadComponentStream(stream), parent);
    EXPECT_EQ(WriteComponentStream(ReadComponentStream(stream)), stream);
  }
}

TEST(ComponentStream, BytesAfterTheComponentAreIgnored) {
  const std::string stream = LabelStream();
  // Reading ends with the byte that closes the root's child list, so trailing data is no error,
  // whereas a missing last byte is.
  EXPECT_EQ(ReadComponentStream(stream + "garbage\xFF"), ReadComponentStream(stream));
}

TEST(ComponentStream, ModerateNestingIsAccepted) {
  Value list = Value::Int(1);
  Component component{"TLeaf", "leaf", {}, {}};
  // Wraps both the list and the component 30 times; the outermost component gets the deep list
  // afterwards, so both kinds of nesting occur in one stream. Together with the refusal of 100
  // lists on writing and 10000 on reading, this leaves the exact limit open.
  for (int i = 0; i < 30; ++i) {
    list = Value::List({list});
    component = Component{"TPanel", "p", {}, {component}};
  }
  component.properties.push_back({"Deep", list});
  EXPECT_EQ(ReadComponentStream(WriteComponentStream(component)), component);
}

// ---- Malformed input -------------------------------------------------------

using test::Repeat;

TEST(ComponentStream, MalformedInputIsRejected) {
  // A complete head up to the component's name, with the property list still to come. Most cases
  // add a property or close the list with 00 and go on to children, so that the one fault lies in
  // the added bytes.
  const std::string root = H("'TPF0' 02 'TX' 01 'x'");
  struct Case {
    const char* what;
    std::string bytes;
  };
  // A declared length has to be checked against the bytes left before memory is reserved: 0C FF FF
  // FF FF claims 4294967295 bytes where five follow. The wide string of 0x80000000 units would
  // need 2^32 bytes, a product that becomes 0 in 32 bits and would then seem to fit. In the deep
  // lists that are closed, 10000 zeros end the lists and two end the component, so depth is the
  // sole reason to refuse them.
  const Case cases[] = {
      {"empty", ""},
      {"signature cut", H("'TPF'")},
      {"signature only", H("'TPF0'")},
      {"wrong signature", H("'TPF1' 02 'TX' 01 'x' 00 00")},
      {"signature in lower case", H("'tpf0' 02 'TX' 01 'x' 00 00")},
      {"empty class name", H("'TPF0' 00 00 00 00")},
      {"prefix without a component", H("'TPF0' F1 00 00 00")},
      {"class name longer than the data", H("'TPF0' FF 'TX'")},
      {"identifier longer than the data", root + H("01 'P' 07 FF 'abc'")},
      {"long string of 4 GB", root + H("01 'P' 0C FF FF FF FF 'abc' 00 00")},
      {"binary of 2 GB", root + H("01 'P' 0A FF FF FF 7F 00 00")},
      {"wide string of 2^31 units", root + H("01 'P' 12 00 00 00 80 00 00")},
      {"wide string with an odd byte", root + H("01 'P' 12 02 00 00 00 41 00 42")},
      {"utf-8 string longer than the data", root + H("01 'P' 14 05 00 00 00 'abc' 00 00")},
      {"extended cut", root + H("01 'P' 05 00 00 00 00 00 00 00 80")},
      {"first unknown tag", root + H("01 'P' 15 00 00")},
      {"tag FF", root + H("01 'P' FF 00 00")},
      {"end marker instead of a value", root + H("01 'P' 00 00 00")},
      {"unknown tag in a list", root + H("01 'P' 01 02 01 16 00 00 00")},
      {"child position not an integer", root + H("00 F2 06 01 'a' 02 'TY' 00 00 00 00 00")},
      {"child position missing", root + H("00 F2")},
      {"collection item not a list", root + H("01 'P' 0E 06 01 'a' 00 00 00")},
      {"collection index without item", root + H("01 'P' 0E 02 00 00 00 00")},
      {"set never ends", root + H("01 'P' 0B 06 'fsBold'")},
      {"lists nested 10000 deep", root + H("01 'P'") + Repeat(H("01"), 10000)},
      {"lists nested 10000 deep and closed",
       root + H("01 'P'") + Repeat(H("01"), 10000) + Repeat(H("00"), 10002)},
      {"components nested 10000 deep", root + Repeat(H("00 02 'TY' 01 'y'"), 10000)},
      {"collections nested 10000 deep", root + Repeat(H("01 'P' 0E 01"), 10000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_THROW(ReadComponentStream(c.bytes), StreamError);
  }
}

TEST(ComponentStream, EveryTruncationIsRejected) {
  for (const std::string& stream : {LabelStream(), WriteComponentStream(SampleForm())}) {
    // Stops one short of the full size, since the whole stream is valid. Even the last byte is
    // needed: it closes the root's child list, and a reader that took the end of the data for the
    // end of a list would fail here.
    for (std::size_t length = 0; length < stream.size(); ++length) {
      EXPECT_THROW(ReadComponentStream(std::string_view(stream).substr(0, length)), StreamError)
          << "length " << length;
    }
  }
}

// Whatever a damaged byte turns into, the reader ends with a component or a
// StreamError: never another exception, never a fault (the sanitizers watch).
TEST(ComponentStream, DamagedBytesNeverEscapeAsOtherFailures) {
  // Every tag, and bytes that make lengths and prefixes large.
  std::vector<std::uint8_t> replacements = {0x7F, 0x80, 0xF0, 0xF2, 0xFE, 0xFF};
  // Runs two past 0x14, the highest tag in the table of encodings, so that unknown tags are tried
  // as well. With the six above this makes 29 replacements for each byte.
  for (std::uint8_t tag = 0; tag <= 0x16; ++tag) replacements.push_back(tag);
  const std::string stream = WriteComponentStream(SampleForm());
  for (std::size_t pos = 0; pos < stream.size(); ++pos) {
    for (std::uint8_t b : replacements) {
      std::string damaged = stream;
      damaged[pos] = static_cast<char>(b);
      // Either outcome is accepted, since some damage merely changes a value. Another kind of
      // exception is not caught here and fails the test.
      try {
        ReadComponentStream(damaged);
      } catch (const StreamError&) {
      }
    }
  }
}

TEST(ComponentStream, UnwritableComponentsAreRefused) {
  const auto with = [](Property p) { return Component{"TX", "x", {std::move(p)}, {}}; };
  Value tooDeep = Value::Int(0);
  // Built by wrapping, so the depth is in the data and the writer meets it while descending.
  for (int i = 0; i < 100; ++i) tooDeep = Value::List({tooDeep});
  // Three bytes cannot be whole 16-bit units. Building the value raises nothing; the refusal is
  // expected when it is written.
  Value oddWide = Value::WideString("abc");
  struct Case {
    const char* what;
    Component component;
  };
  // Each of these would yield a stream that cannot be read back as meant. An empty property name
  // is the same 00 byte that ends the property list, an empty set member ends the set early, and a
  // name of 256 bytes does not fit its one-byte length.
  const Case cases[] = {
      {"empty class name", Component{"", "x", {}, {}}},
      {"empty class name of a child", Component{"TX", "x", {}, {Component{"", "c", {}, {}}}}},
      {"name over 255 bytes", Component{"TX", std::string(256, 'n'), {}, {}}},
      {"empty property name", with({"", Value::Int(1)})},
      {"identifier over 255 bytes", with({"P", Value::Ident(std::string(256, 'i'))})},
      {"empty set member", with({"P", Value::Set({"fsBold", ""})})},
      {"odd wide string", with({"P", oddWide})},
      {"lists too deep", with({"P", tooDeep})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_THROW(WriteComponentStream(c.component), StreamError);
  }
}

// ---- Property at a time ------------------------------------------------------

// What the property reader gives: the root with its properties, its children
// read and dropped.
Component ReadByProperties(std::string_view bytes) {
  ComponentStreamReader in(bytes);
  // The class and component names are available before the first call to Next. The constructor is
  // given the bytes, and a damaged head may already make it throw.
  Component root{std::string(in.ClassName()), std::string(in.Name()), {}, {}};
  std::string_view name;
  // Next hands out a view and a pointer, not copies, so the loop copies both into the component
  // before asking for the next property.
  const Value* value = nullptr;
  while (in.Next(name, value)) root.properties.push_back({std::string(name), *value});
  // Calling Next again after the end must give false once more, without throwing or starting over.
  EXPECT_FALSE(in.Next(name, value));
  return root;
}

// The property reader reads what the tree reader reads, and refuses what it
// refuses: every stream here, whole, cut short at every byte, and with every
// byte damaged.
TEST(ComponentStream, ThePropertyReaderAgreesWithTheTreeReader) {
  // Compared as the bytes they write: a damaged float may read as NaN.
  const auto outcome = [](auto read, std::string_view bytes) -> std::optional<std::string> {
    try {
      Component c = read(bytes);
      // The property reader returns no children, so the tree's are dropped before the two are
      // compared. They were still read, so an error inside one counts as a refusal.
      c.children.clear();
      // Writing happens inside the try block, so a component that can be read but not written also
      // counts as refused. Both readers are treated alike in this, and two empty results compare
      // equal.
      return WriteComponentStream(c);
    } catch (const StreamError&) {
      return std::nullopt;
    }
  };
  const auto agree = [&](std::string_view bytes) {
    return outcome(ReadComponentStream, bytes) == outcome(ReadByProperties, bytes);
  };
  const std::string form = WriteComponentStream(SampleForm());
  EXPECT_EQ(ReadByProperties(form).properties, SampleForm().properties);
  EXPECT_EQ(ReadByProperties(LabelStream()).properties.size(), 12u);
  for (const std::string& stream : {LabelStream(), form}) {
    for (std::size_t length = 0; length < stream.size(); ++length)
      EXPECT_TRUE(agree(std::string_view(stream).substr(0, length))) << "length " << length;
    for (std::size_t pos = 0; pos < stream.size(); ++pos) {
      // A selection of bytes that change the structure: 00 ends a list, 01 opens one, 06, 0C and
      // 12 start the three string forms, and F2 is a prefix with a position. The others make large
      // lengths. Fewer than in the previous damage test, as each stream is read twice for each
      // byte.
      for (std::uint8_t b : {0x00, 0x01, 0x06, 0x0C, 0x12, 0x7F, 0xF2, 0xFF}) {
        std::string damaged = stream;
        damaged[pos] = static_cast<char>(b);
        EXPECT_TRUE(agree(damaged)) << "byte " << pos << " made " << int{b};
      }
    }
  }
  // Damage in a child, after the root's last property, is met too.
  std::string brokenChild = form;
  // The form ends with four zeros: two for the menu item's lists, one for the popup's children and
  // one for the form's. Cutting three leaves the item without the end of its child list, while the
  // form's own properties are complete.
  brokenChild.resize(brokenChild.size() - 3);
  EXPECT_THROW(ReadByProperties(brokenChild), StreamError);
}

// The property writer writes the bytes the tree writer writes for the same
// properties, each kind through its own call.
TEST(ComponentStream, ThePropertyWriterWritesWhatTheTreeWriterWrites) {
  const std::string wide = "\u2460 and \U0001F600";  // no Shift-JIS form
  // Filled in by ShiftJisToUtf8 with what the text alone cannot say: the character has more than
  // one Shift-JIS code, and here it was 87 90. Passed along with the text, it lets the writer
  // restore that code.
  ReadForm kept;
  const std::string keptText = ShiftJisToUtf8(H("87 90"), kept);  // NEC's copy of ≒
  const std::string_view style[] = {"fsBold", "fsStrikeOut"};
  // Names such as "Wide" and "Plain" are added twice on purpose or not, but the writer raises no
  // objection to duplicates and keeps the order of the calls. The tree below must therefore list
  // the same properties in the same order.
  ComponentStreamWriter out("TLabel", "lbNaiyou");
  out.AddInt("Small", -5);
  out.AddInt("Wide", 70000);
  out.AddInt("Huge", std::int64_t{1} << 40);
  out.AddBool("Yes", true);
  out.AddBool("No", false);
  out.AddIdent("Align", "alClient");
  out.AddText("Ascii", "Label1");
  out.AddText("Japanese", "会議の資料");
  out.AddText("Long", std::string(300, 'x'));
  out.AddText("Wide", wide);
  out.AddText("Kept", keptText, kept);
  // AddColor and AddCharset choose the form by value: 0xFFFFFF and charset 128 have names and
  // become identifiers, while 0x123456 and charset 3 have none and become integers.
  out.AddColor("Named", 0xFFFFFF);
  out.AddColor("System", static_cast<TColor>(0x80000018));
  out.AddColor("Plain", 0x123456);
  out.AddCharset("Named", 128);
  out.AddCharset("Plain", 3);
  out.AddSet("Style", style);
  out.AddSet("None", {});
  // Kinds without a call of their own, such as a single, go in as a ready-made Value.
  out.Add("Any", Value::Single(0.25f));
  const Component tree{"TLabel",
                       "lbNaiyou",
                       {{"Small", Value::Int(-5)},
                        {"Wide", Value::Int(70000)},
                        {"Huge", Value::Int(std::int64_t{1} << 40)},
                        {"Yes", Value::Bool(true)},
                        {"No", Value::Bool(false)},
                        {"Align", Value::Ident("alClient")},
                        {"Ascii", Value::Text("Label1")},
                        {"Japanese", Value::Text("会議の資料")},
                        {"Long", Value::Text(std::string(300, 'x'))},
                        {"Wide", Value::Text(wide)},
                        {"Kept", Value::Text(keptText, kept)},
                        {"Named", Value::Color(0xFFFFFF)},
                        {"System", Value::Color(static_cast<TColor>(0x80000018))},
                        {"Plain", Value::Color(0x123456)},
                        {"Named", Value::Charset(128)},
                        {"Plain", Value::Charset(3)},
                        {"Style", Value::Set({"fsBold", "fsStrikeOut"})},
                        {"None", Value::Set({})},
                        {"Any", Value::Single(0.25f)}},
                       {}};
  EXPECT_EQ(out.Finish(), WriteComponentStream(tree));
  // Equal bytes alone would also result if both writers lost the kept form, so the stored bytes
  // are checked directly.
  EXPECT_EQ(ValueToString(*ReadComponentStream(WriteComponentStream(tree)).Find("Kept")), H("87 90"));

  // Refusal comes from the call that adds the property, not from Finish, which is not called here.
  // The constructor likewise refuses an empty class name at once.
  ComponentStreamWriter unwritable("TX", "x");
  EXPECT_THROW(unwritable.AddInt("", 1), StreamError);
  EXPECT_THROW(unwritable.AddIdent("P", std::string(256, 'i')), StreamError);
  const std::string_view emptyMember[] = {"fsBold", ""};
  EXPECT_THROW(unwritable.AddSet("P", emptyMember), StreamError);
  EXPECT_THROW(ComponentStreamWriter("", "x"), StreamError);
}

// ---- Helpers for mapping ---------------------------------------------------

TEST(ComponentStream, ValueAccessorsRejectOtherKinds) {
  EXPECT_EQ(ValueToInt(Value::Int(INT32_MIN)), INT32_MIN);
  // The limit is on the number, not on how it is stored: -1 in the eight-byte form fits in 32 bits
  // and is accepted, while 2147483648 on the next line is not.
  EXPECT_EQ(ValueToInt(Decode(H("13 FF FF FF FF FF FF FF FF"))), -1);
  EXPECT_THROW(ValueToInt(Value::Int(std::int64_t{INT32_MAX} + 1)), StreamError);
  EXPECT_THROW(ValueToInt(Value::String("1")), StreamError);
  EXPECT_THROW(ValueToInt(Value::Bool(true)), StreamError);
  EXPECT_THROW(ValueToBool(Value::Int(1)), StreamError);
  EXPECT_THROW(ValueToString(Value::Ident("abc")), StreamError);
  // An unknown name is an error here, although ColorFromIdent answers it with nullopt. A plain
  // integer is accepted by ValueToColor and ValueToCharset, because colours and charsets without a
  // name are stored that way.
  EXPECT_THROW(ValueToColor(Value::Ident("clNoSuchColour")), StreamError);
  EXPECT_EQ(ValueToColor(Value::Int(0x123456)), 0x123456);
  EXPECT_THROW(ValueToCharset(Value::Ident("KLINGON_CHARSET")), StreamError);
  EXPECT_EQ(ValueToCharset(Value::Int(3)), 3);
}

TEST(ComponentStream, ColourIdentifiers) {
  struct Case {
    const char* name;
    std::uint32_t value;
  };
  // Red is in the lowest byte and blue in the third, so clRed is 0x0000FF and clBlue 0xFF0000.
  // System colours have the top bit set and an index below it: clWindow is index 5.
  const Case cases[] = {
      {"clBlack", 0x000000},        {"clMaroon", 0x000080},      {"clNavy", 0x800000},
      {"clSilver", 0xC0C0C0},       {"clRed", 0x0000FF},         {"clBlue", 0xFF0000},
      {"clWhite", 0xFFFFFF},        {"clMoneyGreen", 0xC0DCC0},  {"clSkyBlue", 0xF0CAA6},
      {"clCream", 0xF0FBFF},        {"clMedGray", 0xA4A0A0},     {"clNone", 0x1FFFFFFF},
      {"clDefault", 0x20000000},    {"clScrollBar", 0x80000000}, {"clWindow", 0x80000005},
      {"clWindowText", 0x80000008}, {"clBtnFace", 0x8000000F},   {"clGrayText", 0x80000011},
      {"cl3DDkShadow", 0x80000015}, {"clInfoBk", 0x80000018},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TColor color = static_cast<TColor>(c.value);
    EXPECT_EQ(ColorFromIdent(c.name), color);
    EXPECT_EQ(ColorToIdent(color), c.name);
    EXPECT_EQ(Value::Color(color), Value::Ident(c.name));
  }
  // Lookup ignores case but needs the whole name, so a name short of one letter is not found.
  EXPECT_EQ(ColorFromIdent("CLWHITE"), 0xFFFFFF);
  EXPECT_EQ(ColorFromIdent("clWhit"), std::nullopt);
  EXPECT_EQ(ColorToIdent(0x123456), std::nullopt);
  EXPECT_EQ(ColorToIdent(static_cast<TColor>(0x80000019)), std::nullopt);
  EXPECT_EQ(Value::Color(0x123456), Value::Int(0x123456));
  // Every system colour up to clInfoBk has a name, and each name leads back to its value.
  for (std::uint32_t i = 0; i <= 0x18; ++i) {
    const TColor color = static_cast<TColor>(0x80000000 | i);
    const std::optional<std::string> name = ColorToIdent(color);
    // ASSERT, because the next line dereferences the name.
    ASSERT_TRUE(name.has_value()) << i;
    EXPECT_EQ(ColorFromIdent(*name), color);
  }
}

TEST(ComponentStream, CharsetIdentifiers) {
  struct Case {
    const char* name;
    int value;
  };
  // The numbers are spread over 0 to 255 with gaps. A number in a gap, such as 3, has no
  // identifier and is stored as a plain integer, as the last checks show.
  const Case cases[] = {
      {"ANSI_CHARSET", 0},      {"DEFAULT_CHARSET", 1},    {"SYMBOL_CHARSET", 2},
      {"MAC_CHARSET", 77},      {"SHIFTJIS_CHARSET", 128}, {"HANGEUL_CHARSET", 129},
      {"JOHAB_CHARSET", 130},   {"GB2312_CHARSET", 134},   {"CHINESEBIG5_CHARSET", 136},
      {"GREEK_CHARSET", 161},   {"TURKISH_CHARSET", 162},  {"VIETNAMESE_CHARSET", 163},
      {"HEBREW_CHARSET", 177},  {"ARABIC_CHARSET", 178},   {"BALTIC_CHARSET", 186},
      {"RUSSIAN_CHARSET", 204}, {"THAI_CHARSET", 222},     {"EASTEUROPE_CHARSET", 238},
      {"OEM_CHARSET", 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CharsetFromIdent(c.name), c.value);
    EXPECT_EQ(CharsetToIdent(c.value), c.name);
    EXPECT_EQ(Value::Charset(c.value), Value::Ident(c.name));
  }
  // Case is ignored on reading, while CharsetToIdent gives the name in capitals.
  EXPECT_EQ(CharsetFromIdent("shiftjis_charset"), 128);
  EXPECT_EQ(CharsetToIdent(3), std::nullopt);
  EXPECT_EQ(Value::Charset(3), Value::Int(3));
}

}  // namespace
}  // namespace tavlo::format
