// One field set in many records at once (Table::SetFieldInRecords) and the records the cursor
// may stop on (Table::VisibleRecords).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/check.h"
#include "store/dbf.h"
#include "store/page_file.h"
#include "store/table.h"
#include "store/test_util.h"

namespace sk::store {
namespace {

using test::Page;

class TableBatchTest : public test::TempDirTest {
 protected:
  // n pages titled "t<i>" (descending, so that title order is the reverse of page order), text
  // "text <i>", categories "a" and "b" taking turns.
  std::string Make(int n) {
    std::vector<Page> pages;
    for (int i = 1; i <= n; ++i) {
      char title[16];
      snprintf(title, sizeof title, "t%03d", n - i);
      pages.push_back(
          {i % 2 ? "a" : "b", title, "", "20240101", "text " + std::to_string(i), "", ""});
    }
    const std::string path = Path("pages.dbf");
    test::MakePageFile(path, pages);
    return path;
  }
  // A C field of every record as in the file (deleted ones too), trailing blanks cut.
  static std::vector<std::string> Field(Table& t, const char* name) {
    const FieldDef& fd = t.fields()[size_t(t.dbf().FieldIndex(name))];
    std::vector<std::string> v;
    std::string rec;
    for (uint32_t r = 1; r <= t.RecordCount(); ++r) {
      EXPECT_TRUE(t.dbf().ReadRecord(r, &rec).ok());
      std::string f = rec.substr(size_t(1 + fd.offset), size_t(fd.width));
      f.erase(f.find_last_not_of(' ') + 1);
      v.push_back(f);
    }
    return v;
  }
};

// The chosen records take the value whatever the batch size, in one run or scattered; the other
// records and the other fields stay; the files check clean.
TEST_F(TableBatchTest, SetsTheFieldInTheChosenRecordsOnly) {
  struct Case {
    uint32_t batch;
    std::vector<uint32_t> recnos;
  };
  const Case cases[] = {
      {1, {2, 3, 4}}, {3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}, {4, {9, 1, 5, 3, 5}}, {2000, {10}}};
  for (const Case& c : cases) {
    SCOPED_TRACE("batch " + std::to_string(c.batch));
    const std::string path = Make(10);
    Table t;
    ASSERT_TRUE(t.Open(path, PageFileOptions()).ok());
    ASSERT_TRUE(t.SetFieldInRecords(c.recnos, "KEY", ")", {}, nullptr, c.batch).ok());
    std::vector<std::string> keys = Field(t, "KEY"), titles = Field(t, "TITLE");
    for (uint32_t r = 1; r <= 10; ++r) {
      const bool chosen = std::find(c.recnos.begin(), c.recnos.end(), r) != c.recnos.end();
      EXPECT_EQ(keys[r - 1], chosen ? ")" : "") << "record " << r;
      ASSERT_TRUE(t.GotoBookmark(r).ok());
      EXPECT_EQ(t.FieldString("TEXT"), "text " + std::to_string(r));
      EXPECT_EQ(titles[r - 1], "t00" + std::to_string(10 - r));
    }
    ASSERT_TRUE(t.Close().ok());
    EXPECT_EQ(CheckTableFiles(path), std::vector<std::string>{});
    // Cleared again.
    ASSERT_TRUE(t.Open(path, PageFileOptions()).ok());
    ASSERT_TRUE(t.SetFieldInRecords(c.recnos, "KEY", "", {}, nullptr, c.batch).ok());
    EXPECT_EQ(Field(t, "KEY"), std::vector<std::string>(10));
    ASSERT_TRUE(t.Close().ok());
  }
}

// A field that tags are keyed on: the tags follow, so the title order and the checks agree with
// the records; the cursor stays on its record in that order.
TEST_F(TableBatchTest, TagsKeyedOnTheFieldFollow) {
  const std::string path = Make(12);
  Table t;
  ASSERT_TRUE(t.Open(path, PageFileOptions()).ok());
  ASSERT_TRUE(t.SetIndexName("T").ok());
  ASSERT_TRUE(t.GotoBookmark(5).ok());
  ASSERT_TRUE(t.SetFieldInRecords({2, 5, 11}, "TITLE", "zzz", {}, nullptr, 2).ok());
  EXPECT_EQ(t.RecNo(), 5);
  EXPECT_EQ(t.FieldString("TITLE"), "zzz");
  // t011..t000 for records 1..12: the others descending by title, then the three "zzz".
  EXPECT_EQ(test::WalkRecNos(t), (std::vector<int>{12, 10, 9, 8, 7, 6, 4, 3, 1, 2, 5, 11}));
  ASSERT_TRUE(t.Close().ok());
  EXPECT_EQ(CheckTableFiles(path), std::vector<std::string>{});
}

// Progress before each batch; a cancel stops between two batches: the batches written stay,
// the rest is untouched.  A pending edit is written before, deleted records are passed over.
TEST_F(TableBatchTest, CancelStopsBetweenBatchesAndDeletedRecordsStay) {
  const std::string path = Make(10);
  Table t;
  ASSERT_TRUE(t.Open(path, PageFileOptions()).ok());
  ASSERT_TRUE(t.GotoBookmark(4).ok());
  ASSERT_TRUE(t.Delete().ok());
  ASSERT_TRUE(t.GotoBookmark(1).ok());
  ASSERT_TRUE(t.Edit().ok());
  ASSERT_TRUE(t.SetFieldString("TITLE", "edited").ok());
  std::vector<std::pair<uint32_t, uint32_t>> heard;
  bool cancelled = false;
  auto progress = [&](uint32_t done, uint32_t total) {
    heard.push_back({done, total});
    return done < 6;
  };
  std::vector<uint32_t> all{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  ASSERT_TRUE(t.SetFieldInRecords(all, "KEY", "A", progress, &cancelled, 3).ok());
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(heard, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 10}, {3, 10}, {6, 10}}));
  EXPECT_EQ(t.FieldString("TITLE"), "edited");
  // The deleted record 4 untouched.
  EXPECT_EQ(Field(t, "KEY"),
            (std::vector<std::string>{"A", "A", "A", "", "A", "A", "", "", "", ""}));
  ASSERT_TRUE(t.Close().ok());
  EXPECT_EQ(CheckTableFiles(path), std::vector<std::string>{});
}

