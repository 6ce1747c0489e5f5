#include "shell/page_file_session.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <atomic>
#include <thread>

#include "convert/cp932.h"
#include "settings/main_settings.h"
#include "settings/settings_store.h"
#include "shell/busy_progress.h"
#include "shell/prompter.h"
#include "shell/shell_services.h"
#include "store/file_io.h"
#include "store/page_file.h"

namespace sk::shell {

namespace {

std::string Utf8(const QString& s) { return s.toStdString(); }

bool build_text_index = true;

}  // namespace

// A build of the text index in another thread: it reads the page file through descriptors of its
// own while the window goes on writing (the table keeps the pages written meanwhile as changed).
class TextIndexBuild {
 public:
  TextIndexBuild(const std::string& dbf_path, ShellServices& shell)
      : built_(store::TextIndex::PathOf(dbf_path) + ".new") {
    status_ = new QWidget;
    auto* row = new QHBoxLayout(status_);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("全文索引を作成中")));
    bar_ = new QProgressBar;
    bar_->setRange(0, 100);
    bar_->setFixedWidth(120);
    row->addWidget(bar_);
    stop_ = new QToolButton;
    stop_->setText(QStringLiteral("中止"));
    stop_->setObjectName("StopTextIndexBuild");
    stop_->setToolTip(
        QStringLiteral("全文索引の作成を中止します (検索はすべてのページを読みます)"));
    row->addWidget(stop_);
    shell.AddStatusWidget(status_);
    status_->show();
    thread_ = std::thread([this, dbf_path] {
      bool cancelled = false;
      result_ = store::BuildTextIndex(
          dbf_path, built_,
          [this](uint32_t done, uint32_t total) {
            done_ = done;
            total_ = total;
            return !cancel_.load();
          },
          &cancelled);
      cancelled_ = cancelled;
      finished_ = true;
    });
  }
  ~TextIndexBuild() {
    cancel_ = true;
    if (thread_.joinable()) thread_.join();
    if (!installed_) store::RemoveFile(built_);
    // Later: the build may end inside a signal of its own status widgets (the poll's timer).
    status_->hide();
    status_->deleteLater();
  }
  QToolButton* stop() const { return stop_; }
  void Cancel() { cancel_ = true; }
  bool finished() const { return finished_.load(); }
  void ShowProgress() {
    const uint32_t total = total_.load();
    bar_->setValue(total ? int(uint64_t(done_.load()) * 100 / total) : 0);
  }
  // After finished(): the built file into use, or why not.
  QString Finish(store::Table& table) {
    thread_.join();
    if (cancelled_)
      return QStringLiteral("全文索引の作成を中止しました。検索はすべてのページを読みます。");
    Status st = result_;
    if (st.ok()) st = table.InstallTextIndex(built_);
    installed_ = st.ok();
    if (!st.ok())
      return QStringLiteral("全文索引を作成できませんでした: ") +
             QString::fromStdString(st.message());
    return QStringLiteral("全文索引を作成しました。");
  }

 private:
  std::string built_;
  QWidget* status_ = nullptr;
  QProgressBar* bar_ = nullptr;
  QToolButton* stop_ = nullptr;
  std::thread thread_;
  std::atomic<uint32_t> done_{0}, total_{0};
  std::atomic<bool> cancel_{false}, finished_{false};
  Status result_;
  bool cancelled_ = false, installed_ = false;
};

void PageFileSession::SetBuildTextIndex(bool on) { build_text_index = on; }

PageFileSession::~PageFileSession() { build_.reset(); }

void PageFileSession::StartTextIndexBuild() {
  using State = store::TextIndex::State;
  const State s = table_.text_index().state();
  if (!build_text_index || (s != State::kMissing && s != State::kStale && s != State::kDamaged))
    return;
  table_.BeginTextIndexBuild();
  build_ = std::make_unique<TextIndexBuild>(table_.path(), shell_);
  QObject::connect(build_->stop(), &QToolButton::clicked, [this] {
    if (build_) build_->Cancel();
  });
  auto* poll = new QTimer(build_->stop());
  QObject::connect(poll, &QTimer::timeout, [this] { FinishTextIndexBuild(false); });
  poll->start(200);
}

void PageFileSession::FinishTextIndexBuild(bool wait) {
  if (!build_) return;
  while (wait && !build_->finished()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  if (!build_->finished()) {
    build_->ShowProgress();
    return;
  }
  const QString told = build_->Finish(table_);
  build_.reset();
  shell_.ShowHint(told);
}

void PageFileSession::WaitForTextIndex() { FinishTextIndexBuild(true); }

PageFileSession::PageFileSession(ShellServices& shell) : shell_(shell) {
  // A repair the engine makes (an index rebuilt at open or while stepping) is told once the
  // command that met it has finished, never from inside the table's own work.
  table_.SetNoticeSink([this](const std::string& notice) {
    QTimer::singleShot(0, shell_.DialogParent(),
                       [this, text = QString::fromStdString(notice)] { shell_.Message(text); });
  });
}

void PageFileSession::SetPath(const QString& path) {
  path_ = path;
  last_accessed_ = path_;
  settings::SettingsStore& reg = shell_.reg();
  reg.OpenKey(settings::kRootKey, true);
  reg.WriteString("DBFileName", cp932::EncodeReplacing(path_));
  reg.CloseKey();
  name_ = QString::fromStdString(store::GetName(Utf8(path_)));
  dir_ = QString::fromStdString(store::GetDir(Utf8(path_)));
  for (const auto& fn : folder_watchers_) fn(dir_);
}

bool PageFileSession::Open() {
  Status st;
  {
    // An index rebuilt at the open shows its progress and may be cancelled: nothing is opened
    // then, and the files stay as they were.
    BusyProgress busy(shell_.DialogParent(), QStringLiteral("索引を作成中..."));
    store::Table::OpenOptions options = store::PageFileOptions();
    options.progress = busy.Callback();
    st = table_.Open(Utf8(path_), options);
  }
  if (table_.OpenCancelled()) {
    shell_.ShowHint(path_ + QStringLiteral(" は開きませんでした (索引の作成を取り消しました)。"));
    return false;
  }
  if (!st.ok()) {
    shell_.Message(
        path_ +
        QStringLiteral("を開くことができません。\n\n存在しないか，または他のアプリケーションで"
                       "すでに開かれているものと思われます。") +
        QStringLiteral("\n\n") + QString::fromStdString(st.message()));
    return false;
  }
  StartTextIndexBuild();
  return true;
}

bool PageFileSession::Reopen(const std::string& order) {
  if (!Open()) return false;
  if (!order.empty() && !table_.SetIndexName(order).ok()) shell_.Report(table_.SetIndexName(""));
  return true;
}

bool PageFileSession::Close() {
  fields_linked_ = false;
  build_.reset();  // a build under way stops; its file goes
  Status st = table_.Close();
  if (!st.ok()) shell_.prompter().Error(QString::fromStdString(st.message()));
  return st.ok();
}

}  // namespace sk::shell
