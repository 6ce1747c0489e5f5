// The memorial day list window "記念日リスト": the list sorted, one row per entry (its day and its
// name); deleting the selected entry; adding an entry of a fixed day or of a weekday of a month.
// The window works on the list it is given, so each change is the program's at once; it
// closes with "終了" (accepted: the caller stores the list) or by the window's close button
// (rejected: the changes stay for this run only).
#pragma once

#include <QDialog>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace sk::shell {
class Prompter;
}

namespace sk::browse {

class MemorialDays;

class TMemorialListForm : public QDialog {
  Q_OBJECT

 public:
  // `changed` runs after each addition and deletion.
  TMemorialListForm(MemorialDays& days, shell::Prompter& prompter, std::function<void()> changed,
                    QWidget* parent = nullptr);

  // Sorts the list, fills the grid and selects the fixed-day inputs; run at each opening.
  void FormActivate();

  void AddBitBtnClick();
  void DeleteBitBtnClick();

  QTableWidget* MemorialGrid;
  QPushButton* DeleteBitBtn;
  QLineEdit* AddNameEdit;
  QRadioButton* AbsoluteRadioButton;
  QLineEdit* AMonthEdit;
  QLineEdit* ADayEdit;
  QRadioButton* RelativeRadioButton;
  QLineEdit* RMonthEdit;
  QComboBox* BanComboBox;
  QComboBox* YobiComboBox;
  QPushButton* AddBitBtn;
  QPushButton* CloseBitBtn;
  QPushButton* HelpBitBtn;

 private:
  // Shows the list (kept sorted); `select` is the row to select afterwards.
  void Fill(int select);
  // Only the inputs of the selected radio button are enabled.
  void MonthDateEnabled();

  MemorialDays& days_;
  shell::Prompter& prompter_;
  std::function<void()> changed_;
};

}  // namespace sk::browse
