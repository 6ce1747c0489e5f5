// The sticky note in the window: its first opening with and without a last note, the overwrite
// question, the last note kept between runs (and a blank one not), the settings stored only when
// the note was opened, text and files read in, the note inserted into the page as one paste, and
// the Edit menu's clipboard commands on the note.
#include "accessories/ui/fusen_form.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <algorithm>
#include <fstream>

#include "accessories/fusen.h"
#include "app/ui/test_window.h"
#include "editor/ui/text_area.h"
#include "editor/ui/text_editor.h"
#include "store/test_util.h"

namespace sk::app::test {
namespace {

using accessories::TFusenForm;

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Spit(const std::string& path, std::string_view bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

class FusenTest : public MainFormTest {
 protected:
  // A page file of one page with the text "0123456789ABCDEF".
  TSDIAppForm& StartWithPage() {
    const QString path = Path("Fusen.dbf");
    if (!QFile::exists(path))
      store::test::MakePageFile(path.toStdString(),
                                {{"b", "t1", "", "20240101", "0123456789ABCDEF", "", ""}});
    return Start({path});
  }
  TFusenForm& Note() { return FusenOf(); }
  // Opens the note as the Edit menu's item does.
  TFusenForm& Open() {
    Trigger("FusenItem");
    EXPECT_TRUE(Note().isVisible());
    EXPECT_TRUE(Note().ActivatedOnce);
    return Note();
  }
  void Item(const char* name) {
    QAction* a = Note().Item(name);
    ASSERT_NE(a, nullptr) << name;
    Note().PopupMenuPopup();
    ASSERT_TRUE(a->isEnabled()) << name;
    a->trigger();
    QApplication::processEvents();
  }
  QString NoteText() { return Note().Memo->toPlainText(); }
  std::string LastFile() { return Note().LastFusenFile(); }
  // What the prompter showed whose text contains `part`.
  int Shown(const QString& part) {
    return int(std::count_if(prompter_.shown.begin(), prompter_.shown.end(),
                             [&](const QString& s) { return s.contains(part); }));
  }
};

TEST_F(FusenTest, FirstOpeningAppendsTheLastNoteWhenThereIsOne) {
  StartWithPage();
  const std::string last = LastFile();
  ASSERT_FALSE(last.empty());
  // The folder of the note was made at start-up, where the last note file belongs.
  EXPECT_TRUE(fs::is_directory(fs::path(last).parent_path()));
  EXPECT_EQ(fs::path(last).filename().string(), "前回最後に使った付箋.txt");
  EXPECT_FALSE(Note().isVisible());
  form_->EditMenuClick();
  EXPECT_EQ(form_->Action("FusenItem")->text(), "付箋を開く (&F)");

  // No last note: the note stays empty and nothing is said.
  Open();
  EXPECT_EQ(NoteText(), "");
  EXPECT_TRUE(prompter_.shown.empty());
  EXPECT_EQ(Note().windowTitle(), "SORAKUMO付箋　(右クリックで操作)");
  EXPECT_EQ(Note().Memo->placeholderText(), "付箋。右クリックで操作。");
  form_->EditMenuClick();
  EXPECT_EQ(form_->Action("FusenItem")->text(), "付箋を閉じる (&F)");
  form_->TextPopupMenuPopup();
  EXPECT_EQ(form_->Action("PopUpFusenItem")->text(), "(&O) 付箋を閉じる");
  // Asked for by the menu later, the missing file is told.
  Item("ReadLastFusenItem0");
  EXPECT_EQ(Shown(QString::fromStdString(last) + " がありません。"), 1);
  Trigger("PopUpFusenItem");
  EXPECT_FALSE(Note().isVisible());
  Stop();

  // With a last note it is appended at the first opening, and only then.
  Spit(last, J("前回の付箋\r\n二行目\r\n"));
  StartWithPage();
  Note().Memo->setPlainText("typed first\n");
  Open();
  EXPECT_EQ(NoteText(), QString("typed first\n前回の付箋\n二行目\n"));
  Trigger("FusenItem");
  Open();
  EXPECT_EQ(NoteText(), QString("typed first\n前回の付箋\n二行目\n"));
  Stop();

  // "FusenAutoRead" off: nothing is read.
  WriteRoot([](settings::SettingsStore& s) { s.WriteBool("FusenAutoRead", false); });
  StartWithPage();
  Open();
  EXPECT_EQ(NoteText(), "");
}

TEST_F(FusenTest, OnlyOverwritingAModifiedNoteAsks) {
  StartWithPage();
  Open();
  Note().Memo->setFocus();
  QTest::keyClicks(Note().Memo, "mine");
  // At the caret and at the end never ask.
  Item("PageTextItem2");
  EXPECT_EQ(NoteText(), "mine0123456789ABCDEF\n");
  Note().Memo->moveCursor(QTextCursor::Start);
  Item("PageTextItem1");
  EXPECT_EQ(NoteText(), "0123456789ABCDEF\nmine0123456789ABCDEF\n");
  // Overwriting asks; No leaves the note as it was.
  prompter_.answers = {false};
  Item("PageTextItem0");
  EXPECT_EQ(Shown("上書きの確認|現在の付箋は保存されていません。上書きしてもいいですか。"), 1);
  EXPECT_EQ(NoteText(), "0123456789ABCDEF\nmine0123456789ABCDEF\n");
  prompter_.answers = {true};
  Item("PageTextItem0");
  EXPECT_EQ(NoteText(), "0123456789ABCDEF\n");
  EXPECT_TRUE(Note().PendingText.empty());

  // Saved to a text file, the note is no longer modified: overwriting it asks nothing.
  const QString saved = Path("saved.txt");
  prompter_.files = {saved};
  Item("SaveItem");
  EXPECT_EQ(Slurp(saved.toStdString()), "0123456789ABCDEF\r\n");
  EXPECT_EQ(prompter_.last_title, "保存先のファイル名");
  Item("PageTextItem0");
  EXPECT_EQ(NoteText(), "0123456789ABCDEF\n");
  // Saving over an existing file asks first; No keeps the old file.
  Note().Memo->setPlainText("other");
  prompter_.files = {saved};
  prompter_.answers = {false};
  Item("SaveItem");
  EXPECT_EQ(Slurp(saved.toStdString()), "0123456789ABCDEF\r\n");
  EXPECT_EQ(Shown("同名のファイルが存在します。上書きしますか？"), 1);
}

TEST_F(FusenTest, TheLastNoteIsKeptBetweenRunsUnlessBlank) {
  StartWithPage();
  const std::string last = LastFile();
  Open();
  Note().Memo->setPlainText("メモ1\n二行目");
  Stop();
  EXPECT_EQ(Slurp(last), J("メモ1\r\n二行目\r\n"));

  // Read back at the next first opening; a blank note at the end leaves the file alone.
  StartWithPage();
  Open();
  EXPECT_EQ(NoteText(), "メモ1\n二行目\n");
  Note().Memo->setPlainText(" 　\n\t ");
  Stop();
  EXPECT_EQ(Slurp(last), J("メモ1\r\n二行目\r\n"));
  EXPECT_TRUE(prompter_.shown.empty());

  // A note that cannot be written is told, with the file and the fault.
  StartWithPage();
  fs::remove(last);
  fs::create_directories(last);  // a folder where the file belongs
  Note().Memo->setPlainText("lost?");
  Stop();
  EXPECT_EQ(Shown("付箋を保存できませんでした。"), 1);
  EXPECT_EQ(Shown(QString::fromStdString(last)), 1);
}

TEST_F(FusenTest, SettingsAreStoredOnlyWhenTheNoteWasOpened) {
  StartWithPage();
  Stop();
  EXPECT_FALSE(Store().OpenKey("\\Software\\sorakumo\\Fusen", false));

  StartWithPage();
  Open();
  prompter_.colors = {QColor(10, 20, 30)};
  Item("BackColorItem");
  EXPECT_EQ(prompter_.shown.back(), "color|背景色");
  EXPECT_EQ(Note().Memo->palette().color(QPalette::Base), QColor(10, 20, 30));
  prompter_.fonts = {{QFont("IPAGothic", 15), QColor(200, 0, 0)}};
  Item("FontItem");
  Note().resize(250, 180);
  QApplication::processEvents();
  Stop();
  auto store = Store();
  ASSERT_TRUE(store.OpenKey("\\Software\\sorakumo\\Fusen", false));
  EXPECT_EQ(store.ReadInteger("BackColor"), 10 | 20 << 8 | 30 << 16);
  EXPECT_EQ(store.ReadInteger("FontColor"), 200);
  EXPECT_EQ(store.ReadInteger("FontSize"), 15);
  EXPECT_EQ(store.ReadString("FontName"), "IPAGothic");
  EXPECT_EQ(store.ReadInteger("Width"), 250);
  EXPECT_EQ(store.ReadInteger("Height"), 180);
  store.CloseKey();

  // The next run takes the size at once and the colours at the first opening.
  StartWithPage();
  EXPECT_EQ(Note().width(), 250);
  Open();
  EXPECT_EQ(Note().Memo->palette().color(QPalette::Base), QColor(10, 20, 30));
  EXPECT_EQ(Note().Memo->palette().color(QPalette::Text), QColor(200, 0, 0));
  EXPECT_EQ(Note().Memo->font().pixelSize(), 15 * Note().Memo->logicalDpiY() / 72);
}

TEST_F(FusenTest, TextFilesInUtf8AndCp932) {
  StartWithPage();
  Open();
  const QString utf8 = Path("u.txt"), sjis = Path("s.txt");
  Spit(utf8.toStdString(), "ＵＴＦ８の行\nsecond\n");
  Spit(sjis.toStdString(), J("シフトJISの行\r\n"));
  prompter_.files = {utf8, sjis};
  Item("FileInputItem2");
  EXPECT_EQ(prompter_.last_title, "読み込むテキストファイル名");
  EXPECT_EQ(prompter_.last_spec.folder, accessories::FusenFolder());
  Item("FileInputItem2");
  EXPECT_EQ(NoteText(), "ＵＴＦ８の行\nsecond\nシフトJISの行\n");
  prompter_.files = {Path("none.txt")};
  Item("FileInputItem0");
  EXPECT_EQ(Shown(Path("none.txt") + " がありません。"), 1);
  EXPECT_EQ(NoteText(), "ＵＴＦ８の行\nsecond\nシフトJISの行\n");
}

TEST_F(FusenTest, InsertingIntoThePageIsOnePasteAndKeepsTheClipboard) {
  TSDIAppForm& f = StartWithPage();
  Open();
  QApplication::clipboard()->setText("kept");
  Note().Memo->setPlainText("abc");
  f.TextMemo->SetSelStart(10);
  f.TextMemo->SetSelLength(2);  // the selection gives way to the caret at its start
  Item("InsertItem");
  EXPECT_EQ(TextOf(), "0123456789abcABCDEF");
  EXPECT_EQ(f.TextMemo->SelStart(), 13);
  EXPECT_EQ(f.TextMemo->SelLength(), 0);
  EXPECT_EQ(QApplication::clipboard()->text(), "kept");
  EXPECT_EQ(NoteText(), "abc");
  Trigger("UndoItem");
  EXPECT_EQ(TextOf(), "0123456789ABCDEF");

  // Positions are bytes of the page: a double-byte character is 2, a line end CR LF.
  Note().Memo->setPlainText("あ\nb");
  f.TextMemo->SetSelStart(3);
  Item("InsertItem");
  EXPECT_EQ(TextOf(), "012" + J("あ") + "\r\nb3456789ABCDEF");
  EXPECT_EQ(f.TextMemo->SelStart(), 8);
  EXPECT_EQ(QApplication::clipboard()->text(), "kept");

  // Without a page file the insertion and the page's text are not offered.
  Trigger("SaveCloseItem");
  Note().PopupMenuPopup();
  EXPECT_FALSE(Note().Item("InsertItem")->isEnabled());
  EXPECT_FALSE(Note().Item("PageTextItem")->isEnabled());
  EXPECT_TRUE(Note().Item("SaveItem")->isEnabled());
}

TEST_F(FusenTest, ClipboardCommandsOfTheNoteAndOfTheEditMenu) {
  TSDIAppForm& f = StartWithPage();
  Open();
  // The note is the focused area while its text has the focus, and no longer once it is left.
  QApplication::setActiveWindow(&Note());
  Note().Memo->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(f.session().FocusedArea(), 4);
  QApplication::setActiveWindow(&f);
  QApplication::processEvents();
  EXPECT_NE(f.session().FocusedArea(), 4);
  Note().Memo->setPlainText("hello world");
  auto select = [this](int from, int to) {
    QTextCursor c = Note().Memo->textCursor();
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    Note().Memo->setTextCursor(c);
  };
  Note().PopupMenuPopup();
  EXPECT_FALSE(Note().Item("CopyItem")->isEnabled());
  // The note's copy leaves the caret at the selection's start.
  select(0, 5);
  Item("CopyItem");
  EXPECT_EQ(QApplication::clipboard()->text(), "hello");
  EXPECT_FALSE(Note().Memo->textCursor().hasSelection());
  EXPECT_EQ(Note().Memo->textCursor().position(), 0);
  // Ctrl+Del deletes the selection, not a word.
  select(5, 6);
  QApplication::setActiveWindow(&Note());
  Note().Memo->setFocus();
  QTest::keyClick(Note().Memo, Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(NoteText(), "helloworld");

  // The Edit menu acts on the note while it had the focus last, whatever the page's selection.
  f.TextMemo->SetSelStart(0);
  f.TextMemo->SetSelLength(4);
  select(5, 10);
  f.session().SetFocusedArea(4);
  Trigger("TextCopyItem");
  EXPECT_EQ(QApplication::clipboard()->text(), "world");
  EXPECT_TRUE(Note().Memo->textCursor().hasSelection());
  f.session().SetFocusedArea(4);
  Trigger("TextCutItem");
  EXPECT_EQ(NoteText(), "hello");
  EXPECT_EQ(TextOf(), "0123456789ABCDEF");
  f.session().SetFocusedArea(4);
  Trigger("TextPasteItem");
  EXPECT_EQ(NoteText(), "helloworld");
}

}  // namespace
}  // namespace sk::app::test
