// The text side's other occupants in the window: a page's alternate file set, shown in place of
// the text and taken off again (the pictures staying), a bare name completed, the warning before
// the text goes; the page's text edited in another program and taken back, declined at a page
// leave, a title that would lead out of the folder, the text taken back at close.
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QPdfWriter>
#include <QPainter>
#include <QTest>
#include <fstream>

#include "accessories/external_editor.h"
#include "accessories/ui/alt_file_view.h"
#include "accessories/ui/text_alternate_form.h"
#include "app/ui/test_window.h"
#include "shell/radio_group.h"
#include "store/test_util.h"

namespace sk::app::test {
namespace {

using accessories::AltFileView;
using accessories::TTextAlternateForm;

std::string Slurp(const QString& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Spit(const QString& path, std::string_view bytes) {
  std::ofstream(path.toStdString(), std::ios::binary) << bytes;
}

class TextSideTest : public MainFormTest {
 protected:
  void SetUp() override {
    MainFormTest::SetUp();
    qputenv("XDG_CACHE_HOME", (dir_.path() + "/cache").toLocal8Bit());
    qunsetenv("VISUAL");
    qunsetenv("EDITOR");
  }
  // Two pages: the first with `text` and the pictures a.jpg;b.jpg (or `image`), the second plain.
  TSDIAppForm& StartWith(const std::string& text, const std::string& image = "a.jpg;b.jpg",
                         const std::string& title = "t1") {
    const QString path = Path("Side.dbf");
    store::test::MakePageFile(path.toStdString(),
                              {{"b", title, "", "20240101", text, image, ""},
                               {"b", "t2", "", "20240102", "second", "", ""}});
    for (const char* name : {"a.jpg", "b.jpg"})
      QFile::copy(QStringLiteral(SORAKUMO_SOURCE_DIR "/data/hill.jpg"), Path(name));
    return Start({path});
  }
  std::string Field(const char* name) { return form_->session().table().FieldString(name); }
  // Runs the dialog as the Page menu's item does, choosing `kind` and typing `name`.
  void SetAlternate(int kind, const QString& name) {
    prompter_.dialogs.push_back([kind, name](QDialog& d) {
      auto& f = static_cast<TTextAlternateForm&>(d);
      f.setResult(QDialog::Rejected);
      f.RadioGroup1->SetItemIndex(kind);
      f.RadioGroup1Click();
      f.FileNameEdit->setText(name);
      f.OkBitBtn->click();
      return f.result() == QDialog::Accepted;
    });
    Trigger("TextAlternateItem");
  }
  AltFileView& View() { return AlternateOf().View(); }
  bool TextShown() { return !form_->TextMemo->isHidden(); }
};

TEST_F(TextSideTest, WebAddressShownInPlaceOfTheTextWithThePicturesKept) {
  TSDIAppForm& f = StartWith("");
  ASSERT_TRUE(f.FileIsOpen());
  SetAlternate(1, "https://example.invalid/index.html");
  EXPECT_EQ(Field("IMAGEFILE"), "*https://example.invalid/index.html;a.jpg;b.jpg");
  EXPECT_FALSE(TextShown());
  EXPECT_FALSE(View().isHidden());
  EXPECT_EQ(View().Target(), "https://example.invalid/index.html");
  EXPECT_EQ(View().ViewerName(), AltFileView::HaveWebView() ? "web" : "other");
  EXPECT_EQ(f.Panel5->height(), 0);
  EXPECT_EQ(f.Panel4->width(), 0);
  EXPECT_EQ(ImagesOf().ImageList(), (std::vector<std::string>{"a.jpg", "b.jpg"}));
  EXPECT_TRUE(NavOf().AlternateShown());

  // Another page shows its text; coming back shows the address again.
  Trigger("NextItem");
  EXPECT_TRUE(TextShown());
  EXPECT_TRUE(View().isHidden());
  EXPECT_EQ(TextOf(), "second");
  Trigger("PriorItem");
  EXPECT_FALSE(TextShown());
  EXPECT_EQ(TextOf(), "");

  // The dialog opens on the page's kind and name; kind 0 takes the address off.
  prompter_.dialogs.push_back([](QDialog& d) {
    auto& f = static_cast<TTextAlternateForm&>(d);
    EXPECT_EQ(f.RadioGroup1->ItemIndex(), 1);
    EXPECT_EQ(f.FileNameEdit->text(), "https://example.invalid/index.html");
    EXPECT_FALSE(f.DialogButton->isEnabled());
    f.RadioGroup1->SetItemIndex(0);
    f.RadioGroup1Click();
    f.OkBitBtn->click();
    return f.result() == QDialog::Accepted;
  });
  Trigger("TextAlternateItem");
  EXPECT_EQ(Field("IMAGEFILE"), "a.jpg;b.jpg");
  EXPECT_TRUE(TextShown());
  EXPECT_TRUE(View().isHidden());
  EXPECT_EQ(TextOf(), "");
  EXPECT_EQ(f.Panel5->height(), f.conf().TopMargin);
  EXPECT_EQ(f.Panel4->width(), f.conf().LeftMargin);
  EXPECT_EQ(ImagesOf().ImageList(), (std::vector<std::string>{"a.jpg", "b.jpg"}));
}

TEST_F(TextSideTest, BareNameCompletedAndTheTextErasedAfterTheWarning) {
  StartWith("abc", "");
  // A real PDF beside the page file.
  {
    QPdfWriter pdf(Path("doc1.pdf"));
    QPainter p(&pdf);
    p.drawText(100, 100, QStringLiteral("PDF"));
  }
  prompter_.answers = {true};  // ご注意: OK
  SetAlternate(3, "doc1.pdf");
  EXPECT_EQ(prompter_.shown.at(prompter_.shown.size() - 1),
            "ご注意|現在のページに書かれているテキスト領域のデータは消去されます。\n\nよろしいですか。");
  EXPECT_EQ(Field("IMAGEFILE"), "*" + Path("doc1.pdf").toStdString());
  EXPECT_EQ(Field("TEXT"), "");
  EXPECT_FALSE(TextShown());
  EXPECT_EQ(View().Target(), Path("doc1.pdf"));
  if (AltFileView::HavePdfView()) {
    EXPECT_EQ(View().ViewerName(), "pdf");
    EXPECT_TRUE(View().Loaded());
  }
  // Pasting goes nowhere while the file is on show.
  EditorOf().Paste(QStringLiteral("xyz"));
  Trigger("NextItem");
  Trigger("PriorItem");
  EXPECT_EQ(Field("TEXT"), "");

  // Deleting the page closes the view.
  prompter_.answers = {true};
  Trigger("RecordDeleteItem");
  EXPECT_TRUE(TextShown());
  EXPECT_TRUE(View().isHidden());
  EXPECT_EQ(TextOf(), "second");
}

TEST_F(TextSideTest, CancellingTheWarningChangesNothing) {
  StartWith("abc");
  prompter_.answers = {false};
  SetAlternate(2, "/nowhere/p.html");
  EXPECT_EQ(Field("IMAGEFILE"), "a.jpg;b.jpg");
  EXPECT_EQ(Field("TEXT"), "abc");
  EXPECT_EQ(TextOf(), "abc");
  EXPECT_TRUE(TextShown());
  // An empty name box with a kind other than 0 is a cancel too.
  SetAlternate(6, "");
  EXPECT_EQ(Field("IMAGEFILE"), "a.jpg;b.jpg");
  EXPECT_TRUE(prompter_.answers.empty());
}

TEST_F(TextSideTest, WindowsEraNameFoundAlongThePictureSearchPath) {
  Spit(Path("p1.htm"), "<html><body>p1</body></html>");
  StartWith("", "*C:\\data\\p1.htm;a.jpg");
  EXPECT_FALSE(TextShown());
  EXPECT_EQ(View().Target(), Path("p1.htm"));
  // The dialog keeps the name as stored, its case too, and preselects its kind.
  prompter_.dialogs.push_back([](QDialog& d) {
    auto& f = static_cast<TTextAlternateForm&>(d);
    EXPECT_EQ(f.RadioGroup1->ItemIndex(), 2);
    EXPECT_EQ(f.FileNameEdit->text(), "C:\\data\\p1.htm");
    return false;
  });
  Trigger("TextAlternateItem");
  EXPECT_EQ(Field("IMAGEFILE"), "*C:\\data\\p1.htm;a.jpg");
  // A file that is nowhere is named with a button to open it.
  SetAlternate(4, "/nowhere/Report.jtd");
  EXPECT_EQ(View().ViewerName(), "other");
  EXPECT_EQ(View().Target(), "/nowhere/Report.jtd");
}

// ---- the external editor ----

QString EditorFolder() { return accessories::ExternalEditorFolder(); }

TEST_F(TextSideTest, EditedTextTakenBackAndTheFileRemoved) {
  StartWith("a\r\nb", "", J("日記"));
  ExternalEditorOf().SetClock([] { return QDateTime(QDate(2008, 12, 25), QTime(14, 30, 5)); });
  Trigger("EditByEditor");
  const QString file = EditorFolder() + "/soratemp日記20081225143005.txt";
  ASSERT_TRUE(ExternalEditorOf().ExternalEditorOpen());
  EXPECT_EQ(ExternalEditorOf().ExternalEditorFile(), file);
  EXPECT_EQ(prompter_.opened.back(), file);
  // The last line gets its line break; the file is CP932.
  EXPECT_EQ(Slurp(file), "a\r\nb\r\n");
  EXPECT_EQ(QFile::permissions(EditorFolder()) & QFileDevice::ReadOther, 0);

  Spit(file, J("書き換え\r\nた"));
  prompter_.answers = {true};  // saved or closed in the editor: OK
  Trigger("EditorToSorakumo");
  EXPECT_EQ(prompter_.shown.back(),
            "お尋ね|エディタのデータを保存するか、エディタを終了してください。ＯＫ？");
  EXPECT_EQ(TextOf(), J("書き換え\r\nた\r\n"));
  EXPECT_FALSE(QFile::exists(file));
  EXPECT_FALSE(ExternalEditorOf().ExternalEditorOpen());
  // One edit, undone in one step; written when the page is left.
  Trigger("UndoItem");
  EXPECT_EQ(TextOf(), "a\r\nb");
  Trigger("UndoUndoItem");
  Trigger("NextItem");
  Trigger("PriorItem");
  EXPECT_EQ(Field("TEXT"), J("書き換え\r\nた\r\n"));

  Trigger("EditorToSorakumo");
  EXPECT_EQ(prompter_.shown.back(), "お知らせ|エディタで編集中のテキストがありません。");
}

TEST_F(TextSideTest, NoAtPageLeaveKeepsTheTextAndTheFile) {
  StartWith("abc");
  Trigger("EditByEditor");
  const QString file = ExternalEditorOf().ExternalEditorFile();
  Spit(file, "changed\r\n");
  prompter_.answers = {false};
  Trigger("NextItem");
  EXPECT_EQ(prompter_.shown.back(),
            "お尋ね|エディタで編集中です。編集内容をSorakumoテキストに反映させますか？");
  EXPECT_EQ(TextOf(), "second");
  Trigger("PriorItem");  // no question: the link ended
  EXPECT_EQ(TextOf(), "abc");
  EXPECT_TRUE(QFile::exists(file));
  EXPECT_FALSE(ExternalEditorOf().ExternalEditorOpen());
}

TEST_F(TextSideTest, AFileGoneIsReportedAndADeletedPageEndsTheLink) {
  StartWith("abc");
  Trigger("EditByEditor");
  const QString file = ExternalEditorOf().ExternalEditorFile();
  QFile::remove(file);
  prompter_.answers = {true};
  Trigger("EditorToSorakumo");
  EXPECT_TRUE(prompter_.shown.back().startsWith("error|")) << prompter_.shown.back().toStdString();
  EXPECT_TRUE(prompter_.shown.back().contains(QFileInfo(file).fileName()));
  EXPECT_EQ(TextOf(), "abc");
  EXPECT_TRUE(ExternalEditorOf().ExternalEditorOpen());

  // The page is deleted: its file is not taken into the page shown next.
  Spit(file, "for the deleted page\r\n");
  prompter_.answers = {true};  // the deletion
  Trigger("RecordDeleteItem");
  EXPECT_FALSE(ExternalEditorOf().ExternalEditorOpen());
  Trigger("NextItem");  // no question
  EXPECT_EQ(TextOf(), "second");
  EXPECT_TRUE(prompter_.answers.empty());
}

TEST_F(TextSideTest, TitleCannotLeadOutOfTheFolderAndTheUsersEditorIsUsed) {
  StartWith("abc", "", "../../x/..");
  qputenv("VISUAL", "vi");  // a terminal editor: passed over
  qputenv("EDITOR", "mousepad --new-window");
  Trigger("EditByEditor");
  const QString file = ExternalEditorOf().ExternalEditorFile();
  EXPECT_EQ(QFileInfo(file).absolutePath(), QFileInfo(EditorFolder()).absoluteFilePath());
  EXPECT_TRUE(QFileInfo(file).fileName().startsWith("soratemp_._.._x_.."));
  EXPECT_TRUE(QFile::exists(file));
  ASSERT_EQ(prompter_.started.size(), 1u);
  EXPECT_EQ(prompter_.started.back(), (QStringList{"mousepad", "--new-window", file}));
  EXPECT_TRUE(prompter_.opened.empty());
  qunsetenv("VISUAL");
  qunsetenv("EDITOR");

  // The fixed data file.
  Trigger("PictureDataItem");
  EXPECT_EQ(Slurp(EditorFolder() + "/Sorakumo_Data.pct"), "abc\r\n");

  // Closing the window takes the text back first, and the page keeps it.
  Spit(file, "from the editor");
  prompter_.answers = {true, true};
  Stop();
  store::Table t;
  ASSERT_TRUE(t.Open(Path("Side.dbf").toStdString(), store::PageFileOptions()).ok());
  EXPECT_EQ(t.FieldString("TEXT"), "from the editor\r\n");
}

}  // namespace
}  // namespace sk::app::test
