// The window's side of the environment dialog.
#pragma once

#include <memory>

#include "app/ui/kankyo_controller.h"

namespace sk::app {

class TSDIAppForm;

std::unique_ptr<KankyoHost> MakeKankyoHost(TSDIAppForm& form);

}  // namespace sk::app
