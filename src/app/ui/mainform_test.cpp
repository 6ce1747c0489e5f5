// The main window driven as a user would: commands through their actions, every dialog answered
// by a scripted prompter, settings in a temporary folder.
#include "app/ui/mainform.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <deque>
#include <filesystem>

#include "app/shell_logic.h"
#include "app/ui/about_box.h"
#include "shell/prompter.h"
#include "app/ui/test_window.h"
#include "shell/file_checks.h"
#include "browse/ui/navigator.h"
#include "convert/cp932.h"
#include "editor/ui/text_area.h"
#include "exchange/export_run.h"
#include "settings/settings_store.h"
#include "store/check.h"
#include "store/file_io.h"
#include "store/page_file.h"
#include "store/test_util.h"

namespace sk::app {
namespace {

using test::J;
using test::MainFormTest;
using test::ScriptedPrompter;
namespace fs = std::filesystem;

// No settings exist before this start, so every value checked here is a default. The expected
// placement comes from the same FitWindowToScreen call with an empty stored rectangle, not from
// fixed numbers, so the test holds on any display size.
TEST_F(MainFormTest, FirstStartWithAnEmptyStore) {
  TSDIAppForm& f = Start();
  QRect screen = QGuiApplication::primaryScreen()->geometry();
  WindowRect want = FitWindowToScreen({}, screen.width(), screen.height());
  EXPECT_EQ(f.pos(), QPoint(want.left, want.top));
  EXPECT_EQ(f.size(), QSize(want.width, want.height));
  // Panel1 is a splitter of five header columns. Its first width is the one the shutdown later
  // stores as BunruiWidth (83).
  QList<int> widths = f.Panel1->sizes();
  ASSERT_EQ(widths.size(), 5);
  EXPECT_EQ(widths.mid(0, 3), (QList<int>{83, 146, 146}));
  // The date field is never narrower than the widest date in its font.
  EXPECT_EQ(widths[3], std::max(119, f.DatePanel->minimumSizeHint().width()));
  EXPECT_TRUE(f.StatusBar->isVisible());
  // The second status panel starts out showing the insert mode.
  EXPECT_EQ(f.StatusPanels[1]->text(), "挿入");
  EXPECT_TRUE(f.Panel3->isHidden());
  // RecNoLabel carries a trailing space; with no file open it shows 0, and the open-file tests
  // below expect "1 " for the first page.
  EXPECT_EQ(f.RecNoLabel->text(), "0 ");
  EXPECT_EQ(f.windowTitle(), "SoraKumo");
  // WelcomeText uses bare newlines, while the text area holds CP932 bytes with CRLF line ends. The
  // expectation widens the newlines to CRLF, and the area's bytes are converted to UTF-8 before
  // comparing.
  std::string welcome = QString::fromStdString(WelcomeText()).replace("\n", "\r\n").toStdString();
  EXPECT_EQ(cp932::ToUtf8(TextOf()), welcome);
  EXPECT_EQ(f.Labels[0]->text(), "分類");
  EXPECT_EQ(f.Action("DateFindItem")->text(), "日付検索(&Y)");
  // The scripted prompter counts each file dialog it is asked to run, so zero pins that a first
  // start opens nothing by itself.
  EXPECT_EQ(prompter_.file_dialogs, 0);
  // Stop shuts the window down, and that shutdown is what writes the settings read below.
  Stop();

  // Every value of the two root-key tables is stored by the shutdown.
  settings::SettingsStore s = Store();
  // false opens the key only if it exists (the writers below pass true to create it). A failure
  // here therefore means the shutdown wrote no root key at all.
  ASSERT_TRUE(s.OpenKey(settings::kRootKey, false));
  const char* names[] = {"DisplayStatusBar",
                         "Top",
                         "Left",
                         "Height",
                         "Width",
                         "TextImageLocation",
                         "TextImageWH",
                         "ImageForm",
                         "BunruiWidth",
                         "TitleWidth",
                         "ChoshaWidth",
                         "DateWidth",
                         "SmallCaptionDisp",
                         "SmallWindowFontName",
                         "SmallWindowFontSize",
                         "SmallWindowFontColor",
                         "SmallWindowFontStyle",
                         "FontName",
                         "TextFontSizeB",
                         "FontColor",
                         "FontStyle",
                         "TextBackColor",
                         "ImageBackColor",
                         "LastAccessedDBFileName",
                         "LastAccessedTxtFileName",
                         "RecentOpenedImageFileName",
                         "RecentOpenedImageFileDir",
                         "RecentOpenedTextFileName",
                         "RecentOpenedDBFAppendFileName",
                         "VScrollBarMode",
                         "WordWrapMode",
                         "TextFileWildCard",
                         "TopMargin",
                         "LeftMargin",
                         "RightMargin",
                         "MaxOrikaeshiHabaCm",
                         "ItemizeMode",
                         "ItemChar",
                         "ItemIndent",
                         "MiddleSkipPageCount",
                         "TabCount",
                         "AskOverWrite",
                         "ParIndent",
                         "CurSorPosAfterPaste",
                         "NotFoundMode",
                         "DispMemorialDay",
                         "ColorOfMemorialDay",
                         "HLComment",
                         "HLKakko",
                         "HLCommand",
                         "HLKeyWordA",
                         "HLKeyWordB",
                         "HLKeyWordKanA",
                         "HLKeyWordKanB",
                         "HLKeyWordKigoA",
                         "HLKeyWordKigoB",
                         "HLCommentStyle",
                         "HLKakkoStyle",
                         "HLCommandStyle",
                         "HLKeyWordAStyle",
                         "HLKeyWordBStyle",
                         "HLCommentColor",
                         "HLKakkoColor",
                         "HLCommandColor",
                         "HLKeyWordAColor",
                         "HLKeyWordBColor",
                         "HighLight",
                         "UnselectAfterCopy",
                         "DeleteSelectedStr",
                         "AddPageMode",
                         "OpenIME",
                         "BackUp",
                         "DoGazoRefresh",
                         "GazoRefreshInterval",
                         "FusenAutoRead",
                         "URLMail",
                         "AutoOpenFile",
                         "BackUpDeapth",
                         "OpenCountOfFileSlim",
                         "HideImageArea",
                         "TypeOfDateForTextOutput"};
  // The streamed name reports each missing value by itself, so one run lists every value the
  // shutdown left out.
  for (const char* n : names) EXPECT_TRUE(s.ValueExists(n)) << n;
  // The stored values match what was checked on screen: 83 from the first splitter column, Top
  // from the fitted rectangle, and TextImageWH derived from layout 2 and the fitted width and
  // height.
  EXPECT_EQ(s.ReadInteger("BunruiWidth"), 83);
  EXPECT_EQ(s.ReadInteger("Top"), want.top);
  EXPECT_EQ(s.ReadInteger("TextImageWH"), DeriveTextImageWH(2, want.width, want.height));
  s.CloseKey();

  // The welcome text is shown once only.
  Start();
  // The store now holds the values written by the shutdown above, so this start is not a first
  // run.
  EXPECT_EQ(TextOf(), "");
}

// The stored rectangle is taller than the screen and as wide as it. The form pulls it back to 50
// px from each side and 10 px from top and bottom; a 1920x1080 screen, for example, gives
// 1820x1060 at (50,10).
TEST_F(MainFormTest, StoredWindowLargerThanTheScreenIsPulledBack) {
  QRect screen = QGuiApplication::primaryScreen()->geometry();
  WriteRoot([&](settings::SettingsStore& s) {
    s.WriteInteger("Top", 100);
    s.WriteInteger("Height", screen.height() + 50);
    s.WriteInteger("Left", 300);
    s.WriteInteger("Width", screen.width());
    s.WriteInteger("DisplayStatusBar", 1);
    // A skip count of 5 rebuilds the texts and the tool tip of the ten-page commands from this
    // count, while their F9 shortcut stays the same.
    s.WriteInteger("MiddleSkipPageCount", 5);
    // With this off, the caption labels above the fields are hidden, and the header splitter is
    // expected at 21 px high.
    s.WriteBool("SmallCaptionDisp", false);
  });
  TSDIAppForm& f = Start();
  EXPECT_EQ(f.pos(), QPoint(50, 10));
  EXPECT_EQ(f.size(), QSize(screen.width() - 100, screen.height() - 20));
  EXPECT_FALSE(f.StatusBar->isVisible());
  EXPECT_EQ(TextOf(), "");  // not a first run
  EXPECT_EQ(f.Action("TenPriorItem")->text(), "5ページ戻る(&Q)");
  EXPECT_EQ(f.Action("TenPriorItem")->shortcut(), QKeySequence(Qt::Key_F9));
  EXPECT_EQ(f.Action("TenNextItem")->text(), "5ページ進む(&M)");
  EXPECT_EQ(f.ToolButton("TenNextSpeedButton")->toolTip(), "5ページ進む (F12)");
  EXPECT_FALSE(f.Labels[0]->isVisible());
  EXPECT_EQ(f.Panel1->height(), 21);
  // The window never becomes smaller than 445 x 200.
  f.resize(100, 100);
  // Processing events lets the resize and the window's minimum-size clamp take effect before the
  // size is read.
  QApplication::processEvents();
  EXPECT_EQ(f.size(), QSize(445, 200));
}

// A path given as an argument is opened directly, with no file dialog. The caption is built by
// WindowCaption from the full path, and the first record is shown.
TEST_F(MainFormTest, ArgumentOpensWithoutADialogAndShowsTheFirstPage) {
  QString path = Sample("Diary");
  TSDIAppForm& f = Start({path});
  EXPECT_EQ(prompter_.file_dialogs, 0);
  ASSERT_TRUE(f.FileIsOpen());
  EXPECT_EQ(f.windowTitle(), QString::fromStdString(WindowCaption("SoraKumo", path.toStdString())));
  EXPECT_TRUE(f.windowTitle().endsWith("/Diary.dbf）"));
  EXPECT_EQ(f.RecNoLabel->text(), "1 ");
  // A separate Table instance in the same process probes the window's hold on the file; its Open
  // must fail while the window has the file.
  store::Table t;
  ASSERT_FALSE(t.Open(path.toStdString()).ok());  // held exclusively while open
  EXPECT_EQ(f.TitleEdit->text().toStdString().empty(), false);
  EXPECT_FALSE(TextOf().empty());
  EXPECT_TRUE(f.Action("NextItem")->isEnabled());
  EXPECT_FALSE(f.Panel3->isHidden());  // the image side shows with a page
  Stop();
  // After the shutdown, the path is stored in CP932 twice, under LastAccessedDBFileName and
  // DBFileName. The per-file key, reached by the lower-case name, holds an open count of 1 and the
  // five field captions.
  settings::SettingsStore s = Store();
  s.OpenKey(settings::kRootKey, false);
  EXPECT_EQ(cp932::ToUtf8(s.ReadString("LastAccessedDBFileName")), path.toStdString());
  EXPECT_EQ(cp932::ToUtf8(s.ReadString("DBFileName")), path.toStdString());
  s.OpenKey(settings::PerFileKeyPath("diary.dbf"), false);
  EXPECT_EQ(s.ReadInteger("OpenCount"), 1);
  EXPECT_EQ(s.ReadStringList("Caption").size(), 5u);
}

// All three starts share one store, so each WriteRoot adds to what earlier writes and shutdowns
// left. The second start still sees AutoOpenFile set from the first write, and the third still
// sees the stored last file.
TEST_F(MainFormTest, AutoOpenFile) {
  // Set with an empty last file: nothing opens and nothing is asked.
  WriteRoot([](settings::SettingsStore& s) { s.WriteBool("AutoOpenFile", true); });
  TSDIAppForm& f = Start();
  EXPECT_FALSE(f.FileIsOpen());
  EXPECT_EQ(prompter_.file_dialogs, 0);
  EXPECT_TRUE(prompter_.shown.empty());
  Stop();
  // Set with a last file: it opens.
  QString path = Sample("Auto");
  WriteRoot([&](settings::SettingsStore& s) {
    s.WriteString("LastAccessedDBFileName", path.toStdString());
  });
  EXPECT_TRUE(Start().FileIsOpen());
  Stop();
  // Not set: the last file is only offered in the dialog.
  WriteRoot([](settings::SettingsStore& s) { s.WriteBool("AutoOpenFile", false); });
  EXPECT_FALSE(Start().FileIsOpen());
}

TEST_F(MainFormTest, OpenFailuresKeepTheOpenFile) {
  QString good = Sample("Good");
  Sample("Other");
  // notes.txt is a byte-for-byte copy of a good page file, so its refusal rests on the extension
  // alone.
  QFile::copy(good, Path("notes.txt"));
  TSDIAppForm& f = Start({good});
  ASSERT_TRUE(f.FileIsOpen());

  // Another program holds the file.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  if (child == 0) {
    int fd = ::open(Path("Other.dbf").toLocal8Bit().constData(), O_RDWR);
    flock(fd, LOCK_EX);
    (void)!write(ready[1], "x", 1);
    // pause keeps the child, and with it the lock, alive until the parent kills it after the
    // cases.
    pause();
    _exit(0);
  }
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);

