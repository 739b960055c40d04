#include "base/shift_jis.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

#include "base/utf.h"

namespace tavlo {

namespace {

#include "base/cp932_table.inc"

constexpr char32_t kEscapeBase = 0xDC00;  // + a byte of 0x80-0xFF
constexpr char32_t kLeadByteShown = 0x30FB;  // "・"
constexpr char kDefaultByte = '?';

int TrailIndex(unsigned char trail) {
  if (trail >= 0x40 && trail <= 0x7E) return trail - 0x40;
  if (trail >= 0x80 && trail <= 0xFC) return trail - 0x80 + 0x3F;
  return -1;
}

int LeadIndex(unsigned char lead) { return lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 0x1F; }

constexpr int kTrailCount = 188;

// The pair lead, trail as a character, 0 when it is none.
char16_t DecodePair(unsigned char lead, unsigned char trail) {
  int t = TrailIndex(trail);
  if (t < 0) return 0;
  return kDoubleByte[LeadIndex(lead) * kTrailCount + t];
}

// Unicode (below U+10000) to Shift-JIS: 0 for none, a byte below 0x100, or
// lead << 8 | trail. Built once from the decoding table, preferring the form
// Windows writes: the lowest pair, NEC's copies of IBM's extensions (lead
// bytes 0xED and 0xEE) only where no other form exists.
const std::array<std::uint16_t, 0x10000>& EncodingTable() {
  static const std::unique_ptr<std::array<std::uint16_t, 0x10000>> table = [] {
    auto t = std::make_unique<std::array<std::uint16_t, 0x10000>>();
    t->fill(0);
    for (unsigned b = 0; b < 0x80; ++b) (*t)[b] = static_cast<std::uint16_t>(b);
    for (unsigned b = 0x80; b < 0x100; ++b)
      if (kSingleByte[b - 0x80] && !(*t)[kSingleByte[b - 0x80]])
        (*t)[kSingleByte[b - 0x80]] = static_cast<std::uint16_t>(b);
    for (int necCopies = 0; necCopies < 2; ++necCopies) {
      for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
        if (!IsLeadByte(static_cast<unsigned char>(lead))) continue;
        if ((lead == 0xED || lead == 0xEE) != (necCopies == 1)) continue;
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
          char16_t c = DecodePair(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
          if (c && !(*t)[c]) (*t)[c] = static_cast<std::uint16_t>(lead << 8 | trail);
        }
      }
    }
    return t;
  }();
  return *table;
}

// The Shift-JIS bytes of one code point: 0 when it has none, else 1 or 2.
int EncodeCodePoint(char32_t c, char out[2]) {
  if (IsKeptByte(c)) {
    out[0] = static_cast<char>(c - kEscapeBase);
    return 1;
  }
  if (c >= 0x10000) return 0;
  std::uint16_t code = EncodingTable()[c];
  if (code == 0 && c != 0) return 0;
  if (code < 0x100) {
    out[0] = static_cast<char>(code);
    return 1;
  }
  out[0] = static_cast<char>(code >> 8);
  out[1] = static_cast<char>(code & 0xFF);
  return 2;
}

// The character at text[i] when it is three well-formed bytes of UTF-8 for a
// code point that is no surrogate (U+0800-U+D7FF, U+E000-U+FFFF), else 0:
// those read as NextCodePoint reads them.
char16_t ThreeByteCharacterAt(std::string_view text, std::size_t i) {
  if (i + 2 >= text.size()) return 0;
  auto b0 = static_cast<unsigned char>(text[i]);
  auto b1 = static_cast<unsigned char>(text[i + 1]);
  auto b2 = static_cast<unsigned char>(text[i + 2]);
  if ((b0 & 0xF0) != 0xE0 || (b1 & 0xC0) != 0x80 || (b2 & 0xC0) != 0x80) return 0;
  auto c = static_cast<char16_t>((b0 & 0x0F) << 12 | (b1 & 0x3F) << 6 | (b2 & 0x3F));
  if (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return c;
}

// Walks text character by character with its Shift-JIS bytes (none for a
// character that has no form).
template <typename Visit>
void ForEachCharacter(std::string_view text, Visit visit) {
  for (std::size_t i = 0; i < text.size();) {
    CodePoint c = NextCodePoint(text, i);
    char bytes[2] = {};
    int length = EncodeCodePoint(c.value, bytes);
    if (!visit(text.substr(i, c.length), std::string_view(bytes, static_cast<std::size_t>(length))))
      return;
    i += c.length;
  }
}

}  // namespace

bool IsKeptByte(char32_t c) { return c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF; }

bool IsLeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

namespace {
constexpr int kLeadCount = 60;  // 0x81-0x9F and 0xE0-0xFC

// Every byte and pair beyond ASCII decoded ahead, as it goes into a text:
// its UTF-8 bytes (first byte lowest), how many there are, and whether they
// are the very form the encoder writes for that character. Reading a note's
// text then takes a look and three stores per character, not a look-up in the
// code page, another for the written form and an encoding.
using Decoded = std::uint32_t;
constexpr Decoded kWrittenForm = Decoded{1} << 31;
constexpr int kLengthShift = 24;

Decoded Entry(char32_t c, bool written) {
  char utf8[4] = {};
  std::size_t length = PutUtf8(utf8, c);
  Decoded e = 0;
  for (std::size_t k = 0; k < length; ++k)
    e |= Decoded{static_cast<unsigned char>(utf8[k])} << (8 * k);
  return e | static_cast<Decoded>(length) << kLengthShift | (written ? kWrittenForm : 0);
}

struct DecodingTable {
  // By LeadIndex(lead) * 256 + trail; 0 for a pair that is no character.
  std::array<Decoded, kLeadCount * 256> pairs{};
  // A byte of 0x80-0xFF alone: its character, or the byte kept as it was.
  std::array<Decoded, 128> singles{};
};

const DecodingTable& Decoding() {
  static const std::unique_ptr<DecodingTable> table = [] {
    auto t = std::make_unique<DecodingTable>();
    const std::array<std::uint16_t, 0x10000>& written = EncodingTable();
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
      if (!IsLeadByte(static_cast<unsigned char>(lead))) continue;
      for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
        char16_t c =
            DecodePair(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail));
        if (c)
          t->pairs[static_cast<std::size_t>(LeadIndex(static_cast<unsigned char>(lead)) * 256) +
                   trail] = Entry(c, written[c] == (lead << 8 | trail));
      }
    }
    for (unsigned b = 0x80; b < 0x100; ++b) {
      char16_t single = kSingleByte[b - 0x80];
      t->singles[b - 0x80] = single ? Entry(single, written[single] == b)
                                    : Entry(kEscapeBase + b, true);
    }
    return t;
  }();
  return *table;
}

