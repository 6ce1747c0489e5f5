/*
 * Builds and runs the TeX export dialog, which edits a TexSettings held by reference. Paper,
 * orientation, writing direction, font size, columns and document class are radio groups; spacing
 * and margins are number boxes; there are also three text substitutions, a list of files to
 * \input, the page title items, the page range, the output file and a document title.
 * TexRadioGroup wraps a group box around a QButtonGroup whose ids are the item positions, so the
 * settings store plain indices. The constructor only builds controls. showEvent calls FormActivate
 * to load the settings each time, and OkBitBtnClick writes them back, using a default-constructed
 * TexSettings for any number that does not parse.
 */
#include "exchange/ui/tex_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "shell/dialog_buttons.h"
#include "shell/help.h"
#include "shell/prompter.h"
#include "convert/cp932.h"
#include "convert/sjis.h"
#include "exchange/ui/save_text_form.h"

namespace sk::exchange {

namespace {

// Uses up to 15 significant digits in the shorter of fixed or exponent form, so 2.5 shows as "2.5"
// and 1e20 as "1e+20". Values such as 0.1 show without the trailing digits a 17-digit form would
// add.
QString Number(double v) { return QString::number(v, 'g', 15); }

// A number box with its label before and its unit after, on one row of a grid.
void AddNumberRow(QGridLayout* grid, int row, const QString& label, QLineEdit* edit,
                  const QString& unit) {
  grid->addWidget(new QLabel(label), row, 0);
  grid->addWidget(edit, row, 1);
  grid->addWidget(new QLabel(unit), row, 2);
}

// Empty text, words or a non-finite value all give the fallback. Since v starts as the fallback,
// either branch returns it in those cases.
double NumberOr(const QLineEdit* edit, double fallback) {
  double v = fallback;
  return ParseDouble(edit->text(), &v) ? v : fallback;
}

}  // namespace

// Ids are the item positions, 0 for the first, so checkedId returns the same index the settings
// store. QButtonGroup's default exclusivity keeps the choice to a single button.
TexRadioGroup::TexRadioGroup(const char* name, const QString& title, const QStringList& items)
    : QGroupBox(title), group_(new QButtonGroup(this)) {
  setObjectName(QLatin1String(name));
  auto* box = new QVBoxLayout(this);
  for (int i = 0; i < items.size(); ++i) {
    auto* r = new QRadioButton(items[i]);
    group_->addButton(r, i);
    box->addWidget(r);
  }
  box->addStretch(1);
}

// Returns -1 when no button is checked.
int TexRadioGroup::ItemIndex() const { return group_->checkedId(); }

void TexRadioGroup::SetItemIndex(int index) {
  // An index with no button, negative or past the last item, leaves the current choice unchanged.
  if (QRadioButton* r = Button(index)) r->setChecked(true);
}

QRadioButton* TexRadioGroup::Button(int index) const {
  // The cast holds because the constructor adds only QRadioButtons to the group.
  return static_cast<QRadioButton*>(group_->button(index));
}

TTeXForm::TTeXForm(shell::Prompter& prompter, TexSettings& s, const QStringList& captions,
                   QWidget* parent)
    : QDialog(parent), prompter_(prompter), s_(s) {
  setObjectName(QStringLiteral("TeXForm"));
  setWindowTitle(QStringLiteral("TeXの書式"));
  setModal(true);
  // StartDir is the folder the file dialog falls back to when the TeX file box has no existing
  // folder.
  StartDir = QDir::currentPath();
  auto* box = new QVBoxLayout(this);

  YoshiRadioGroup =
      new TexRadioGroup("YoshiRadioGroup", QStringLiteral("用紙"), {"A4", "A5", "B4", "B5"});
  YoshiMukiRadioGroup = new TexRadioGroup("YoshiMukiRadioGroup", QStringLiteral("用紙の向き"),
                                          {QStringLiteral("縦置き"), QStringLiteral("横置き")});
  MojiHokoRadioGroup = new TexRadioGroup("MojiHokoRadioGroup", QStringLiteral("文字方向"),
                                         {QStringLiteral("横書き"), QStringLiteral("縦書き")});
  MojiSizeRadioGroup = new TexRadioGroup("MojiSizeRadioGroup", QStringLiteral("文字サイズ"),
                                         {"10pt", "11pt", "12pt"});
  DangumiRadioGroup = new TexRadioGroup("DangumiRadioGroup", QStringLiteral("段組"),
                                        {QStringLiteral("１段組"), QStringLiteral("２段組")});
  StyleRadioGroup = new TexRadioGroup("StyleRadioGroup", QStringLiteral("スタイル"),
                                      {"article", "report", "book"});
  auto* groups = new QHBoxLayout;
  for (TexRadioGroup* g : {YoshiRadioGroup, YoshiMukiRadioGroup, MojiHokoRadioGroup,
                           MojiSizeRadioGroup, DangumiRadioGroup, StyleRadioGroup})
    groups->addWidget(g);
  box->addLayout(groups);
  // Column spacing matters only for two columns, so every change of the column choice re-checks
  // whether DankanEdit is enabled.
  connect(DangumiRadioGroup->Group(), &QButtonGroup::idToggled, this, [this] { SetEnabled(); });

  // Spacing, margins and the substitutions side by side.
  auto* space_group = new QGroupBox(QStringLiteral("間隔"));
  auto* space_grid = new QGridLayout(space_group);
  GyokanEdit = shell::NumberEdit("GyokanEdit");
  DankanEdit = shell::NumberEdit("DankanEdit");
  PageKanEdit = shell::NumberEdit("PageKanEdit");
  ParIndentEdit = shell::NumberEdit("ParIndentEdit");
  AddNumberRow(space_grid, 0, QStringLiteral("行間隔"), GyokanEdit, QStringLiteral("mm"));
  AddNumberRow(space_grid, 1, QStringLiteral("段間隔"), DankanEdit, QStringLiteral("mm"));
  AddNumberRow(space_grid, 2, QStringLiteral("ページ間隔"), PageKanEdit, QStringLiteral("mm"));
  AddNumberRow(space_grid, 3, QStringLiteral("段落頭字下げ"), ParIndentEdit,
               QStringLiteral("文字"));

  auto* margin_group = new QGroupBox(QStringLiteral("マージン"));
  auto* margin_grid = new QGridLayout(margin_group);
  LeftMarginEdit = shell::NumberEdit("LeftMarginEdit");
  RightMarginEdit = shell::NumberEdit("RightMarginEdit");
  TopMarginEdit = shell::NumberEdit("TopMarginEdit");
  BottomMarginEdit = shell::NumberEdit("BottomMarginEdit");
  AddNumberRow(margin_grid, 0, QStringLiteral("左マージン"), LeftMarginEdit, QStringLiteral("mm"));
  AddNumberRow(margin_grid, 1, QStringLiteral("右マージン"), RightMarginEdit, QStringLiteral("mm"));
  AddNumberRow(margin_grid, 2, QStringLiteral("上マージン"), TopMarginEdit, QStringLiteral("mm"));
  AddNumberRow(margin_grid, 3, QStringLiteral("下マージン"), BottomMarginEdit,
               QStringLiteral("mm"));

  auto* henkan_group = new QGroupBox(QStringLiteral("変換"));
  auto* henkan_box = new QVBoxLayout(henkan_group);
  CommaHenkanCheckBox = Check("CommaHenkanCheckBox", QStringLiteral("「，」 → 「、」"));
  NumHenkanCheckBox = Check("NumHenkanCheckBox", QStringLiteral("全角数字 → 漢数字"));
  KaigyoHenkanCheckBox = Check("KaigyoHenkanCheckBox", QStringLiteral("改行 → ダブル改行"));
  for (QCheckBox* c : {CommaHenkanCheckBox, NumHenkanCheckBox, KaigyoHenkanCheckBox})
    henkan_box->addWidget(c);
  henkan_box->addStretch(1);

  auto* numbers = new QHBoxLayout;
  numbers->addWidget(space_group);
  numbers->addWidget(margin_group);
  numbers->addWidget(henkan_group, 1);
  box->addLayout(numbers);

  // The files to \input on the left; the page title line and the pages on the right.
  auto* input_group = new QGroupBox(QStringLiteral("インプット・ファイル名"));
  auto* input_box = new QVBoxLayout(input_group);
  InputFileNameMemo = new QPlainTextEdit;
  InputFileNameMemo->setObjectName(QStringLiteral("InputFileNameMemo"));
  InputFileNameMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  InputFileNameMemo->setMinimumHeight(72);
  // As tall as the groups beside it.
  InputFileNameMemo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
  input_box->addWidget(InputFileNameMemo);

  QGroupBox* title_group =
      PageTitleGroup(captions, &TitleCheckBox, &ChoshaCheckBox, &DateCheckBox, &UserNameCheckBox);

  QGroupBox* page_group = PageRangeGroup("NowPageRadioButton", &AllPageRadioButton,
                                         &NowPageRadioButton, &PageCountEdit);
  // Toggling the current-page button either way updates PageCountEdit's enabled state.
  connect(NowPageRadioButton, &QRadioButton::toggled, this, [this] { SetEnabled(); });

  auto* right = new QVBoxLayout;
  right->addWidget(title_group);
  right->addWidget(page_group);
  auto* middle = new QHBoxLayout;
  middle->addWidget(input_group, 1);
  middle->addLayout(right);
  box->addLayout(middle);

  auto* file_group = new QGroupBox(QStringLiteral("出力するＴｅＸファイル名"));
  auto* file_row = new QHBoxLayout(file_group);
  TeXFileNameEdit = new QLineEdit;
  TeXFileNameEdit->setObjectName(QStringLiteral("TeXFileNameEdit"));
  SpeedButton1 = new QPushButton(QStringLiteral("..."));
  SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
  SpeedButton1->setFixedWidth(32);
  connect(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
  file_row->addWidget(TeXFileNameEdit, 1);
  file_row->addWidget(SpeedButton1);
  box->addWidget(file_group);

  auto* doc_group = new QGroupBox(QStringLiteral("ドキュメント・タイトル"));
  auto* doc_row = new QHBoxLayout(doc_group);
  DocumentTitleEdit = new QLineEdit;
  DocumentTitleEdit->setObjectName(QStringLiteral("DocumentTitleEdit"));
  doc_row->addWidget(DocumentTitleEdit, 1);
  doc_row->addWidget(new QLabel(QStringLiteral("（ない場合には空白のまま）")));
  box->addWidget(doc_group);

  box->addLayout(shell::DialogButtonRow(this, shell::topic::kExportTex, [this] { OkBitBtnClick(); }));
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  // Every group starts on its first item, so none is left unchecked before FormActivate loads the
  // stored indices.
  for (TexRadioGroup* g : {YoshiRadioGroup, YoshiMukiRadioGroup, MojiHokoRadioGroup,
                           MojiSizeRadioGroup, DangumiRadioGroup, StyleRadioGroup})
    g->SetItemIndex(0);
  AllPageRadioButton->setChecked(true);
  SetEnabled();
}

void TTeXForm::SetEnabled() {
  // Index 1 is "２段組"; a single column disables the column spacing box.
  DankanEdit->setEnabled(DangumiRadioGroup->ItemIndex() == 1);
  PageCountEdit->setEnabled(NowPageRadioButton->isChecked());
}

void TTeXForm::FormActivate() {
  // A stored index outside a group's range keeps the group's existing choice, which is the first
  // item on the first showing.
  YoshiRadioGroup->SetItemIndex(s_.Yoshi);
  YoshiMukiRadioGroup->SetItemIndex(s_.YoshiMuki);
  MojiHokoRadioGroup->SetItemIndex(s_.MojiHoko);
  MojiSizeRadioGroup->SetItemIndex(s_.MojiSize);
  DangumiRadioGroup->SetItemIndex(s_.Dangumi);
  StyleRadioGroup->SetItemIndex(s_.Style);
  GyokanEdit->setText(Number(s_.Gyokan));
  DankanEdit->setText(Number(s_.Dankan));
  PageKanEdit->setText(Number(s_.Pagekan));
  LeftMarginEdit->setText(Number(s_.LeftMargin));
  RightMarginEdit->setText(Number(s_.RightMargin));
  TopMarginEdit->setText(Number(s_.TopMargin));
  BottomMarginEdit->setText(Number(s_.BottomMargin));
  ParIndentEdit->setText(Number(s_.ParIndent));
  QStringList lines;
  // Each stored input file name becomes one line of the memo.
  for (const std::string& l : s_.InputFileName) lines << cp932::Decode(l);
  InputFileNameMemo->setPlainText(lines.join(QLatin1Char('\n')));
  TeXFileNameEdit->setText(cp932::Decode(s_.TeXFileName));
  DocumentTitleEdit->setText(cp932::Decode(s_.DocumentTitle));
  TitleCheckBox->setChecked(s_.TitleTitle);
  ChoshaCheckBox->setChecked(s_.TitleChosha);
  DateCheckBox->setChecked(s_.TitleDate);
  UserNameCheckBox->setChecked(s_.TitleUserName);
  (s_.AllPage ? AllPageRadioButton : NowPageRadioButton)->setChecked(true);
  // PageCount is shown exactly as stored; unlike the text dialog, there is no empty-box case.
  PageCountEdit->setText(QString::number(s_.PageCount));
  CommaHenkanCheckBox->setChecked(s_.CommaHenkan);
  NumHenkanCheckBox->setChecked(s_.NumHenkan);
  KaigyoHenkanCheckBox->setChecked(s_.KaigyoHenkan);
  SetEnabled();
}

void TTeXForm::OkBitBtnClick() {
  const TexSettings d;  // the defaults
  // max(0, ...) turns the -1 of a group with nothing checked into the first item.
  s_.Yoshi = std::max(0, YoshiRadioGroup->ItemIndex());
  s_.YoshiMuki = std::max(0, YoshiMukiRadioGroup->ItemIndex());
  s_.MojiHoko = std::max(0, MojiHokoRadioGroup->ItemIndex());
  s_.MojiSize = std::max(0, MojiSizeRadioGroup->ItemIndex());
  s_.Dangumi = std::max(0, DangumiRadioGroup->ItemIndex());
  s_.Style = std::max(0, StyleRadioGroup->ItemIndex());
  // Each box that does not parse takes the value from the default-constructed d, not the previous
  // setting. For example, clearing the left margin box stores d.LeftMargin.
  s_.Gyokan = NumberOr(GyokanEdit, d.Gyokan);
  s_.Dankan = NumberOr(DankanEdit, d.Dankan);
  s_.Pagekan = NumberOr(PageKanEdit, d.Pagekan);
  s_.LeftMargin = NumberOr(LeftMarginEdit, d.LeftMargin);
  s_.RightMargin = NumberOr(RightMarginEdit, d.RightMargin);
  s_.TopMargin = NumberOr(TopMarginEdit, d.TopMargin);
  s_.BottomMargin = NumberOr(BottomMarginEdit, d.BottomMargin);
  s_.ParIndent = NumberOr(ParIndentEdit, d.ParIndent);
  s_.InputFileName.clear();
  // The memo is split on '\n' and then one trailing empty entry is dropped. So "a.tex\nb.tex\n"
  // gives two names and an empty memo gives none, while blank lines in the middle are kept as
  // empty names.
  QStringList lines = InputFileNameMemo->toPlainText().split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  for (const QString& l : lines) s_.InputFileName.push_back(cp932::EncodeReplacing(l));
  // Only the name itself decides whether an extension is missing: a dot in a folder does not.
  QString file = TeXFileNameEdit->text();
  // lastIndexOf returns -1 when there is no slash, so mid(0) takes the whole text.
  // "out/v1.2/report" gets ".tex"; "report.TEX" is left alone; an empty box, or one ending in "/",
  // gets nothing added.
  const QString name = file.mid(file.lastIndexOf(QLatin1Char('/')) + 1);
  if (!name.isEmpty() && !name.contains(QLatin1Char('.'))) file += QStringLiteral(".tex");
  s_.TeXFileName = cp932::EncodeReplacing(file);
  // Blanks as the rest of the program trims them: half-width only.
  s_.DocumentTitle =
      std::string(sjis::TrimBlanks(cp932::EncodeReplacing(DocumentTitleEdit->text())));
  s_.TitleTitle = TitleCheckBox->isChecked();
  s_.TitleChosha = ChoshaCheckBox->isChecked();
  s_.TitleDate = DateCheckBox->isChecked();
  s_.TitleUserName = UserNameCheckBox->isChecked();
  s_.AllPage = AllPageRadioButton->isChecked();
  // A page count that does not parse takes the default's PageCount.
  if (!ParseInt(PageCountEdit->text(), &s_.PageCount)) s_.PageCount = d.PageCount;
  s_.CommaHenkan = CommaHenkanCheckBox->isChecked();
  s_.NumHenkan = NumHenkanCheckBox->isChecked();
  s_.KaigyoHenkan = KaigyoHenkanCheckBox->isChecked();
  accept();
}

void TTeXForm::SpeedButton1Click() {
  // Only the box is filled here; TeXFileName is stored when OK is pressed, so cancelling the
  // dialog discards a picked name. That is why the returned flag goes unused.
  ChooseSaveFileInto(prompter_, QStringLiteral("出力するTEXファイル名"),
                     QStringLiteral("TEXﾌｧｲﾙ(*.TEX)|*.TEX"), QStringLiteral("TEX"), StartDir,
                     TeXFileNameEdit);
}

void TTeXForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Reloading on every show throws away edits from an earlier cancelled showing.
  FormActivate();
  shell::CentreOnScreen(*this);
}

}  // namespace sk::exchange
