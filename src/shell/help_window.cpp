/*
 * Builds the single help window from the manual's folder and routes every request for a topic
 * through it. The constructor lays out the controls and calls LoadTopics, which reads each page's
 * title and plain text into topics_ once; the topic list and Find both work from that copy, not
 * from the files. Show keeps the one window in a guarded pointer and makes it on first use. When
 * asked from inside a modal dialog, Show reparents the window to that dialog, and eventFilter
 * hands it back to the desktop when the dialog hides.
 */
#include "shell/help_window.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

#include "shell/help.h"

namespace sk::shell {

namespace {

// The guarded pointer turns null once the window is deleted on close (WA_DeleteOnClose), so the
// next Show builds a fresh window.
QPointer<HelpWindow>& TheWindow() {
  static QPointer<HelpWindow> window;
  return window;
}

QToolButton* ToolButton(const QString& text, const char* name) {
  auto* b = new QToolButton;
  b->setText(text);
  b->setObjectName(QLatin1String(name));
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  b->setAutoRaise(true);
  return b;
}

// An unreadable file gives an empty string, which LoadTopics treats the same as an empty page.
QString ReadUtf8(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll());
}

// The files index.html links to, in order, without sections.
QStringList ContentsOrder(const QString& index_html) {
  static const QRegularExpression kHref(QStringLiteral("href=\"([^\"#:]+\\.html)"));
  QStringList files;
  for (auto it = kHref.globalMatch(index_html); it.hasNext();) {
    const QString f = it.next().captured(1);
    if (!files.contains(f)) files << f;
  }
  return files;
}

}  // namespace

HelpWindow::HelpWindow(const QString& folder, QWidget* parent)
    : QWidget(parent, Qt::Window), folder_(folder) {
  setObjectName(QStringLiteral("HelpWindow"));
  setWindowTitle(QStringLiteral("そらくもヘルプ"));
  setAttribute(Qt::WA_DeleteOnClose);
  setAttribute(Qt::WA_QuitOnClose, false);  // the program ends with its main window
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(4, 4, 4, 4);
  auto* bar = new QHBoxLayout;
  BackButton = ToolButton(QStringLiteral("← 戻る"), "BackButton");
  ForwardButton = ToolButton(QStringLiteral("進む →"), "ForwardButton");
  QToolButton* contents = ToolButton(QStringLiteral("目次"), "ContentsButton");
  QToolButton* external = ToolButton(QStringLiteral("ブラウザで開く"), "ExternalButton");
  SearchEdit = new QLineEdit;
  SearchEdit->setObjectName(QStringLiteral("SearchEdit"));
  SearchEdit->setPlaceholderText(QStringLiteral("ヘルプを検索 (Enter で次へ)"));
  SearchEdit->setClearButtonEnabled(true);
  QToolButton* next = ToolButton(QStringLiteral("検索"), "FindButton");
  for (QWidget* w : {static_cast<QWidget*>(BackButton), static_cast<QWidget*>(ForwardButton),
                     static_cast<QWidget*>(contents), static_cast<QWidget*>(external)})
    bar->addWidget(w);
  bar->addStretch(1);
  bar->addWidget(SearchEdit, 2);
  bar->addWidget(next);
  box->addLayout(bar);

  auto* split = new QSplitter;
  TopicList = new QListWidget;
  TopicList->setObjectName(QStringLiteral("TopicList"));
  Browser = new QTextBrowser;
  Browser->setObjectName(QStringLiteral("HelpBrowser"));
  Browser->setOpenExternalLinks(true);
  // Relative links and images in the pages resolve against the manual's folder.
  if (!folder_.isEmpty()) Browser->setSearchPaths({folder_});
  split->addWidget(TopicList);
  split->addWidget(Browser);
  split->setStretchFactor(1, 1);
  split->setSizes({200, 600});
  box->addWidget(split, 1);
  StatusLabel = new QLabel;
  StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
  box->addWidget(StatusLabel);

  // The buttons stay disabled until the browser reports history, through the two connections
  // below.
  BackButton->setEnabled(false);
  ForwardButton->setEnabled(false);
  connect(BackButton, &QToolButton::clicked, Browser, &QTextBrowser::backward);
  connect(ForwardButton, &QToolButton::clicked, Browser, &QTextBrowser::forward);
  connect(Browser, &QTextBrowser::backwardAvailable, BackButton, &QWidget::setEnabled);
  connect(Browser, &QTextBrowser::forwardAvailable, ForwardButton, &QWidget::setEnabled);
  connect(Browser, &QTextBrowser::sourceChanged, this, [this] { UpdateTitle(); });
  connect(contents, &QToolButton::clicked, this, [this] { Open(QString::fromLatin1(topic::kContents)); });
  connect(external, &QToolButton::clicked, this, [this] {
    // After ShowMissing the source is not a local file, so this button then does nothing.
    if (Browser->source().isLocalFile()) QDesktopServices::openUrl(Browser->source());
  });
  // A click or Enter on a topic (a desktop that activates on one click sends both: once).
  auto open_item = [this](QListWidgetItem* item) {
    const QString file = item->data(Qt::UserRole).toString();
    // The second of the click/activate pair finds its file already shown and returns here; a click
    // on the page already shown also leaves its place untouched.
    if (QFileInfo(Browser->source().toLocalFile()).fileName() == file) return;
    Open(file);
    // The search words are found again on the new page, so choosing a filtered topic lands on a
    // match.
    if (!SearchEdit->text().isEmpty()) Browser->find(SearchEdit->text());
  };
  connect(TopicList, &QListWidget::itemActivated, this, open_item);
  connect(TopicList, &QListWidget::itemClicked, this, open_item);
  auto find = [this] { Find(SearchEdit->text()); };
  connect(SearchEdit, &QLineEdit::returnPressed, this, find);
  connect(next, &QToolButton::clicked, this, find);
  connect(SearchEdit, &QLineEdit::textChanged, this, [this](const QString& t) { FilterTopics(t); });
  auto* back_key = new QShortcut(QKeySequence::Back, this);
  connect(back_key, &QShortcut::activated, Browser, &QTextBrowser::backward);
  auto* forward_key = new QShortcut(QKeySequence::Forward, this);
  connect(forward_key, &QShortcut::activated, Browser, &QTextBrowser::forward);
  auto* find_key = new QShortcut(QKeySequence::Find, this);
  connect(find_key, &QShortcut::activated, this, [this] {
    SearchEdit->setFocus();
    SearchEdit->selectAll();
  });
  auto* next_key = new QShortcut(QKeySequence::FindNext, this);
  connect(next_key, &QShortcut::activated, this, find);
  // Closing also deletes the window (WA_DeleteOnClose), so the next Show starts a new one.
  auto* close_key = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(close_key, &QShortcut::activated, this, &QWidget::close);

  LoadTopics();
  resize(860, 640);
}

