// The text index: N.tri beside the page file N.dbf.  For each page it holds the trigrams of the
// text the searches look at, so that a search reads only the pages that can hold its strings.
// It only ever narrows: a page it cannot vouch for (changed since the index was built, added
// since, unreadable at the build) is always a candidate, and an index that does not match the
// page file is not used at all.  The format is described at the top of text_index.cpp.
//
// A page's searchable text is TITLE, SUBTITLE, IMAGEFILE and TEXT joined by the byte 0x01 (the
// all-fields search's text, which holds each single field's), lower-cased as the searches fold
// case (sjis::ToLowerKeepLength).  Its trigrams are the three bytes starting at each character
// start, four when two double-byte characters follow each other there.  A search string found at
// a character start of a page's text has its own characters there, so its trigrams (taken at its
// character starts, folded) are all the page's.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "convert/status.h"

namespace sk::store {

// The fields a page's searchable text joins, in this order, with kFieldSeparator between them
// (a byte no field holds, so that no hit spans two of them).  The searches read the same text.
inline constexpr const char* kSearchableFields[] = {"TITLE", "SUBTITLE", "IMAGEFILE", "TEXT"};
inline constexpr char kFieldSeparator = '\x01';

using Trigram = uint32_t;  // three bytes (the first in bits 16..23), or four

// Appends the trigrams of a text (as stored; folded here) at its character starts, repeats kept.
void AppendTrigrams(std::string_view text, std::vector<Trigram>* out);
// The trigrams a page holding `folded` (a search string already lower-cased, or as typed with
// match case: it is folded here) must have: sorted, each once; empty below three bytes.
std::vector<Trigram> StringTrigrams(std::string_view s);

// A set of record numbers (1..last), one bit each.
class PageSet {
 public:
  PageSet() = default;
  explicit PageSet(uint32_t last) : words_(size_t(last) / 64 + 1), last_(last) {}
  uint32_t last() const { return last_; }
  bool Has(uint32_t r) const { return r <= last_ && ((words_[r >> 6] >> (r & 63)) & 1); }
  void Set(uint32_t r) {
    if (r <= last_) words_[r >> 6] |= uint64_t(1) << (r & 63);
  }
  void Clear(uint32_t r) {
    if (r <= last_) words_[r >> 6] &= ~(uint64_t(1) << (r & 63));
  }
  // The first member at or after r (forward), or at or before it; 0 when there is none.
  uint32_t Next(uint32_t r, bool forward) const;
  uint32_t Count() const;
  void And(const PageSet& o);
  void Or(const PageSet& o);
  std::vector<uint64_t>& words() { return words_; }
  const std::vector<uint64_t>& words() const { return words_; }

 private:
  std::vector<uint64_t> words_;
  uint32_t last_ = 0;
};

using TextIndexProgress = std::function<bool(uint32_t done, uint32_t total)>;

// The identity of a file as the index was stamped with it.
struct FileStamp {
  uint64_t dev = 0, ino = 0, size = 0;
  int64_t ctime_ns = 0;
  bool operator==(const FileStamp&) const = default;
};

class TextIndex {
 public:
  enum class State {
    kNone,     // not looked for (no page file open, or a table without a TEXT field)
    kMissing,  // no index file
    kCurrent,  // matches the page file: used by the searches
    kStale,    // written for other contents of the page file (or never finished)
    kDamaged,  // unreadable
  };

  TextIndex();
  ~TextIndex();
  TextIndex(const TextIndex&) = delete;
  TextIndex& operator=(const TextIndex&) = delete;

  // "N.tri" for "N.dbf".
  static std::string PathOf(const std::string& dbf_path);

  // Reads the index of the page file and checks its stamp against the page file's files as they
  // are now (record_count: the table's).  Never fails: the state tells what was found.
  void Open(const std::string& dbf_path, uint32_t record_count);
  void Reset();
  State state() const { return state_; }
  bool usable() const { return state_ == State::kCurrent; }
  // One line for `sorakumo-tool info`.
  std::string Describe() const;
  // Pages changed since the index was built (those are always read).
  size_t changed_pages() const { return changed_.size(); }
  uint32_t base_records() const { return base_records_; }

  // The pages that may hold the strings (lower-cased unless match_case: then folded here): the
  // pages that may hold any of them (any) or all of them.  False when the index cannot narrow the
  // search (not usable, or a string below three bytes in any mode, or every string so in all
  // mode): every page is then a candidate.
  bool Candidates(const std::vector<std::string>& strings, bool any, uint32_t record_count,
                  PageSet* out) const;

  // The table is about to write record r (a change, or a new record once it has its number).
  void Touch(uint32_t r);

  // A build that reads the page file while the table goes on writing: the pages touched from
  // BeginBuild on stay candidates once the built file is installed.
  void BeginBuild();
  // Takes the file a build wrote (built_path) as the page file's index (Seal stamps it).
  Status Install(const std::string& built_path, const std::string& dbf_path);
  // Builds it from the files now (BuildTextIndex into N.tri.new) and installs it; pages touched
  // since a BeginBuild stay changed.
  Status Rebuild(const std::string& dbf_path, bool map_files,
                 const TextIndexProgress& progress = {}, bool* cancelled = nullptr);

  // Writes what changed since the index was built and the stamp of the page file's files as they
  // are now (after every write of the table; its files may be closed).  Many changed pages are
  // taken in by building the index again.  Nothing to do when not usable.
  Status Seal(const std::string& dbf_path, uint32_t record_count);

  // Stamps the index anew for the page file's files as they are now, its pages unchanged (the
  // files were renamed): for an index opened without the stamp checked.
  Status Restamp(const std::string& dbf_path, uint32_t record_count);
  // Open without checking the stamp (Restamp follows).
  void OpenUnstamped(const std::string& dbf_path, uint32_t record_count);

  struct Base;  // the mapped file (text_index.cpp)

 private:
  struct Changed {
    bool known = false;             // false: the page's text is not looked at yet (a candidate)
    std::vector<Trigram> trigrams;  // sorted, each once
  };
  void Fail(State s, std::string why);
  void Load(const std::string& dbf_path, uint32_t record_count, bool check_stamp);
  Status LoadChangedTrigrams(const std::string& dbf_path);

  State state_ = State::kNone;
  std::string why_;
  std::string path_;
  std::unique_ptr<Base> base_;
  uint32_t base_records_ = 0;
  std::unordered_map<uint32_t, Changed> changed_;
  bool building_ = false;
  std::unordered_set<uint32_t> touched_in_build_;
  bool sealed_ = false;                  // no page written since the stamp on disk
  FileStamp stamped_dbf_, stamped_dbt_;  // what the stamp on disk holds
};

// Builds the index of a page file that no one else writes (closed, or held by the caller) and
// stamps it: slimming gives the pages new numbers.
Status RebuildTextIndexFile(const std::string& dbf_path);
// True when the page file's index matches it now.
bool TextIndexMatches(const std::string& dbf_path);
// After a page file was renamed (moved unchanged, its index with it, when TextIndexMatches said
// so before): the index is stamped for the files under their new name.
Status RestampTextIndex(const std::string& dbf_path);

// Reads every page of the page file through descriptors of its own (the table may be open and
// written meanwhile) and writes the index to out_path (a new file, synced).  `progress` hears
// (pages done, pages) now and then; false cancels: *cancelled is set and out_path removed.
// map_files: the memo file may be mapped (a process that alone writes the file).
Status BuildTextIndex(const std::string& dbf_path, const std::string& out_path,
                      const TextIndexProgress& progress = {}, bool* cancelled = nullptr,
                      bool map_files = false);

}  // namespace sk::store
