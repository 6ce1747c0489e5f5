// Searches through the text index find exactly what a search reading every page finds: on a
// generated file of 100,000 pages, 10,000 random searches (words of the pages, substrings of
// them starting anywhere, in the middle of a double-byte character too, case variants, strings
// on no page, "|" and "&" of two and three strings, with and without match case), fresh, during
// and after a session of edits, appends, deletes and batch changes, after a slimming, and after
// another program changed the file.
//
// Every page where a string occurs must be a candidate: the occurrences come from one pass over
// all page texts with a trie of all the strings (checked against DoFind on sampled pages), and
// one search in a hundred is also walked over the whole file both ways, hits and offsets compared.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <unordered_map>

#include "convert/sjis.h"
#include "search/find_scan.h"
#include "search/page_search.h"
#include "store/maintenance.h"
#include "store/page_file.h"
#include "store/table.h"
#include "store/test_util.h"
#include "store/text_index.h"

namespace sk::search {
namespace {

using store::PageSet;
using store::Table;
using store::test::J;

constexpr uint32_t kPages = 100000;

// Every string of a batch of searches, in a trie walked from each character start of each page.
class Occurrences {
 public:
  // Adds a string (as SearchStrings holds it); returns its number.
  int Add(const std::string& s, bool match_case) {
    const std::string key = std::string(match_case ? "C" : "F") + s;
    auto [it, fresh] = ids_.emplace(key, int(strings_.size()));
    if (!fresh) return it->second;
    strings_.push_back(s);
    Trie& trie = tries_[match_case ? 1 : 0];
    uint32_t node = 0;
    for (unsigned char c : s) {
      const uint64_t k = uint64_t(node) << 8 | c;
      auto child = trie.kids.find(k);
      if (child == trie.kids.end()) {
        child = trie.kids.emplace(k, uint32_t(trie.ends.size())).first;
        trie.ends.emplace_back();
      }
      node = child->second;
    }
    trie.ends[node].push_back(it->second);
    return it->second;
  }

  // One pass over the page texts (index: record number; empty for a deleted page).
  void Scan(const std::vector<std::string>& texts) {
    pages_.assign(strings_.size(), PageSet(uint32_t(texts.size())));
    lone_lead_end_.resize(strings_.size());
    for (size_t i = 0; i < strings_.size(); ++i) {
      const std::string& s = strings_[i];
      size_t k = 0, last = 0;
      while (k < s.size()) {
        last = k;
        k += sjis::CharLen(s, k);
      }
      lone_lead_end_[i] = !s.empty() && last == s.size() - 1 && sjis::IsLeadByte(uint8_t(s[last]));
    }
    for (Trie& t : tries_) t.Freeze();
    std::string folded;
    for (uint32_t r = 1; r < texts.size(); ++r) {
      const std::string& raw = texts[r];
      folded = sjis::ToLowerKeepLength(raw);
      Walk(tries_[0], folded, raw, r);
      Walk(tries_[1], raw, raw, r);
    }
  }
  const PageSet& PagesOf(int id) const { return pages_[size_t(id)]; }

 private:
  struct Trie {
    std::unordered_map<uint64_t, uint32_t> kids;  // (node << 8 | byte) -> child, while adding
    std::vector<std::vector<int>> ends{1};
    // The same edges in an open-addressed table for the walk: key + 1 (0: empty) and child.
    std::vector<uint64_t> keys;
    std::vector<uint32_t> children;
    int shift = 64;
    void Freeze() {
      size_t n = 1024;
      shift = 54;
      while (n < kids.size() * 3) n *= 2, --shift;
      keys.assign(n, 0);
      children.assign(n, 0);
      for (const auto& [k, v] : kids) {
        size_t h = size_t((k * 0x9E3779B97F4A7C15ull) >> shift);
        while (keys[h]) h = (h + 1) & (n - 1);
        keys[h] = k + 1;
        children[h] = v;
      }
    }
    // The child, or 0 for none.
    uint32_t Child(uint64_t k) const {
      const size_t mask = keys.size() - 1;
      for (size_t h = size_t((k * 0x9E3779B97F4A7C15ull) >> shift);; h = (h + 1) & mask) {
        if (keys[h] == k + 1) return children[h];
        if (keys[h] == 0) return 0;
      }
    }
  };
  void Walk(const Trie& trie, const std::string& t, const std::string& raw, uint32_t r) {
    if (trie.kids.empty()) return;
    const size_t n = t.size();
    for (size_t p = 0; p < n;
         p += sjis::IsLeadByte(uint8_t(t[p])) && p + 1 < n && sjis::IsTrailByte(uint8_t(t[p + 1]))
                  ? 2
                  : 1) {
      uint32_t node = 0;
      for (size_t k = p; k < t.size(); ++k) {
        node = trie.Child(uint64_t(node) << 8 | uint8_t(t[k]));
        if (node == 0) break;
        for (int id : trie.ends[node]) {
          // A string ending in a lone lead byte does not match the start of a character.
          if (lone_lead_end_[size_t(id)] && k + 1 < raw.size() &&
              sjis::IsTrailByte(uint8_t(raw[k + 1])))
            continue;
          pages_[size_t(id)].Set(r);
        }
      }
    }
  }