// Decodes bytes; with otherForm, also tells whether some character was read
// in a form that EncodeCodePoint does not write.
std::string Decode(std::string_view bytes, bool* otherForm) {
  // Most lines of a note's files are numbers: ASCII, their own UTF-8.
  if (IsAscii(bytes)) return std::string(bytes);
  // Written in place: ASCII takes a byte, a pair or a single byte beyond
  // ASCII (half-width kana, an undecodable byte) at most three. Room for the usual
  // text is made at once; a text of many single kana grows it.
  std::string out(bytes.size() * 3 / 2 + 3, '\0');
  // Written through a pointer of its own: a store of a char could otherwise
  // be the string's own pointer, read again after every byte.
  char* w = out.data();
  char* end = w + out.size();
  auto room = [&](std::size_t need) {
    if (static_cast<std::size_t>(end - w) >= need) return;
    std::size_t at = static_cast<std::size_t>(w - out.data());
    out.resize(out.size() * 2 + need);
    w = out.data() + at;
    end = out.data() + out.size();
  };
  const DecodingTable& table = Decoding();
  bool other = false;
  // Always three bytes, after room(3): the third of a two-byte character is
  // written over by the next one, or cut by the final resize.
  auto put = [&](Decoded e) {
    w[0] = static_cast<char>(e & 0xFF);
    w[1] = static_cast<char>(e >> 8 & 0xFF);
    w[2] = static_cast<char>(e >> 16 & 0xFF);
    w += e >> kLengthShift & 3;
    if (!(e & kWrittenForm)) other = true;
  };
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte < 0x80) {
      // A run of ASCII is its own UTF-8: taken whole.
      std::size_t ascii = i + 1;
      while (ascii < bytes.size() && static_cast<unsigned char>(bytes[ascii]) < 0x80) ++ascii;
      room(ascii - i);
      w += bytes.copy(w, ascii - i, i);
      i = ascii - 1;
      continue;
    }
    room(3);
    if (IsLeadByte(byte) && i + 1 < bytes.size()) {
      auto trail = static_cast<unsigned char>(bytes[i + 1]);
      if (Decoded e = table.pairs[static_cast<std::size_t>(LeadIndex(byte) * 256) + trail]) {
        put(e);
        ++i;
        continue;
      }
    }
    put(table.singles[byte - 0x80]);
  }
  out.resize(static_cast<std::size_t>(w - out.data()));
  if (otherForm && other) *otherForm = true;
  return out;
}
}  // namespace