// The records the cursor may stop on, with the filter asked or the marks read; a batch write of
// the field the filter reads moves records in and out of the selection.
TEST_F(TableBatchTest, VisibleRecordsAndMarksFollowTheWrite) {
  const std::string path = Make(8);
  Table t;
  ASSERT_TRUE(t.Open(path, PageFileOptions()).ok());
  ASSERT_TRUE(t.GotoBookmark(3).ok());
  ASSERT_TRUE(t.Delete().ok());
  std::vector<uint32_t> v;
  ASSERT_TRUE(t.VisibleRecords(&v).ok());
  EXPECT_EQ(v, (std::vector<uint32_t>{1, 2, 4, 5, 6, 7, 8}));
  t.SetFilter([](const Table& tb) { return tb.FieldString("BUNRUI") == "a"; });
  ASSERT_TRUE(t.SetFiltered(true).ok());
  for (bool marks : {false, true}) {
    SCOPED_TRACE(marks ? "marks" : "filter asked");
    if (marks) {
      ASSERT_TRUE(t.MarkFiltered().ok());
    }
    ASSERT_TRUE(t.VisibleRecords(&v).ok());
    EXPECT_EQ(v, (std::vector<uint32_t>{1, 5, 7}));
  }
  ASSERT_TRUE(t.SetFieldInRecords({2, 5}, "BUNRUI", "a").ok());
  ASSERT_TRUE(t.SetFieldInRecords({7}, "BUNRUI", "b").ok());
  ASSERT_TRUE(t.HasMarks());
  ASSERT_TRUE(t.VisibleRecords(&v).ok());
  EXPECT_EQ(v, (std::vector<uint32_t>{1, 2, 5}));
  EXPECT_EQ(test::WalkRecNos(t), (std::vector<int>{1, 2, 5}));
  ASSERT_TRUE(t.Close().ok());
}

TEST_F(TableBatchTest, RefusesMemoFieldsUnknownRecordsAndReadOnlyTables) {
  const std::string path = Make(3);
  Table t;
  ASSERT_TRUE(t.Open(path, PageFileOptions()).ok());
  EXPECT_FALSE(t.SetFieldInRecords({1}, "TEXT", "x").ok());
  EXPECT_FALSE(t.SetFieldInRecords({1}, "NOSUCH", "x").ok());
  EXPECT_FALSE(t.SetFieldInRecords({1, 4}, "KEY", "x").ok());
  EXPECT_FALSE(t.SetFieldInRecords({1}, "DATE", "2024").ok());
  EXPECT_EQ(Field(t, "KEY"), std::vector<std::string>(3));
  ASSERT_TRUE(t.Close().ok());
  ASSERT_TRUE(t.Open(path, PageFileOptions(true)).ok());
  EXPECT_FALSE(t.SetFieldInRecords({1}, "KEY", "x").ok());
  ASSERT_TRUE(t.Close().ok());
}

// A journal entry holding runs of records is replayed at the next open: a batch that reached
// its entry but not the table is finished whole.
TEST_F(TableBatchTest, BatchEntryInTheJournalIsReplayedWhole) {
  const std::string path = Make(6);
  std::string before = test::ReadBytes(path);
  Table t;
  ASSERT_TRUE(t.Open(path, PageFileOptions()).ok());
  const uint64_t hdr = uint64_t(t.dbf().header_length()), len = uint64_t(t.dbf().record_length());
  ASSERT_TRUE(t.SetFieldInRecords({2, 3, 4, 6}, "KEY", "A").ok());
  ASSERT_TRUE(t.Close().ok());
  const std::string after = test::ReadBytes(path);
  // The entry of the same write, as it stands in the journal before the table is written.
  auto at = [&](uint64_t r) { return hdr + (r - 1) * len; };
  auto recs = [&](uint64_t first, uint64_t n) { return after.substr(at(first), n * len); };
  test::WriteBytes(JournalPath(path), EncodeJournal2({{at(2), recs(2, 3)}, {at(6), recs(6, 1)}}));
  test::WriteBytes(path, before);
  ASSERT_TRUE(t.Open(path, PageFileOptions()).ok());
  EXPECT_EQ(Field(t, "KEY"), (std::vector<std::string>{"", "A", "A", "A", "", "A"}));
  ASSERT_TRUE(t.Close().ok());
  // A run reaching past the record count is not replayed.
  test::WriteBytes(JournalPath(path), EncodeJournal2({{at(5), recs(5, 2) + recs(5, 1)}}));
  test::WriteBytes(path, before);
  ASSERT_TRUE(t.Open(path, PageFileOptions()).ok());
  EXPECT_EQ(Field(t, "KEY"), std::vector<std::string>(6));
  ASSERT_TRUE(t.Close().ok());
}

}  // namespace
}  // namespace sk::store
