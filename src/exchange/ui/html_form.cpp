/*
 * The dialog for the HTML export options builds its controls once in the constructor, loads them
 * from the shared HtmlSettings each time it is shown, and writes them back only on OK. The three
 * fonts are edited in working copies (honbun_, page_title_, document_title_), so a cancelled
 * dialog leaves the settings untouched. OkBitBtnClick copies those copies back and parses the
 * number fields, using fixed defaults when the text does not parse. SetEnabled ties the picture
 * and page-count controls to their check boxes and radio buttons, and it runs again on each
 * toggle.
 */
#include "exchange/ui/html_form.h"

#include <QCheckBox>
#include <QColor>
#include <QDir>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "shell/dialog_buttons.h"
#include "shell/help.h"
#include "shell/prompter.h"
#include "convert/cp932.h"
#include "editor/text_positions.h"
#include "editor/ui/text_area.h"
#include "exchange/ui/save_text_form.h"

namespace sk::exchange {

namespace {

// Takes the CP932 family name, then the size only when it is positive (otherwise QFont's default
// size stays), then the stored style bits.
QFont QFontOf(const HtmlFont& f) {
  QFont font(cp932::Decode(f.Name));
  if (f.Size > 0) font.setPointSizeF(f.Size);
  editor::SetFontStyle(&font, f.Style);
  return font;
}

// Uses 15 significant digits in 'g' form, so a stored 2.5 shows as "2.5" with no trailing zeros,
// and 0.1 shows as "0.1" rather than the 17-digit rounding noise.
QString Number(double v) { return QString::number(v, 'g', 15); }

}  // namespace

// Shows the font and its colour on the sample label; the colour is stored as a BGR integer and
// converted before it goes into the palette.
void ShowHtmlFont(const HtmlFont& font, QLabel* sample) {
  sample->setFont(QFontOf(font));
  QPalette pal = sample->palette();
  pal.setColor(QPalette::WindowText, editor::ColorFromBgr(uint32_t(font.Color)));
  sample->setPalette(pal);
}

// Lays out two columns (fonts and titles on the left; spacing, pictures and pages on the right)
// above the file-name row and the dialog buttons. The radio defaults set at the end are
// overwritten by FormActivate when the dialog is shown.
THTMLForm::THTMLForm(shell::Prompter& prompter, HtmlSettings& s, const QStringList& captions,
                     QWidget* parent)
    : QDialog(parent), prompter_(prompter), s_(s) {
  setObjectName(QStringLiteral("HTMLForm"));
  setWindowTitle(QStringLiteral("HTMLの書式"));
  setModal(true);
  // The folder that is current at construction becomes the file chooser's starting folder.
  StartDir = QDir::currentPath();
  auto* box = new QVBoxLayout(this);

  // Left: the fonts, the document title and the page title line.
  auto* font_group = new QGroupBox(QStringLiteral("フォント"));
  auto* font_grid = new QGridLayout(font_group);
  HonbunFontButton = Button("HonbunFontButton", QStringLiteral("本文テキスト"));
  PageTitleFontButton = Button("PageTitleFontButton", QStringLiteral("ページタイトル"));
  DocumentTitleFontButton =
      Button("DocumentTitleFontButton", QStringLiteral("ドキュメントタイトル"));
  HonbunSampleLabel = new QLabel(QStringLiteral("サンプルABab"));
  HonbunSampleLabel->setObjectName(QStringLiteral("HonbunSampleLabel"));
  PageTitleSampleLabel = new QLabel(QStringLiteral("サンプルABab"));
  PageTitleSampleLabel->setObjectName(QStringLiteral("PageTitleSampleLabel"));
  DocumentTitleSampleLabel = new QLabel(QStringLiteral("サンプルABab"));
  DocumentTitleSampleLabel->setObjectName(QStringLiteral("DocumentTitleSampleLabel"));
  int row = 0;
  // Each button and its sample label share one grid row, rows 0 to 2, with the sample wide enough
  // to show the text.
  for (auto [button, sample] : {std::pair{HonbunFontButton, HonbunSampleLabel},
                                std::pair{PageTitleFontButton, PageTitleSampleLabel},
                                std::pair{DocumentTitleFontButton, DocumentTitleSampleLabel}}) {
    sample->setMinimumWidth(200);
    font_grid->addWidget(button, row, 0);
    font_grid->addWidget(sample, row, 1);
    ++row;
  }
  // The last argument caps the chosen point size: 20 for body text, 30 for both titles.
  connect(HonbunFontButton, &QPushButton::clicked, this,
          [this] { ChooseFont(&honbun_, HonbunSampleLabel, 20); });
  connect(PageTitleFontButton, &QPushButton::clicked, this,
          [this] { ChooseFont(&page_title_, PageTitleSampleLabel, 30); });
  connect(DocumentTitleFontButton, &QPushButton::clicked, this,
          [this] { ChooseFont(&document_title_, DocumentTitleSampleLabel, 30); });

  auto* doc_group = new QGroupBox(QStringLiteral("ドキュメントタイトル"));
  auto* doc_row = new QHBoxLayout(doc_group);
  DocumentTitleEdit = new QLineEdit;
  DocumentTitleEdit->setObjectName(QStringLiteral("DocumentTitleEdit"));
  doc_row->addWidget(DocumentTitleEdit);

  // PageTitleGroup creates the four title-line check boxes through the out-pointers, labelled from
  // the caller's captions.
  QGroupBox* title_group =
      PageTitleGroup(captions, &TitleCheckBox, &ChoshaCheckBox, &DateCheckBox, &UserNameCheckBox);

  auto* left = new QVBoxLayout;
  left->addWidget(font_group);
  left->addWidget(doc_group);
  left->addWidget(title_group);
  left->addStretch(1);

  // Right: spacing, pictures, pages.
  auto* space_group = new QGroupBox(QStringLiteral("間隔"));
  auto* space_grid = new QGridLayout(space_group);
  GyokanEdit = shell::NumberEdit("GyokanEdit");
  PageKanEdit = shell::NumberEdit("PageKanEdit");
  space_grid->addWidget(new QLabel(QStringLiteral("行間隔")), 0, 0);
  space_grid->addWidget(GyokanEdit, 0, 1);
  space_grid->addWidget(new QLabel(QStringLiteral("mm")), 0, 2);
  space_grid->addWidget(new QLabel(QStringLiteral("ページ間隔")), 1, 0);
  space_grid->addWidget(PageKanEdit, 1, 1);
  space_grid->addWidget(new QLabel(QStringLiteral("行")), 1, 2);
  space_grid->setColumnStretch(3, 1);

  auto* gazo_group = new QGroupBox(QStringLiteral("画像"));
  auto* gazo_box = new QVBoxLayout(gazo_group);
  GazoCheckBox = Check("GazoCheckBox", QStringLiteral("画像を表示"));
  gazo_box->addWidget(GazoCheckBox);
  auto* pos_row = new QHBoxLayout;
  LeftRadioButton = Radio("LeftRadioButton", QStringLiteral("左端"));
  CenterRadioButton = Radio("CenterRadioButton", QStringLiteral("中央"));
  RightRadioButton = Radio("RightRadioButton", QStringLiteral("右端"));
  pos_row->addSpacing(16);
  pos_row->addWidget(LeftRadioButton);
  pos_row->addWidget(CenterRadioButton);
  pos_row->addWidget(RightRadioButton);
  pos_row->addStretch(1);
  gazo_box->addLayout(pos_row);
  auto* width_grid = new QGridLayout;
  ToSmallCheckBox = Check("ToSmallCheckBox", QStringLiteral("大きい画像を縮小  最大幅"));
  ToLargeCheckBox = Check("ToLargeCheckBox", QStringLiteral("小さい画像を拡大  最小幅"));
  GazoMaxWidthEdit = shell::NumberEdit("GazoMaxWidthEdit");
  GazoMinWidthEdit = shell::NumberEdit("GazoMinWidthEdit");
  width_grid->setColumnMinimumWidth(0, 16);
  width_grid->addWidget(ToSmallCheckBox, 0, 1);
  width_grid->addWidget(GazoMaxWidthEdit, 0, 2);
  width_grid->addWidget(new QLabel(QStringLiteral("mm")), 0, 3);
  width_grid->addWidget(ToLargeCheckBox, 1, 1);
  width_grid->addWidget(GazoMinWidthEdit, 1, 2);
  width_grid->addWidget(new QLabel(QStringLiteral("mm")), 1, 3);
  width_grid->setColumnStretch(4, 1);
  gazo_box->addLayout(width_grid);
  // Any of these three toggles changes which picture controls may be edited, so the enabling is
  // recomputed.
  for (QCheckBox* c : {GazoCheckBox, ToSmallCheckBox, ToLargeCheckBox})
    connect(c, &QCheckBox::toggled, this, [this] { SetEnabled(); });

  // PageRangeGroup fills in the page radios and the count edit through out-pointers; only the
  // current-page radio's toggle decides whether the count edit is enabled.
  QGroupBox* page_group = PageRangeGroup("NowPageRadioButton", &AllPageRadioButton,
                                         &NowPageRadioButton, &PageCountEdit);
  connect(NowPageRadioButton, &QRadioButton::toggled, this, [this] { SetEnabled(); });

  auto* right = new QVBoxLayout;
  right->addWidget(space_group);
  right->addWidget(gazo_group);
  right->addWidget(page_group);
  right->addStretch(1);

  auto* columns = new QHBoxLayout;
  columns->addLayout(left);
  columns->addLayout(right);
  box->addLayout(columns);

  auto* file_group = new QGroupBox(QStringLiteral("出力するHTMLファイル名"));
  auto* file_row = new QHBoxLayout(file_group);
  FileNameEdit = new QLineEdit;
  FileNameEdit->setObjectName(QStringLiteral("FileNameEdit"));
  FileNameDialogButton = Button("FileNameDialogButton", QStringLiteral("..."));
  FileNameDialogButton->setFixedWidth(32);
  connect(FileNameDialogButton, &QPushButton::clicked, this,
          [this] { FileNameDialogButtonClick(); });
  file_row->addWidget(FileNameEdit, 1);
  file_row->addWidget(FileNameDialogButton);
  box->addWidget(file_group);

  box->addLayout(shell::DialogButtonRow(this, shell::topic::kExportHtml, [this] { OkBitBtnClick(); }));
  // The dialog takes the size of its contents and cannot be resized.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  AllPageRadioButton->setChecked(true);
  RightRadioButton->setChecked(true);
  SetEnabled();
}

// Picture position and scaling boxes need "display pictures" checked; each width edit also needs
// its own scaling box; the page count applies only to the current-page range.
void THTMLForm::SetEnabled() {
  const bool gazo = GazoCheckBox->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{
           LeftRadioButton, CenterRadioButton, RightRadioButton, ToSmallCheckBox, ToLargeCheckBox})
    w->setEnabled(gazo);
  GazoMaxWidthEdit->setEnabled(gazo && ToSmallCheckBox->isChecked());
  GazoMinWidthEdit->setEnabled(gazo && ToLargeCheckBox->isChecked());
  PageCountEdit->setEnabled(NowPageRadioButton->isChecked());
}

