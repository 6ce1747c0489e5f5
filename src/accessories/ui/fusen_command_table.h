// The main window's commands of the sticky note: the Edit menu's and the text popup's items that
// open and close it.
#pragma once

namespace sk::shell {
class CommandTable;
}

namespace sk::accessories {

class TFusenForm;

void AddFusenCommands(shell::CommandTable& table, TFusenForm& fusen);

}  // namespace sk::accessories
