/*
 * Builds the replace dialog: a search box and a replacement box fed from history, the range
 * (current page or every displayed page), the start position and direction, and the match case and
 * confirm options. FormActivate refills both boxes and matches the start labels to the chosen
 * range before each showing. OK is refused while the search string is empty, and From and To are
 * read once the dialog is accepted. Messages go through the callback given to the constructor,
 * which may be empty.
 */
#include "search/ui/replace_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "shell/dialog_buttons.h"
#include "shell/help.h"
#include "convert/cp932.h"

namespace sk::search {

namespace {

using shell::Named;

// The box is editable but never adds typed text to its own list; its items come only from Fill.
QComboBox* HistoryBox(const char* name) {
  auto* c = Named(new QComboBox, name);
  c->setEditable(true);
  c->setInsertPolicy(QComboBox::NoInsert);
  c->setMinimumWidth(300);
  return c;
}

// The box is cleared first, so repeated activations do not pile up items; an empty history still
// leaves one empty item at index 0.
void Fill(QComboBox* c, const std::vector<std::string>& history) {
  c->clear();
  for (const std::string& h : history) c->addItem(cp932::Decode(h));
  if (history.empty()) c->addItem(QString());
}

}  // namespace

TReplaceForm::TReplaceForm(QWidget* parent, std::function<void(const QString&)> message)
    : QDialog(parent), message_(std::move(message)) {
  setObjectName(QStringLiteral("ReplaceForm"));
  setWindowTitle(QStringLiteral("置換"));
  auto* box = new QVBoxLayout(this);
  auto* fields = new QFormLayout;
  KensakuEdit = HistoryBox("KensakuEdit");
  ChikanEdit = HistoryBox("ChikanEdit");
  fields->addRow(QStringLiteral("検索文字列"), KensakuEdit);
  fields->addRow(QStringLiteral("置換文字列"), ChikanEdit);
  box->addLayout(fields);

  auto* range = new QGroupBox(QStringLiteral("検索範囲"));
  auto* range_box = new QVBoxLayout(range);
  OnePageRadioButton =
      Named(new QRadioButton(QStringLiteral("現ページのみ")), "OnePageRadioButton");
  AllPageRadioButton = Named(new QRadioButton(QStringLiteral("表示対象になっているすべてのページ")),
                             "AllPageRadioButton");
  range_box->addWidget(OnePageRadioButton);
  range_box->addWidget(AllPageRadioButton);
  // Only clicks relabel the start buttons, since setChecked emits no clicked; FormActivate covers
  // any state set from code.
  connect(OnePageRadioButton, &QRadioButton::clicked, this, [this] { SetRangeCaptions(true); });
  connect(AllPageRadioButton, &QRadioButton::clicked, this, [this] { SetRangeCaptions(false); });

  auto* start = new QGroupBox(QStringLiteral("検索開始位置・方向"));
  auto* start_box = new QVBoxLayout(start);
  FromTopToDownRadioButton = Named(new QRadioButton, "FromTopToDownRadioButton");
  ToDownRadioButton = Named(new QRadioButton, "ToDownRadioButton");
  ToTopRadioButton = Named(new QRadioButton, "ToTopRadioButton");
  start_box->addWidget(FromTopToDownRadioButton);
  start_box->addWidget(ToDownRadioButton);
  start_box->addWidget(ToTopRadioButton);

  auto* options = new QGroupBox(QStringLiteral("オプション"));
  auto* options_box = new QVBoxLayout(options);
  MatchCaseCheckBox =
      Named(new QCheckBox(QStringLiteral("大文字・小文字を区別")), "MatchCaseCheckBox");
  KakuninCheckBox = Named(new QCheckBox(QStringLiteral("置き換えを確認")), "KakuninCheckBox");
  options_box->addWidget(MatchCaseCheckBox);
  options_box->addWidget(KakuninCheckBox);

  auto* groups = new QHBoxLayout;
  groups->addWidget(range);
  groups->addWidget(start);
  groups->addWidget(options);
  box->addLayout(groups);

  // The defaults are current page only, from the top downward, with each replacement confirmed;
  // the captions are then set to match the one-page range.
  OnePageRadioButton->setChecked(true);
  FromTopToDownRadioButton->setChecked(true);
  KakuninCheckBox->setChecked(true);
  SetRangeCaptions(true);

  box->addLayout(shell::DialogButtonRow(this, shell::topic::kReplace, [this] { OkBitBtnClick(); }));
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// When one_page is true, the start buttons are worded from the top of the page or the cursor
// position; when false, from the first page or the current page.
void TReplaceForm::SetRangeCaptions(bool one_page) {
  FromTopToDownRadioButton->setText(one_page ? QStringLiteral("先頭から下方向へ")
                                             : QStringLiteral("先頭ページから末尾方向へ"));
  ToDownRadioButton->setText(one_page ? QStringLiteral("カーソル位置から下方向へ")
                                      : QStringLiteral("現ページ（含む）から末尾方向へ"));
  ToTopRadioButton->setText(one_page ? QStringLiteral("カーソル位置から上方向へ")
                                     : QStringLiteral("現ページ（含む）から先頭方向へ"));
}

void TReplaceForm::FormActivate(const std::vector<std::string>& kensaku,
                                const std::vector<std::string>& chikan) {
  Fill(KensakuEdit, kensaku);
  Fill(ChikanEdit, chikan);
  KensakuEdit->setCurrentIndex(0);
  KensakuEdit->setEditText(KensakuEdit->itemText(0));
  // The replacement history stays in the list, but the edit starts empty on each activation.
  ChikanEdit->setEditText(QString());
  SetRangeCaptions(OnePageRadioButton->isChecked());
}

QString TReplaceForm::From() const { return KensakuEdit->currentText(); }
QString TReplaceForm::To() const { return ChikanEdit->currentText(); }

// An empty search string keeps the dialog open, and the message is shown only when a callback was
// given.
void TReplaceForm::OkBitBtnClick() {
  if (From().isEmpty()) {
    if (message_) message_(QStringLiteral("検索文字列を指定してください。"));
    return;
  }
  accept();
}

// The search box gets focus with its text selected, so typing replaces it.
void TReplaceForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  KensakuEdit->setFocus();
  KensakuEdit->lineEdit()->selectAll();
}

}  // namespace sk::search
