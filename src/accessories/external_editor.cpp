/*
 * Builds the paths, file names and editor command used to edit a page's text in another program.
 * The folder path comes from the user's cache location, and the folder is made private when it is
 * created. A file name joins a cleaned page title with a 14-digit time stamp. The editor is chosen
 * from VISUAL, then EDITOR, and any editor that needs a terminal is skipped.
 */
#include "accessories/external_editor.h"

#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace sk::accessories {

QString ExternalEditorFolder() {
  // When the platform reports no writable cache location, the temporary folder is used instead, so
  // the result is never just "/sorakumo/soratemp".
  QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
  if (cache.isEmpty()) cache = QDir::tempPath();
  return cache + QStringLiteral("/sorakumo/soratemp");
}

bool MakeExternalEditorFolder(const QString& folder) {
  if (QFileInfo(folder).isDir()) return true;
  // mkpath also makes any missing parents. The chmod below runs only for a folder made here: an
  // existing folder keeps its mode, and a failed chmod still returns true.
  if (!QDir().mkpath(folder)) return false;
  ::chmod(QFile::encodeName(folder).constData(), 0700);
  return true;
}

QString SafeFileTitle(const QString& title) {
  // The title is cut to 80 QChar units before any characters are replaced.
  QString safe = title.left(80);
  for (QChar& c : safe)
    if (c == QLatin1Char('/') || c == QChar(0)) c = QLatin1Char('_');
  // Only the first character is checked, so "..x" becomes "_.x".
  if (safe.startsWith(QLatin1Char('.'))) safe[0] = QLatin1Char('_');
  return safe;
}

QString ExternalEditorFileName(const QString& title, const QDateTime& now) {
  // For example, the title "a/b" gives "soratempa_b", then 14 digits of local time, then ".txt".
  return QStringLiteral("soratemp") + SafeFileTitle(title) +
         now.toString(QStringLiteral("yyyyMMddhhmmss")) + QStringLiteral(".txt");
}

bool NeedsTerminal(const QStringList& command) {
  if (command.isEmpty()) return false;
  // Only the base name is compared, so "/usr/bin/vim" matches "vim".
  const QString program = QFileInfo(command.front()).fileName();
  static const QStringList kTerminal = {
      QStringLiteral("vi"),    QStringLiteral("vim"),   QStringLiteral("nvim"),
      QStringLiteral("view"),  QStringLiteral("nano"),  QStringLiteral("pico"),
      QStringLiteral("ed"),    QStringLiteral("ex"),    QStringLiteral("joe"),
      QStringLiteral("jed"),   QStringLiteral("micro"), QStringLiteral("mcedit"),
      QStringLiteral("ne"),    QStringLiteral("kak"),   QStringLiteral("hx"),
      QStringLiteral("helix"), QStringLiteral("mg"),    QStringLiteral("zile"),
      QStringLiteral("editor"),  // Debian's alternative, a terminal editor by default
  };
  if (kTerminal.contains(program)) return true;
  // emacs counts as a terminal editor only when one of these flags appears anywhere in its
  // arguments.
  if (program == QStringLiteral("emacs"))
    return command.contains(QStringLiteral("-nw")) || command.contains(QStringLiteral("-t")) ||
           command.contains(QStringLiteral("--no-window-system"));
  return false;
}

QStringList EditorCommand(const QString& visual, const QString& editor) {
  // VISUAL is tried first. A value that is blank, or that names a terminal editor, falls through
  // to EDITOR, and if both fail the empty list tells the caller to use the desktop's program.
  for (const QString& value : {visual, editor}) {
    QStringList command = QProcess::splitCommand(value.trimmed());
    if (command.isEmpty()) continue;
    if (NeedsTerminal(command)) continue;
    return command;
  }
  return {};
}

}  // namespace sk::accessories
