/*
 * Reads a command's inputs out of the shared block and writes its answers back, number by number
 * in little-endian bytes, and carries texts between a client's Shift-JIS and the program's UTF-8.
 * Nothing here remembers an earlier call except FileNamePieces, which gathers one name over
 * several sends. ResetTexts wipes both text areas, so PutTextPiece and PutNote have to run after
 * it or their answers are lost. PutNote also replaces the version text that ResetTexts leaves in
 * Text1.
 */
#include "command/command_block.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "base/convert.h"
#include "base/date_time.h"
#include "base/shift_jis.h"
#include "base/utf.h"

namespace tavlo::command {

namespace {

static_assert(sizeof(TavloCommandBlock) == kBlockSize);

// Put together byte by byte, so neither the alignment of offset nor the machine's byte order
// matters: the bytes 78 56 34 12 read as 0x12345678.
std::uint32_t GetU32(Block block, std::size_t offset) {
  return static_cast<std::uint32_t>(block[offset]) |
         static_cast<std::uint32_t>(block[offset + 1]) << 8 |
         static_cast<std::uint32_t>(block[offset + 2]) << 16 |
         static_cast<std::uint32_t>(block[offset + 3]) << 24;
}

void SetU32(Block block, std::size_t offset, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i)
    block[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The same four bytes taken as two's complement: FF FF FF FF reads as -1.
std::int32_t GetI32(Block block, std::size_t offset) {
  return static_cast<std::int32_t>(GetU32(block, offset));
}

// The search stops at size, so a text that fills its area without a zero byte comes back whole and
// never runs on into the next field.
std::string GetText(Block block, std::size_t offset, std::size_t size) {
  const std::uint8_t* begin = block.data() + offset;
  const std::uint8_t* end = std::find(begin, begin + size, std::uint8_t{0});
  return std::string(reinterpret_cast<const char*>(begin), static_cast<std::size_t>(end - begin));
}

// sizeof counts the array's terminating zero, so the text is ended in the block as well.
void WriteVersionText(Block block) {
  std::memcpy(block.data() + TAVLO_OFFSET_TEXT1, kVersionText, sizeof kVersionText);
}

}  // namespace

std::uint32_t GetHandle(Block block) { return GetU32(block, TAVLO_OFFSET_HANDLE); }
void SetHandle(Block block, std::uint32_t handle) { SetU32(block, TAVLO_OFFSET_HANDLE, handle); }
std::int32_t GetCode(Block block) { return GetI32(block, TAVLO_OFFSET_CODE); }
void SetCode(Block block, std::int32_t code) {
  SetU32(block, TAVLO_OFFSET_CODE, static_cast<std::uint32_t>(code));
}

std::string GetText1(Block block) { return GetText(block, TAVLO_OFFSET_TEXT1, TAVLO_TEXT_SIZE); }
std::string GetText2(Block block) { return GetText(block, TAVLO_OFFSET_TEXT2, TAVLO_TEXT_SIZE); }

std::string GetShiftJisText1(Block block) { return ShiftJisToUtf8(GetText1(block)); }
std::string GetShiftJisText2(Block block) { return ShiftJisToUtf8(GetText2(block)); }

Bounds GetBounds(Block block) {
  return {GetI32(block, TAVLO_OFFSET_LEFT), GetI32(block, TAVLO_OFFSET_TOP),
          GetI32(block, TAVLO_OFFSET_WIDTH), GetI32(block, TAVLO_OFFSET_HEIGHT)};
}

std::uint32_t GetFlags(Block block) { return GetU32(block, TAVLO_OFFSET_FLAGS); }
std::int32_t GetColor(Block block) { return GetI32(block, TAVLO_OFFSET_COLOR); }

FontInput GetFont(Block block) {
  FontInput font;
  font.name = GetText(block, TAVLO_OFFSET_FONT_NAME, TAVLO_FONT_NAME_SIZE);
  font.size = GetI32(block, TAVLO_OFFSET_FONT_SIZE);
  font.color = GetI32(block, TAVLO_OFFSET_FONT_COLOR);
  font.style = static_cast<std::uint8_t>(block[TAVLO_OFFSET_FONT_STYLE] & 0x0F);
  return font;
}

// The bytes are gathered as an integer and copied into the double bit for bit, so any pattern a
// client writes gets through, NaN and infinity included. A caller has to ask IsStorableDateTime
// before keeping the value.
double GetTimer(Block block) {
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < 8; ++i)
    bits |= static_cast<std::uint64_t>(block[TAVLO_OFFSET_TIMER + i]) << (8 * i);
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

void Initialise(Block block, std::uint32_t mainWindow) {
  // The mapping may have been opened by a client before the program started;
  // whatever it left there is gone.
  std::fill(block.begin(), block.end(), std::uint8_t{0});
  WriteVersionText(block);
  SetHandle(block, mainWindow);
}

void ResetTexts(Block block) {
  std::fill_n(block.data() + TAVLO_OFFSET_TEXT1, TAVLO_TEXT_SIZE - 1, std::uint8_t{0});
  // Has to follow the fill of Text1, which would wipe it.
  WriteVersionText(block);
  std::fill_n(block.data() + TAVLO_OFFSET_TEXT2, TAVLO_TEXT_SIZE - 1, std::uint8_t{0});
}

// 11 points: 11 * 96 = 1056, plus 36 is 1092, divided by 72 gives 15, returned as -15. Rounding
// works on the magnitude, so -11 points give 15.
int FontHeightForPoints(std::int32_t points) {
  constexpr std::int64_t kDotsPerInch = 96, kPointsPerInch = 72;
  // Widened before multiplying, since 96 times a large 32-bit size does not fit in 32 bits.
  std::int64_t scaled = static_cast<std::int64_t>(points) * kDotsPerInch;
  std::int64_t magnitude = (std::abs(scaled) + kPointsPerInch / 2) / kPointsPerInch;
  std::int64_t pixels = scaled < 0 ? -magnitude : magnitude;
  // Kept where its negation is an int as well.
  constexpr std::int64_t kLimit = std::numeric_limits<int>::max();
  return static_cast<int>(std::clamp<std::int64_t>(-pixels, -kLimit, kLimit));
}

// Both bounds are exclusive: a value exactly one day below kFirstCalendarDay is refused, and so is
// kPastLastCalendarDay itself.
bool IsStorableDateTime(double value) {
  // 0001-01-01 00:00 to the end of 9999-12-31.
  return std::isfinite(value) && value > kFirstCalendarDay - 1 && value < kPastLastCalendarDay;
}

bool FitsOnOneLine(const std::string& text) {
  return text.find_first_of("\r\n") == std::string::npos;
}

std::string AppendShiftJis(std::string_view text, std::string_view bytes) {
  // A lead byte that ended the text stands there as the lone surrogate
  // U+DC00 + byte, three bytes in UTF-8; everything before it was read as
  // Shift-JIS reads it whatever follows, so only this byte can join.
  if (text.size() >= 3 && !bytes.empty()) {
    // If the last three bytes are not one character, this reads a shorter character or a stray
    // byte, and the length test below turns it down.
    CodePoint last = NextCodePoint(text, text.size() - 3);
    if (last.length == 3 && IsKeptByte(last.value) &&
        IsLeadByte(static_cast<unsigned char>(last.value - 0xDC00))) {
      // Text ending in U+DC82 (ED B2 82) followed by the byte A0 is decoded as 82 A0, which is one
      // character, あ. Decoded apart, the two bytes would never meet.
      std::string joined(1, static_cast<char>(last.value - 0xDC00));
      joined += bytes;
      return std::string(text.substr(0, text.size() - 3)) + ShiftJisToUtf8(joined);
    }
  }
  return std::string(text) + ShiftJisToUtf8(bytes);
}

// Converts both keys for a single comparison. A search over many notes builds one ClientKey and
// calls Names for each, as FindByKey does.
bool SameShiftJisKey(std::string_view noteKey, std::string_view clientKey) {
  return ClientKey(clientKey).Names(Utf8ToShiftJis(noteKey));
}

// The note holds its key as text, so of the bytes a client may write for one
// character it only knows the form Tavlo writes: the client's key is taken in
// that form too. Every other key is compared byte for byte as written.
ClientKey::ClientKey(std::string_view bytes)
    : bytes_(bytes), tavloForm_(Utf8ToShiftJis(ShiftJisToUtf8(bytes))) {}

bool ClientKey::Names(const std::optional<std::string>& noteKey) const {
  // A note's key that has no Shift-JIS form matches nothing, and must not be dereferenced below. A
  // missing tavloForm_ needs no such test: it compares unequal to every string, which leaves
  // bytes_ to decide.
  if (!noteKey) return false;
  return *noteKey == bytes_ || *noteKey == tavloForm_;
}

std::uint32_t GetReadOffset(Block block) { return GetU32(block, TAVLO_OFFSET_READ_OFFSET); }

// Offsets that clients send count bytes of this result, not of the note's own text, and the two
// can differ: 41 FF becomes 41 EF BF BD, four bytes instead of two.
std::string ReadableUtf8(std::string_view text) {
  if (IsValidUtf8(text)) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    CodePoint c = NextCodePoint(text, i);
    bool surrogate = c.value >= 0xD800 && c.value <= 0xDFFF;
    AppendUtf8(out, surrogate ? 0xFFFD : c.value);
    i += c.length;
  }
  return out;
}

std::optional<TextPiece> PieceOfText(std::string_view readable, std::uint32_t offset) {
  // The total is handed out in 32 bits, so a longer text is refused. An offset equal to the size
  // passes and gives an empty piece, which is how an empty text is read.
  if (readable.size() > std::numeric_limits<std::uint32_t>::max() || offset > readable.size())
    return std::nullopt;
  // Bytes of the form 10xxxxxx continue a character. In "aあ" the offsets 0, 1 and 4 are accepted,
  // 2 and 3 refused. The size test comes first because at offset 4 there is no byte to look at.
  if (offset < readable.size() && (static_cast<unsigned char>(readable[offset]) & 0xC0) == 0x80)
    return std::nullopt;
  TextPiece piece;
  piece.offset = offset;
  piece.total = static_cast<std::uint32_t>(readable.size());
  // Since no character is cut, offset plus the piece's length is again a valid offset for the next
  // read.
  piece.piece = Utf8Head(readable.substr(offset), TAVLO_READ_PIECE_SIZE);
  return piece;
}

void PutTextPiece(Block block, const TextPiece& piece) {
  SetU32(block, TAVLO_OFFSET_READ_OFFSET, piece.offset);
  SetU32(block, TAVLO_OFFSET_READ_TOTAL, piece.total);
  // The length written and the bytes copied share this cap, so a longer piece can neither overrun
  // the area nor announce more than is there.
  std::size_t length = std::min<std::size_t>(piece.piece.size(), TAVLO_READ_PIECE_SIZE);
  SetU32(block, TAVLO_OFFSET_READ_LENGTH, static_cast<std::uint32_t>(length));
  std::uint8_t* area = block.data() + TAVLO_OFFSET_READ_PIECE;
  std::fill_n(area, TAVLO_READ_PIECE_SIZE, std::uint8_t{0});
  std::memcpy(area, piece.piece.data(), length);
}

// The length field keeps the client's number uncut, so that Take can refuse an overlong piece;
// only the copy is held to the area.
FileNamePiece GetFileNamePiece(Block block) {
  FileNamePiece piece;
  piece.offset = GetU32(block, TAVLO_OFFSET_READ_OFFSET);
  piece.total = GetU32(block, TAVLO_OFFSET_READ_TOTAL);
  piece.length = GetU32(block, TAVLO_OFFSET_READ_LENGTH);
  std::size_t length = std::min<std::size_t>(piece.length, TAVLO_FILE_PIECE_SIZE);
  piece.bytes.assign(reinterpret_cast<const char*>(block.data() + TAVLO_OFFSET_READ_PIECE), length);
  return piece;
}

// For a total of 10, a piece of 6 bytes at offset 0 answers More, then one of 4 at offset 6
// answers Whole. Pieces must come in order: a repeated or skipped one no longer matches the
// gathered size, is refused, and the client has to begin again at offset 0.
FileNamePieces::Result FileNamePieces::Take(std::uint32_t note, const FileNamePiece& piece) {
  auto forget = [this] {
    open_ = false;
    // Swapping with an empty string also gives back the memory, and leaves gathered_ empty for
    // certain after its content was moved out.
    std::string().swap(gathered_);
  };
  auto refuse = [&] {
    forget();
    return Result{Outcome::Refused, {}};
  };
  // The offset is held against the total before the subtraction: with total 10 and offset 12 the
  // unsigned difference would wrap to a huge number and let any length through.
  if (piece.length > TAVLO_FILE_PIECE_SIZE || piece.total == 0 ||
      piece.total > TAVLO_MAX_FILE_NAME_UTF8 || piece.offset > piece.total ||
      piece.length > piece.total - piece.offset)
    return refuse();
  // Offset 0 starts a name afresh, even while another is unfinished or belongs to a different
  // note.
  if (piece.offset == 0) {
    open_ = true;
    note_ = note;
    total_ = piece.total;
    gathered_.clear();
  } else if (!open_ || note != note_ || piece.total != total_ || piece.offset != gathered_.size()) {
    return refuse();
  }
  gathered_ += piece.bytes;
  if (gathered_.size() < total_) return {Outcome::More, {}};
  std::string name = std::move(gathered_);
  // Closed before the last checks, so whether the name passes or not, the next one must begin at
  // offset 0.
  forget();
  // Checked only on the whole name, because a piece may end in the middle of a character.
  if (!IsValidUtf8(name) || !FitsOnOneLine(name) || name.find('\0') != std::string::npos)
    return {Outcome::Refused, {}};
  // Blanks alone name no file, and the note would not show them as one: it
  // would keep its old icon, save no link, and launch the blanks at a
  // double-click.
  if (Trim(name).empty()) return {Outcome::Refused, {}};
  return {Outcome::Whole, std::move(name)};
}

// When the text needs UTF-8, maxBytes must be at least the length of the mark, which is kept whole
// and counted within the limit.
ClientText ForClient(std::string_view text, std::size_t maxBytes) {
  ClientText out;
  out.bytes = EncodeLine(text);
  out.utf8 = HasUtf8LineMark(out.bytes);
  if (out.bytes.size() <= maxBytes) return out;
  out.cut = true;
  if (out.utf8) {
    std::string_view rest = std::string_view(out.bytes).substr(kUtf8LineMark.size());
    // With maxBytes 10 the mark takes 3 and leaves 7, room for two characters of three bytes.
    out.bytes =
        std::string(kUtf8LineMark) + std::string(Utf8Head(rest, maxBytes - kUtf8LineMark.size()));
    return out;
  }
  // Shift-JIS: a double-byte character that would straddle the end goes whole.
  std::size_t end = 0;
  // Walked from the start, since a trail byte can have the value of a lead byte and cannot be told
  // apart from the end. For 41 82 A0 and maxBytes 2, the first byte fits, then 1 + 2 > 2 stops at
  // length 1.
  while (end < out.bytes.size()) {
    std::size_t length = IsLeadByte(static_cast<unsigned char>(out.bytes[end])) ? 2 : 1;
    if (end + length > maxBytes) break;
    end += length;
  }
  out.bytes.resize(end);
  return out;
}

void PutNote(Block block, const NoteFacts& facts) {
  // Comes before the fields are written, as it clears the area they lie in; its zeros also end the
  // key.
  std::fill(block.begin() + TAVLO_OFFSET_TEXT2, block.end(), std::uint8_t{0});
  SetU32(block, TAVLO_OFFSET_LEFT, static_cast<std::uint32_t>(facts.left));
  SetU32(block, TAVLO_OFFSET_TOP, static_cast<std::uint32_t>(facts.top));
  SetU32(block, TAVLO_OFFSET_WIDTH, static_cast<std::uint32_t>(facts.width));
  SetU32(block, TAVLO_OFFSET_HEIGHT, static_cast<std::uint32_t>(facts.height));
  SetU32(block, TAVLO_OFFSET_FLAGS, facts.flags);
  SetU32(block, TAVLO_OFFSET_NOTE_COLOR, static_cast<std::uint32_t>(facts.color));
  std::uint64_t bits;
  std::memcpy(&bits, &facts.timerAt, sizeof bits);
  // Low half first, the byte order GetTimer reads: 1.0 is 0x3FF0000000000000, stored as 0 and then
  // 0x3FF00000.
  SetU32(block, TAVLO_OFFSET_NOTE_TIMER, static_cast<std::uint32_t>(bits));
  SetU32(block, TAVLO_OFFSET_NOTE_TIMER + 4, static_cast<std::uint32_t>(bits >> 32));
  SetU32(block, TAVLO_OFFSET_NOTE_NUMBER, static_cast<std::uint32_t>(facts.number));
  // One byte less than each area, so that a zero is left after the longest text.
  ClientText key = ForClient(facts.key, TAVLO_NOTE_KEY_SIZE - 1);
  ClientText file = ForClient(facts.fileName, TAVLO_TEXT_SIZE - 1);
  std::uint32_t forms = (key.utf8 ? TAVLO_NOTE_KEY_UTF8 : 0) | (key.cut ? TAVLO_NOTE_KEY_CUT : 0) |
                        (file.utf8 ? TAVLO_NOTE_FILE_UTF8 : 0) |
                        (file.cut ? TAVLO_NOTE_FILE_CUT : 0);
  SetU32(block, TAVLO_OFFSET_NOTE_FORMS, forms);
  std::memcpy(block.data() + TAVLO_OFFSET_NOTE_KEY, key.bytes.data(), key.bytes.size());
  // Clears the whole area, with the last byte that ResetTexts leaves alone, so no rest of the
  // version text follows a short file name.
  std::fill_n(block.data() + TAVLO_OFFSET_TEXT1, TAVLO_TEXT_SIZE, std::uint8_t{0});
  std::memcpy(block.data() + TAVLO_OFFSET_TEXT1, file.bytes.data(), file.bytes.size());
}

}  // namespace tavlo::command
