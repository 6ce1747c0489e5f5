/*
 * Keeps the memorial days as text entries, each a six-character code, "=" and a name, and finds
 * the name for a date. A code is two month digits, a kind, two digits and one more digit: kind '0'
 * is a fixed day ("050030" is the 3rd of May), and kind '1' is a weekday of the month ("011022" is
 * the second Monday of January). FromStored and Stored read and write the whole list as one
 * CRLF-joined settings value. Lookup builds both codes for a date and searches the entries. The
 * free functions turn an entry into display text, or a filled-in input form into a new entry.
 */
#include "browse/memorial_days.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "convert/sjis.h"
#include "store/keys.h"

namespace sk::browse {

namespace {

constexpr std::string_view kCrLf = "\r\n";

// Without regard to case: the ASCII letters folded, double-byte characters (whose trail bytes
// may look like letters) kept as they are.
std::string Folded(std::string_view s) { return sjis::HankakuToUpperLowerCase(s, 1); }

// The six-character codes compared without regard to case (no copies: a lookup runs at every
// page shown).
bool SameCode(std::string_view entry, std::string_view code) {
  // Only ASCII capitals are folded, so a name's bytes never take part; only the first six bytes of
  // the entry are compared.
  auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  if (entry.size() < 6 || code.size() != 6) return false;
  for (size_t i = 0; i < 6; ++i)
    if (fold(entry[i]) != fold(code[i])) return false;
  return true;
}

bool IsEntry(std::string_view line) {
  // The six code bytes may be any printable ASCII, so a line passes even if its code could never
  // match a date; it is kept as it stands and shown through MemorialDateText.
  if (line.size() < 7 || line[6] != '=') return false;
  for (size_t i = 0; i < 6; ++i)
    if ((unsigned char)line[i] < 0x20 || (unsigned char)line[i] >= 0x80) return false;
  return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Two stored digits as a number without leading zero; anything else as it is.
std::string Unpadded(std::string_view two) {
  // "05" gives "5" and "12" stays "12", while a code holding letters such as "a5" is shown
  // unchanged.
  if (two.size() == 2 && IsDigit(two[0]) && IsDigit(two[1]))
    return std::to_string((two[0] - '0') * 10 + (two[1] - '0'));
  return std::string(two);
}

// Leading and trailing blanks off: spaces, tabs and the full-width space.
std::string_view TrimBlanks(std::string_view s) {
  constexpr std::string_view kWideSpace = "\x81\x40";
  size_t begin = 0;
  while (begin < s.size()) {
    if (s[begin] == ' ' || s[begin] == '\t')
      ++begin;
    else if (s.substr(begin, 2) == kWideSpace)
      begin += 2;
    else
      break;
  }
  // The end of the last character that is not a blank, walking characters from the start so that
  // a trail byte is never taken for a blank.
  size_t end = begin;
  for (size_t i = begin; i < s.size();) {
    // A length of at least 1 keeps the walk moving even where CharLen reports nothing, for example
    // at a cut-off lead byte at the end.
    const size_t len = std::max<size_t>(1, sjis::CharLen(s, i));
    const std::string_view ch = s.substr(i, len);
    if (ch != " " && ch != "\t" && ch != kWideSpace) end = i + len;
    i += len;
  }
  return s.substr(begin, end - begin);
}

// One or two digits (half- or full-width) as a number; nullopt for anything else.
std::optional<int> SmallNumber(std::string_view s) {
  std::string digits;
  for (size_t i = 0; i < s.size();) {
    if (IsDigit(s[i])) {
      digits += s[i];
      ++i;
    } else if (i + 1 < s.size() && (unsigned char)s[i] == 0x82 && (unsigned char)s[i + 1] >= 0x4F &&
               (unsigned char)s[i + 1] <= 0x58) {
      digits += char('0' + ((unsigned char)s[i + 1] - 0x4F));  // "０" to "９"
      i += 2;
    } else {
      return std::nullopt;
    }
  }
  // "007" is refused as three digits, and an empty field is refused too, so a blank day never
  // turns into zero.
  if (digits.empty() || digits.size() > 2) return std::nullopt;
  return std::stoi(digits);
}

int DaysInMonth(int month) {
  // February has 29 days so that the 29th can be entered for any year; the caller must pass a
  // month from 1 to 12.
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return kDays[month - 1];
}

std::string Code(int month, char kind, int middle, int last) {
  char buf[16];
  // The result is always six characters for the ranges the callers allow: Code(5, '0', 3, 0) gives
  // "050030".
  std::snprintf(buf, sizeof buf, "%02d%c%02d%d", month, kind, middle, last);
  return buf;
}

}  // namespace

MemorialDays MemorialDays::Defaults() {
  MemorialDays d;
  d.entries_ = {
      "010010=\x8c\xb3\x92\x55",                                  // 元旦
      "011022=\x90\xac\x90\x6c\x82\xcc\x93\xfa",                  // 成人の日
      "020110=\x8c\x9a\x8d\x91\x8b\x4c\x94\x4f\x93\xfa",          // 建国記念日
      "040290=\x82\xdd\x82\xc7\x82\xe8\x82\xcc\x93\xfa",          // みどりの日
      "050030=\x8c\x9b\x96\x40\x8b\x4c\x94\x4f\x93\xfa",          // 憲法記念日
      "050040=\x8d\x91\x96\xaf\x82\xcc\x8b\x78\x93\xfa",          // 国民の休日
      "050050=\x82\xb1\x82\xc7\x82\xe0\x82\xcc\x93\xfa",          // こどもの日
      "071032=\x8a\x43\x82\xcc\x93\xfa",                          // 海の日
      "091032=\x8c\x68\x98\x56\x82\xcc\x93\xfa",                  // 敬老の日
      "101022=\x91\xcc\x88\xe7\x82\xcc\x93\xfa",                  // 体育の日
      "110030=\x95\xb6\x89\xbb\x82\xcc\x93\xfa",                  // 文化の日
      "110230=\x8b\xce\x98\x4a\x8a\xb4\x8e\xd3\x82\xcc\x93\xfa",  // 勤労感謝の日
      "120230=\x93\x56\x8d\x63\x92\x61\x90\xb6\x93\xfa",          // 天皇誕生日
  };
  return d;
}

MemorialDays MemorialDays::FromStored(const std::optional<std::string>& value) {
  // Only a missing value falls back to the defaults; a stored empty string gives an empty list.
  if (!value) return Defaults();
  MemorialDays d;
  const std::string_view v = *value;
  size_t pos = 0;
  // The loop uses "<=" so that a last line without a line end is still read; a trailing line end
  // yields one empty line, which IsEntry drops.
  while (pos <= v.size()) {
    size_t end = v.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = v.size();
    const std::string_view line = v.substr(pos, end - pos);
    if (IsEntry(line)) d.entries_.emplace_back(line);
    // A CR followed by LF is stepped over as one line end, while a lone CR or a lone LF also ends
    // a line.
    if (end < v.size() && v[end] == '\r' && end + 1 < v.size() && v[end + 1] == '\n') ++end;
    pos = end + 1;
  }
  return d;
}

std::string MemorialDays::Stored() const {
  std::string out;
  for (size_t i = 0; i < entries_.size(); ++i) {
    // Entries are joined without a trailing CRLF, so FromStored reads back the same list.
    if (i) out += kCrLf;
    out += entries_[i];
  }
  return out;
}

std::string MemorialDays::Lookup(const store::Date& date) const {
  if (!store::IsValidDate(date.year, date.month, date.day)) return {};
  // The fixed day is tried before the weekday rule, and within each code the first matching entry
  // in list order wins.
  for (const std::string& code : {FixedDayCode(date), WeekdayCode(date)}) {
    const int i = FindCode(code);
    if (i >= 0) return std::string(MemorialName(entries_[size_t(i)]));
  }
  return {};
}

int MemorialDays::FindCode(std::string_view code) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (SameCode(entries_[i], code)) return int(i);
  return -1;
}

void MemorialDays::Sort() {
  std::stable_sort(
      entries_.begin(), entries_.end(),
      [](const std::string& a, const std::string& b) { return Folded(a) < Folded(b); });
}

void MemorialDays::Remove(int index) {
  // An index out of range is ignored.
  if (index >= 0 && index < size()) entries_.erase(entries_.begin() + index);
}

std::string_view MemorialCode(std::string_view entry) { return entry.substr(0, 6); }

std::string_view MemorialName(std::string_view entry) {
  return entry.size() > 7 ? entry.substr(7) : std::string_view();
}

std::string MemorialDateText(std::string_view entry) {
  const std::string_view code = MemorialCode(entry);
  if (code.size() < 6) return std::string(code);
  std::string out = Unpadded(code.substr(0, 2)) + "\x8c\x8e";                 // 月
  // A '0' in the kind position is a fixed day; any other kind is read as the weekday form.
  if (code[2] == '0') return out + Unpadded(code.substr(3, 2)) + "\x93\xfa";  // 日
  static constexpr const char* kDays[] = {"\x93\xfa", "\x8c\x8e", "\x89\xce",
                                          "\x90\x85", "\x96\xd8", "\x8b\xe0"};  // 日月火水木金
  const int w = code[5] - '0';
  // By the Julian-day rule in DayOfWeek, 1 is Sunday and 7 is Saturday.
  const char* day = w >= 1 && w <= 6 ? kDays[w - 1] : "\x93\x79";  // 土 for 7 and any other
  return out + "\x91\xe6" + Unpadded(code.substr(3, 2)) + day + "\x97\x6a\x93\xfa";  // 第 .. 曜日
}

int DayOfWeek(const store::Date& date) {
  // Julian day 0 was a Monday.
  return int((int64_t(store::JulianDay(date.year, date.month, date.day)) + 1) % 7) + 1;
}

std::string FixedDayCode(const store::Date& date) { return Code(date.month, '0', date.day, 0); }

std::string WeekdayCode(const store::Date& date) {
  // Days 1 to 7 are the first of their weekday in the month and days 8 to 14 the second, so the
  // 8th gives ordinal (8 - 1) / 7 + 1 = 2.
  return Code(date.month, '1', (date.day - 1) / 7 + 1, DayOfWeek(date));
}

std::optional<std::string> MemorialEntryFromInput(const MemorialInput& in) {
  const std::optional<int> month = SmallNumber(TrimBlanks(in.month));
  if (!month || *month < 1 || *month > 12) return std::nullopt;
  const std::string_view name = TrimBlanks(in.name);
  if (name.empty()) return std::nullopt;
  for (size_t i = 0; i < name.size();) {
    const size_t len = std::max<size_t>(1, sjis::CharLen(name, i));
    // Only single-byte control characters are refused; double-byte characters pass whatever their
    // trail bytes.
    if (len == 1 && ((unsigned char)name[i] < 0x20 || name[i] == 0x7F)) return std::nullopt;
    i += len;
  }
  std::string code;
  if (!in.weekday_of_month) {
    const std::optional<int> day = SmallNumber(TrimBlanks(in.day));
    if (!day || *day < 1 || *day > DaysInMonth(*month)) return std::nullopt;
    code = Code(*month, '0', *day, 0);
  } else {
    // Ordinals 1 to 5 and weekdays 1 to 7 match what WeekdayCode can produce.
    if (in.ordinal < 1 || in.ordinal > 5 || in.weekday < 1 || in.weekday > 7) return std::nullopt;
    code = Code(*month, '1', in.ordinal, in.weekday);
  }
  return code + "=" + std::string(name);
}

}  // namespace sk::browse