  // A folder given a page file's name, so the open meets a directory and must name it as one.
  QDir().mkdir(Path("a.dbf"));
  {
    QFile text(Path("notes.dbf"));  // a text file that only looks like a page file by its name
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("買い物: 牛乳, 卵, 食パン, コーヒー豆\n");
  }
  // The scripted prompter records each message as "caption|text". This shared middle part sits
  // between the path and the reason specific to each case.
  const QString cannot =
      " を開くことができません。\n\nすでに開かれているか，または存在しないものと思われます。\n\n";
  const QString held = "このプログラムまたは他のプログラムがすでに開いています。";
  struct Case {
    QString path;
    QString message;
  } cases[] = {
      {Path("notes.txt"), "お知らせ|拡張子が \"dbf\" でないので，オープンできません。"},
      {Path("missing.dbf"),
       "お知らせ|" + Path("missing.dbf") + cannot + "そのファイルは存在しません。"},
      {Path("a.dbf"),
       "お知らせ|" + Path("a.dbf") + cannot + "それはフォルダで，ページファイルではありません。"},
      {Path("notes.dbf"), "お知らせ|" + Path("notes.dbf") + cannot +
                              "dBASE のファイル（ページファイル）ではありません。"},
      {Path("Other.dbf"), "お知らせ|" + Path("Other.dbf") + cannot + held},
      {good, "お知らせ|" + good + cannot + held},  // this very file, already open here
  };
  // Each case queues one path for the open dialog to return, and clears the recorded messages
  // first, so exactly the one message from this attempt is compared. The file open here and the
  // file locked by the child both get the same held message.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    prompter_.shown.clear();
    prompter_.files.push_back(c.path);
    Trigger("OpenItem");
    EXPECT_EQ(prompter_.last_title, "オープンするファイル名");
    ASSERT_EQ(prompter_.shown.size(), 1u);
    EXPECT_EQ(prompter_.shown[0], c.message);
    EXPECT_TRUE(f.FileIsOpen());
    EXPECT_EQ(f.session().Path(), good);
  }
  // The child is killed before the cancel check so its lock does not outlive the loop, and waitpid
  // reaps it.
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);

  // Cancelling the dialog changes nothing.
  prompter_.files.push_back(std::nullopt);
  Trigger("OpenItem");
  EXPECT_EQ(f.session().Path(), good);
}

