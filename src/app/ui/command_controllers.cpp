/*
 * Builds the controllers behind the window's commands and wires them to the window and its
 * navigator. Two private adapters connect the pieces. WindowEditorHost lets the text editor reach
 * the window's status bar, messages, URL opening and menu actions. AccessoriesTextSide lets the
 * navigator's text side reach the alternate-file view and the external editor. Members are built
 * in declaration order, so the editor exists before the controllers that take a reference to it,
 * and both accessories exist before the adapter that refers to them. The navigator receives the
 * editor and the hooks only after everything is built.
 */
#include "app/ui/command_controllers.h"

#include <QAction>
#include <QLabel>

#include "accessories/ui/external_editor_controller.h"
#include "accessories/ui/fusen_form.h"
#include "accessories/ui/text_alternate_controller.h"
#include "app/ui/kankyo_controller.h"
#include "app/ui/kankyo_host.h"
#include "app/ui/mainform.h"
#include "browse/ui/navigator.h"
#include "browse/ui/page_view_mode_controller.h"
#include "browse/ui/text_side.h"
#include "editor/ui/text_editor.h"
#include "exchange/ui/exchange_controller.h"
#include "images/ui/image_side.h"
#include "print/ui/print_controller.h"
#include "search/ui/search_controller.h"
#include "shell/prompter.h"

namespace sk::app {

namespace {

// The window's side of the editor.
class WindowEditorHost : public editor::EditorHost {
 public:
  // Holds only references, and is handed to the editor as a unique_ptr, so the window and
  // navigator must outlive the editor.
  WindowEditorHost(TSDIAppForm& f, browse::Navigator& nav) : f_(f), nav_(nav) {}
  bool FileIsOpen() const override { return f_.FileIsOpen(); }
  void SetStatusText(int panel, const QString& text) override { f_.SetStatusText(panel, text); }
  // Saving the page's fields goes through the navigator's post of the main table, not through the
  // window.
  void SavePageFields() override { nav_.MainTablePost(); }
  void Message(const QString& text) override { f_.Message(text); }
  bool OpenUrl(const QUrl& url) override { return f_.prompter().OpenUrl(url); }
  // Each of the eight mode and highlight items, in both the menu and the popup, is enabled only
  // when the editor asks for it and a file is open. An item the window lacks is passed over by the
  // null check.
  void SetModeItemsEnabled(bool enabled) override {
    for (const char* n :
         {"TextNormalModeItem", "TextItemizeModeItem", "DoHighLightItem", "DontHighLightItem",
          "TextNormalModePopUpItem", "TextItemizeModePopUpItem", "DoHighLightPopUpItem",
          "DontHighLightPopUpItem"})
      if (QAction* a = f_.Action(n)) a->setEnabled(enabled && f_.FileIsOpen());
  }
  // Undo and redo are each enabled only with a file open. The window must have both actions,
  // because their lookups are used without a null check.
  void SetUndoEnabled(bool undo, bool redo) override {
    f_.Action("UndoItem")->setEnabled(undo && f_.FileIsOpen());
    f_.Action("UndoUndoItem")->setEnabled(redo && f_.FileIsOpen());
  }

 private:
  TSDIAppForm& f_;
  browse::Navigator& nav_;
};

// The text side's hooks: the alternate file's view and the external editor's file.
class AccessoriesTextSide : public browse::TextSideHooks {
 public:
  AccessoriesTextSide(accessories::TextAlternateController& alternate,
                      accessories::ExternalEditorController& editor)
      : alternate_(alternate), editor_(editor) {}
  // The navigator's text-side events map one to one onto the two accessories. Taking text back and
  // page deletion go to the external editor; the alternate-file query and the web-browser text
  // view go to the alternate controller.
  void TakeBackFromEditor() override { editor_.SaveFromEditor(true); }
  void PageDeleted() override { editor_.ForgetFile(); }
  bool HaveTextAltFileName() const override { return alternate_.HaveTextAltFileName(); }
  void DrawCppWebBrowserText() override { alternate_.DrawCppWebBrowserText(); }
  void CloseCppWebBrowserText() override { alternate_.CloseCppWebBrowserText(); }

 private:
  accessories::TextAlternateController& alternate_;
  accessories::ExternalEditorController& editor_;
};

}  // namespace

// Every argument uses members initialised above it, because members are built in the header's
// declaration order. editor_ must stay declared before every controller that dereferences it, and
// alternate_ and external_editor_ must stay before text_side_.
CommandControllers::CommandControllers(TSDIAppForm& form)
    : f_(form),
      editor_(std::make_unique<editor::TextEditor>(
          *form.TextMemo, form.Conf, std::make_unique<WindowEditorHost>(form, *form.Nav))),
      search_(std::make_unique<search::SearchController>(
          form, form.session(), *editor_, *form.Nav, *form.Selector, *form.Images,
          search::SearchController::Widgets{form.TextMemo, form.TitleEdit, form.ChoshaEdit,
                                            form.SpeedPanel})),
      exchange_(std::make_unique<exchange::ExchangeController>(
          form, form.session(), *form.TextMemo, *editor_, *form.Nav, *form.Selector, *form.Images)),
      print_(std::make_unique<print::PrintController>(form, form.session(), *form.Nav, *form.Selector,
                                                     form.Nav->Shiori(), form.Images->SearchPath())),
      view_mode_(std::make_unique<browse::PageViewModeController>(form, form.session(), *form.Nav)),
      kankyo_(std::make_unique<KankyoController>(form, form.session(), *form.TextMemo, *editor_,
                                                 *form.Nav, *form.Images, MakeKankyoHost(form))),
      fusen_(std::make_unique<accessories::TFusenForm>(form, form.session(), *form.TextMemo,
                                                       *editor_)),
      alternate_(std::make_unique<accessories::TextAlternateController>(
          form, form.session(), *form.Nav, *form.Images,
          accessories::TextAlternateController::Widgets{form.Panel2, form.Panel5, form.Panel4,
                                                        form.TextMemo})),
      external_editor_(std::make_unique<accessories::ExternalEditorController>(
          form, form.session(), *form.TextMemo, *editor_, *form.TitleEdit)),
      text_side_(std::make_unique<AccessoriesTextSide>(*alternate_, *external_editor_)) {
  // The navigator is handed the editor and the text-side hooks last, once every controller they
  // lead to exists.
  form.Nav->SetTextEditor(*editor_);
  form.Nav->SetTextSideHooks(*text_side_);
}

// Defined here rather than in the header, where the controllers are only forward-declared, because
// unique_ptr's deleter needs each complete type.
CommandControllers::~CommandControllers() = default;

}  // namespace sk::app
