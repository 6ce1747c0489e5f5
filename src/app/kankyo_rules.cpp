/*
 * Widget-free helpers for the environment dialog, each a standalone function with no shared state.
 * They cover number and decimal parsing with fallbacks, the 60/40 text/image split, checked
 * category additions, the wrap width text and the joining of image folders.
 */
#include "app/kankyo_rules.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>

#include "convert/sjis.h"

namespace sk::app {

int NumberOr(std::string_view text, int fallback) {
  // Text that is not a whole number gives no value, and the fallback is used. A larger value is
  // clamped into int, so "99999999999" gives INT_MAX.
  const std::optional<long long> n = sjis::WholeNumber(text);
  if (!n) return fallback;
  return int(std::clamp<long long>(*n, INT_MIN, INT_MAX));
}

int NewTextImageWH(int old_location, int new_location, const WorkAreaSizes& s) {
  int w = s.text_width, h = s.text_height;
  // Locations 0 and 1 put the sides next to each other, so the whole width is both widths plus the
  // 3-pixel splitter when the image side is visible. Locations 2 and 3 stack the sides and add
  // heights instead. Location 4 keeps the text side's sizes.
  if (old_location == 0 || old_location == 1) {
    w = s.image_width + s.text_width + (s.image_width > 0 ? 3 : 0);
  } else if (old_location == 2 || old_location == 3) {
    h = s.image_height + s.text_height + (s.image_height > 0 ? 3 : 0);
  }
  // 60 % and 40 % of a whole number never fall on a half: rounding has no ties to break.
  switch (new_location) {
    case 0:
      // For example, a text width of 300 and an image width of 200 under location 0 give w = 503.
      // New location 0 then gives lround(500 × 0.6) = 300, and location 1 gives 200.
      return int(std::lround((w - 3) * 0.6));
    case 1:
      return int(std::lround((w - 3) * 0.4));
    case 2:
      return int(std::lround((h - 3) * 0.6));
    case 3:
      return int(std::lround((h - 3) * 0.4));
    default:
      return 0;
  }
}

CategoryAdd AddCategory(std::vector<std::string>& list, std::string_view typed) {
  const std::string c(sjis::TrimBlanks(typed));
  if (c.empty()) return CategoryAdd::kNothing;
  // The length is counted in CP932 bytes, so a double-byte character counts as 2.
  if (c.size() > size_t(kCategoryMaxBytes)) return CategoryAdd::kTooLong;
  if (std::find(list.begin(), list.end(), c) != list.end()) return CategoryAdd::kDuplicate;
  list.push_back(c);
  return CategoryAdd::kAdded;
}

bool WrapWidthSet(double cm) { return cm >= 3.0; }

std::string WrapWidthText(double cm) {
  if (!WrapWidthSet(cm)) return {};
  char buf[32];
  // One decimal, for example 5 gives "5.0".
  std::snprintf(buf, sizeof buf, "%.1f", cm);
  return buf;
}

bool ParseWrapWidth(std::string_view text, double* cm) {
  std::string_view t = sjis::TrimBlanks(text);
  // One leading "+" is dropped because from_chars does not accept it.
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  if (t.empty()) return false;
  double v = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  // The whole text must parse, and "inf" or "nan", which from_chars accepts, are refused.
  if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) return false;
  *cm = v;
  return true;
}

std::string AppendImageDir(std::string_view shown, std::string_view folder) {
  // A blank box takes the folder alone, without a leading ";".
  if (sjis::TrimBlanks(shown).empty()) return std::string(folder);
  std::string out(shown);
  out += ';';
  out += folder;
  return out;
}

}  // namespace sk::app
