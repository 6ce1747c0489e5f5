// Page files through simulated power cuts: the engine works on a page file behind a layer that
// keeps only what was synced (see power_cut_layer.h), the power goes at a random call, the disk
// keeps a random part of what was not synced, and a fresh engine opens the files.  Every page
// confirmed before the cut must be there with its exact text; the page of the operation under
// way must be old or new, never a mix and never another page's text; the files must check clean.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "store/check.h"
#include "store/maintenance.h"
#include "store/page_file.h"
#include "store/power_cut_layer.h"
#include "store/table.h"
#include "store/test_util.h"

namespace sk::store {
namespace {

enum Op { kAppend, kEditText, kEditTitle, kDelete, kReopen, kSlim, kOps };

struct PageState {
  bool deleted = false;
  std::string title, text;
  bool operator==(const PageState& o) const {
    return deleted == o.deleted && (deleted || (title == o.title && text == o.text));
  }
};

std::string Describe(const PageState& p) {
  if (p.deleted) return "(deleted)";
  return "title [" + p.title + "], text of " + std::to_string(p.text.size()) + " bytes [" +
         p.text.substr(0, 24) + "...]";
}

// The operation under way when the power went.
struct Pending {
  bool any = false;
  uint32_t recno = 0;  // for an append: the record it would have become
  PageState now;
  // In bulk: the pages appended since the last close, all there or none.
  std::vector<PageState> appended;
  // While slimming: the pages as they are after it (the file holds these or the others).
  bool slimming = false;
  std::vector<PageState> slimmed;
};

struct Scenario {
  const char* name;
  int cuts;
  int start_pages;
  int ops;                       // operations per run
  std::array<int, kOps> weight;  // append, edit text, edit title, delete, close and open, slim
  size_t text_min, text_max;     // bytes of a new text (512-byte memo blocks)
  bool bulk = false;             // opened for a pass of appends (counted at close)
};

class PowerCutTest : public test::TempDirTest {
 protected:
  // A text that no other page and no other version of this page holds.
  static std::string MakeText(std::mt19937& rng, const std::string& stamp, const Scenario& sc) {
    size_t len = sc.text_min + rng() % (sc.text_max - sc.text_min + 1);
    std::string s = stamp + "\r\n";
    while (s.size() < len) {
      s += char('a' + rng() % 26);
      if (rng() % 40 == 0) s += "\r\n";
    }
    s.resize(len);
    return s;
  }

  // The power goes (what was not synced is dropped or torn); now and then it goes again while
  // the next open sets things right.  The system's calls are back afterwards.
  static void CutAndMaybeAgain(test::PowerCutLayer& layer, const std::string& work,
                               const std::string& path, uint32_t run_seed, std::mt19937& r) {
    layer.Cut();
    test::PowerCutLayer again(work, run_seed + 1);
    if (r() % 4 == 0) {
      again.CutAt(r() % 40);
      SetFileLayer(&again);
      Table t;
      (void)t.Open(path, PageFileOptions());
      t.Close();
      again.Cut();
    }
    SetFileLayer(nullptr);
  }

  static Status Write(Table& t, const PageState& p) {
    Status st = t.SetFieldString("TITLE", p.title);
    if (st.ok()) st = t.SetFieldString("TEXT", p.text);
    if (st.ok()) st = t.Post();
    return st;
  }

