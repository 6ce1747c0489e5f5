/*
 * Builds the environment dialog as six tabs of controls and keeps the working values the dialog
 * edits: fonts, colours, highlight styles, the category list and the keyword grids. Each Build*Tab
 * method creates one page; the constructor adds a help button to each page and binds F1 to the
 * help topic of the tab on show. Buttons that pick a font or colour work on copies, write back
 * only when the picker is accepted, set a change flag and repaint the sample panels. The owner
 * fills the fields, sets the callbacks on_ok, on_memorial_color and on_memorial_list, and reads
 * the values back. OK closes the dialog only when on_ok is unset or returns true.
 */
#include "app/ui/kankyo_form.h"

#include <iterator>

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

#include "app/kankyo_rules.h"
#include "convert/cp932.h"
#include "editor/text_positions.h"
#include "editor/ui/highlight_form.h"
#include "editor/ui/text_area.h"
#include "shell/dialog_buttons.h"
#include "shell/help.h"
#include "shell/prompter.h"
#include "shell/radio_group.h"

namespace sk::app {

namespace {

using shell::Named;

QLineEdit* NumberEdit(const char* name, int width = 56) { return shell::NumberEdit(name, width); }

// A framed, centred preview label. Auto-fill is turned on so that the Window colour set by
// PaintSample is painted; without it the background colour would not show.
QLabel* Sample(const char* name, const QString& text) {
  auto* l = Named(new QLabel(text), name);
  l->setFrameShape(QFrame::StyledPanel);
  l->setAlignment(Qt::AlignCenter);
  l->setMinimumSize(120, 36);
  l->setAutoFillBackground(true);
  return l;
}

// Sets the sample's background (Window) and text (WindowText) colours on a copy of its palette,
// then applies the copy.
void PaintSample(QLabel* l, const QColor& back, const QColor& text) {
  QPalette p = l->palette();
  p.setColor(QPalette::Window, back);
  p.setColor(QPalette::WindowText, text);
  l->setPalette(p);
}

// A row of widgets, left-aligned.
QHBoxLayout* Row(std::initializer_list<QWidget*> widgets) {
  // The trailing stretch takes the spare width, so the widgets keep their natural sizes and stay
  // at the left.
  auto* row = new QHBoxLayout;
  for (QWidget* w : widgets) row->addWidget(w);
  row->addStretch(1);
  return row;
}

// Colours are stored in the settings as ints in BGR order; these two convert between that form and
// QColor through the editor's helpers.
QColor FromBgr(int bgr) { return editor::ColorFromBgr(uint32_t(bgr)); }
int ToBgr(const QColor& c) { return int(editor::BgrFromColor(c)); }

// Indexed by highlight kind 0 to 4: comment, bracket, command, keyword A, keyword B.
// BuildHighlightTab and ShowHighlightStyle use the same order, so the three must change together.
const char* const kHLStyleButtonNames[5] = {"HLCommentStyleButton", "HLKakkoStyleButton",
                                            "HLCommandStyleButton", "HLKeyWordAStyleButton",
                                            "HLKeyWordBStyleButton"};

}  // namespace

TKankyoForm::TKankyoForm(shell::Prompter& prompter, QWidget* parent)
    : QDialog(parent), prompter_(prompter) {
  setObjectName(QStringLiteral("KankyoForm"));
  setWindowTitle(QStringLiteral("環境設定"));
  setModal(true);
  auto* box = new QVBoxLayout(this);
  PageControl = Named(new QTabWidget, "PageControl");
  // The order of this array fixes each tab's index, its help topic kKankyo[index] and the FileTab
  // lookup below.
  const std::pair<QWidget*, const char*> tabs[] = {
      {BuildScreenTab(), "画面"},    {BuildViewTab(), "表示"},     {BuildActionTab(), "動作"},
      {BuildUserTab(), "ユーザー"}, {BuildFileTab(), "ファイル"}, {BuildHighlightTab(), "強調表示"},
  };
  int index = 0;
  for (const auto& [page, caption] : tabs) {
    // Every tab has its help button at the bottom right.
    auto* help = new QPushButton(QStringLiteral("ヘルプ"));
    help->setObjectName(QStringLiteral("HelpBitBtn%1").arg(index));
    shell::SetHelpTopic(page, shell::topic::kKankyo[index++]);
    shell::ConnectHelpButton(help);
    auto* help_row = new QHBoxLayout;
    help_row->addStretch(1);
    help_row->addWidget(help);
    // Each Build*Tab gives its page a QVBoxLayout, which makes this cast valid. The stretch pushes
    // the help row to the bottom of the page.
    static_cast<QBoxLayout*>(page->layout())->addStretch(1);
    static_cast<QBoxLayout*>(page->layout())->addLayout(help_row);
    PageControl->addTab(page, QString::fromUtf8(caption));
  }
  // Index 4 is the "ファイル" page in the array above; reordering the tabs would make FileTab point at
  // another page.
  FileTab = PageControl->widget(4);
  // F1 outside the tabs: the help of the tab on show.
  shell::SetHelpTopic(this, shell::topic::kKankyo[0]);
  // currentChanged passes -1 when no tab is current, and the bounds check also keeps the index
  // inside kKankyo.
  connect(PageControl, &QTabWidget::currentChanged, this, [this](int i) {
    if (i >= 0 && i < int(std::size(shell::topic::kKankyo)))
      shell::SetHelpTopic(this, shell::topic::kKankyo[i]);
  });
  box->addWidget(PageControl);
  // OK runs OkBitBtnClick, which may keep the dialog open. The two buttons are then found by the
  // object names the row gave them.
  box->addLayout(shell::DialogButtonRow(this, nullptr, [this] { OkBitBtnClick(); }));
  OkBitBtn = findChild<QPushButton*>(QStringLiteral("OkBitBtn"));
  BitBtn1 = findChild<QPushButton*>(QStringLiteral("CancelBitBtn"));
  // After the lookup the cancel button is renamed, so later findChild calls must use "BitBtn1".
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
}

QWidget* TKankyoForm::BuildScreenTab() {
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);

