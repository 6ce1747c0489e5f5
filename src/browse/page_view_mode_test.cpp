#include "browse/page_view_mode.h"

#include <gtest/gtest.h>

#include <string>

namespace sk::browse {
namespace {

// The stored codes: what they mean, what they make of the global settings, and back.
TEST(PageViewModeCodeTest, CodesDecodeEncodeAndOverrideTheGlobalSettings) {
  struct Case {
    std::string key;
    PageViewMode mode;
    bool itemize, highlight;  // in force, under the global settings below
    int indent;
  };
  // Global: itemize on, indentation 2, highlighting off.
  const GlobalViewMode global{true, 2, false};
  const Case cases[] = {
      {std::string(1, char(21)), {true, false, 3, false}, false, false, 3},
      {")", {true, false, 0, true}, false, true, 0},  // 41
      {"A", {true, true, 0, false}, true, false, 0},  // 65
      {std::string(1, char(1)), {true, false, -2, false}, false, false, -2},
      {"a", {true, true, 0, true}, true, true, 0},  // 97
      {"", {}, true, false, 2},
      {std::string(1, '\0'), {}, true, false, 2},  // bit 0 clear: the rest means nothing
      {"@", {}, true, false, 2},                   // 64 without bit 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("code " + (c.key.empty() ? std::string("none") : std::to_string(int(c.key[0]))));
    const PageViewMode m = DecodePageViewMode(c.key);
    EXPECT_EQ(m, c.mode);
    EXPECT_EQ(HasOwnViewMode(c.key), c.mode.set);
    EXPECT_EQ(InItemizeMode(m, global), c.itemize);
    EXPECT_EQ(InHighLightMode(m, global), c.highlight);
    EXPECT_EQ(ParagraphIndent(m, global), c.indent);
    EXPECT_EQ(EncodePageViewMode(m), c.mode.set ? c.key : "");
  }
  // A page with its own mode keeps it whatever the global settings say.
  const PageViewMode own = DecodePageViewMode(std::string(1, char(21)));
  for (bool g : {false, true}) {
    EXPECT_FALSE(InItemizeMode(own, {g, 0, g}));
    EXPECT_FALSE(InHighLightMode(own, {g, 0, g}));
  }
}

// Bytes no dialog writes: an indentation field of 7 reads as 4, bits 1 and 7 are ignored, and
// itemize mode has no indentation.
TEST(PageViewModeCodeTest, ForeignBytesReadInsideTheRange) {
  EXPECT_EQ(DecodePageViewMode(std::string(1, char(1 + 28))).indent, 4);
  EXPECT_EQ(DecodePageViewMode(std::string(1, char(0x80 | 2 | 21))),
            (PageViewMode{true, false, 3, false}));
  EXPECT_EQ(DecodePageViewMode(std::string(1, char(1 + 64 + 12))),
            (PageViewMode{true, true, 0, false}));
  EXPECT_EQ(EncodePageViewMode({true, false, 9, true}), std::string(1, char(1 + 24 + 32)));
  EXPECT_EQ(EncodePageViewMode({true, false, -5, false}), std::string(1, char(1)));
}

TEST(PageViewModeCodeTest, IndentationTyped) {
  const std::pair<const char*, int> cases[] = {
      {"3", 3},   {"-2", -2}, {"9", 4},   {"-7", -2}, {"x", 0},   {"", 0},
      {" 2 ", 2}, {"+1", 1},  {"1.5", 0}, {"2x", 0},  {"--1", 0}, {"99999999999999999999", 4}};
  for (const auto& [text, indent] : cases) EXPECT_EQ(IndentFromText(text), indent) << text;
}

// The dialog: what it shows for a page, and the KEY its choices store.
TEST(PageViewModeCodeTest, DialogChoicesAndTheKeyTheyStore) {
  const GlobalViewMode global{false, 7, true};  // a stored indentation past the range
  ViewModeChoices c = ChoicesForPage("", global);
  EXPECT_FALSE(c.page_has_mode);
  EXPECT_EQ(c.text_view, 0);
  EXPECT_EQ(c.indent, "4");
  EXPECT_EQ(c.highlight, 0);
  c = ChoicesForPage("A", global);
  EXPECT_TRUE(c.page_has_mode);
  EXPECT_EQ(c.text_view, 1);
  EXPECT_EQ(c.indent, "");
  EXPECT_EQ(c.highlight, 1);
  c = ChoicesForPage(std::string(1, char(21)), global);
  EXPECT_EQ(c.indent, "3");

  struct Case {
    ViewModeChoices choices;
    std::string key;
  };
  const Case cases[] = {
      {{0, 0, 0, "3", 1}, std::string(1, char(21))},
      {{0, 0, 0, "0", 0}, ")"},
      {{0, 0, 1, "3", 1}, "A"},  // the indentation box does not count in itemize mode
      {{0, 0, 0, "-2", 1}, std::string(1, char(1))},
      {{0, 0, 0, "9", 1}, std::string(1, char(1 + 24))},
      {{0, 0, 0, "x", 1}, std::string(1, char(1 + 8))},
      {{1, 1, 0, "3", 0}, ""},
  };
  for (const Case& k : cases) EXPECT_EQ(KeyFromChoices(k.choices), k.key) << k.choices.indent;
}

}  // namespace
}  // namespace sk::browse
