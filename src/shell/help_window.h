// The help window: the manual's pages in a browser with back, forward, the contents, a list of the
// topics that a search narrows down, and the search itself (within the page shown, then on to the
// next topic holding the words).  One window for the program, raised for each topic opened.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QTextBrowser;
class QToolButton;

namespace sk::shell {

class HelpWindow : public QWidget {
  Q_OBJECT

 public:
  // `folder`: the manual's folder (HelpFolder()); empty when there is none.
  explicit HelpWindow(const QString& folder, QWidget* parent = nullptr);

  // The window of the program, made on first use; beside `from` when that is a modal dialog, so
  // that the help can be read and clicked while the dialog waits.
  static HelpWindow& Show(const QString& topic, QWidget* from);
  // The window shown, if any (tests).
  static HelpWindow* Current();

  // Shows `topic` ("find.html#title").
  void Open(const QString& topic);
  // The topic on show: its file and section ("find.html#title").
  QString Shown() const;
  // Narrows the topic list to the pages holding `words` and finds the next place in the page on
  // show, else in the next page that holds them; false when no page holds them.
  bool Find(const QString& words);

  QTextBrowser* Browser = nullptr;
  QListWidget* TopicList = nullptr;
  QLineEdit* SearchEdit = nullptr;
  QLabel* StatusLabel = nullptr;
  QToolButton* BackButton = nullptr;
  QToolButton* ForwardButton = nullptr;

 private:
  struct Topic {
    QString file;
    QString title;
    QString text;  // plain text, for the search
  };
  void LoadTopics();
  void FilterTopics(const QString& words);
  void ShowMissing(const QString& what);
  void UpdateTitle();
  bool eventFilter(QObject* watched, QEvent* e) override;

  QString folder_;
  std::vector<Topic> topics_;
  QPointer<QWidget> beside_;  // the modal dialog the window stands beside
};

}  // namespace sk::shell