void HelpWindow::LoadTopics() {
  if (folder_.isEmpty()) return;
  // Topic order: the contents page first, then the pages index.html links to in link order, then
  // any other .html in the folder; the contains checks keep each file only once.
  QStringList files{QString::fromLatin1(topic::kContents)};
  for (const QString& f : ContentsOrder(ReadUtf8(folder_ + QStringLiteral("/index.html"))))
    if (!files.contains(f)) files << f;
  for (const QString& f : QDir(folder_).entryList({QStringLiteral("*.html")}, QDir::Files))
    if (!files.contains(f)) files << f;
  static const QRegularExpression kTitle(QStringLiteral("<title>([^<]*)</title>"));
  for (const QString& f : files) {
    const QString html = ReadUtf8(folder_ + "/" + f);
    // Missing or empty pages never become topics, so they are neither listed nor searched.
    if (html.isEmpty()) continue;
    QTextDocument doc;
    doc.setHtml(html);
    // The title is taken from the raw HTML; a page without one is listed under its file name.
    QString title = kTitle.match(html).captured(1).trimmed();
    topics_.push_back({f, title.isEmpty() ? f : title, doc.toPlainText()});
  }
  FilterTopics({});
}

// Blank or whitespace-only words list every topic; otherwise a topic stays when its plain text or
// its title holds the words, ignoring case, and its item carries the file name for open_item.
void HelpWindow::FilterTopics(const QString& words) {
  TopicList->clear();
  const QString w = words.trimmed();
  for (const Topic& t : topics_) {
    if (!w.isEmpty() && !t.text.contains(w, Qt::CaseInsensitive) &&
        !t.title.contains(w, Qt::CaseInsensitive))
      continue;
    auto* item = new QListWidgetItem(t.title, TopicList);
    item->setData(Qt::UserRole, t.file);
  }
}

void HelpWindow::ShowMissing(const QString& what) {
  // The words are escaped before they go into the page, and the status bar shows the same message.
  Browser->setHtml(QStringLiteral("<h2>ヘルプが見つかりません</h2><p>%1</p>").arg(what.toHtmlEscaped()));
  StatusLabel->setText(what);
}