  auto* looks = new QGridLayout;
  TextFontButton = Named(new QPushButton(QStringLiteral("本文フォント")), "TextFontButton");
  TextPanel = Sample("TextPanel", QStringLiteral("サンプルABCxyz"));
  TextBackColorButton =
      Named(new QPushButton(QStringLiteral("本文背景色")), "TextBackColorButton");
  ImageBackColorButton =
      Named(new QPushButton(QStringLiteral("画像背景色")), "ImageBackColorButton");
  ImagePanel = Sample("ImagePanel", QString());
  SmallWindowFontButton =
      Named(new QPushButton(QStringLiteral("小窓フォント")), "SmallWindowFontButton");
  SmallWindowFontPanel = Sample("SmallWindowFontPanel", QStringLiteral("ABCxyz"));
  looks->addWidget(TextFontButton, 0, 0);
  looks->addWidget(TextBackColorButton, 1, 0);
  // The text sample spans both rows of column 1, next to the font and background buttons. The
  // image and small-window samples each sit under their own button.
  looks->addWidget(TextPanel, 0, 1, 2, 1);
  looks->addWidget(ImageBackColorButton, 0, 2);
  looks->addWidget(ImagePanel, 1, 2);
  looks->addWidget(SmallWindowFontButton, 0, 3);
  looks->addWidget(SmallWindowFontPanel, 1, 3);
  v->addLayout(looks);
  connect(TextFontButton, &QPushButton::clicked, this, [this] { TextFontButtonClick(); });
  connect(TextBackColorButton, &QPushButton::clicked, this, [this] { TextBackColorButtonClick(); });
  connect(ImageBackColorButton, &QPushButton::clicked, this,
          [this] { ImageBackColorButtonClick(); });
  connect(SmallWindowFontButton, &QPushButton::clicked, this,
          [this] { SmallWindowFontButtonClick(); });

  VScrollRadioGroup = new shell::RadioGroup(
      "VScrollRadioGroup", QStringLiteral("テキスト領域の縦スクロールバー"),
      {QStringLiteral("必ずつける"), QStringLiteral("必要なときに自動的につける"),
       QStringLiteral("つけない")});
  auto* margins = Named(new QGroupBox(QStringLiteral("テキスト領域の余白")), "MarginGroupBox");
  auto* mg = new QGridLayout(margins);
  TopMarginEdit = NumberEdit("TopMarginEdit");
  LeftMarginEdit = NumberEdit("LeftMarginEdit");
  RightMarginEdit = NumberEdit("RightMarginEdit");
  int row = 0;
  // The three margin edits take rows 0 to 2, each between its caption and a pixel unit label.
  for (auto [caption, edit] : {std::pair{"上余白", TopMarginEdit}, {"左余白", LeftMarginEdit},
                               {"右余白", RightMarginEdit}}) {
    mg->addWidget(new QLabel(QString::fromUtf8(caption)), row, 0);
    mg->addWidget(edit, row, 1);
    mg->addWidget(new QLabel(QStringLiteral("ピクセル")), row++, 2);
  }
  auto* r1 = new QHBoxLayout;
  r1->addWidget(VScrollRadioGroup);
  r1->addWidget(margins);
  v->addLayout(r1);

  ImageFormRadioGroup = new shell::RadioGroup(
      "ImageFormRadioGroup", QStringLiteral("画像領域"),
      {QStringLiteral("分割しない"), QStringLiteral("２分割（上下）"), QStringLiteral("２分割（左右）")});
  TextImageRadioGroup = new shell::RadioGroup(
      "TextImageRadioGroup", QStringLiteral("　テキスト　画像"),
      {QStringLiteral("左　　　　右"), QStringLiteral("右　　　　左"), QStringLiteral("上　　　　下"),
       QStringLiteral("下　　　　上"), QStringLiteral("テキストのみ")});
  WordWrapRadioGroup =
      new shell::RadioGroup("WordWrapRadioGroup", QStringLiteral("右端での折り返し"),
                            {QStringLiteral("する"), QStringLiteral("しない")});
  StatusBarRadioGroup =
      new shell::RadioGroup("StatusBarRadioGroup", QStringLiteral("ステータスバー"),
                            {QStringLiteral("表示する"), QStringLiteral("表示しない")});
  SmallWindowDispRadioGroup =
      new shell::RadioGroup("SmallWindowDispRadioGroup", QStringLiteral("小窓のキャプション"),
                            {QStringLiteral("表示する"), QStringLiteral("表示しない")});
  auto* r2 = new QHBoxLayout;
  r2->addWidget(ImageFormRadioGroup);
  r2->addWidget(TextImageRadioGroup);
  auto* right = new QVBoxLayout;
  right->addWidget(WordWrapRadioGroup);
  right->addWidget(StatusBarRadioGroup);
  right->addWidget(SmallWindowDispRadioGroup);
  r2->addLayout(right);
  v->addLayout(r2);
  return page;
}

