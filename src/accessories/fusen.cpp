/*
 * Handles the sticky note: its settings in the settings store, fitting its rectangle on screen,
 * its folder and last-note path, and reading and writing note files. The integer settings go
 * through a single table of member pointers, so reading and writing use the same names in the same
 * order. Note files are read through the import reader, which turns their text into CP932 lines,
 * and are written through an aside file that is committed last.
 */
#include "accessories/fusen.h"

#include <unistd.h>

#include <QStandardPaths>
#include <algorithm>
#include <filesystem>

#include "exchange/export_run.h"
#include "exchange/text_import.h"
#include "settings/settings_store.h"

namespace sk::accessories {

namespace {

// "ＭＳ Ｐゴシック" and "前回最後に使った付箋.txt" (CP932 / UTF-8).
constexpr std::string_view kDefaultFontName =
    "\x82\x6c\x82\x72\x20\x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e";
constexpr std::string_view kLastFusenName = "前回最後に使った付箋.txt";

// Links a setting name to the FusenSettings field it fills, so each field is listed only once.
struct IntValue {
  std::string_view name;
  int FusenSettings::*member;
};
const IntValue kIntValues[] = {
    {"Left", &FusenSettings::Left},           {"Top", &FusenSettings::Top},
    {"Width", &FusenSettings::Width},         {"Height", &FusenSettings::Height},
    {"FontSize", &FusenSettings::FontSize},   {"FontColor", &FusenSettings::FontColor},
    {"FontStyle", &FusenSettings::FontStyle}, {"BackColor", &FusenSettings::BackColor},
};

}  // namespace

FusenSettings DefaultFusenSettings(int screen_width) {
  FusenSettings s;
  // Puts the note 300 pixels in from the right edge of the screen; all other fields keep their
  // FusenSettings defaults.
  s.Left = screen_width - 300;
  s.FontName = std::string(kDefaultFontName);
  return s;
}

void ReadFusenSettings(settings::SettingsStore& reg, FusenSettings* s) {
  if (!reg.OpenKey(kFusenKey, false)) return;  // never written: the defaults
  // The current value is passed as each read's default, so a value that is absent keeps its
  // default.
  for (const IntValue& v : kIntValues) s->*v.member = reg.ReadInteger(v.name, s->*v.member);
  s->FontName = reg.ReadString("FontName", s->FontName);
  reg.CloseKey();
}

void WriteFusenSettings(settings::SettingsStore& reg, const FusenSettings& s) {
  // The true argument creates the key when it is missing. The results of the calls are not
  // checked.
  reg.OpenKey(kFusenKey, true);
  for (const IntValue& v : kIntValues) reg.WriteInteger(v.name, s.*v.member);
  reg.WriteString("FontName", s.FontName);
  reg.CloseKey();
}

// Converts points to pixels with a negative sign, using integer division that truncates. For
// example, 10 pt at 96 pixels per inch gives -960/72 = -13.
int FusenFontHeight(int points, int pixels_per_inch) { return -points * pixels_per_inch / 72; }

NoteRect FitNoteToScreen(NoteRect r, int screen_width, int screen_height) {
  // The minimum size of 100 by 60 is applied first. Then, on each axis with a positive screen
  // size, the size is capped to the screen and the position is clamped. For example, width 50 and
  // left 1900 on a 1920-wide screen become width 100 and left 1820.
  r.width = std::max(r.width, 100);
  r.height = std::max(r.height, 60);
  if (screen_width > 0) {
    r.width = std::min(r.width, screen_width);
    r.left = std::clamp(r.left, 0, screen_width - r.width);
  }
  if (screen_height > 0) {
    r.height = std::min(r.height, screen_height);
    r.top = std::clamp(r.top, 0, screen_height - r.height);
  }
  return r;
}

QString FusenFolder() {
  const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  return data.isEmpty() ? QString() : data + QStringLiteral("/付箋");
}

std::string LastFusenPath(const std::string& folder) {
  return folder + "/" + std::string(kLastFusenName);
}

bool IsBlankNote(std::string_view s) {
  // An empty string counts as blank. A lone 0x81 byte at the end is not blank.
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c <= 0x20 || c == 0x7F) {
      ++i;
    } else if (c == 0x81 && i + 1 < s.size() && s[i + 1] == '\x40') {  // full-width space
      i += 2;
    } else {
      return false;
    }
  }
  return true;
}

Status ReadNoteFile(const std::string& path, NoteText* out, bool* missing) {
  *out = {};
  if (missing) *missing = false;
  std::error_code ec;
  // A folder, or a file that cannot be read, is reported as missing just like an absent file.
  if (!std::filesystem::is_regular_file(path, ec) || ::access(path.c_str(), R_OK) != 0) {
    if (missing) *missing = true;
    return Status::Error(path + " がありません。");
  }
  exchange::ImportedText text;
  if (Status st = exchange::ReadImportFile(path, &text); !st.ok()) return st;
  for (std::string_view line : exchange::SplitImportLines(text.cp932))
    out->lines.emplace_back(line);
  out->encoding = text.encoding;
  out->replaced = text.replaced;
  return Status::Ok();
}

// Every line gets CR LF, including the last one, so text that ends without a line break gains one.
std::string NoteFileBytes(std::string_view cp932) {
  std::string out;
  out.reserve(cp932.size() + 64);
  for (std::string_view line : exchange::SplitImportLines(cp932)) {
    out.append(line);
    out.append("\r\n");
  }
  return out;
}

Status WriteNoteFile(const std::string& path, std::string_view cp932, bool make_folder) {
  if (make_folder) {
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare file name has no parent folder, so nothing is created for it.
    if (!folder.empty() && !std::filesystem::is_directory(folder, ec) &&
        !std::filesystem::create_directories(folder, ec))
      return Status::Error(folder.string() + " を作成できません (" + ec.message() + ")");
  }
  exchange::AsideFile file;
  if (Status st = file.Open(path); !st.ok()) return st;
  if (Status st = file.Write(NoteFileBytes(cp932)); !st.ok()) return st;
  // A power cut leaves one whole note, the old or the new.
  return file.Commit(true);
}

}  // namespace sk::accessories
