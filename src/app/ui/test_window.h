// The main window under test: a scripted prompter that answers every dialog and records what was
// shown, and a fixture that starts the window with its settings in a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QDialog>
#include <QDir>
#include <QFont>
#include <QTemporaryDir>
#include <QUrl>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "accessories/ui/external_editor_controller.h"
#include "accessories/ui/fusen_form.h"
#include "accessories/ui/text_alternate_controller.h"
#include "app/ui/command_controllers.h"
#include "app/ui/mainform.h"
#include "browse/ui/memorial_controller.h"
#include "browse/ui/navigator.h"
#include "browse/ui/page_selector.h"
#include "browse/ui/page_view_mode_controller.h"
#include "convert/cp932.h"
#include "editor/ui/text_area.h"
#include "editor/ui/text_editor.h"
#include "exchange/ui/exchange_controller.h"
#include "images/ui/image_side.h"
#include "print/ui/print_controller.h"
#include "search/ui/search_controller.h"
#include "settings/settings_store.h"
#include "shell/page_file_session.h"
#include "shell/prompter.h"
#include "store/ui/page_file_keeper.h"

namespace sk::app::test {

namespace fs = std::filesystem;
using shell::FileDialogSpec;
using shell::Prompter;

// Answers every dialog from a script and records what was shown.
class ScriptedPrompter : public Prompter {
 public:
  // Each YesNo or OkCancel question takes the next answer; once the deque runs out, a question
  // fails the test and is answered false.
  std::deque<bool> answers;  // YesNo and OkCancel, in order
  // Open and save dialogs take their answers from this one deque in call order, and a nullopt
  // entry stands for a cancelled dialog.
  std::deque<std::optional<QString>> files;
  std::vector<QString> shown;  // "caption|text" of every box
  // Counts every file dialog, single or multi-file, including those that found no scripted answer.
  int file_dialogs = 0;

  void Inform(const QString& caption, const QString& text) override {
    shown.push_back(caption + "|" + text);
  }
  bool YesNo(const QString& caption, const QString& text) override { return Answer(caption, text); }
  bool OkCancel(const QString& caption, const QString& text) override {
    return Answer(caption, text);
  }
  // The "error|" and "error:" prefixes tell the caption-less error apart from the error box in
  // shown.
  void Error(const QString& text) override { shown.push_back("error|" + text); }
  void ErrorBox(const QString& caption, const QString& text) override {
    shown.push_back("error:" + caption + "|" + text);
  }
  std::optional<QString> OpenFileName(const FileDialogSpec& spec) override { return File(spec); }
  std::optional<QString> SaveFileName(const FileDialogSpec& spec) override { return File(spec); }
  std::deque<std::optional<QStringList>> file_lists;  // answers of multi-file dialogs
  std::vector<QString> opened;                        // files handed to the desktop
  bool open_succeeds = true;
  std::optional<QStringList> OpenFileNames(const FileDialogSpec& spec) override {
    return Dialog(file_lists, spec);
  }
  // The path is recorded even when the call then reports failure, which happens when open_succeeds
  // is false or the path starts with ";;".
  bool OpenWithDesktop(const QString& path) override {
    opened.push_back(path);
    return open_succeeds && !path.startsWith(";;");
  }
  std::vector<QStringList> started;  // programs started: the program, then its arguments
  // Shares open_succeeds with the other desktop calls, so one switch makes all of them fail.
  bool StartProgram(const QString& program, const QStringList& args) override {
    started.push_back(QStringList{program} + args);
    return open_succeeds;
  }
  std::vector<QString> urls;  // addresses handed to the desktop
  bool OpenUrl(const QUrl& url) override {
    urls.push_back(url.toString());
    return open_succeeds;
  }
  std::deque<std::pair<QFont, QColor>> fonts;  // answers of the font dialog; none: cancelled
  // The call is recorded before the script is read, and on cancel the font and colour are left
  // untouched.
  bool ChooseFont(QFont* font, QColor* color) override {
    shown.push_back("font|");
    if (fonts.empty()) return false;
    *font = fonts.front().first;
    *color = fonts.front().second;
    fonts.pop_front();
    return true;
  }
  std::deque<QColor> colors;  // answers of the colour dialog; none: cancelled
  bool ChooseColor(QColor* color, const QString& title) override {
    shown.push_back("color|" + title);
    if (colors.empty()) return false;
    *color = colors.front();
    colors.pop_front();
    return true;
  }
  std::deque<std::optional<QString>> folders;  // answers of the folder chooser
  QString last_folder_start;
  // The start folder is kept even when the chooser is cancelled; unlike files and answers, an
  // empty script counts as a cancel and not as a test failure.
  std::optional<QString> ChooseFolder(const QString& title, const QString& start) override {
    shown.push_back("folder|" + title);
    last_folder_start = start;
    if (folders.empty()) return std::nullopt;
    auto a = folders.front();
    folders.pop_front();
    return a;
  }
  std::deque<std::optional<QString>> inputs;          // answers of input boxes; none: cancelled
  std::deque<std::function<bool(QDialog&)>> dialogs;  // fill in and close the program's dialogs
  // Only the caption is recorded; the other two arguments are ignored.
  std::optional<QString> Input(const QString& caption, const QString&, const QString&) override {
    shown.push_back("input|" + caption);
    if (inputs.empty()) return std::nullopt;
    auto a = inputs.front();
    inputs.pop_front();
    return a;
  }
  bool RunDialog(QDialog& d) override {
    shown.push_back("dialog|" + d.windowTitle());
    if (dialogs.empty()) return false;
    // The entry is popped before it runs, so a dialog that the function itself opens takes the
    // next entry; its return value is what the program sees as the dialog's result.
    auto fn = std::move(dialogs.front());
    dialogs.pop_front();
    return fn(d);
  }
  // Set by every file dialog, including an unscripted one, so a test can check the title and
  // filters that were asked for.
  QString last_title;
  FileDialogSpec last_spec;