  // One operation; the model follows only when it returned.
  static Status RunOp(Table& t, const std::string& path, Op op, std::vector<PageState>* model,
                      Pending* pending, std::mt19937& rng, const Scenario& sc,
                      const std::string& stamp) {
    std::vector<uint32_t> live;
    for (size_t i = 0; i < model->size(); ++i)
      if (!(*model)[i].deleted) live.push_back(uint32_t(i + 1));
    if (live.empty() && op != kReopen) op = kAppend;
    pending->any = pending->slimming = false;
    std::vector<PageState>& appended = pending->appended;
    // Once a bulk pass's pages are counted, they are confirmed.
    auto counted = [&] {
      model->insert(model->end(), appended.begin(), appended.end());
      appended.clear();
    };
    if (op == kReopen || op == kSlim) {
      Status st = t.Close();
      if (!st.ok()) return st;
      counted();
      if (op == kSlim) {
        pending->slimming = true;
        pending->slimmed.clear();
        for (const PageState& p : *model)
          if (!p.deleted) pending->slimmed.push_back(p);
        SlimOutcome out;
        st = SlimPageFile(path, {}, &out);
        if (!st.ok()) return st;
        *model = pending->slimmed;
        pending->slimming = false;
      }
      return t.Open(path, Options(sc));
    }
    if (op == kAppend) {
      pending->any = !sc.bulk;  // a failed append of a pass is never counted
      pending->recno = uint32_t(model->size() + appended.size() + 1);
      pending->now = {false, "title " + stamp, MakeText(rng, stamp, sc)};
      Status st = t.Append();
      if (st.ok()) st = Write(t, pending->now);
      if (!st.ok()) return st;
      if (t.RecNo() != int(pending->recno))
        return Status::Error("appended as record " + std::to_string(t.RecNo()));
      (sc.bulk ? appended : *model).push_back(pending->now);
      return st;
    }
    uint32_t r = live[rng() % live.size()];
    Status st = t.GotoBookmark(r);
    if (!st.ok()) return st;
    pending->any = true;
    pending->recno = r;
    pending->now = (*model)[r - 1];
    if (op == kDelete) {
      pending->now.deleted = true;
      st = t.Delete();
    } else {
      // Only the field that changes, so that a title edit writes no memo.
      const char* field = op == kEditText ? "TEXT" : "TITLE";
      std::string& value = op == kEditText ? pending->now.text : pending->now.title;
      value = op == kEditText ? MakeText(rng, stamp, sc) : "title " + stamp;
      st = t.Edit();
      if (st.ok()) st = t.SetFieldString(field, value);
      if (st.ok()) st = t.Post();
    }
    if (st.ok()) {
      counted();
      (*model)[r - 1] = pending->now;
    }
    return st;
  }

  static Table::OpenOptions Options(const Scenario& sc) {
    Table::OpenOptions o = PageFileOptions();
    o.bulk = sc.bulk;
    return o;
  }

  // A fresh engine on the files as the power cut left them.
  static void Verify(const std::string& path, const std::vector<PageState>& confirmed,
                     const Pending& pending) {
    Table t;
    Status st = t.Open(path, PageFileOptions());
    ASSERT_TRUE(st.ok()) << st.message();
    t.TakeNotices();  // an index rebuilt, a write or a slimming finished
    // A slimming cut short leaves the file as it was or as slimmed: the number of records tells.
    const std::vector<PageState>& model =
        pending.slimming && t.RecordCount() == pending.slimmed.size() ? pending.slimmed : confirmed;
    const bool append = pending.any && pending.recno == model.size() + 1;
    const size_t bulk = pending.appended.size();
    ASSERT_TRUE(t.RecordCount() == model.size() ||
                (append && t.RecordCount() == model.size() + 1) ||
                (bulk > 0 && t.RecordCount() == model.size() + bulk))
        << "records: " << t.RecordCount() << ", confirmed: " << model.size()
        << ", appended in bulk: " << bulk;
    for (uint32_t r = 1; r <= t.RecordCount(); ++r) {
      std::string rec;
      ASSERT_TRUE(t.dbf().ReadRecord(r, &rec).ok()) << "record " << r;
      PageState found;
      found.deleted = rec[0] == '*';
      if (!found.deleted) {
        ASSERT_TRUE(t.GotoBookmark(r).ok()) << "record " << r;
        st = t.ReadField("TITLE", &found.title);
        if (st.ok()) st = t.ReadField("TEXT", &found.text);
        ASSERT_TRUE(st.ok()) << "record " << r << ": " << st.message();
        // A text index in use holds the page among the candidates of the text it holds.
        PageSet c;
        if (found.text.size() >= 3 &&
            t.text_index().Candidates({found.text.substr(0, 24)}, true, t.RecordCount(), &c)) {
          ASSERT_TRUE(c.Has(r)) << "record " << r << " missed by the text index";
        }
      }
      const bool under_way = pending.any && pending.recno == r;
      if (under_way && found == pending.now) continue;
      if (bulk > 0 && r > model.size()) {
        ASSERT_TRUE(found == pending.appended[r - model.size() - 1])
            << "record " << r << " of the pass\n  found " << Describe(found) << "\n  appended "
            << Describe(pending.appended[r - model.size() - 1]);
        continue;
      }
      ASSERT_TRUE(r <= model.size() && found == model[r - 1])
          << "record " << r << (under_way ? " (under way)" : "") << "\n  found " << Describe(found)
          << "\n  confirmed "
          << (r <= model.size() ? Describe(model[r - 1]) : std::string("(none)"))
          << (under_way ? "\n  new " + Describe(pending.now) : std::string());
    }
    ASSERT_TRUE(t.Close().ok());
    std::vector<std::string> faults = CheckTableFiles(path);
    std::string all;
    for (const auto& f : faults) all += f + "\n";
    ASSERT_TRUE(faults.empty()) << all;
  }

