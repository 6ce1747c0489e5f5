/*
 * Registers the sticky note's show-or-hide toggle under two command names, one for the Edit menu
 * and one for the text popup, both running FusenItemClick on the given form.
 */
#include "accessories/ui/fusen_command_table.h"

#include "accessories/ui/fusen_form.h"
#include "shell/command_table.h"

namespace sk::accessories {

void AddFusenCommands(shell::CommandTable& table, TFusenForm& fusen) {
  using F = TFusenForm;
  const shell::CommandTable::Method<F> commands[] = {
      {"FusenItemClick", &F::FusenItemClick},
      {"PopUpFusenItemClick", &F::FusenItemClick},
  };
  table.AddMethods(fusen, commands);
}

}  // namespace sk::accessories
