// The text index beside a page file: its trigrams, when it is trusted, how the table's writes
// keep it true, and what becomes of it through a rename, a slimming and a killed writer.
#include "store/text_index.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "store/maintenance.h"
#include "store/page_file.h"
#include "store/table.h"
#include "store/test_util.h"

namespace sk::store {
namespace {

using test::J;
using test::Page;

Trigram T3(const std::string& s) {
  return Trigram(uint8_t(s[0])) << 16 | Trigram(uint8_t(s[1])) << 8 | uint8_t(s[2]);
}
Trigram T4(const std::string& s) { return T3(s) << 8 | uint8_t(s[3]); }

TEST(TextIndexTrigrams, AtCharacterStartsFoldedLikeTheSearches) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<Trigram> want;  // sorted
  } cases[] = {
      {"ASCII, folded", "ABcd", {T3("abc"), T3("bcd")}},
      {"too short", "ab", {}},
      // Trigrams start at the characters only; two double-byte characters make one of four bytes.
      {"Japanese", J("日本語"), {T4(J("日本")), T4(J("本語"))}},
      {"a double-byte character and ASCII", J("日a本"), {T3(J("a本")), T3(J("日a"))}},
      {"full-width Latin folds", J("ＡＢ"), {T4(J("ａｂ"))}},
      {"Greek and Cyrillic fold", J("ΩЖ"), {T4(J("ωж"))}},
      {"half-width katakana are single bytes", J("ｶﾀｶ"), {T3(J("ｶﾀｶ"))}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(StringTrigrams(c.text), c.want);
  }
  // A string's trigrams are among those of a text holding it, whatever the case on each side.
  const std::string text = J("今日はＬｉｎｕｘで dBASE を");
  std::vector<Trigram> all;
  AppendTrigrams(text, &all);
  std::sort(all.begin(), all.end());
  for (const char* s : {"ｌｉＮＵＸ", "dbase", "はＬ", "ｘで d"}) {
    const std::vector<Trigram> need = StringTrigrams(J(s));
    EXPECT_TRUE(std::includes(all.begin(), all.end(), need.begin(), need.end())) << s;
  }
}

class TextIndexTest : public test::TempDirTest {
 protected:
  // Six pages; the index built and stamped.
  std::string MakeIndexed(const std::string& name = "six.dbf") {
    const std::string path = Path(name);
    std::vector<Page> pages;
    const char* texts[] = {"雨の日の図書館", "晴れた朝の散歩", "Linux の記録",
                           "喫茶店で読書",   "dBASE のメモ",   "雨と雪の日"};
    for (int i = 0; i < 6; ++i)
      pages.push_back({"", J("題") + std::to_string(i), "", "20240101", J(texts[i]), "", ""});
    test::MakePageFile(path, pages);
    Table t;
    EXPECT_TRUE(t.Open(path, PageFileOptions()).ok());
    Status st = t.RebuildTextIndex();
    EXPECT_TRUE(st.ok()) << st.message();
    EXPECT_TRUE(t.Close().ok());
    return path;
  }

  // The candidates of one string (all pages when the index cannot narrow).
  static std::vector<uint32_t> Candidates(const Table& t, const std::string& s) {
    PageSet set;
    std::vector<uint32_t> out;
    if (!t.text_index().Candidates({s}, true, t.RecordCount(), &set)) {
      for (uint32_t r = 1; r <= t.RecordCount(); ++r) out.push_back(r);
      return out;
    }
    for (uint32_t r = set.Next(1, true); r != 0; r = set.Next(r + 1, true)) out.push_back(r);
    return out;
  }

  // Stamps the index again for the files as they are (after a test wrote into it).
  static void MakeIndexedStampOnly(const std::string& path) {
    ASSERT_TRUE(RestampTextIndex(path).ok());
  }

