// A page's own view mode in the window: the command that opens the view-mode dialog, and the
// writing of the mode it returns into the KEY of the current page or of every selected page.
// Made by the main window with the shell services, the page-file session and the navigator
// (which leaves the page before and shows it again after).  The mode items of the menus follow
// the page on show through the editor (HasOwnViewMode), not through this class.
#pragma once

#include <memory>
#include <string>

namespace sk::shell {
class CommandTable;
class PageFileSession;
class ShellServices;
}  // namespace sk::shell

namespace sk::browse {

class Navigator;
class TPageViewModeForm;

class PageViewModeController {
 public:
  PageViewModeController(shell::ShellServices& shell, shell::PageFileSession& session,
                         Navigator& nav);
  ~PageViewModeController();

  // Opens the dialog for the page on show and stores what it returns; the page is shown again
  // in its new mode.
  void PageViewModeItemClick();

  // The dialog, made at its first opening.
  TPageViewModeForm* form() const { return form_.get(); }

 private:
  // Writes `key` into the KEY of every page of the selection, a batch of pages at a time, with
  // progress and a cancel between batches (every page is left changed or as it was).
  void SetForSelectedPages(const std::string& key);
  void SetForCurrentPage(const std::string& key);

  shell::ShellServices& shell_;
  shell::PageFileSession& session_;
  Navigator& nav_;
  std::unique_ptr<TPageViewModeForm> form_;
};

// The command of the view menu and the text area's popup ("PageViewModeItemClick").
void AddPageViewModeCommands(shell::CommandTable& table, PageViewModeController& view_mode);

}  // namespace sk::browse
