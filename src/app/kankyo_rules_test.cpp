#include "app/kankyo_rules.h"

#include <gtest/gtest.h>

#include <climits>

namespace sk::app {
namespace {

TEST(KankyoRulesTest, NumberBoxesFallBackOnAnythingButAWholeNumber) {
  const struct {
    const char* text;
    int want;
  } cases[] = {
      {"12", 12},          {" 7 ", 7},       {"-3", -3},         {"+4", 4},
      {"abc", 99},         {"", 99},         {"1.5", 99},        {"3x", 99},
      {"\t8\r\n", 8},
      {"99999999999", INT_MAX},              {"-99999999999", INT_MIN},
  };
  for (const auto& c : cases) EXPECT_EQ(NumberOr(c.text, 99), c.want) << c.text;
}

TEST(KankyoRulesTest, FirstSideAfterTheArrangementChanges) {
  // Text left (400 × 500) beside pictures (300 wide): the work area is 703 wide, 500 high.
  const WorkAreaSizes side_by_side{400, 500, 300, 500};
  EXPECT_EQ(NewTextImageWH(0, 0, side_by_side), 420);  // (703 - 3) × 0.6
  EXPECT_EQ(NewTextImageWH(0, 1, side_by_side), 280);  // × 0.4
  // Text above: 60 % of the text side's height before the switch.
  EXPECT_EQ(NewTextImageWH(0, 2, side_by_side), 298);  // (500 - 3) × 0.6 = 298.2
  EXPECT_EQ(NewTextImageWH(0, 3, side_by_side), 199);  // 198.8
  EXPECT_EQ(NewTextImageWH(0, 4, side_by_side), 0);
  // The pictures hidden: no splitter to leave out.
  EXPECT_EQ(NewTextImageWH(1, 0, {400, 500, 0, 0}), 238);  // (400 - 3) × 0.6 = 238.2
  // Text above pictures: the heights add up.
  EXPECT_EQ(NewTextImageWH(2, 3, {600, 300, 600, 200}), 200);  // (503 - 3) × 0.4
  EXPECT_EQ(NewTextImageWH(3, 0, {600, 300, 600, 200}), 358);  // (600 - 3) × 0.6 = 358.2
  // Text only: the text side is the whole area.
  EXPECT_EQ(NewTextImageWH(4, 0, {703, 500, 0, 0}), 420);
}

TEST(KankyoRulesTest, CategoryAdditions) {
  std::vector<std::string> list = {"\x82\x6c\x82\x78\x83\x81\x83\x82"};  // ＭＹメモ
  EXPECT_EQ(AddCategory(list, "  "), CategoryAdd::kNothing);
  EXPECT_EQ(AddCategory(list, " \x82\x6c\x82\x78\x83\x81\x83\x82 "), CategoryAdd::kDuplicate);
  // Ten double-byte characters and one more byte: 21 bytes.
  const std::string twenty(20, 'a');
  std::string kanji;
  for (int i = 0; i < 10; ++i) kanji += "\x88\x9f";
  EXPECT_EQ(AddCategory(list, kanji + "x"), CategoryAdd::kTooLong);
  EXPECT_EQ(list.size(), 1u);
  EXPECT_EQ(AddCategory(list, kanji), CategoryAdd::kAdded);
  EXPECT_EQ(AddCategory(list, " " + twenty + " "), CategoryAdd::kAdded);
  EXPECT_EQ(list.back(), twenty);
  EXPECT_EQ(list.size(), 3u);
}

TEST(KankyoRulesTest, WrapWidth) {
  EXPECT_EQ(WrapWidthText(0), "");
  EXPECT_EQ(WrapWidthText(2.9), "");
  EXPECT_EQ(WrapWidthText(3.0), "3.0");
  EXPECT_EQ(WrapWidthText(15.25), "15.2");
  double cm = 0;
  EXPECT_TRUE(ParseWrapWidth(" 12.5 ", &cm));
  EXPECT_DOUBLE_EQ(cm, 12.5);
  EXPECT_TRUE(ParseWrapWidth("8", &cm));
  EXPECT_DOUBLE_EQ(cm, 8);
  for (const char* bad : {"", "abc", "5cm", "1.2.3", "nan", "inf"})
    EXPECT_FALSE(ParseWrapWidth(bad, &cm)) << bad;
}

TEST(KankyoRulesTest, ImageFolderAppended) {
  EXPECT_EQ(AppendImageDir("", "/home/a/pics"), "/home/a/pics");
  EXPECT_EQ(AppendImageDir("  ", "/b"), "/b");
  EXPECT_EQ(AppendImageDir("/a*", "/b"), "/a*;/b");
}

}  // namespace
}  // namespace sk::app