// Reloads every control from the settings on each show, so edits from a cancelled earlier showing
// are dropped. GazoDispPos 1 selects left, 2 centre, and any other value right.
void THTMLForm::FormActivate() {
  honbun_ = s_.Honbun;
  page_title_ = s_.PageTitle;
  document_title_ = s_.DocumentTitle;
  ShowHtmlFont(honbun_, HonbunSampleLabel);
  ShowHtmlFont(page_title_, PageTitleSampleLabel);
  ShowHtmlFont(document_title_, DocumentTitleSampleLabel);
  DocumentTitleEdit->setText(cp932::Decode(s_.DocumentTitleText));
  TitleCheckBox->setChecked(s_.TitleTitle);
  ChoshaCheckBox->setChecked(s_.TitleChosha);
  DateCheckBox->setChecked(s_.TitleDate);
  UserNameCheckBox->setChecked(s_.TitleUserName);
  GyokanEdit->setText(Number(s_.Gyokan));
  PageKanEdit->setText(QString::number(s_.Pagekan));
  GazoCheckBox->setChecked(s_.DispGazo);
  (s_.GazoDispPos == 1   ? LeftRadioButton
   : s_.GazoDispPos == 2 ? CenterRadioButton
                         : RightRadioButton)
      ->setChecked(true);
  ToSmallCheckBox->setChecked(s_.GazoToSmall);
  GazoMaxWidthEdit->setText(Number(s_.GazoMaxWidth));
  ToLargeCheckBox->setChecked(s_.GazoToLarge);
  GazoMinWidthEdit->setText(Number(s_.GazoMinWidth));
  (s_.AllPage ? AllPageRadioButton : NowPageRadioButton)->setChecked(true);
  PageCountEdit->setText(QString::number(s_.PageCount));
  FileNameEdit->setText(cp932::Decode(s_.HTMLFileName));
  SetEnabled();
}