  static TextIndex::State StateOf(const std::string& path) {
    Table t;
    EXPECT_TRUE(t.Open(path, PageFileOptions(true)).ok());
    return t.text_index().state();
  }
};

TEST_F(TextIndexTest, UsedOnlyWhileItMatchesThePageFile) {
  using State = TextIndex::State;
  const std::string path = MakeIndexed();
  const std::string tri = TextIndex::PathOf(path);
  {
    Table t;
    ASSERT_TRUE(t.Open(path, PageFileOptions(true)).ok());
    EXPECT_EQ(t.text_index().state(), State::kCurrent) << t.text_index().Describe();
    EXPECT_EQ(Candidates(t, J("雨")), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6}));  // too short
    EXPECT_EQ(Candidates(t, J("図書館")), (std::vector<uint32_t>{1}));
    // Two double-byte characters make one trigram: "雨と" is no candidate for "雨の".
    EXPECT_EQ(Candidates(t, J("雨の")), (std::vector<uint32_t>{1}));
    // A string ending in a lone lead byte matches only where that byte stands alone, which it
    // does on no page ("雨の" and "雨と" have a character there).
    EXPECT_EQ(Candidates(t, J("雨の").substr(0, 3)), (std::vector<uint32_t>{}));
    EXPECT_EQ(Candidates(t, "LINUX"), (std::vector<uint32_t>{3}));
    EXPECT_EQ(Candidates(t, "zqxjvwkp"), (std::vector<uint32_t>{}));
    PageSet set;
    ASSERT_TRUE(t.text_index().Candidates({J("図書館"), "dbase"}, true, 6, &set));
    EXPECT_EQ(set.Count(), 2u);
    ASSERT_TRUE(t.text_index().Candidates({J("雨の日"), J("図書館")}, false, 6, &set));
    EXPECT_EQ(set.Count(), 1u);
  }
  // Opening for writing without writing a page leaves it current.
  {
    Table t;
    ASSERT_TRUE(t.Open(path, PageFileOptions()).ok());
    ASSERT_TRUE(t.Close().ok());
    EXPECT_EQ(StateOf(path), State::kCurrent);
  }
  const std::string good = test::ReadBytes(tri);
  struct Case {
    const char* name;
    std::function<void()> spoil;
    State want;
  } cases[] = {
      {"missing", [&] { std::filesystem::remove(tri); }, State::kMissing},
      {"a page written by another program",
       [&] {
         DbfFile dbf;
         ASSERT_TRUE(dbf.Open(path, false).ok());
         std::string rec;
         ASSERT_TRUE(dbf.ReadRecord(2, &rec).ok());
         rec[1 + dbf.fields()[size_t(dbf.FieldIndex("TITLE"))].offset] = 'X';
         ASSERT_TRUE(dbf.WriteRecord(2, rec).ok());
       },
       State::kStale},
      {"the memo file rewritten in place",
       [&] {
         const std::string dbt = SiblingPath(path, "dbt");
         test::WriteBytes(dbt, test::ReadBytes(dbt));
       },
       State::kStale},
      {"written before it was finished (no change section)",
       [&] {
         std::filesystem::resize_file(
             tri, Get32(reinterpret_cast<const unsigned char*>(good.data()) + 56));
       },
       State::kStale},
      {"the index of another page file",
       [&] {
         const std::string other = MakeIndexed("other.dbf");
         std::filesystem::copy_file(TextIndex::PathOf(other), tri,
                                    std::filesystem::copy_options::overwrite_existing);
       },
       State::kStale},
      {"its header spoilt", [&] { test::Patch(tri, 13, "\x7f"); }, State::kDamaged},
      {"its change section spoilt", [&] { test::Patch(tri, good.size() - 20, "\x7f"); },
       State::kDamaged},
      {"cut short", [&] { std::filesystem::resize_file(tri, 100); }, State::kDamaged},
      {"not an index", [&] { test::WriteBytes(tri, std::string(4096, 'x')); }, State::kDamaged},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MakeIndexed();
    c.spoil();
    Table t;
    ASSERT_TRUE(t.Open(path, PageFileOptions(true)).ok());
    EXPECT_EQ(t.text_index().state(), c.want) << t.text_index().Describe();
    EXPECT_EQ(Candidates(t, J("図書館")).size(), 6u);  // every page is read
    ASSERT_TRUE(t.Close().ok());
    // Rebuilt, it is current again.
    ASSERT_TRUE(t.Open(path, PageFileOptions()).ok());
    ASSERT_TRUE(t.RebuildTextIndex().ok());
    ASSERT_TRUE(t.Close().ok());
    EXPECT_EQ(StateOf(path), State::kCurrent);
  }
  // Lists spoilt in place are found when a search reads them: that search reads every page.
  MakeIndexed();
  std::string bytes = test::ReadBytes(tri);
  const unsigned char* h = reinterpret_cast<const unsigned char*>(bytes.data());
  const uint64_t postings = Get32(h + 32), size = Get32(h + 40);
  for (uint64_t i = postings; i < postings + size; ++i) bytes[i] ^= 0x40;
  test::WriteBytes(tri, bytes);
  MakeIndexedStampOnly(path);
  Table t;
  ASSERT_TRUE(t.Open(path, PageFileOptions(true)).ok());
  ASSERT_EQ(t.text_index().state(), State::kCurrent);  // the lists are checked as they are read
  for (const char* s : {"図書館", "晴れた", "Linux", "喫茶店", "dBASE", "雪の日", "の記録"})
    EXPECT_EQ(Candidates(t, J(s)).size(), 6u) << s;
}

