// The controllers that only the window's commands reach: the text area's editor, the searches and
// the replace, the exports and imports, the print settings, a page's own view mode, the environment
// dialog, the sticky note.  The window keeps them together behind one pointer; their commands are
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

 private:
  TSDIAppForm& f_;
  std::unique_ptr<editor::TextEditor> editor_;
  std::unique_ptr<search::SearchController> search_;
  std::unique_ptr<exchange::ExchangeController> exchange_;
  std::unique_ptr<print::PrintController> print_;
  std::unique_ptr<browse::PageViewModeController> view_mode_;
  std::unique_ptr<KankyoController> kankyo_;
  std::unique_ptr<accessories::TFusenForm> fusen_;  // the sticky note, made hidden
};

}  // namespace sk::app