// Creating over an existing file asks once before replacing it. After Yes, the new file holds one
// page dated today with empty text, shown in page order, and the category list keeps its five
// defaults with none selected.
TEST_F(MainFormTest, CreateOverAnExistingFileStartsWithOneDatedPage) {
  QString path = Sample("Fresh");
  TSDIAppForm& f = Start();
  // The dialog returns the sample's own path, so the overwrite question is certain to come.
  prompter_.files.push_back(path);
  prompter_.answers.push_back(true);  // replace it
  Trigger("NewItem");
  EXPECT_EQ(prompter_.last_title, "作成するファイル名");
  ASSERT_EQ(prompter_.shown.size(), 1u);
  EXPECT_EQ(prompter_.shown[0], "お尋ね|同名のファイルが存在します。上書きしますか？");
  ASSERT_TRUE(f.FileIsOpen());
  EXPECT_EQ(f.RecNoLabel->text(), "1 ");
  QDate today = QDate::currentDate();
  // The screen date goes through Navigator::FormatDate and the stored DATE field through yyyyMMdd,
  // both taken from today's clock, so display and storage are checked against the same day.
  EXPECT_EQ(f.DateEdit->text(),
            browse::Navigator::FormatDate({today.year(), today.month(), today.day()}));
  EXPECT_TRUE(f.Action("PageOrderItem")->isChecked());
  EXPECT_EQ(TextOf(), "");
  // The five default categories and no empty sixth for the page without one.
  EXPECT_EQ(f.BunruiComboBox->count(), 5);
  // -1 shows the empty current text comes from having no selection, not from an added empty entry.
  EXPECT_EQ(f.BunruiComboBox->findText(QString()), -1);
  EXPECT_EQ(f.BunruiComboBox->currentText(), "");
  // Closing releases the file, so the Table below can open it.
  Trigger("SaveCloseItem");
  EXPECT_FALSE(f.FileIsOpen());

  store::Table t;
  ASSERT_TRUE(t.Open(path.toStdString()).ok());
  EXPECT_EQ(t.RecordCount(), 1u);
  ASSERT_TRUE(t.First().ok());
  EXPECT_EQ(t.RecNo(), 1);
  EXPECT_EQ(t.FieldString("DATE"), today.toString("yyyyMMdd").toStdString());
  EXPECT_EQ(t.FieldString("TEXT"), "");

  // Answering No leaves the file alone.
  ASSERT_TRUE(t.Close().ok());
  prompter_.files.push_back(path);
  prompter_.answers.push_back(false);
  Trigger("NewItem");
  // After No the create stops, and no file is open, as none was before.
  EXPECT_FALSE(f.FileIsOpen());
}

