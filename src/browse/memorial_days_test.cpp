#include "browse/memorial_days.h"

#include <gtest/gtest.h>

#include "convert/cp932.h"

namespace sk::browse {
namespace {

std::string J(const char* utf8) {
  std::string out;
  EXPECT_TRUE(cp932::FromUtf8ToCp932(utf8, &out)) << utf8;
  return out;
}

TEST(MemorialDays, LookupOfDates) {
  MemorialDays days = MemorialDays::Defaults();
  days.Add("011052=" + J("五番目の月曜"));  // the fifth Monday of January
  days.Add("020290=" + J("閏日"));
  days.Add("021052=" + J("二月の第五月曜"));
  const struct {
    store::Date date;
    const char* name;
  } cases[] = {
      {{2010, 1, 1}, "元旦"},
      {{2024, 1, 8}, "成人の日"},  // the second Monday
      {{2024, 1, 15}, ""},         // the third Monday
      {{2024, 1, 9}, ""},          // the second Tuesday
      {{2024, 1, 29}, "五番目の月曜"},
      {{2024, 1, 22}, ""},  // the fourth Monday
      {{2024, 2, 29}, "閏日"},
      {{2024, 2, 26}, ""},  // February 2024 has no fifth Monday ...
      {{2021, 2, 1}, ""},   // nor has February 2021 (28 days, from a Monday)
      {{2021, 2, 22}, ""},
      {{2020, 7, 20}, "海の日"},  // the third Monday of July
      {{2024, 11, 23}, "勤労感謝の日"},
      {{2024, 13, 1}, ""},  // no such dates
      {{2023, 2, 29}, ""},
      {{0, 0, 0}, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(days.Lookup(c.date), J(c.name))
        << c.date.year << "/" << c.date.month << "/" << c.date.day;
}

TEST(MemorialDays, CodesOfADateAndTheFirstEntryWins) {
  EXPECT_EQ(FixedDayCode({2024, 3, 21}), "030210");
  EXPECT_EQ(WeekdayCode({2022, 1, 10}), "011022");  // Monday January 10
  const struct {
    store::Date date;
    int weekday;
  } days[] = {{{2024, 1, 7}, 1}, {{2024, 1, 8}, 2},  {{2000, 3, 1}, 4},
              {{1900, 3, 1}, 5}, {{2024, 2, 29}, 5}, {{2022, 1, 1}, 7}};
  for (const auto& d : days) EXPECT_EQ(DayOfWeek(d.date), d.weekday) << d.date.day;

  // A fixed day wins over a weekday on the same date, whatever their order; two entries of one
  // code: the first; codes compare without regard to case.
  MemorialDays list = MemorialDays::FromStored("011022=A\r\n010080=B\r\n010080=C\r\n01102X=D");
  EXPECT_EQ(list.Lookup({2024, 1, 8}), "B");
  EXPECT_EQ(list.FindCode("01102x"), 3);
  EXPECT_EQ(list.FindCode("010080"), 1);
  EXPECT_EQ(list.FindCode("999999"), -1);
}

TEST(MemorialDays, StoredFormReadAndWritten) {
  // No value: the defaults, in their order.
  MemorialDays d = MemorialDays::FromStored(std::nullopt);
  ASSERT_EQ(d.size(), 13);
  EXPECT_EQ(d.at(0), "010010=" + J("元旦"));
  EXPECT_EQ(d.at(1), "011022=" + J("成人の日"));
  EXPECT_EQ(d.at(12), "120230=" + J("天皇誕生日"));
  EXPECT_EQ(d, MemorialDays::Defaults());
  EXPECT_EQ(MemorialDays::FromStored(d.Stored()), d);
  EXPECT_EQ(d.Stored().substr(0, 20), "010010=" + J("元旦") + "\r\n011022=");

  const struct {
    const char* stored;
    std::vector<std::string> entries;
  } cases[] = {
      {"", {}},  // stored empty (every entry deleted) is not the defaults
      {"030210=a\r\n040010=b\r\n", {"030210=a", "040010=b"}},
      {"030210=a\n\n040010=b\r050010=c", {"030210=a", "040010=b", "050010=c"}},
      {"030210=\r\n030210\r\nabc\r\n03021=x\r\n030210=a=b", {"030210=", "030210=a=b"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MemorialDays::FromStored(std::string(c.stored)).entries(), c.entries) << c.stored;
  EXPECT_EQ(MemorialDays().Stored(), "");
}

TEST(MemorialDays, SortedByMonthFixedDaysFirstThenDay) {
  MemorialDays d = MemorialDays::FromStored(
      "120230=x\r\n011022=b\r\n010010=a\r\n01102X=d\r\n"
      "011021=c\r\n01102x=e\r\n050030=f");
  d.Sort();
  EXPECT_EQ(d.entries(), (std::vector<std::string>{"010010=a", "011021=c", "011022=b", "01102X=d",
                                                   "01102x=e", "050030=f", "120230=x"}));
  d.Remove(0);
  d.Remove(99);
  EXPECT_EQ(d.size(), 6);
}

TEST(MemorialDays, ShownDays) {
  const struct {
    const char* entry;
    const char* shown;
  } cases[] = {
      {"010010=x", "1月1日"},       {"011022=x", "1月第2月曜日"}, {"120230=x", "12月23日"},
      {"091037=x", "9月第3土曜日"}, {"091039=x", "9月第3土曜日"}, {"091031=x", "9月第3日曜日"},
      {"ab0cd0=x", "ab月cd日"},
  };
  for (const auto& c : cases) EXPECT_EQ(MemorialDateText(c.entry), J(c.shown)) << c.entry;
  EXPECT_EQ(MemorialName("011022=" + J("成人の日")), J("成人の日"));
  EXPECT_EQ(MemorialName("011022="), "");
}

TEST(MemorialDays, EntriesFromTheAddInputs) {
  const struct {
    bool weekday;
    const char* month;
    const char* day;
    int ordinal, weekday_no;
    const char* name;
    const char* entry;  // "" when refused
  } cases[] = {
      {false, "3", "21", 0, 0, "春", "030210=春"},
      {false, " 12 ", "　1", 0, 0, " 年末 ", "120010=年末"},
      {false, "０３", "２１", 0, 0, "春", "030210=春"},  // full-width digits
      {false, "2", "29", 0, 0, "閏日", "020290=閏日"},
      {true, "1", "", 2, 2, "成人", "011022=成人"},
      {true, "07", "", 5, 7, "x", "071057=x"},
      {false, "3", "21", 0, 0, "", ""},  // no name
      {false, "3", "21", 0, 0, "　 ", ""},
      {false, "3", "21", 0, 0, "a\tb", ""},  // a control character would break the stored line
      {false, "", "21", 0, 0, "x", ""},
      {false, "13", "1", 0, 0, "x", ""},
      {false, "0", "1", 0, 0, "x", ""},
      {false, "123", "1", 0, 0, "x", ""},
      {false, "a", "1", 0, 0, "x", ""},
      {false, "2", "30", 0, 0, "x", ""},
      {false, "4", "31", 0, 0, "x", ""},
      {false, "3", "", 0, 0, "x", ""},
      {false, "3", "1x", 0, 0, "x", ""},
      {true, "1", "", 0, 2, "x", ""},  // no ordinal
      {true, "1", "", 2, 0, "x", ""},  // no weekday
      {true, "1", "", 6, 2, "x", ""},
      {true, "", "", 2, 2, "x", ""},
  };
  for (const auto& c : cases) {
    MemorialInput in;
    in.weekday_of_month = c.weekday;
    in.month = J(c.month);
    in.day = J(c.day);
    in.ordinal = c.ordinal;
    in.weekday = c.weekday_no;
    in.name = J(c.name);
    const std::optional<std::string> entry = MemorialEntryFromInput(in);
    SCOPED_TRACE(std::string(c.month) + "/" + c.day + " " + c.name);
    if (*c.entry)
      EXPECT_EQ(entry.value_or("<refused>"), J(c.entry));
    else
      EXPECT_FALSE(entry) << *entry;
  }
  // Bytes 81 40 that end a name but are no full-width space (the 81 is a trail byte) stay.
  MemorialInput in;
  in.month = "1";
  in.day = "1";
  in.name = "\x81\x40\x88\x81\x40";
  EXPECT_EQ(MemorialEntryFromInput(in), "010010=\x88\x81\x40");
}

}  // namespace
}  // namespace sk::browse