TEST_F(TextIndexTest, KeptInStepByTheTablesWrites) {
  const std::string path = MakeIndexed();
  Table t;
  ASSERT_TRUE(t.Open(path, PageFileOptions()).ok());
  // Page 1 loses its words and gains others; a page is added and one deleted; a batch change.
  ASSERT_TRUE(t.GotoBookmark(1).ok());
  ASSERT_TRUE(t.Edit().ok());
  ASSERT_TRUE(t.SetFieldString("TEXT", J("新しい本文 Qt6")).ok());
  ASSERT_TRUE(t.Post().ok());
  ASSERT_TRUE(test::AppendPage(t, {"", "", "", "", J("追加した図書館の記録"), "", ""}).ok());
  ASSERT_TRUE(t.GotoBookmark(3).ok());
  ASSERT_TRUE(t.Delete().ok());
  ASSERT_TRUE(t.SetFieldInRecords({2, 4}, "TITLE", J("一括の題")).ok());
  // In the session the written pages are read by every search (a deleted one never is).
  EXPECT_EQ(Candidates(t, J("図書館")), (std::vector<uint32_t>{1, 2, 4, 7}));
  EXPECT_EQ(Candidates(t, J("一括の")), (std::vector<uint32_t>{1, 2, 4, 7}));
  ASSERT_TRUE(t.Close().ok());
  // Stamped at the close with what the written pages hold now.
  ASSERT_TRUE(t.Open(path, PageFileOptions(true)).ok());
  ASSERT_TRUE(t.text_index().usable()) << t.text_index().Describe();
  EXPECT_EQ(t.text_index().changed_pages(), 4u);
  EXPECT_EQ(Candidates(t, J("図書館")), (std::vector<uint32_t>{7}));
  EXPECT_EQ(Candidates(t, "qt6"), (std::vector<uint32_t>{1}));
  EXPECT_EQ(Candidates(t, J("一括の")), (std::vector<uint32_t>{2, 4}));
  // Page 3 is deleted: the index may keep it, no walk stops on it.
  EXPECT_EQ(Candidates(t, J("の記録")), (std::vector<uint32_t>{3, 7}));
  ASSERT_TRUE(t.Close().ok());
  // Many pages written in one session: built again as a whole at the close.
  ASSERT_TRUE(t.Open(path, PageFileOptions()).ok());
  for (int i = 0; i < 2100; ++i)
    ASSERT_TRUE(test::AppendPage(t, {"", "", "", "", "page " + std::to_string(i), "", ""}).ok());
  ASSERT_TRUE(t.Close().ok());
  ASSERT_TRUE(t.Open(path, PageFileOptions(true)).ok());
  ASSERT_TRUE(t.text_index().usable());
  EXPECT_EQ(t.text_index().changed_pages(), 0u);
  EXPECT_EQ(t.text_index().base_records(), 2107u);
  EXPECT_EQ(Candidates(t, "page 2099"), (std::vector<uint32_t>{2107}));
}