QWidget* TKankyoForm::BuildViewTab() {
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  auto* modes =
      Named(new QGroupBox(QStringLiteral("テキスト領域の表示モード")), "TextModeGroupBox");
  auto* mg = new QGridLayout(modes);
  NormalModeRadioButton =
      Named(new QRadioButton(QStringLiteral("ノーマルモード")), "NormalModeRadioButton");
  ItemizeModeRadioButton =
      Named(new QRadioButton(QStringLiteral("箇条書きモード")), "ItemizeModeRadioButton");
  ParIndentEdit = NumberEdit("ParIndentEdit");
  ItemCharEdit = Named(new QLineEdit, "ItemCharEdit");
  ItemIndentEdit = NumberEdit("ItemIndentEdit");
  // The captions are kept as members so NormalModeRadioButtonClick can enable or disable them
  // together with their edits.
  par_indent_labels_ = {new QLabel(QStringLiteral("段落先頭のインデント：")),
                        new QLabel(QStringLiteral("文字（半角単位）"))};
  item_labels_ = {new QLabel(QStringLiteral("箇条記号：")), new QLabel(QStringLiteral("インデント：")),
                  new QLabel(QStringLiteral("文字（半角単位）"))};
  mg->addWidget(NormalModeRadioButton, 0, 0);
  mg->addLayout(Row({par_indent_labels_[0], ParIndentEdit, par_indent_labels_[1]}), 0, 1);
  mg->addWidget(ItemizeModeRadioButton, 1, 0);
  mg->addLayout(Row({item_labels_[0], ItemCharEdit}), 1, 1);
  mg->addLayout(Row({item_labels_[1], ItemIndentEdit, item_labels_[2]}), 2, 1);
  v->addWidget(modes);
  // Both mode buttons share one handler, which reads only ItemizeModeRadioButton; the state after
  // either click decides which edits are enabled.
  for (QRadioButton* b : {NormalModeRadioButton, ItemizeModeRadioButton})
    connect(b, &QRadioButton::clicked, this, [this] { NormalModeRadioButtonClick(); });

  HLRadioGroup = new shell::RadioGroup("HLRadioGroup", QStringLiteral("テキストの強調表示"),
                                       {QStringLiteral("しない"), QStringLiteral("する")});
  v->addWidget(HLRadioGroup);

  auto* other = Named(new QGroupBox(QStringLiteral("その他")), "OtherGroupBox");
  auto* og = new QVBoxLayout(other);
  HideImageAreaCheckBox = Named(
      new QCheckBox(QStringLiteral(
          "ページに画像(リンクファイル)が関連づけられていないときは，画像領域を隠す。")),
      "HideImageAreaCheckBox");
  og->addWidget(HideImageAreaCheckBox);
  v->addWidget(other);

  auto* wrap = Named(new QGroupBox(QStringLiteral("テキストの折り返し幅")), "OrikaeshiGroupBox");
  auto* wg = new QVBoxLayout(wrap);
  OrikaeshiRadioButton1 =
      Named(new QRadioButton(QStringLiteral("折り返し幅を指定")), "OrikaeshiRadioButton1");
  MaxOrikaeshiHabaEdit = NumberEdit("MaxOrikaeshiHabaEdit", 72);
  OrikaeshiRadioButton2 = Named(new QRadioButton(QStringLiteral("テキスト領域右端で折り返し")),
                                "OrikaeshiRadioButton2");
  wg->addLayout(Row({OrikaeshiRadioButton1, new QLabel(QStringLiteral("折り返し幅")),
                     MaxOrikaeshiHabaEdit, new QLabel(QStringLiteral("cm"))}));
  wg->addWidget(OrikaeshiRadioButton2);
  v->addWidget(wrap);
  // Either choice calls the same handler, which enables the width edit only while "指定" is checked.
  for (QRadioButton* b : {OrikaeshiRadioButton1, OrikaeshiRadioButton2})
    connect(b, &QRadioButton::clicked, this, [this] { OrikaeshiRadioButtonClick(); });
  return page;
}

