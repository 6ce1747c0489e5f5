#include "convert/cp932.h"

#include <gtest/gtest.h>

#include <QString>
#include <random>
#include <string>
#include <vector>

#include "convert/cp932_tables.h"

namespace sk::cp932 {
namespace {

std::u16string U16(const QString& s) { return s.toStdU16String(); }

TEST(Cp932DecodeTest, CharactersAndStandIns) {
  struct Case {
    std::string bytes;
    std::u16string text;
  };
  const Case cases[] = {
      {"abc\r\n", u"abc\r\n"},
      {"\x95\x5C\x5C~", u"表\\~"},  // 0x5C and 0x7E stay backslash and tilde
      {"\xB1\xDF", u"ｱﾟ"},          // half-width katakana
      {"\x82\xA0\x88\x9F", u"あ亜"},
      {"\x87\x40\xFA\x40", u"①ⅰ"},  // NEC and IBM extensions
      {"\xF0\x40", u"\uE000"},      // user-defined area
      {"\x80\xA0\xFD\xFE\xFF", u"\uF780\uF7A0\uF7FD\uF7FE\uF7FF"},
      {"a\x82", u"a\uF782"},          // lead byte at the end
      {"\x82\x0A", u"\uF782\n"},      // lead byte before a non-trail byte
      {"\x85\x40", u"\uF785\uF740"},  // undefined double-byte code: two stand-ins
      {"\xEB\xFC\x61", u"\uF7EB\uF7FCa"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(U16(Decode(c.bytes)), c.text);
    std::string back;
    EXPECT_TRUE(Encode(Decode(c.bytes), &back));
    EXPECT_EQ(back, c.bytes);
  }
  EXPECT_EQ(ToUtf8("\x95\x5C"), "表");
}

TEST(Cp932EncodeTest, AcceptsJisFormsOfInputMethods) {
  struct Case {
    char16_t ch;
    std::string code;
  };
  const Case cases[] = {
      {0x301C, "\x81\x60"}, {0xFF5E, "\x81\x60"}, {0x2212, "\x81\x7C"}, {0xFF0D, "\x81\x7C"},
      {0x2016, "\x81\x61"}, {0x2225, "\x81\x61"}, {0x2014, "\x81\x5C"}, {0x2015, "\x81\x5C"},
      {0x00A2, "\x81\x91"}, {0xFFE0, "\x81\x91"}, {0x00A3, "\x81\x92"}, {0xFFE1, "\x81\x92"},
      {0x00AC, "\x81\xCA"}, {0xFFE2, "\x81\xCA"}, {0x00A5, "\x5C"},     {0x203E, "\x7E"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.ch));
    std::string out;
    EXPECT_TRUE(Encode(QString(QChar(c.ch)), &out));
    EXPECT_EQ(out, c.code);
    EXPECT_TRUE(CanEncode(c.ch));
  }
}

TEST(Cp932EncodeTest, DuplicateCodesComeBackAsOneCanonicalCode) {
  // 纊: NEC-selected IBM 0xED40 and IBM 0xFA5C.  ≒: JIS 0x81E0 and NEC row 13 0x8790.
  // ￢: 0x81CA, 0xEEF9, 0xFA54.  ⅰ: 0xEEEF and 0xFA40.
  struct Case {
    std::string codes[3];
    std::string canonical;
  };
  const Case cases[] = {
      {{"\xED\x40", "\xFA\x5C"}, "\xFA\x5C"},
      {{"\x87\x90", "\x81\xE0"}, "\x81\xE0"},
      {{"\x81\xCA", "\xEE\xF9", "\xFA\x54"}, "\x81\xCA"},
      {{"\xEE\xEF", "\xFA\x40"}, "\xFA\x40"},
  };
  for (const auto& c : cases) {
    for (const auto& code : c.codes) {
      if (code.empty()) continue;
      SCOPED_TRACE(testing::PrintToString(code));
      std::string out;
      EXPECT_TRUE(Encode(Decode(code), &out));
      EXPECT_EQ(out, c.canonical);
    }
  }
}

bool InDuplicateRange(unsigned code) {
  return (code >= 0x8740 && code <= 0x879C) || (code >= 0xED40 && code <= 0xEEFC) ||
         (code >= 0xFA40 && code <= 0xFC4B);
}

// Decoding and encoding again gives back every byte sequence, except that a duplicate code
// comes back as the one canonical code of its character.
TEST(Cp932RoundTripTest, EveryByteAndEveryPair) {
  for (unsigned b = 0; b < 256; ++b) {
    const std::string bytes(1, char(b));
    std::string out;
    ASSERT_TRUE(Encode(Decode(bytes), &out)) << b;
    EXPECT_EQ(out, bytes) << b;
  }
  int canonicalised = 0;
  for (unsigned code = 0; code < 0x10000; ++code) {
    const std::string bytes{char(code >> 8), char(code & 0xFF)};
    const QString text = Decode(bytes);
    std::string out;
    ASSERT_TRUE(Encode(text, &out)) << std::hex << code;
    if (out == bytes) continue;
    ++canonicalised;
    ASSERT_TRUE(InDuplicateRange(code)) << std::hex << code;
    ASSERT_EQ(out.size(), 2u) << std::hex << code;
    EXPECT_EQ(text.size(), 1) << std::hex << code;
    EXPECT_EQ(Decode(out), text) << std::hex << code;
    const unsigned canonical = (unsigned(uint8_t(out[0])) << 8) | uint8_t(out[1]);
    EXPECT_FALSE(canonical >= 0xED40 && canonical <= 0xEEFC) << std::hex << code;
  }
  // NEC row 13: 9 duplicates of JIS row 2; NEC-selected IBM: all 374 codes; IBM: 10 Roman
  // numerals and ￢ ∵ ㈱ № ℡, which JIS row 2 or NEC row 13 also hold.
  EXPECT_EQ(canonicalised, 9 + 374 + 10 + 5);
}

TEST(Cp932EncodeTest, RefusesCharactersCp932CannotHold) {
  struct Case {
    std::string utf8;
    char32_t bad;
    std::string prefix;  // what Encode produced before the refusal
    std::string replaced;
    int count;
  };
  const Case cases[] = {
      {"a😀b", 0x1F600, "a", "a\x81\xAC\x62", 1},
      {"\xF0\xA0\xAE\x9F", 0x20B9F, "", "\x81\xAC", 1},  // 𠮟 (JIS X 0213 only, outside the BMP)
      {"表俱", 0x4FF1, "\x95\x5C", "\x95\x5C\x81\xAC", 1},  // 俱 (JIS X 0213 only)
      {"caf\xC3\xA9s", 0xE9, "caf", "caf\x81\xAC\x73", 1},  // é
      {"é😀é", 0xE9, "", "\x81\xAC\x81\xAC\x81\xAC", 3},
      {"\xEF\xA3\xB0", 0xF8F0, "", "\x81\xAC", 1},  // private use outside the stand-ins
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    std::string out = "stale";
    char32_t bad = 0;
    EXPECT_FALSE(FromUtf8ToCp932(c.utf8, &out, &bad));
    EXPECT_EQ(bad, c.bad);
    EXPECT_EQ(out, c.prefix);
    EXPECT_FALSE(CanEncode(c.bad));
    int count = -1;
    EXPECT_EQ(EncodeReplacing(FromUtf8(c.utf8), &count), c.replaced);
    EXPECT_EQ(count, c.count);
  }
  // A lone surrogate is refused as itself.
  char32_t bad = 0;
  std::string out;
  EXPECT_FALSE(Encode(QString(QChar(char16_t(0xD83D))) + "x", &out, &bad));
  EXPECT_EQ(bad, 0xD83Du);
  EXPECT_FALSE(CanEncode(0xD83D));

  int count = -1;
  EXPECT_EQ(EncodeReplacing(FromUtf8("表\\"), &count), "\x95\x5C\x5C");
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(FromUtf8ToCp932("〓ｱ", &out));
  EXPECT_EQ(out, "\x81\xAC\xB1");
}

// FromUtf8ToCp932 reads UTF-8 without Qt; it must give what encoding the QString of the same UTF-8
// gives: the same bytes, the same refusal and the same character refused.
void ExpectEncodesAsQString(const std::string& utf8) {
  std::string want, got = "stale";
  char32_t want_bad = 0, got_bad = 0;
  const bool want_ok = Encode(FromUtf8(utf8), &want, &want_bad);
  const bool got_ok = FromUtf8ToCp932(utf8, &got, &got_bad);
  ASSERT_EQ(got_ok, want_ok) << testing::PrintToString(utf8);
  ASSERT_EQ(got, want) << testing::PrintToString(utf8);
  if (!want_ok) {
    ASSERT_EQ(got_bad, want_bad) << testing::PrintToString(utf8);
  }
}

TEST(Cp932Utf8EncodeTest, ReadsUtf8AsQString) {
  struct Case {
    std::string utf8;
    bool ok;
    char32_t bad;  // when refused
  };
  const Case cases[] = {
      {"", true, 0},
      {std::string("a\0b", 3), true, 0},
      {"表ｱ〓①ⅰ纊", true, 0},
      {"〜−‖—¢£¬¥‾～－∥―￠￡￢", true, 0},  // the JIS forms and their CP932 twins
      {"\xEF\x9D\x80\xEF\x9D\xBE\xEF\x9E\x80\xEF\x9F\xBF", true,
       0},                              // stand-ins F740 F77E F780 F7FF
      {"\xEF\x9C\xBF", false, 0xF73F},  // just below them
      {"\xEE\x80\x80", true, 0},        // user-defined area
      {"\xEF\xBB\xBFx", true, 0},       // a byte-order mark at the start: dropped
      {"\xEF\xBB\xBF", true, 0},
      {"a\xEF\xBB\xBF", false, 0xFEFF},  // elsewhere: a character
      {"\xEF\xBB\xBF\xEF\xBB\xBFx", false, 0xFEFF},
      {"a😀b", false, 0x1F600},  // a surrogate pair in the QString
      {"\xF4\x8F\xBF\xBF", false, 0x10FFFF},
      {"\xEF\xBF\xBD", false, 0xFFFD},
      {"\xEF\xBF\xBE", false, 0xFFFE},  // noncharacters are characters
      {"\xEF\xBF\xBF", false, 0xFFFF},
      {"\xEF\xB7\x90", false, 0xFDD0},
      {"a\xED\xA0\xBD\xED\xB8\x80", false, 0xFFFD},  // a surrogate pair written as two
      {"a\xC0\xAF", false, 0xFFFD},                  // overlong forms
      {"\xE0\x80\xAF", false, 0xFFFD},
      {"\xF0\x80\x80\xAF", false, 0xFFFD},
      {"\xF4\x90\x80\x80", false, 0xFFFD},  // past U+10FFFF
      {"\xF5\x80\x80\x80", false, 0xFFFD},
      {"表\xE8\xA1", false, 0xFFFD},  // cut short at the end
      {"\xE8\xA1x", false, 0xFFFD},   // and before another character
      {"ab\x80", false, 0xFFFD},      // a stray continuation byte
      {"\xFF", false, 0xFFFD},
  };
  EXPECT_FALSE(CanEncode(0xFFFD));  // what a malformed sequence reads as
  // The text and the result in one string.
  std::string same = "表.dbf";
  EXPECT_TRUE(FromUtf8ToCp932(same, &same));
  EXPECT_EQ(same, "\x95\x5C.dbf");
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.utf8));
    std::string out;
    char32_t bad = 0;
    EXPECT_EQ(FromUtf8ToCp932(c.utf8, &out, &bad), c.ok);
    if (!c.ok) {
      EXPECT_EQ(bad, c.bad);
    }
    ExpectEncodesAsQString(c.utf8);
  }

  // Every character of the BMP and some beyond it, each between ASCII letters.
  for (char32_t cp = 1; cp < 0x110000; cp = cp < 0x10000 ? cp + 1 : cp + 0x1001) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    std::string utf8 = "a";
    if (cp < 0x80) {
      utf8 += char(cp);
    } else if (cp < 0x800) {
      utf8 += {char(0xC0 | (cp >> 6)), char(0x80 | (cp & 0x3F))};
    } else if (cp < 0x10000) {
      utf8 += {char(0xE0 | (cp >> 12)), char(0x80 | ((cp >> 6) & 0x3F)), char(0x80 | (cp & 0x3F))};
    } else {
      utf8 += {char(0xF0 | (cp >> 18)), char(0x80 | ((cp >> 12) & 0x3F)),
               char(0x80 | ((cp >> 6) & 0x3F)), char(0x80 | (cp & 0x3F))};
    }
    ExpectEncodesAsQString(utf8 + "b");
  }
  // Every string of up to three bytes taken from the bytes at the edges of the UTF-8 forms.
  const std::vector<char> edges = {'\0',   'a',    '\x7F', '\x80', '\x8F', '\x90', '\x9F', '\xA0',
                                   '\xBB', '\xBF', '\xC0', '\xC1', '\xC2', '\xDF', '\xE0', '\xE3',
                                   '\xED', '\xEF', '\xF0', '\xF4', '\xF5', '\xFF'};
  for (char a : edges) {
    ExpectEncodesAsQString({a});
    for (char b : edges) {
      ExpectEncodesAsQString({a, b});
      for (char c : edges) ExpectEncodesAsQString({a, b, c});
    }
  }
  std::mt19937 rng(11);
  for (int i = 0; i < 20000; ++i) {
    std::string utf8;
    for (int n = int(rng() % 8); n > 0; --n) utf8 += edges[rng() % edges.size()];
    ExpectEncodesAsQString(utf8);
  }
}

