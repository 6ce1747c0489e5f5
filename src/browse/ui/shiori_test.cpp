// Bookmarks in the window: setting them through the commands, the list window's jump, deletion,
// cancel and "ジャンプしないで終了", pages outside the selection, the file's stored list, and the
// bookmarks after slimming and after the program exits.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "app/ui/test_window.h"
#include "browse/ui/shiori_controller.h"
#include "browse/ui/shiori_form.h"
#include "store/page_file.h"
#include "store/test_util.h"

namespace sk::browse {
namespace {

using app::test::J;
using store::test::Page;

const QString kOutside = QStringLiteral("(このページは現在選択されていません)");

std::vector<Page> Pages(int n) {
  std::vector<Page> v;
  for (int i = 1; i <= n; ++i)
    v.push_back(Page{J(i % 2 ? "日記" : "メモ"), "t" + std::to_string(i), "", "20010101",
                     "text " + std::to_string(i), "", ""});
  return v;
}

class ShioriTest : public app::test::MainFormTest {
 protected:
  // A page file "bm.dbf" of `n` pages with these deleted and this stored bookmark list.
  QString MakeFile(int n, std::vector<int> deleted = {}, const char* stored = nullptr) {
    QString path = Path("bm.dbf");
    store::test::MakePageFile(path.toStdString(), Pages(n), deleted);
    if (stored) {
      settings::SettingsStore s = Store();
      s.OpenKey(settings::PerFileKeyPath("bm.dbf"), true);
      s.WriteString("ShioriList", stored);
      EXPECT_TRUE(s.Sync().ok());
    }
    return path;
  }
  std::string StoredList() {
    settings::SettingsStore s = Store();
    if (!s.OpenKey(settings::PerFileKeyPath("bm.dbf"), false)) return "<none>";
    return s.ReadString("ShioriList");
  }
  std::vector<int> Marks() {
    std::vector<int> v;
    const ShioriList& l = ShioriOf().list();
    for (int i = 0; i < l.size(); ++i) v.push_back(l.at(i).page);
    return v;
  }
  int Rec() { return form_->session().table().RecNo(); }
  void Go(int n) {
    ASSERT_TRUE(NavOf().GotoRecNo(n)) << n;
    NavOf().AfterMove(true, true);
  }
  // Opens the list window (F3's command); `fn` works the window and closes it.
  void WithList(const std::function<void(TShioriForm&)>& fn) {
    prompter_.dialogs.push_back([fn](QDialog& d) {
      auto& f = static_cast<TShioriForm&>(d);
      fn(f);
      return f.result() == QDialog::Accepted;
    });
    Trigger("ShioriListItem");
  }
  static QStringList Column(const TShioriForm& f, int c) {
    QStringList v;
    for (int r = 0; r < f.Grid->rowCount(); ++r) v << f.Grid->item(r, c)->text();
    return v;
  }
};

// Thirty bookmarks fill the list; the thirty-first asks with the warning and drops the oldest; a
// page that has one already gets no second.
TEST_F(ShioriTest, TheThirtyFirstDropsTheOldestAndAPageHasOneAtMost) {
  Start({MakeFile(35)});
  for (int p = 1; p <= 30; ++p) {
    Go(p);
    prompter_.answers.push_back(true);
    Trigger("AddShioriItem");
  }
  ASSERT_EQ(Marks().size(), 30u);
  EXPECT_EQ(Marks().front(), 30);
  EXPECT_EQ(StoredList().substr(0, 6), "30\n29\n");  // written as soon as it is set

  Go(31);
  prompter_.shown.clear();
  prompter_.answers.push_back(true);
  Trigger("AddShioriItem");
  ASSERT_EQ(prompter_.shown.size(), 1u);
  EXPECT_TRUE(prompter_.shown[0].contains(QStringLiteral("すでに３０個"))) << prompter_.shown[0].toStdString();
  EXPECT_EQ(Marks().size(), 30u);
  EXPECT_EQ(Marks().front(), 31);
  EXPECT_EQ(Marks().back(), 2);

  // Declined: nothing changes.
  Go(32);
  prompter_.answers.push_back(false);
  Trigger("AddShioriItem");
  EXPECT_EQ(Marks().front(), 31);

  // Set twice: told, not asked, not moved to the front.
  Go(5);
  prompter_.shown.clear();
  Trigger("AddShioriItem");
  ASSERT_EQ(prompter_.shown.size(), 1u);
  EXPECT_TRUE(prompter_.shown[0].contains(QStringLiteral("すでにしおりがついています")));
  EXPECT_EQ(Marks().front(), 31);
  EXPECT_EQ(Marks().size(), 30u);

  // The newest bookmark's page from anywhere.
  Go(1);
  Trigger("NewestShioriJumpItem");
  EXPECT_EQ(Rec(), 31);
}

// The file's stored list is read when it opens and written back as it was; the page-number column
// is as wide as the largest number needs (seven digits for page 1,000,000).
TEST_F(ShioriTest, StoredListReadWrittenAndTheNumberColumnWidth) {
  Start({MakeFile(12, {}, "12\n5\n300")});
  EXPECT_EQ(Marks(), (std::vector<int>{12, 5, 300}));
  Go(3);
  WithList([](TShioriForm& f) {
    EXPECT_EQ(Column(f, 0), (QStringList{"    12", "     5", "   300"}));
    EXPECT_EQ(f.Grid->item(0, 2)->text(), "t12");
    EXPECT_EQ(f.Grid->item(2, 5)->text(), kOutside);  // page 300 no longer exists
    f.CancelBitBtn->click();
  });
  EXPECT_EQ(Rec(), 3);  // the window put the cursor back
  Stop();
  EXPECT_EQ(StoredList(), "12\n5\n300");

  MakeFile(12, {}, "1000000\n4");
  Start({Path("bm.dbf")});
  WithList([](TShioriForm& f) {
    EXPECT_EQ(Column(f, 0), (QStringList{"1000000", "      4"}));
    f.CancelBitBtn->click();
  });
}

// Deleting in the window counts only when it closes by a jump or "ジャンプしないで終了";
// "ｷｬﾝｾﾙ" keeps every bookmark.
TEST_F(ShioriTest, CancelKeepsDeletionsOutNotJumpEndKeepsThem) {
  Start({MakeFile(10, {}, "9\n7\n5\n3")});
  Go(2);
  auto delete_two = [this](TShioriForm& f) {
    for (int i = 0; i < 2; ++i) {
      f.Grid->selectRow(1);
      prompter_.answers.push_back(true);
      f.DeleteBitBtn->click();
    }
    EXPECT_EQ(Column(f, 0), (QStringList{"     9", "     3"}));
  };
  WithList([&](TShioriForm& f) {
    delete_two(f);
    f.CancelBitBtn->click();
  });
  EXPECT_EQ(Marks(), (std::vector<int>{9, 7, 5, 3}));
  EXPECT_EQ(StoredList(), "9\n7\n5\n3");
  EXPECT_EQ(Rec(), 2);

  WithList([&](TShioriForm& f) {
    delete_two(f);
    f.NotJumpEndBitBtn->click();
  });
  EXPECT_EQ(Marks(), (std::vector<int>{9, 3}));
  EXPECT_EQ(StoredList(), "9\n3");
  EXPECT_EQ(Rec(), 2);

  // A jump takes the selected row's page; deleting every row leaves the jump disabled.
  WithList([](TShioriForm& f) {
    f.Grid->selectRow(1);
    f.JumpBitBtn->click();
  });
  EXPECT_EQ(Rec(), 3);
  WithList([&](TShioriForm& f) {
    for (int i = 0; i < 2; ++i) {
      prompter_.answers.push_back(true);
      f.DeleteBitBtn->click();
    }
    EXPECT_FALSE(f.JumpBitBtn->isEnabled());
    f.NotJumpEndBitBtn->click();
  });
  EXPECT_TRUE(Marks().empty());
  prompter_.shown.clear();
  Trigger("ShioriListItem");
  EXPECT_EQ(prompter_.shown.back(),
            QStringLiteral("お知らせ|現在開かれているファイルにはしおりがついていません。"));
}

// A bookmarked page outside the selection is listed without its texts, and neither the window's
// jump nor the newest-bookmark command goes there.
TEST_F(ShioriTest, PageOutsideTheSelection) {
  Start({MakeFile(6, {}, "4\n3")});
  Go(3);
  PageSelection s;
  s.BunruiSelectMode = true;
  s.SelBunruiList = {J("日記")};  // odd pages only
  SelectorOf().ApplySelection(s);
  ASSERT_EQ(Rec() % 2, 1);
  const int before = Rec();
  WithList([&](TShioriForm& f) {
    EXPECT_EQ(Column(f, 5), (QStringList{kOutside, "text 3"}));
    EXPECT_EQ(f.Grid->item(0, 2)->text(), "");
    f.Grid->selectRow(0);
    prompter_.shown.clear();
    f.JumpBitBtn->click();
    ASSERT_EQ(prompter_.shown.size(), 1u);
    EXPECT_TRUE(prompter_.shown[0].contains(QStringLiteral("ジャンプ不能")));
  });
  EXPECT_EQ(Rec(), before);

  prompter_.shown.clear();
  Trigger("NewestShioriJumpItem");
  ASSERT_FALSE(prompter_.shown.empty());
  EXPECT_TRUE(prompter_.shown.back().contains(QStringLiteral("4ページは現在選択されていない")));
  EXPECT_EQ(Rec(), before);
}

// A deleted page cannot be jumped to; slimming renumbers the pages: the bookmarks follow, those of deleted pages drop out, and the
// stored list says so at once.
TEST_F(ShioriTest, BookmarksFollowSlimming) {
  Start({MakeFile(6, {2, 4}, "6\n4\n3\n1")});
  WithList([](TShioriForm& f) {  // a deleted page is listed as one that cannot be shown
    EXPECT_EQ(Column(f, 5), (QStringList{"text 6", kOutside, "text 3", "text 1"}));
    f.CancelBitBtn->click();
  });
  prompter_.answers.push_back(true);
  Trigger("SlimItem");
  ASSERT_EQ(form_->session().table().RecordCount(), 4u);
  EXPECT_EQ(Marks(), (std::vector<int>{4, 2, 1}));
  EXPECT_EQ(StoredList(), "4\n2\n1");
  Trigger("NewestShioriJumpItem");
  EXPECT_EQ(form_->TitleEdit->text(), "t6");
}

// Leaving the program by its menu writes the list once; closing the file afterwards does not
// write an empty list over it.
TEST_F(ShioriTest, ExitKeepsTheList) {
  Start({MakeFile(8, {}, "8\n2")});
  Go(5);
  prompter_.answers.push_back(true);
  Trigger("AddShioriItem");
  Trigger("ExitItem");
  form_.reset();
  EXPECT_EQ(StoredList(), "5\n8\n2");
  Start({Path("bm.dbf")});
  EXPECT_EQ(Marks(), (std::vector<int>{5, 8, 2}));
}

}  // namespace
}  // namespace sk::browse
