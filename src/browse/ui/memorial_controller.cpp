/*
 * Shows the memorial day name for the current date in place of the date caption and in a toolbar
 * label, in the configured colour, and opens the form that edits the list. days_ is loaded from
 * the settings at construction. An accepted form writes the list and syncs it to disk at once.
 * SetDateCaption stores the date, and Refresh derives both labels from date_, days_ and the main
 * settings.
 */
#include "browse/ui/memorial_controller.h"

#include <QLabel>
#include <QPalette>

#include "browse/ui/cp932_text.h"
#include "browse/ui/memorial_list_form.h"
#include "editor/ui/text_area.h"
#include "settings/main_settings.h"
#include "settings/settings_store.h"
#include "shell/prompter.h"
#include "shell/shell_services.h"

namespace sk::browse {

namespace {

// The label's text colour: `color`, or (nullopt) what its parent's palette gives.
void SetTextColor(QLabel* label, const std::optional<QColor>& color) {
  if (!color) {
    label->setPalette(QPalette());  // every role inherited again
    return;
  }
  // A label on the toolbar draws with the button text colour, one elsewhere with the window's.
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, *color);
  p.setColor(QPalette::ButtonText, *color);
  label->setPalette(p);
}

}  // namespace

MemorialDayController::MemorialDayController(shell::ShellServices& shell, const Widgets& widgets)
    : shell_(shell), w_(widgets) {
  w_.memorial_label->setText(QString());
  w_.memorial_label->setContentsMargins(0, 0, 0, 0);
  SetMemorialDaysListFromReg();
}

MemorialDayController::~MemorialDayController() = default;

void MemorialDayController::SetMemorialDaysListFromReg() {
  settings::SettingsStore& reg = shell_.reg();
  std::optional<std::string> stored;
  reg.OpenKey(settings::kRootKey, true);
  // A missing value becomes nullopt, so FromStored can tell it apart from a stored empty string.
  if (reg.ValueExists(MemorialDays::kValueName)) stored = reg.ReadString(MemorialDays::kValueName);
  reg.CloseKey();
  days_ = MemorialDays::FromStored(stored);
}

void MemorialDayController::WriteMemorialDays() {
  settings::SettingsStore& reg = shell_.reg();
  reg.OpenKey(settings::kRootKey, true);
  reg.WriteString(MemorialDays::kValueName, days_.Stored());
  reg.CloseKey();
  // The list is the user's work: it reaches the disk now, not only at exit.
  const Status st = reg.Sync();
  if (!st.ok()) shell_.prompter().Error(QString::fromStdString(st.message()));
}

void MemorialDayController::SetDateCaption(const std::optional<store::Date>& date) {
  date_ = date;
  Refresh();
}

void MemorialDayController::Refresh() {
  const settings::MainWindowSettings& conf = shell_.conf();
  // Nothing is shown when DispMemorialDay is off, no date is set, or Lookup finds no name.
  shown_ = conf.DispMemorialDay && date_ ? days_.Lookup(*date_) : std::string();
  if (shown_.empty()) {
    const std::vector<std::string>& captions = shell_.field_captions();
    // The date caption falls back to field caption 3, or to empty text when there are fewer than
    // four captions.
    w_.date_caption->setText(captions.size() > 3 ? Q(captions[3]) : QString());
    SetTextColor(w_.date_caption, std::nullopt);
    w_.memorial_label->setText(QString());
    w_.memorial_label->setContentsMargins(0, 0, 0, 0);
    SetTextColor(w_.memorial_label, std::nullopt);
    return;
  }
  // The configured colour is stored as a BGR integer.
  const QColor color = editor::ColorFromBgr(uint32_t(conf.ColorOfMemorialDay));
  const QString name = Q(shown_);
  w_.date_caption->setText(name);
  SetTextColor(w_.date_caption, color);
  // 10 pixels from the toolbar button before it.
  w_.memorial_label->setContentsMargins(10, 0, 10, 0);
  w_.memorial_label->setText(name);
  SetTextColor(w_.memorial_label, color);
}

// Paints both labels without storing the colour, and only while a name is shown; the next Refresh
// brings back the configured colour.
void MemorialDayController::PreviewColor(int bgr) {
  if (shown_.empty()) return;
  const QColor color = editor::ColorFromBgr(uint32_t(bgr));
  SetTextColor(w_.date_caption, color);
  SetTextColor(w_.memorial_label, color);
}

void MemorialDayController::MemorialListItemClick() {
  // The form is created once and reused; it is given Refresh as a callback.
  if (!form_)
    form_ = std::make_unique<TMemorialListForm>(
        days_, shell_.prompter(), [this] { Refresh(); }, shell_.DialogParent());
  form_->FormActivate();
  if (shell_.prompter().RunDialog(*form_)) WriteMemorialDays();
  // Refresh runs whether or not the dialog was accepted.
  Refresh();
}

}  // namespace sk::browse