// Before the tables are built, a character is asked of the converter alone; whatever it answers
// must be what the tables hold.
TEST(Cp932Utf8EncodeTest, CodesAskedOfTheConverterAreThoseOfTheTables) {
  const detail::Tables& tables = detail::GetTables();
  int asked = 0;
  for (char32_t cp = 0; cp < 0x10000; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    uint16_t code = 0;
    if (!detail::AskCode(char16_t(cp), &code)) continue;
    ++asked;
    ASSERT_EQ(code, tables.encode[cp]) << std::hex << uint32_t(cp);
  }
  // ASCII, the half-width katakana, JIS X 0208, the extensions, the user-defined area and the
  // stand-ins: all but the few characters whose code comes from the decoding or the JIS forms.
  EXPECT_GT(asked, 128 + 63 + 6800 + 1880 + 192);
}

// The reference: decoding to a QString, then its UTF-8, then the escapes applied character by
// character (only ASCII characters of the decoded text are escaped).
std::string SlowUtf8(const std::string& bytes, const AsciiEscapes* escapes) {
  std::string utf8 = Decode(bytes).toStdString();
  if (!escapes) return utf8;
  std::string out;
  for (char c : utf8) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80 && escapes->len[b] != 0)
      out.append(escapes->text[b].data(), escapes->len[b]);
    else
      out += c;
  }
  return out;
}