QWidget* TKankyoForm::BuildActionTab() {
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  NotFoundRadioGroup = new shell::RadioGroup(
      "NotFoundRadioGroup", QStringLiteral("検索で見つからなかったとき"),
      {QStringLiteral("ビープ音だけ"), QStringLiteral("ビープ音とメッセージ")});
  CurSorPosAfterPasteRadioGroup = new shell::RadioGroup(
      "CurSorPosAfterPasteRadioGroup", QStringLiteral("貼り付け後のカーソル位置"),
      {QStringLiteral("貼り付けた文字列の前"), QStringLiteral("貼り付けた文字列の後")});
  auto* r1 = new QHBoxLayout;
  r1->addWidget(NotFoundRadioGroup);
  r1->addWidget(CurSorPosAfterPasteRadioGroup);
  v->addLayout(r1);

  // Each entry pairs the address of a checkbox member with its object name and caption, so the
  // loop below can create every box and store its pointer.
  const std::pair<QCheckBox**, std::pair<const char*, const char*>> checks[] = {
      {&UnselectAfterCopyCheckBox,
       {"UnselectAfterCopyCheckBox", "選択文字列をクリップボードにコピー後，選択を解消"}},
      {&AskOverWriteCheckBox,
       {"AskOverWriteCheckBox", "既存ファイルに出力するとき，上書きの確認をする"}},
      {&DeleteSelectedStrCheckBox,
       {"DeleteSelectedStrCheckBox", "キーボードからの文字入力時に，選択文字列を消去"}},
      {&OpenImeCheckBox, {"OpenImeCheckBox", "テキスト領域では，日本語入力をオンにする。"}},
      {&BackUpCheckBox, {"BackUpCheckBox", "バックアップファイルを作成する。"}},
      {&FusenAutoReadCheckBox,
       {"FusenAutoReadCheckBox", "付箋を最初に開いたとき，前回の付箋を自動的に読み込む。"}},
      {&URLMailCheckBox,
       {"URLMailCheckBox", "URL，Mailアドレスをクリック→ブラウザ，メールソフトを起動"}},
      {&AutoOpenFileCheckBox,
       {"AutoOpenFileCheckBox", "「そらくも」起動時に，前回開いていたファイルを開く。"}},
  };
  // The member is written through the pointer-to-pointer, so the checkbox fields are set only once
  // this loop has run.
  for (const auto& [member, texts] : checks) {
    *member = Named(new QCheckBox(QString::fromUtf8(texts.second)), texts.first);
    v->addWidget(*member);
  }
  // Only the backup box has a click handler; it enables the backup depth edit to match its check.
  connect(BackUpCheckBox, &QCheckBox::clicked, this, [this] { BackUpCheckBoxClick(); });

  MiddleSkipPageCountEdit = NumberEdit("MiddleSkipPageCountEdit");
  TabCountEdit = NumberEdit("TabCountEdit");
  v->addLayout(Row({new QLabel(QStringLiteral("ボタンで移動するページ数 ：")),
                    MiddleSkipPageCountEdit, new QLabel(QStringLiteral("ページ"))}));
  v->addLayout(Row({new QLabel(QStringLiteral("タブの文字数：")), TabCountEdit,
                    new QLabel(QStringLiteral("文字（半角単位）"))}));

  auto* refresh = Named(new QGroupBox(QStringLiteral("画像のリフレッシュ")), "GazoRefreshGroupBox");
  auto* rg = new QVBoxLayout(refresh);
  DoGazoRefreshRadioButton =
      Named(new QRadioButton(QStringLiteral("する")), "DoGazoRefreshRadioButton");
  DontGazoRefreshRadioButton =
      Named(new QRadioButton(QStringLiteral("しない")), "DontGazoRefreshRadioButton");
  GazoRefreshIntervalEdit = NumberEdit("GazoRefreshIntervalEdit", 64);
  rg->addLayout(Row({DoGazoRefreshRadioButton, DontGazoRefreshRadioButton}));
  rg->addLayout(Row({new QLabel(QStringLiteral("リフレッシュ間隔")), GazoRefreshIntervalEdit,
                     new QLabel(QStringLiteral("ミリ秒")),
                     new QLabel(QStringLiteral("(500～10000)"))}));
  auto* depth = Named(new QGroupBox(QStringLiteral("バックアップの深さ")), "BackUpDeapthGroupBox");
  BackUpDeapthEdit = NumberEdit("BackUpDeapthEdit", 40);
  depth->setLayout(Row({BackUpDeapthEdit, new QLabel(QStringLiteral("(1～9)"))}));
  auto* r2 = new QHBoxLayout;
  r2->addWidget(refresh);
  r2->addWidget(depth);
  v->addLayout(r2);
  // Both refresh buttons call one handler that enables the interval edit only while "する" is
  // checked.
  for (QRadioButton* b : {DoGazoRefreshRadioButton, DontGazoRefreshRadioButton})
    connect(b, &QRadioButton::clicked, this, [this] { DoGazoRefreshRadioButtonClick(); });
  return page;
}