  std::unordered_map<std::string, int> ids_;
  std::vector<std::string> strings_;
  Trie tries_[2];
  std::vector<PageSet> pages_;
  std::vector<bool> lone_lead_end_;
};

struct Query {
  std::string input;  // CP932
  bool match_case = false;
  SearchFields fields = SearchFields::kText;
};

class IndexSearchTest : public store::test::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    path_ = Path("p.dbf");
    const std::string cmd = std::string(SORAKUMO_TOOL) + " generate " + path_ + " --pages " +
                            std::to_string(kPages) + " --seed 7 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }

  // The searchable text of every page, by record number, as the all-fields search reads it.
  void LoadTexts(Table& t) {
    texts_.assign(size_t(t.RecordCount()) + 1, std::string());
    ASSERT_TRUE(t.SetIndexName("").ok());
    Status st = t.First();
    while (st.ok() && !t.Eof()) {
      st = PageSearchText(t, SearchFields::kAll, &texts_[size_t(t.RecNo())]);
      if (st.ok()) st = t.Next();
    }
    ASSERT_TRUE(st.ok()) << st.message();
    for (uint32_t r = 1; r < texts_.size(); ++r)
      if (!texts_[r].empty()) words_.push_back(r);
  }

  // A string to search for, drawn from the pages (or from nowhere).
  std::string Piece() {
    static const char* const kWords[] = {"今日は",
                                         "図書館で",
                                         "そらくも",
                                         "喫茶店で",
                                         "Linux",
                                         "dBASE",
                                         "http://example.com/",
                                         "メモ：",
                                         "<要確認>",
                                         "\\section",
                                         "ＡＢＣｘｙｚ",
                                         "ΑΒΓδεζ",
                                         "АБВгде",
                                         "ｶﾀｶﾅ",
                                         "Qt6"};
    const int kind = int(rng_() % 10);
    std::string s;
    if (kind < 3) {
      s = J(kWords[rng_() % std::size(kWords)]);
    } else if (kind < 8) {
      // Any bytes of a page, starting anywhere (in a double-byte character too).
      const std::string& t = texts_[words_[rng_() % words_.size()]];
      const size_t at = rng_() % t.size();
      s = t.substr(at, 1 + rng_() % 10);
    } else {
      for (int i = 0; i < 8; ++i) s += char('a' + rng_() % 26);  // on no page, most likely
    }
    // Case variants, of single- and double-byte letters alike.
    if (rng_() % 3 == 0) {
      std::string up = sjis::ToUpperKeepLength(s);
      for (size_t i = 0; i < s.size(); ++i)
        if (rng_() % 2) s[i] = up[i];
    }
    // The separators and their escape stay out of a piece; it may then be empty.
    std::string out;
    for (char c : s)
      if (c != '|' && c != '&' && c != '\\') out += c;
    return out.empty() ? std::string("x") : out;
  }

  Query MakeQuery() {
    Query q;
    const int n = rng_() % 4 == 0 ? 2 + int(rng_() % 2) : 1;
    const char* sep = rng_() % 2 ? "|" : "&";
    for (int i = 0; i < n; ++i) q.input += (i ? sep : "") + Piece();
    q.match_case = rng_() % 4 == 0;
    static const SearchFields kFields[] = {SearchFields::kText, SearchFields::kAll,
                                           SearchFields::kTitle, SearchFields::kText};
    q.fields = kFields[rng_() % std::size(kFields)];
    if (q.fields == SearchFields::kTitle) q.match_case = false;
    return q;
  }