// Writes each control back. A number field that fails to parse gets a fixed default: for example,
// "abc" as line spacing saves 2.0, and the page gap becomes 2, the maximum width 50.0, the minimum
// width 30.0 and the page count 1. Position is written as 1, 2 or 3, which FormActivate reads back
// the same way. accept() closes the dialog only after every field is stored.
void THTMLForm::OkBitBtnClick() {
  s_.Honbun = honbun_;
  s_.PageTitle = page_title_;
  s_.DocumentTitle = document_title_;
  s_.DocumentTitleText = cp932::EncodeReplacing(DocumentTitleEdit->text());
  s_.TitleTitle = TitleCheckBox->isChecked();
  s_.TitleChosha = ChoshaCheckBox->isChecked();
  s_.TitleDate = DateCheckBox->isChecked();
  s_.TitleUserName = UserNameCheckBox->isChecked();
  if (!ParseDouble(GyokanEdit->text(), &s_.Gyokan)) s_.Gyokan = 2.0;
  if (!ParseInt(PageKanEdit->text(), &s_.Pagekan)) s_.Pagekan = 2;
  s_.DispGazo = GazoCheckBox->isChecked();
  s_.GazoDispPos = LeftRadioButton->isChecked() ? 1 : CenterRadioButton->isChecked() ? 2 : 3;
  s_.GazoToSmall = ToSmallCheckBox->isChecked();
  if (!ParseDouble(GazoMaxWidthEdit->text(), &s_.GazoMaxWidth)) s_.GazoMaxWidth = 50.0;
  s_.GazoToLarge = ToLargeCheckBox->isChecked();
  if (!ParseDouble(GazoMinWidthEdit->text(), &s_.GazoMinWidth)) s_.GazoMinWidth = 30.0;
  s_.AllPage = AllPageRadioButton->isChecked();
  if (!ParseInt(PageCountEdit->text(), &s_.PageCount)) s_.PageCount = 1;
  s_.HTMLFileName = cp932::EncodeReplacing(FileNameEdit->text());
  accept();
}