  // Runs the scenario's cuts; each starts from a copy of the same page file.
  void RunScenario(const Scenario& sc, uint32_t seed) {
    const std::string base = Path("base"), work = Path("work");
    std::filesystem::create_directories(base);
    std::vector<PageState> start;
    std::mt19937 rng(seed);
    {
      std::string path = base + "/pages.dbf";
      ASSERT_TRUE(CreatePageFile(path).ok());
      Table t;
      ASSERT_TRUE(t.Open(path, PageFileOptions()).ok());
      for (int i = 0; i < sc.start_pages; ++i) {
        start.push_back(
            {false, "title " + std::to_string(i), MakeText(rng, "start " + std::to_string(i), sc)});
        ASSERT_TRUE(t.Append().ok());
        ASSERT_TRUE(Write(t, start.back()).ok());
      }
      // With its text index, which every cut must leave unused or true.
      ASSERT_TRUE(t.RebuildTextIndex().ok());
      ASSERT_TRUE(t.Close().ok());
    }
    const std::string path = work + "/pages.dbf";
    uint64_t calls_per_run = 0;
    int lost = 0;
    // Run 0 goes without a cut and counts the calls a run makes; the others cut at one of them.
    for (int run = 0; run <= sc.cuts; ++run) {
      const uint32_t run_seed = seed ^ (uint32_t(run) * 2654435761u);
      SCOPED_TRACE(std::string(sc.name) + ", run " + std::to_string(run) + ", seed " +
                   std::to_string(seed) + " (SK_POWER_CUT_SEED)");
      std::filesystem::remove_all(work);
      std::filesystem::copy(base, work);
      std::mt19937 r(run_seed);
      test::PowerCutLayer layer(work, run_seed);
      if (run > 0) layer.CutAt(r() % (calls_per_run + calls_per_run / 8 + 1));
      SetFileLayer(&layer);
      std::vector<PageState> model = start;
      Pending pending;
      {
        Table t;
        Status st = t.Open(path, Options(sc));
        for (int i = 0; st.ok() && i < sc.ops; ++i) {
          int pick = int(r() % 100), op = 0;
          while (op + 1 < kOps && pick >= sc.weight[size_t(op)]) pick -= sc.weight[size_t(op++)];
          st = RunOp(t, path, Op(op), &model, &pending, r, sc,
                     "run " + std::to_string(run) + " op " + std::to_string(i));
        }
        if (!layer.power_lost()) {
          ASSERT_TRUE(st.ok()) << st.message();
        }
        Status closed = t.Close();
        if (!layer.power_lost()) {
          ASSERT_TRUE(closed.ok()) << closed.message();
          model.insert(model.end(), pending.appended.begin(), pending.appended.end());
          pending = Pending{};
        }
      }
      if (run == 0) calls_per_run = layer.calls();
      lost += layer.power_lost();
      CutAndMaybeAgain(layer, work, path, run_seed, r);
      ASSERT_NO_FATAL_FAILURE(Verify(path, model, pending));
    }
    // Most runs must have lost the power in the middle of their work (the number of calls a
    // slimming makes varies with its index thread, so the cut misses it more often).
    EXPECT_GT(lost, sc.cuts / 2) << sc.name;
    std::cout << sc.name << ": " << sc.cuts << " cuts (" << lost << " during the work), "
              << calls_per_run << " file calls per run\n";
  }
};

TEST_F(PowerCutTest, ConfirmedPagesSurviveEveryCut) {
  // weights: append, edit text, edit title, delete, close and open again, slim (per cent)
  const Scenario scenarios[] = {
      {"appends", 250, 0, 8, {100, 0, 0, 0, 0}, 10, 1500},
      {"edits of long texts", 300, 12, 8, {0, 90, 0, 0, 10}, 1500, 9000},
      {"deletes", 250, 16, 8, {20, 0, 0, 50, 30}, 10, 2000},
      {"mixed", 300, 8, 10, {25, 30, 20, 15, 10}, 10, 6000},
      {"a pass of appends", 200, 4, 12, {65, 5, 15, 5, 10}, 10, 3000, true},
      {"slimming", 200, 10, 8, {25, 15, 10, 30, 0, 20}, 10, 3000},
  };
  const char* env = getenv("SK_POWER_CUT_SEED");
  const uint32_t seed = env ? uint32_t(strtoul(env, nullptr, 10)) : 20251210u;
  for (const Scenario& sc : scenarios) {
    ASSERT_NO_FATAL_FAILURE(RunScenario(sc, seed));
    std::filesystem::remove_all(Path("base"));
  }
}

// One field set in many pages, a batch of records at a time, through power cuts (and now and
// then a second cut while the next open sets things right): every batch is wholly new or wholly
// as it was, the batches that are new are the first ones, and nothing else of any page changed.
TEST_F(PowerCutTest, BatchWriteLeavesEveryBatchWholeOldOrNew) {
  constexpr int kPages = 40, kCuts = 150;
  constexpr uint32_t kBatch = 6;
  const std::string base = Path("base"), work = Path("work"), path = work + "/pages.dbf";
  std::filesystem::create_directories(base);
  std::vector<test::Page> pages;
  std::vector<uint32_t> chosen;  // every page but each seventh
  for (int i = 1; i <= kPages; ++i) {
    pages.push_back({"b", "title " + std::to_string(i), "", "20240101",
                     "text " + std::to_string(i) + std::string(size_t(i * 37), 'x'), "",
                     i % 5 == 0 ? ")" : ""});
    if (i % 7 != 0) chosen.push_back(uint32_t(i));
  }
  test::MakePageFile(base + "/pages.dbf", pages);
  const char* env = getenv("SK_POWER_CUT_SEED");
  const uint32_t seed = env ? uint32_t(strtoul(env, nullptr, 10)) : 20251212u;
  uint64_t calls_per_run = 0;
  int lost = 0, partial = 0;
  for (int run = 0; run <= kCuts; ++run) {
    const uint32_t run_seed = seed ^ (uint32_t(run) * 2654435761u);
    SCOPED_TRACE("run " + std::to_string(run) + ", seed " + std::to_string(seed));
    std::filesystem::remove_all(work);
    std::filesystem::copy(base, work);
    std::mt19937 r(run_seed);
    test::PowerCutLayer layer(work, run_seed);
    if (run > 0) layer.CutAt(r() % (calls_per_run + 1));
    SetFileLayer(&layer);
    {
      Table t;
      Status st = t.Open(path, PageFileOptions());
      if (st.ok()) st = t.SetFieldInRecords(chosen, "KEY", "A", {}, nullptr, kBatch);
      Status closed = t.Close();
      if (!layer.power_lost()) {
        ASSERT_TRUE(st.ok()) << st.message();
        ASSERT_TRUE(closed.ok()) << closed.message();
      }
    }
    if (run == 0) calls_per_run = layer.calls();
    lost += layer.power_lost();
    CutAndMaybeAgain(layer, work, path, run_seed, r);

    Table t;
    Status st = t.Open(path, PageFileOptions());
    ASSERT_TRUE(st.ok()) << st.message();
    t.TakeNotices();
    ASSERT_EQ(t.RecordCount(), uint32_t(kPages));
    std::vector<bool> batch_new;
    for (size_t i = 0; i < chosen.size(); ++i) {
      ASSERT_TRUE(t.GotoBookmark(chosen[i]).ok());
      test::Page found = test::ReadPage(t);
      test::Page old = pages[chosen[i] - 1];
      const bool is_new = found.key == "A";
      if (is_new) old.key = "A";
      ASSERT_EQ(found, old) << "page " << chosen[i];
      if (i % kBatch == 0) {
        batch_new.push_back(is_new);
      } else {
        ASSERT_EQ(is_new, batch_new.back()) << "page " << chosen[i] << " against its batch";
      }
    }
    for (size_t b = 1; b < batch_new.size(); ++b)
      ASSERT_TRUE(batch_new[b - 1] || !batch_new[b]) << "batch " << b << " new before " << b - 1;
    partial += batch_new.front() && !batch_new.back();
    for (uint32_t p = 7; p <= uint32_t(kPages); p += 7) {
      ASSERT_TRUE(t.GotoBookmark(p).ok());
      ASSERT_EQ(test::ReadPage(t), pages[p - 1]) << "page " << p << ", not chosen";
    }
    ASSERT_TRUE(t.Close().ok());
    std::vector<std::string> faults = CheckTableFiles(path);
    ASSERT_TRUE(faults.empty()) << faults.front();
  }
  // Most cuts fell in the middle of the work, and some between two batches.
  EXPECT_GT(lost, kCuts / 2);
  EXPECT_GT(partial, 0);
  std::cout << "batch write: " << kCuts << " cuts (" << lost << " during the work, " << partial
            << " between batches), " << calls_per_run << " file calls per run\n";
}

// The system's calls, with one write of the table cut short on demand: half its bytes reach the
// file, then the call fails as a failing disk would.
class TornWriteLayer final : public SystemFileLayer {
 public:
  bool armed = false;
  int Open(const char* path, int flags, mode_t mode) override {
    int fd = SystemFileLayer::Open(path, flags, mode);
    std::string p = path;
    if (fd >= 0 && p.size() > 4 && p.compare(p.size() - 4, 4, ".dbf") == 0) table_fd_ = fd;
    return fd;
  }
  ssize_t Pwrite(int fd, const void* buf, size_t n, off_t off) override {
    if (armed && fd == table_fd_ && n > 16) {
      armed = false;
      (void)SystemFileLayer::Pwrite(fd, buf, n / 2, off);
      errno = EIO;
      return -1;
    }
    return SystemFileLayer::Pwrite(fd, buf, n, off);
  }
  int SyncDir(const char*) override { return 0; }

