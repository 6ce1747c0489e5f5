/*
 * Checks ShioriList against its stored form, the 30-line and 30-entry caps, the renumbering that
 * drops gone pages, and the helpers that build the cached texts and the page-number column.
 */
#include "browse/shiori_list.h"

#include <gtest/gtest.h>

namespace sk::browse {
namespace {

std::vector<int> Pages(const ShioriList& l) {
  std::vector<int> v;
  // The page numbers in list order, so one comparison checks both order and contents.
  for (int i = 0; i < l.size(); ++i) v.push_back(l.at(i).page);
  return v;
}

TEST(ShioriList, StoredFormReadAndWritten) {
  ShioriList l = ShioriList::FromStored("12\n5\n300");
  EXPECT_EQ(Pages(l), (std::vector<int>{12, 5, 300}));
  EXPECT_EQ(l.Stored(), "12\n5\n300");
  EXPECT_FALSE(l.at(0).fresh);
  EXPECT_EQ(ShioriList().Stored(), "");

  const struct {
    const char* stored;
    std::vector<int> pages;
  } cases[] = {
      {"", {}},
      {"12\r\n5\r300\n", {12, 5, 300}},
      {" 7 \nabc\n\n-3\n0\n8x\n9", {7, 9}},  // the lines that are no page number drop out
  };
  for (const auto& c : cases)
    EXPECT_EQ(Pages(ShioriList::FromStored(c.stored)), c.pages) << c.stored;

  // Only the first 30 lines count, even when some of them are dropped.
  std::string many = "x";
  for (int i = 1; i <= 40; ++i) many += "\n" + std::to_string(i);
  ShioriList l30 = ShioriList::FromStored(many);
  EXPECT_EQ(l30.size(), 29);
  EXPECT_EQ(l30.at(28).page, 29);
}

TEST(ShioriList, TheThirtyFirstDropsTheOldest) {
  ShioriList l;
  // Each Add goes to the front, so after pages 1 to 30 page 30 is first and page 1 last.
  for (int p = 1; p <= 30; ++p) l.Add(p);
  EXPECT_TRUE(l.Full());
  EXPECT_EQ(l.at(0).page, 30);
  EXPECT_EQ(l.at(29).page, 1);
  l.at(0).fresh = true;
  // A 31st page drops page 1 from the end and moves every other entry down one place.
  l.Add(100);
  EXPECT_EQ(l.size(), 30);
  EXPECT_EQ(l.at(0).page, 100);
  EXPECT_FALSE(l.at(0).fresh);
  EXPECT_TRUE(l.at(1).fresh);  // the entries moved as whole records
  EXPECT_EQ(l.at(29).page, 2);
  EXPECT_EQ(l.Find(1), -1);
  EXPECT_EQ(l.Find(2), 29);
}

TEST(ShioriList, RenumberedPagesAndGonePages) {
  ShioriList l = ShioriList::FromStored("9\n4\n2");
  l.at(1).title = "kept";
  // Page 4 is gone; 9 -> 6, 2 -> 2.
  l.Renumber([](int n) { return n == 4 ? 0 : n == 9 ? 6 : n; });
  EXPECT_EQ(Pages(l), (std::vector<int>{6, 2}));
  EXPECT_EQ(l.Stored(), "6\n2");
}

TEST(ShioriList, CachedTexts) {
  EXPECT_EQ(ShioriDate(store::Date{2010, 3, 21}), "2010/3/21");
  EXPECT_EQ(ShioriDate(std::nullopt), "");
  EXPECT_EQ(ShioriTextHead(" \r\n\tabc"), "abc");
  // 99 ASCII bytes and a double-byte character: the character is not cut in half.
  std::string text = std::string(99, 'a') + "\x93\xfa" + "zz";
  // The double-byte character would span bytes 99 and 100, past the 100-byte limit, so the cut
  // stops at 99.
  EXPECT_EQ(ShioriTextHead(text), std::string(99, 'a'));
  EXPECT_EQ(ShioriTextHead(std::string(150, 'b')).size(), 100u);

  EXPECT_EQ(ShioriPageWidth(120), 6);
  EXPECT_EQ(ShioriPageWidth(999999), 6);
  // A seven-digit last page widens the column past the minimum of 6.
  EXPECT_EQ(ShioriPageWidth(1000000), 7);
  EXPECT_EQ(ShioriPageText(12, 6), "    12");
  EXPECT_EQ(ShioriPageText(1000000, 7), "1000000");
}

}  // namespace
}  // namespace sk::browse
