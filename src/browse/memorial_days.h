// The memorial days ("記念日"): named days of the year that the window shows beside the date of a
// page dated on one of them.  The list is the program's, not a page file's.
//
// An entry is a six-character code, "=" and the name (CP932), e.g. "011022=成人の日":
//   bytes 0-1  the month, two digits ("01" to "12")
//   byte  2    "0" for a fixed day of the month, "1" for a weekday of the month
//   bytes 3-4  the day of the month, two digits; or the ordinal of the weekday in the month,
//              "01" to "05" (days 1-7 are the first, 8-14 the second, ... 29-31 the fifth)
//   byte  5    "0" for a fixed day; the weekday, "1" Sunday to "7" Saturday
//   byte  6    "="
//   bytes 7-   the name
// Stored as the string value "記念日" of the root settings key: the entries as lines joined by
// CR LF.  Without that value the list holds the 13 entries of Defaults().
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/table.h"

namespace sk::browse {

class MemorialDays {
 public:
  // "記念日" in CP932: the value name in the root key.
  static constexpr std::string_view kValueName = "\x8b\x4c\x94\x4f\x93\xfa";

  // The 13 entries a user starts with.
  static MemorialDays Defaults();
  // The list from the stored value; nullopt (no value stored) gives the defaults.  Lines are
  // split at CR LF (a lone CR or LF counts too); empty lines and lines that are no entry (no "="
  // after a six-character code) drop out.  A stored empty value is an empty list.
  static MemorialDays FromStored(const std::optional<std::string>& value);
  // The entries joined by CR LF; "" for an empty list.
  std::string Stored() const;

  int size() const { return int(entries_.size()); }
  bool empty() const { return entries_.empty(); }
  const std::string& at(int i) const { return entries_[size_t(i)]; }
  const std::vector<std::string>& entries() const { return entries_; }

  // The name of the memorial day on `date`, "" when none: the first entry (in list order) with
  // the date's fixed-day code, else the first with its weekday code; codes compared without
  // regard to case.  An invalid date has none.
  std::string Lookup(const store::Date& date) const;
  // The first entry with this code (compared without regard to case); -1 when none.
  int FindCode(std::string_view code) const;

  // Orders the entries as text without regard to case: by month, fixed days before weekdays,
  // then by day or ordinal and weekday, then by name.  Equal entries keep their order.
  void Sort();
  // Appends a complete entry ("code=name").
  void Add(std::string entry) { entries_.push_back(std::move(entry)); }
  void Remove(int index);

  bool operator==(const MemorialDays&) const = default;

 private:
  std::vector<std::string> entries_;
};

// The code part and the name part of an entry.
std::string_view MemorialCode(std::string_view entry);
std::string_view MemorialName(std::string_view entry);
// How the list window shows an entry's day (CP932): "1月1日" for '010010', "1月第2月曜日" for
// '011022'.  A part that is not a number is shown as stored.
std::string MemorialDateText(std::string_view entry);

// The codes of a date: fixed day '030210' for March 21; weekday '011022' for Monday January 10.
std::string FixedDayCode(const store::Date& date);
std::string WeekdayCode(const store::Date& date);
// 1 for Sunday to 7 for Saturday (proleptic Gregorian calendar).
int DayOfWeek(const store::Date& date);

// What the list window's inputs hold when an entry is added.
struct MemorialInput {
  bool weekday_of_month =
      false;          // false: a fixed day (month and day); true: month, ordinal, weekday
  std::string month;  // as typed (CP932); half- or full-width digits
  std::string day;    // fixed day only
  int ordinal = 0;    // weekday only: 1 to 5; 0 when none is chosen
  int weekday = 0;    // weekday only: 1 Sunday to 7 Saturday; 0 when none is chosen
  std::string name;   // CP932
};

// The entry the input makes, or nullopt when it is malformed.  Every text is first trimmed of
// blanks (half- and full-width spaces, tabs).  The month must be a number 1-12 of one or two
// digits, a fixed day a number of one or two digits that the month has (February 29 included);
// a weekday entry needs an ordinal 1-5 and a weekday; the name must not be empty nor hold
// control characters (it would break the stored lines).  A one-digit month or day gets a
// leading "0": month '3' and day '21' make '030210=' and the name.
std::optional<std::string> MemorialEntryFromInput(const MemorialInput& in);

}  // namespace sk::browse
