/*
 * Keeps a page file's bookmarks as a vector of ShioriEntry with the newest at index 0, reads and
 * writes the LF-joined stored value, and formats the texts the bookmark list window shows.
 * FromStored and Add keep the list within kMax. Entries enter not fresh, and ResetUpdated marks
 * every entry stale again so the window refills its cached texts. Renumber keeps each surviving
 * entry's texts and flags and only changes its page.
 */
#include "browse/shiori_list.h"

#include <algorithm>
#include <limits>

#include "convert/sjis.h"

namespace sk::browse {

namespace {

// A positive decimal number a page can have, nothing else.
std::optional<int> PageNumber(std::string_view s) {
  const std::optional<long long> n = sjis::WholeNumber(s);
  // Zero, negative numbers and values beyond int are refused. The caller still counts such a line
  // toward the 30.
  if (!n || *n <= 0 || *n > std::numeric_limits<int>::max()) return std::nullopt;
  return int(*n);
}

}  // namespace

ShioriList ShioriList::FromStored(std::string_view value) {
  ShioriList list;
  if (value.empty()) return list;
  int lines = 0;
  size_t pos = 0;
  // `lines` counts every line read, kept or dropped, so the cap is 30 lines rather than 30
  // entries.
  while (lines < kMax) {
    size_t end = value.find_first_of("\r\n", pos);
    std::string_view line = value.substr(pos, end == std::string_view::npos ? end : end - pos);
    ++lines;
    if (std::optional<int> n = PageNumber(line)) {
      ShioriEntry e;
      e.page = *n;
      list.entries_.push_back(std::move(e));
    }
    if (end == std::string_view::npos) break;
    // CR LF is skipped as one break so it yields no empty line between; a lone CR or LF skips one
    // byte.
    pos = end + (value.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    if (pos >= value.size()) break;  // a line break at the very end ends the last line
  }
  return list;
}

std::string ShioriList::Stored() const {
  std::string out;
  for (const ShioriEntry& e : entries_) {
    if (!out.empty()) out += '\n';
    out += std::to_string(e.page);
  }
  return out;
}

int ShioriList::Find(int page) const {
  for (int i = 0; i < size(); ++i)
    if (entries_[size_t(i)].page == page) return i;
  return -1;
}

void ShioriList::Add(int page) {
  // A full list is cut to 29 before the insert at the front, which drops its last (oldest) entry.
  if (Full()) entries_.resize(kMax - 1);
  ShioriEntry e;
  e.page = page;
  entries_.insert(entries_.begin(), std::move(e));
}

void ShioriList::Remove(int index) {
  if (index >= 0 && index < size()) entries_.erase(entries_.begin() + index);
}

void ShioriList::ResetUpdated() {
  for (ShioriEntry& e : entries_) e.fresh = false;
}

void ShioriList::Renumber(const std::function<int(int)>& map) {
  std::vector<ShioriEntry> kept;
  for (ShioriEntry& e : entries_) {
    const int n = map(e.page);
    if (n <= 0) continue;
    e.page = n;
    kept.push_back(std::move(e));
  }
  entries_ = std::move(kept);
}

std::string ShioriDate(const std::optional<store::Date>& date) {
  if (!date) return {};
  return std::to_string(date->year) + '/' + std::to_string(date->month) + '/' +
         std::to_string(date->day);
}

std::string ShioriTextHead(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && static_cast<unsigned char>(text[i]) <= 0x20) ++i;
  text.remove_prefix(i);
  return std::string(text.substr(0, sjis::CutLength(text, 100)));
}

int ShioriPageWidth(int last_page) {
  // A negative last page is measured as 0, so the width is still 6.
  return std::max<int>(6, int(std::to_string(std::max(0, last_page)).size()));
}

std::string ShioriPageText(int page, int width) {
  std::string s = std::to_string(page);
  if (int(s.size()) < width) s.insert(0, size_t(width) - s.size(), ' ');
  return s;
}

}  // namespace sk::browse