TEST_F(MainFormTest, EditsSurviveCloseSaveAndShutdown) {
  QString path = Sample("Edit");
  TSDIAppForm& f = Start({path});
  ASSERT_TRUE(f.FileIsOpen());
  f.TextMemo->SetSelStart(0);
  f.TextMemo->setFocus();
  // Typed ASCII and an input-method commit both go into the text area. TextOf returns CP932 bytes,
  // where each of the three kanji takes two bytes, so "abc" plus them fills the first 3 + 3 x 2 =
  // 9 bytes.
  QTest::keyClicks(f.TextMemo, "abc");
  // An input-method commit event delivers the Japanese text, which keyClicks cannot send.
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("日本語"));
  QApplication::sendEvent(f.TextMemo, &commit);
  f.TitleEdit->setText(QStringLiteral("新しい題"));
  std::string text = TextOf();
  ASSERT_EQ(text.substr(0, 9), "abc" + J("日本語"));

  // Save closes and reopens the same file; the edits are in it and the page is the first.
  Trigger("SaveItem");
  ASSERT_TRUE(f.FileIsOpen());
  EXPECT_EQ(f.session().Path(), path);
  EXPECT_EQ(TextOf(), text);
  EXPECT_EQ(f.TitleEdit->text(), "新しい題");
  EXPECT_TRUE(f.windowTitle().endsWith("/Edit.dbf）"));

  // Close clears the window and disables the file commands.
  Trigger("SaveCloseItem");
  EXPECT_FALSE(f.FileIsOpen());
  EXPECT_EQ(f.windowTitle(), "SoraKumo");
  EXPECT_EQ(f.RecNoLabel->text(), "0 ");
  EXPECT_EQ(TextOf(), "");
  EXPECT_TRUE(f.DateEdit->text().isEmpty());

  // Typed text is written by the shutdown too.
  prompter_.files.push_back(path);
  Trigger("OpenItem");
  ASSERT_TRUE(f.FileIsOpen());
  // The Z goes in front of the saved text, so the stored field must be Z followed by that text.
  f.TextMemo->SetSelStart(0);
  QTest::keyClicks(f.TextMemo, "Z");
  // Stop is called with the typing unsaved, so only the shutdown can have written the Z the Table
  // finds.
  Stop();
  store::Table t;
  ASSERT_TRUE(t.Open(path.toStdString()).ok());
  ASSERT_TRUE(t.First().ok());
  EXPECT_EQ(t.FieldString("TEXT"), "Z" + text);
  EXPECT_EQ(t.FieldString("TITLE"), J("新しい題"));
}

