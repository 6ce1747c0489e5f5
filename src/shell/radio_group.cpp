/*
 * Builds a captioned box of radio buttons from a list of captions and lets callers read, set or
 * clear the chosen one by index. Each button joins the exclusive button group with its list
 * position as its id, so the group's checked id is the item index.
 */
#include "shell/radio_group.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

namespace sk::shell {

RadioGroup::RadioGroup(const char* name, const QString& caption, const QStringList& items)
    : QGroupBox(caption), group_(new QButtonGroup(this)) {
  setObjectName(QString::fromLatin1(name));
  auto* box = new QVBoxLayout(this);
  for (int i = 0; i < items.size(); ++i) {
    auto* b = new QRadioButton(items[i]);
    b->setObjectName(QString::fromLatin1(name) + QString::number(i));
    group_->addButton(b, i);
    buttons_.push_back(b);
    box->addWidget(b);
  }
}

int RadioGroup::ItemIndex() const { return group_->checkedId(); }

void RadioGroup::SetItemIndex(int index) {
  if (index >= 0 && index < int(buttons_.size())) {
    buttons_[size_t(index)]->setChecked(true);
  } else if (QAbstractButton* b = group_->checkedButton()) {
    // An exclusive group will not uncheck its checked button, so exclusivity is switched off
    // around the uncheck; afterwards ItemIndex returns -1.
    group_->setExclusive(false);
    b->setChecked(false);
    group_->setExclusive(true);
  }
}

void RadioGroup::SetItems(const QStringList& items) {
  // Extra captions or extra buttons are passed over; only the overlapping ones change.
  for (size_t i = 0; i < buttons_.size() && int(i) < items.size(); ++i)
    buttons_[i]->setText(items[int(i)]);
}

}  // namespace sk::shell
