// The sticky note's files and stored settings.
//
// The note keeps one file between runs, "前回最後に使った付箋.txt", in the folder "付箋" of the
// program's data folder (QStandardPaths::AppDataLocation, ~/.local/share/sorakumo for the
// program).  Note files are CP932 text with CR LF after every line; a file read into the note may
// also be UTF-8 or UTF-16 (decoded as the text import decodes).  Everything here is CP932 bytes
// except paths, which are platform paths (UTF-8).
#pragma once

#include <QString>
#include <string>
#include <string_view>
#include <vector>

#include "convert/status.h"

namespace sk::settings {
class SettingsStore;
}

namespace sk::accessories {

inline constexpr std::string_view kFusenKey = "\\Software\\sorakumo\\Fusen";

// The nine values of the note window under kFusenKey.  Colours are 0x00BBGGRR, the style the
// font style bits (bold 1, italic 2, underline 4, strike-out 8), FontName CP932.
struct FusenSettings {
  int Left = 0;
  int Top = 0;
  int Width = 300;
  int Height = 300;
  std::string FontName;  // "ＭＳ Ｐゴシック" unless stored
  int FontSize = 11;     // points
  int FontColor = 0;
  int FontStyle = 0;
  int BackColor = 8716164;  // red 132, green 255, blue 132
  bool operator==(const FusenSettings&) const = default;
};

// The defaults; Left is screen_width - 300.
FusenSettings DefaultFusenSettings(int screen_width);
// Reads the values present under kFusenKey over `s` (missing ones keep what `s` holds).
void ReadFusenSettings(settings::SettingsStore& reg, FusenSettings* s);
// Writes all nine values.
void WriteFusenSettings(settings::SettingsStore& reg, const FusenSettings& s);

// The font height in pixels for a size in points: -size * ppi / 72, truncated.
int FusenFontHeight(int points, int pixels_per_inch);

// Window place and size on a screen: at least 100 x 60, and pulled onto the screen when a stored
// place lies off it (a window stored on a larger or a second screen).
struct NoteRect {
  int left = 0, top = 0, width = 0, height = 0;
};
NoteRect FitNoteToScreen(NoteRect r, int screen_width, int screen_height);

// The note's folder (platform path, no final "/"): AppDataLocation + "/付箋".  The program makes
// it at start-up; the note's file dialogs start there.
QString FusenFolder();
// The last note file in `folder`.
std::string LastFusenPath(const std::string& folder);

// True when the text holds nothing but blanks and control characters (half-width and
// full-width spaces, tabs, line breaks, other bytes below 0x20, DEL).
bool IsBlankNote(std::string_view cp932);

// The lines of a note file read in.
struct NoteText {
  std::vector<std::string> lines;  // CP932, without line ends
  const char* encoding = "Shift-JIS";
  int replaced = 0;  // characters CP932 cannot hold, read as "〓"
};
// Reads a note file.  *missing (when given) is set when the file could not be opened for
// reading (absent, a folder, no permission); a file that is no text (NUL bytes) fails with a
// message naming it and does not count as missing.
Status ReadNoteFile(const std::string& path, NoteText* out, bool* missing = nullptr);

// The bytes of a note file: every line of `text` (line ends CR LF, CR or LF) followed by CR LF.
std::string NoteFileBytes(std::string_view cp932);
// Writes a note file safely: to a temporary file beside it, synced and renamed over it when
// complete, so a failure, a crash or a power cut leaves the old file or the new one whole.  With make_folder the folder is made when
// missing.  An error names the file and the fault.
Status WriteNoteFile(const std::string& path, std::string_view cp932, bool make_folder = false);

}  // namespace sk::accessories
