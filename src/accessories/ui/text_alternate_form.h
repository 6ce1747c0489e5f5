// The dialog of a page's alternate file, "テキスト領域に他ファイルを代替表示": the kind of file, its
// name (or web address), a browse button.  OK with text on the page asks before the text goes.
#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;
class QToolButton;

namespace sk::shell {
class Prompter;
class RadioGroup;
}  // namespace sk::shell

namespace sk::accessories {

class TTextAlternateForm : public QDialog {
  Q_OBJECT

 public:
  TTextAlternateForm(shell::Prompter& prompter, QWidget* parent = nullptr);

  // Fills the dialog for the page on show: its alternate file ("" for none) and whether its text
  // area holds any text (OK then asks before erasing it).
  void FormActivate(const QString& alt_file_name, bool page_has_text);
  // After OK: the new name, trimmed ("" removes the alternate file), and whether the page's text
  // is to be erased.
  QString NewName() const { return new_name_; }
  bool EraseText() const { return erase_text_; }

  shell::RadioGroup* RadioGroup1;
  QLineEdit* FileNameEdit;
  QToolButton* DialogButton;
  QPushButton* OkBitBtn;
  QPushButton* CancelBitBtn;
  QPushButton* HelpBitBtn;

  void RadioGroup1Click();
  void DialogButtonClick();
  void OkBtnClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  shell::Prompter& prompter_;
  bool page_has_text_ = false;
  QString new_name_;
  bool erase_text_ = false;
};

}  // namespace sk::accessories