QWidget* TKankyoForm::BuildUserTab() {
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  auto* dirs = Named(
      new QGroupBox(QStringLiteral("画像ファイル(リンク・ファイル)を納めるディレクトリ")),
      "ImageDirGroupBox");
  auto* dg = new QVBoxLayout(dirs);
  imageFileDirEdit = Named(new QLineEdit, "imageFileDirEdit");
  AddImageDirButton = Named(new QPushButton(QStringLiteral("追加...")), "AddImageDirButton");
  auto* dr = new QHBoxLayout;
  dr->addWidget(imageFileDirEdit, 1);
  dr->addWidget(AddImageDirButton);
  dg->addLayout(dr);
  dg->addWidget(new QLabel(
      QStringLiteral("ディレクトリ名の末尾に「/」はつけないでください。複数のディレクトリは"
                     "セミコロン「;」で区切ります。")));
  dg->addWidget(new QLabel(QStringLiteral(
      "ディレクトリ名の末尾に「*」をつけると，そのサブディレクトリもすべて含めます。")));
  v->addWidget(dirs);
  // The chosen folder is appended to the semicolon list already in the edit, not put in its place.
  connect(AddImageDirButton, &QPushButton::clicked, this, [this] { AddImageDirButtonClick(); });

  auto* name = Named(new QGroupBox(QStringLiteral("ユーザー名")), "UserNameGroupBox");
  UserNameEdit = Named(new QLineEdit, "UserNameEdit");
  name->setLayout(Row({UserNameEdit}));
  UserNameEdit->setMinimumWidth(200);
  v->addWidget(name);

  auto* files =
      Named(new QGroupBox(QStringLiteral("テキストファイルの入出力において")), "TextFileGroupBox");
  auto* fg = new QVBoxLayout(files);
  TextFileWildCardEdit = Named(new QLineEdit, "TextFileWildCardEdit");
  fg->addWidget(new QLabel(QStringLiteral("ダイアログボックスに最初に表示されるファイルの種類")));
  fg->addWidget(TextFileWildCardEdit);
  fg->addWidget(new QLabel(QStringLiteral("複数の種類はセミコロン「;」で区切ります。")));
  v->addWidget(files);

  auto* memorial = Named(new QGroupBox(QStringLiteral("記念日")), "MemorialGroupBox");
  auto* mg = new QHBoxLayout(memorial);
  MomorialRadioButton0 = Named(new QRadioButton(QStringLiteral("表示する")), "MomorialRadioButton0");
  MemorialRadioButton1 =
      Named(new QRadioButton(QStringLiteral("表示しない")), "MemorialRadioButton1");
  MemorialColorSpeedButton = Named(new QToolButton, "MemorialColorSpeedButton");
  MemorialColorSpeedButton->setText(QStringLiteral("表示色"));
  SampleColorPanel = Sample("SampleColorPanel", QStringLiteral("私の記念日"));
  SetMemorialButton =
      Named(new QPushButton(QStringLiteral("記念日設定・変更")), "SetMemorialButton");
  mg->addWidget(MomorialRadioButton0);
  mg->addWidget(MemorialRadioButton1);
  mg->addWidget(MemorialColorSpeedButton);
  mg->addWidget(SampleColorPanel);
  mg->addWidget(SetMemorialButton);
  v->addWidget(memorial);
  connect(MemorialColorSpeedButton, &QToolButton::clicked, this,
          [this] { MemorialColorSpeedButtonClick(); });
  connect(SetMemorialButton, &QPushButton::clicked, this, [this] { SetMemorialButtonClick(); });
  return page;
}

QWidget* TKankyoForm::BuildFileTab() {
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  FileNamePanel = Named(new QLabel, "FileNamePanel");
  FileNamePanel->setFrameShape(QFrame::StyledPanel);
  v->addWidget(FileNamePanel);

  auto* captions =
      Named(new QGroupBox(QStringLiteral("項目窓のキャプション変更")), "CaptionGroupBox");
  auto* cg = new QGridLayout(captions);
  // Row 0 holds the column headings, so the five caption rows start at 1.
  cg->addWidget(new QLabel(QStringLiteral("デフォルト")), 0, 0);
  cg->addWidget(new QLabel(QStringLiteral("変更キャプション")), 0, 1);
  BunruiCaptionEdit = Named(new QLineEdit, "BunruiCaptionEdit");
  TitleCaptionEdit = Named(new QLineEdit, "TitleCaptionEdit");
  ChoshaCaptionEdit = Named(new QLineEdit, "ChoshaCaptionEdit");
  DateCaptionEdit = Named(new QLineEdit, "DateCaptionEdit");
  ImageCaptionEdit = Named(new QLineEdit, "ImageCaptionEdit");
  int row = 1;
  for (auto [caption, edit] :
       {std::pair{"分類", BunruiCaptionEdit}, {"タイトル", TitleCaptionEdit},
        {"サブタイトル", ChoshaCaptionEdit}, {"日付", DateCaptionEdit},
        {"画像ファイル", ImageCaptionEdit}}) {
    cg->addWidget(new QLabel(QString::fromUtf8(caption)), row, 0);
    cg->addWidget(edit, row++, 1);
  }

  BunruiGroupBox = Named(new QGroupBox, "BunruiGroupBox");
  auto* bg = new QHBoxLayout(BunruiGroupBox);
  BunruiListBox = Named(new QListWidget, "BunruiListBox");
  BunruiListBox->setMinimumWidth(150);
  AddEdit = Named(new QLineEdit, "AddEdit");
  AddButton = Named(new QPushButton(QStringLiteral("＜＜ 追加")), "AddButton");
  DeleteEdit = Named(new QLineEdit, "DeleteEdit");
  // Read-only: it is filled only by clicking a list row and shows the entry that Delete will
  // remove.
  DeleteEdit->setReadOnly(true);
  DeleteButton = Named(new QPushButton(QStringLiteral("＞＞ 削除")), "DeleteButton");
  auto* edits = new QGridLayout;
  edits->addWidget(AddButton, 0, 0);
  edits->addWidget(AddEdit, 0, 1);
  edits->addWidget(DeleteButton, 1, 0);
  edits->addWidget(DeleteEdit, 1, 1);
  edits->setRowStretch(2, 1);
  bg->addWidget(BunruiListBox);
  bg->addLayout(edits);
  connect(AddButton, &QPushButton::clicked, this, [this] { AddButtonClick(); });
  // Return in the add edit does the same as the add button.
  connect(AddEdit, &QLineEdit::returnPressed, this, [this] { AddButtonClick(); });
  connect(DeleteButton, &QPushButton::clicked, this, [this] { DeleteButtonClick(); });
  connect(BunruiListBox, &QListWidget::itemClicked, this, [this] { BunruiListBoxClick(); });

  auto* top = new QHBoxLayout;
  top->addWidget(captions);
  top->addWidget(BunruiGroupBox, 1);
  v->addLayout(top);

  auto* slim = Named(new QGroupBox(QStringLiteral("全ファイルに共通な設定")), "FileSlimGroupBox");
  FileSlimEdit = NumberEdit("FileSlimEdit", 48);
  auto* up = Named(new QToolButton, "FileSlimUpButton");
  up->setArrowType(Qt::UpArrow);
  auto* down = Named(new QToolButton, "FileSlimDownButton");
  down->setArrowType(Qt::DownArrow);
  // The arrow buttons step the number in the edit by one, kept within 0 to 100 by StepFileSlim.
  connect(up, &QToolButton::clicked, this, [this] { StepFileSlim(1); });
  connect(down, &QToolButton::clicked, this, [this] { StepFileSlim(-1); });
  slim->setLayout(Row({new QLabel(QStringLiteral("ファイルのスリム化を定期的に実行する間隔 ：")),
                       FileSlimEdit, up, down,
                       new QLabel(QStringLiteral("回オープンするごとに実行。"))}));
  v->addWidget(slim);
  return page;
}

