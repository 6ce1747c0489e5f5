// A page's own view mode in the window: the dialog setting and clearing it on the page on show,
// what the indentation box makes of what is typed, the mode items of the menus, and the mode
// written into every selected page of a large file with progress and a cancel.
#include "browse/page_view_mode.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include "app/ui/test_window.h"
#include "browse/page_selection.h"
#include "browse/ui/page_view_mode_controller.h"
#include "browse/ui/page_view_mode_form.h"
#include "search/ui/replace_form.h"
#include "search/ui/search_controller.h"
#include "shell/busy_progress.h"
#include "shell/radio_group.h"
#include "store/check.h"
#include "store/page_file.h"
#include "store/test_util.h"

namespace sk::browse {
namespace {

using store::test::Page;

const char* const kModeItems[] = {"TextNormalModeItem",      "TextItemizeModeItem",
                                  "DoHighLightItem",         "DontHighLightItem",
                                  "TextNormalModePopUpItem", "TextItemizeModePopUpItem",
                                  "DoHighLightPopUpItem",    "DontHighLightPopUpItem"};

class PageViewModeTest : public app::test::MainFormTest {
 protected:
  app::TSDIAppForm& OpenPages(int n) {
    std::vector<Page> pages;
    for (int i = 1; i <= n; ++i)
      pages.push_back({"b", "t" + std::to_string(i), "", "20240101", "text", "", ""});
    path_ = Path("modes.dbf");
    store::test::MakePageFile(path_.toStdString(), pages);
    return Start({path_});
  }
  std::string KeyOf(int recno) {
    store::Table& t = form_->session().table();
    std::string rec;
    EXPECT_TRUE(t.dbf().ReadRecord(uint32_t(recno), &rec).ok());
    std::string key = rec.substr(rec.size() - 1);
    return key == " " ? "" : key;
  }
  int Rec() { return form_->session().table().RecNo(); }
  // The dialog answered by `fill`, which sees it as shown and returns OK (true) or cancel.
  void RunDialog(std::function<bool(TPageViewModeForm&)> fill) {
    prompter_.dialogs.push_back([fill](QDialog& d) {
      auto& f = static_cast<TPageViewModeForm&>(d);
      d.show();
      const bool ok = fill(f);
      d.done(ok ? QDialog::Accepted : QDialog::Rejected);
      return ok;
    });
    Trigger("PageViewModeItem");
  }
  bool ModeItemsEnabled() {
    int on = 0;
    for (const char* n : kModeItems) on += form_->Action(n)->isEnabled();
    EXPECT_TRUE(on == 0 || on == 8) << on << " of the eight mode items enabled";
    return on == 8;
  }
  QString path_;
};

// Set on the page on show: the code stored, the page shown again in its mode, the mode items
// off; opened again, the dialog shows the page's mode; cleared, the page follows the global
// settings and the items are back.  A change of the global mode leaves the page's own alone.
TEST_F(PageViewModeTest, SetAndClearOnTheCurrentPage) {
  OpenPages(4);
  ASSERT_TRUE(NavOf().GotoRecNo(2));
  NavOf().AfterMove(true, true);
  EXPECT_TRUE(ModeItemsEnabled());
  RunDialog([](TPageViewModeForm& f) {
    EXPECT_EQ(f.windowTitle(), "ページに固有の表示モードを設定／解除");
    EXPECT_EQ(f.SetorNotLabel->text(), "(現ページは未設定です)");
    EXPECT_EQ(f.SetorNotLabel->palette().color(QPalette::WindowText), QColor(0, 128, 0));
    EXPECT_EQ(f.PageRangeRadioGroup->ItemIndex(), 0);
    EXPECT_EQ(f.SetResetRadioGroup->ItemIndex(), 0);
    EXPECT_EQ(f.TextViewRadioGroup->ItemIndex(), 0);   // the global settings: normal mode,
    EXPECT_EQ(f.IndentEdit->text(), "0");              // no indentation,
    EXPECT_EQ(f.HighLightRadioGroup->ItemIndex(), 0);  // highlighting on
    f.IndentEdit->setText("3");
    f.HighLightRadioGroup->SetItemIndex(1);
    return true;
  });
  EXPECT_EQ(Rec(), 2);
  EXPECT_EQ(KeyOf(2), std::string(1, char(21)));
  for (int r : {1, 3, 4}) EXPECT_EQ(KeyOf(r), "") << r;
  EXPECT_TRUE(EditorOf().PageHasOwnMode());
  EXPECT_FALSE(EditorOf().InHighLightMode());
  EXPECT_FALSE(ModeItemsEnabled());

  // The global itemize mode switched on another page; the page keeps its own.
  Trigger("FirstItem");
  EXPECT_TRUE(ModeItemsEnabled());
  Trigger("TextItemizeModeItem");
  EXPECT_TRUE(EditorOf().InItemizeMode());
  Trigger("NextItem");
  EXPECT_EQ(Rec(), 2);
  EXPECT_FALSE(EditorOf().InItemizeMode());

  RunDialog([](TPageViewModeForm& f) {
    EXPECT_EQ(f.SetorNotLabel->text(), "(現ページは以下のように設定済みです)");
    EXPECT_EQ(f.SetorNotLabel->palette().color(QPalette::WindowText), QColor(128, 0, 0));
    EXPECT_EQ(f.TextViewRadioGroup->ItemIndex(), 0);
    EXPECT_EQ(f.IndentEdit->text(), "3");
    EXPECT_EQ(f.HighLightRadioGroup->ItemIndex(), 1);
    f.SetResetRadioGroup->SetItemIndex(1);
    return true;
  });
  EXPECT_EQ(KeyOf(2), "");
  EXPECT_FALSE(EditorOf().PageHasOwnMode());
  EXPECT_TRUE(EditorOf().InItemizeMode());  // the global setting again
  EXPECT_TRUE(ModeItemsEnabled());

  // Cancel writes nothing and puts the header fields back.
  RunDialog([](TPageViewModeForm& f) {
    f.TextViewRadioGroup->SetItemIndex(1);
    return false;
  });
  EXPECT_EQ(KeyOf(2), "");
  EXPECT_TRUE(form_->session().FieldsLinked());
  EXPECT_EQ(Rec(), 2);
}

// The indentation box: 9 stores 4, a letter stores 0, and itemize mode switches the box off and
// stores no indentation.
TEST_F(PageViewModeTest, TypedIndentation) {
  OpenPages(2);
  struct Case {
    const char* typed;
    bool itemize;
    int code;
  };
  const Case cases[] = {{"9", false, 1 + 24 + 32},
                        {"x", false, 1 + 8 + 32},
                        {"-1", false, 1 + 4 + 32},
                        {"2", true, 1 + 64 + 32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    RunDialog([&](TPageViewModeForm& f) {
      f.IndentEdit->clear();
      if (!c.itemize) f.TextViewRadioGroup->Button(0)->click();
      EXPECT_TRUE(f.IndentEdit->isEnabled());
      QTest::keyClicks(f.IndentEdit, c.typed);
      if (c.itemize) {
        f.TextViewRadioGroup->Button(1)->click();
        EXPECT_FALSE(f.IndentEdit->isEnabled());
        EXPECT_FALSE(f.IndentRangeLabel->isEnabled());
      }
      return true;
    });
    EXPECT_EQ(KeyOf(1), std::string(1, char(c.code)));
    EXPECT_EQ(KeyOf(2), "");
  }
}

// A replace with confirmation switches the menus off while it waits and on again after: the
// mode items then follow the page the run ended on, with or without its own mode.
TEST_F(PageViewModeTest, ModeItemsFollowThePageAfterAReplaceRun) {
  path_ = Path("replace.dbf");
  store::test::MakePageFile(path_.toStdString(), {{"b", "t1", "", "20240101", "abc", "", ""},
                                                  {"b", "t2", "", "20240101", "abc", "", ")"}});
  Start({path_});
  auto go = [this](int n) {
    ASSERT_TRUE(NavOf().GotoRecNo(n));
    NavOf().AfterMove(true, true);
  };
  // A run over all pages from page 1, passing its hit by, stopped at page 2's.
  auto replace_run = [this] {
    prompter_.dialogs.push_back([](QDialog& d) {
      auto& r = static_cast<search::TReplaceForm&>(d);
      r.KensakuEdit->setEditText("abc");
      r.ChikanEdit->setEditText("x");
      r.findChild<QRadioButton*>(QLatin1String("AllPageRadioButton"))->setChecked(true);
      r.KakuninCheckBox->setChecked(true);
      return true;
    });
    prompter_.answers = {true};  // the warning before a run across pages
    Trigger("ReplaceItem");
    ASSERT_TRUE(SearchOf().ReplaceWaiting());
    ASSERT_EQ(Rec(), 1);
    SearchOf().ReplaceButton(1)->click();  // not this one: on to the next page's
    ASSERT_TRUE(SearchOf().ReplaceWaiting());
    ASSERT_EQ(Rec(), 2);
    SearchOf().ReplaceButton(3)->click();  // stop there
    ASSERT_FALSE(SearchOf().ReplaceWaiting());
  };
  go(1);
  EXPECT_TRUE(ModeItemsEnabled());
  replace_run();
  EXPECT_FALSE(ModeItemsEnabled());  // page 2 has its own mode

  // Now page 1 has a mode of its own and page 2 none.
  go(2);
  RunDialog([](TPageViewModeForm& f) {
    f.SetResetRadioGroup->SetItemIndex(1);
    return true;
  });
  go(1);
  RunDialog([](TPageViewModeForm&) { return true; });
  EXPECT_FALSE(ModeItemsEnabled());
  replace_run();
  EXPECT_TRUE(ModeItemsEnabled());
}

// Cancels the progress dialog whose label has `label` once it shows `at` thousandths done.
void CancelProgressAt(QObject* owner, const QString& label, int at) {
  auto* timer = new QTimer(owner);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, label, at] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* d = qobject_cast<QProgressDialog*>(w);
      if (d && d->isVisible() && d->labelText().contains(label) && d->value() >= at) {
        d->cancel();
        timer->stop();
      }
    }
  });
  timer->start(0);
}