  // Every page with a hit (record, offset of the first hit) in the table's order.
  std::vector<std::pair<int, size_t>> Walk(Table& t, const Query& q, bool use_index) {
    const SearchStrings s = SetKensakuMojiList(q.input, q.match_case);
    std::vector<std::pair<int, size_t>> hits;
    PageSet candidates;
    PageWalk walk;
    walk.use_index = use_index;
    if (use_index && SearchCandidates(t, s, &candidates)) walk.candidates = &candidates;
    Status st = t.First();
    while (st.ok()) {
      PageWalkResult r;
      st = ScanPages(t, s, q.fields, walk, &r);
      if (!st.ok() || !r.hit.found()) break;
      hits.emplace_back(t.RecNo(), r.hit.position);
      walk.step_first = true;
    }
    EXPECT_TRUE(st.ok()) << st.message();
    return hits;
  }

  // `count` searches on the open table: every page holding the strings is a candidate.
  void Check(Table& t, int count, const char* phase) {
    SCOPED_TRACE(phase);
    ASSERT_TRUE(t.text_index().usable()) << t.text_index().Describe();
    std::vector<Query> queries;
    Occurrences occ;
    std::vector<std::vector<int>> ids;
    for (int i = 0; i < count; ++i) {
      queries.push_back(MakeQuery());
      const SearchStrings s = SetKensakuMojiList(queries.back().input, queries.back().match_case);
      ids.emplace_back();
      for (const auto& str : s.strings) ids.back().push_back(occ.Add(str, s.match_case));
    }
    occ.Scan(texts_);
    const uint32_t last = uint32_t(texts_.size() - 1);
    int narrowed = 0, walked = 0;
    for (int i = 0; i < count; ++i) {
      const Query& q = queries[size_t(i)];
      const SearchStrings s = SetKensakuMojiList(q.input, q.match_case);
      // The pages with a hit in the all-fields text, which holds each field's hits.
      PageSet holding(last);
      for (size_t k = 0; k < ids[size_t(i)].size(); ++k) {
        const PageSet& p = occ.PagesOf(ids[size_t(i)][k]);
        if (k == 0)
          holding = p;
        else if (s.any)
          holding.Or(p);
        else
          holding.And(p);
      }
      // The trie agrees with DoFind on some pages.
      for (int k = 0; k < 20; ++k) {
        const uint32_t r = words_[rng_() % words_.size()];
        ASSERT_EQ(DoFind(s, texts_[r]).found(), holding.Has(r))
            << "page " << r << " query " << cp932::ToUtf8(q.input);
      }
      PageSet candidates;
      if (SearchCandidates(t, s, &candidates)) {
        ++narrowed;
        for (uint32_t r = holding.Next(1, true); r != 0; r = holding.Next(r + 1, true))
          ASSERT_TRUE(candidates.Has(r) || r > candidates.last())
              << "page " << r << " holds " << cp932::ToUtf8(q.input) << " (match case "
              << q.match_case << ") but is no candidate";
      }
      if (i % 100 == 0) {
        ++walked;
        ASSERT_TRUE(t.SetIndexName(i % 200 == 0 ? "" : "TD").ok());
        ASSERT_EQ(Walk(t, q, true), Walk(t, q, false)) << cp932::ToUtf8(q.input);
      }
    }
    // Most searches are narrowed (strings of three bytes or more).
    EXPECT_GT(narrowed, count / 2);
    EXPECT_GT(walked, 0);
  }

  // The text of the current record into texts_ (for a page changed or added).
  void Reload(Table& t) {
    const size_t r = size_t(t.RecNo());
    if (texts_.size() <= r) texts_.resize(r + 1);
    ASSERT_TRUE(PageSearchText(t, SearchFields::kAll, &texts_[r]).ok());
  }

