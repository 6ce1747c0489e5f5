/*
 * Sets a page's view-mode key, written to the KEY field, either on the current record or on every
 * record the table currently lets through. PageViewModeItemClick remembers the record number,
 * fills the form from the page's KEY and the global mode, and when the form is accepted writes the
 * key and goes back to that record number. The form is made on first use and kept for later
 * openings.
 */
#include "browse/ui/page_view_mode_controller.h"

#include <vector>

#include "browse/page_view_mode.h"
#include "browse/ui/navigator.h"
#include "browse/ui/page_view_mode_form.h"
#include "shell/busy_progress.h"
#include "shell/command_table.h"
#include "shell/page_file_session.h"
#include "shell/prompter.h"
#include "shell/shell_services.h"

namespace sk::browse {

PageViewModeController::PageViewModeController(shell::ShellServices& shell,
                                               shell::PageFileSession& session, Navigator& nav)
    : shell_(shell), session_(session), nav_(nav) {}

PageViewModeController::~PageViewModeController() = default;

void PageViewModeController::PageViewModeItemClick() {
  store::Table& t = session_.table();
  if (!t.is_open()) return;
  const int recno = t.RecNo();
  nav_.BeforeMove();
  nav_.ResetLink();
  if (!form_) form_ = std::make_unique<TPageViewModeForm>(shell_.DialogParent());
  // An empty table has no KEY to read, so the form starts from an empty key.
  const std::string key = t.IsEmpty() ? std::string() : t.FieldString("KEY");
  form_->FormActivate(ChoicesForPage(key, GlobalViewModeOf(shell_.conf())));
  if (!shell_.prompter().RunDialog(*form_)) {
    if (nav_.AlternateShown()) nav_.AfterMove(true, false);
    nav_.SetLink();
    return;
  }
  const ViewModeChoices choices = form_->Choices();
  const std::string new_key = KeyFromChoices(choices);
  // page_range 1 writes to all visible pages; any other value writes to the current page only.
  if (choices.page_range == 1)
    SetForSelectedPages(new_key);
  else
    SetForCurrentPage(new_key);
  nav_.GotoRecNo(recno);
  nav_.SetLink();
  nav_.AfterMove(true, true);
}

void PageViewModeController::SetForCurrentPage(const std::string& key) {
  store::Table& t = session_.table();
  Status st = t.Edit();
  if (st.ok()) st = t.SetFieldString("KEY", key);
  if (st.ok()) st = t.Post();
  // Cancelling on any failed step keeps the record from staying in edit mode.
  if (!st.ok()) t.Cancel();
  shell_.Report(st);
}

void PageViewModeController::SetForSelectedPages(const std::string& key) {
  store::Table& t = session_.table();
  std::vector<uint32_t> pages;
  Status st = t.VisibleRecords(&pages);
  // Nothing is written when the visible records cannot be listed or none are visible.
  if (!shell_.Report(st) || pages.empty()) return;
  bool cancelled = false;
  uint32_t done = 0;
  {
    shell::BusyProgress busy(shell_.DialogParent(),
                             QStringLiteral("ページの表示モードを書き込んでいます"),
                             QStringLiteral("ページ"));
    const store::Table::Progress report = busy.Callback();
    st = t.SetFieldInRecords(
        pages, "KEY", key,
        [&](uint32_t d, uint32_t total) {
          // The last count reported is kept, so a cancelled run can say how many pages were
          // already written.
          done = d;
          return report(d, total);
        },
        &cancelled);
  }
  if (!shell_.Report(st)) return;
  if (cancelled)
    shell_.ShowHint(
        QStringLiteral("表示モードの書き込みを取り消しました (%1 / %2 ページは書き込み済み)")
            .arg(done)
            .arg(pages.size()));
}

void AddPageViewModeCommands(shell::CommandTable& table, PageViewModeController& view_mode) {
  PageViewModeController* v = &view_mode;
  table.Add("PageViewModeItemClick", [v] { v->PageViewModeItemClick(); });
}

}  // namespace sk::browse
