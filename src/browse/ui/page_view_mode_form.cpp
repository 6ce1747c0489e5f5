/*
 * Builds the modal dialog that sets or clears a page's own view mode, fills it from a
 * `ViewModeChoices` before each opening, and reads it back as a `ViewModeChoices` after OK. The
 * constructor creates the radio groups, the indentation box and the button row once and keeps
 * pointers to them in public fields. `FormActivate` must run before each showing, because it
 * resets the range and set/clear groups and saves `page_has_mode_`, which `Choices` hands back
 * unchanged. Clicks on the text-mode group keep the indentation box enabled only in normal mode.
 */
#include "browse/ui/page_view_mode_form.h"

#include <QButtonGroup>
#include <QColor>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/dialog_buttons.h"
#include "shell/help.h"
#include "shell/radio_group.h"

namespace sk::browse {

TPageViewModeForm::TPageViewModeForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("PageViewModeForm"));
  setWindowTitle(QStringLiteral("ページに固有の表示モードを設定／解除"));
  setModal(true);
  auto* box = new QVBoxLayout(this);

  PageRangeRadioGroup = new shell::RadioGroup(
      "PageRangeRadioGroup", QStringLiteral("対象となるページ"),
      {QStringLiteral("現ページのみ"), QStringLiteral("現在選択されている全ページ")});
  SetResetRadioGroup = new shell::RadioGroup(
      "SetResetRadioGroup", QStringLiteral("設定／解除"),
      {QStringLiteral("設定（または変更）する"), QStringLiteral("ページへの設定を解除する")});
  auto* top = new QHBoxLayout;
  top->addWidget(PageRangeRadioGroup);
  top->addWidget(SetResetRadioGroup);
  box->addLayout(top);

  auto* dashes = new QFrame;
  dashes->setObjectName(QStringLiteral("DashedSeparator"));
  dashes->setFixedHeight(2);
  dashes->setStyleSheet(QStringLiteral("#DashedSeparator { border-top: 1px dashed gray; }"));
  box->addWidget(dashes);
  SetorNotLabel = new QLabel;
  SetorNotLabel->setObjectName(QStringLiteral("SetorNotLabel"));
  box->addWidget(SetorNotLabel);

  TextViewRadioGroup =
      new shell::RadioGroup("TextViewRadioGroup", QStringLiteral("テキスト表示モード"),
                            {QStringLiteral("ノーマルモード"), QStringLiteral("箇条書きモード")});
  IndentGroupBox = new QGroupBox(QStringLiteral("インデント文字数(半角文字数)"));
  IndentGroupBox->setObjectName(QStringLiteral("IndentGroupBox"));
  auto* indent = new QHBoxLayout(IndentGroupBox);
  IndentEdit = new QLineEdit;
  IndentEdit->setObjectName(QStringLiteral("IndentEdit"));
  // With the input method off, typing into the box gives plain ASCII directly, though pasted text
  // can still hold other characters, which `Choices` deals with.
  IndentEdit->setAttribute(Qt::WA_InputMethodEnabled, false);
  IndentEdit->setFixedWidth(56);
  IndentRangeLabel = new QLabel(QStringLiteral("(-2～4)"));
  IndentRangeLabel->setObjectName(QStringLiteral("IndentRangeLabel"));
  indent->addWidget(IndentEdit);
  indent->addWidget(IndentRangeLabel);
  indent->addStretch(1);
  HighLightRadioGroup = new shell::RadioGroup("HighLightRadioGroup", QStringLiteral("強調表示"),
                                              {QStringLiteral("する"), QStringLiteral("しない")});
  auto* modes = new QHBoxLayout;
  modes->addWidget(TextViewRadioGroup);
  auto* right = new QVBoxLayout;
  right->addWidget(IndentGroupBox);
  right->addWidget(HighLightRadioGroup);
  modes->addLayout(right);
  box->addLayout(modes);

  // The OK, Cancel and Help buttons come from this shared row, so the `findChild` lookups below
  // only work after it has been added to the dialog.
  box->addLayout(shell::DialogButtonRow(this, shell::topic::kPageViewMode, [this] { OkBitBtnClick(); }));
  OkBitBtn = findChild<QPushButton*>(QStringLiteral("OkBitBtn"));
  CancelBitBtn = findChild<QPushButton*>(QStringLiteral("CancelBitBtn"));
  HelpBitBtn = findChild<QPushButton*>(QStringLiteral("HelpBitBtn"));
  HelpBitBtn->setText(QStringLiteral("ヘルプ"));

  // `idClicked` is sent when the user clicks a button in the group, so switching between normal
  // and itemize mode updates the indentation box straight away.
  connect(TextViewRadioGroup->Group(), &QButtonGroup::idClicked, this,
          [this] { TextViewRadioGroupClick(); });
}

void TPageViewModeForm::FormActivate(const ViewModeChoices& shown) {
  // Saved so that `Choices` can report whether the page already had its own mode; nothing in the
  // dialog changes it.
  page_has_mode_ = shown.page_has_mode;
  // The range and set/clear groups go back to their first item on every opening, so an earlier
  // "all selected pages" or "clear" choice never carries over.
  PageRangeRadioGroup->SetItemIndex(0);
  SetResetRadioGroup->SetItemIndex(0);
  TextViewRadioGroup->SetItemIndex(shown.text_view);
  IndentEdit->setText(QString::fromStdString(shown.indent));
  HighLightRadioGroup->SetItemIndex(shown.highlight);
  // Dark red (128) for a page with its own mode, green (32768) for one without.
  SetorNotLabel->setText(shown.page_has_mode
                             ? QStringLiteral("(現ページは以下のように設定済みです)")
                             : QStringLiteral("(現ページは未設定です)"));
  QPalette pal = SetorNotLabel->palette();
  pal.setColor(QPalette::WindowText, shown.page_has_mode ? QColor(128, 0, 0) : QColor(0, 128, 0));
  SetorNotLabel->setPalette(pal);
  // Brings the indentation box in line with the mode just loaded from `shown`, so it does not
  // depend on a click having happened.
  TextViewRadioGroupClick();
  OkBitBtn->setFocus();
}

void TPageViewModeForm::TextViewRadioGroupClick() {
  const bool normal = TextViewRadioGroup->ItemIndex() == 0;
  IndentEdit->setEnabled(normal);
  IndentRangeLabel->setEnabled(normal);
}

ViewModeChoices TPageViewModeForm::Choices() const {
  ViewModeChoices c;
  c.page_range = PageRangeRadioGroup->ItemIndex();
  c.set_reset = SetResetRadioGroup->ItemIndex();
  c.text_view = TextViewRadioGroup->ItemIndex();
  // Anything but ASCII (a full-width digit) is no whole number: it counts as 0.
  const QString typed = IndentEdit->text();
  bool ascii = true;
  // A single non-ASCII character anywhere rejects the whole text, so "2３" becomes "x". Empty text
  // passes through unchanged.
  for (QChar ch : typed) ascii = ascii && ch.unicode() < 0x80;
  c.indent = ascii ? typed.toStdString() : std::string("x");
  c.highlight = HighLightRadioGroup->ItemIndex();
  c.page_has_mode = page_has_mode_;
  return c;
}

// Only closes the dialog as accepted; the controller reads `Choices` after the dialog returns.
void TPageViewModeForm::OkBitBtnClick() { accept(); }

}  // namespace sk::browse
