// The manual: every topic the program opens exists with its section, every link and picture in
// it resolves, and every help button, help item and F1 of the program reaches its topic; the help
// window shows a topic, goes back and forward, and searches.
#include <QAbstractButton>
#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <algorithm>
#include <map>
#include <set>

#include "app/ui/test_window.h"
#include "shell/help.h"
#include "shell/help_window.h"

namespace sk::app::test {
namespace {

const QString kHelp = QStringLiteral(SORAKUMO_SOURCE_DIR "/data/help");

QString ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The ids (and old-style anchor names) a page of the manual defines.
std::set<QString> Anchors(const QString& html) {
  static const QRegularExpression kId(QStringLiteral("\\s(?:id|name)=\"([^\"]+)\""));
  std::set<QString> ids;
  for (auto it = kId.globalMatch(html); it.hasNext();) ids.insert(it.next().captured(1));
  return ids;
}

// Empty when `target` ("find.html#title", relative to `from`'s folder) names an existing page
// and section; else what is wrong.
QString Resolve(const QString& folder, const QString& target) {
  const int hash = target.indexOf('#');
  const QString file = hash < 0 ? target : target.left(hash);
  const QString path = folder + "/" + file;
  if (!QFileInfo(path).isFile()) return "no file " + path;
  if (hash < 0 || hash + 1 == target.size()) return {};
  const QString id = target.mid(hash + 1);
  if (!Anchors(ReadAll(path)).count(id)) return "no section #" + id + " in " + file;
  return {};
}

TEST(HelpManual, EveryTopicTheProgramOpensExists) {
  ASSERT_GE(shell::AllHelpTopics().size(), 30u);
  for (const QString& topic : shell::AllHelpTopics())
    EXPECT_EQ(Resolve(kHelp, topic), QString()) << topic.toStdString();
}

TEST(HelpManual, EveryLinkAndPictureResolves) {
  static const QRegularExpression kRef(QStringLiteral("\\s(href|src)=\"([^\"]*)\""));
  static const QRegularExpression kTitle(QStringLiteral("<title>([^<]+)</title>"));
  static const QRegularExpression kH1(QStringLiteral("<h1[^>]*>([^<]+)</h1>"));
  int pages = 0, links = 0, pictures = 0;
  std::set<QString> linked;
  for (QDirIterator it(kHelp, {QStringLiteral("*.html")}, QDir::Files); it.hasNext();) {
    const QString path = it.next();
    const QString name = QFileInfo(path).fileName();
    const QString html = ReadAll(path);
    ++pages;
    SCOPED_TRACE(name.toStdString());
    EXPECT_TRUE(html.contains(QStringLiteral("<meta charset=\"utf-8\">"))) << "not marked UTF-8";
    // The window's title is the page's heading.
    EXPECT_EQ(kTitle.match(html).captured(1), kH1.match(html).captured(1));
    for (auto m = kRef.globalMatch(html); m.hasNext();) {
      const auto ref = m.next();
      QString target = ref.captured(2);
      EXPECT_FALSE(target.isEmpty());
      EXPECT_FALSE(target.contains(QStringLiteral("://"))) << "outside link " << target.toStdString();
      if (target.startsWith('#')) target = name + target;
      EXPECT_EQ(Resolve(kHelp, target), QString()) << target.toStdString();
      if (ref.captured(1) == QLatin1String("src")) {
        ++pictures;
        QImageReader reader(kHelp + "/" + target);
        EXPECT_TRUE(reader.canRead()) << target.toStdString();
      } else {
        ++links;
        linked.insert(target.left(target.indexOf('#') < 0 ? target.size() : target.indexOf('#')));
      }
    }
  }
  EXPECT_GE(pages, 20);
  EXPECT_GT(links, 100);
  EXPECT_GT(pictures, 15);
  // Every page is reachable from the contents or another page.
  for (QDirIterator it(kHelp, {QStringLiteral("*.html")}, QDir::Files); it.hasNext();) {
    const QString name = QFileInfo(it.next()).fileName();
    if (name != QLatin1String("index.html")) {
      EXPECT_TRUE(linked.count(name)) << name.toStdString() << " is linked from nowhere";
    }
  }
}

class HelpTest : public MainFormTest {
 protected:
  void SetUp() override {
    MainFormTest::SetUp();
    previous_ = shell::SetHelpViewer([this](const QString& topic, QWidget*) { opened_.push_back(topic); });
  }
  void TearDown() override {
    shell::SetHelpViewer(previous_);
    MainFormTest::TearDown();
  }
  // Presses every help button of `d`, then F1 on the control with the focus; the topics opened.
  std::vector<QString> PressHelp(QDialog& d) {
    d.show();
    QApplication::processEvents();
    std::vector<QString> topics;
    QList<QAbstractButton*> buttons = d.findChildren<QAbstractButton*>();
    std::sort(buttons.begin(), buttons.end(), [](QAbstractButton* a, QAbstractButton* b) {
      return a->objectName() < b->objectName();  // the environment dialog's by tab
    });
    for (QAbstractButton* b : buttons) {
      if (!b->objectName().startsWith(QLatin1String("Help"))) continue;
      opened_.clear();
      EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
      b->click();
      EXPECT_EQ(opened_.size(), 1u) << b->objectName().toStdString();
      topics.insert(topics.end(), opened_.begin(), opened_.end());
    }
    opened_.clear();
    QWidget* focus = d.focusWidget() ? d.focusWidget() : &d;
    QTest::keyClick(focus, Qt::Key_F1);
    EXPECT_EQ(opened_.size(), 1u) << "F1 in " << d.windowTitle().toStdString();
    topics.insert(topics.end(), opened_.begin(), opened_.end());
    return topics;
  }
  // Runs `item` and presses the help of the dialog it opens; the dialog's caption and topics.
  void Dialog(const char* item, const std::function<void(QDialog&)>& then = {}) {
    prompter_.dialogs.push_back([this, item, then](QDialog& d) {
      seen_[item] = PressHelp(d);
      if (then) then(d);
      return false;
    });
    Trigger(item);
    EXPECT_TRUE(seen_.count(item)) << item << " opened no dialog";
  }

