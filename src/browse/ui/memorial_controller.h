// The memorial days in the window: the list, read from the settings when the controller is made;
// the name of the memorial day of the page on show, in the memorial colour, in the toolbar's label
// and in place of the date field's caption; the list window.  Made and kept by the navigator with
// the shell services (settings, field captions, messages) and the two labels it writes; the
// navigator tells it the date of the page on show (SetDateCaption).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "browse/memorial_days.h"
#include "store/table.h"

class QLabel;

namespace sk::shell {
class ShellServices;
}  // namespace sk::shell

namespace sk::browse {

class TMemorialListForm;

class MemorialDayController {
 public:
  // The labels the controller writes.
  struct Widgets {
    QLabel* memorial_label = nullptr;  // the toolbar's MemorialLabel
    QLabel* date_caption = nullptr;    // the caption over the date field
  };

  MemorialDayController(shell::ShellServices& shell, const Widgets& widgets);
  ~MemorialDayController();

  // The date of the page on show (nullopt: no page, or a page without a date): both labels show
  // its memorial day, or the date caption and nothing.
  void SetDateCaption(const std::optional<store::Date>& date);
  // Shows the last date again: after the field captions, "DispMemorialDay",
  // "ColorOfMemorialDay" or the list changed.
  void Refresh();
  // Shows the name of the page on show in `bgr` (0x00BBGGRR) until the next Refresh, without
  // taking it as the memorial colour (the environment dialog's colour before its OK).
  void PreviewColor(int bgr);
  // The list window; the list changes at once, and reaches the settings when the window closes
  // with "終了".
  void MemorialListItemClick();

  const MemorialDays& days() const { return days_; }
  // The name shown for the page on show (CP932), "" when none.
  const std::string& shown_name() const { return shown_; }
  // The list window, made at its first opening.
  TMemorialListForm* form() const { return form_.get(); }

 private:
  // The list from the root key's "記念日", or the 13 defaults when it holds none.
  void SetMemorialDaysListFromReg();
  void WriteMemorialDays();

  shell::ShellServices& shell_;
  const Widgets w_;
  MemorialDays days_;
  std::optional<store::Date> date_;
  std::string shown_;
  std::unique_ptr<TMemorialListForm> form_;
};

}  // namespace sk::browse