std::string FastUtf8(const std::string& bytes, const AsciiEscapes* escapes) {
  const size_t room = bytes.size() * Utf8BytesPerByte(escapes) + kUtf8Slack;
  std::string out(room, '\x55');
  out.resize(size_t(DecodeUtf8To(bytes, out.data(), escapes) - out.data()));
  return out;
}

// Text like the pages hold: ASCII runs, double-byte characters (defined or not), half-width
// katakana, controls, stray bytes, and a lead byte at the end.
std::string RandomBytes(std::mt19937& rng) {
  std::string s;
  const int parts = int(rng() % 12);
  for (int i = 0; i < parts; ++i) {
    switch (rng() % 6) {
      case 0:  // an ASCII run, long enough for the eight-byte steps
        for (int n = int(rng() % 24); n > 0; --n) s += char(0x20 + rng() % 0x5F);
        break;
      case 1:  // a double-byte character, any lead and trail
        s += char(0x81 + rng() % 0x7C);
        s += char(0x40 + rng() % 0xBD);
        break;
      case 2:  // a common kanji or kana with an ASCII-coded trail byte
        s += "\x95\x5C\x83\x5C\x82\xA0";
        break;
      case 3:  // controls, quote, backslash, CR LF
        s += "\r\n\t\"\\";
        s += char(rng() % 0x20);
        break;
      default:  // any byte at all
        s += char(rng() % 256);
    }
  }
  if (rng() % 4 == 0) s += char(0x81 + rng() % 0x1F);  // a lead byte at the end
  return s;
}