std::string ShiftJisToUtf8(std::string_view bytes) { return Decode(bytes, nullptr); }

std::string ShiftJisToUtf8(std::string_view bytes, ReadForm& form) {
  bool otherForm = false;
  std::string text = Decode(bytes, &otherForm);
  form = {};
  if (otherForm) {
    form.text_ = text;
    form.bytes_ = bytes;
  }
  return text;
}

bool HasUndecodableBytes(std::string_view utf8) {
  for (std::size_t i = 0; i < utf8.size();) {
    CodePoint c = NextCodePoint(utf8, i);
    if (IsKeptByte(c.value)) return true;
    i += c.length;
  }
  return false;
}

std::optional<std::string> Utf8ToShiftJis(std::string_view text) {
  // Never longer than the UTF-8: a character of one byte stays one, of two
  // or three becomes at most two. Written in place.
  std::string out(text.size(), '\0');
  std::size_t o = 0;
  bool kept = false;
  const std::array<std::uint16_t, 0x10000>& table = EncodingTable();
  for (std::size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      // A run of ASCII is its own Shift-JIS: taken whole. Most texts are
      // mostly ASCII, and every line of numbers is.
      std::size_t ascii = i + 1;
      while (ascii < text.size() && static_cast<unsigned char>(text[ascii]) < 0x80) ++ascii;
      text.copy(out.data() + o, ascii - i, i);
      o += ascii - i;
      i = ascii;
      continue;
    }
    // Kana and kanji, nearly every other character of a Japanese text, are
    // three well-formed bytes and no surrogate: looked up straight away.
    if (char16_t c = ThreeByteCharacterAt(text, i)) {
      std::uint16_t code = table[c];
      if (code == 0) return std::nullopt;
      if (code >= 0x100) out[o++] = static_cast<char>(code >> 8);
      out[o++] = static_cast<char>(code & 0xFF);
      i += 3;
      continue;
    }
    CodePoint c = NextCodePoint(text, i);
    char bytes[2];
    auto length = static_cast<std::size_t>(EncodeCodePoint(c.value, bytes));
    if (length == 0 || o + length > out.size()) return std::nullopt;
    kept = kept || IsKeptByte(c.value);
    std::copy_n(bytes, length, out.begin() + static_cast<std::ptrdiff_t>(o));
    o += length;
    i += c.length;
  }
  out.resize(o);
  // A kept byte stands for itself where it was read; put elsewhere (from a
  // wide string, say) it may join its neighbour into a character.
  if (kept && ShiftJisToUtf8(out) != text) return std::nullopt;
  return out;
}