// A character CP932 cannot hold is refused when typed: the text is unchanged, and the fourth
// status panel names the character and its code point. On paste, such characters are replaced by a
// mark, with one message giving their count.
TEST_F(MainFormTest, CharactersThePageCannotHold) {
  QString path = Sample("Chars");
  TSDIAppForm& f = Start({path});
  f.TextMemo->SetSelStart(0);
  f.TextMemo->setFocus();
  std::string before = TextOf();
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("😀"));
  QApplication::sendEvent(f.TextMemo, &commit);
  EXPECT_EQ(TextOf(), before);
  EXPECT_TRUE(f.StatusPanels[3]->text().contains("😀")) << f.StatusPanels[3]->text().toStdString();
  EXPECT_TRUE(f.StatusPanels[3]->text().contains("U+1F600"));

  // Of the four clipboard characters, the emoji and é are replaced (count 2), while 〜 is kept as
  // the bytes 81 60. That gives 1 + 2 x 2 + 2 = 7 bytes.
  QApplication::clipboard()->setText(QStringLiteral("a😀é〜"));
  prompter_.shown.clear();
  f.TextMemo->PasteClip();
  ASSERT_EQ(prompter_.shown.size(), 1u);
  EXPECT_EQ(prompter_.shown[0],
            "お知らせ|ページに保存できない文字 2 個を「〓」に置き換えて貼りつけました。");
  EXPECT_EQ(TextOf().substr(0, 7), "a" + J("〓〓") + "\x81\x60");
}

// Each entry states whether the command is enabled with no file open. With a file open every one
// of them must be enabled, and closing must restore the first state.
TEST_F(MainFormTest, MenuEnablingFollowsTheOpenFile) {
  QString path = Sample("Menus");
  TSDIAppForm& f = Start();
  struct Item {
    const char* name;
    bool without_file;
  } items[] = {
      {"NewItem", true},           {"OpenItem", true},        {"ExitItem", true},
      {"SaveItem", false},         {"SaveCloseItem", false},  {"SlimItem", false},
      {"ExportItem", false},       {"ToTextFileItem", false}, {"MojiFindItem", false},
      {"ReplaceItem", false},      {"NextItem", false},       {"RecordAppendItem", false},
      {"PageOrderItem", false},    {"SetKankyoItem", false},  {"SetFontSizeItem", true},
      {"AddImageFileItem", false}, {"ImageSaveAItem", true},  {"AboutItem", true},
      {"FusenItem", false},        {"PopUpFusenItem", false}, {"CopyPopUpItem", true},
  };
  for (const Item& i : items) EXPECT_EQ(f.Action(i.name)->isEnabled(), i.without_file) << i.name;
  EXPECT_FALSE(f.DateTimePicker->isEnabled());
  EXPECT_TRUE(f.ToolButton("NextBtn")->isEnabled());

  // The repeat-export item is greyed until an export ran.
  f.FileMenuClick();
  EXPECT_FALSE(f.Action("FileOutPutItem")->isEnabled());
  ExchangeOf().SetLastExportKindForTest(2);
  f.FileMenuClick();
  EXPECT_TRUE(f.Action("FileOutPutItem")->isEnabled());
  EXPECT_EQ(f.Action("FileOutPutItem")->text(), "前回と同一条件でHTMLファイルを出力(&T)");

  prompter_.files.push_back(path);
  Trigger("OpenItem");
  ASSERT_TRUE(f.FileIsOpen());
  for (const Item& i : items) EXPECT_TRUE(f.Action(i.name)->isEnabled()) << i.name;
  EXPECT_TRUE(f.DateTimePicker->isEnabled());
  f.FileMenuClick();
  EXPECT_FALSE(f.Action("FileOutPutItem")->isEnabled());  // opening resets the last export

  // The Edit menu with no selection in the text area.
  f.session().SetFocusedArea(3);
  f.TextMemo->SetSelStart(0);
  f.EditMenuClick();
  EXPECT_FALSE(f.Action("UpperLowerItem")->isEnabled());
  EXPECT_FALSE(f.Action("TextCopyItem")->isEnabled());
  EXPECT_EQ(f.Action("MojisuItem")->text(), "テキスト全体の文字数をカウント(&N)");
  // A selection in the title and text on the clipboard.
  QApplication::clipboard()->setText("x");
  f.TitleEdit->setFocus();
  f.TitleEdit->selectAll();
  f.session().SetFocusedArea(1);
  f.EditMenuClick();
  for (const char* n : {"TextCopyItem", "TextCutItem", "TextDeleteItem", "TextPasteItem"})
    EXPECT_TRUE(f.Action(n)->isEnabled()) << n;
  // With the title chosen, Select All is expected disabled, even though the four editing items are
  // on.
  EXPECT_FALSE(f.Action("TextSelectAllItem")->isEnabled());
  // A selection in the text area.
  f.session().SetFocusedArea(3);
  f.TextMemo->setFocus();
  f.TextMemo->SetSelStart(0);
  f.TextMemo->SetSelLength(2);
  f.EditMenuClick();
  EXPECT_TRUE(f.Action("UpperLowerItem")->isEnabled());
  EXPECT_EQ(f.Action("MojisuItem")->text(), "選択領域の文字数をカウント(&N)");
  // TextPopupMenuPopup updates the text area's context menu the way opening it would.
  f.TextPopupMenuPopup();
  EXPECT_TRUE(f.Action("CopyPopUpItem")->isEnabled());
  EXPECT_EQ(f.Action("PopUpPasteToTitleItem")->text(), "(&1) 選択文字列をタイトル欄に貼りつけ");

  Trigger("SaveCloseItem");
  for (const Item& i : items) EXPECT_EQ(f.Action(i.name)->isEnabled(), i.without_file) << i.name;
}

