/*
 * Drives printing from the main window. PrintItemClick puts the field captions on the settings
 * dialog and shows it, and the dialog's preview button calls back into ShowPreview. ShowPreview
 * adds the tab width and user name to the dialog values, then walks the table under a progress
 * window to collect the chosen pages. It puts the navigator back on its starting page, lays the
 * pages out under a second progress window and shows the result in a modal preview.
 */
#include "print/ui/print_controller.h"

#include <QString>
#include <QStringList>

#include "browse/ui/navigator.h"
#include "browse/ui/page_selector.h"
#include "browse/ui/shiori_controller.h"
#include "convert/cp932.h"
#include "print/print_pages.h"
#include "print/ui/print_form.h"
#include "print/ui/print_preview_form.h"
#include "print/ui/print_render.h"
#include "settings/main_settings.h"
#include "settings/settings_store.h"
#include "shell/busy_progress.h"
#include "shell/page_file_session.h"
#include "shell/prompter.h"
#include "shell/shell_services.h"

namespace sk::print {

PrintController::PrintController(shell::ShellServices& shell, shell::PageFileSession& session,
                                 browse::Navigator& nav, browse::PageSelector& selector,
                                 browse::ShioriController& shiori,
                                 const images::ImageSearchPath& search_path)
    : shell_(shell),
      session_(session),
      nav_(nav),
      selector_(selector),
      shiori_(shiori),
      search_path_(search_path) {}

PrintController::~PrintController() = default;

TPrintForm& PrintController::Form() {
  // Made at the first print, not with the window: its values are read once, when it is made.
  if (!form_)
    form_ = std::make_unique<TPrintForm>(
        shell_.prompter(), shell_.reg(), [this] { ShowPreview(); }, shell_.DialogParent());
  return *form_;
}

void PrintController::PrintItemClick() {
  if (!session_.IsOpen()) return;
  QStringList captions;
  // The captions are CP932 bytes, decoded for the check boxes; FormActivate reads items 1 to 3.
  for (const std::string& c : shell_.field_captions()) captions << cp932::Decode(c);
  Form().FieldCaptions = captions;
  shell_.prompter().RunDialog(Form());
}

PrintSettings PrintController::Settings() {
  PrintSettings s = Form().Values();
  s.TabCount = shell_.conf().TabCount;
  settings::SettingsStore& reg = shell_.reg();
  // The user name comes from the root key rather than from the dialog's own values, and the key is
  // closed right after.
  reg.OpenKey(settings::kRootKey, true);
  s.MyName = reg.ReadString("MyName");
  reg.CloseKey();
  return s;
}

void PrintController::ShowPreview() {
  if (!session_.IsOpen()) return;
  const PrintSettings s = Settings();
  store::Table& t = session_.table();
  // Collecting the pages moves the table's current record, so the starting record is kept to
  // return to.
  const int start_page = t.RecNo();
  exchange::ExportRange range = PrintRangeOf(s);
  range.current_left = !selector_.CheckPageSelectedBeforePost();
  nav_.BeforeMove();
  nav_.ResetLink();
  std::vector<PrintPage> pages;
  bool cancelled = false;
  Status st;
  {
    shell::BusyProgress busy(&Form(), QStringLiteral("印刷するページを読んでいます…"),
                             QStringLiteral("ページ"));
    st = CollectPrintPages(t, range, busy.Callback(), &pages, &cancelled);
  }
  if (!nav_.GotoRecNo(start_page)) shell_.Report(t.Last());
  // The page is shown again only when there was no starting record, the return landed elsewhere,
  // or the alternate view is up.
  if (start_page < 0 || t.RecNo() != start_page || nav_.AlternateShown())
    nav_.AfterMove(true, true);
  nav_.SetLink();
  shiori_.ResetShioriUpdated();
  if (!shell_.Report(st) || cancelled) return;
  if (pages.empty() && s.DocTitle.empty()) {
    shell_.Message(QStringLiteral("印刷するページがありません。"));
    return;
  }

  QtTextMeasure measure;
  QtPictureSource pictures(search_path_);
  PrintFlow flow(s, &measure, &pictures);
  PrintRun run;
  {
    shell::BusyProgress busy(&Form(), QStringLiteral("印刷イメージを作成しています…"),
                             QStringLiteral("ページ"));
    const store::Table::Progress progress = busy.Callback();
    // The layout counts in size_t; the lambda narrows the counts to the table's progress type and
    // keeps going when there is no callback.
    run = flow.SetLineColumnImage(pages, [&](size_t done, size_t total) {
      return !progress || progress(uint32_t(done), uint32_t(total));
    });
  }
  if (run.cancelled) return;
  TPrintPreviewForm preview(shell_.prompter(), shell_.reg(), run, s, session_.Name(),
                            &Form());
  shell_.prompter().RunDialog(preview);
}

}  // namespace sk::print
