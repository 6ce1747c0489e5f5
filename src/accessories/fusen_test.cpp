/*
 * Tests the sticky note's helpers: blank detection, settings kept in a store file in a temporary
 * folder, font height and window geometry, line ends, reading notes in two encodings, and
 * whole-file writing. J turns UTF-8 literals into the CP932 bytes the functions take, so each
 * expectation is in the note's own encoding. Slurp and Spit read and write raw bytes directly, so
 * the files are checked exactly as they lie on disk.
 */
#include "accessories/fusen.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "convert/cp932.h"
#include "settings/settings_store.h"

namespace sk::accessories {
namespace {

namespace fs = std::filesystem;

// A literal that CP932 cannot hold is reported as a test failure that names the literal.
std::string J(std::string_view utf8) {
  std::string out;
  EXPECT_TRUE(cp932::FromUtf8ToCp932(utf8, &out)) << utf8;
  return out;
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes the bytes unchanged, with no line-end translation, so a test file holds exactly the
// encoding and line ends given.
void Spit(const std::string& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

TEST(FusenBlank, OnlyBlanksAndControlsAreBlank) {
  const struct {
    std::string text;
    bool blank;
  } cases[] = {
      {"", true},
      {" \t\r\n", true},
      {J("　 　\r\n"), true},  // full-width spaces
      {"\x01\x1f\x7f", true},
      {J("　a　"), false},
      {"x", false},
      {J("ア"), false},
      {"\x81", false},  // a lone lead byte is no blank
  };
  for (const auto& c : cases) EXPECT_EQ(IsBlankNote(c.text), c.blank) << c.text;
}

// The store starts empty, so reading keeps the defaults; with a 1280-pixel screen Left is 1280 -
// 300 = 980.
TEST(FusenSettingsStore, DefaultsThenWhatWasWritten) {
  QTemporaryDir dir;
  settings::SettingsStore reg((dir.path() + "/s.conf").toStdString());
  FusenSettings s = DefaultFusenSettings(1280);
  ReadFusenSettings(reg, &s);
  EXPECT_EQ(s, (FusenSettings{980, 0, 300, 300, J("ＭＳ Ｐゴシック"), 11, 0, 0, 8716164}));

  const FusenSettings w{12, 34, 456, 178, J("ＭＳ 明朝"), 14, 0x0000FF, 5, 0xFFFFFF};
  WriteFusenSettings(reg, w);
  ASSERT_TRUE(reg.Sync().ok());
  // A second store on the same file shows the values reached the file after Sync.
  settings::SettingsStore again((dir.path() + "/s.conf").toStdString());
  // Opening the key directly checks that Width is stored as an integer under kFusenKey, apart from
  // ReadFusenSettings.
  ASSERT_TRUE(again.OpenKey("\\Software\\sorakumo\\Fusen", false));
  EXPECT_EQ(again.ReadInteger("Width"), 456);
  again.CloseKey();
  // Every field of w differs from the defaults, so equality shows that all nine were read back.
  FusenSettings r = DefaultFusenSettings(1280);
  ReadFusenSettings(again, &r);
  EXPECT_EQ(r, w);
}

// 11 pt at 96 ppi gives -11 * 96 / 72 = -14.67, truncated to -14, and 9 pt gives exactly -12. A
// left of 3000 on a 1280-wide screen comes back to 1280 - 300 = 980, and a top of -50 comes back
// to 0. A width of 0 and a height of -5 are raised to 100 x 60.
TEST(FusenGeometry, FontHeightTruncatesAndWindowStaysOnScreen) {
  EXPECT_EQ(FusenFontHeight(11, 96), -14);  // 14.67 truncated
  EXPECT_EQ(FusenFontHeight(9, 96), -12);
  const NoteRect fit = FitNoteToScreen({3000, -50, 300, 300}, 1280, 1024);
  EXPECT_EQ(fit.left, 980);
  EXPECT_EQ(fit.top, 0);
  const NoteRect tiny = FitNoteToScreen({10, 10, 0, -5}, 1280, 1024);
  EXPECT_EQ(tiny.width, 100);
  EXPECT_EQ(tiny.height, 60);
}

TEST(FusenFile, LinesEndInCrLf) {
  EXPECT_EQ(NoteFileBytes(""), "");
  EXPECT_EQ(NoteFileBytes("a"), "a\r\n");
  // LF, CR LF and a lone CR all become CR LF, and an empty line stays one empty line.
  EXPECT_EQ(NoteFileBytes("a\nb\r\n\r\nc\r"), "a\r\nb\r\n\r\nc\r\n");
}

// The CP932 file has CR LF and no final line end, while the UTF-8 file has LF and one. Both must
// give the same two lines, so a final line end adds no empty line.
TEST(FusenFile, ReadsCp932AndUtf8AndTellsMissingFromBroken) {
  QTemporaryDir dir;
  const std::string sjis = (dir.path() + "/s.txt").toStdString();
  const std::string utf8 = (dir.path() + "/u.txt").toStdString();
  Spit(sjis, J("付箋です\r\n二行目"));
  Spit(utf8, "付箋です\n二行目\n");
  for (const std::string& p : {sjis, utf8}) {
    NoteText t;
    ASSERT_TRUE(ReadNoteFile(p, &t).ok()) << p;
    EXPECT_EQ(t.lines, (std::vector<std::string>{J("付箋です"), J("二行目")})) << p;
  }
  NoteText t;
  bool missing = false;
  EXPECT_FALSE(ReadNoteFile((dir.path() + "/none.txt").toStdString(), &t, &missing).ok());
  EXPECT_TRUE(missing);
  EXPECT_FALSE(ReadNoteFile(dir.path().toStdString(), &t, &missing).ok());  // a folder
  EXPECT_TRUE(missing);
  const std::string bin = (dir.path() + "/b.txt").toStdString();
  Spit(bin, std::string("a\0b", 3));
  const Status st = ReadNoteFile(bin, &t, &missing);
  EXPECT_FALSE(st.ok());
  // missing was true after the previous call, so false here shows the call resets it for a file
  // that exists but holds no text.
  EXPECT_FALSE(missing);
  EXPECT_NE(st.message().find(bin), std::string::npos);
}

TEST(FusenFile, WritesWholeOrLeavesTheOldFile) {
  QTemporaryDir dir;
  const std::string path = (dir.path() + "/sub/note.txt").toStdString();
  EXPECT_FALSE(WriteNoteFile(path, "x").ok());  // no folder, none made
  ASSERT_TRUE(WriteNoteFile(path, J("あ\nい"), true).ok());
  EXPECT_EQ(Slurp(path), J("あ\r\nい\r\n"));
  int files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(fs::path(path).parent_path()))
    ++files;
  // A single entry shows the temporary file was renamed over the note rather than left beside it.
  EXPECT_EQ(files, 1);  // no temporary file left beside it
}

}  // namespace
}  // namespace sk::accessories