// Five captions stored for the file before it opens replace the defaults everywhere a caption is
// derived: field labels, order-command texts and status tips, field tips, and the popup menu
// items.
TEST_F(MainFormTest, CustomFieldCaptionsRewriteEveryDerivedCaption) {
  QString path = Sample("Custom");
  {
    settings::SettingsStore s = Store();
    s.OpenKey(settings::PerFileKeyPath("custom.dbf"), true);
    s.WriteStringList("Caption", {J("種別"), J("題"), J("著者"), J("日付"), J("写真")});
    ASSERT_TRUE(s.Sync().ok());
  }
  TSDIAppForm& f = Start({path});
  ASSERT_TRUE(f.FileIsOpen());
  EXPECT_EQ(f.Labels[0]->text(), "種別");
  EXPECT_EQ(f.Labels[4]->text(), "写真(1/1)");  // with the count of the first page
  EXPECT_EQ(f.Action("DateFindItem")->text(), "日付検索(&Y)");
  EXPECT_EQ(f.Action("TitleFindItem")->text(), "題検索(&T)");
  EXPECT_EQ(f.Action("BTOrderItem")->text(), "(種別+題)順(&4)");
  EXPECT_EQ(f.Action("BTOrderItem")->statusTip(), "種別(主)，題(副)順にページを表示する。");
  EXPECT_EQ(f.ImageFileNameEdit->statusTip(), "ページに関連づけられた写真。直接記入は不可。");
  EXPECT_EQ(f.BunruiComboBox->statusTip(),
            "種別。設定は，右端のボタンで行います。項目の追加は環境設定で。");
  f.TextMemo->SetSelStart(0);
  f.TextMemo->SetSelLength(1);
  f.TextPopupMenuPopup();
  EXPECT_EQ(f.Action("PopUpPasteToSubtitleItem")->text(), "(&2) 選択文字列を著者欄に貼りつけ");

  // A file whose stored captions are too few gets the defaults, written back.
  QString other = Sample("Short");
  {
    settings::SettingsStore s = Store();
    s.OpenKey(settings::PerFileKeyPath("short.dbf"), true);
    s.WriteStringList("Caption", {J("種別")});
    ASSERT_TRUE(s.Sync().ok());
  }
  prompter_.files.push_back(other);
  Trigger("OpenItem");
  EXPECT_EQ(f.Labels[0]->text(), "分類");
  EXPECT_EQ(f.Action("BTOrderItem")->text(), "(分類+タイトル)順(&4)");
  Stop();
  settings::SettingsStore s = Store();
  s.OpenKey(settings::PerFileKeyPath("short.dbf"), false);
  EXPECT_EQ(s.ReadStringList("Caption").size(), 5u);
}

// An open count above ten, or an index of the old form, makes the open ask about slimming, and
// declining still opens the file. Once the question is asked the count is 0; a later open through
// the dialog makes it 1, and the reopen done by Save leaves it at 1.
TEST_F(MainFormTest, OpenCountAndOldFilesAskForSlimming) {
  const QString slim_question =
      "ファイルのスリム化|ファイルのスリム化を実行しますか。\n\n"
      "実行すると，ファイルの贅肉が落ちてファイルサイズが小さくなり，処理速度が少し向上します。\n\n"
      "なお，これによってデータの内容が変化することはありません。\n";
  QString path = Sample("Count");
  {
    settings::SettingsStore s = Store();
    s.OpenKey(settings::PerFileKeyPath("count.dbf"), true);
    s.WriteInteger("OpenCount", 11);
    ASSERT_TRUE(s.Sync().ok());
  }
  prompter_.answers.push_back(false);  // 11 > 10: slimming is offered
  TSDIAppForm& f = Start({path});
  ASSERT_TRUE(f.FileIsOpen());
  ASSERT_EQ(prompter_.shown.size(), 1u);
  EXPECT_EQ(prompter_.shown[0], slim_question);
  // Each call reads from a fresh store. The default of -1 tells a missing value apart from a
  // stored 0.
  auto count = [&] {
    settings::SettingsStore s = Store();
    s.OpenKey(settings::PerFileKeyPath("count.dbf"), false);
    return s.ReadInteger("OpenCount", -1);
  };
  // The count is reset once the question has been asked, even though the answer was No.
  EXPECT_EQ(count(), 0);
  Trigger("SaveCloseItem");
  prompter_.files.push_back(path);
  Trigger("OpenItem");
  EXPECT_EQ(count(), 1);
  Trigger("SaveItem");  // reopening does not count
  EXPECT_EQ(count(), 1);

  // A file whose first index key is not upper-cased is old: slimming is offered at once.
  QString old = Path("Old.dbf");
  // The current page-file tags are copied and only the first expression is changed, so this file
  // differs from a new one in that alone.
  std::vector<store::TagSpec> tags = store::PageFileTags();
  tags[0].expr = "SUBTITLE+DTOS(DATE)";
  ASSERT_TRUE(store::Table::Create(old.toStdString(), store::PageRecordFields(), tags).ok());
  prompter_.shown.clear();
  prompter_.answers.push_back(false);
  prompter_.files.push_back(old);
  Trigger("OpenItem");
  EXPECT_TRUE(f.FileIsOpen());
  ASSERT_EQ(prompter_.shown.size(), 1u);
  EXPECT_EQ(prompter_.shown[0], slim_question);
}

