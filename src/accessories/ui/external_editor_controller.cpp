/*
 * Sends the open page's text to an external editor and takes it back. EditByEditorClick writes the
 * text as a CP932 note file in the external-editor folder, remembers it in file_, sets open_ and
 * starts an editor. SaveFromEditor, reached through EditorToSorakumoClick, reads that file back
 * into the editor, replaces the text and deletes the file. PictureDataItemClick only writes the
 * text to a file with a fixed name.
 */
#include "accessories/ui/external_editor_controller.h"

#include <QFile>
#include <QLineEdit>

#include "accessories/external_editor.h"
#include "accessories/fusen.h"
#include "browse/ui/cp932_text.h"
#include "editor/ui/text_area.h"
#include "editor/ui/text_editor.h"
#include "shell/page_file_session.h"
#include "shell/prompter.h"
#include "shell/shell_services.h"

namespace sk::accessories {

namespace {

// QFile::encodeName gives the platform file-name bytes that ReadNoteFile and WriteNoteFile take.
std::string PathOf(const QString& file) { return QFile::encodeName(file).toStdString(); }

}  // namespace

ExternalEditorController::ExternalEditorController(shell::ShellServices& shell,
                                                   shell::PageFileSession& session,
                                                   editor::TextArea& text,
                                                   editor::TextEditor& editor, QLineEdit& title)
    : shell_(shell),
      session_(session),
      text_(text),
      editor_(editor),
      title_(title),
      now_([] { return QDateTime::currentDateTime(); }) {}

// On failure it reports the folder and returns "", and callers stop on "".
QString ExternalEditorController::Folder() {
  const QString folder = ExternalEditorFolder();
  if (!MakeExternalEditorFolder(folder)) {
    shell_.prompter().Error(QStringLiteral("フォルダ %1 を作成できません。").arg(folder));
    return {};
  }
  return folder;
}

void ExternalEditorController::EditByEditorClick() {
  if (!session_.IsOpen()) return;
  const QString folder = Folder();
  if (folder.isEmpty()) return;
  // The name comes from the title field and now_, so it is fixed before anything is written.
  const QString file = folder + '/' + ExternalEditorFileName(title_.text(), now_());
  if (Status st = WriteNoteFile(PathOf(file), text_.Text()); !st.ok()) {
    shell_.prompter().Error(QString::fromStdString(st.message()));
    return;
  }
  // A file out before this one stays where it is; this one is the page's now.
  file_ = file;
  open_ = true;
  const QStringList editor =
      EditorCommand(qEnvironmentVariable("VISUAL"), qEnvironmentVariable("EDITOR"));
  // An empty command means VISUAL and EDITOR gave nothing usable, so the desktop's program is
  // used. Otherwise the first word is the program, and the rest, followed by the file, are its
  // arguments.
  const bool started = editor.isEmpty()
                           ? shell_.prompter().OpenWithDesktop(file)
                           : shell_.prompter().StartProgram(editor.front(),
                                                            editor.mid(1) << file);
  // open_ stays set after a failed start, so a file edited by hand can still be brought back with
  // the command the message names.
  if (!started)
    shell_.Message(QStringLiteral("テキストファイルを開くプログラムを起動できませんでした。\n\n"
                                  "%1\n\nをお好みのエディタで編集し、「エディタの編集内容をそらくも"
                                  "テキストに反映」で取り込んでください。")
                       .arg(file));
}

void ExternalEditorController::EditorToSorakumoClick() {
  if (!open_) {
    shell_.Message(QStringLiteral("エディタで編集中のテキストがありません。"));
    return;
  }
  SaveFromEditor(false);
}

// Declining either question clears open_ and leaves the file on disk. A read failure keeps open_,
// so the command can be tried again.
void ExternalEditorController::SaveFromEditor(bool ask_first) {
  if (!open_) return;
  if (ask_first &&
      !shell_.Ask(
          QStringLiteral("エディタで編集中です。編集内容をSorakumoテキストに反映させますか？"))) {
    open_ = false;
    return;
  }
  if (!shell_.Ask(QStringLiteral("エディタのデータを保存するか、エディタを終了してください。ＯＫ？"))) {
    open_ = false;
    return;
  }
  NoteText note;
  if (Status st = ReadNoteFile(PathOf(file_), &note); !st.ok()) {
    shell_.prompter().Error(QString::fromStdString(st.message()));
    return;
  }
  std::string text;
  // Each line, the last included, gets CR LF, the same line ends a note file has.
  for (const std::string& line : note.lines) {
    text += line;
    text += "\r\n";
  }
  editor_.ReplaceAllText(text);
  // The file is removed only after its text has replaced the page's.
  QFile::remove(file_);
  open_ = false;
  if (note.replaced > 0)
    shell_.Message(QStringLiteral("ページに保存できない文字 %1 個を「〓」に置き換えました。")
                       .arg(note.replaced));
}

void ExternalEditorController::PictureDataItemClick() {
  if (!session_.IsOpen()) return;
  const QString folder = Folder();
  if (folder.isEmpty()) return;
  // The fixed name means each use overwrites the last file. open_ and file_ are untouched.
  const QString file = folder + '/' + QLatin1String(kPictureDataFileName);
  if (Status st = WriteNoteFile(PathOf(file), text_.Text()); !st.ok())
    shell_.prompter().Error(QString::fromStdString(st.message()));
  else
    shell_.ShowHint(QStringLiteral("%1 に保存しました。").arg(file));
}

}  // namespace sk::accessories