QWidget* TKankyoForm::BuildHighlightTab() {
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  // Makes the style button for one highlight kind, stores it in HLStyleButtons[kind] and binds a
  // click to HLStyleButtonClick with that kind captured by value.
  auto style_button = [this](int kind) {
    auto* b = Named(new QPushButton(QStringLiteral("強調スタイル")), kHLStyleButtonNames[kind]);
    HLStyleButtons[size_t(kind)] = b;
    connect(b, &QPushButton::clicked, this, [this, kind] { HLStyleButtonClick(kind); });
    return b;
  };
  const struct {
    QLineEdit** edit;
    const char* name;
    const char* group;
    const char* label;
  } edits[] = {
      {&HLCommentEdit, "HLCommentEdit", "コメント型（指定された記号列から行末までを強調表示）",
       "コメントの先頭記号列（半角記号）"},
      {&HLKakkoEdit, "HLKakkoEdit", "カッコ型（例 <……>）", "両端の記号（半角記号）"},
      {&HLCommandEdit, "HLCommandEdit", "コマンド型（例 \\Command）",
       "コマンドの先頭記号（半角記号）"},
  };
  // kind runs 0 to 2 over the three edits and continues 3 and 4 over the two grids, matching
  // kHLStyleButtonNames.
  int kind = 0;
  for (const auto& e : edits) {
    auto* g = new QGroupBox(QString::fromUtf8(e.group));
    *e.edit = Named(new QLineEdit, e.name);
    (*e.edit)->setAttribute(Qt::WA_InputMethodEnabled, false);
    auto* gl = new QHBoxLayout(g);
    gl->addWidget(new QLabel(QString::fromUtf8(e.label)));
    gl->addWidget(*e.edit, 1);
    gl->addWidget(style_button(kind++));
    v->addWidget(g);
  }
  auto* words = Named(
      new QGroupBox(QStringLiteral("キーワード型（アルファベット単語，全角文字列，半角記号・数字）")),
      "KeyWordGroupBox");
  auto* wl = new QHBoxLayout(words);
  for (auto [grid, name, caption] :
       {std::tuple{&HLKeyWordAStringGrid, "HLKeyWordAStringGrid", "キーワードＡ"},
        {&HLKeyWordBStringGrid, "HLKeyWordBStringGrid", "キーワードＢ"}}) {
    // Each keyword grid starts with five rows in one column. The event filter lets Enter and Down
    // at the bottom add rows, as GridKeyDown does.
    auto* t = Named(new QTableWidget(5, 1), name);
    t->setHorizontalHeaderLabels({QString::fromUtf8(caption)});
    t->horizontalHeader()->setStretchLastSection(true);
    t->verticalHeader()->setVisible(false);
    t->setMinimumHeight(150);
    t->installEventFilter(this);
    *grid = t;
    auto* col = new QVBoxLayout;
    col->addWidget(t);
    col->addWidget(style_button(kind++));
    wl->addLayout(col);
  }
  v->addWidget(words);
  return page;
}

// ---- working state ----

void TKankyoForm::ResetChanges() {
  // Clears the four flags that record whether a font or background was picked since the dialog was
  // filled.
  text_font_changed = text_back_changed = image_back_changed = small_font_changed = false;
}

// Repaints the three samples from the working values. The small-window sample uses the dialog's
// own window colour as background, as only its font and text colour are edited here.
void TKankyoForm::ShowSamples() {
  TextPanel->setFont(text_font);
  PaintSample(TextPanel, text_back, text_color);
  PaintSample(ImagePanel, image_back, Qt::black);
  SmallWindowFontPanel->setFont(small_font);
  PaintSample(SmallWindowFontPanel, palette().color(QPalette::Window), small_color);
}

// The memorial sample's text shows the working memorial colour, converted from its BGR int.
void TKankyoForm::ShowMemorialColor() {
  PaintSample(SampleColorPanel, palette().color(QPalette::Window), FromBgr(memorial_color));
}

