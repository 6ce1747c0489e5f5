// Editing the page's text in another program: the text goes out to a file that the user's editor
// (VISUAL or EDITOR when it needs no terminal) or the desktop's program for text files opens, and
// comes back into the text area on request, when the page is left and when the window closes,
// after two questions.  Also the fixed data file of the page's text for other programs.
//
// It gets the shell services, the open page file, the text area (its text goes out), the editor
// (the text coming back is one edit, undone in one step) and the title box (the file's name).
#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

class QLineEdit;

namespace sk::shell {
class ShellServices;
class PageFileSession;
}  // namespace sk::shell
namespace sk::editor {
class TextArea;
class TextEditor;
}  // namespace sk::editor

namespace sk::accessories {

class ExternalEditorController {
 public:
  ExternalEditorController(shell::ShellServices& shell, shell::PageFileSession& session,
                           editor::TextArea& text, editor::TextEditor& editor, QLineEdit& title);

  // The page's text is out for editing, in this file.
  bool ExternalEditorOpen() const { return open_; }
  const QString& ExternalEditorFile() const { return file_; }

  void EditByEditorClick();
  void EditorToSorakumoClick();
  void PictureDataItemClick();
  // Takes the file back, asking first whether to (at page leave and close) when `ask_first`;
  // the link to the file ends whatever is answered.  A file that cannot be read is reported and
  // the link stays, the text untouched.
  void SaveFromEditor(bool ask_first);
  // The page whose text is out was deleted: the link ends, the file stays where it is.
  void ForgetFile() { open_ = false; }

  // The clock for the file names (tests set their own).
  void SetClock(std::function<QDateTime()> now) { now_ = std::move(now); }

 private:
  QString Folder();

  shell::ShellServices& shell_;
  shell::PageFileSession& session_;
  editor::TextArea& text_;
  editor::TextEditor& editor_;
  QLineEdit& title_;
  std::function<QDateTime()> now_;
  bool open_ = false;
  QString file_;
};

}  // namespace sk::accessories
