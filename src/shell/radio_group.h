// A framed group of radio buttons, one of them chosen (`ItemIndex`), as the program's dialogs
// use them.
#pragma once

#include <QGroupBox>
#include <QStringList>
#include <vector>

class QButtonGroup;
class QRadioButton;

namespace sk::shell {

class RadioGroup : public QGroupBox {
 public:
  // The buttons are named `name` + their index ("MojiHokoRadioGroup0").
  RadioGroup(const char* name, const QString& caption, const QStringList& items);
  int ItemIndex() const;
  void SetItemIndex(int index);  // an index outside the items chooses none
  // New captions for the buttons; the chosen index stays.
  void SetItems(const QStringList& items);
  QRadioButton* Button(int index) const { return buttons_[size_t(index)]; }
  QButtonGroup* Group() const { return group_; }

 private:
  QButtonGroup* group_;
  std::vector<QRadioButton*> buttons_;
};

}  // namespace sk::shell
