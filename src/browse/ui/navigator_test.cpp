// Moving between pages in the window: the commands through their actions, the page history, the
// header fields, adding and deleting pages, the page list, the selection and the display orders.
#include "browse/ui/navigator.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <map>

#include "app/ui/test_window.h"
#include "browse/ui/add_page_form.h"
#include "browse/ui/page_list_form.h"
#include "browse/ui/page_selector.h"
#include "store/page_file.h"
#include "store/test_util.h"

namespace sk::browse {
namespace {

using app::test::J;
using store::test::Page;

// Six pages, 2 and 4 deleted; titles t1..t6, dated 2001/1/n.
std::vector<Page> Pages(int n) {
  // Page i has title "t"+i, text "text i" and a date with a zero-padded day: i=3 gives "20010103".
  std::vector<Page> v;
  for (int i = 1; i <= n; ++i)
    v.push_back(Page{J("日記"), "t" + std::to_string(i), "",
                     "200101" + std::string(i < 10 ? "0" : "") + std::to_string(i),
                     "text " + std::to_string(i), "", ""});
  return v;
}

class NavigatorTest : public app::test::MainFormTest {
 protected:
  // A page file of these pages with some deleted, opened in the window.
  app::TSDIAppForm& OpenPages(const std::vector<Page>& pages, std::vector<int> deleted = {}) {
    // The file is written with the given page numbers marked deleted, and the window then starts
    // on it.
    path_ = Path("nav.dbf");
    store::test::MakePageFile(path_.toStdString(), pages, deleted);
    return Start({path_});
  }
  int Rec() { return form_->session().table().RecNo(); }
  // GotoRecNo only moves the cursor. AfterMove is needed to put the page into the controls.
  void Go(int n) {
    ASSERT_TRUE(NavOf().GotoRecNo(n)) << n;
    NavOf().AfterMove(true, true);
  }
  int Messages() {
    int n = 0;
    // Counts the prompts shown as notices, which are the strings starting with "お知らせ|".
    for (const QString& s : prompter_.shown) n += s.startsWith("お知らせ|");
    return n;
  }
  QString LastShown() { return prompter_.shown.empty() ? QString() : prompter_.shown.back(); }
  // Builds a selection with `fn` and applies it through the window's page selector.
  void Select(const std::function<void(PageSelection&)>& fn) {
    PageSelection s;
    fn(s);
    SelectorOf().ApplySelection(s);
  }