// targets is in kind order 0 to 4; kind outside that range would index past the array. The control
// keeps the dialog's font with the kind's style applied and uses the kind's colour as text colour.
void TKankyoForm::ShowHighlightStyle(int kind) {
  QWidget* const targets[5] = {HLCommentEdit, HLKakkoEdit, HLCommandEdit, HLKeyWordAStringGrid,
                               HLKeyWordBStringGrid};
  QWidget* target = targets[kind];
  QFont f = font();
  editor::SetFontStyle(&f, hl_style[size_t(kind)]);
  target->setFont(f);
  QPalette p = target->palette();
  p.setColor(QPalette::Text, FromBgr(hl_color[size_t(kind)]));
  target->setPalette(p);
}

// Row 0 is always an empty entry, so the list opens with no category selected. The CP932 category
// strings are decoded for display.
void TKankyoForm::SetCategories(const std::vector<std::string>& categories) {
  BunruiListBox->clear();
  BunruiListBox->addItem(QString());
  for (const std::string& c : categories) BunruiListBox->addItem(cp932::Decode(c));
  BunruiListBox->setCurrentRow(0);
}

// Starts at row 1 so the empty first row is never returned. Each entry is encoded back to CP932,
// replacing characters it cannot hold.
std::vector<std::string> TKankyoForm::Categories() const {
  std::vector<std::string> out;
  for (int i = 1; i < BunruiListBox->count(); ++i)
    out.push_back(cp932::EncodeReplacing(BunruiListBox->item(i)->text()));
  return out;
}

// clearContents removes the items but keeps the row count, which is then reset. Example: 7 rows
// give 7 grid rows; 2 rows give 5, with the last 3 left empty.
void TKankyoForm::SetGridRows(QTableWidget* grid, const QStringList& rows) {
  grid->clearContents();
  grid->setRowCount(std::max<int>(5, int(rows.size())));
  for (int i = 0; i < rows.size(); ++i) grid->setItem(i, 0, new QTableWidgetItem(rows[i]));
}

// Rows with no item, or with only blanks after trimming, are dropped, and the rest keep their
// order. Example: "a", "", " b " gives "a", "b".
QStringList TKankyoForm::GridRows(const QTableWidget* grid) {
  QStringList rows;
  for (int i = 0; i < grid->rowCount(); ++i)
    if (const QTableWidgetItem* item = grid->item(i, 0)) {
      const QString t = item->text().trimmed();
      if (!t.isEmpty()) rows << t;
    }
  return rows;
}

// ---- handlers ----

void TKankyoForm::OkBitBtnClick() {
  // With no on_ok callback OK simply closes; a callback that returns false keeps the dialog open.
  if (!on_ok || on_ok()) accept();
}

// Works on copies, so a cancelled picker leaves the font, colour and change flag as they were.
// Returns whether a choice was made.
bool TKankyoForm::PickFont(QFont* font, QColor* color, bool* changed) {
  QFont f = *font;
  QColor c = *color;
  if (!prompter_.ChooseFont(&f, &c)) return false;
  *font = f;
  *color = c;
  *changed = true;
  ShowSamples();
  return true;
}

// Same pattern as PickFont, for one background colour whose picker carries the given title.
bool TKankyoForm::PickBackColor(QColor* color, bool* changed, const QString& title) {
  QColor c = *color;
  if (!prompter_.ChooseColor(&c, title)) return false;
  *color = c;
  *changed = true;
  ShowSamples();
  return true;
}

void TKankyoForm::TextFontButtonClick() { PickFont(&text_font, &text_color, &text_font_changed); }

void TKankyoForm::TextBackColorButtonClick() {
  PickBackColor(&text_back, &text_back_changed, QStringLiteral("本文背景色"));
}

void TKankyoForm::ImageBackColorButtonClick() {
  PickBackColor(&image_back, &image_back_changed, QStringLiteral("画像背景色"));
}

void TKankyoForm::SmallWindowFontButtonClick() {
  PickFont(&small_font, &small_color, &small_font_changed);
}

void TKankyoForm::AddImageDirButtonClick() {
  // The picker opens at start_dir; cancelling leaves the edit unchanged.
  const std::optional<QString> folder =
      prompter_.ChooseFolder(QStringLiteral("画像ファイルを納めるディレクトリ"), start_dir);
  if (!folder) return;
  imageFileDirEdit->setText(QString::fromStdString(
      AppendImageDir(imageFileDirEdit->text().toStdString(), folder->toStdString())));
}

void TKankyoForm::AddButtonClick() {
  // AddCategory checks the new text against a copy of the current entries; on kAdded the new entry
  // is the last element of that copy, and only that entry is added to the list box.
  std::vector<std::string> list = Categories();
  switch (AddCategory(list, cp932::EncodeReplacing(AddEdit->text()))) {
    case CategoryAdd::kNothing:
      return;
    case CategoryAdd::kTooLong:
      prompter_.Inform(QStringLiteral("お知らせ"),
                       QStringLiteral("文字長が20バイトを越えています。\n20バイト以下に修正してください。"));
      return;
    case CategoryAdd::kDuplicate:
      // A duplicate is dropped without a message; only the edit is cleared.
      AddEdit->clear();
      return;
    case CategoryAdd::kAdded:
      BunruiListBox->addItem(cp932::Decode(list.back()));
      AddEdit->clear();
      DeleteEdit->clear();
      // Selecting the empty row 0 again leaves nothing marked for deletion.
      BunruiListBox->setCurrentRow(0);
      return;
  }
}