// Nothing changes when the chooser is cancelled. Otherwise the family, colour and style are
// stored. A size of exactly 10 is stored as 10.5, and other sizes are capped at max_size: with a
// cap of 20, 24 becomes 20 and 12 stays 12. A non-positive pointSizeF, which Qt returns for a
// pixel-sized font, keeps the old size.
void THTMLForm::ChooseFont(HtmlFont* font, QLabel* sample, double max_size) {
  QFont f = QFontOf(*font);
  QColor color = editor::ColorFromBgr(uint32_t(font->Color));
  if (!prompter_.ChooseFont(&f, &color)) return;
  font->Name = cp932::EncodeReplacing(f.family());
  font->Color = int(editor::BgrFromColor(color));
  font->Style = editor::FontStyleBits(f);
  const double size = f.pointSizeF();
  if (size > 0) font->Size = size == 10 ? 10.5 : std::min(size, max_size);
  ShowHtmlFont(*font, sample);
}

// The chosen name goes straight into FileNameEdit, starting in StartDir; the filter is a
// description and patterns separated by a pipe, with HTML as the default extension.
void THTMLForm::FileNameDialogButtonClick() {
  ChooseSaveFileInto(prompter_, QStringLiteral("出力するHTMLファイル名"),
                     QStringLiteral("HTMLﾌｧｲﾙ(*.HTML,*.HTM)|*.HTML;*.HTM"), QStringLiteral("HTML"),
                     StartDir, FileNameEdit);
}

// Lets the base class show the dialog first, then loads the values and centres the dialog on the
// screen.
void THTMLForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  FormActivate();
  shell::CentreOnScreen(*this);
}

}  // namespace sk::exchange