  QString path_;
};

// Pages 2 and 4 are deleted, so steps pass over them: Next goes from 1 to 3. The ten-page skips
// stop at the last page (6) and the first page (1).
TEST_F(NavigatorTest, StepsOverGapsAndStopsAtTheEnds) {
  app::TSDIAppForm& f = OpenPages(Pages(6), {2, 4});
  struct Case {
    int from;
    const char* item;
    int to;
  } cases[] = {
      {1, "NextItem", 3},     {3, "NextItem", 5},  {6, "NextItem", 6}, {3, "PriorItem", 1},
      {1, "PriorItem", 1},    {5, "FirstItem", 1}, {1, "LastItem", 6}, {1, "TenNextItem", 6},
      {6, "TenPriorItem", 1}, {6, "LastItem", 6},
  };
  for (const Case& c : cases) {
    Go(c.from);
    // Status panel 2 is filled before each command. It is empty afterwards only when the page was
    // shown again.
    f.StatusPanels[2]->setText("x");
    Trigger(c.item);
    EXPECT_EQ(Rec(), c.to) << c.item << " from " << c.from;
    EXPECT_EQ(f.RecNoLabel->text(), QString::number(c.to) + " ");
    EXPECT_EQ(f.TitleEdit->text().toStdString(), "t" + std::to_string(c.to));
    // A command that cannot move does not show the page again.
    EXPECT_EQ(f.StatusPanels[2]->text().isEmpty(), c.from != c.to) << c.item << " from " << c.from;
  }
  EXPECT_TRUE(prompter_.shown.empty());
}

// Five pages against a skip count of 10: the skip lands on page 5.
TEST_F(NavigatorTest, SkipWithFewerPagesThanTheCountLandsOnTheLast) {
  OpenPages(Pages(5));
  ASSERT_EQ(form_->conf().MiddleSkipPageCount, 10);
  Trigger("TenNextItem");
  EXPECT_EQ(Rec(), 5);
}

// Input is trimmed (" 3 " reaches 3). Page 2 is deleted and 99 does not exist, so both draw the
// not-selected notice and leave the cursor where the previous case put it (3). Non-integers draw
// their own notice, and a cancelled prompt moves nowhere silently.
TEST_F(NavigatorTest, JumpToAPageNumber) {
  app::TSDIAppForm& f = OpenPages(Pages(6), {2});
  struct Case {
    std::optional<QString> input;
    int to;
    const char* message;  // "" none
  } cases[] = {
      {"5", 5, ""},
      {" 3 ", 3, ""},
      {"2", 3, "2ページは現在選択されていないので，表示できません。"},
      {"99", 3, "99ページは現在選択されていないので，表示できません。"},
      {"abc", 3, "abc は整数値ではありません。"},
      {"1.5", 3, "1.5 は整数値ではありません。"},
      {std::nullopt, 3, ""},
      {"6", 6, ""},
  };
  for (const Case& c : cases) {
    prompter_.shown.clear();
    prompter_.inputs.push_back(c.input);
    Trigger("JumpPageNumItem");
    EXPECT_EQ(Rec(), c.to) << (c.input ? c.input->toStdString() : "cancel");
    EXPECT_EQ(f.TitleEdit->text().toStdString(), "t" + std::to_string(c.to));
    QString want = QString::fromUtf8(c.message);
    // With no notice, the last thing shown is the input prompt itself.
    EXPECT_EQ(prompter_.shown.back(),
              want.isEmpty() ? QString("input|ページ番号へジャンプ") : "お知らせ|" + want);
  }
  // A page the selection hides cannot be reached either.
  Select([](PageSelection& s) {
    s.TitleSelectMode = true;
    s.SelTitle = "t1";
  });
  ASSERT_EQ(Rec(), 1);
  prompter_.inputs.push_back("6");
  Trigger("JumpPageNumItem");
  EXPECT_EQ(Rec(), 1);
  EXPECT_EQ(LastShown(), "お知らせ|6ページは現在選択されていないので，表示できません。");
}

// Page 1 is dated 2004/2/29 in every case, and the other pages fix which date each command lands
// on. Title order is set first, and each case checks that the index and the checked menu item are
// still title order after the date search.
TEST_F(NavigatorTest, OneYearBackAndForward) {
  struct Case {
    std::vector<const char*> dates;  // page 1 is the one we start from
    const char* item;
    const char* lands_on;
  } cases[] = {
      {{"20040229", "20030301", "20030201", "20020505"}, "ToLastYearItem", "20030301"},
      {{"20040229", "20030401", "20030201"}, "ToLastYearItem", "20030201"},
      {{"20040229", "20030501", "20030901"}, "ToLastYearItem", "20030501"},
      {{"20040229", "20050302", "20050301", "20050228"}, "ToNextYearItem", "20050301"},
      {{"20040229", "20030101"}, "ToNextYearItem", "20040229"},
  };
  for (const Case& c : cases) {
    std::vector<Page> pages;
    for (const char* d : c.dates) pages.push_back(Page{"", d, "", d, "", "", ""});
    OpenPages(pages);
    SelectorOf().ReOrder(1);  // title order stays in force afterwards
    Go(1);
    Trigger(c.item);
    // Titles equal dates here, but the DATE field is read directly.
    EXPECT_EQ(form_->session().table().FieldString("DATE"), c.lands_on) << c.item << " " << c.dates[1];
    EXPECT_EQ(form_->session().table().IndexName(), "T");
    EXPECT_TRUE(form_->Action("TOrderItem")->isChecked());
    Stop();
  }
}

TEST_F(NavigatorTest, OneYearFromAPageWithoutADate) {
  // The page on show has no date: the command stays on page 1 and says why.
  OpenPages({Page{"", "a", "", "", "", "", ""}, Page{"", "b", "", "20030101", "", "", ""}});
  Trigger("ToLastYearItem");
  EXPECT_EQ(Rec(), 1);
  EXPECT_EQ(LastShown(),
            "お知らせ|このページには日付がないので，１年前のページへは移動できません。");
}

TEST_F(NavigatorTest, HistoryBackForwardAndDrop) {
  // Jumps record 1, 5 and 9. Going back twice reaches 1, where back is disabled and forward is
  // enabled.
  app::TSDIAppForm& f = OpenPages(Pages(9));
  auto jump = [&](int n) {
    prompter_.inputs.push_back(QString::number(n));
    Trigger("JumpPageNumItem");
    ASSERT_EQ(Rec(), n);
  };
  EXPECT_FALSE(f.ToolButton("ModoruButton")->isEnabled());
  jump(5);
  jump(9);
  EXPECT_TRUE(f.ToolButton("ModoruButton")->isEnabled());
  Trigger("PageRirekiBackItem");
  EXPECT_EQ(Rec(), 5);
  Trigger("PageRirekiBackItem");
  EXPECT_EQ(Rec(), 1);
  EXPECT_FALSE(f.Action("PageRirekiBackItem")->isEnabled());
  EXPECT_TRUE(f.Action("PageRirekiForwardItem")->isEnabled());
  Trigger("PageRirekiForwardItem");
  EXPECT_EQ(Rec(), 5);
  // Jumping from the middle of the history drops the entries after it, so forward is disabled and
  // triggering it leaves page 7 on show.
  jump(7);  // drops 9 from the forward part
  EXPECT_FALSE(f.ToolButton("SusumuButton")->isEnabled());
  Trigger("PageRirekiForwardItem");
  EXPECT_EQ(Rec(), 7);
  Trigger("PageRirekiBackItem");
  EXPECT_EQ(Rec(), 5);
  // An entry whose page has gone is passed over silently.
  jump(2);
  jump(4);
  jump(6);
  ASSERT_TRUE(f.session().table().GotoBookmark(4).ok());
  ASSERT_TRUE(f.session().table().Delete().ok());
  Go(6);
  prompter_.shown.clear();
  Trigger("PageRirekiBackItem");
  EXPECT_EQ(Rec(), 2);
  EXPECT_TRUE(prompter_.shown.empty());
}

TEST_F(NavigatorTest, CaretPositionIsRememberedPerPage) {
  app::TSDIAppForm& f = OpenPages(Pages(3));
  // Page 1 is left with selection start 3 and length 2. Page 2 starts at 0, and page 1 gets its
  // selection back on return.
  f.TextMemo->SetSelStart(3);
  f.TextMemo->SetSelLength(2);
  Trigger("NextItem");
  EXPECT_EQ(f.TextMemo->SelStart(), 0);
  Trigger("PriorItem");
  EXPECT_EQ(f.TextMemo->SelStart(), 3);
  EXPECT_EQ(f.TextMemo->SelLength(), 2);
}

TEST_F(NavigatorTest, ANewPageShowsAddedUntilItIsWritten) {
  app::TSDIAppForm& f = OpenPages(Pages(2));
  f.conf().AddPageMode = "0000000";
  // The dialog callback presses OK, so the add command appends page 3 and shows it.
  prompter_.dialogs.push_back([](QDialog& d) {
    static_cast<TAddPageForm&>(d).OkBitBtnClick();
    return true;
  });
  Trigger("RecordAppendItem");
  EXPECT_EQ(Rec(), 3);
  EXPECT_EQ(f.RecNoLabel->text(), "3 ");
  // A page appended but not yet written reads "(追加)".
  ASSERT_TRUE(f.session().table().Append().ok());
  NavOf().AfterMove(true, true);
  EXPECT_EQ(f.RecNoLabel->text(), "(追加)");
  f.TitleEdit->setText("new");
  Trigger("FirstItem");
  Trigger("LastItem");
  EXPECT_EQ(Rec(), 4);
  EXPECT_EQ(f.TitleEdit->text(), "new");
}

TEST_F(NavigatorTest, AddPageModes) {
  struct Case {
    std::string mode;
    bool current_has_view_mode;
    bool cancel;
    // The Page fields compared are category, title, subtitle, date, text and two more, the last
    // being the view mode. A date of "today" is replaced below.
    Page want;  // date "today" is filled in
  } cases[] = {
      {"0000000", false, false, Page{"", "", "", "today", "", "", ""}},
      // The dialog takes over the view mode unless told not to.
      {"0000000", true, false, Page{"", "", "", "today", "", "", "1"}},
      {"0000001", true, false, Page{"", "", "", "today", "", "", "1"}},
      {"0000001", false, false, Page{"", "", "", "today", "", "", ""}},
      {"1", false, false, Page{"", "", "", "today", "", "", ""}},
      {"1111110", false, false, Page{J("日記"), "edited", "sub", "20010101", "typed", "", ""}},
      {"1000010", false, false, Page{"", "", "", "20010101", "", "", ""}},
      {"0000000", false, true, Page{}},
  };
  QDate today = QDate::currentDate();
  std::string today_s = today.toString("yyyyMMdd").toStdString();
  for (const Case& c : cases) {
    std::vector<Page> pages = Pages(1);
    // The page on show carries the view mode "1" or none.
    pages[0].key = c.current_has_view_mode ? "1" : "";
    app::TSDIAppForm& f = OpenPages(pages);
    f.conf().AddPageMode = c.mode;
    // Unsaved edits of the page on show.
    f.TitleEdit->setText("edited");
    f.ChoshaEdit->setText("sub");
    f.TextMemo->SetText("typed");
    f.TextMemo->SetModified(true);
    // Returning false cancels the dialog.
    prompter_.dialogs.push_back([&](QDialog& d) {
      if (c.cancel) return false;
      static_cast<TAddPageForm&>(d).OkBitBtnClick();
      return true;
    });
    Trigger("RecordAppendItem");
    store::Table& t = f.session().table();
    // A cancelled add leaves the mode setting untouched and the file holding only page 1. The file
    // is reopened after Stop because the window holds it while open.
    if (c.cancel) {
      EXPECT_EQ(Rec(), 1);
      EXPECT_EQ(f.conf().AddPageMode, c.mode);
      Stop();
      store::Table check;
      ASSERT_TRUE(check.Open(path_.toStdString(), store::PageFileOptions(true)).ok());
      EXPECT_EQ(store::test::WalkRecNos(check), std::vector<int>{1});
      continue;
    }
    ASSERT_EQ(Rec(), 2) << c.mode;
    Page want = c.want;
    // The date is today's date in the same yyyyMMdd form as the DATE field.
    if (want.date == "today") want.date = today_s;
    EXPECT_EQ(store::test::ReadPage(t), want) << c.mode;
    // The page left behind keeps its edits in every mode.
    ASSERT_TRUE(NavOf().GotoRecNo(1));
    EXPECT_EQ(t.FieldString("TITLE"), "edited") << c.mode;
    Stop();
  }
}

TEST_F(NavigatorTest, DeleteAsksFirst) {
  app::TSDIAppForm& f = OpenPages(Pages(3));
  Go(2);
  // The title edit is unsaved when the first delete is declined.
  f.TitleEdit->setText("unsaved");
  // Declining keeps page 2. Confirming deletes it and shows page 3, so a visit finds pages 1 and
  // 3.
  prompter_.answers.push_back(false);
  Trigger("RecordDeleteItem");
  EXPECT_EQ(Rec(), 2);
  EXPECT_EQ(prompter_.shown.back(), "ページ削除の確認|現在のページを削除してもよいですか。");
  prompter_.answers.push_back(true);
  Trigger("RecordDeleteItem");
  EXPECT_EQ(Rec(), 3);
  EXPECT_EQ(VisitAll(), (std::vector<int>{1, 3}));
}

TEST_F(NavigatorTest, PageListJumpsOrReturns) {
  app::TSDIAppForm& f = OpenPages(Pages(5));
  Go(2);
  for (bool ok : {false, true}) {
    // Two Down keys move the grid from page 2 to page 4. Accepting goes there, and rejecting
    // returns to page 2 with its own title shown.
    prompter_.dialogs.push_back([&, ok](QDialog& d) {
      auto& list = static_cast<TPageListForm&>(d);
      d.show();
      QTest::keyClick(list.DBGrid, Qt::Key_Down);
      QTest::keyClick(list.DBGrid, Qt::Key_Down);
      d.done(ok ? QDialog::Accepted : QDialog::Rejected);
      return ok;
    });
    Trigger("PageListItem");
    EXPECT_EQ(Rec(), ok ? 4 : 2) << ok;
    EXPECT_EQ(f.TitleEdit->text().toStdString(), ok ? "t4" : "t2");
  }
}

TEST_F(NavigatorTest, EveryCommandOnAnEmptyFile) {
  app::TSDIAppForm& f = OpenPages({});
  EXPECT_EQ(f.RecNoLabel->text(), "(追加)");
  for (const char* item :
       {"NextItem", "PriorItem", "FirstItem", "LastItem", "TenNextItem", "TenPriorItem",
        "ToLastYearItem", "ToNextYearItem", "PageRirekiBackItem", "PageRirekiForwardItem",
        "PageListItem", "PageListItem", "SelectRecordItem", "TOrderItem", "DOrderItem",
        "PageOrderItem", "RecordDeleteItem", "JumpPageNumItem"}) {
    // Every prompt a command might raise is answered: yes to questions, "1" to inputs, and accept
    // to dialogs. The queues are cleared after each command so that leftovers do not feed the next
    // one.
    prompter_.answers.push_back(true);
    prompter_.inputs.push_back("1");
    prompter_.dialogs.push_back([](QDialog& d) {
      d.show();
      d.accept();
      return true;
    });
    Trigger(item);
    // After any command the file is still empty, or no record is current, and the label still
    // reads "(追加)".
    EXPECT_EQ(f.RecNoLabel->text(), "(追加)") << item;
    EXPECT_TRUE(f.session().table().IsEmpty() || Rec() == -1) << item;
    prompter_.answers.clear();
    prompter_.inputs.clear();
    prompter_.dialogs.clear();
  }
  // Typing makes it a page.
  f.TitleEdit->setText("first");
  // A typed title on the empty file is written as page 1 when the page is left.
  Trigger("NextItem");
  EXPECT_EQ(Rec(), 1);
  EXPECT_EQ(f.RecNoLabel->text(), "1 ");
}

TEST_F(NavigatorTest, APageEditedOutOfTheSelection) {
  // This is the single notice expected when an edited page no longer meets the selection.
  const QString warning =
      "お知らせ|"
      "このページは，現在のページ選択条件を満たさないので，\n\n移動すると，表示対象からはずれます。"
      "\n\n"
      "表示するためには，ページ選択条件を変更してください。";
  struct Case {
    int edit;
    const char* item;
    int lands_on;
  } cases[] = {
      {2, "NextItem", 3},  {2, "PriorItem", 1}, {3, "NextItem", 2},
      {1, "PriorItem", 2}, {2, "LastItem", 3},  {2, "FirstItem", 1},
  };
  for (const Case& c : cases) {
    std::vector<Page> pages = Pages(4);
    // Titles t1..t3 contain "t" and "zzz" does not, so the selection holds pages 1 to 3.
    pages[3].title = "zzz";  // page 4 is never selected
    app::TSDIAppForm& f = OpenPages(pages);
    Select([](PageSelection& s) {
      s.TitleSelectMode = true;
      s.SelTitle = "t";
    });
    Go(c.edit);
    f.TitleEdit->setText("gone");
    prompter_.shown.clear();
    Trigger(c.item);
    EXPECT_EQ(prompter_.shown, std::vector<QString>{warning}) << c.item << " from " << c.edit;
    EXPECT_EQ(Rec(), c.lands_on) << c.item << " from " << c.edit;
    // The edit was written, and the page is no longer visited.
    std::vector<int> visited = VisitAll();
    EXPECT_EQ(std::count(visited.begin(), visited.end(), c.edit), 0);
    Stop();
    // The file is reopened after Stop to check that the edited title reached the page on disk.
    store::Table t;
    ASSERT_TRUE(t.Open(path_.toStdString(), store::PageFileOptions(true)).ok());
    ASSERT_TRUE(t.GotoBookmark(store::Table::Bookmark(c.edit)).ok());
    EXPECT_EQ(t.FieldString("TITLE"), "gone");
  }
}

TEST_F(NavigatorTest, TheLastSelectedPageEditedOut) {
  app::TSDIAppForm& f = OpenPages(Pages(3));
  // Only page 2 is selected. Editing it out leaves no selected page, so the selection is reset,
  // the filter goes off, and Next lands on page 3 of the whole file.
  Select([](PageSelection& s) {
    s.TitleSelectMode = true;
    s.SelTitle = "t2";
  });
  ASSERT_EQ(Rec(), 2);
  f.TitleEdit->setText("x");
  Trigger("NextItem");
  EXPECT_EQ(prompter_.shown.back(),
            "お知らせ|選択されたページがありませんので，ページ選択をリセットします。");
  EXPECT_FALSE(f.session().table().Filtered());
  EXPECT_EQ(Rec(), 3);
}

TEST_F(NavigatorTest, SelectionsInTheWindow) {
  std::vector<Page> pages = Pages(5);
  pages[0].title = "xABCx";
  pages[1].title = "abc";
  pages[2].title = "a bc";
  pages[3].bunrui = "Memo";
  pages[4].bunrui = "memo";
  app::TSDIAppForm& f = OpenPages(pages);
  Go(3);
  struct Case {
    std::function<void(PageSelection&)> set;
    std::vector<int> visited;
    bool reset;  // nothing selected: the message and the filter off
  } cases[] = {
      {[](PageSelection& s) { s.TitleSelectMode = true, s.SelTitle = "abc"; }, {1, 2}, false},
      {[](PageSelection& s) { s.BunruiSelectMode = true, s.SelBunruiList = {"MEMO"}; },
       {4, 5},
       false},
      {[](PageSelection& s) {
         s.DateSelectMode = true, s.SelEndDate = {2001, 1, 2};
       },
       {1, 2},
       false},
      {[](PageSelection& s) {
         s.DateSelectMode = true, s.SelStartDate = {2001, 1, 4}, s.SelEndDate = {2001, 1, 2};
       },
       {1, 2, 3, 4, 5},
       true},
      {[](PageSelection&) {}, {1, 2, 3, 4, 5}, false},
  };
  for (const Case& c : cases) {
    prompter_.shown.clear();
    Select(c.set);
    EXPECT_EQ(VisitAll(), c.visited);
    EXPECT_EQ(f.session().table().Filtered(), !c.reset && c.visited.size() < 5);
    if (c.reset) {
      EXPECT_EQ(prompter_.shown.front(),
                "お知らせ|選択されているページがありません。\n\nページ選択を解除します。");
    }
    // Each case is undone before the next by applying an empty selection.
    Select([](PageSelection&) {});
  }
  // The page on show stays when the selection keeps it, else the first selected page.
  Go(2);
  Select([](PageSelection& s) { s.TitleSelectMode = true, s.SelTitle = "abc"; });
  EXPECT_EQ(Rec(), 2);
  Select([](PageSelection& s) { s.BunruiSelectMode = true, s.SelBunruiList = {"memo"}; });
  EXPECT_EQ(Rec(), 4);
}

TEST_F(NavigatorTest, OrderSwitchesKeepThePage) {
  app::TSDIAppForm& f = OpenPages(Pages(5));
  Go(3);
  // Each order is switched to from page 3 and must keep it, with its own index tag and checked
  // menu item.
  for (const PageOrder& o : kPageOrders) {
    SelectorOf().ReOrder(o.code);
    EXPECT_EQ(Rec(), 3) << o.tag;
    EXPECT_EQ(f.session().table().IndexName(), o.tag);
    EXPECT_TRUE(f.Action(o.item)->isChecked()) << o.item;
  }
  // A page edited out of the selection: the first page of the new order.
  Select([](PageSelection& s) { s.TitleSelectMode = true, s.SelTitle = "t"; });
  Go(3);
  // Page 3 is edited out of the title selection, so switching to date order shows that order's
  // first page, 1.
  f.TitleEdit->setText("x");
  Trigger("DOrderItem");
  EXPECT_EQ(Rec(), 1);
  // Page-number order tests the pages as it reaches them, in file order; a tag's order marks the
  // selected pages first, so that its steps read no record to test it.
  Trigger("PageOrderItem");
  Select([](PageSelection& s) { s.TitleSelectMode = true, s.SelTitle = "t"; });
  EXPECT_FALSE(f.session().table().HasMarks());
  Trigger("TOrderItem");
  EXPECT_TRUE(f.session().table().HasMarks());
  EXPECT_EQ(VisitAll(), (std::vector<int>{1, 2, 4, 5}));
}

TEST_F(NavigatorTest, TheWindowVisitsPagesInTheOrderOfEveryTag) {
  QString path = Sample("Orders");
  // The tool first: the window holds the file for itself.
  std::map<int, std::vector<int>> dumps;
  // The tool dumps each tagged order first, while the file is not yet open in the window. Orders
  // with a negative code are skipped, and each dump line's first tab field is read as a page
  // number.
  for (const PageOrder& o : kPageOrders) {
    if (o.code < 0) continue;
    QProcess tool;
    tool.start(SORAKUMO_TOOL, {"dump", path, "--order",
                               QString::fromLatin1(o.tag.data(), qsizetype(o.tag.size()))});
    ASSERT_TRUE(tool.waitForFinished(30000));
    for (const QByteArray& line : tool.readAllStandardOutput().split('\n'))
      if (!line.isEmpty()) dumps[o.code].push_back(line.split('\t').front().toInt());
    // The sample file yields 33 pages in every dumped order.
    ASSERT_EQ(dumps[o.code].size(), 33u) << o.tag;
  }
  Start({path});
  for (const auto& [code, dumped] : dumps) {
    SelectorOf().ReOrder(code);
    const PageOrder& o = OrderOfCode(code);
    EXPECT_EQ(VisitAll(), dumped) << o.tag;
  }
}

// The settings' list comes first. Page categories are added in page order, trimmed (" 料理 " becomes
// "料理"), with the repeated "旅行" kept once and "Memo" and "memo" kept apart. On close the merged
// list is written back to the file's key.
TEST_F(NavigatorTest, CategoryListMergesThePagesCategories) {
  std::vector<Page> pages = Pages(5);
  pages[0].bunrui = J("旅行");
  pages[1].bunrui = J(" 料理 ");
  pages[2].bunrui = J("旅行");
  pages[3].bunrui = "Memo";
  pages[4].bunrui = "memo";
  path_ = Path("nav.dbf");
  store::test::MakePageFile(path_.toStdString(), pages);
  WriteRoot([](settings::SettingsStore&) {});
  {
    settings::SettingsStore s = Store();
    s.OpenKey(settings::PerFileKeyPath("nav.dbf"), true);
    s.WriteStringList("Bunrui", {J("MYメモ")});
    ASSERT_TRUE(s.Sync().ok());
  }
  app::TSDIAppForm& f = Start({path_});
  std::vector<std::string> want = {J("MYメモ"), J("旅行"), J("料理"), "Memo", "memo"};
  EXPECT_EQ(NavOf().CategoryList(), want);
  EXPECT_EQ(f.BunruiComboBox->count(), 5);
  Stop();
  settings::SettingsStore s = Store();
  s.OpenKey(settings::PerFileKeyPath("nav.dbf"), true);
  EXPECT_EQ(s.ReadStringList("Bunrui"), want);
}

TEST_F(NavigatorTest, ANewFileOffersTheDefaultCategories) {
  // The window starts with no file, and the new file's name is queued for the file prompt.
  app::TSDIAppForm& f = Start();
  prompter_.files.push_back(Path("new.dbf"));
  Trigger("NewItem");
  ASSERT_TRUE(f.FileIsOpen());
  std::vector<std::string> want = {J("MYメモ"), J("MY日記"), J("MY詩歌"), J("新聞切抜き"),
                                   J("そらくも")};
  EXPECT_EQ(NavOf().CategoryList(), want);
}

TEST_F(NavigatorTest, MyCategoriesTakeTheUsersName) {
  // The user's name is stored in the root settings, and the cases fix which category spellings
  // replace the subtitle with it: full-width "ＭＹ" does not, the half-width and mixed spellings do.
  WriteRoot([](settings::SettingsStore& s) { s.WriteString("MyName", J("山田")); });
  app::TSDIAppForm& f = OpenPages(Pages(1));
  struct Case {
    const char* category;
    bool takes_name;
  } cases[] = {{"MY日記", true}, {"My Notes", true}, {"ｍｙ", true}, {"mｙ", true},
               {"Memo", false},  {"ＭＹ", false},    {"日記", false}};
  for (const Case& c : cases) {
    f.BunruiComboBox->addItem(QString::fromUtf8(c.category));
    f.BunruiComboBox->setCurrentText(QString::fromUtf8(c.category));
    f.ChoshaEdit->setText("typed");
    NavOf().BunruiComboBoxExit();
    EXPECT_EQ(f.ChoshaEdit->text(), c.takes_name ? "山田" : "typed") << c.category;
  }
}

TEST_F(NavigatorTest, EscapeKeepsWhatWasTypedAndTheCalendarSetsTheDate) {
  app::TSDIAppForm& f = OpenPages(Pages(2));
  f.TitleEdit->setText("typed");
  // Escape in the title box writes the typed text into the record and moves the focus area to 3.
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(f.TitleEdit, &esc);
  EXPECT_EQ(f.session().table().FieldString("TITLE"), "typed");
  EXPECT_EQ(f.session().FocusedArea(), 3);
  f.TitleEdit->setFocus();
  QApplication::processEvents();
  // The focus area is checked only if the title box really took the focus.
  if (f.TitleEdit->hasFocus()) {
    EXPECT_EQ(f.session().FocusedArea(), 1);
  }

  // Closing the calendar writes DATE at once. The date box shows the formatted date, and it still
  // does after leaving the page and coming back.
  NavOf().DateTimePickerCloseUp(store::Date{2020, 1, 2});
  EXPECT_EQ(f.session().table().FieldString("DATE"), "20200102");
  EXPECT_EQ(f.DateEdit->text(), "2020/1/2(木)");
  Trigger("NextItem");
  Trigger("PriorItem");
  EXPECT_EQ(f.DateEdit->text(), "2020/1/2(木)");
}

TEST_F(NavigatorTest, TitleLengthIsCountedInBytes) {
  app::TSDIAppForm& f = OpenPages(Pages(1));
  f.TitleEdit->setFocus();
  // Thirty typed "あ" would take 60 bytes, but the title box keeps 50 bytes once converted with B.
  for (int i = 0; i < 30; ++i) {  // あ x 30 = 60 bytes
    QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(0x3042)));
    QApplication::sendEvent(f.TitleEdit, &key);
  }
  EXPECT_EQ(app::B(f.TitleEdit->text()).size(), 50u);
}

}  // namespace
}  // namespace sk::browse