void HelpWindow::Open(const QString& topic) {
  if (folder_.isEmpty()) {
    ShowMissing(QStringLiteral("ヘルプのフォルダ (share/sorakumo/help) が見つかりません。"
                               "プログラムを入れ直してください。"));
    return;
  }
  // "find.html#title" gives file "find.html", path <folder>/find.html and fragment "title"; a
  // topic without '#' is the whole file.
  const int hash = topic.indexOf('#');
  const QString file = hash < 0 ? topic : topic.left(hash);
  const QString path = folder_ + "/" + file;
  if (!QFileInfo::exists(path)) {
    ShowMissing(QStringLiteral("ヘルプのページ %1 が見つかりません。").arg(path));
    return;
  }
  QUrl url = QUrl::fromLocalFile(path);
  if (hash >= 0) url.setFragment(topic.mid(hash + 1));
  StatusLabel->clear();
  Browser->setSource(url);  // at its section, in the history
}

QString HelpWindow::Shown() const {
  const QUrl url = Browser->source();
  // Empty after ShowMissing, whose page has no file behind it.
  if (!url.isLocalFile()) return {};
  QString s = QFileInfo(url.toLocalFile()).fileName();
  if (url.hasFragment()) s += "#" + url.fragment();
  return s;
}

bool HelpWindow::Find(const QString& words) {
  const QString w = words.trimmed();
  // The list is narrowed even for empty words, so clearing the search restores every topic.
  FilterTopics(w);
  if (w.isEmpty()) return false;
  if (Browser->find(w)) {
    StatusLabel->clear();
    return true;
  }
  // On from the page on show to the next page holding the words, round to the first.
  const QString shown = QFileInfo(Browser->source().toLocalFile()).fileName();
  // at stays -1 when the page on show is no topic (or nothing is shown); the loop then starts at
  // topic 0.
  int at = -1;
  for (size_t i = 0; i < topics_.size(); ++i)
    if (topics_[i].file == shown) at = int(i);
  // Each topic is visited once, starting after the one on show: with 4 topics and at = 2 the order
  // is 3, 0, 1, 2, so the page on show comes last and is searched again from its start.
  for (size_t k = 1; k <= topics_.size(); ++k) {
    const Topic& t = topics_[(at + k) % topics_.size()];
    if (!t.text.contains(w, Qt::CaseInsensitive)) continue;
    Open(t.file);
    Browser->moveCursor(QTextCursor::Start);
    // The plain text may hold the words where the browser's own find does not; the loop then goes
    // on to the next topic.
    if (Browser->find(w)) {
      StatusLabel->setText(QStringLiteral("「%1」: %2").arg(w, t.title));
      return true;
    }
  }
  StatusLabel->setText(QStringLiteral("「%1」はヘルプに見つかりません。").arg(w));
  QApplication::beep();
  return false;
}

void HelpWindow::UpdateTitle() {
  const QString title = Browser->documentTitle();
  const QString help = QStringLiteral("そらくもヘルプ");
  // "Find - そらくもヘルプ" for a titled page; an empty title, or one equal to the program's name, leaves
  // the bare name.
  setWindowTitle(title.isEmpty() || title == help ? help : QStringLiteral("%1 - %2").arg(title, help));
}

HelpWindow* HelpWindow::Current() { return TheWindow(); }

HelpWindow& HelpWindow::Show(const QString& topic, QWidget* from) {
  QPointer<HelpWindow>& w = TheWindow();
  const bool first = !w;
  if (first) w = new HelpWindow(HelpFolder());
  // A modal dialog blocks every window but its own: the help stands beside it while it is open
  // and returns to the desktop when it closes.
  QWidget* modal = QApplication::activeModalWidget();
  // Only when the request comes from the active modal dialog itself and the window is not already
  // its child; as a child window of the dialog it stays usable while the dialog blocks the others.
  if (from && modal && from->window() == modal && w->parentWidget() != modal) {
    const QRect frame = w->geometry();
    w->setParent(modal, Qt::Window);
    // setParent hides the window and may move it, so an existing window gets its old frame back; a
    // new one is placed below.
    if (!first) w->setGeometry(frame);
    w->beside_ = modal;
    modal->installEventFilter(w);
  }
  w->Open(topic);
  // A new window goes to the screen's top right, 40 pixels in: on a 1920-pixel-wide area starting
  // at 0, x = 1919 − 860 − 40 = 1019.
  if (first && w->screen()) {
    const QRect room = w->screen()->availableGeometry();
    w->move(room.right() - w->width() - 40, room.top() + 40);
  }
  w->show();
  w->raise();
  w->activateWindow();
  return *w;
}

bool HelpWindow::eventFilter(QObject* watched, QEvent* e) {
  if (watched == beside_ && e->type() == QEvent::Hide) {
    watched->removeEventFilter(this);
    const QRect frame = geometry();
    const bool shown = isVisible();
    // Reparenting hides the window, so its frame and visibility are saved first and restored
    // after.
    setParent(nullptr, Qt::Window);
    setGeometry(frame);
    if (shown) show();
    beside_ = nullptr;
  }
  // The dialog still receives every event, this Hide included.
  return false;
}

}  // namespace sk::shell
