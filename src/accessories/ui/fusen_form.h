// The sticky note: a small window that stays on top, with one plain-text note.  The user jots
// text down, pulls in the last note, the text of the page on show or a text file, saves the note
// as a text file, or inserts it into the page at the caret.  Every command is on the note's popup
// menu (right click).  The window is made hidden at start-up and lives until the program ends;
// then the last note is kept for the next run (accessories/fusen.h) and, when the note was
// opened, the window's place, size, font and colours.
#pragma once

#include <QWidget>
#include <string>
#include <string_view>
#include <vector>

#include "accessories/fusen.h"

class QMenu;
class QPlainTextEdit;

namespace sk::shell {
class ShellServices;
class PageFileSession;
}  // namespace sk::shell
namespace sk::editor {
class TextArea;
class TextEditor;
}  // namespace sk::editor

namespace sk::accessories {

// The insert modes of the note's read commands.
enum FusenMode { kOverwrite = 0, kAtCaret = 1, kAtEnd = 2 };

class TFusenForm : public QWidget {
  Q_OBJECT

 public:
  // text and editor: the page's text area and its editor, whose paste is the program's paste
  // command.  The window is a child window of the shell's dialog parent and starts hidden.
  TFusenForm(shell::ShellServices& shell, shell::PageFileSession& session, editor::TextArea& text,
             editor::TextEditor& editor);
  ~TFusenForm() override;

  QPlainTextEdit* Memo = nullptr;
  QMenu* PopupMenu = nullptr;
  // The window has been shown (and activated) in this run.
  bool ActivatedOnce = false;
  // Lines (CP932) loaded for insertion, emptied after each insertion.
  std::vector<std::string> PendingText;

  // Shows the note when hidden, hides it when shown (the main menu's and the text popup's item).
  void FusenItemClick();
  // First activation: the font and the background from the settings, the last note appended when
  // "FusenAutoRead" is on.
  void FormActivate();

  // Inserts PendingText into the note (mode: FusenMode).
  void AddText(int mode);
  void ReadLastFusen(int mode);
  void FileInput(int mode);
  // The text of the page on show.
  void PageTextInput(int mode);
  void SaveItemClick();
  // The note into the page's text at its caret, as one paste.
  void InsertItemClick();
  // The popup's clipboard commands (copy leaves the caret at the selection's start).
  void CopyItemClick();
  void CutItemClick();
  void DeleteItemClick();
  void PasteItemClick();
  void FontItemClick();
  void BackColorItemClick();
  // Sets the popup's items enabled as the note, the page file and the clipboard allow.
  void PopupMenuPopup();

  // The Edit menu's clipboard commands while the note had the focus: each ends with the focus in
  // the note.
  void EditCopy();
  void EditCut();
  void EditPaste();
  void EditDelete();

  // At program end: the window's settings when it was opened, then the last note.
  void FormDestroy();
  // Writes the note to the last note file unless it holds nothing but blanks; a failure is told.
  void SaveLastFusen();

  // The popup's items by name ("ReadLastFusenItem0", "SaveItem", ...).
  QAction* Item(std::string_view name) const;
  // The last note file (platform path).
  const std::string& LastFusenFile() const { return last_path_; }
  const FusenSettings& Settings() const { return settings_; }

 protected:
  bool event(QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void BuildPopup();
  void ApplyFont();
  bool IsEmpty() const;
  bool HasSelection() const;
  // The text of a file read in, as PendingText; a failure is told unless it is a missing file
  // that `quiet` allows.
  bool LoadFile(const std::string& path, bool quiet);

  shell::ShellServices& shell_;
  shell::PageFileSession& session_;
  editor::TextArea& text_;
  editor::TextEditor& editor_;
  FusenSettings settings_;
  std::string last_path_;
};

}  // namespace sk::accessories
