/*
 * Binds the menu and popup command names of the accessories to member functions of the given note,
 * alternate-file and editor objects. A menu item and its popup twin share one handler, so both
 * names do the same thing.
 */
#include "accessories/ui/accessories_command_table.h"

#include "accessories/ui/external_editor_controller.h"
#include "accessories/ui/fusen_form.h"
#include "accessories/ui/text_alternate_controller.h"
#include "shell/command_table.h"

namespace sk::accessories {

void AddAccessoryCommands(shell::CommandTable& table, TFusenForm& fusen,
                          TextAlternateController& alternate, ExternalEditorController& editor) {
  using F = TFusenForm;
  // Each entry pairs a command name with the member function that runs on `fusen` when that name
  // is invoked.
  const shell::CommandTable::Method<F> note[] = {
      {"FusenItemClick", &F::FusenItemClick},
      {"PopUpFusenItemClick", &F::FusenItemClick},
  };
  table.AddMethods(fusen, note);
  using A = TextAlternateController;
  const shell::CommandTable::Method<A> alternates[] = {
      {"TextAlternateItemClick", &A::TextAlternateItemClick},
      {"TextAltFilePopUpItemClick", &A::TextAlternateItemClick},
  };
  table.AddMethods(alternate, alternates);
  using E = ExternalEditorController;
  const shell::CommandTable::Method<E> editing[] = {
      {"EditByEditorClick", &E::EditByEditorClick},
      {"EditByEditor1Click", &E::EditByEditorClick},
      {"EditorToSorakumoClick", &E::EditorToSorakumoClick},
      {"EditorToSorakumoPopupClick", &E::EditorToSorakumoClick},
      {"PictureDataItemClick", &E::PictureDataItemClick},
  };
  table.AddMethods(editor, editing);
}

}  // namespace sk::accessories
