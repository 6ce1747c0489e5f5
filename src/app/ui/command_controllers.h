// The controllers that only the window's commands reach: the text area's editor, the searches and
// the replace, the exports and imports, the print settings, a page's own view mode, the environment
// dialog, the accessories (the sticky note, a page's alternate file, the external editor).  The window keeps them together behind one pointer; their commands are
// in the window's command table.
#pragma once

#include <memory>
#include <string>

namespace sk::editor {
class TextEditor;
}
namespace sk::search {
class SearchController;
}
namespace sk::exchange {
class ExchangeController;
}
namespace sk::print {
class PrintController;
}
namespace sk::browse {
class PageViewModeController;
}
namespace sk::accessories {
class TFusenForm;
class TextAlternateController;
class ExternalEditorController;
}  // namespace sk::accessories
namespace sk::browse {
class TextSideHooks;
}

namespace sk::app {

class KankyoController;
class TSDIAppForm;

class CommandControllers {
 public:
  // The editor first (its layout values come from the text font set before), handed to the
  // navigator, then the controllers that reach it.
  explicit CommandControllers(TSDIAppForm& form);
  ~CommandControllers();
  CommandControllers(const CommandControllers&) = delete;
  CommandControllers& operator=(const CommandControllers&) = delete;

  editor::TextEditor& Editor() { return *editor_; }
  search::SearchController& Search() { return *search_; }
  exchange::ExchangeController& Exchange() { return *exchange_; }
  print::PrintController& Print() { return *print_; }
  browse::PageViewModeController& ViewMode() { return *view_mode_; }
  KankyoController& Kankyo() { return *kankyo_; }
  accessories::TFusenForm& Fusen() { return *fusen_; }
  accessories::TextAlternateController& TextAlternate() { return *alternate_; }
  accessories::ExternalEditorController& ExternalEditor() { return *external_editor_; }
  // The text side as the navigator and the window's file commands see it: the alternate file's
  // view and the text out in the external editor.
  browse::TextSideHooks& TextSide() { return *text_side_; }

 private:
  TSDIAppForm& f_;
  std::unique_ptr<editor::TextEditor> editor_;
  std::unique_ptr<search::SearchController> search_;
  std::unique_ptr<exchange::ExchangeController> exchange_;
  std::unique_ptr<print::PrintController> print_;
  std::unique_ptr<browse::PageViewModeController> view_mode_;
  std::unique_ptr<KankyoController> kankyo_;
  std::unique_ptr<accessories::TFusenForm> fusen_;  // the sticky note, made hidden
  std::unique_ptr<accessories::TextAlternateController> alternate_;
  std::unique_ptr<accessories::ExternalEditorController> external_editor_;
  std::unique_ptr<browse::TextSideHooks> text_side_;
};

}  // namespace sk::app
