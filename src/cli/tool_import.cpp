// sorakumo-tool import: a text file into pages.
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>

#include "cli/tool_common.h"
#include "cli/tool_pages.h"
#include "convert/cp932.h"
#include "exchange/text_import.h"
#include "store/file_io.h"
#include "store/page_file.h"

namespace sk::cli {

namespace {

using store::Table;

}  // namespace

// Imports operands[1] into the page file operands[0]. With --append-to N the text joins page N;
// otherwise new pages are made. The numbers of the pages written go to stdout, one per line.
int CmdImport(const std::vector<std::string>& operands, const Options& o) {
  const std::string& path = operands[0];
  const std::string& text_path = operands[1];
  int append_to = 0;
  if (auto it = o.find("append-to"); it != o.end()) {
    char* end = nullptr;
    long n = std::strtol(it->second.c_str(), &end, 10);
    // Accepts only a whole decimal number from 1 to 0x7FFFFFFF: "", "0", "-3" and "12x" (end stops
    // at 'x') all give the usage message.
    if (it->second.empty() || *end != '\0' || n < 1 || n > 0x7FFFFFFF)
      return Usage("--append-to にはページ番号 (1 以上) を指定してください");
    append_to = int(n);
  }
  if (!store::FileExists(text_path)) {
    std::cerr << "sorakumo-tool: " << text_path << " は存在しません。\n";
    return 1;
  }
  // A file that is no text is refused before the page file is opened: nothing is added.
  exchange::ImportedText text;
  Status read = exchange::ReadImportFile(text_path, &text);
  if (!read.ok()) return Fail(read);
  const auto lines = exchange::SplitImportLines(text.cp932);

  Table t;
  t.SetNoticeSink(PrintNotice);
  Status st = t.Open(path, store::PageFileOptions());
  if (!st.ok()) return Fail(st);

  std::vector<int> written;
  exchange::ImportHeader header;
  size_t used = 0;
  if (append_to > 0) {
    // Page N is found by its record number. Its category, title, subtitle and date become the
    // header, and a missing page or an unreadable field ends the command before anything is
    // written.
    st = t.GotoBookmark(Table::Bookmark(append_to));
    std::string old_text;
    if (st.ok()) st = t.ReadField("TEXT", &old_text);
    if (st.ok()) st = t.ReadField("BUNRUI", &header.bunrui);
    if (st.ok()) st = t.ReadField("TITLE", &header.title);
    if (st.ok()) st = t.ReadField("SUBTITLE", &header.subtitle);
    if (st.ok()) st = t.ReadField("DATE", &header.date);
    if (!st.ok()) return Fail(st);
    // The byte length of the page's present text, from which PlanImport reckons the room left; for
    // new pages it stays zero.
    used = old_text.size();
  } else {
    // The title is the file's base name: "dir/memo.txt" gives "memo.txt", and a path without '/'
    // is used whole.
    const size_t slash = text_path.find_last_of('/');
    const std::string name = slash == std::string::npos ? text_path : text_path.substr(slash + 1);
    header.title = cp932::EncodeReplacing(cp932::FromUtf8(name));
    header.date = Today();
  }
  const exchange::ImportPlan plan = exchange::PlanImport(lines, used, append_to > 0);
  const bool split = plan.split();
  st = exchange::WriteImportPlan(t, plan, header, append_to > 0, &written);
  // The pages written before a failure are kept and named.
  for (int n : written) std::cout << n << "\n";
  // The notices go to stderr after the page numbers, so stdout carries only numbers.
  if (text.utf8) std::cerr << text.encoding << " から変換しました\n";
  if (text.replaced > 0) std::cerr << text.replaced << " 文字を〓に置き換えました\n";
  if (split) std::cerr << "ファイルのデータが長すぎたので，ページを分割してインプットしました。\n";
  if (!st.ok()) return Fail(st);
  st = t.Close();
  if (!st.ok()) return Fail(st);
  return 0;
}

}  // namespace sk::cli