TEST_F(TextIndexTest, CarriedByARenameAndBuiltAgainBySlimming) {
  const std::string path = MakeIndexed();
  const std::string moved = Path("moved.dbf");
  ASSERT_TRUE(RenamePageFile(path, moved).ok());
  EXPECT_FALSE(std::filesystem::exists(TextIndex::PathOf(path)));
  EXPECT_EQ(StateOf(moved), TextIndex::State::kCurrent);
  {
    Table t;
    ASSERT_TRUE(t.Open(moved, PageFileOptions()).ok());
    ASSERT_TRUE(t.GotoBookmark(2).ok());
    ASSERT_TRUE(t.Delete().ok());
    ASSERT_TRUE(t.Close().ok());
  }
  SlimOutcome out;
  ASSERT_TRUE(SlimPageFile(moved, {}, &out).ok());
  Table t;
  ASSERT_TRUE(t.Open(moved, PageFileOptions(true)).ok());
  ASSERT_EQ(t.text_index().state(), TextIndex::State::kCurrent);
  // "喫茶店" was on page 4, now page 3.
  EXPECT_EQ(Candidates(t, J("喫茶店")), (std::vector<uint32_t>{3}));
  ASSERT_TRUE(t.Close().ok());
  // A stale index does not travel: it is left out and removed.
  test::Patch(moved, 40, " ");
  ASSERT_TRUE(RenamePageFile(moved, path).ok());
  EXPECT_FALSE(std::filesystem::exists(TextIndex::PathOf(moved)));
  EXPECT_FALSE(std::filesystem::exists(TextIndex::PathOf(path)));
}

// A writer killed at any moment (in a page write, in the close that stamps the index): the next
// open never trusts an index that misses a page.
TEST_F(TextIndexTest, KilledWriterNeverHidesAPage) {
  const std::string path = MakeIndexed();
  std::mt19937 rng(7);
  int trusted = 0;
  for (int run = 0; run < 40; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Pages written, closed and opened again, until killed.
      std::mt19937 r{uint32_t(run)};
      for (int round = 0;; ++round) {
        Table t;
        if (!t.Open(path, PageFileOptions()).ok()) _exit(3);
        for (int i = 0; i < 3; ++i) {
          const std::string word = "w" + std::to_string(run) + "x" + std::to_string(round * 3 + i);
          Status st;
          if (r() % 2) {
            st = test::AppendPage(t, {"", "", "", "", word, "", ""});
          } else {
            st = t.GotoBookmark(1 + r() % 6);
            if (st.ok()) st = t.Edit();
            if (st.ok()) st = t.SetFieldString("TEXT", word);
            if (st.ok()) st = t.Post();
          }
          if (!st.ok()) _exit(4);
        }
        (void)t.Close();
        usleep(5000);  // closed and stamped: a kill here leaves an index to trust
      }
    }
    usleep(useconds_t(2000 + rng() % 40000));
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << WEXITSTATUS(status);
    Table t;
    ASSERT_TRUE(t.Open(path, PageFileOptions(true)).ok());
    if (!t.text_index().usable()) {
      // Killed after a page write: built again for the next run.
      ASSERT_TRUE(t.Close().ok());
      ASSERT_TRUE(t.Open(path, PageFileOptions()).ok());
      ASSERT_TRUE(t.RebuildTextIndex().ok());
      ASSERT_TRUE(t.Close().ok());
      continue;
    }
    ++trusted;
    // Each page is a candidate for the text it holds.
    for (uint32_t r = 1; r <= t.RecordCount(); ++r) {
      if (!t.GotoBookmark(r).ok()) continue;
      std::string text;
      ASSERT_TRUE(t.ReadField("TEXT", &text).ok());
      if (text.size() < 3) continue;
      const auto c = Candidates(t, text);
      ASSERT_TRUE(std::find(c.begin(), c.end(), r) != c.end()) << "page " << r << " missed";
    }
    ASSERT_TRUE(t.Close().ok());
  }
  std::cout << "index trusted after " << trusted << " of 40 kills\n";
}

}  // namespace
}  // namespace sk::store
