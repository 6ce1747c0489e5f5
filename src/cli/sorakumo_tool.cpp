// sorakumo-tool: works on page files without a window (the commands: tool_commands.cpp).
//
// This program is linked to the C and C++ libraries alone, so that a search or a look at a page
// file starts at once.  The commands that need Qt (export, print, import, and append with
// --text-file) it hands on, with the same arguments, to sorakumo-tool-qt: beside this program
// (the build folder), else in the folder the installation gives it.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "cli/tool_common.h"

namespace {

// The places sorakumo-tool-qt is looked for, in order.
std::vector<std::string> QtToolPlaces() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  const std::filesystem::path dir = self.parent_path();
  return {(dir / SORAKUMO_TOOL_QT).string(),
          (dir / SORAKUMO_TOOL_QT_DIR / SORAKUMO_TOOL_QT).lexically_normal().string()};
}

int HandOn(const std::string& name, const std::vector<std::string>&, const sk::cli::Options&,
           char** argv) {
  const std::vector<std::string> places = QtToolPlaces();
  std::string tried;
  for (const std::string& place : places) {
    execv(place.c_str(), argv);  // returns only on failure
    if (errno != ENOENT && errno != ENOTDIR) {
      std::cerr << "sorakumo-tool: " << place << " を実行できません (" << strerror(errno) << ")\n";
      return 2;
    }
    tried += (tried.empty() ? "" : ", ") + place;
  }
  if (places.empty()) tried = "/proc/self/exe が読めず、プログラムのフォルダが分かりません";
  std::cerr << "sorakumo-tool: " << name << " を実行する " SORAKUMO_TOOL_QT << " が見つかりません ("
            << tried << ")\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) { return sk::cli::RunTool(argc, argv, HandOn); }
