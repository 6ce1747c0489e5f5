// A seeded random run of table operations against a plain in-memory model of the pages and of
// the cursor.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <random>
#include <set>

#include "convert/sjis.h"
#include "store/check.h"
#include "store/page_file.h"
#include "store/table.h"
#include "store/test_util.h"

namespace sk::store {
namespace {

using test::J;
using test::Page;

// The empty name is record-number order; the other ten are the page file's tags, and both the
// table and the model switch between them.
const char* const kOrders[] = {"", "SD", "TD", "BD", "S", "T", "B", "D", "BT", "BS", "TS"};

// The field as stored and read back: cut to its width on a character boundary, no trailing
// spaces.
std::string Stored(const std::string& v, size_t width) {
  std::string s = v.substr(0, sjis::CutLength(v, width));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// UPPER() of a field padded to its width: half-width a-z only, double-byte characters kept.
std::string Up(const std::string& v, size_t width) {
  std::string r;
  // A double-byte character is copied whole, so a trail byte in the a-z range is never raised; a
  // lone lead byte at the end, or a half-width kana such as \xB1, passes as one byte.
  for (size_t i = 0; i < v.size();) {
    auto c = static_cast<unsigned char>(v[i]);
    if (sjis::IsLeadByte(c) && i + 1 < v.size() &&
        sjis::IsTrailByte(static_cast<unsigned char>(v[i + 1]))) {
      r += v.substr(i, 2);
      i += 2;
    } else {
      r += char(c >= 'a' && c <= 'z' ? c - 32 : c);
      ++i;
    }
  }
  // Padding to the width makes each piece fixed-size, so joined pieces compare as one key; "beta"
  // in T becomes "BETA" and 46 spaces.
  r.resize(width, ' ');
  return r;
}

std::string ModelKey(const std::string& order, const Page& p) {
  std::string k;
  if (order == "D") return p.date;  // blank ("") first
  // Pages with equal keys (ALPHA, alpha, Alpha under T) stay apart in the set by their record
  // number, which then orders them.
  for (char c : order) {
    if (c == 'B') k += Up(p.bunrui, 20);
    if (c == 'T') k += Up(p.title, 50);
    if (c == 'S') k += Up(p.subtitle, 50);
    // Inside a compound order a blank date is eight spaces, not the empty string used for D alone.
    if (c == 'D') k += p.date.empty() ? std::string(8, ' ') : p.date;
  }
  return k;
}

class Model {
 public:
  void SetOrder(const std::string& order) {
    // Every key depends on the order, so the set is rebuilt from all pages rather than adjusted.
    order_ = order;
    sorted_.clear();
    for (const auto& [r, p] : pages_) sorted_.insert({ModelKey(order_, p), r});
  }
  void Put(uint32_t r, const Page& p) {
    auto it = pages_.find(r);
    // The old entry is found by the key of the page as it was; leaving it would list the record
    // twice in a walk.
    if (it != pages_.end()) sorted_.erase({ModelKey(order_, it->second), r});
    pages_[r] = p;
    sorted_.insert({ModelKey(order_, p), r});
  }
  // Removes the current record; the cursor goes to the next one, else the one before.
  void Delete() {
    // Callers call this only when there is a current record; the neighbour is taken before the
    // erase because erasing invalidates the iterator, and 0 means the last page went.
    auto it = Find();
    auto next = std::next(it);
    uint32_t to = next != sorted_.end()   ? next->second
                  : it != sorted_.begin() ? std::prev(it)->second
                                          : 0;
    sorted_.erase(it);
    pages_.erase(cur);
    cur = to;
  }
  void First() { cur = sorted_.empty() ? 0 : sorted_.begin()->second; }
  void Last() { cur = sorted_.empty() ? 0 : sorted_.rbegin()->second; }
  void Next() {
    // At the last record Next stays put, as Prior does at the first; 0 means no current record.
    if (cur == 0) return;
    auto it = std::next(Find());
    if (it != sorted_.end()) cur = it->second;
  }
  void Prior() {
    if (cur == 0) return;
    auto it = Find();
    if (it != sorted_.begin()) cur = std::prev(it)->second;
  }
  std::vector<int> Walk() const {
    std::vector<int> v;
    for (const auto& e : sorted_) v.push_back(int(e.second));
    return v;
  }
  const Page& Current() const { return pages_.at(cur); }
  const std::map<uint32_t, Page>& pages() const { return pages_; }

  uint32_t cur = 0;
  // Record numbers handed out so far; deleted pages keep theirs, so the next append becomes count
  // + 1 and the reopened table's record count still includes them.
  uint32_t count = 0;

 private:
  std::set<std::pair<std::string, uint32_t>>::iterator Find() {
    // The key is recomputed from the page as now stored, which is why Put must erase before
    // replacing.
    return sorted_.find({ModelKey(order_, pages_.at(cur)), cur});
  }
  std::string order_;
  std::map<uint32_t, Page> pages_;
  std::set<std::pair<std::string, uint32_t>> sorted_;
};

class TableProperty : public test::TempDirTest {};

TEST_F(TableProperty, RandomOperationsMatchModel) {
  // A fixed seed makes a failing operation number repeat exactly.
  std::mt19937 rng(20240131);
  auto pick = [&](const std::vector<std::string>& v) { return v[rng() % v.size()]; };
  auto chance = [&](int percent) { return int(rng() % 100) < percent; };
  std::string a26;
  // 26 double-byte characters are 52 bytes; a 50-byte title keeps 25 of them, and "a" + a26 keeps
  // "a" and 24, since the 25th would be split.
  for (int i = 0; i < 26; ++i) a26 += J("あ");
  const std::vector<std::string> titles = {
      "alpha",   "ALPHA",     "Alpha",         "beta",
      J("日記"), J("日記帳"), J("ソース表示"), "\xB1\xB2\xB3",
      "",        a26,         "a" + a26,       "mixed " + J("漢字") + " z",
      "x"};
  const std::vector<std::string> bunrui = {"",        "memo",    "MEMO",
                                           J("日記"), J("仕事"), std::string(19, 'c') + J("い")};
  const std::vector<std::string> subs = {"", "x", "X", J("著者"), "source " + J("ソ"), a26};
  const std::vector<std::string> dates = {"20240131", "20230101", "19991231", "20240229",
                                          "20000101"};
  const std::vector<std::string> words = {"word ", J("言葉"), "\r\n", J("ソ表"), "\xB1", "z"};
  auto memo = [&]() {
    if (chance(50)) return std::string();
    // The loop stops once the length is reached, so a text can exceed n by one word.
    size_t n = chance(5) ? 6000 : rng() % 800;
    std::string s;
    while (s.size() < n) s += pick(words);
    return s;
  };
  auto random_page = [&]() {
    Page p{pick(bunrui), pick(titles), pick(subs), chance(40) ? "" : pick(dates),
           memo(),       memo(),       ""};
    // A view-mode byte: the "set" bit and random mode bits.
    if (chance(30)) p.key = std::string(1, char(1 | ((rng() % 32) << 2)));
    return p;
  };
  // The model holds what the table gives back: the three fixed-width fields cut, dates and memos
  // whole.
  auto stored = [](Page p) {
    p.bunrui = Stored(p.bunrui, 20);
    p.title = Stored(p.title, 50);
    p.subtitle = Stored(p.subtitle, 50);
    return p;
  };

  const std::string path = Path("prop.dbf");
  ASSERT_TRUE(CreatePageFile(path).ok());
  Table t;
  ASSERT_TRUE(t.Open(path, PageFileOptions()).ok());
  Model m;
  m.SetOrder("");
  auto ok = [](const Status& st) { ASSERT_TRUE(st.ok()) << st.message(); };

  for (int op = 0; op < 10000; ++op) {
    SCOPED_TRACE("operation " + std::to_string(op));
    int kind = int(rng() % 100);
    if (kind < 25) {  // append, written by Post or by the next move
      Page p = random_page();
      ok(t.Append());
      ok(test::SetPage(t, p));
      m.Put(++m.count, stored(p));
      m.cur = m.count;
      int how = int(rng() % 3);
      if (how == 0) ok(t.Post());
      if (how == 1) {
        ok(t.Next());
        m.Next();
      }
      // Setting the current order again also writes the pending record, and the cursor stays on
      // it.
      if (how == 2) ok(t.SetIndexName(t.IndexName()));
    } else if (kind < 27) {  // an unmodified new record is dropped
      ok(t.Append());
      // The blank record is dropped, so the model's count is unchanged and the cursor moves back
      // from where it was before the append.
      ok(t.Prior());
      m.Prior();
    } else if (kind < 45 && m.cur != 0) {  // edit some fields
      Page p = m.Current();
      Page fresh = random_page();
      ok(t.Edit());
      // One to three fields, possibly the same one twice; the last value set wins in both table
      // and model.
      for (int f = 0, n = 1 + int(rng() % 3); f < n; ++f) {
        static const std::pair<const char*, std::string Page::*> kFields[] = {
            {"BUNRUI", &Page::bunrui}, {"TITLE", &Page::title}, {"SUBTITLE", &Page::subtitle},
            {"DATE", &Page::date},     {"TEXT", &Page::text},   {"IMAGEFILE", &Page::image}};
        const auto& [name, member] = kFields[rng() % 6];
        p.*member = fresh.*member;
        ok(t.SetFieldString(name, p.*member));
      }
      m.Put(m.cur, stored(p));
      int how = int(rng() % 3);
      if (how == 0) ok(t.Post());
      // Turning the filter off writes the edit and leaves the cursor where it was.
      if (how == 1) ok(t.SetFiltered(false));
      if (how == 2) {
        ok(t.Prior());
        m.Prior();
      }
    } else if (kind < 53 && m.cur != 0) {
      ok(t.Delete());
      m.Delete();
    } else if (kind < 58) {
      std::string order = kOrders[rng() % std::size(kOrders)];
      ok(t.SetIndexName(order));
      m.SetOrder(order);
    } else {  // walks
      int n = 1 + int(rng() % 5);
      switch (rng() % 5) {
        case 0:
          for (int i = 0; i < n; ++i) {
            ok(t.Next());
            m.Next();
          }
          break;
        case 1:
          for (int i = 0; i < n; ++i) {
            ok(t.Prior());
            m.Prior();
          }
          break;
        case 2:
          ok(t.First());
          m.First();
          break;
        case 3:
          ok(t.Last());
          m.Last();
          break;
        case 4:
          // The move ranges from -2 to 2; the model steps one record at a time and stops at either
          // end.
          ok(t.MoveBy(n - 3));
          for (int i = 0; i < n - 3; ++i) m.Next();
          for (int i = 0; i > n - 3; --i) m.Prior();
          break;
      }
    }
    // An ASSERT inside the ok lambda returns only from the lambda, so the test must stop here
    // itself.
    if (HasFatalFailure()) return;
    ASSERT_EQ(t.RecNo(), int(m.cur));
    if (op % 97 == 0 && m.cur != 0) {
      EXPECT_EQ(test::ReadPage(t), m.Current());
    }
    if (op % 300 == 299) {
      ASSERT_EQ(test::WalkRecNos(t), m.Walk()) << "order " << t.IndexName();
      // WalkRecNos moves the cursor; the check below expects it to end on the last record in
      // order.
      m.Last();
      ASSERT_EQ(t.RecNo(), int(m.cur));
    }
  }
  ASSERT_TRUE(t.Close().ok());
  EXPECT_EQ(CheckTableFiles(path), std::vector<std::string>{});

  ok(t.Open(path, PageFileOptions()));
  // No notices means the files needed no rebuild or repair on open.
  EXPECT_TRUE(t.TakeNotices().empty());
  EXPECT_EQ(t.RecordCount(), m.count);
  for (const char* order : kOrders) {
    ok(t.SetIndexName(order));
    m.SetOrder(order);
    EXPECT_EQ(test::WalkRecNos(t), m.Walk()) << "order " << order;
  }
  ok(t.SetIndexName(""));
  ok(t.First());
  // Pages are listed by ascending record number, the same as the table's natural order with
  // deleted pages left out.
  for (const auto& [r, p] : m.pages()) {
    ASSERT_EQ(t.RecNo(), int(r));
    EXPECT_EQ(test::ReadPage(t), p) << "record " << r;
    ok(t.Next());
  }
  EXPECT_TRUE(t.Eof());
}

}  // namespace
}  // namespace sk::store
