/*
 * Keeps help topics as a property on widgets and shows them from help buttons and a plain F1. A
 * topic is found by walking from a widget up its parents to the first one that carries a topic.
 * ShowHelp sends the topic to the replaceable viewer if one is set, and otherwise to the built-in
 * help window. InstallHelpKey must run once an application exists for F1 to work.
 */
#include "shell/help.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QVariant>

#include "shell/help_window.h"

namespace sk::shell {

namespace {

constexpr char kTopicProperty[] = "sorakumoHelpTopic";

// The viewer stays empty until SetHelpViewer gives it a callable; ShowHelp tests it before use.
HelpViewer& Viewer() {
  static HelpViewer viewer;
  return viewer;
}

// F1 outside the main window: the topic of the focused control or of its window.
class HelpKeyFilter : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    // Only F1 without modifiers is handled; Shift+F1 or Ctrl+F1 pass on untouched.
    if (e->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(e)->key() != Qt::Key_F1 ||
        static_cast<QKeyEvent*>(e)->modifiers() != Qt::NoModifier)
      return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w) return false;
    // The main window carries no topic: its F1 is its menu item's.
    QWidget* focus = QApplication::focusWidget();
    // The focused control is used only when it sits in the same window as the watched object, so
    // its own topic can override the window's.
    const QString topic = HelpTopicOf(focus && focus->window() == w->window() ? focus : w);
    if (topic.isEmpty()) return false;
    ShowHelp(topic, w->window());
    return true;
  }
};

}  // namespace

const std::vector<QString>& AllHelpTopics() {
  static const std::vector<QString> all = [] {
    using namespace topic;
    std::vector<QString> v;
    for (const char* t :
         {kContents, kAbout, kLetsUse, kTextEdit, kVersionUp, kAddPage, kPageList, kSelectPages,
          kShiori, kMemorial, kPageViewMode, kImageNames, kFindText, kFindDate, kFindTitle,
          kFindSubtitle, kFindImage, kFindAll, kReplace, kSaveText, kExportHtml, kExportTex,
          kPrint, kPrintPreview, kFusen, kTextAlternate})
      v.push_back(QString::fromLatin1(t));
    for (const char* t : kKankyo) v.push_back(QString::fromLatin1(t));
    return v;
  }();
  return all;
}

QString HelpFolder() {
  QStringList candidates;
  // The folder named by the environment is tried first, then the installed share path, then a help
  // folder beside the binary; the first one holding index.html wins.
  if (const QString env = qEnvironmentVariable("SORAKUMO_HELP_DIR"); !env.isEmpty())
    candidates << env;
  const QString bin = QCoreApplication::applicationDirPath();
  candidates << bin + QStringLiteral("/../share/sorakumo/help") << bin + QStringLiteral("/help");
  for (const QString& c : candidates)
    if (QFileInfo::exists(c + QStringLiteral("/index.html"))) return QDir(c).canonicalPath();
  return {};
}

void SetHelpTopic(QWidget* w, const QString& topic) {
  // An invalid QVariant removes the property, so HelpTopicOf goes on to the parents.
  w->setProperty(kTopicProperty, topic.isEmpty() ? QVariant() : QVariant(topic));
}

QString HelpTopicOf(const QWidget* w) {
  for (; w; w = w->parentWidget()) {
    const QVariant t = w->property(kTopicProperty);
    if (t.isValid()) return t.toString();
  }
  return {};
}

void ShowHelp(const QString& topic, QWidget* from) {
  if (Viewer())
    Viewer()(topic, from);
  else
    HelpWindow::Show(topic, from);
}

void ConnectHelpButton(QAbstractButton* b) {
  QObject::connect(b, &QAbstractButton::clicked, b, [b] { ShowHelp(HelpTopicOf(b), b->window()); });
}

HelpViewer SetHelpViewer(HelpViewer viewer) {
  // The replaced viewer is returned so that a caller can put it back.
  HelpViewer before = std::move(Viewer());
  Viewer() = std::move(viewer);
  return before;
}

void InstallHelpKey() {
  static HelpKeyFilter* filter = nullptr;
  // The filter is installed at most once and not before a QApplication exists; parented to qApp,
  // it is deleted along with the application.
  if (filter || !qApp) return;
  filter = new HelpKeyFilter;
  filter->setParent(qApp);
  qApp->installEventFilter(filter);
}

}  // namespace sk::shell
