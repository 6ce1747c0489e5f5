// The manual: its topics, where it lies, and the one way the program opens it.  A window or a
// control carries its topic ("find.html#title"); a help button, a help item and F1 open the topic
// of the control nearest to them.  Who shows a topic is set once for the process: the help window
// by default, a recorder in tests.
#pragma once

#include <QString>
#include <functional>
#include <vector>

class QAbstractButton;
class QWidget;

namespace sk::shell {

// Every topic the program opens, by the file of the manual and a section in it.
namespace topic {
inline constexpr char kContents[] = "index.html";
inline constexpr char kAbout[] = "about.html";
inline constexpr char kLetsUse[] = "letsuse.html";
inline constexpr char kTextEdit[] = "textedit.html";
inline constexpr char kVersionUp[] = "versionup.html";
inline constexpr char kKankyo[6][24] = {"kankyo.html#screen", "kankyo.html#view",
                                        "kankyo.html#action", "kankyo.html#user",
                                        "kankyo.html#file",   "kankyo.html#highlight"};
inline constexpr char kAddPage[] = "add_page.html";
inline constexpr char kPageList[] = "page_list.html";
inline constexpr char kSelectPages[] = "select_pages.html";
inline constexpr char kShiori[] = "shiori.html";
inline constexpr char kMemorial[] = "memorial.html";
inline constexpr char kPageViewMode[] = "page_view_mode.html";
inline constexpr char kImageNames[] = "image_names.html";
inline constexpr char kFindText[] = "find.html#text";
inline constexpr char kFindDate[] = "find.html#date";
inline constexpr char kFindTitle[] = "find.html#title";
inline constexpr char kFindSubtitle[] = "find.html#subtitle";
inline constexpr char kFindImage[] = "find.html#image";
inline constexpr char kFindAll[] = "find.html#all";
inline constexpr char kReplace[] = "replace.html";
inline constexpr char kSaveText[] = "save_text.html";
inline constexpr char kExportHtml[] = "export_html.html";
inline constexpr char kExportTex[] = "export_tex.html";
inline constexpr char kPrint[] = "print.html";
inline constexpr char kPrintPreview[] = "print_preview.html";
inline constexpr char kFusen[] = "fusen.html";
inline constexpr char kTextAlternate[] = "text_alternate.html";
}  // namespace topic

// All the topics above.
const std::vector<QString>& AllHelpTopics();

// The folder of the manual: $SORAKUMO_HELP_DIR, else share/sorakumo/help beside the program's
// bin folder (installed), else help/ beside the program (the build folder); empty when none holds
// index.html.
QString HelpFolder();

// Gives `w` its topic; an empty topic takes it away.
void SetHelpTopic(QWidget* w, const QString& topic);
// The topic of `w` or of its nearest parent with one; empty when none has.
QString HelpTopicOf(const QWidget* w);

// Opens `topic`; `from` is the window asking (a modal dialog keeps the help usable beside it).
void ShowHelp(const QString& topic, QWidget* from = nullptr);
// Makes the help button `b` open the topic of its window or tab (HelpTopicOf when clicked).
void ConnectHelpButton(QAbstractButton* b);

// Who shows a topic for ShowHelp: the help window when none is set.  Returns the one before.
using HelpViewer = std::function<void(const QString& topic, QWidget* from)>;
HelpViewer SetHelpViewer(HelpViewer viewer);

// F1 in a window with a topic opens the topic of the control with the focus (the window's own
// when the control has none); the main window has none, its F1 is its menu item's.
void InstallHelpKey();

}  // namespace sk::shell
