// A page's own view mode: the code in the first byte of its KEY field, what it makes of the
// global settings, and the code built from the choices of the view-mode dialog.
//
// The code, one byte:
//   bit 0 (1)      the page has its own mode; when clear (or KEY is empty) the global settings
//                  apply and the other bits mean nothing
//   bit 6 (64)     itemize mode (set) or normal mode
//   bits 2-4       normal mode: the paragraph indentation + 2 (0..6 for -2..4 half-width
//                  characters); 0 in itemize mode
//   bit 5 (32)     highlighting on
//   bits 1 and 7   always 0
// A page with its own mode stores exactly that one byte; a page without stores an empty KEY.
// Examples: normal mode, indentation 0, highlighting on: 41 (")"); itemize mode without
// highlighting: 65 ("A"); normal mode, indentation 3, highlighting off: 21.
#pragma once

#include <string>
#include <string_view>

#include "settings/main_settings.h"

namespace sk::browse {

constexpr unsigned kViewModeSet = 1;
constexpr unsigned kViewModeHighlight = 32;
constexpr unsigned kViewModeItemize = 64;
constexpr int kMinIndent = -2, kMaxIndent = 4;

struct PageViewMode {
  bool set = false;  // the page has its own mode; the other members mean nothing without it
  bool itemize = false;
  int indent = 0;  // normal mode: -2..4
  bool highlight = false;
  bool operator==(const PageViewMode&) const = default;
};

// The mode of a page's KEY.  An indentation field past 6 (a foreign or damaged byte) reads as 4.
PageViewMode DecodePageViewMode(std::string_view key);
// The KEY that stores a mode: "" when not set, else one byte (indentation clamped to -2..4).
std::string EncodePageViewMode(const PageViewMode& mode);
// True when the page's KEY gives it a mode of its own: the mode items of the menus then do
// nothing for it and are disabled.
inline bool HasOwnViewMode(std::string_view key) {
  return !key.empty() && (static_cast<unsigned char>(key[0]) & kViewModeSet);
}

// The global settings the page's mode stands in for.
struct GlobalViewMode {
  bool itemize = false;    // "ItemizeMode"
  int par_indent = 0;      // "ParIndent"
  bool highlight = false;  // "HighLight"
};
GlobalViewMode GlobalViewModeOf(const settings::MainWindowSettings& conf);

// The modes in force for a page: its own where it has one, else the global settings.
bool InItemizeMode(const PageViewMode& page, const GlobalViewMode& global);
bool InHighLightMode(const PageViewMode& page, const GlobalViewMode& global);
// The paragraph indentation of normal mode.
int ParagraphIndent(const PageViewMode& page, const GlobalViewMode& global);

// ---- The view-mode dialog ----

// What the dialog shows and returns: the radio groups' indexes and the indentation box's text.
struct ViewModeChoices {
  int page_range = 0;          // 0 the current page only, 1 every selected page
  int set_reset = 0;           // 0 set (or change), 1 clear
  int text_view = 0;           // 0 normal mode, 1 itemize mode
  std::string indent;          // the indentation box, as typed (ASCII)
  int highlight = 0;           // 0 on, 1 off
  bool page_has_mode = false;  // the current page had a mode of its own when the dialog opened
};

// The dialog on opening for a page with this KEY: its own mode, or the global settings (the
// indentation clamped to -2..4; the box empty in itemize mode).
ViewModeChoices ChoicesForPage(std::string_view key, const GlobalViewMode& global);
// The indentation typed: a whole number (optional sign, surrounding blanks allowed) clamped to
// -2..4; anything else is 0.
int IndentFromText(std::string_view text);
// The KEY to store for the dialog's choices: "" to clear, else the one-byte code.
std::string KeyFromChoices(const ViewModeChoices& choices);

}  // namespace sk::browse
