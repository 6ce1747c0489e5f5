/*
 * Builds the text search dialog and reads back what the user chose in it. The constructor lays out
 * the search string box, the match case and current-page-only boxes, four direction buttons and
 * the OR/AND hints. FormActivate runs before each showing to refill the history and pick the
 * direction labels and help topic for the kind of search. ShowDateLayout hides everything but the
 * input box for a date search, and Input, Forward and FromEdge are read once the dialog is
 * accepted.
 */
#include "search/ui/find_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "shell/dialog_buttons.h"
#include "shell/help.h"
#include "convert/cp932.h"

namespace sk::search {

namespace {

// Buttons made here get no text; SetHokoCaption supplies it, so the labels can change with the
// current-page-only box.
QRadioButton* Radio(const char* name) {
  auto* r = new QRadioButton;
  r->setObjectName(QLatin1String(name));
  return r;
}

}  // namespace

TFindForm::TFindForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FindForm"));
  setWindowTitle(QStringLiteral("テキスト検索"));
  auto* box = new QVBoxLayout(this);
  Label1 = new QLabel(QStringLiteral("検索したい本文テキスト中の文字列を入力してください。"));
  Label1->setObjectName(QStringLiteral("Label1"));
  box->addWidget(Label1);
  auto* input_row = new QHBoxLayout;
  Label2 = new QLabel(QStringLiteral("検索文字列"));
  Label2->setObjectName(QStringLiteral("Label2"));
  FindMojiEdit = new QComboBox;
  FindMojiEdit->setObjectName(QStringLiteral("FindMojiEdit"));
  FindMojiEdit->setEditable(true);
  // The box never adds typed strings to its own list, so the list holds only what FormActivate is
  // given.
  FindMojiEdit->setInsertPolicy(QComboBox::NoInsert);
  FindMojiEdit->setMinimumWidth(320);
  Label2->setBuddy(FindMojiEdit);
  input_row->addWidget(Label2);
  input_row->addWidget(FindMojiEdit, 1);
  box->addLayout(input_row);

  MatchCaseCheckBox = new QCheckBox(QStringLiteral("大文字・小文字を区別する"));
  MatchCaseCheckBox->setObjectName(QStringLiteral("MatchCaseCheckBox"));
  OnlyOnePageCheckBox = new QCheckBox(QStringLiteral("現ページのみを検索"));
  OnlyOnePageCheckBox->setObjectName(QStringLiteral("OnlyOnePageCheckBox"));
  // clicked is not emitted by setChecked, so a check set from code does not relabel the
  // directions; FormActivate relabels from the box's state instead.
  connect(OnlyOnePageCheckBox, &QCheckBox::clicked, this, [this](bool on) { SetHokoCaption(on); });
  auto* checks = new QHBoxLayout;
  checks->addWidget(MatchCaseCheckBox);
  checks->addWidget(OnlyOnePageCheckBox);
  checks->addStretch(1);
  box->addLayout(checks);

  // The four buttons share this group box as their parent, so Qt lets only one of them be checked
  // at a time.
  auto* direction = new QGroupBox;
  direction_box_ = direction;
  auto* grid = new QGridLayout(direction);
  NextRadioButton = Radio("NextRadioButton");
  PriorRadioButton = Radio("PriorRadioButton");
  FromTopRadioButton = Radio("FromTopRadioButton");
  FromLastRadioButton = Radio("FromLastRadioButton");
  grid->addWidget(NextRadioButton, 0, 0);
  grid->addWidget(PriorRadioButton, 1, 0);
  grid->addWidget(FromTopRadioButton, 0, 1);
  grid->addWidget(FromLastRadioButton, 1, 1);
  NextRadioButton->setChecked(true);
  SetHokoCaption(false);
  box->addWidget(direction);

  auto* hints = new QWidget;
  hints_ = hints;
  auto* hint_box = new QGridLayout(hints);
  hint_box->setContentsMargins(0, 0, 0, 0);
  hint_box->addWidget(new QLabel(QStringLiteral("ＯＲ検索の場合")), 0, 0);
  hint_box->addWidget(new QLabel(QStringLiteral("いくつでも，半角の「|」で区切って入力します。")),
                      0, 1);
  hint_box->addWidget(new QLabel(QStringLiteral("ＡＮＤ検索の場合")), 1, 0);
  hint_box->addWidget(new QLabel(QStringLiteral("いくつでも，半角の「&」で区切って入力します。")),
                      1, 1);
  hint_box->addWidget(new QLabel(QStringLiteral("(注) OR と AND を組み合わせることはできません。")),
                      2, 0, 1, 2);
  box->addWidget(hints);

