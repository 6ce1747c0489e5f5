// Memorial days in the window: the name beside the date of the page on show, in the memorial
// colour, and the list window.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolBar>

#include "app/ui/test_window.h"
#include "browse/ui/memorial_controller.h"
#include "browse/ui/memorial_list_form.h"
#include "store/test_util.h"

namespace sk::browse {
namespace {

using app::test::J;
using store::test::Page;

// The colour a widget's text is drawn in (a label on the toolbar takes the button text colour).
QColor TextColor(const QWidget* l) { return l->palette().color(l->foregroundRole()); }

class MemorialTest : public app::test::MainFormTest {
 protected:
  // Pages dated on each of `dates` (YYYYMMDD, "" for none), titled by their number.
  app::TSDIAppForm& OpenDated(const std::vector<std::string>& dates) {
    std::vector<Page> pages;
    for (size_t i = 0; i < dates.size(); ++i)
      pages.push_back(Page{J("日記"), "t" + std::to_string(i + 1), "", dates[i], "x", "", ""});
    const QString path = Path("memo.dbf");
    store::test::MakePageFile(path.toStdString(), pages);
    return Start({path});
  }
  void Go(int n) {
    ASSERT_TRUE(NavOf().GotoRecNo(n)) << n;
    NavOf().AfterMove(true, true);
  }
  // What the two labels show: the name in the toolbar, the date caption, and whether both are in
  // `color` (a name) or in the colour of the other captions (none).
  void ExpectShown(const char* name, const QColor& color = Qt::red) {
    app::TSDIAppForm& f = *form_;
    const QColor plain = TextColor(f.Labels[2]);
    EXPECT_EQ(f.MemorialLabel->text().toStdString(), name);
    if (*name) {
      EXPECT_EQ(f.Labels[3]->text().toStdString(), name);
      EXPECT_EQ(TextColor(f.Labels[3]), color);
      EXPECT_EQ(TextColor(f.MemorialLabel), color);
    } else {
      EXPECT_EQ(f.Labels[3]->text(), "日付");
      EXPECT_EQ(TextColor(f.Labels[3]), plain);
      EXPECT_EQ(TextColor(f.MemorialLabel), f.SpeedPanel->palette().color(QPalette::ButtonText));
    }
  }
};

TEST_F(MemorialTest, ThePageOnShowTellsItsMemorialDay) {
  app::TSDIAppForm& f = OpenDated({"20100101", "20240108", "20240115", "", "20240129"});
  Go(1);
  ExpectShown("元旦");
  Go(3);
  ExpectShown("");
  Go(2);
  ExpectShown("成人の日");
  Go(4);  // no date
  ExpectShown("");
  Go(5);  // the fifth Monday: no entry for it
  ExpectShown("");

  // The calendar sets a date: shown at once.
  Go(3);
  NavOf().DateTimePickerCloseUp({2024, 11, 3});
  ExpectShown("文化の日");
  // New field captions leave the name in place; the colour changes at once.
  f.SetCaptionIzonKomoku();
  ExpectShown("文化の日");
  f.conf().ColorOfMemorialDay = 0xFF0000;  // blue in 0x00BBGGRR
  MemorialOf().Refresh();
  ExpectShown("文化の日", Qt::blue);
  f.conf().DispMemorialDay = false;
  MemorialOf().Refresh();
  ExpectShown("");
  f.conf().DispMemorialDay = true;
  MemorialOf().Refresh();
  ExpectShown("文化の日", Qt::blue);

  // Closing the file clears it.
  Trigger("SaveCloseItem");
  ExpectShown("");
}

TEST_F(MemorialTest, StoredSettingsAndListAreReadAtStart) {
  WriteRoot([](settings::SettingsStore& s) { s.WriteBool("DispMemorialDay", false); });
  OpenDated({"20100101"});
  Go(1);
  ExpectShown("");
  Stop();

  WriteRoot([](settings::SettingsStore& s) {
    s.WriteBool("DispMemorialDay", true);
    s.WriteInteger("ColorOfMemorialDay", 0x008000);
    s.WriteString(MemorialDays::kValueName, "010010=" + J("正月") + "\r\n030210=" + J("春"));
  });
  Start({Path("memo.dbf")});
  Go(1);
  ExpectShown("正月", QColor(0, 0x80, 0));
  EXPECT_EQ(MemorialOf().days().size(), 2);
}

TEST_F(MemorialTest, ListWindowAddsDeletesSortsAndStoresOnlyOnClose) {
  for (bool close : {true, false}) {
    SCOPED_TRACE(close ? "終了" : "closed by the window");
    const std::string before = "050030=" + J("憲法") + "\r\n010010=" + J("元旦");
    WriteRoot([&](settings::SettingsStore& s) { s.WriteString(MemorialDays::kValueName, before); });
    app::TSDIAppForm& f = OpenDated({"20240321"});
    Go(1);
    ExpectShown("");
    prompter_.shown.clear();
    prompter_.answers = {false, true};  // the first deletion is declined
    prompter_.dialogs.push_back([&](QDialog& d) {
      auto& w = static_cast<TMemorialListForm&>(d);
      prompter_.shown.clear();
      QTableWidget* g = w.MemorialGrid;
      auto row = [g](int r) {
        return (g->item(r, 0)->text() + "|" + g->item(r, 1)->text()).toStdString();
      };
      EXPECT_EQ(d.windowTitle(), "記念日リスト");
      // Sorted at opening.
      EXPECT_EQ(g->rowCount(), 2);
      EXPECT_EQ(row(0), "1月1日|元旦");
      EXPECT_EQ(row(1), "5月3日|憲法");
      EXPECT_TRUE(w.AbsoluteRadioButton->isChecked());
      EXPECT_FALSE(w.RMonthEdit->isEnabled());

      // A fixed day: takes its place in the order, selected; the page on show knows it at once.
      w.AddNameEdit->setText(" 春分 ");
      w.AMonthEdit->setText("3");
      w.ADayEdit->setText("21");
      w.AddBitBtn->click();
      EXPECT_EQ(g->rowCount(), 3);
      EXPECT_EQ(row(1), "3月21日|春分");
      EXPECT_EQ(g->currentRow(), 1);
      EXPECT_TRUE(w.AddNameEdit->text().isEmpty());
      EXPECT_TRUE(w.AMonthEdit->text().isEmpty());
      EXPECT_EQ(f.MemorialLabel->text(), "春分");

      // A weekday of a month; the inputs go back to a fixed day.
      w.RelativeRadioButton->setChecked(true);
      EXPECT_TRUE(w.RMonthEdit->isEnabled());
      EXPECT_FALSE(w.AMonthEdit->isEnabled());
      w.RMonthEdit->setText("1");
      w.BanComboBox->setCurrentIndex(1);
      w.YobiComboBox->setCurrentIndex(1);
      w.AddNameEdit->setText("成人");
      w.AddBitBtn->click();
      EXPECT_EQ(row(1), "1月第2月曜日|成人");
      EXPECT_EQ(g->currentRow(), 1);
      EXPECT_EQ(w.YobiComboBox->currentIndex(), -1);
      EXPECT_TRUE(w.AbsoluteRadioButton->isChecked());

      // Refused: no name; a day the month does not have.  Nothing is added.
      w.AMonthEdit->setText("4");
      w.ADayEdit->setText("10");
      w.AddBitBtn->click();
      w.AddNameEdit->setText("x");
      w.ADayEdit->setText("31");
      w.AddBitBtn->click();
      EXPECT_EQ(g->rowCount(), 4);
      EXPECT_EQ(
          prompter_.shown,
          std::vector<QString>(2, "お知らせ|入力されているデータが不正です。やり直してください。"));

      // Deleting the selected row, after a question.
      g->selectRow(3);
      w.DeleteBitBtn->click();
      EXPECT_EQ(g->rowCount(), 4);
      w.DeleteBitBtn->click();
      EXPECT_EQ(prompter_.shown.back(), "削除の確認|「憲法」を削除してもいいですか。");
      EXPECT_EQ(g->rowCount(), 3);
      EXPECT_EQ(row(2), "3月21日|春分");
      EXPECT_EQ(g->currentRow(), 2);

      if (!close) {
        d.reject();
        return false;
      }
      w.CloseBitBtn->click();
      return d.result() == QDialog::Accepted;
    });
    Trigger("MemorialListItem");
    EXPECT_TRUE(prompter_.answers.empty());
    // The changes hold for this run either way.
    const std::string after =
        "010010=" + J("元旦") + "\r\n011022=" + J("成人") + "\r\n030210=" + J("春分");
    EXPECT_EQ(MemorialOf().days().Stored(), after);
    ExpectShown("春分");
    Stop();
    settings::SettingsStore s = Store();
    s.OpenKey(settings::kRootKey, false);
    EXPECT_EQ(s.ReadString(MemorialDays::kValueName), close ? after : before);
  }
}

TEST_F(MemorialTest, AnEmptiedListStaysEmpty) {
  app::TSDIAppForm& f = Start();
  EXPECT_EQ(MemorialOf().days(), MemorialDays::Defaults());
  EXPECT_TRUE(f.Action("MemorialListItem")->isEnabled());  // the list is not a page file's
  prompter_.answers.assign(13, true);
  prompter_.dialogs.push_back([](QDialog& d) {
    auto& w = static_cast<TMemorialListForm&>(d);
    while (w.MemorialGrid->rowCount() > 0) w.DeleteBitBtn->click();
    EXPECT_FALSE(w.DeleteBitBtn->isEnabled());
    w.CloseBitBtn->click();
    return true;
  });
  Trigger("MemorialListItem");
  Stop();
  Start();
  EXPECT_TRUE(MemorialOf().days().empty());
}

}  // namespace
}  // namespace sk::browse
