// The command block's byte rules: where each input is read, how far a text
// may reach, and the values the handler converts or refuses.
#include "command/command_block.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <set>
#include <vector>

#include "base/date_time.h"
#include "base/shift_jis.h"
#include "base/utf.h"
#include "support/shift_jis_bytes.h"

namespace tavlo::command {
namespace {

using test::Sjis;

// Owns the bytes, zeroed at the start. The block is a view that reads and writes them in place, so
// it must not outlive this object.
struct Bytes {
  std::array<std::uint8_t, kBlockSize> data{};
  Block block() { return Block(data); }
};

TEST(CommandBlockBytes, InputsAreReadWhereThePublicLayoutPutsThem) {
  // Written through the C header's struct, read through the byte codec: the
  // two descriptions of the block must agree.
  TavloCommandBlock in;
  // Clears the whole struct, so bytes that no case fills are known zeros.
  std::memset(&in, 0, sizeof in);
  in.Handle = 0x89ABCDEFu;
  in.Code = -7;
  Bytes bytes;
  // Fills the struct and copies all of it into the byte array that the getters read. The struct is
  // not cleared between calls, so Handle and Code stay as set above, and each case fills just the
  // part of Text2 it reads next.
  auto read = [&](auto fill) {
    fill(in);
    std::memcpy(bytes.data.data(), &in, sizeof in);
  };

  // The values show up a wrong sign, width or byte order: a negative number, the smallest one, a
  // number with four different bytes and a word with its top bit set.
  read([](TavloCommandBlock& b) {
    b.Text2.Bounds.Left = -1;
    b.Text2.Bounds.Top = 2;
    b.Text2.Bounds.Width = 0x12345678;
    b.Text2.Bounds.Height = std::numeric_limits<tavlo_int32>::min();
    b.Text2.Flags.Word = 0xF00D0001u;
  });
  EXPECT_EQ(GetHandle(bytes.block()), 0x89ABCDEFu);
  EXPECT_EQ(GetCode(bytes.block()), -7);
  Bounds bounds = GetBounds(bytes.block());
  EXPECT_EQ(bounds.left, -1);
  EXPECT_EQ(bounds.top, 2);
  EXPECT_EQ(bounds.width, 0x12345678);
  EXPECT_EQ(bounds.height, std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(GetFlags(bytes.block()), 0xF00D0001u);

  read([](TavloCommandBlock& b) { b.Text2.Color = static_cast<tavlo_int32>(0x8000000Fu); });
  EXPECT_EQ(GetColor(bytes.block()), static_cast<std::int32_t>(0x8000000Fu));

  read([](TavloCommandBlock& b) {
    std::strcpy(b.Text2.Font.Name, "Arial");
    b.Text2.Font.Size = 14;
    b.Text2.Font.Color = 0x00112233;
    b.Text2.Font.Style = 0xFF;
  });
  FontInput font = GetFont(bytes.block());
  EXPECT_EQ(font.name, "Arial");
  EXPECT_EQ(font.size, 14);
  EXPECT_EQ(font.color, 0x00112233);
  EXPECT_EQ(font.style, 0x0F);  // the high four bits mean nothing

  // The fraction .75 is exact in binary, so the double can be compared for equality.
  read([](TavloCommandBlock& b) { b.Text2.TimerAt = 45123.75; });
  EXPECT_EQ(GetTimer(bytes.block()), 45123.75);

  // Now the other way round: written through the byte codec, read through the struct.
  SetHandle(bytes.block(), 0xFEDCBA98u);
  SetCode(bytes.block(), -2);
  TavloCommandBlock out;
  std::memcpy(&out, bytes.data.data(), sizeof out);
  EXPECT_EQ(out.Handle, 0xFEDCBA98u);
  EXPECT_EQ(out.Code, -2);
}

// Fills the block with 'x' and puts in at most one zero, so the length read shows where reading
// stopped. The font name lies in the first 128 bytes of Text2. A zero right after it therefore
// ends Text2 at 128 while the name fills its whole area.
TEST(CommandBlockBytes, TextsEndAtTheirZeroByteOrTheirAreaAndNeverReachBeyond) {
  struct Case {
    const char* name;
    std::size_t zeroAt;  // where a zero byte is put in every area (kBlockSize: none at all)
    std::size_t text1, text2, fontName;  // lengths read
  } cases[] = {
      {"no zero byte anywhere", kBlockSize, 256, 256, 128},
      {"zero at the start of Text2", TAVLO_OFFSET_TEXT2, 256, 0, 0},
      {"zero in the middle of Text1", 8 + 100, 100, 256, 128},
      {"zero as Text1's last byte", 8 + 255, 255, 256, 128},
      {"zero right after the font name", TAVLO_OFFSET_FONT_SIZE, 256, 128, 128},
  };
  for (const Case& c : cases) {
    Bytes bytes;
    bytes.data.fill('x');
    // kBlockSize stands for no zero byte and is one past the last index, so it must not be used as
    // one.
    if (c.zeroAt < kBlockSize) bytes.data[c.zeroAt] = 0;
    EXPECT_EQ(GetText1(bytes.block()), std::string(c.text1, 'x')) << c.name;
    EXPECT_EQ(GetText2(bytes.block()), std::string(c.text2, 'x')) << c.name;
    EXPECT_EQ(GetFont(bytes.block()).name, std::string(c.fontName, 'x')) << c.name;
  }
}

// The height is points times 96 / 72, rounded to the nearest whole number and negated: 10 points
// make 13.33, so -13, and 11 make 14.67, so -15. Negative points give a positive height by the
// same rule.
TEST(CommandBlockRules, FontSizesInPointsBecomeCharacterHeightsAt96DotsPerInch) {
  const std::int32_t max = std::numeric_limits<std::int32_t>::max();
  const std::int32_t min = std::numeric_limits<std::int32_t>::min();
  struct Case {
    std::int32_t points;
    int height;
  } cases[] = {
      {9, -12},
      {10, -13},
      {11, -15},
      {12, -16},
      {8, -11},
      {72, -96},
      {1, -1},
      {2, -3},
      {0, 0},
      {-9, 12},
      {-10, 13},
      // Beyond what an int holds: the largest height that can also be negated.
      {max, -max},
      {min, max},
  };
  for (const Case& c : cases) EXPECT_EQ(FontHeightForPoints(c.points), c.height) << c.points;
}

// Before day zero a time of day moves the number further down: 23:59 on the first day of year 1 is
// about -693593.999, below that day's own -693593. The lower limit must therefore go by the day
// and not by midnight's number. NaN compares false with everything, so it has to fail as not being
// in range.
TEST(CommandBlockRules, OnlyDateTimesFromYear1ToYear9999AreStorable) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double value;
    bool storable;
  } cases[] = {
      {0, true},
      {36539.5208333333, true},
      {EncodeDateTime({1, 1, 1, 0, 0, 0, 0}), true},
      {EncodeDateTime({1, 1, 1, 23, 59, 0, 0}), true},
      {EncodeDateTime({9999, 12, 31, 23, 59, 59, 999}), true},
      {EncodeDateTime({9999, 12, 31}) + 1, false},
      {EncodeDateTime({1, 1, 1}) - 1, false},
      {1e300, false},
      {-1e300, false},
      {inf, false},
      {-inf, false},
      {std::numeric_limits<double>::quiet_NaN(), false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsStorableDateTime(c.value), c.storable) << c.value;
}

// Link and key each take one line of the ".da2", so a break inside one would shift every line
// after it. Either break character alone is enough to refuse the text, while an empty text or a
// single space is allowed.
TEST(CommandBlockRules, KeysAndFileNamesMustStayOnOneLine) {
  EXPECT_TRUE(FitsOnOneLine(""));
  EXPECT_TRUE(FitsOnOneLine(" "));
  EXPECT_TRUE(FitsOnOneLine("C:\\メモ\\a b.txt"));
  EXPECT_FALSE(FitsOnOneLine("a\nb"));
  EXPECT_FALSE(FitsOnOneLine("a\r"));
  EXPECT_FALSE(FitsOnOneLine("\r\n"));
}

TEST(CommandBlockShiftJis, AppendedBytesReadAsTheBytesOfBothTogether) {
  // Whatever two sends a peer cuts its Shift-JIS bytes into, the note reads
  // them as the whole: cut after every byte of texts with double-byte
  // characters, lead bytes alone, pairs that are no character and bytes that
  // no character starts with.
  std::vector<std::string> texts = {
      Sjis("日本語のメモ、長い付箋"),
      Sjis("ｶﾀｶﾅ半角と全角カタカナ") + "\x88\x40" + Sjis("亜"),
      "\x81\x81\x81",
      "\xFC\xFC\x80\xA0\xFD\xFE\xFF\x85\x9F\xEF\x40",
  };
  // A fixed seed gives the same texts on every run, so a failure can be repeated. The unsigned
  // arithmetic wraps by definition.
  std::uint32_t seed = 12345;
  for (int i = 0; i < 40; ++i) {
    std::string bytes;
    for (int k = 0; k < 12; ++k) {
      seed = seed * 1103515245u + 12345u;
      // Takes bits 16 to 23, because the low bits of such a generator repeat after a few steps.
      // Two of three bytes are then mapped to 81 to 9F, and the third may be any value.
      unsigned char b = static_cast<unsigned char>(seed >> 16);
      // Mostly lead and trail bytes, where joining matters.
      bytes += static_cast<char>(k % 3 == 2 ? b : (0x81 + b % 0x1F));
    }
    texts.push_back(bytes);
  }
  for (const std::string& bytes : texts) {
    // Includes both ends, so an empty first part and an empty second part are joined too.
    for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
      std::string whole = ShiftJisToUtf8(bytes);
      EXPECT_EQ(AppendShiftJis(ShiftJisToUtf8(bytes.substr(0, cut)), bytes.substr(cut)), whole)
          << ::testing::PrintToString(bytes) << " cut at " << cut;
    }
  }
  // A text that is no Shift-JIS (typed) is followed by the bytes as they read.
  EXPECT_EQ(AppendShiftJis("😀", Sjis("メモ")), "😀メモ");
  // The kept lead byte 88 ends the text and 9F completes it, so the two become one character
  // although an emoji stands before them.
  EXPECT_EQ(AppendShiftJis("😀" + ShiftJisToUtf8("\x88"), "\x9F"), "😀亜");
  EXPECT_EQ(AppendShiftJis("", ""), "");
}

// The note's key is UTF-8 and the client's is raw bytes, so the two are never equal just because
// their bytes are. Letter case, a trailing space and a missing end all make a different key.
TEST(CommandBlockShiftJis, KeysMatchOnTheirShiftJisForm) {
  struct Case {
    std::string noteKey;    // UTF-8, as the note holds it
    std::string clientKey;  // bytes in the block
    bool same;
  } cases[] = {
      {"仕事", Sjis("仕事"), true},
      {" ", " ", true},
      {"Dup", "dup", false},
      {"仕事", Sjis("仕事") + " ", false},
      {"仕事", Sjis("仕"), false},
      {"仕事", "仕事", false},  // UTF-8 bytes are no Shift-JIS key
      // A character with two forms in code page 932 (JIS and NEC row 13, or
      // IBM's and NEC's copy of IBM's): either finds it.
      {"∵", "\x81\xE6", true},
      {"∵", "\x87\x9A", true},
      {"纊", "\xFA\x5C", true},
      {"纊", "\xED\x40", true},
      // Bytes that were no character are kept, and compared as they were.
      {ShiftJisToUtf8("k\x88"), "k\x88", true},
      {ShiftJisToUtf8("\x88\x40"), "\x88\x40", true},
      {ShiftJisToUtf8("k\x88"), "k", false},
      // What Shift-JIS cannot hold is found by no Shift-JIS key, not even "?".
      {"😀key", "?key", false},
      {"😀key", "\xF0\x9F\x98\x80key", false},
      {"Café", "Caf\x82\xC5", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SameShiftJisKey(c.noteKey, c.clientKey), c.same)
        << c.noteKey << " / " << ::testing::PrintToString(c.clientKey);
}

// Reads a long text as a client would, each offset being the sum of the piece lengths so far, and
// then checks single offsets and borders by table.
TEST(CommandBlockRead, PiecesCoverTheTextEndOnCharactersAndStayInTheirArea) {
  std::string text;
  const char* const characters[] = {"a", "é", "€", "😀"};
  // Mixes characters of one to four bytes. The i / 3 shifts the order after every third one, so
  // piece borders fall at different points within characters.
  for (int i = 0; i < 700; ++i) text += characters[(i * 5 + i / 3) % 4];
  std::string joined;
  std::uint32_t offset = 0;
  std::set<std::size_t> lengths;
  while (offset < text.size()) {
    std::optional<TextPiece> piece = PieceOfText(text, offset);
    ASSERT_TRUE(piece);
    EXPECT_EQ(piece->offset, offset);
    EXPECT_EQ(piece->total, text.size());
    // An empty piece before the end would leave the offset where it is, and the loop would never
    // finish.
    ASSERT_FALSE(piece->piece.empty());
    EXPECT_LE(piece->piece.size(), static_cast<std::size_t>(TAVLO_READ_PIECE_SIZE));
    // Each piece must be whole UTF-8 by itself, so a client can decode it without waiting for the
    // next.
    EXPECT_TRUE(IsValidUtf8(piece->piece));
    lengths.insert(piece->piece.size());
    joined += piece->piece;
    offset += static_cast<std::uint32_t>(piece->piece.size());
  }
  EXPECT_EQ(joined, text);
  EXPECT_GT(lengths.size(), 2u);  // some borders did fall inside characters

  // An offset at the end gives an empty piece, while one past the end or inside a character gives
  // none: in "é€", of 2 + 3 bytes, only 0, 2 and 5 are allowed. A piece holds 244 bytes. After 242
  // letters "é" just fits, but after 243 it is left for the next piece.
  struct Case {
    std::string text;
    std::uint32_t offset;
    std::optional<std::string> piece;
  } cases[] = {
      {"", 0, ""},
      {"", 1, std::nullopt},
      {"abc", 3, ""},
      {"abc", 4, std::nullopt},
      {"é€", 1, std::nullopt},
      {"é€", 2, "€"},
      {"é€", 3, std::nullopt},
      {"é€", 5, ""},
      {"😀", 3, std::nullopt},
      {std::string(243, 'x') + "é", 0, std::string(243, 'x')},
      {std::string(242, 'x') + "é", 0, std::string(242, 'x') + "é"},
      {std::string(241, 'x') + "😀", 0, std::string(241, 'x')},
      {std::string(240, 'x') + "😀z", 0, std::string(240, 'x') + "😀"},
  };
  for (const Case& c : cases) {
    std::optional<TextPiece> piece = PieceOfText(c.text, c.offset);
    ASSERT_EQ(piece.has_value(), c.piece.has_value()) << c.text << " at " << c.offset;
    if (piece) {
      EXPECT_EQ(piece->piece, *c.piece) << c.text << " at " << c.offset;
    }
  }
}

// A byte kept from bad Shift-JIS is held as a three-byte surrogate form, and the replacement
// character also takes three bytes. Offsets and totals therefore count the same before and after.
// Only malformed bytes, like the lone FF, change the length.
TEST(CommandBlockRead, WhatIsNoCharacterReadsAsTheReplacementCharacterOfTheSameLength) {
  struct Case {
    std::string text;
    std::string readable;
  } cases[] = {
      {"Café €5 ✓ 한국어 简体 😀", "Café €5 ✓ 한국어 简体 😀"},
      {ShiftJisToUtf8("a\x88"), "a\xEF\xBF\xBD"},                // a lead byte kept alone
      {ShiftJisToUtf8("\x88\x40"), "\xEF\xBF\xBD@"},             // a pair that is no character
      {"\xED\xA0\x80\xED\xB0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogates, even paired
      // Malformed bytes too, though the note never holds them.
      {"a\xFF-", "a\xEF\xBF\xBD-"},
  };
  for (const Case& c : cases) {
    std::string readable = ReadableUtf8(c.text);
    EXPECT_EQ(readable, c.readable) << ::testing::PrintToString(c.text);
    EXPECT_TRUE(IsValidUtf8(readable));
  }
}

TEST(CommandBlockRead, TheAnswerIsWhereThePublicLayoutPutsIt) {
  Bytes bytes;
  // A filling other than zero shows which bytes an answer leaves alone and which it clears.
  bytes.data.fill(0xAB);
  TavloCommandBlock in;
  std::memcpy(&in, bytes.data.data(), sizeof in);
  in.Text2.Read.Offset = 0x01020304u;
  std::memcpy(bytes.data.data(), &in, sizeof in);
  EXPECT_EQ(GetReadOffset(bytes.block()), 0x01020304u);

  // "Café" takes 5 bytes and leaves the rest of the area to be zeroed. The full piece leaves no
  // zero at all, so its end is known from Length alone.
  for (const std::string& piece : {std::string("Café"), std::string(TAVLO_READ_PIECE_SIZE, 'p')}) {
    PutTextPiece(bytes.block(), {7, 1000, piece});
    TavloCommandBlock out;
    std::memcpy(&out, bytes.data.data(), sizeof out);
    // The answer goes into Text2 only: handle, code and Text1 must keep their bytes. Text1 is
    // compared by its size because its filling has no zero byte to end it.
    EXPECT_EQ(out.Handle, in.Handle);
    EXPECT_EQ(out.Code, in.Code);
    EXPECT_EQ(std::string(out.Text1, sizeof out.Text1), std::string(in.Text1, sizeof in.Text1));
    EXPECT_EQ(out.Text2.Read.Offset, 7u);
    EXPECT_EQ(out.Text2.Read.Total, 1000u);
    EXPECT_EQ(out.Text2.Read.Length, piece.size());
    std::string area(out.Text2.Read.Piece, sizeof out.Text2.Read.Piece);
    EXPECT_EQ(area, piece + std::string(TAVLO_READ_PIECE_SIZE - piece.size(), '\0'));
  }
}

TEST(CommandBlockFile, APieceIsReadWhereThePublicLayoutPutsItAndNeverBeyondItsArea) {
  TavloCommandBlock in;
  // With no zero bytes around the piece, only Length can tell where it ends.
  std::memset(&in, 0xEE, sizeof in);
  in.Text2.File.Offset = 0x01020304u;
  in.Text2.File.Total = 0x05060708u;
  in.Text2.File.Length = 5;
  // Copies five bytes, the last two being "é". The "x" is not copied, so the byte after the piece
  // keeps its filling.
  std::memcpy(in.Text2.File.Piece, "C:\\\xC3\xA9x", 5);
  Bytes bytes;
  std::memcpy(bytes.data.data(), &in, sizeof in);
  FileNamePiece piece = GetFileNamePiece(bytes.block());
  EXPECT_EQ(piece.offset, 0x01020304u);
  EXPECT_EQ(piece.total, 0x05060708u);
  EXPECT_EQ(piece.length, 5u);
  EXPECT_EQ(piece.bytes, "C:\\\xC3\xA9");

  // A length past the area is read as far as the area goes (and refused later).
  in.Text2.File.Length = 0xFFFFFFFFu;
  std::memcpy(bytes.data.data(), &in, sizeof in);
  piece = GetFileNamePiece(bytes.block());
  // The claimed length is handed on unchanged while the bytes stop at the area's end. That
  // difference is what lets the piece be refused afterwards.
  EXPECT_EQ(piece.length, 0xFFFFFFFFu);
  EXPECT_EQ(piece.bytes.size(), static_cast<std::size_t>(TAVLO_FILE_PIECE_SIZE));
}

// Sets the length from the bytes, so the two agree. The case with a length past the area builds
// its piece by hand for that reason.
FileNamePiece Piece(std::uint32_t offset, std::uint32_t total, const std::string& bytes) {
  return {offset, total, static_cast<std::uint32_t>(bytes.size()), bytes};
}

// A piece at offset 0 starts a name and drops what was gathered. Any other piece must have the
// same note and total and start exactly where the last one ended. A refusal drops what was
// gathered too, so even the piece that would have fitted is then refused.
TEST(CommandBlockFile, PiecesBecomeOneNameOnlyWhenTheyFollowEachOtherToTheEnd) {
  using Outcome = FileNamePieces::Outcome;
  const std::string name = "D:\\資料\\Café 😀.txt";  // cut below inside the 😀
  const auto total = static_cast<std::uint32_t>(name.size());
  // The emoji takes four bytes and the cut falls after two. Neither half is UTF-8 alone, so the
  // text can be checked only once the name is whole.
  const std::size_t cut = name.find("😀") + 2;
  const std::string head = name.substr(0, cut), tail = name.substr(cut);
  struct Send {
    std::uint32_t note;
    FileNamePiece piece;
    Outcome outcome;
  };
  struct Case {
    const char* what;
    std::vector<Send> sends;
    std::string whole;  // the name handed out by the last send, if any
  } cases[] = {
      {"in one piece", {{7, Piece(0, total, name), Outcome::Whole}}, name},
      {"in two pieces, the cut inside a character",
       {{7, Piece(0, total, head), Outcome::More}, {7, Piece(cut, total, tail), Outcome::Whole}},
       name},
      {"a name begun again forgets the first start",
       {{7, Piece(0, total, head), Outcome::More},
        {7, Piece(0, total, head), Outcome::More},
        {7, Piece(cut, total, tail), Outcome::Whole}},
       name},
      {"a piece for another note",
       {{7, Piece(0, total, head), Outcome::More}, {8, Piece(cut, total, tail), Outcome::Refused}},
       ""},
      {"a piece with another total",
       {{7, Piece(0, total, head), Outcome::More},
        {7, Piece(cut, total + 1, tail), Outcome::Refused}},
       ""},
      {"a piece that leaves a gap",
       {{7, Piece(0, total, head), Outcome::More},
        {7, Piece(cut + 1, total, tail.substr(1)), Outcome::Refused}},
       ""},
      {"a piece that overlaps",
       {{7, Piece(0, total, head), Outcome::More},
        {7, Piece(cut - 1, total, name.substr(cut - 1)), Outcome::Refused}},
       ""},
      {"a piece without a start", {{7, Piece(cut, total, tail), Outcome::Refused}}, ""},
      {"after a refusal nothing joins what came before",
       {{7, Piece(0, total, head), Outcome::More},
        {7, Piece(cut + 1, total, "x"), Outcome::Refused},
        {7, Piece(cut, total, tail), Outcome::Refused}},
       ""},
      {"a piece past the total", {{7, Piece(0, 3, "abcd"), Outcome::Refused}}, ""},
      {"no name at all", {{7, Piece(0, 0, ""), Outcome::Refused}}, ""},
      {"a name longer than Windows takes",
       {{7, Piece(0, TAVLO_MAX_FILE_NAME_UTF8 + 1, "C:"), Outcome::Refused}},
       ""},
      {"a length past the area",
       {{7,
         {0, 1000, TAVLO_FILE_PIECE_SIZE + 1, std::string(TAVLO_FILE_PIECE_SIZE, 'a')},
         Outcome::Refused}},
       ""},
      {"a line break", {{7, Piece(0, 5, "a\nb.c"), Outcome::Refused}}, ""},
      {"a carriage return", {{7, Piece(0, 5, "a\rb.c"), Outcome::Refused}}, ""},
      {"a zero byte", {{7, Piece(0, 5, std::string("a\0b.c", 5)), Outcome::Refused}}, ""},
      {"no UTF-8", {{7, Piece(0, 4, "\x83\x5C.c"), Outcome::Refused}}, ""},
      {"a character cut by the end",
       {{7, Piece(0, 2, head.substr(head.size() - 2)), Outcome::Refused}},
       ""},
  };
  for (const Case& c : cases) {
    // A new collector for each case, as it remembers pieces between calls. Within a case the sends
    // share it and their order matters.
    FileNamePieces pieces;
    FileNamePieces::Result result;
    for (const Send& send : c.sends) {
      result = pieces.Take(send.note, send.piece);
      EXPECT_EQ(result.outcome, send.outcome) << c.what;
    }
    // Looks at the last result only: it carries the full name after Whole and an empty one after a
    // refusal.
    EXPECT_EQ(result.name, c.whole) << c.what;
  }

  // A whole name starts the next one afresh: its pieces are not kept.
  FileNamePieces pieces;
  EXPECT_EQ(pieces.Take(7, Piece(0, total, name)).outcome, Outcome::Whole);
  // An empty piece at the very end would fit if the finished name were still held. That it is
  // refused shows that nothing was kept.
  EXPECT_EQ(pieces.Take(7, Piece(total, total, "")).outcome, Outcome::Refused);
}

}  // namespace
}  // namespace tavlo::command
