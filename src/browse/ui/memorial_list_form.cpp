/*
 * Builds and runs the memorial day list window over a MemorialDays list that it holds by
 * reference, so every change reaches the caller's list at once. The constructor lays out the grid,
 * the delete button and the add group, whose two date modes are switched by the radio buttons
 * through MonthDateEnabled. FormActivate sorts the list and fills the grid. AddBitBtnClick checks
 * the inputs, adds the entry, sorts, refills and selects the new row. DeleteBitBtnClick removes
 * the selected row after a yes/no question. Both then run the `changed` callback.
 */
#include "browse/ui/memorial_list_form.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "browse/memorial_days.h"
#include "browse/ui/cp932_text.h"
#include "editor/ui/field_edit.h"
#include "shell/dialog_buttons.h"
#include "shell/help.h"
#include "shell/prompter.h"

namespace sk::browse {

namespace {

// Index 0 is 日, so the combo's index plus one gives 1 for 日 through 7 for 土.
const QString kWeekdays = QStringLiteral("日月火水木金土");

// A two-character input built on shell::NumberEdit at width 40; ImhDigitsOnly is only a hint to
// input methods, so AddBitBtnClick still has the text checked.
QLineEdit* NumberEdit(const char* name) {
  auto* e = shell::NumberEdit(name, 40);
  e->setMaxLength(2);
  e->setInputMethodHints(Qt::ImhDigitsOnly);
  return e;
}

}  // namespace

TMemorialListForm::TMemorialListForm(MemorialDays& days, shell::Prompter& prompter,
                                     std::function<void()> changed, QWidget* parent)
    : QDialog(parent), days_(days), prompter_(prompter), changed_(std::move(changed)) {
  setObjectName(QStringLiteral("MemorialListForm"));
  setWindowTitle(QStringLiteral("記念日リスト"));
  setModal(true);

  // Rows come only from Fill; editing is off and one whole row is selected at a time, so
  // currentRow is the row DeleteBitBtnClick acts on.
  MemorialGrid = new QTableWidget(0, 2, this);
  MemorialGrid->setObjectName(QStringLiteral("MemorialGrid"));
  MemorialGrid->setHorizontalHeaderLabels(QStringLiteral("月日\n記念日名").split('\n'));
  MemorialGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  MemorialGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  MemorialGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  MemorialGrid->verticalHeader()->hide();
  MemorialGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Rows are never lower than 17 pixels: a font height of 13 gives 17, a font height of 20 gives
  // 22.
  const int row_height = std::max(17, fontMetrics().height() + 2);
  MemorialGrid->verticalHeader()->setDefaultSectionSize(row_height);
  MemorialGrid->setColumnWidth(0, 99);
  MemorialGrid->setColumnWidth(1, 207);
  MemorialGrid->horizontalHeader()->setStretchLastSection(true);
  MemorialGrid->setWordWrap(false);
  // The 13 entries a user starts with fit without scrolling.
  MemorialGrid->setMinimumSize(99 + 207 + 24, row_height * 15);

  DeleteBitBtn = new QPushButton(QStringLiteral("反転表示行の記念日を削除"));
  DeleteBitBtn->setObjectName(QStringLiteral("DeleteBitBtn"));
  DeleteBitBtn->setAutoDefault(false);

  // The group "記念日を追加".
  auto* add_group = new QGroupBox(QStringLiteral("記念日を追加"));
  // Kept as a FieldEdit so that its CharsReplaced signal, which passes the count of characters
  // replaced by 〓 on paste, can be reported.
  auto* name_edit = new editor::FieldEdit;
  AddNameEdit = name_edit;
  AddNameEdit->setObjectName(QStringLiteral("AddNameEdit"));
  connect(name_edit, &editor::FieldEdit::CharsReplaced, this, [this](int count) {
    prompter_.Inform(
        QStringLiteral("お知らせ"),
        QStringLiteral("保存できない文字 %1 個を「〓」に置き換えて貼りつけました。").arg(count));
  });

  auto* date_group = new QGroupBox(QStringLiteral("月日"));
  AbsoluteRadioButton = new QRadioButton;
  AbsoluteRadioButton->setObjectName(QStringLiteral("AbsoluteRadioButton"));
  RelativeRadioButton = new QRadioButton;
  RelativeRadioButton->setObjectName(QStringLiteral("RelativeRadioButton"));
  AMonthEdit = NumberEdit("AMonthEdit");
  ADayEdit = NumberEdit("ADayEdit");
  RMonthEdit = NumberEdit("RMonthEdit");
  BanComboBox = new QComboBox;
  BanComboBox->setObjectName(QStringLiteral("BanComboBox"));
  // The ordinal passed on is the index plus one, from 1 to 5.
  for (int i = 1; i <= 5; ++i) BanComboBox->addItem(QString::number(i));
  YobiComboBox = new QComboBox;
  YobiComboBox->setObjectName(QStringLiteral("YobiComboBox"));
  for (QChar c : kWeekdays) YobiComboBox->addItem(QString(c));
  // No weekday is chosen at first, so an unchanged combo passes weekday 0 to the input check.
  YobiComboBox->setCurrentIndex(-1);

  auto* dates = new QGridLayout(date_group);
  auto* fixed = new QHBoxLayout;
  fixed->addWidget(AMonthEdit);
  fixed->addWidget(new QLabel(QStringLiteral("月")));
  fixed->addWidget(ADayEdit);
  fixed->addWidget(new QLabel(QStringLiteral("日")));
  fixed->addStretch(1);
  auto* relative = new QHBoxLayout;
  relative->addWidget(RMonthEdit);
  relative->addWidget(new QLabel(QStringLiteral("月 第")));
  relative->addWidget(BanComboBox);
  relative->addWidget(YobiComboBox);
  relative->addWidget(new QLabel(QStringLiteral("曜日")));
  relative->addStretch(1);
  dates->addWidget(AbsoluteRadioButton, 0, 0);
  dates->addLayout(fixed, 0, 1);
  dates->addWidget(RelativeRadioButton, 1, 0);
  dates->addLayout(relative, 1, 1);

  AddBitBtn = new QPushButton(QStringLiteral("追加"));
  AddBitBtn->setObjectName(QStringLiteral("AddBitBtn"));
  auto* add_box = new QVBoxLayout(add_group);
  auto* name_row = new QHBoxLayout;
  name_row->addWidget(new QLabel(QStringLiteral("記念日名")));
  name_row->addWidget(AddNameEdit, 1);
  add_box->addLayout(name_row);
  add_box->addWidget(date_group);
  auto* add_row = new QHBoxLayout;
  add_row->addStretch(1);
  add_row->addWidget(AddBitBtn);
  add_box->addLayout(add_row);

  auto* box = new QVBoxLayout(this);
  box->addWidget(MemorialGrid, 1);
  auto* delete_row = new QHBoxLayout;
  delete_row->addWidget(DeleteBitBtn);
  delete_row->addStretch(1);
  box->addLayout(delete_row);
  box->addWidget(add_group);
  // CloseButtonRow makes the close and help buttons; "終了" runs accept(), which is how the caller
  // tells a stored close from the window's close button.
  box->addLayout(shell::CloseButtonRow(this, QStringLiteral("終了"), shell::topic::kMemorial, [this] { accept(); }));
  // Found by the object names CloseButtonRow gives; findChild yields null if no child has that
  // name.
  CloseBitBtn = findChild<QPushButton*>(QStringLiteral("CloseBitBtn"));
  HelpBitBtn = findChild<QPushButton*>(QStringLiteral("HelpBitBtn"));
  // Enter in the add inputs adds rather than closing the window.
  AddBitBtn->setDefault(true);

  connect(AddBitBtn, &QPushButton::clicked, this, [this] { AddBitBtnClick(); });
  connect(DeleteBitBtn, &QPushButton::clicked, this, [this] { DeleteBitBtnClick(); });
  connect(AbsoluteRadioButton, &QRadioButton::toggled, this, [this] { MonthDateEnabled(); });
  connect(RelativeRadioButton, &QRadioButton::toggled, this, [this] { MonthDateEnabled(); });
  // Starts in fixed-day mode; the explicit MonthDateEnabled call sets the enabled states even if
  // no toggled signal fires.
  AbsoluteRadioButton->setChecked(true);
  MonthDateEnabled();
}

void TMemorialListForm::FormActivate() {
  // Sorted before filling so that grid row r is days_.at(r), which DeleteBitBtnClick relies on.
  days_.Sort();
  Fill(0);
  AddNameEdit->setFocus(Qt::OtherFocusReason);
}

// Rebuilds every row from days_; `select` is clamped to the rows there are, so a negative value
// selects row 0 and one past the end selects the last row.
void TMemorialListForm::Fill(int select) {
  MemorialGrid->clearContents();
  MemorialGrid->setRowCount(days_.size());
  for (int r = 0; r < days_.size(); ++r) {
    MemorialGrid->setItem(r, 0, new QTableWidgetItem(Q(MemorialDateText(days_.at(r)))));
    MemorialGrid->setItem(r, 1, new QTableWidgetItem(Q(MemorialName(days_.at(r)))));
  }
  if (days_.size() > 0) {
    const int row = std::clamp(select, 0, days_.size() - 1);
    MemorialGrid->selectRow(row);
    MemorialGrid->scrollToItem(MemorialGrid->item(row, 0));
  }
  // With an empty list there is no row to delete.
  DeleteBitBtn->setEnabled(days_.size() > 0);
  // Each fill puts the inputs back into fixed-day mode.
  AbsoluteRadioButton->setChecked(true);
  MonthDateEnabled();
}

void TMemorialListForm::MonthDateEnabled() {
  const bool fixed = AbsoluteRadioButton->isChecked();
  AMonthEdit->setEnabled(fixed);
  ADayEdit->setEnabled(fixed);
  RMonthEdit->setEnabled(!fixed);
  BanComboBox->setEnabled(!fixed);
  YobiComboBox->setEnabled(!fixed);
}

// Every input is read whatever the mode; MemorialEntryFromInput decides which of them count.
void TMemorialListForm::AddBitBtnClick() {
  MemorialInput in;
  in.weekday_of_month = RelativeRadioButton->isChecked();
  // The month comes from the edit of the chosen mode; the day always comes from ADayEdit.
  in.month = B(in.weekday_of_month ? RMonthEdit->text() : AMonthEdit->text());
  in.day = B(ADayEdit->text());
  in.ordinal = BanComboBox->currentIndex() + 1;
  in.weekday = YobiComboBox->currentIndex() + 1;
  in.name = B(AddNameEdit->text());
  // No entry comes back for input that cannot be stored; an empty name or 4月31日 are both refused.
  const std::optional<std::string> entry = MemorialEntryFromInput(in);
  if (!entry) {
    QApplication::beep();
    prompter_.Inform(QStringLiteral("お知らせ"),
                     QStringLiteral("入力されているデータが不正です。やり直してください。"));
    return;
  }
  // After sorting, the new entry is looked up by its code to find its row; adding 3月21日 between
  // 1月1日 and 5月3日 selects row 1.
  days_.Add(*entry);
  days_.Sort();
  Fill(days_.FindCode(MemorialCode(*entry)));
  // The ordinal combo keeps its value; the weekday goes back to none.
  for (QLineEdit* e : {AddNameEdit, AMonthEdit, ADayEdit, RMonthEdit}) e->clear();
  YobiComboBox->setCurrentIndex(-1);
  AddNameEdit->setFocus(Qt::OtherFocusReason);  // ready for the next one
  // Runs after the list and grid are updated, so the caller sees the new list.
  if (changed_) changed_();
}

void TMemorialListForm::DeleteBitBtnClick() {
  // currentRow is -1 when no row is selected; the bounds check also covers a grid that is out of
  // step with the list.
  const int row = MemorialGrid->currentRow();
  if (row < 0 || row >= days_.size()) return;
  if (!prompter_.YesNo(QStringLiteral("削除の確認"),
                       QStringLiteral("「") + Q(MemorialName(days_.at(row))) +
                           QStringLiteral("」を削除してもいいですか。")))
    return;
  days_.Remove(row);
  // Selects the row that moved up into the deleted one's place; deleting the last of three rows
  // selects the new last row, row 1.
  Fill(row);
  if (changed_) changed_();
}

}  // namespace sk::browse
