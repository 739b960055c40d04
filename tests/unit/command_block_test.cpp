// The command block's byte rules: where each input is read, how far a text
// may reach, and the values the handler converts or refuses.
#include "command/command_block.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "base/date_time.h"

namespace tavlo::command {
namespace {

struct Bytes {
  std::array<std::uint8_t, kBlockSize> data{};
  Block block() { return Block(data); }
};

TEST(CommandBlockBytes, InputsAreReadWhereThePublicLayoutPutsThem) {
  // Written through the C header's struct, read through the byte codec: the
  // two descriptions of the block must agree.
  TavloCommandBlock in;
  std::memset(&in, 0, sizeof in);
  in.Handle = 0x89ABCDEFu;
  in.Code = -7;
  Bytes bytes;
  auto read = [&](auto fill) {
    fill(in);
    std::memcpy(bytes.data.data(), &in, sizeof in);
  };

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

  read([](TavloCommandBlock& b) { b.Text2.TimerAt = 45123.75; });
  EXPECT_EQ(GetTimer(bytes.block()), 45123.75);

  SetHandle(bytes.block(), 0xFEDCBA98u);
  SetCode(bytes.block(), -2);
  TavloCommandBlock out;
  std::memcpy(&out, bytes.data.data(), sizeof out);
  EXPECT_EQ(out.Handle, 0xFEDCBA98u);
  EXPECT_EQ(out.Code, -2);
}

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
    if (c.zeroAt < kBlockSize) bytes.data[c.zeroAt] = 0;
    EXPECT_EQ(GetText1(bytes.block()), std::string(c.text1, 'x')) << c.name;
    EXPECT_EQ(GetText2(bytes.block()), std::string(c.text2, 'x')) << c.name;
    EXPECT_EQ(GetFont(bytes.block()).name, std::string(c.fontName, 'x')) << c.name;
  }
}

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

TEST(CommandBlockRules, KeysAndFileNamesMustStayOnOneLine) {
  EXPECT_TRUE(FitsOnOneLine(""));
  EXPECT_TRUE(FitsOnOneLine(" "));
  EXPECT_TRUE(FitsOnOneLine("C:\\メモ\\a b.txt"));
  EXPECT_FALSE(FitsOnOneLine("a\nb"));
  EXPECT_FALSE(FitsOnOneLine("a\r"));
  EXPECT_FALSE(FitsOnOneLine("\r\n"));
}

}  // namespace
}  // namespace tavlo::command
