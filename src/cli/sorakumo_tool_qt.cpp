// sorakumo-tool-qt: the whole of sorakumo-tool, with the commands that need Qt (export, print,
// import, and append with --text-file).  sorakumo-tool hands those on to it with its own
// arguments; run itself, it does all that sorakumo-tool does.
#include <string>
#include <vector>

#include "cli/tool_common.h"
#include "cli/tool_pages.h"
#include "exchange/text_import.h"

namespace {

using namespace sk::cli;

int RunQtCommand(const std::string& name, const std::vector<std::string>& operands,
                 const Options& o, char**) {
  if (name == "export") return CmdExport(operands, o);
  if (name == "print") return CmdPrint(operands, o);
  if (name == "import") return CmdImport(operands, o);
  return CmdAppend(operands[0], o, sk::exchange::ReadImportFile);
}

}  // namespace

int main(int argc, char** argv) { return RunTool(argc, argv, RunQtCommand); }
