/*
 * Ties the page file session's table to the header fields, the text editor, the image side and the
 * status bar, and moves the table's cursor between pages. ShowHeaderFields copies a record into
 * the widgets and into the shown_ copies. MainTablePost writes back only the fields that differ
 * from those copies. A navigation command records the page number, runs BeforeMove (take the text
 * back from the editor, post, handle a page that left the selection), takes a cursor step, then
 * lets AfterCommandMove redisplay through AfterMove only when the page changed. The memorial
 * controller is owned here and is given picker_date_ whenever the date is shown.
 */
#include "browse/ui/navigator.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "browse/ui/add_page_form.h"
#include "browse/ui/cp932_text.h"
#include "browse/ui/page_list_form.h"
#include "browse/ui/page_selector.h"
#include "browse/ui/memorial_controller.h"
#include "browse/ui/shiori_controller.h"
#include "editor/ui/text_area.h"
#include "editor/ui/text_editor.h"
#include "images/ui/image_side.h"
#include "shell/page_file_session.h"
#include "shell/prompter.h"
#include "shell/shell_services.h"

namespace sk::browse {

// The navigator makes and owns both controllers; the memorial one gets only the two labels it
// writes.
Navigator::Navigator(shell::ShellServices& shell, shell::PageFileSession& session,
                     PageSelector& selector, images::ImageSide& images, const Widgets& widgets)
    : shell_(shell),
      session_(session),
      selector_(selector),
      images_(images),
      w_(widgets),
      shiori_(std::make_unique<ShioriController>(shell, session, *this, *widgets.text)),
      memorial_(std::make_unique<MemorialDayController>(
          shell, MemorialDayController::Widgets{widgets.memorial_label, widgets.date_caption})) {
  InstallFieldHandlers();
  // The status bar's caret line follows every selection move in the text.
  QObject::connect(w_.text, &editor::TextArea::SelectionMoved, events_.get(),
                   [this] { ShowCaretLine(); });
}

Navigator::~Navigator() = default;

// Gives "year/month/day(weekday)" with no zero padding: 2024-01-08 is a Monday, dayOfWeek 1, so
// the result is "2024/1/8(月)". Qt numbers Sunday 7, which % 7 maps to 日. An impossible date gives
// an empty string.
QString Navigator::FormatDate(const store::Date& d) {
  static const char* const kWeekdays[] = {"日", "月", "火", "水", "木", "金", "土"};
  QDate q(d.year, d.month, d.day);
  if (!q.isValid()) return {};
  return QStringLiteral("%1/%2/%3(%4)")
      .arg(d.year)
      .arg(d.month)
      .arg(d.day)
      .arg(QString::fromUtf8(kWeekdays[q.dayOfWeek() % 7]));
}

void Navigator::ShowCaretLine() {
  // Status panel 0 shows the caret's 1-based line.
  shell_.SetStatusText(0, QString::number(w_.text->CaretPos().y() + 1) + QStringLiteral("行目"));
}

// Widget text is converted back to bytes so that it compares with the shown_ copies.
std::string Navigator::ShownBunrui() const { return B(w_.category->currentText()); }
std::string Navigator::ShownTitle() const { return B(w_.title->text()); }
std::string Navigator::ShownChosha() const { return B(w_.subtitle->text()); }

// ---- binding the header fields ----

void Navigator::ShowHeaderFields() {
  // The shown_ copies record what the widgets were filled with, so MainTablePost can tell edits
  // apart; picker_date_ starts equal to shown_date_.
  store::Table& t = session_.table();
  shown_bunrui_ = t.FieldString("BUNRUI");
  shown_title_ = t.FieldString("TITLE");
  shown_chosha_ = t.FieldString("SUBTITLE");
  shown_date_ = picker_date_ = t.FieldDate("DATE");
  // A page without a category shows the box empty; no empty entry joins the list.
  QString bunrui = Q(shown_bunrui_);
  if (bunrui.isEmpty()) {
    w_.category->setCurrentIndex(-1);
  } else {
    // A category not yet in the combo is added once; findText prevents duplicates.
    if (w_.category->findText(bunrui) < 0) w_.category->addItem(bunrui);
    w_.category->setCurrentText(bunrui);
  }
  w_.title->setText(Q(shown_title_));
  // Long titles show their start rather than their end.
  w_.title->setCursorPosition(0);
  w_.subtitle->setText(Q(shown_chosha_));
  w_.subtitle->setCursorPosition(0);
  w_.date->setText(shown_date_ ? FormatDate(*shown_date_) : QString());
  // The memorial name follows the date just shown.
  SetDateCaption();
}

void Navigator::ResetLink(bool post) {
  // Edits still in the controls are written before they stop following the record.
  if (post && session_.FieldsLinked()) MainTablePost();
  // Unlinked, the widgets no longer follow the record.
  session_.SetFieldsLinked(false);
}

void Navigator::SetLink() {
  session_.SetFieldsLinked(true);
  // A closed or empty table has no record to show.
  if (session_.table().is_open() && !session_.table().IsEmpty()) ShowHeaderFields();
}

// ---- writing, leaving and showing ----

bool Navigator::MainTablePost() {
  // Returns true when there is nothing to write: a closed table, unlinked fields, or nothing
  // changed.
  store::Table& t = session_.table();
  if (!t.is_open() || !session_.FieldsLinked()) return true;
  std::string bunrui = ShownBunrui();
  std::string title = ShownTitle();
  std::string chosha = ShownChosha();
  bool text_changed = w_.text->IsModified();
  bool date_changed = picker_date_ != shown_date_;
  bool header_changed =
      bunrui != shown_bunrui_ || title != shown_title_ || chosha != shown_chosha_ || date_changed;
  // t.Modified() also catches changes made to the record by other code.
  if (!text_changed && !header_changed && !t.Modified()) return true;
  Status st = t.Edit();
  // Each field is set only when it differs, and the chain stops at the first failure.
  if (st.ok() && bunrui != shown_bunrui_) st = t.SetFieldString("BUNRUI", bunrui);
  if (st.ok() && title != shown_title_) st = t.SetFieldString("TITLE", title);
  if (st.ok() && chosha != shown_chosha_) st = t.SetFieldString("SUBTITLE", chosha);
  if (st.ok() && date_changed) st = t.SetFieldDate("DATE", picker_date_);
  if (st.ok() && text_changed) st = t.SetFieldString("TEXT", w_.text->Text());
  if (st.ok()) st = t.Post();
  // On failure the shown_ copies keep their old values, so the same edits are tried again at the
  // next post.
  if (!st.ok()) {
    shell_.prompter().Error(QStringLiteral("ページを書き込めませんでした。\n\n") +
                            QString::fromStdString(st.message()));
    return false;
  }
  shown_bunrui_ = bunrui;
  shown_title_ = title;
  shown_chosha_ = chosha;
  shown_date_ = picker_date_;
  w_.text->SetModified(false);
  // The page number is refreshed after the post; an appended page showed "(追加)" until then.
  w_.page_number->setText(QString::number(t.RecNo()) + ' ');
  return true;
}

void Navigator::BeforeMove() {
  store::Table& t = session_.table();
  if (!t.is_open()) return;
  // The editor's text comes back before LeavePage posts, so the post sees it.
  if (text_side_) text_side_->TakeBackFromEditor();
  LeavePage();
  if (text_side_) text_side_->CloseCppWebBrowserText();
}

void Navigator::LeavePage() {
  store::Table& t = session_.table();
  bool linked = session_.FieldsLinked();
  // The selection is judged on the page as the user left it.
  bool selected = selector_.CheckPageSelectedBeforePost();
  if (!MainTablePost()) return;
  int n = t.RecNo();
  shiori_->ShioriUpdate(selected);
  if (!selected) selector_.AlertPageDisappear();
  // Nothing more to do for a page with no record number that is still selected.
  if (n <= 0 && !selected) return;
  ResetLink(false);  // written above
  if (!selected) {
    // Is any page left in the selection?  The page just written stays current (outside the
    // selection) so that the next step lands on its neighbour in the display order.
    Status st = t.First();
    // After First, an empty table means the selection shows no page at all, so the selection is
    // dropped and the written page is shown again.
    if (st.ok() && t.IsEmpty()) {
      shell_.Message(
          QStringLiteral("選択されたページがありませんので，ページ選択をリセットします。"));
      selector_.SelectionOff();
      GotoRecNo(n);
    } else if (st.ok()) {
      st = t.GotoBookmark(store::Table::Bookmark(n));
    }
    shell_.Report(st);
  }
  // Fields are linked again only if they were linked on entry.
  if (linked) SetLink();
  SetBookmarkList();
  SetRecNoList();
  // The image side keeps its scroll positions per page; they start again at the top.
}

void Navigator::PutSelImageNo() {
  int recno = session_.table().RecNo();
  // A page with no remembered position starts with the caret at the top and image 0.
  const PagePosition* p = positions_.Find(recno);
  if (!p) {
    w_.text->SetSelStart(0);
    images_.SetRestoreImageNum(0);
    return;
  }
  w_.text->SetSelStart(p->sel_start);
  w_.text->SetSelLength(p->sel_length);
  images_.SetRestoreImageNum(p->image_num);
}

void Navigator::SetDateCaption() {
  memorial_->SetDateCaption(picker_date_);
}

void Navigator::AfterMove(bool focus, bool reset_undo) {
  store::Table& t = session_.table();
  if (!t.is_open()) return;
  // An empty table gets a new record, so there is always a page to show.
  if (t.IsEmpty()) {
    Status st = t.Append();
    shell_.Report(st);
  }
  int recno = t.RecNo();
  // A record without a number, such as one just appended, shows "(追加)".
  w_.page_number->setText(recno < 0 ? QStringLiteral("(追加)") : QString::number(recno) + ' ');
  if (session_.FieldsLinked()) ShowHeaderFields();
  // A page naming another file shows that file instead of its text.
  const bool alternate = AlternateShown();
  editor_->ShowPageText(alternate ? std::string() : t.FieldString("TEXT"), t.FieldString("KEY"),
                        reset_undo);
  // The remembered position is the text's; a page showing a file has none.
  if (!replacing_with_confirmation_ && !alternate) PutSelImageNo();
  // Runs after the header fields, so the memorial label uses this page's date.
  SetDateCaption();
  if (session_.DrawImagesOnMove()) images_.ShowPageImages();
  if (alternate) {
    text_side_->DrawCppWebBrowserText();
  } else {
    if (text_side_) text_side_->CloseCppWebBrowserText();
    if (focus) w_.text->setFocus();
  }
  ShowCaretLine();
  // A redisplay keeps the undo history, and panel 2 goes on saying so.
  if (reset_undo)
    shell_.SetStatusText(2, QString());
  else
    editor_->ShowUndoState();
}

bool Navigator::GotoRecNo(int n) {
  store::Table& t = session_.table();
  if (!t.is_open()) return false;
  // Index and filter are dropped to reach the last record in page-number order, then restored
  // before going to it; true is returned once they are restored.
  if (n == -1) {
    // The last page in page-number order, whatever the selection.
    bool filtered = t.Filtered();
    std::string tag = t.IndexName();
    Status st = t.SetIndexName("");
    if (st.ok() && filtered) st = t.SetFiltered(false);
    if (st.ok()) st = t.Last();
    int m = t.RecNo();
    if (st.ok() && filtered) st = t.SetFiltered(true);
    if (st.ok()) st = t.SetIndexName(tag);
    if (!shell_.Report(st)) return false;
    GotoRecNo(m);
    return true;
  }
  // Already there: nothing to do.
  if (n == t.RecNo()) return true;
  // Only 1 to RecordCount are pages: with 10 records, 0 and 11 fail.
  if (n <= 0 || uint32_t(n) > t.RecordCount()) return false;
  bool linked = session_.FieldsLinked();
  ResetLink(false);
  // Page numbers are record numbers: go there directly, then see whether the selection shows it.
  uint32_t before = t.IsEmpty() ? 0 : uint32_t(std::max(0, t.RecNo()));
  bool ok = t.GotoBookmark(store::Table::Bookmark(n)).ok();
  // Under a filter the page must also be in the selection; otherwise the cursor goes back and
  // false is returned.
  if (ok && t.Filtered() && !selector_.CheckPageSelected()) {
    ok = false;
    if (before > 0) t.GotoBookmark(before);
  }
  if (linked) SetLink();
  return ok;
}

bool Navigator::AfterCommandMove(int before) {
  store::Table& t = session_.table();
  // The page did not change, so no redisplay, except when a file is shown instead of the text; a
  // negative `before` always redisplays.
  if (before >= 0 && t.RecNo() == before && !AlternateShown()) return false;
  AfterMove(true, true);
  return true;
}

// ---- cursor steps ----

void Navigator::MainTableFirst(bool leave) {
  // Without leave nothing is posted; the user is only warned that the current page has left the
  // selection.
  if (leave)
    BeforeMove();
  else if (!selector_.CheckPageSelected())
    selector_.AlertPageDisappear();
  session_.table().First();
}

void Navigator::MainTableLast(bool leave) {
  if (leave)
    BeforeMove();
  else if (!selector_.CheckPageSelected())
    selector_.AlertPageDisappear();
  session_.table().Last();
}

void Navigator::MainTableNext(bool leave) {
  store::Table& t = session_.table();
  if (leave) BeforeMove();
  bool selected = selector_.CheckPageSelected();
  if (!selected && !leave) selector_.AlertPageDisappear();
  // Whether the page was selected is read before the step, since after it the cursor is elsewhere.
  t.Next();
  // From a page that has left the selection and was the last one: the page before it.
  if (!selected && t.Eof() && !selector_.CheckPageSelected()) t.Prior();
}

void Navigator::MainTablePrior(bool leave) {
  store::Table& t = session_.table();
  if (leave) BeforeMove();
  bool selected = selector_.CheckPageSelected();
  if (!selected && !leave) selector_.AlertPageDisappear();
  t.Prior();
  // The same as MainTableNext, toward the start: from an unselected first page, the page after it.
  if (!selected && t.Bof() && !selector_.CheckPageSelected()) t.Next();
}

// ---- navigation commands ----

void Navigator::FirstItemClick() {
  if (!session_.IsOpen()) return;
  // The page before the move, so AfterCommandMove can skip a redisplay that would change nothing.
  int n = session_.table().RecNo();
  MainTableFirst(true);
  AfterCommandMove(n);
}

void Navigator::PriorItemClick() {
  if (!session_.IsOpen()) return;
  int n = session_.table().RecNo();
  MainTablePrior(true);
  AfterCommandMove(n);
}

void Navigator::NextItemClick() {
  if (!session_.IsOpen()) return;
  int n = session_.table().RecNo();
  MainTableNext(true);
  AfterCommandMove(n);
}

void Navigator::LastItemClick() {
  if (!session_.IsOpen()) return;
  int n = session_.table().RecNo();
  MainTableLast(true);
  AfterCommandMove(n);
}

void Navigator::TenPriorItemClick() {
  if (!session_.IsOpen()) return;
  int n = session_.table().RecNo();
  BeforeMove();
  // Moves MiddleSkipPageCount pages back; landing on a page outside the selection takes one step
  // forward.
  session_.table().MoveBy(-shell_.conf().MiddleSkipPageCount);
  if (!selector_.CheckPageSelected()) session_.table().Next();
  AfterCommandMove(n);
}

void Navigator::TenNextItemClick() {
  if (!session_.IsOpen()) return;
  int n = session_.table().RecNo();
  BeforeMove();
  // The same forward; landing outside the selection takes one step back.
  session_.table().MoveBy(shell_.conf().MiddleSkipPageCount);
  if (!selector_.CheckPageSelected()) session_.table().Prior();
  AfterCommandMove(n);
}

void Navigator::JumpPageNumItemClick() {
  store::Table& t = session_.table();
  if (!t.is_open()) return;
  std::optional<QString> input = shell_.prompter().Input(
      QStringLiteral("ページ番号へジャンプ"),
      QStringLiteral("ジャンプするページ番号を入力してください"), QString());
  if (!input) return;
  bool is_int = false;
  // Surrounding spaces are allowed; " 12 " is page 12.
  int number = input->trimmed().toInt(&is_int);
  if (!is_int) {
    shell_.Message(*input + QStringLiteral(" は整数値ではありません。"));
    return;
  }
  if (number == t.RecNo()) return;
  BeforeMove();
  // The page after the post, to return to if the jump fails.
  int m = t.RecNo();
  ResetLink();
  if (!GotoRecNo(number)) {
    shell_.Message(*input + QStringLiteral("ページは現在選択されていないので，表示できません。"));
    // If even the old page cannot be reached, the last page is shown.
    if (!GotoRecNo(m)) t.Last();
  }
  // Redisplays when the page changed, when there was no numbered page before, or when a file is
  // shown instead of the text.
  if (m < 0 || t.RecNo() != m || AlternateShown()) AfterMove(true, true);
  SetLink();
}

void Navigator::ToLastNextYear(int delta) {
  store::Table& t = session_.table();
  if (!t.is_open()) return;
  std::optional<store::Date> d = t.FieldDate("DATE");
  if (!d) {
    shell_.Message(
        delta < 0
            ? QStringLiteral("このページには日付がないので，１年前のページへは移動できません。")
            : QStringLiteral("このページには日付がないので，１年後のページへは移動できません。"));
    return;
  }
  int month = d->month, day = d->day;
  // 29 February becomes 1 March before the year is moved, so 2024-02-29 with delta -1 searches
  // from 2023-03-01.
  if (month == 2 && day == 29) {
    month = 3;
    day = 1;
  }
  QDate target(d->year + delta, month, day);
  // With the day fixed up, only a year QDate cannot hold makes the date invalid.
  if (!target.isValid()) {
    shell_.Message(QStringLiteral("このコンピュータでは、この機能を使うことができません。"));
    return;
  }
  DateFindStart(store::Date{target.year(), target.month(), target.day()});
}

}  // namespace sk::browse
