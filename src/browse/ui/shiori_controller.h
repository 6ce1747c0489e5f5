// The bookmarks of the open page file: loaded from the file's settings key when it opens, kept
// up to date as bookmarked pages are left, stored when it closes; the three bookmark commands and
// the list window.  Made by the main window with the shell services, the page-file session, the
// navigator (which tells it when a page is left) and the text area it gives the focus back to.
#pragma once

#include <functional>
#include <memory>

#include "browse/shiori_list.h"

class QWidget;

namespace sk::shell {
class ShellServices;
class PageFileSession;
}  // namespace sk::shell

namespace sk::browse {

class Navigator;
class TShioriForm;

class ShioriController {
 public:
  ShioriController(shell::ShellServices& shell, shell::PageFileSession& session, Navigator& nav,
                   QWidget& text_area);
  ~ShioriController();

  // A page file was opened (or saved and opened again): its list from its settings key.
  void GetShiori();
  // A page file just created: no bookmarks (whatever a file of that name had before).
  void StartNewFile();
  // The page file is closing (also when the program exits): the list into the file's key, then
  // emptied.  Only a list read from a file is written: with no file's list, nothing is.
  void SaveShiori();
  // The page on show is being left, its edits written; `selected` tells whether it still meets
  // the page selection as the user left it.
  void ShioriUpdate(bool selected);
  // Every entry is to be read again from its page (a new selection, printing).
  void ResetShioriUpdated() { list_.ResetUpdated(); }
  // The pages took new numbers (slimming): the bookmarks follow them, those of pages gone drop
  // out, and the file's stored list is written at once.
  void RenumberPages(const std::function<int(int)>& map);
  // At shutdown, the main key's copy of the list (not read back).
  void WriteLastList();

  void AddShioriItemClick();
  void NewestShioriJumpItemClick();
  void ShioriListItemClick();

  const ShioriList& list() const { return list_; }
  // The list window, made at its first opening.
  TShioriForm* form() const { return form_.get(); }

 private:
  // Fills the window's rows from the entries (reading the pages whose cache is not current) and
  // puts the cursor back on the page it was on.
  void FormActivate();
  void WriteStored();
  std::string FileKey() const;

  shell::ShellServices& shell_;
  shell::PageFileSession& session_;
  Navigator& nav_;
  QWidget& text_area_;
  ShioriList list_;
  bool loaded_ = false;  // list_ belongs to the open file
  std::unique_ptr<TShioriForm> form_;
};

}  // namespace sk::browse
