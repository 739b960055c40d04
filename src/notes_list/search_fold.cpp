#include "notes_list/search_fold.h"

#include <iterator>

#include "base/utf.h"

namespace tavlo::notes_list {

namespace {

// The half-width katakana block U+FF61-U+FF9F in full width, in its order:
// the half-width punctuation, small letters and long vowel mark, then the
// letters ｱ to ﾝ and the two marks (as their spacing forms; a mark after a
// letter is taken into it before this table is read).
constexpr char16_t kFullWidthKana[] = {
    u'。', u'「', u'」', u'、', u'・', u'ヲ', u'ァ', u'ィ', u'ゥ', u'ェ', u'ォ', u'ャ', u'ュ',
    u'ョ', u'ッ', u'ー', u'ア', u'イ', u'ウ', u'エ', u'オ', u'カ', u'キ', u'ク', u'ケ', u'コ',
    u'サ', u'シ', u'ス', u'セ', u'ソ', u'タ', u'チ', u'ツ', u'テ', u'ト', u'ナ', u'ニ', u'ヌ',
    u'ネ', u'ノ', u'ハ', u'ヒ', u'フ', u'ヘ', u'ホ', u'マ', u'ミ', u'ム', u'メ', u'モ', u'ヤ',
    u'ユ', u'ヨ', u'ラ', u'リ', u'ル', u'レ', u'ロ', u'ワ', u'ン', u'゛', u'゜',
};
constexpr char32_t kHalfWidthKanaFirst = 0xFF61;
static_assert(std::size(kFullWidthKana) == 0xFF9F - kHalfWidthKanaFirst + 1);

// The full-width signs after the ASCII block: ￠ ￡ ￢ ￣ ￤ ￥ ￦.
constexpr char16_t kFullWidthSigns[] = {u'¢', u'£', u'¬', u'¯', u'¦', u'¥', u'₩'};
constexpr char32_t kFullWidthSignsFirst = 0xFFE0;

constexpr char32_t kHalfVoicedMark = 0xFF9E, kHalfSemiVoicedMark = 0xFF9F;
constexpr char32_t kVoicedMark = 0x3099, kSemiVoicedMark = 0x309A;  // combining

// The letter a katakana or hiragana letter becomes with a voiced (or
// semi-voiced) mark; 0 when it takes none.
char32_t WithMark(char32_t letter, bool semiVoiced) {
  // Hiragana are their katakana less 0x60.
  const bool hiragana = letter >= 0x3041 && letter <= 0x3096;
  const char32_t kana = hiragana ? letter + 0x60 : letter;
  char32_t marked = 0;
  if (kana == u'ハ' || kana == u'ヒ' || kana == u'フ' || kana == u'ヘ' || kana == u'ホ')
    marked = kana + (semiVoiced ? 2 : 1);
  else if (semiVoiced)
    return 0;
  else if ((kana >= u'カ' && kana <= u'チ' && (kana - u'カ') % 2 == 0) || kana == u'ツ' ||
           kana == u'テ' || kana == u'ト')
    marked = kana + 1;
  else if (kana == u'ウ')
    marked = u'ヴ';
  else if (!hiragana && (kana == u'ワ' || kana == u'ヲ'))
    marked = kana + 8;  // ヷ, ヺ
  if (marked == 0) return 0;
  return hiragana ? marked - 0x60 : marked;
}

// The character in full width, for kana, or in ASCII, for letters, digits and
// signs.
char32_t Widthless(char32_t c) {
  if (c >= 0xFF01 && c <= 0xFF5E) return c - 0xFF01 + '!';
  if (c == 0x3000) return ' ';  // the ideographic space
  if (c >= kHalfWidthKanaFirst && c <= 0xFF9F) return kFullWidthKana[c - kHalfWidthKanaFirst];
  if (c >= kFullWidthSignsFirst && c < kFullWidthSignsFirst + std::size(kFullWidthSigns))
    return kFullWidthSigns[c - kFullWidthSignsFirst];
  return c;
}

// The small letter of a capital, in the alphabets a note's text meets most:
// Latin (with the accented letters of Western and Central Europe), Greek and
// Cyrillic.
char32_t Caseless(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 0x20;
  if (c < 0xC0) return c;
  if (c <= 0xDE) return c == 0xD7 ? c : c + 0x20;  // not ×
  if (c >= 0x100 && c <= 0x17F) {
    // Capital and small in pairs; the pairs begin on an odd letter between
    // Ĺ and Ň and from Ź on, where ĸ and ŉ (no capitals) shift them.
    if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149) return c;
    if (c == 0x178) return 0xFF;  // Ÿ
    const bool oddPairs = (c >= 0x139 && c <= 0x148) || c >= 0x179;
    const bool capital = oddPairs ? c % 2 == 1 : c % 2 == 0;
    return capital && c != 0x17F ? c + 1 : c;
  }
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 0x20;
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  return c;
}

}  // namespace

std::string FoldForSearch(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    CodePoint c = NextCodePoint(text, i);
    i += c.length;
    char32_t letter = Widthless(c.value);
    if (i < text.size()) {
      // A mark after a kana goes into it: ｶﾞ and カ with U+3099 are ガ.
      CodePoint next = NextCodePoint(text, i);
      bool voiced = next.value == kHalfVoicedMark || next.value == kVoicedMark;
      bool semiVoiced = next.value == kHalfSemiVoicedMark || next.value == kSemiVoicedMark;
      if (voiced || semiVoiced)
        if (char32_t marked = WithMark(letter, semiVoiced)) {
          letter = marked;
          i += next.length;
        }
    }
    AppendUtf8(out, Caseless(letter));
  }
  return out;
}

}  // namespace tavlo::notes_list
