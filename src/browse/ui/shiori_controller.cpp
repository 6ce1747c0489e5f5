/*
 * Keeps the bookmark list of the open page file and stores it under a settings key derived from
 * the file's name. The list is read at open, written after every change, and emptied at close.
 * `loaded_` gates every per-file write: it is set by `GetShiori` or `StartNewFile` and cleared by
 * `SaveShiori`, so no other file's key is ever written with this list. Each entry caches its
 * page's fields and a `fresh` flag. `ShioriUpdate` refreshes an entry as its page is left, and the
 * list window re-reads stale entries by visiting their pages. Commands that move wrap the move in
 * `BeforeMove`/`ResetLink` … `AfterMove`/`SetLink` on the navigator.
 */
#include "browse/ui/shiori_controller.h"

#include <QWidget>
#include <algorithm>

#include "browse/ui/cp932_text.h"
#include "browse/ui/navigator.h"
#include "browse/ui/shiori_form.h"
#include "settings/settings_store.h"
#include "shell/page_file_session.h"
#include "shell/prompter.h"
#include "shell/shell_services.h"

namespace sk::browse {

namespace {

const QString kNoShiori = QStringLiteral("現在開かれているファイルにはしおりがついていません。");

// The beginning of the text on one grid line.
QString OneLine(const std::string& head) {
  QString s = Q(head);
  // CRLF is replaced before the lone CR and LF, so "a\r\nb" becomes "a b" rather than "a  b".
  s.replace(QLatin1String("\r\n"), QLatin1String(" "));
  s.replace(QLatin1Char('\n'), QLatin1Char(' '));
  s.replace(QLatin1Char('\r'), QLatin1Char(' '));
  return s;
}

}  // namespace

ShioriController::ShioriController(shell::ShellServices& shell, shell::PageFileSession& session,
                                   Navigator& nav, QWidget& text_area)
    : shell_(shell), session_(session), nav_(nav), text_area_(text_area) {}

ShioriController::~ShioriController() = default;

std::string ShioriController::FileKey() const {
  return settings::PerFileKeyPath(B(session_.Name()));
}

void ShioriController::GetShiori() {
  settings::SettingsStore& reg = shell_.reg();
  std::string stored;
  // `false` does not create the key. A file with no stored list leaves `stored` empty, and that is
  // what `FromStored` receives.
  if (reg.OpenKey(FileKey(), false)) {
    stored = reg.ReadString("ShioriList");
    reg.CloseKey();
  }
  list_ = ShioriList::FromStored(stored);
  loaded_ = true;
}

void ShioriController::StartNewFile() {
  list_.Clear();
  loaded_ = true;
  // Written at once so that a list stored earlier under the same file name is overwritten by the
  // empty one.
  WriteStored();
}

void ShioriController::WriteStored() {
  if (!loaded_) return;
  settings::SettingsStore& reg = shell_.reg();
  reg.OpenKey(FileKey(), true);
  reg.WriteString("ShioriList", list_.Stored());
  reg.CloseKey();
  // The bookmarks reach the disk now, not only when the program ends.
  shell_.Report(reg.Sync());
}

void ShioriController::SaveShiori() {
  if (!loaded_) return;
  WriteStored();
  // After this, `WriteStored` and `RenumberPages` write nothing until the next `GetShiori` or
  // `StartNewFile`.
  list_.Clear();
  loaded_ = false;
}

// Ignores `loaded_` and writes under the root key together with the entry count.
void ShioriController::WriteLastList() {
  settings::SettingsStore& reg = shell_.reg();
  reg.OpenKey(settings::kRootKey, true);
  reg.WriteString("ShioriList", list_.Stored());
  reg.WriteInteger("ShioriListCount", list_.size());
  reg.CloseKey();
}

void ShioriController::RenumberPages(const std::function<int(int)>& map) {
  list_.Renumber(map);
  WriteStored();
}

void ShioriController::ShioriUpdate(bool selected) {
  const store::Table& t = session_.table();
  const int i = list_.Find(t.RecNo());
  // Pages without a bookmark are ignored. For a page that is no longer selected, only the flags
  // change and the old cached fields stay in place.
  if (i < 0) return;
  ShioriEntry& e = list_.at(i);
  e.fresh = true;
  e.selected = selected;
  if (!selected) return;
  e.bunrui = t.FieldString("BUNRUI");
  e.title = t.FieldString("TITLE");
  e.subtitle = t.FieldString("SUBTITLE");
  e.date = ShioriDate(t.FieldDate("DATE"));
  e.text_head = ShioriTextHead(t.FieldString("TEXT"));
}

// ---- commands ----

void ShioriController::AddShioriItemClick() {
  if (!session_.IsOpen()) return;
  const int n = session_.table().RecNo();
  // The duplicate check comes before the `n <= 0` check, so an appended page (no record number
  // yet) always gets the second message.
  if (list_.Find(n) >= 0) {
    shell_.Message(QStringLiteral("このページにはすでにしおりがついています。"));
    return;
  }
  if (n <= 0) {
    shell_.Message(QStringLiteral("追加ページにはしおりはつけられません。\n\n"
                                  "一度他のページに移動し，再びこのページに戻ってから，"
                                  "しおりをつけてください。"));
    return;
  }
  QString text;
  // The warning is added only when the list is full; the question itself is always asked.
  if (list_.Full())
    text = QStringLiteral("現在このファイルには，しおりがすでに３０個ついています。\n\n"
                          "新しいしおりをつけると，最も古いしおりが削除されます。\n\n");
  text += QStringLiteral("このページに新しいしおりをつけますか？");
  if (!shell_.prompter().YesNo(QStringLiteral("しおりをつける"), text)) return;
  list_.Add(n);
  WriteStored();
}

void ShioriController::NewestShioriJumpItemClick() {
  if (!session_.IsOpen()) return;
  if (list_.empty()) {
    shell_.Message(kNoShiori);
    return;
  }
  store::Table& t = session_.table();
  const int n = t.RecNo();
  nav_.BeforeMove();
  // Read after `BeforeMove`, which runs first, and used as the fallback page if the jump target is
  // not in the selection. If that page cannot be reached either, the table goes to its first
  // record.
  const int back = t.RecNo();
  nav_.ResetLink();
  const int page = list_.at(0).page;
  if (!nav_.GotoRecNo(page)) {
    shell_.Message(QString::number(page) +
                   QStringLiteral("ページは現在選択されていないので，表示できません。\n\n"
                                  "表示するためには，ページ選択を変更してください。"));
    if (!nav_.GotoRecNo(back)) t.First();
  }
  // The page is redrawn only if the record changed, if the page on show was an appended one (`n <
  // 0`), or if the alternate view is showing.
  if (n < 0 || t.RecNo() != n || nav_.AlternateShown()) nav_.AfterMove(true, true);
  nav_.SetLink();
}

void ShioriController::ShioriListItemClick() {
  if (!session_.IsOpen()) return;
  if (list_.empty()) {
    shell_.Message(kNoShiori);
    if (!nav_.AlternateShown()) text_area_.setFocus();
    return;
  }
  store::Table& t = session_.table();
  const int n = t.RecNo();
  nav_.BeforeMove();
  if (!form_) form_ = std::make_unique<TShioriForm>(shell_.reg(), shell_.prompter(), shell_.DialogParent());
  FormActivate();
  const bool ok = shell_.prompter().RunDialog(*form_);
  const TShioriForm::Outcome outcome = form_->outcome();
  // The edited list is taken for every outcome except cancel, even when the dialog did not return
  // OK.
  if (outcome != TShioriForm::Outcome::kCancel) {
    list_ = form_->list();
    WriteStored();
  }
  // The jump needs OK, the jump outcome and a positive page number.
  if (ok && outcome == TShioriForm::Outcome::kJump && form_->JumpPage() > 0) {
    nav_.ResetLink();
    nav_.GotoRecNo(form_->JumpPage());
  }
  if (n < 0 || t.RecNo() != n || nav_.AlternateShown()) nav_.AfterMove(true, true);
  nav_.SetLink();
  if (!nav_.AlternateShown()) text_area_.setFocus();
}

void ShioriController::FormActivate() {
  store::Table& t = session_.table();
  const int remembered = t.RecNo();
  // The page-number column is as wide as the largest page number the file can have.
  int last = int(t.RecordCount());
  for (int i = 0; i < list_.size(); ++i) last = std::max(last, list_.at(i).page);
  const int width = ShioriPageWidth(last);
  nav_.ResetLink();

  std::vector<TShioriForm::Row> rows;
  int selected_row = -1;
  for (int i = 0; i < list_.size(); ++i) {
    ShioriEntry& e = list_.at(i);
    if (!e.fresh) {
      e.fresh = true;
      // Reaching the page counts as the test for whether it is in the selection. This is why the
      // link is reset and the original page restored afterwards.
      e.selected = nav_.GotoRecNo(e.page);
      if (e.selected) {
        e.bunrui = t.FieldString("BUNRUI");
        e.title = t.FieldString("TITLE");
        e.subtitle = t.FieldString("SUBTITLE");
        e.date = ShioriDate(t.FieldDate("DATE"));
        e.text_head = ShioriTextHead(t.FieldString("TEXT"));
      }
    }
    TShioriForm::Row row;
    row.cells << QString::fromStdString(ShioriPageText(e.page, width));
    if (e.selected) {
      row.cells << Q(e.bunrui) << Q(e.title) << Q(e.subtitle) << Q(e.date) << OneLine(e.text_head);
      // The cursor goes to the first entry on the page that was on show, or to row 0 if there is
      // none.
      if (selected_row < 0 && e.page == remembered) selected_row = i;
    } else {
      row.cells << QString() << QString() << QString() << QString()
                << QStringLiteral("(このページは現在選択されていません)");
      row.no_jump = true;
    }
    rows.push_back(row);
  }
  QStringList captions;
  for (const std::string& c : shell_.FieldCaptionsUtf8()) captions << QString::fromStdString(c);
  form_->FormActivate(list_, rows, captions, std::max(selected_row, 0));

  // Back on the page that was on show, or the first of the selection when it cannot be.
  if (remembered <= 0 || !nav_.GotoRecNo(remembered)) t.First();
  if (t.RecNo() != remembered) nav_.AfterMove(false, true);
  nav_.SetLink();
}

}  // namespace sk::browse