  std::string path_;
  std::mt19937 rng_{20261213};
  std::vector<std::string> texts_;
  std::vector<uint32_t> words_;  // records with text, to draw pieces from
};

TEST_F(IndexSearchTest, FindsWhatAFullScanFinds) {
  {
    Table t;
    ASSERT_TRUE(t.Open(path_, store::PageFileOptions()).ok());
    EXPECT_EQ(t.text_index().state(), store::TextIndex::State::kMissing);
    Status st = t.RebuildTextIndex();
    ASSERT_TRUE(st.ok()) << st.message();
    ASSERT_TRUE(t.Close().ok());
  }
  Table t;
  ASSERT_TRUE(t.Open(path_, store::PageFileOptions(true)).ok());
  LoadTexts(t);
  Check(t, 3000, "fresh");
  ASSERT_TRUE(t.Close().ok());

  // A session of changes: the pages written are read by the searches until the close.
  ASSERT_TRUE(t.Open(path_, store::PageFileOptions()).ok());
  static const char* const kNew[] = {"ＡＢＣｘｙｚの記録", "ΑΒΓδεζ と АБВгде", "ｶﾀｶﾅ Qt6 LINUX",
                                     "喫茶店で dBase を", "新しい段落\r\n\\section{}"};
  for (int i = 0; i < 600; ++i) {
    const uint32_t r = 1 + rng_() % kPages;
    if (!t.GotoBookmark(r).ok()) continue;  // deleted already
    ASSERT_TRUE(t.Edit().ok());
    std::string text;
    ASSERT_TRUE(t.ReadField("TEXT", &text).ok());
    text = text.substr(0, rng_() % (text.size() + 1)) + J(kNew[rng_() % std::size(kNew)]);
    ASSERT_TRUE(t.SetFieldString("TEXT", text).ok());
    if (i % 3 == 0) {
      ASSERT_TRUE(t.SetFieldString("TITLE", J(kNew[i % std::size(kNew)])).ok());
    }
    ASSERT_TRUE(t.Post().ok());
    Reload(t);
  }
  for (int i = 0; i < 200; ++i) {
    store::test::Page p{"", J("追加 ΑΒΓ"), "", "20261213", J(kNew[i % std::size(kNew)]) + "zq", "",
                        ""};
    ASSERT_TRUE(store::test::AppendPage(t, p).ok());
    Reload(t);
  }
  for (int i = 0; i < 300; ++i) {
    const uint32_t r = 1 + rng_() % kPages;
    if (!t.GotoBookmark(r).ok()) continue;
    ASSERT_TRUE(t.Delete().ok());
    texts_[r].clear();
  }
  std::vector<uint32_t> batch;
  for (int i = 0; i < 500; ++i) batch.push_back(1 + rng_() % kPages);
  std::sort(batch.begin(), batch.end());
  batch.erase(std::unique(batch.begin(), batch.end()), batch.end());
  std::erase_if(batch, [&](uint32_t r) { return texts_[r].empty(); });
  ASSERT_TRUE(t.SetFieldInRecords(batch, "SUBTITLE", J("一括ＳＵＢ")).ok());
  for (uint32_t r : batch) {
    ASSERT_TRUE(t.GotoBookmark(r).ok());
    Reload(t);
  }
  words_.clear();
  for (uint32_t r = 1; r < texts_.size(); ++r)
    if (!texts_[r].empty()) words_.push_back(r);
  Check(t, 2000, "during the session");
  ASSERT_TRUE(t.Close().ok());
  ASSERT_TRUE(t.Open(path_, store::PageFileOptions(true)).ok());
  EXPECT_GT(t.text_index().changed_pages(), 1000u);
  Check(t, 2000, "after the session");
  ASSERT_TRUE(t.Close().ok());

  // Slimming renumbers the pages; the index is built again with them.
  store::SlimOutcome slim;
  ASSERT_TRUE(store::SlimPageFile(path_, {}, &slim).ok());
  ASSERT_TRUE(t.Open(path_, store::PageFileOptions(true)).ok());
  words_.clear();
  LoadTexts(t);
  Check(t, 1500, "after slimming");
  ASSERT_TRUE(t.Close().ok());

  // Another program writes a page: the index no longer matches and is not used, until built
  // again.
  {
    store::DbfFile dbf;
    ASSERT_TRUE(dbf.Open(path_, false).ok());
    std::string rec;
    ASSERT_TRUE(dbf.ReadRecord(5, &rec).ok());
    const int title = dbf.FieldIndex("TITLE");
    const std::string word = J("外から書いた");
    rec.replace(size_t(1 + dbf.fields()[size_t(title)].offset), word.size(), word);
    ASSERT_TRUE(dbf.WriteRecord(5, rec).ok());
  }
  ASSERT_TRUE(t.Open(path_, store::PageFileOptions()).ok());
  EXPECT_EQ(t.text_index().state(), store::TextIndex::State::kStale);
  PageSet none;
  EXPECT_FALSE(SearchCandidates(t, SetKensakuMojiList(J("外から書いた"), false), &none));
  ASSERT_TRUE(t.RebuildTextIndex().ok());
  words_.clear();
  LoadTexts(t);
  EXPECT_EQ(Walk(t, Query{J("外から書いた"), false, SearchFields::kTitle}, true).size(), 1u);
  Check(t, 1500, "after another program's write");
  ASSERT_TRUE(t.Close().ok());
}

}  // namespace
}  // namespace sk::search