TEST_F(MainFormTest, ExportTargetChecks) {
  TSDIAppForm& f = Start();
  QString target = Path("out.txt");
  // Checked and written at once: an empty file takes the target's place.
  auto check = [&](const QString& path, const char* ext) {
    exchange::AsideFile out;
    return shell::CheckSaveFileName(f, path, ext, &out) && out.Commit().ok();
  };
  // Wrong extension: refused before anything is written.
  EXPECT_FALSE(check(Path("out.htm"), "txt"));
  EXPECT_EQ(prompter_.shown.back(), "お知らせ|拡張子が \"txt\" でないので，書き込めません。");
  EXPECT_FALSE(QFile::exists(Path("out.htm")));
  // A new file is created empty.
  EXPECT_TRUE(check(target, "txt"));
  EXPECT_TRUE(QFile::exists(target));
  // An existing one: replaced only after Yes.
  {
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("keep");
  }
  // No on the overwrite question keeps the four bytes of "keep"; Yes replaces them with the empty
  // result.
  prompter_.answers.push_back(false);
  EXPECT_FALSE(check(target, "txt"));
  EXPECT_EQ(QFileInfo(target).size(), 4);
  prompter_.answers.push_back(true);
  EXPECT_TRUE(check(target, "txt"));
  EXPECT_EQ(QFileInfo(target).size(), 0);
  // A folder that does not exist.
  EXPECT_FALSE(check(Path("no/such/dir/out.txt"), "txt"));
  EXPECT_EQ(prompter_.shown.back(),
            "お知らせ|指定されたファイルが開けません。\n\n"
            "他のアプリケーションで開かれているか，書き込み禁止ファイルです。");
}

TEST_F(MainFormTest, TextOnlyLayoutNeverShowsTheImageSide) {
  // With this layout the image side stays hidden even with a page shown, unlike the argument open
  // above, where a page brings it up.
  WriteRoot([](settings::SettingsStore& s) { s.WriteInteger("TextImageLocation", 4); });
  TSDIAppForm& f = Start({Sample("TextOnly")});
  ASSERT_TRUE(f.FileIsOpen());
  EXPECT_TRUE(f.Panel3->isHidden());
  EXPECT_EQ(f.AboutBox->windowTitle(), "そらくも帖 ﾊﾞｰｼﾞｮﾝ情報");
}

// The keys of the command table reach their commands from the text area, where the text area
// would otherwise take some of them for itself (Ctrl+Z, Ctrl+Y).
TEST_F(MainFormTest, ShortcutsReachTheirCommandsFromTheTextArea) {
  TSDIAppForm& f = Start({Sample("Keys")});
  ASSERT_TRUE(f.FileIsOpen());
  // Shortcuts are dispatched only to the active window, so this waits for the window manager to
  // activate it before any key is sent.
  QApplication::setActiveWindow(&f);
  f.TextMemo->setFocus();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  struct Key {
    const char* item;
    QKeySequence keys;
  } keys[] = {
      {"UndoItem", QKeySequence("Alt+Backspace")},
      {"RecordAppendItem", QKeySequence("Ctrl+Z")},
      {"NextItem", QKeySequence("F11")},
      {"FirstItem", QKeySequence("Ctrl+F9")},
      {"MojiFindItem", QKeySequence("Ctrl+H")},
      {"JumpPageNumItem", QKeySequence("Ctrl+J")},
      {"AddImageFileItem", QKeySequence("Ctrl+Alt+A")},
  };
  std::string before = TextOf();
  QTest::keyClicks(f.TextMemo, "x");             // something to undo
  prompter_.file_lists.push_back(std::nullopt);  // the add dialog, cancelled
  for (const Key& k : keys) {
    int fired = 0;
    // The counter is connected only while this action's key is sent, so each key must fire its own
    // action exactly once.
    auto c = QObject::connect(f.Action(k.item), &QAction::triggered, [&] { ++fired; });
    QTest::keySequence(f.TextMemo, k.keys);
    QObject::disconnect(c);
    EXPECT_EQ(fired, 1) << k.item;
  }
  // The text equals the text before the x was typed, so Alt+Backspace undid the x and no later key
  // put text into the area.
  EXPECT_EQ(TextOf(), before);
}