// Every selected page of a 100,000-page file: a cancel part-way leaves the pages written in
// whole batches from the first selected page on and every other page as it was; the next run
// sets them all and no page outside the selection.
TEST_F(PageViewModeTest, AllSelectedPagesOfALargeFileWithProgressAndCancel) {
  constexpr uint32_t kPages = 100000;
  path_ = Path("large.dbf");
  {
    ASSERT_TRUE(store::Table::Create(path_.toStdString(), store::PageRecordFields(), {}).ok());
    store::Table t;
    store::Table::OpenOptions bulk;
    bulk.bulk = true;
    ASSERT_TRUE(t.Open(path_.toStdString(), bulk).ok());
    for (uint32_t i = 1; i <= kPages; ++i) {
      // Two pages in three are titled "sel..."; every fifth already has a mode of its own.
      ASSERT_TRUE(t.Append().ok());
      ASSERT_TRUE(t.SetFieldString("TITLE", (i % 3 ? "sel " : "other ") + std::to_string(i)).ok());
      if (i % 5 == 0) {
        ASSERT_TRUE(t.SetFieldString("KEY", ")").ok());
      }
      ASSERT_TRUE(t.Post().ok());
    }
    ASSERT_TRUE(t.Close().ok());
    ASSERT_TRUE(store::Table::AddTags(path_.toStdString(), store::PageFileTags()).ok());
  }
  Start({path_});
  ASSERT_TRUE(form_->FileIsOpen());
  PageSelection sel;
  sel.TitleSelectMode = true;
  sel.SelTitle = "sel";
  SelectorOf().ApplySelection(sel);
  const int on_show = Rec();
  ASSERT_EQ(on_show % 3 != 0, true);

  auto old_key = [](uint32_t i) { return i % 5 == 0 ? std::string(")") : std::string(); };
  auto keys = [&] {
    std::vector<std::string> v;
    store::Table& t = form_->session().table();
    std::string rec;
    for (uint32_t r = 1; r <= t.RecordCount(); ++r) {
      EXPECT_TRUE(t.dbf().ReadRecord(r, &rec).ok());
      v.push_back(rec.back() == ' ' ? "" : rec.substr(rec.size() - 1));
    }
    return v;
  };
  auto all_selected = [](TPageViewModeForm& f) {
    f.PageRangeRadioGroup->SetItemIndex(1);
    f.TextViewRadioGroup->SetItemIndex(1);
    f.HighLightRadioGroup->SetItemIndex(1);
    return true;
  };
  shell::BusyProgress::SetShowAfterMs(0);
  CancelProgressAt(form_.get(), QStringLiteral("表示モード"), 300);
  RunDialog(all_selected);
  shell::BusyProgress::SetShowAfterMs(500);
  EXPECT_EQ(Rec(), on_show);
  EXPECT_TRUE(form_->StatusPanels[3]->text().contains("取り消しました"))
      << form_->StatusPanels[3]->text().toStdString();
  std::vector<std::string> v = keys();
  ASSERT_EQ(v.size(), kPages);
  uint32_t changed = 0, selected = 0;
  bool gap = false;  // a selected page left as it was: no later one may be changed
  for (uint32_t i = 1; i <= kPages; ++i) {
    if (i % 3 == 0) {
      ASSERT_EQ(v[i - 1], old_key(i)) << "page " << i << " outside the selection";
      continue;
    }
    ++selected;
    if (v[i - 1] == "A") {
      ASSERT_FALSE(gap) << "page " << i << " changed after a page left as it was";
      ++changed;
    } else {
      ASSERT_EQ(v[i - 1], old_key(i)) << "page " << i;
      gap = true;
    }
  }
  EXPECT_GT(changed, 0u);
  EXPECT_LT(changed, selected);
  EXPECT_EQ(changed % store::Table::kBatchRecords, 0u);

  RunDialog(all_selected);
  v = keys();
  for (uint32_t i = 1; i <= kPages; ++i)
    ASSERT_EQ(v[i - 1], i % 3 ? std::string("A") : old_key(i)) << "page " << i;
  EXPECT_TRUE(EditorOf().InItemizeMode());
  EXPECT_FALSE(ModeItemsEnabled());
  Stop();
  EXPECT_EQ(store::CheckTableFiles(path_.toStdString()), std::vector<std::string>{});
}

}  // namespace
}  // namespace sk::browse