std::string Utf8ToShiftJisLossy(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  ForEachCharacter(text, [&](std::string_view, std::string_view bytes) {
    if (bytes.empty())
      out += kDefaultByte;
    else
      out += bytes;
    return true;
  });
  return out;
}

std::size_t ShiftJisLength(std::string_view text) {
  std::size_t length = 0;
  ForEachCharacter(text, [&](std::string_view, std::string_view bytes) {
    length += bytes.empty() ? 1 : bytes.size();
    return true;
  });
  return length;
}

namespace {
// The first maxBytes bytes of text's Shift-JIS form. Only a double-byte
// character can straddle the cut: its lead byte stays, kept as the byte it is
// or shown as the code page shows a byte that cannot be read.
std::string Head(std::string_view text, std::size_t maxBytes, bool keepLead) {
  std::string out;
  std::size_t taken = 0;
  ForEachCharacter(text, [&](std::string_view utf8, std::string_view bytes) {
    std::size_t size = bytes.empty() ? 1 : bytes.size();
    if (taken + size <= maxBytes) {
      out += utf8;
      taken += size;
      return true;
    }
    if (taken < maxBytes)
      AppendUtf8(out,
                 keepLead ? kEscapeBase + static_cast<unsigned char>(bytes[0]) : kLeadByteShown);
    return false;
  });
  return out;
}
}  // namespace

std::string ShiftJisHead(std::string_view text, std::size_t maxBytes) {
  return Head(text, maxBytes, false);
}

std::string ShiftJisCut(std::string_view text, std::size_t maxBytes) {
  return Head(text, maxBytes, true);
}

std::string ShiftJisTail(std::string_view text, std::size_t skipBytes) {
  std::string out;
  std::size_t skipped = 0;
  ForEachCharacter(text, [&](std::string_view utf8, std::string_view bytes) {
    std::size_t size = bytes.empty() ? 1 : bytes.size();
    if (skipped >= skipBytes) {
      out += utf8;
    } else if (skipped + size > skipBytes) {
      out += ShiftJisToUtf8(bytes.substr(skipBytes - skipped));  // the trail byte alone
    }
    skipped += size;
    return true;
  });
  return out;
}

std::string EncodeLine(std::string_view text) {
  // Kept bytes could spell the mark itself; such a line takes the UTF-8 form.
  std::optional<std::string> sjis = Utf8ToShiftJis(text);
  if (sjis && !HasUtf8LineMark(*sjis)) return std::move(*sjis);
  std::string out(kUtf8LineMark);
  out += text;
  return out;
}

std::string EncodeLine(std::string_view text, const ReadForm& form) {
  if (const std::string* bytes = form.BytesFor(text)) return *bytes;
  return EncodeLine(text);
}

bool HasUtf8LineMark(std::string_view bytes) {
  return bytes.substr(0, kUtf8LineMark.size()) == kUtf8LineMark;
}

std::string DecodeLine(std::string_view bytes) {
  if (!HasUtf8LineMark(bytes)) return ShiftJisToUtf8(bytes);
  // Damaged, or holding bytes kept from Shift-JIS: every code point that
  // reads is kept.
  return RepairedUtf8(bytes.substr(kUtf8LineMark.size()));
}

std::string DecodeLine(std::string_view bytes, ReadForm& form) {
  if (!HasUtf8LineMark(bytes)) return ShiftJisToUtf8(bytes, form);
  // A line kept in UTF-8 by another writer may hold what Shift-JIS holds, or
  // bytes that are not UTF-8: such lines are rare, and each is compared whole.
  form = {};
  std::string text = DecodeLine(bytes);
  if (EncodeLine(text) != bytes) {
    form.text_ = text;
    form.bytes_ = bytes;
  }
  return text;
}

}  // namespace tavlo