  shell::HelpViewer previous_;
  std::vector<QString> opened_;
  std::map<std::string, std::vector<QString>> seen_;
};

TEST_F(HelpTest, EveryHelpButtonItemAndF1ReachesItsTopic) {
  Start({Sample("Help")});
  ASSERT_TRUE(form_->FileIsOpen());

  // The Help menu.
  const std::pair<const char*, const char*> items[] = {
      {"HelpContentsItem", shell::topic::kAbout},   {"LetsUseItem", shell::topic::kLetsUse},
      {"TextEditMemoItem", shell::topic::kTextEdit}, {"HelpKeyWordItem", shell::topic::kContents},
      {"VersionUpItem", shell::topic::kVersionUp},
  };
  for (const auto& [item, topic] : items) {
    opened_.clear();
    Trigger(item);
    EXPECT_EQ(opened_, std::vector<QString>{QString::fromLatin1(topic)}) << item;
  }
  EXPECT_EQ(form_->Action("HelpKeyWordItem")->shortcut(), QKeySequence(Qt::Key_F1));

  // Each dialog: its buttons and F1 open its topic.
  prompter_.answers.push_back(true);  // a bookmark, for the bookmark list
  Trigger("AddShioriItem");
  const std::pair<const char*, std::vector<const char*>> dialogs[] = {
      {"RecordAppendItem", {shell::topic::kAddPage}},
      {"PageListItem", {shell::topic::kPageList}},
      {"SelectRecordItem", {shell::topic::kSelectPages}},
      {"ShioriListItem", {shell::topic::kShiori}},
      {"MemorialListItem", {shell::topic::kMemorial}},
      {"PageViewModeItem", {shell::topic::kPageViewMode}},
      {"ImageFileDirectEditItem", {shell::topic::kImageNames}},
      {"MojiFindItem", {shell::topic::kFindText}},
      {"DateFindItem", {shell::topic::kFindDate}},
      {"TitleFindItem", {shell::topic::kFindTitle}},
      {"ChoshaFindItem", {shell::topic::kFindSubtitle}},
      {"ImageFileNameFindItem", {shell::topic::kFindImage}},
      {"AllFindItem", {shell::topic::kFindAll}},
      {"ReplaceItem", {shell::topic::kReplace}},
      {"ToTextFileItem", {shell::topic::kSaveText}},
      {"HTMLFileItem", {shell::topic::kExportHtml}},
      {"TeXFileItem", {shell::topic::kExportTex}},
      {"TextAlternateItem", {shell::topic::kTextAlternate}},
          // The environment dialog: a button on each tab, F1 on the first tab's control.
      {"SetKankyoItem",
       {shell::topic::kKankyo[0], shell::topic::kKankyo[1], shell::topic::kKankyo[2],
        shell::topic::kKankyo[3], shell::topic::kKankyo[4], shell::topic::kKankyo[5],
        shell::topic::kKankyo[0]}},
  };
  for (const auto& [item, topics] : dialogs) {
    Dialog(item);
    std::vector<QString> want;
    for (const char* t : topics) want.push_back(QString::fromLatin1(t));
    if (topics.size() == 1) want.push_back(want.front());  // the button, then F1
    EXPECT_EQ(seen_[item], want) << item;
  }

  // The print settings, and from there the print preview's help item and F1.
  std::vector<QString> preview;
  prompter_.dialogs.push_back([&](QDialog& d) {
    seen_["PrintItem"] = PressHelp(d);
    prompter_.dialogs.push_back([&](QDialog& p) {
      auto* help = p.findChild<QAction*>(QStringLiteral("HelpItem"));
      EXPECT_NE(help, nullptr);
      opened_.clear();
      if (help) help->trigger();
      p.show();
      QTest::keyClick(&p, Qt::Key_F1);
      preview = opened_;
      return false;
    });
    d.findChild<QAbstractButton*>(QStringLiteral("PrintBitBtn"))->click();
    return false;
  });
  Trigger("PrintItem");
  const QString print = shell::topic::kPrint;
  EXPECT_EQ(seen_["PrintItem"], (std::vector<QString>{print, print}));
  const QString preview_topic = shell::topic::kPrintPreview;
  EXPECT_EQ(preview, (std::vector<QString>{preview_topic, preview_topic}));

  // The sticky note's popup item and F1 in the note.
  Trigger("FusenItem");
  accessories::TFusenForm& note = FusenOf();
  opened_.clear();
  note.Item("HelpItem")->trigger();
  QTest::keyClick(&note, Qt::Key_F1);
  const QString fusen = shell::topic::kFusen;
  EXPECT_EQ(opened_, (std::vector<QString>{fusen, fusen}));

  // F1 in the main window is left to the Help menu's item (the contents), not taken as a
  // dialog's.
  opened_.clear();
  QTest::keyClick(form_->TextMemo, Qt::Key_F1);
  EXPECT_TRUE(opened_.empty() || opened_ == std::vector<QString>{shell::topic::kContents});

  // Every topic reached is one of the manual's.
  for (const auto& [item, topics] : seen_)
    for (const QString& t : topics)
      EXPECT_EQ(Resolve(kHelp, t), QString()) << item << ": " << t.toStdString();
}

// The help window itself on the manual: a topic at its section, back and forward, the contents,
// a search within the page and on to the next page, and a missing page named.
TEST(HelpWindowTest, ShowsNavigatesAndSearches) {
  shell::HelpWindow w(kHelp);
  w.show();
  w.Open(shell::topic::kFindText);
  const int top = w.Browser->verticalScrollBar()->value();
  w.Open(shell::topic::kFindTitle);  // another section of the same page
  EXPECT_EQ(w.Shown(), QStringLiteral("find.html#title"));
  EXPECT_GT(w.Browser->verticalScrollBar()->value(), top);
  EXPECT_TRUE(w.windowTitle().contains(QStringLiteral("検索")));
  w.Open(shell::topic::kReplace);
  EXPECT_EQ(w.Shown(), QStringLiteral("replace.html"));
  ASSERT_TRUE(w.BackButton->isEnabled());
  w.BackButton->click();
  EXPECT_EQ(w.Shown(), QStringLiteral("find.html#title"));
  ASSERT_TRUE(w.ForwardButton->isEnabled());
  w.ForwardButton->click();
  EXPECT_EQ(w.Shown(), QStringLiteral("replace.html"));
  // The topic list holds every page of the manual, the contents first.
  const int all = w.TopicList->count();
  EXPECT_GE(all, 20);
  EXPECT_EQ(w.TopicList->item(0)->data(Qt::UserRole).toString(), QStringLiteral("index.html"));
  // A word of another page: the list narrows to the pages holding it and the next one is shown
  // with the word selected.
  ASSERT_TRUE(w.Find(QStringLiteral("しおり")));
  EXPECT_LT(w.TopicList->count(), all);
  EXPECT_GT(w.TopicList->count(), 0);
  EXPECT_EQ(w.Browser->textCursor().selectedText(), QStringLiteral("しおり"));
  const QString first = w.Shown();
  ASSERT_TRUE(w.Find(QStringLiteral("しおり")));  // the next place, maybe on the same page
  EXPECT_EQ(w.Browser->textCursor().selectedText(), QStringLiteral("しおり"));
  EXPECT_FALSE(w.Find(QStringLiteral("決して書かれていない語句")));
  EXPECT_EQ(w.TopicList->count(), 0);
  EXPECT_TRUE(w.StatusLabel->text().contains(QStringLiteral("見つかりません")));
  (void)first;
  // A page the manual lacks is named.
  w.Open(QStringLiteral("nowhere.html"));
  EXPECT_TRUE(w.Browser->toPlainText().contains(QStringLiteral("nowhere.html")));
  // Without a manual at all, the window says where it should be.
  shell::HelpWindow none(QString{});
  none.Open(shell::topic::kContents);
  EXPECT_TRUE(none.Browser->toPlainText().contains(QStringLiteral("share/sorakumo/help")));
}

// Opened from a modal dialog, the help window stands beside it (a modal dialog blocks every other
// window) and stays open on its own when the dialog closes.
TEST(HelpWindowTest, StandsBesideAModalDialogAndOutlivesIt) {
  auto dialog = std::make_unique<QDialog>();
  dialog->setModal(true);
  dialog->show();
  ASSERT_EQ(QApplication::activeModalWidget(), dialog.get());
  shell::HelpWindow& w = shell::HelpWindow::Show(shell::topic::kReplace, dialog.get());
  EXPECT_EQ(w.parentWidget(), dialog.get());
  EXPECT_TRUE(w.isWindow());
  EXPECT_EQ(w.Shown(), QStringLiteral("replace.html"));
  dialog->hide();
  EXPECT_EQ(w.parentWidget(), nullptr);
  EXPECT_TRUE(w.isVisible());
  dialog.reset();
  ASSERT_EQ(shell::HelpWindow::Current(), &w);
  // Opened again from the main window: the same window, the new topic.
  EXPECT_EQ(&shell::HelpWindow::Show(shell::topic::kContents, nullptr), &w);
  EXPECT_EQ(w.Shown(), QStringLiteral("index.html"));
  w.close();  // deletes itself
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(shell::HelpWindow::Current(), nullptr);
}

}  // namespace
}  // namespace sk::app::test
