// The bookmarks ("しおり") of the open page file: at most 30 page numbers, newest first, each
// with the texts the bookmark list window shows, cached while they are known to be current.
// Only the page numbers are stored, in the file's own settings key as decimal numbers joined by
// LF ("12\n5\n300"); the cached texts live in memory.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/table.h"

namespace sk::browse {

struct ShioriEntry {
  int page = 0;  // the page number (record number), which no order or selection changes
  // Cached texts (CP932) of the page for the list window.
  std::string bunrui, title, subtitle, date, text_head;
  bool fresh = false;     // the cached texts and the selected mark are current
  bool selected = false;  // the page was in the page selection when the cache was filled
};

class ShioriList {
 public:
  static constexpr int kMax = 30;

  // The stored value read back: lines split at CR LF, CR or LF, the first 30 kept; a line that is
  // not a page number (a positive whole number after trimming blanks) is dropped.  Every entry
  // starts not fresh.
  static ShioriList FromStored(std::string_view value);
  // The page numbers, newest first, joined by LF; "" for an empty list.
  std::string Stored() const;

  int size() const { return int(entries_.size()); }
  bool empty() const { return entries_.empty(); }
  bool Full() const { return size() >= kMax; }
  const ShioriEntry& at(int i) const { return entries_[size_t(i)]; }
  ShioriEntry& at(int i) { return entries_[size_t(i)]; }
  // The first entry of page `page`, -1 when none.
  int Find(int page) const;

  // The page becomes the first entry, not fresh; a full list loses its oldest entry.
  void Add(int page);
  void Remove(int index);
  void Clear() { entries_.clear(); }
  // Every entry is to be read again from its page.
  void ResetUpdated();
  // The pages took new numbers (slimming): each entry takes map(its page); an entry mapped to 0
  // or less (its page is gone) drops out.  Cached texts stay (the pages did not change).
  void Renumber(const std::function<int(int)>& map);

 private:
  std::vector<ShioriEntry> entries_;
};

// The cached date: year/month/day without leading zeros ('2010/3/21'); "" without a date.
std::string ShioriDate(const std::optional<store::Date>& date);
// The first 100 bytes of a page's text after its leading blanks (control characters and
// spaces), never ending inside a double-byte character.
std::string ShioriTextHead(std::string_view text);
// The page-number column's width in characters: the digits of the last page number, at least 6.
int ShioriPageWidth(int last_page);
// The page number padded on the left with spaces to `width`.
std::string ShioriPageText(int page, int width);

}  // namespace sk::browse