 private:
  bool Answer(const QString& caption, const QString& text) {
    shown.push_back(caption + "|" + text);
    if (answers.empty()) {
      ADD_FAILURE() << "unexpected question: " << text.toStdString();
      return false;
    }
    bool a = answers.front();
    answers.pop_front();
    return a;
  }
  std::optional<QString> File(const FileDialogSpec& spec) { return Dialog(files, spec); }
  // The next scripted answer of a file dialog.
  template <class T>
  std::optional<T> Dialog(std::deque<std::optional<T>>& script, const FileDialogSpec& spec) {
    // The count and the spec are recorded before the script is checked, so even an unexpected
    // dialog leaves its trace.
    ++file_dialogs;
    last_title = spec.title;
    last_spec = spec;
    if (script.empty()) {
      ADD_FAILURE() << "unexpected file dialog: " << spec.title.toStdString();
      return std::nullopt;
    }
    std::optional<T> f;
    if (script.front()) f.emplace(*script.front());
    script.pop_front();
    return f;
  }
};

// Points the configuration and data folders at a temporary folder before any window exists, then
// creates and drives the main window through the scripted prompter.
class MainFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    config_ = dir_.path() + "/config";
    QDir().mkpath(config_);
    // The environment is set in SetUp, before Start builds the window, so that the window's
    // settings land in the temporary folder.
    qputenv("SORAKUMO_CONFIG_DIR", config_.toLocal8Bit());
    qputenv("XDG_DATA_HOME", (dir_.path() + "/data").toLocal8Bit());
    // No text index is built behind the tests' backs; those about it switch it on.
    shell::PageFileSession::SetBuildTextIndex(false);
  }
  // The window is destroyed here, while the prompter and the temporary folder it may still touch
  // are alive.
  void TearDown() override { form_.reset(); }

  QString Path(const QString& name) const { return dir_.path() + "/" + name; }

  // A copy of the bundled sample page file under a new name.
  QString Sample(const QString& base) {
    // All three files are copied and overwritten if present, so one base name can be reused within
    // a test; the .dbf path is returned.
    for (const char* ext : {".dbf", ".dbt", ".mdx"}) {
      fs::copy_file(fs::path(SORAKUMO_SOURCE_DIR) / "data" / (std::string("Sample") + ext),
                    (Path(base) + ext).toStdString(), fs::copy_options::overwrite_existing);
    }
    return Path(base + ".dbf");
  }

  settings::SettingsStore Store() {
    // A settings store on the conf file in the fixture's config folder, for tests to read what the
    // window stored.
    return settings::SettingsStore((config_ + "/sorakumo.conf").toStdString());
  }

  void WriteRoot(const std::function<void(settings::SettingsStore&)>& fn) {
    settings::SettingsStore s((config_ + "/sorakumo.conf").toStdString());
    s.OpenKey(settings::kRootKey, true);
    fn(s);
    s.CloseKey();
    // Fails the test if writing to disk fails; ASSERT only returns from WriteRoot, so the caller
    // carries on.
    ASSERT_TRUE(s.Sync().ok());
  }

  // Replaces any earlier window. The window is shown and its events are handled before
  // FormActivate and FirstOpen, and the queue is drained again so the opening work has finished on
  // return. The reference is valid until Stop, the next Start or TearDown.
  TSDIAppForm& Start(QStringList args = {}) {
    form_ = std::make_unique<TSDIAppForm>(prompter_, args);
    form_->show();
    form_->activateWindow();
    QApplication::processEvents();
    form_->FormActivate();
    form_->FirstOpen();
    QApplication::processEvents();
    return *form_;
  }

  void Stop() {
    // Needs a started window; closing it first runs its close handling before it is destroyed.
    form_->close();
    form_.reset();
  }

  void Trigger(const char* name) {
    QAction* a = form_->Action(name);
    // A missing action fails the test; ASSERT returns only from Trigger, so the calling test keeps
    // running.
    ASSERT_NE(a, nullptr) << name;
    a->trigger();
    QApplication::processEvents();
  }

  std::string TextOf() { return form_->TextMemo->Text(); }
  // The controllers the window keeps to itself.
  editor::TextEditor& EditorOf() { return form_->commands_->Editor(); }
  search::SearchController& SearchOf() { return form_->commands_->Search(); }
  exchange::ExchangeController& ExchangeOf() { return form_->commands_->Exchange(); }
  print::PrintController& PrintOf() { return form_->commands_->Print(); }
  images::ImageSide& ImagesOf() { return *form_->Images; }
  store::PageFileKeeper& KeeperOf() { return *form_->Keeper; }
  browse::Navigator& NavOf() { return *form_->Nav; }
  browse::PageSelector& SelectorOf() { return *form_->Selector; }
  browse::ShioriController& ShioriOf() { return NavOf().Shiori(); }
  browse::MemorialDayController& MemorialOf() { return NavOf().Memorial(); }
  browse::PageViewModeController& ViewModeOf() { return form_->commands_->ViewMode(); }
  accessories::TFusenForm& FusenOf() { return form_->commands_->Fusen(); }
  accessories::TextAlternateController& AlternateOf() { return form_->commands_->TextAlternate(); }
  accessories::ExternalEditorController& ExternalEditorOf() {
    return form_->commands_->ExternalEditor();
  }

  // The page numbers the next-page command passes through from the first page (until it stays).
  std::vector<int> VisitAll() {
    // Stops when NextItem leaves the record number unchanged, or after 1000 steps; three records
    // give {1, 2, 3}.
    auto rec = [this] { return form_->session().table().RecNo(); };
    std::vector<int> v;
    Trigger("FirstItem");
    v.push_back(rec());
    for (int i = 0; i < 1000; ++i) {
      Trigger("NextItem");
      if (rec() == v.back()) break;
      v.push_back(rec());
    }
    return v;
  }

  QTemporaryDir dir_;
  QString config_;
  ScriptedPrompter prompter_;
  std::unique_ptr<TSDIAppForm> form_;
};

// Turns a UTF-8 literal into the CP932 bytes the window's text uses; a failed conversion is
// recorded as a non-fatal failure and whatever was converted is still returned.
inline std::string J(const char* utf8) {
  std::string out;
  EXPECT_TRUE(cp932::FromUtf8ToCp932(utf8, &out)) << utf8;
  return out;
}

}  // namespace sk::app::test
