// The environment dialog in the window: what it shows, what OK changes at once and stores, and
// what Cancel leaves.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolButton>
#include <cmath>

#include "app/ui/kankyo_controller.h"
#include "app/ui/kankyo_form.h"
#include "app/ui/test_window.h"
#include "editor/highlight_scan.h"
#include "editor/ui/highlight_form.h"
#include "shell/radio_group.h"
#include "store/test_util.h"

namespace sk::app::test {
namespace {

// Each scripted answer in prompter_ (dialogs, fonts, colors, folders) is used once, in the order
// it was queued, when the code under test asks for that kind of dialog.
class KankyoTest : public MainFormTest {
 protected:
  // Opens the dialog, lets `fill` set its controls, then presses OK (or Cancel).
  void Kankyo(const std::function<void(TKankyoForm&)>& fill, bool ok = true) {
    // The queued callback runs instead of the dialog's own loop. Its return value says whether the
    // dialog counts as accepted: false after Cancel, and after OK only if OK really accepted.
    prompter_.dialogs.push_back([fill, ok](QDialog& d) {
      auto& k = static_cast<TKankyoForm&>(d);
      // Rejected is set first so that result() shows only what the OK click did. If the OK handler
      // keeps the dialog open, the result stays Rejected and the callback returns false.
      k.setResult(QDialog::Rejected);
      fill(k);
      if (!ok) {
        k.BitBtn1->click();
        return false;
      }
      k.OkBitBtn->click();
      return k.result() == QDialog::Accepted;
    });
    // The empty queue afterwards shows that the dialog was opened and consumed its answer, along
    // with any dialogs that fill queued and triggered.
    Trigger("SetKankyoItem");
    EXPECT_TRUE(prompter_.dialogs.empty());
  }
  int RootInteger(const char* name, int missing = -12345) {
    settings::SettingsStore s = Store();
    s.OpenKey(settings::kRootKey, true);
    return s.ReadInteger(name, missing);
  }
  std::string RootString(const char* name) {
    settings::SettingsStore s = Store();
    s.OpenKey(settings::kRootKey, true);
    return s.ReadString(name);
  }
};

// Every number setting is seeded with 7, so a fallback to a default is visible rather than the old
// value being kept. "x" gives a top margin of 5; empty text and "1.5" give 20 for the side
// margins; "many" gives 10; "?" gives 2; "-" gives an item indent of 2. Values below the range
// move up: interval 100 becomes 500, depth 0 becomes 1, and file slim 0 becomes 10.
TEST_F(KankyoTest, NumberBoxesFallBackAndAreClamped) {
  WriteRoot([](settings::SettingsStore& s) {
    for (const char* n : {"TopMargin", "LeftMargin", "RightMargin", "MiddleSkipPageCount",
                          "TabCount", "ParIndent", "ItemIndent"})
      s.WriteInteger(n, 7);
  });
  TSDIAppForm& f = Start({Sample("S")});
  Kankyo([](TKankyoForm& k) {
    EXPECT_EQ(k.windowTitle(), "環境設定");
    EXPECT_EQ(k.TopMarginEdit->text(), "7");
    k.TopMarginEdit->setText("x");
    k.LeftMarginEdit->setText("");
    k.RightMarginEdit->setText("1.5");
    k.MiddleSkipPageCountEdit->setText("many");
    k.TabCountEdit->setText("?");
    k.ParIndentEdit->setText("z");
    // The itemize button switches which indent edit is enabled: the paragraph indent is turned off
    // and the item indent turned on.
    k.ItemizeModeRadioButton->click();
    EXPECT_FALSE(k.ParIndentEdit->isEnabled());
    EXPECT_TRUE(k.ItemIndentEdit->isEnabled());
    k.ItemIndentEdit->setText("-");
    k.DoGazoRefreshRadioButton->click();
    EXPECT_TRUE(k.GazoRefreshIntervalEdit->isEnabled());
    k.GazoRefreshIntervalEdit->setText("100");
    k.BackUpDeapthEdit->setText("0");
    k.FileSlimEdit->setText("0");
  });
  const settings::MainWindowSettings& c = f.conf();
  EXPECT_EQ(c.TopMargin, 5);
  EXPECT_EQ(c.LeftMargin, 20);
  EXPECT_EQ(c.RightMargin, 20);
  EXPECT_EQ(c.MiddleSkipPageCount, 10);
  EXPECT_EQ(c.TabCount, 2);
  EXPECT_EQ(c.ParIndent, 0);
  EXPECT_EQ(c.ItemIndent, 2);
  EXPECT_TRUE(c.ItemizeMode);
  EXPECT_TRUE(f.Action("TextItemizeModeItem")->isChecked());
  EXPECT_EQ(c.GazoRefreshInterval, 500);
  EXPECT_EQ(c.BackUpDeapth, 1);
  EXPECT_EQ(c.OpenCountOfFileSlim, 10);
  // The margins take effect at once.
  EXPECT_EQ(f.Panel5->maximumHeight(), 5);
  EXPECT_EQ(f.Panel4->maximumWidth(), 20);

  // The upper limits; the skip count renames its commands.
  Kankyo([](TKankyoForm& k) {
    // Values above the range move down: 20000 becomes 10000 and 12 becomes 9. Non-numeric file
    // slim text gives 10 again.
    k.GazoRefreshIntervalEdit->setText("20000");
    k.BackUpDeapthEdit->setText("12");
    k.FileSlimEdit->setText("abc");
    k.MiddleSkipPageCountEdit->setText("25");
  });
  EXPECT_EQ(c.GazoRefreshInterval, 10000);
  EXPECT_EQ(c.BackUpDeapth, 9);
  EXPECT_EQ(c.OpenCountOfFileSlim, 10);
  // The skip command's caption is rebuilt with the new count.
  EXPECT_EQ(f.Action("TenNextItem")->text(), "25ページ進む(&M)");

  // With the refresh off its interval is not read; backups off disable the depth at once, and
  // again when the dialog opens.
  Kankyo([](TKankyoForm& k) {
    // With the refresh off, the "abc" interval is not read, so the stored 10000 is kept. With
    // backups off, the depth ends at 3 rather than the earlier 9.
    k.DontGazoRefreshRadioButton->click();
    EXPECT_FALSE(k.GazoRefreshIntervalEdit->isEnabled());
    k.GazoRefreshIntervalEdit->setText("abc");
    k.BackUpDeapthEdit->setText("abc");
    ASSERT_TRUE(k.BackUpCheckBox->isChecked());
    k.BackUpCheckBox->click();
    EXPECT_FALSE(k.BackUpDeapthEdit->isEnabled());
  });
  EXPECT_EQ(c.GazoRefreshInterval, 10000);
  EXPECT_EQ(c.BackUpDeapth, 3);
  EXPECT_FALSE(c.BackUp);
  // Reopening the dialog fills it from the stored BackUp=false, and that alone leaves the depth
  // edit disabled.
  Kankyo([](TKankyoForm& k) {
    k.AutoOpenFileCheckBox->setChecked(true);
    EXPECT_FALSE(k.BackUpDeapthEdit->isEnabled());
  });
  EXPECT_TRUE(c.AutoOpenFile);
}

// Cancel after several changes leaves the whole settings struct equal to its earlier copy and the
// status bar visible. Nothing from the dialog is applied before OK.
TEST_F(KankyoTest, CancelChangesNothing) {
  TSDIAppForm& f = Start({Sample("S")});
  const settings::MainWindowSettings before = f.conf();
  // This is the answer the font dialog gives when TextFontButton is pressed.
  prompter_.fonts.push_back({QFont("IPAGothic", 20), QColor(Qt::red)});
  Kankyo(
      [](TKankyoForm& k) {
        k.TopMarginEdit->setText("40");
        k.TextFontButton->click();
        k.StatusBarRadioGroup->SetItemIndex(1);
        k.TextImageRadioGroup->SetItemIndex(4);
        k.HLCommentEdit->setText(";;");
      },
      false);
  EXPECT_EQ(f.conf(), before);
  EXPECT_FALSE(f.StatusBar->isHidden());
}

TEST_F(KankyoTest, ScreenTabTakesEffectAtOnce) {
  TSDIAppForm& f = Start({Sample("S")});
  prompter_.fonts.push_back({QFont("IPAGothic", 14), QColor(0, 0, 255)});
  prompter_.colors.push_back(QColor(255, 255, 0));
  Kankyo([](TKankyoForm& k) {
    k.TextFontButton->click();
    EXPECT_EQ(k.TextPanel->font().family(), "IPAGothic");
    k.TextBackColorButton->click();
    k.VScrollRadioGroup->SetItemIndex(2);
    k.StatusBarRadioGroup->SetItemIndex(1);
    // Index 1 of the small-window group clears SmallCaptionDisp, and Labels[1] is hidden at once.
    k.SmallWindowDispRadioGroup->SetItemIndex(1);
  });
  const settings::MainWindowSettings& c = f.conf();
  EXPECT_EQ(c.FontName, "IPAGothic");
  EXPECT_EQ(c.TextFontSizeB, 14);
  // Colours are stored as 0x00BBGGRR. Pure blue (0,0,255) becomes 0xFF0000, and the yellow
  // background (255,255,0) becomes 0x00FFFF.
  EXPECT_EQ(c.FontColor, 0xFF0000);  // blue as 0x00BBGGRR
  EXPECT_EQ(c.TextBackColor, 0x00FFFF);
  EXPECT_EQ(f.TextMemo->font().family(), "IPAGothic");
  EXPECT_EQ(c.VScrollBarMode, 2);
  EXPECT_EQ(f.TextMemo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_TRUE(f.StatusBar->isHidden());
  EXPECT_EQ(c.DisplayStatusBar, 1);
  EXPECT_FALSE(c.SmallCaptionDisp);
  EXPECT_TRUE(f.Labels[1]->isHidden());
  // Stop saves the settings, so the root values can then be read back from the store.
  Stop();
  EXPECT_EQ(RootInteger("TextFontSizeB"), 14);
  EXPECT_EQ(RootInteger("DisplayStatusBar"), 1);
}

// Switching from text-left (0) to text-above (2) derives TextImageWH from Panel2's height before
// the switch. For example, a height of 503 gives lround((503-3)*0.6) = 300.
TEST_F(KankyoTest, TextAboveAfterTextLeftTakesSixTenthsOfTheTextHeight) {
  WriteRoot([](settings::SettingsStore& s) {
    s.WriteInteger("TextImageLocation", 0);
    s.WriteInteger("TextImageWH", 300);
  });
  TSDIAppForm& f = Start({Sample("S")});
  ASSERT_EQ(f.Split->orientation(), Qt::Horizontal);
  // The height is read before the dialog because the layout change alters it.
  const int h = f.Panel2->height();
  Kankyo([](TKankyoForm& k) {
    EXPECT_EQ(k.TextImageRadioGroup->ItemIndex(), 0);
    k.TextImageRadioGroup->SetItemIndex(2);
  });
  EXPECT_EQ(f.conf().TextImageLocation, 2);
  EXPECT_EQ(f.conf().TextImageWH, int(std::lround((h - 3) * 0.6)));
  EXPECT_EQ(f.Split->orientation(), Qt::Vertical);
  EXPECT_EQ(f.Split->widget(0), f.Panel2);
}

TEST_F(KankyoTest, CategoriesAddedAndRemoved) {
  TSDIAppForm& f = Start({Sample("S")});
  // Record 7 carries the category 日記; AfterMove puts it into the combo box.
  ASSERT_TRUE(NavOf().GotoRecNo(7));
  NavOf().AfterMove(true, true);
  ASSERT_EQ(f.BunruiComboBox->currentText(), "日記");
  Kankyo([this](TKankyoForm& k) {
    // Tab 4, the file tab, is enabled because a page file is open.
    EXPECT_TRUE(k.PageControl->isTabEnabled(4));
    EXPECT_EQ(k.FileNamePanel->text(), "S.dbfファイルに対する設定");
    EXPECT_EQ(k.BunruiGroupBox->title(), "分類項目の追加・削除");
    ASSERT_GT(k.BunruiListBox->count(), 1);
    EXPECT_EQ(k.BunruiListBox->item(0)->text(), "");
    const int n = k.BunruiListBox->count();
    // Already listed: the box is cleared, nothing said.
    k.AddEdit->setText(" 日記 ");
    k.AddButton->click();
    EXPECT_EQ(k.AddEdit->text(), "");
    EXPECT_EQ(k.BunruiListBox->count(), n);
    EXPECT_TRUE(prompter_.shown.back().startsWith("dialog|"));
    // 21 bytes: the length message, nothing added.
    k.AddEdit->setText(QString(10, QChar(0x3042)) + "x");
    k.AddButton->click();
    EXPECT_EQ(prompter_.shown.back(),
              "お知らせ|文字長が20バイトを越えています。\n20バイト以下に修正してください。");
    EXPECT_EQ(k.BunruiListBox->count(), n);
    k.AddEdit->setText("山歩き");
    k.AddButton->click();
    EXPECT_EQ(k.BunruiListBox->count(), n + 1);
    // After an add, the selection returns to the empty row 0.
    EXPECT_EQ(k.BunruiListBox->currentRow(), 0);
    // The page's own category taken off the list.
    const auto found = k.BunruiListBox->findItems("日記", Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    k.BunruiListBox->setCurrentItem(found[0]);
    // setCurrentItem does not emit a click, so the handler is called directly. It copies the
    // chosen text into DeleteEdit.
    k.BunruiListBoxClick();
    EXPECT_EQ(k.DeleteEdit->text(), "日記");
    k.DeleteButton->click();
    EXPECT_EQ(k.BunruiListBox->count(), n);
    EXPECT_EQ(k.DeleteEdit->text(), "");
    // The empty row is never deleted.
    k.BunruiListBox->setCurrentRow(0);
    k.DeleteEdit->setText("x");
    k.DeleteButton->click();
    EXPECT_EQ(k.BunruiListBox->count(), n);
  });
  const std::vector<std::string>& list = NavOf().CategoryList();
  EXPECT_NE(std::find(list.begin(), list.end(), J("山歩き")), list.end());
  EXPECT_EQ(std::find(list.begin(), list.end(), J("日記")), list.end());
  EXPECT_GE(f.BunruiComboBox->findText("山歩き"), 0);
  // The page keeps its category, shown and written.
  EXPECT_EQ(f.BunruiComboBox->currentText(), "日記");
  Trigger("NextItem");
  ASSERT_TRUE(NavOf().GotoRecNo(7));
  EXPECT_EQ(f.session().table().FieldString("BUNRUI"), J("日記"));
  settings::SettingsStore s = Store();
  // The category list is stored under the per-file key named after the .dbf file, as "Bunrui".
  s.OpenKey(settings::PerFileKeyPath("S.dbf"), true);
  const std::vector<std::string> stored = s.ReadStringList("Bunrui");
  EXPECT_NE(std::find(stored.begin(), stored.end(), J("山歩き")), stored.end());
}

TEST_F(KankyoTest, FieldCaptionsChangedAndStored) {
  TSDIAppForm& f = Start({Sample("S")});
  Kankyo([](TKankyoForm& k) {
    EXPECT_EQ(k.TitleCaptionEdit->text(), "タイトル");
    k.TitleCaptionEdit->setText("題名");
    // An empty caption shows an empty label rather than falling back to the default.
    k.BunruiCaptionEdit->setText("");
    k.UserNameEdit->setText("空野 雲子");
  });
  EXPECT_EQ(RootString("MyName"), J("空野 雲子"));
  EXPECT_EQ(f.Labels[1]->text(), "題名");
  EXPECT_EQ(f.Labels[0]->text(), "");
  // The search command's caption is built from the field caption.
  EXPECT_EQ(f.Action("TitleFindItem")->text(), "題名検索(&T)");
  Stop();
  // On restart the captions come back from the store for that file.
  Start({Path("S.dbf")});
  EXPECT_EQ(form_->Labels[1]->text(), "題名");
}

TEST_F(KankyoTest, MemorialColourShownAtOnceAndStoredOnlyOnOk) {
  TSDIAppForm& f = Start({Sample("S")});
  ASSERT_TRUE(NavOf().GotoRecNo(7));
  NavOf().AfterMove(true, true);
  ASSERT_EQ(f.MemorialLabel->text(), "元旦");
  const int before = f.conf().ColorOfMemorialDay;
  const QColor green(0, 128, 0);
  prompter_.colors.push_back(green);
  Kankyo(
      [&](TKankyoForm& k) {
        // The pick reaches the window through on_memorial_color while the dialog is still open.
        // Cancel does not undo the window's colour, but it leaves both the setting and the store
        // unchanged.
        k.MemorialColorSpeedButton->click();
        EXPECT_EQ(k.SampleColorPanel->palette().color(QPalette::WindowText), green);
        // The window shows it before the dialog closes.
        EXPECT_EQ(f.MemorialLabel->palette().color(QPalette::ButtonText), green);
      },
      false);
  EXPECT_EQ(f.MemorialLabel->palette().color(QPalette::ButtonText), green);
  EXPECT_EQ(f.conf().ColorOfMemorialDay, before);
  EXPECT_EQ(RootInteger("ColorOfMemorialDay"), -12345);

  // OK stores it at once; "表示しない" hides the name.
  prompter_.colors.push_back(green);
  Kankyo([](TKankyoForm& k) { k.MemorialColorSpeedButton->click(); });
  // Green (0,128,0) is stored as 0x00BBGGRR, which gives 0x008000.
  EXPECT_EQ(f.conf().ColorOfMemorialDay, 0x008000);
  EXPECT_EQ(RootInteger("ColorOfMemorialDay"), 0x008000);
  // "記念日設定・変更" opens the memorial list over the dialog.
  Kankyo([this](TKankyoForm& k) {
    // This queued answer closes the memorial list dialog that SetMemorialButton opens on top of
    // the environment dialog.
    prompter_.dialogs.push_back([](QDialog&) { return false; });
    k.SetMemorialButton->click();
    EXPECT_EQ(prompter_.shown.back(), "dialog|記念日リスト");
    // The second memorial button stores DispMemorialDay 0 and clears the label.
    k.MemorialRadioButton1->click();
  });
  EXPECT_EQ(f.MemorialLabel->text(), "");
  EXPECT_EQ(RootInteger("DispMemorialDay"), 0);
}

TEST_F(KankyoTest, KeywordsEditedHighlightThePage) {
  const QString path = Path("K.dbf");
  store::test::MakePageFile(path.toStdString(),
                            {{"b", "t", "", "20240101", J("zebra 縞馬 @@ // note"), "", ""}});
  TSDIAppForm& f = Start({path});
  // Collects the spans of the first text block that are drawn in the colour of keyword set A,
  // converted from its stored BGR value.
  auto kinds = [&f] {
    QStringList out;
    const QTextBlock b = f.TextMemo->document()->firstBlock();
    for (const QTextLayout::FormatRange& r : b.layout()->formats())
      if (r.format.foreground().color() == editor::ColorFromBgr(uint32_t(f.conf().HLKeyWordAColor)))
        out << b.text().mid(r.start, r.length);
    return out;
  };
  EXPECT_TRUE(kinds().isEmpty());
  Kankyo([this](TKankyoForm& k) {
    // The defaults: the double-byte keyword of set A is listed.
    EXPECT_EQ(TKankyoForm::GridRows(k.HLKeyWordAStringGrid), QStringList{"●"});
    EXPECT_EQ(k.HLCommentEdit->text(), "//,%");
    // OK sorts the grid entries by kind: "zebra" goes to HLKeyWordA, the trimmed "縞馬" to
    // HLKeyWordKanA, and "@@" to HLKeyWordKigoA. "two words" and "x1" end up in none of them, and
    // the empty row is skipped.
    TKankyoForm::SetGridRows(k.HLKeyWordAStringGrid,
                             {"zebra", " 縞馬 ", "@@", "two words", "", "x1"});
    k.HLCommentEdit->setText("");
    prompter_.dialogs.push_back([](QDialog& d) {
      static_cast<editor::THighLightForm&>(d).BoldCheckBox->setChecked(true);
      return true;
    });
    k.HLStyleButtons[3]->click();
    // The grid previews the chosen style in its own font before OK.
    EXPECT_TRUE(k.HLKeyWordAStringGrid->font().bold());
  });
  const settings::MainWindowSettings& c = f.conf();
  EXPECT_EQ(c.HLKeyWordA, std::vector<std::string>{"zebra"});
  EXPECT_EQ(c.HLKeyWordKanA, std::vector<std::string>{J("縞馬")});
  EXPECT_EQ(c.HLKeyWordKigoA, std::vector<std::string>{"@@"});
  EXPECT_TRUE(c.HLComment.empty());
  EXPECT_EQ(c.HLKeyWordAStyle & 1, 1);
  EXPECT_EQ(kinds(), (QStringList{"zebra", "縞馬", "@@"}));
}

TEST_F(KankyoTest, KeywordGridGrowsAtItsEnd) {
  Start({Sample("S")});
  Kankyo([](TKankyoForm& k) {
    QTableWidget* g = k.HLKeyWordBStringGrid;
    EXPECT_GE(g->rowCount(), 5);
    const int rows = g->rowCount();
    g->setCurrentCell(0, 0);
    // Return moves down a row and reports the key as handled. Down on a row that is not the last
    // returns false and leaves the move to the grid.
    EXPECT_TRUE(k.GridKeyDown(g, Qt::Key_Return));
    EXPECT_EQ(g->currentRow(), 1);
    EXPECT_FALSE(k.GridKeyDown(g, Qt::Key_Down));  // the grid's own step
    g->setCurrentCell(rows - 1, 0);
    // On the last row, Down appends a row and moves into it; Enter does the same on the new last
    // row.
    EXPECT_TRUE(k.GridKeyDown(g, Qt::Key_Down));
    EXPECT_EQ(g->rowCount(), rows + 1);
    EXPECT_EQ(g->currentRow(), rows);
    EXPECT_TRUE(k.GridKeyDown(g, Qt::Key_Enter));
    EXPECT_EQ(g->rowCount(), rows + 2);
  });
}

TEST_F(KankyoTest, ImageFolderAddedIsSearched) {
  QDir().mkpath(Path("pics"));
  QImage img(8, 8, QImage::Format_RGB32);
  img.fill(Qt::blue);
  ASSERT_TRUE(img.save(Path("pics/only_here.png")));
  TSDIAppForm& f = Start({Sample("S")});
  // The file is not found before its folder is added to the search path.
  EXPECT_FALSE(ImagesOf().SearchPath().Find("only_here.png"));
  prompter_.folders.push_back(Path("pics"));
  Kankyo([this](TKankyoForm& k) {
    EXPECT_EQ(k.imageFileDirEdit->text(), "");
    k.AddImageDirButton->click();
    // The folder chooser starts at the window's start_dir.
    EXPECT_EQ(prompter_.last_folder_start, form_->start_dir());
    EXPECT_EQ(k.imageFileDirEdit->text(), Path("pics"));
  });
  EXPECT_EQ(ImagesOf().SearchPath().Find("only_here.png"),
            Path("pics/only_here.png").toStdString());
  EXPECT_EQ(RootString("ImageDir"), Path("pics").toStdString());
  // Reopening the dialog shows the stored folder.
  Kankyo([this](TKankyoForm& k) { EXPECT_EQ(k.imageFileDirEdit->text(), Path("pics")); });
  (void)f;
}

TEST_F(KankyoTest, WrapWidthThatIsNoNumberKeepsTheDialogOpen) {
  TSDIAppForm& f = Start({Sample("S")});
  Kankyo([this, &f](TKankyoForm& k) {
    // The second button is the default; it leaves the width edit disabled.
    EXPECT_TRUE(k.OrikaeshiRadioButton2->isChecked());
    EXPECT_FALSE(k.MaxOrikaeshiHabaEdit->isEnabled());
    k.OrikaeshiRadioButton1->click();
    EXPECT_TRUE(k.MaxOrikaeshiHabaEdit->isEnabled());
    k.MaxOrikaeshiHabaEdit->setText("abc");
    k.TopMarginEdit->setText("9");
    // Non-numeric wrap text makes OK report an error and keep the dialog open. Settings applied
    // before the wrap width, such as TopMargin 9, are not rolled back.
    k.OkBitBtn->click();
    EXPECT_NE(k.result(), QDialog::Accepted);
    EXPECT_TRUE(prompter_.shown.back().startsWith("error|")) << prompter_.shown.back().toStdString();
    // What comes before the wrap width has been applied.
    EXPECT_EQ(f.conf().TopMargin, 9);
    // The fixture's own OK click then succeeds with 12.5.
    k.MaxOrikaeshiHabaEdit->setText("12.5");
  });
  EXPECT_DOUBLE_EQ(f.conf().MaxOrikaeshiHabaCm, 12.5);
  // The width in centimetres is turned into a positive pixel limit for the editor.
  EXPECT_GT(EditorOf().Layout().MaxWrapPixels, 0);
  Kankyo([](TKankyoForm& k) {
    EXPECT_TRUE(k.OrikaeshiRadioButton1->isChecked());
    EXPECT_EQ(k.MaxOrikaeshiHabaEdit->text(), "12.5");
    k.OrikaeshiRadioButton2->click();
  });
  // Choosing the second button stores a width of 0.
  EXPECT_EQ(f.conf().MaxOrikaeshiHabaCm, 0);
}

}  // namespace
}  // namespace sk::app::test
