/*
 * Converts between a page's one-byte KEY code and PageViewMode, chooses between a page's own mode
 * and the global settings, and turns the view-mode dialog's choices into a code and back. Opening
 * the dialog goes through DecodePageViewMode and ChoicesForPage. Closing it goes through
 * IndentFromText and KeyFromChoices into EncodePageViewMode, so a dialog-written byte decodes to
 * the same choices.
 */
#include "browse/page_view_mode.h"

#include <algorithm>

#include "convert/sjis.h"

namespace sk::browse {

PageViewMode DecodePageViewMode(std::string_view key) {
  PageViewMode m;
  if (!HasOwnViewMode(key)) return m;
  const unsigned c = static_cast<unsigned char>(key[0]);
  m.set = true;
  m.itemize = c & kViewModeItemize;
  // Byte 21 is 1 + 20: (21 >> 2) & 7 is 5, and 5 - 2 gives indentation 3. A field of 7 would give
  // 5 and is capped to 4.
  m.indent = m.itemize ? 0 : std::min(int((c >> 2) & 7) - 2, kMaxIndent);
  m.highlight = c & kViewModeHighlight;
  return m;
}

std::string EncodePageViewMode(const PageViewMode& mode) {
  if (!mode.set) return "";
  unsigned c = kViewModeSet;
  if (mode.itemize)
    c += kViewModeItemize;
  else
    c += unsigned(std::clamp(mode.indent, kMinIndent, kMaxIndent) + 2) * 4;
  if (mode.highlight) c += kViewModeHighlight;
  return std::string(1, char(c));
}

GlobalViewMode GlobalViewModeOf(const settings::MainWindowSettings& conf) {
  return {conf.ItemizeMode, conf.ParIndent, conf.HighLight != 0};
}

bool InItemizeMode(const PageViewMode& page, const GlobalViewMode& global) {
  return page.set ? page.itemize : global.itemize;
}

bool InHighLightMode(const PageViewMode& page, const GlobalViewMode& global) {
  return page.set ? page.highlight : global.highlight;
}

int ParagraphIndent(const PageViewMode& page, const GlobalViewMode& global) {
  return page.set ? page.indent : global.par_indent;
}

ViewModeChoices ChoicesForPage(std::string_view key, const GlobalViewMode& global) {
  ViewModeChoices c;
  const PageViewMode m = DecodePageViewMode(key);
  c.page_has_mode = m.set;
  const bool itemize = InItemizeMode(m, global);
  c.text_view = itemize ? 1 : 0;
  if (!itemize)
    c.indent = std::to_string(std::clamp(ParagraphIndent(m, global), kMinIndent, kMaxIndent));
  // Index 0 of the highlight radio group means on, so the flag is inverted here and again in
  // KeyFromChoices.
  c.highlight = InHighLightMode(m, global) ? 0 : 1;
  return c;
}

int IndentFromText(std::string_view text) {
  const std::optional<long long> v = sjis::WholeNumber(text);
  return v ? int(std::clamp<long long>(*v, kMinIndent, kMaxIndent)) : 0;  // 0: not a whole number
}

std::string KeyFromChoices(const ViewModeChoices& choices) {
  if (choices.set_reset == 1) return "";
  PageViewMode m;
  m.set = true;
  m.itemize = choices.text_view == 1;
  m.indent = m.itemize ? 0 : IndentFromText(choices.indent);
  m.highlight = choices.highlight == 0;
  return EncodePageViewMode(m);
}

}  // namespace sk::browse
