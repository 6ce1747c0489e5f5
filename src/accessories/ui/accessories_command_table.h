// The main window's commands of the accessories: the sticky note, the alternate file of a page and
// the external editor, from the menus and the text popup.
#pragma once

namespace sk::shell {
class CommandTable;
}

namespace sk::accessories {

class TFusenForm;
class TextAlternateController;
class ExternalEditorController;

void AddAccessoryCommands(shell::CommandTable& table, TFusenForm& fusen,
                          TextAlternateController& alternate, ExternalEditorController& editor);

}  // namespace sk::accessories
