// Adding a page, deleting the page on show, and the page list.
#include <QComboBox>
#include <QDate>
#include <QLineEdit>

#include "browse/page_view_mode.h"
#include "browse/ui/add_page_form.h"
#include "browse/ui/navigator.h"
#include "browse/ui/page_list_form.h"
#include "editor/ui/text_area.h"
#include "settings/main_settings.h"
#include "shell/page_file_session.h"
#include "shell/prompter.h"
#include "shell/shell_services.h"

namespace sk::browse {

// Adds a record and fills it from the choices made in the add-page form: the date defaults to
// today and the text fields to empty. When copying, the shown page is posted first and nothing is
// added if that fails. The field writes stop at the first failing status, which Report then shows.
void Navigator::RecordAppendItemClick() {
  store::Table& t = session_.table();
  if (!t.is_open()) return;
  if (!add_page_form_) add_page_form_ = std::make_unique<TAddPageForm>(shell_.DialogParent());
  // On an empty table there is no KEY to read, so the form is told the page has no view mode of
  // its own.
  const bool own_view_mode = !t.IsEmpty() && HasOwnViewMode(t.FieldString("KEY"));
  add_page_form_->FormActivate(shell_.conf().AddPageMode, shell_.FieldCaptionsUtf8(),
                               own_view_mode);
  if (!shell_.prompter().RunDialog(*add_page_form_)) return;
  // The chosen mode is stored back in the settings, so the next opening of the form starts from
  // it.
  shell_.conf().AddPageMode = add_page_form_->result();
  AddPageChoice c = ParseAddPageMode(shell_.conf().AddPageMode);

  QDate today = QDate::currentDate();
  std::optional<store::Date> date = store::Date{today.year(), today.month(), today.day()};
  std::string bunrui, title, chosha, text, new_key;
  if (c.copy) {
    if (!MainTablePost()) return;
    if (c.bunrui) bunrui = ShownBunrui();
    if (c.title) title = ShownTitle();
    if (c.chosha) chosha = ShownChosha();
    if (c.text) text = w_.text->Text();
    if (c.date) date = t.FieldDate("DATE");
  }
  // Read before Append, while the table is still on the page whose view mode is being copied.
  if (c.view_mode) new_key = t.FieldString("KEY");
  BeforeMove();
  Status st = t.Append();
  if (st.ok()) st = t.SetFieldDate("DATE", date);
  if (st.ok()) st = t.SetFieldString("BUNRUI", bunrui);
  if (st.ok()) st = t.SetFieldString("TITLE", title);
  if (st.ok()) st = t.SetFieldString("SUBTITLE", chosha);
  if (st.ok()) st = t.SetFieldString("TEXT", text);
  if (st.ok()) st = t.SetFieldString("KEY", new_key);
  if (!shell_.Report(st)) return;
  AfterMove(true, true);
  GotoRecNo(-1);
  AfterMove(true, true);
}

void Navigator::RecordDeleteItemClick() {
  store::Table& t = session_.table();
  if (!t.is_open()) return;
  if (!shell_.prompter().YesNo(QStringLiteral("ページ削除の確認"),
                               QStringLiteral("現在のページを削除してもよいですか。")))
    return;
  // The page leaves the history and the text side before the record itself is deleted.
  history_.RemoveCurrent();
  UpdateHistoryButtons();
  if (text_side_) {
    text_side_->CloseCppWebBrowserText();
    text_side_->PageDeleted();
  }
  // Edits not yet written go with the page.
  Status st = t.Delete();
  shell_.Report(st);
  AfterMove(true, true);
}

void Navigator::PageListItemClick() {
  store::Table& t = session_.table();
  if (!t.is_open()) return;
  if (!page_list_form_)
    page_list_form_ = std::make_unique<TPageListForm>(shell_.reg(), shell_.DialogParent());
  int n = t.RecNo();
  BeforeMove();
  ResetLink();
  int remembered = t.RecNo();
  page_list_form_->FormActivate(t, shell_.FieldCaptionsUtf8());
  // Closing the window, whichever way, stores its size and unbinds the grid.
  bool ok = shell_.prompter().RunDialog(*page_list_form_);
  // An accepted dialog has left the table on the chosen row; a cancelled one goes back to the
  // record held before it opened.
  int target = ok ? t.RecNo() : remembered;
  // A failed jump on a table that is now empty falls back to the first record.
  if (!GotoRecNo(target) && t.IsEmpty()) t.First();
  SetLink();
  if (n < 0 || t.RecNo() != n || AlternateShown()) AfterMove(true, true);
}

}  // namespace sk::browse
