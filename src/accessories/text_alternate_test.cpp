/*
 * Tests the alternate-file helpers (kind, completion, field and viewer), and two external-editor
 * helpers: the temporary file name made from a page title and a time, and the editor command taken
 * from VISUAL and EDITOR.
 */
#include "accessories/text_alternate.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include "accessories/external_editor.h"

namespace sk::accessories {
namespace {

TEST(TextAlternate, KindPreselectedFromTheName) {
  const struct {
    const char* name;
    AlternateKind kind;
  } cases[] = {
      {"", kNoAlternate},
      {"http://example.com/index.html", kWebPage},
      {"HTTPS://example.com/a.HTM", kWebPage},
      {"http://example.com/", kOtherFile},  // no .htm: the dialog cannot tell
      {"/home/a/page.html", kHtmlFile},
      {"C:\\data\\p1.htm", kHtmlFile},
      {"/home/a/doc.PDF", kPdfFile},
      {"/home/a/report.jtd", kJtdFile},
      {"a.jpeg", kPictureFile},
      {"a.gif", kPictureFile},
      {"a.png", kOtherFile},
      {"notes", kOtherFile},
      {"\x95\x5c.pdf", kPdfFile},  // 表.pdf: the trail byte 0x5C is no separator
  };
  // Each failing case prints its name.
  for (const auto& c : cases) EXPECT_EQ(AlternateKindOf(c.name), c.kind) << c.name;
}

TEST(TextAlternate, BareNameCompletedWithThePageFileFolder) {
  EXPECT_EQ(CompleteAlternateName("doc1.pdf", "/d/data"), "/d/data/doc1.pdf");
  EXPECT_EQ(CompleteAlternateName("doc1.pdf", "/d/data/"), "/d/data/doc1.pdf");
  // The trail byte 0x5C is the ASCII backslash, yet the name still counts as bare and gets the
  // folder.
  EXPECT_EQ(CompleteAlternateName("\x95\x5c.pdf", "/d"), "/d/\x95\x5c.pdf");
  for (const char* kept : {"", "/x/doc1.pdf", "C:\\data\\doc1.pdf", "sub/doc1.pdf",
                           "http://example.com/a.html"})
    EXPECT_EQ(CompleteAlternateName(kept, "/d/data"), kept) << kept;
}

TEST(TextAlternate, FieldRebuiltOverTheImagePart) {
  // The alternate name leads with "*", and ";" joins it to the image part only when both are
  // present. An empty name leaves the image part alone, and two empty inputs give an empty field.
  EXPECT_EQ(AlternateField("http://e.com/a.html", "a.jpg;b.jpg"), "*http://e.com/a.html;a.jpg;b.jpg");
  EXPECT_EQ(AlternateField("/d/p.pdf", ""), "*/d/p.pdf");
  EXPECT_EQ(AlternateField("", "a.jpg;b.jpg"), "a.jpg;b.jpg");
  EXPECT_EQ(AlternateField("", ""), "");
}

TEST(TextAlternate, ViewerByKind) {
  EXPECT_EQ(ViewerFor("https://example.com/"), AlternateViewer::Web);
  EXPECT_EQ(ViewerFor("/a/p.HTML"), AlternateViewer::Web);
  EXPECT_EQ(ViewerFor("/a/memo.txt"), AlternateViewer::Web);
  EXPECT_EQ(ViewerFor("/a/p.pdf"), AlternateViewer::Pdf);
  EXPECT_EQ(ViewerFor("C:\\old\\a.JPG"), AlternateViewer::Picture);
  EXPECT_EQ(ViewerFor("/a/report.jtd"), AlternateViewer::Other);
  EXPECT_EQ(ViewerFor("/a/noext"), AlternateViewer::Other);
}

// From these cases, the name is "soratemp", then the title with '/', NUL and a leading '.' turned
// into '_', then the time as 14 digits and ".txt". So "../../etc/x" gives "_._.._etc_x" and can
// never leave the folder.
TEST(ExternalEditor, FileNameCannotLeaveTheFolder) {
  const QDateTime t(QDate(2008, 12, 25), QTime(14, 30, 5));
  const struct {
    QString title, file;
  } cases[] = {
      {QStringLiteral("日記"), QStringLiteral("soratemp日記20081225143005.txt")},
      {QStringLiteral("2008/12/25"), QStringLiteral("soratemp2008_12_2520081225143005.txt")},
      {QStringLiteral("../../etc/x"), QStringLiteral("soratemp_._.._etc_x20081225143005.txt")},
      {QStringLiteral(".."), QStringLiteral("soratemp_.20081225143005.txt")},
      {QString(), QStringLiteral("soratemp20081225143005.txt")},
      {QStringLiteral("a") + QChar(0) + QStringLiteral("b"),
       QStringLiteral("soratempa_b20081225143005.txt")},
  };
  for (const auto& c : cases) {
    const QString name = ExternalEditorFileName(c.title, t);
    EXPECT_EQ(name, c.file) << c.title.toStdString();
    EXPECT_FALSE(name.contains('/'));
  }
  // The fixed parts add up to 8 + 14 + 4 = 26 characters, so a 300-character title is cut to at
  // most 80.
  EXPECT_LE(ExternalEditorFileName(QString(300, QChar(0x65e5)), t).size(), 80 + 26);
}

TEST(ExternalEditor, EditorFromTheEnvironment) {
  // An empty list means the desktop's program opens the file. VISUAL comes before EDITOR and is
  // split at spaces.
  EXPECT_EQ(EditorCommand("", ""), QStringList());
  EXPECT_EQ(EditorCommand("", "gedit"), QStringList{"gedit"});
  EXPECT_EQ(EditorCommand("kate -n", "vi"), (QStringList{"kate", "-n"}));
  // Terminal editors are passed over: the next one, or the desktop's program.
  EXPECT_EQ(EditorCommand("vim", "mousepad"), QStringList{"mousepad"});
  // Terminal editors are recognised even with a full path or an option such as -nw, but plain
  // "emacs" is accepted.
  EXPECT_EQ(EditorCommand("/usr/bin/nano", ""), QStringList());
  EXPECT_EQ(EditorCommand("emacs -nw", ""), QStringList());
  EXPECT_EQ(EditorCommand("emacs", ""), QStringList{"emacs"});
}

}  // namespace
}  // namespace sk::accessories