  box->addLayout(shell::DialogButtonRow(this, shell::topic::kFindText, [this] { accept(); }));
  // The dialog takes its size hint and cannot be resized, so it shrinks and grows as
  // ShowDateLayout hides or shows parts.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// When in_page is true, the four directions are worded from the cursor position or an edge of one
// page; when false, from the current, first or last page.
void TFindForm::SetHokoCaption(bool in_page) {
  NextRadioButton->setText(in_page ? QStringLiteral("カーソル位置から下方へ")
                                   : QStringLiteral("現ページ（含む）から末尾方向へ"));
  PriorRadioButton->setText(in_page ? QStringLiteral("カーソル位置から上方へ")
                                    : QStringLiteral("現ページ（含む）から先頭方向へ"));
  FromTopRadioButton->setText(in_page ? QStringLiteral("先頭から下方へ")
                                      : QStringLiteral("先頭ページから末尾方向へ"));
  FromLastRadioButton->setText(in_page ? QStringLiteral("末尾から上方へ")
                                       : QStringLiteral("末尾のページから先頭方向へ"));
}

void TFindForm::FormActivate(int kind, const std::vector<std::string>& history) {
  FindMojiEdit->clear();
  for (const std::string& h : history) FindMojiEdit->addItem(cp932::Decode(h));
  // An empty history still gets one empty item, so that index 0 below exists.
  if (history.empty()) FindMojiEdit->addItem(QString());
  FindMojiEdit->setCurrentIndex(0);
  FindMojiEdit->setEditText(FindMojiEdit->itemText(0));
  FindMojiEdit->lineEdit()->selectAll();
  // The text and image file name searches label the directions from the "current page only"
  // box (the image file name search keeps the labels its box last gave them); the title and
  // subtitle searches always name pages.
  if (kind == 1 || kind == 5) SetHokoCaption(OnlyOnePageCheckBox->isChecked());
  // Kinds 2 and -1 leave the labels as the last activation set them.
  if (kind == 3 || kind == 4) SetHokoCaption(false);
  // The help of the kind searched for.
  const char* topic = kind == 2   ? shell::topic::kFindDate
                      : kind == 3 ? shell::topic::kFindTitle
                      : kind == 4 ? shell::topic::kFindSubtitle
                      : kind == 5 ? shell::topic::kFindImage
                      : kind == -1 ? shell::topic::kFindAll
                                   : shell::topic::kFindText;
  // The topic is stored on the dialog, so the help button and F1 anywhere inside it show this
  // topic, since HelpTopicOf walks up to the dialog.
  shell::SetHelpTopic(this, topic);
}

// When date is true, match case, current page only, the directions and the hints are hidden,
// leaving only the relabelled input box; the fixed size constraint then shrinks the dialog.
void TFindForm::ShowDateLayout(bool date) {
  Label2->setText(date ? QStringLiteral("検索年月日") : QStringLiteral("検索文字列"));
  MatchCaseCheckBox->setVisible(!date);
  OnlyOnePageCheckBox->setVisible(!date);
  direction_box_->setVisible(!date);
  hints_->setVisible(!date);
}

QString TFindForm::Input() const { return FindMojiEdit->currentText(); }

// For example, with FromLastRadioButton checked, Forward is false and FromEdge is true: a backward
// walk that starts at the last page.
bool TFindForm::Forward() const {
  return NextRadioButton->isChecked() || FromTopRadioButton->isChecked();
}

bool TFindForm::FromEdge() const {
  return FromTopRadioButton->isChecked() || FromLastRadioButton->isChecked();
}

// Focus and selection are set after the base show, so typing at once replaces the proposed string.
void TFindForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  FindMojiEdit->setFocus();
  FindMojiEdit->lineEdit()->selectAll();
}

}  // namespace sk::search
