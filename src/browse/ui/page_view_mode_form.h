// The dialog "ページに固有の表示モードを設定／解除": for the current page or every selected
// page, set (or change) its own view mode (normal or itemize mode, the indentation of normal
// mode, highlighting) or clear it.  Made at its first opening and kept; its controller fills it
// before each opening and reads the choices after OK.
#pragma once

#include <QDialog>

#include "browse/page_view_mode.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace sk::shell {
class RadioGroup;
}

namespace sk::browse {

class TPageViewModeForm : public QDialog {
  Q_OBJECT

 public:
  explicit TPageViewModeForm(QWidget* parent = nullptr);

  // Each opening: the range and set/clear groups on their first item, the mode groups and the
  // indentation from `shown` (the page's own mode or the global settings), the status line
  // telling which.
  void FormActivate(const ViewModeChoices& shown);
  // The choices as they stand.
  ViewModeChoices Choices() const;
  // Enables the indentation box and its range label only for the normal mode.
  void TextViewRadioGroupClick();

  shell::RadioGroup* PageRangeRadioGroup;
  shell::RadioGroup* SetResetRadioGroup;
  QLabel* SetorNotLabel;
  shell::RadioGroup* TextViewRadioGroup;
  QGroupBox* IndentGroupBox;
  QLineEdit* IndentEdit;
  QLabel* IndentRangeLabel;
  shell::RadioGroup* HighLightRadioGroup;
  QPushButton* OkBitBtn;
  QPushButton* CancelBitBtn;
  QPushButton* HelpBitBtn;

 private:
  void OkBitBtnClick();
  bool page_has_mode_ = false;
};

}  // namespace sk::browse