// A page file without a text index: the window builds one in the background, with its progress
// and a stop button in the status bar; pages written meanwhile stay found; a stopped build leaves
// no file behind and the searches read every page.
TEST_F(MainFormTest, TextIndexBuiltInTheBackground) {
  // It is called on the class before Start, so the open below starts the build.
  shell::PageFileSession::SetBuildTextIndex(true);
  const QString path = Sample("Diary");
  TSDIAppForm& f = Start({path});
  shell::PageFileSession& s = f.session();
  // Start returns with the build still running, so the edit below lands while it reads the file.
  ASSERT_TRUE(s.TextIndexBuilding());
  EXPECT_NE(f.findChild<QToolButton*>("StopTextIndexBuild"), nullptr);
  // A page written while the build reads the file.
  store::Table& t = s.table();
  ASSERT_TRUE(t.GotoBookmark(3).ok());
  ASSERT_TRUE(t.Edit().ok());
  ASSERT_TRUE(t.SetFieldString("TEXT", J("索引の作成中に書いた")).ok());
  ASSERT_TRUE(t.Post().ok());
  // This blocks until the build ends, so the checks after it see its finished state.
  s.WaitForTextIndex();
  EXPECT_FALSE(s.TextIndexBuilding());
  // The stop button is deleted through a deferred delete, so posting those events makes it gone
  // before findChild looks.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(f.findChild<QToolButton*>("StopTextIndexBuild"), nullptr);
  ASSERT_TRUE(t.text_index().usable()) << t.text_index().Describe();
  EXPECT_EQ(f.StatusPanels[3]->text(), "全文索引を作成しました。");
  store::PageSet c;
  // Candidates gives the pages that may hold the words. Record 3, written during the build, must
  // be among them.
  ASSERT_TRUE(t.text_index().Candidates({J("作成中に")}, true, t.RecordCount(), &c));
  EXPECT_TRUE(c.Has(3));
  Stop();
  {
    store::Table closed;
    // Reopened without the window, the index left by the build and the shutdown is still usable.
    ASSERT_TRUE(closed.Open(path.toStdString(), store::PageFileOptions(true)).ok());
    EXPECT_TRUE(closed.text_index().usable()) << closed.text_index().Describe();
  }

  // Stopped: nothing is left of it.
  const std::string big = Path("Big.dbf").toStdString();
  // The project's tool writes 30000 pages, so the build is still running when the stop button is
  // clicked; a nonzero exit status fails here.
  ASSERT_EQ(std::system((std::string(SORAKUMO_TOOL) + " generate " + big +
                         " --pages 30000 --seed 2 2>/dev/null")
                            .c_str()),
            0);
  TSDIAppForm& g = Start({QString::fromStdString(big)});
  ASSERT_TRUE(g.session().TextIndexBuilding());
  g.findChild<QToolButton*>("StopTextIndexBuild")->click();
  g.session().WaitForTextIndex();
  EXPECT_EQ(g.StatusPanels[3]->text(),
            "全文索引の作成を中止しました。検索はすべてのページを読みます。");
  EXPECT_FALSE(g.session().table().text_index().usable());
  // Neither the index nor its .new working file remains after the stop.
  EXPECT_FALSE(fs::exists(store::TextIndex::PathOf(big)));
  EXPECT_FALSE(fs::exists(store::TextIndex::PathOf(big) + ".new"));
  Stop();
}

}  // namespace
// Damage in the title tag that the open does not meet: the step that meets it rebuilds the index
// once, the window tells the user after the command, and the move lands where it should.
TEST_F(MainFormTest, DamagedIndexMetWhileSteppingIsRebuiltAndTold) {
  const std::string path = Path("Damaged.dbf").toStdString();
  // The returned vector gives the record number at each position in title order. Twelve ten-page
  // steps from position 0 therefore land on position 120.
  const std::vector<int> by_title = store::test::MakeTitledPages(path, 300, "title");
  // A leaf of tag T far from the keys an open looks up: its key count made impossible.
  const std::string mdx = store::SiblingPath(path, "mdx");
  const uint32_t root = store::test::TagRoot(mdx, "T");
  ASSERT_NE(root, 0u);
  const std::string m = store::test::ReadBytes(mdx);
  // The leaf's block number is read from an entry in the root's block. File offsets are block
  // numbers times 512, and the patch writes 1000 at the leaf's start.
  const uint32_t leaf = store::Get32(reinterpret_cast<const unsigned char*>(m.data()) +
                                     size_t(root) * 512 + 8 + 5 * 56);
  store::test::Patch(mdx, size_t(leaf) * 512, store::test::U32(1000));

  TSDIAppForm& f = Start({QString::fromStdString(path)});
  ASSERT_TRUE(f.FileIsOpen());
  // The open reports nothing, so the damage is first met by the stepping below.
  EXPECT_TRUE(prompter_.shown.empty()) << prompter_.shown.front().toStdString();
  Trigger("TOrderItem");
  Trigger("FirstItem");
  for (int i = 0; i < 12; ++i) Trigger("TenNextItem");  // across the damaged leaf
  EXPECT_EQ(f.RecNoLabel->text(), QString::number(by_title[120]) + " ");
  Trigger("LastItem");
  // Five steps back from the last page reach position size - 6, checked against the same title
  // order after the rebuild.
  for (int i = 0; i < 5; ++i) Trigger("PriorItem");
  EXPECT_EQ(f.RecNoLabel->text(), QString::number(by_title[by_title.size() - 6]) + " ");
  int told = 0;
  // Every message is scanned, so a second rebuild or a repeated notice would raise the count above
  // 1.
  for (const QString& s : prompter_.shown) told += s.contains("作り直しました") ? 1 : 0;
  EXPECT_EQ(told, 1) << "the rebuild is told once";
  Stop();
  // CheckTableFiles returns an empty list of problems for the files the rebuild and shutdown left.
  EXPECT_EQ(store::CheckTableFiles(path), std::vector<std::string>{});
}

}  // namespace sk::app