// DeleteEdit is filled only by clicking a row, so an empty DeleteEdit means no entry was picked.
// takeItem removes the row and delete frees it.
void TKankyoForm::DeleteButtonClick() {
  // The empty first row stays.
  if (!DeleteEdit->text().isEmpty() && BunruiListBox->currentRow() > 0)
    delete BunruiListBox->takeItem(BunruiListBox->currentRow());
  BunruiListBox->setCurrentRow(0);
  DeleteEdit->clear();
}

void TKankyoForm::BunruiListBoxClick() {
  // Clicking the empty row 0 puts empty text in DeleteEdit, which leaves the delete button doing
  // nothing.
  if (QListWidgetItem* item = BunruiListBox->currentItem()) DeleteEdit->setText(item->text());
}

void TKankyoForm::NormalModeRadioButtonClick() {
  // Normal mode enables the paragraph indent and its labels; itemize mode enables the item symbol,
  // item indent and their labels. The two sets are always enabled opposite to each other.
  const bool itemize = ItemizeModeRadioButton->isChecked();
  ParIndentEdit->setEnabled(!itemize);
  for (QLabel* l : par_indent_labels_) l->setEnabled(!itemize);
  ItemCharEdit->setEnabled(itemize);
  ItemIndentEdit->setEnabled(itemize);
  for (QLabel* l : item_labels_) l->setEnabled(itemize);
}

void TKankyoForm::DoGazoRefreshRadioButtonClick() {
  GazoRefreshIntervalEdit->setEnabled(DoGazoRefreshRadioButton->isChecked());
}

void TKankyoForm::BackUpCheckBoxClick() { BackUpDeapthEdit->setEnabled(BackUpCheckBox->isChecked()); }

void TKankyoForm::OrikaeshiRadioButtonClick() {
  MaxOrikaeshiHabaEdit->setEnabled(OrikaeshiRadioButton1->isChecked());
}

void TKankyoForm::HLStyleButtonClick(int kind) {
  // The style dialog gets a colour picker callback that starts from the current colour and returns
  // nullopt when the picker is cancelled.
  editor::THighLightForm form(this, [this](const QColor& now) -> std::optional<QColor> {
    QColor c = now;
    if (!prompter_.ChooseColor(&c, QStringLiteral("文字色"))) return std::nullopt;
    return c;
  });
  form.SetValues(hl_color[size_t(kind)], hl_style[size_t(kind)]);
  shell::CentreOnScreen(form);
  // If the style dialog is cancelled, the kind's colour and style stay as they were and the
  // preview is not redrawn.
  if (!prompter_.RunDialog(form)) return;
  hl_color[size_t(kind)] = form.Color();
  hl_style[size_t(kind)] = form.Style();
  ShowHighlightStyle(kind);
}

void TKankyoForm::MemorialColorSpeedButtonClick() {
  QColor c = FromBgr(memorial_color);
  if (!prompter_.ChooseColor(&c, QStringLiteral("記念日の表示色"))) return;
  memorial_color = ToBgr(c);
  ShowMemorialColor();
  // Unlike the other colours, the memorial colour is passed to on_memorial_color at once, before
  // OK, when that callback is set.
  if (on_memorial_color) on_memorial_color(memorial_color);
}

void TKankyoForm::SetMemorialButtonClick() {
  // Editing the memorial list is left to the owner's callback; nothing happens when it is unset.
  if (on_memorial_list) on_memorial_list();
}

void TKankyoForm::StepFileSlim(int delta) {
  // Text that is no number is read through NumberOr with 10 as the fallback, then the step is
  // added and the sum is kept between 0 and 100. Example: "100" with the up arrow gives 101,
  // stored as 100; "0" with the down arrow stays 0.
  const int n = std::clamp(NumberOr(cp932::EncodeReplacing(FileSlimEdit->text()), 10) + delta, 0, 100);
  FileSlimEdit->setText(QString::number(n));
}

bool TKankyoForm::GridKeyDown(QTableWidget* grid, int key) {
  // Enter on any row, or Down on the last row, moves to the next row; other keys are left to the
  // grid. On the last row a row is added first. Example: five rows with row 4 current and Enter
  // pressed gives six rows, with row 5 current.
  const int row = grid->currentRow(), last = grid->rowCount() - 1;
  const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
  if (!enter && !(key == Qt::Key_Down && row == last)) return false;
  if (row == last) grid->setRowCount(last + 2);
  grid->setCurrentCell(row + 1, 0);
  return true;
}

bool TKankyoForm::eventFilter(QObject* watched, QEvent* e) {
  // Only key presses on the two keyword grids are checked. A key that GridKeyDown handles is
  // consumed; all other events go on to the default handling.
  if (e->type() == QEvent::KeyPress &&
      (watched == HLKeyWordAStringGrid || watched == HLKeyWordBStringGrid))
    if (GridKeyDown(static_cast<QTableWidget*>(watched), static_cast<QKeyEvent*>(e)->key()))
      return true;
  return QDialog::eventFilter(watched, e);
}

}  // namespace sk::app
