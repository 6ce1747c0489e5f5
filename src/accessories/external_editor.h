// Editing a page's text in another program: the text goes out to a text file, the desktop's
// program for text files (or the user's own editor) edits it, and the file comes back into the
// page.  The files live in the user's cache folder, $XDG_CACHE_HOME/sorakumo/soratemp
// (~/.cache/sorakumo/soratemp), made readable by the user alone:
//
//   soratemp<title><yyyyMMddhhmmss>.txt   a page's text out for editing, CP932, CR LF after
//                                         every line; the title made safe for a file name
//   Sorakumo_Data.pct                     the page's text for other programs, the same form
//
// Files are written and read through the sticky note's text files (fusen.h): written whole or
// not at all; read back as CP932 or, when an editor saved it so, UTF-8 or UTF-16.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <string_view>

namespace sk::accessories {

// The folder of the editor's files (no final "/"); not made here.
QString ExternalEditorFolder();
// Makes the folder (mode 0700) when missing; false when it cannot be made.
bool MakeExternalEditorFolder(const QString& folder);

// A page title as part of a file name: "/" and NUL become "_", and so does a leading "."; at
// most 80 characters are kept, so that the name stays within what a file system takes.
QString SafeFileTitle(const QString& title);
// "soratemp" + the safe title + the time as yyyyMMddhhmmss + ".txt".
QString ExternalEditorFileName(const QString& title, const QDateTime& now);
inline constexpr char kPictureDataFileName[] = "Sorakumo_Data.pct";

// The editor named by the environment: VISUAL, else EDITOR, split into program and arguments.
// One that runs in a terminal (vi, nano, emacs -nw, ...) is passed over: a window program has
// no terminal to give it.  Empty when neither names another: the desktop's program for text
// files edits.
QStringList EditorCommand(const QString& visual, const QString& editor);
// True for the editors known to need a terminal.
bool NeedsTerminal(const QStringList& command);

}  // namespace sk::accessories