TEST(Cp932Utf8Test, FastPathEqualsDecodeOnRandomBytes) {
  AsciiEscapes json;
  for (char c = 0; c < 0x20; ++c)
    json.Set(c, "\\u00" + std::string(1, "0123456789abcdef"[c >> 4]) + "0123456789abcdef"[c & 15]);
  json.Set('\\', "\\\\");
  json.Set('"', "\\\"");
  AsciiEscapes many;  // more than four printable escapes: no eight-byte steps
  for (char c : std::string("abcdeXYZ~")) many.Set(c, "<" + std::string(1, c) + ">");
  EXPECT_FALSE(many.few_printable);
  const AsciiEscapes* escapes[] = {nullptr, &json, &many};

  const std::string fixed[] = {"",
                               "a",
                               "\x82",
                               "abc\x82",
                               "\x82\xA0",
                               "\x85\x40",
                               "\xFF\x80\xA0",
                               "0123456789abcdef\x95\x5C",
                               std::string(1, '\0')};
  for (const auto& bytes : fixed)
    for (const AsciiEscapes* e : escapes)
      EXPECT_EQ(FastUtf8(bytes, e), SlowUtf8(bytes, e)) << testing::PrintToString(bytes);
  // Every double-byte code once.
  std::string all;
  for (unsigned code = 0x8100; code < 0x10000; ++code) {
    all += char(code >> 8);
    all += char(code & 0xFF);
  }
  EXPECT_TRUE(FastUtf8(all, nullptr) == SlowUtf8(all, nullptr));
  EXPECT_TRUE(ToUtf8(all) == SlowUtf8(all, nullptr));

  std::mt19937 rng(7);
  for (int i = 0; i < 20000; ++i) {
    const std::string bytes = RandomBytes(rng);
    const AsciiEscapes* e = escapes[i % 3];
    ASSERT_EQ(FastUtf8(bytes, e), SlowUtf8(bytes, e)) << testing::PrintToString(bytes);
  }
}

}  // namespace
}  // namespace sk::cp932