 private:
  int table_fd_ = -1;
};

// A record write that fails half-way leaves its journal entry; the next write finishes it from
// there before it writes an entry of its own, so the record is never left torn.
TEST_F(PowerCutTest, RecordWriteThatFailedHalfWayIsFinishedBeforeTheNextWrite) {
  const std::string path = Path("pages.dbf");
  ASSERT_TRUE(CreatePageFile(path).ok());
  TornWriteLayer layer;
  SetFileLayer(&layer);
  Table t;
  ASSERT_TRUE(t.Open(path, PageFileOptions()).ok());
  for (const char* title : {"one", "two", "three"}) {
    ASSERT_TRUE(t.Append().ok());
    ASSERT_TRUE(t.SetFieldString("TITLE", title).ok());
    ASSERT_TRUE(t.SetFieldString("SUBTITLE", std::string("subtitle of ") + title).ok());
    ASSERT_TRUE(t.Post().ok());
  }
  ASSERT_TRUE(t.GotoBookmark(2).ok());
  ASSERT_TRUE(t.Edit().ok());
  ASSERT_TRUE(t.SetFieldString("TITLE", "TWO, NEW").ok());           // in the first half
  ASSERT_TRUE(t.SetFieldString("SUBTITLE", "A NEW SUBTITLE").ok());  // in the second half
  layer.armed = true;
  EXPECT_FALSE(t.Post().ok());
  t.Cancel();
  ASSERT_TRUE(t.GotoBookmark(3).ok());
  ASSERT_TRUE(t.Edit().ok());
  ASSERT_TRUE(t.SetFieldString("TITLE", "THREE, NEW").ok());
  ASSERT_TRUE(t.Post().ok());
  ASSERT_TRUE(t.Close().ok());
  SetFileLayer(nullptr);

  ASSERT_TRUE(t.Open(path, PageFileOptions()).ok());
  ASSERT_TRUE(t.GotoBookmark(2).ok());
  const std::string both = t.FieldString("TITLE") + " / " + t.FieldString("SUBTITLE");
  EXPECT_TRUE(both == "two / subtitle of two" || both == "TWO, NEW / A NEW SUBTITLE") << both;
  ASSERT_TRUE(t.GotoBookmark(3).ok());
  EXPECT_EQ(t.FieldString("TITLE"), "THREE, NEW");
  ASSERT_TRUE(t.Close().ok());
  EXPECT_EQ(CheckTableFiles(path), std::vector<std::string>{});
}

}  // namespace
}  // namespace sk::store
