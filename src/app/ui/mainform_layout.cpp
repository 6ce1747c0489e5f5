// The regions of the main window, their sizes, fonts and the text/image arrangement.
#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "app/shell_logic.h"
#include "app/ui/mainform.h"
#include "editor/ui/field_edit.h"
#include "editor/ui/text_area.h"
#include "images/ui/image_side.h"

namespace sk::app {

namespace {

// The stored colour is an int, and the cast hands it to editor::ColorFromBgr as unsigned, so a
// negative stored value arrives as a large unsigned one rather than being rejected.
QColor FromBgr(int bgr) { return editor::ColorFromBgr(uint32_t(bgr)); }

// Both the Window and Base roles get the colour, so plain panels and scroll areas alike show it. A
// child QWidget does not paint its own background unless auto-fill is on, so without the last line
// the Window colour would not show.
void Paint(QWidget* w, int bgr) {
  QPalette p = w->palette();
  p.setColor(QPalette::Window, FromBgr(bgr));
  p.setColor(QPalette::Base, FromBgr(bgr));
  w->setPalette(p);
  w->setAutoFillBackground(true);
}

// The height is negated before use: a negative height such as -16 gives a 16-pixel font, while any
// height of zero or above gives max(1, -h) = 1 pixel.
QFont MakeFont(const QString& family, int pixel_height, int style) {
  QFont f(family);
  f.setPixelSize(std::max(1, -pixel_height));
  editor::SetFontStyle(&f, style);
  return f;
}

// A captioned header field: a small caption strip above its control.
QWidget* FieldPanel(const char* name, QLabel** label, QWidget* control) {
  // The panel is built without a parent and is adopted by the splitter when BuildRegions adds it.
  // The caption label goes back through the out-parameter so the form can later set its text and
  // height.
  auto* panel = new QWidget;
  panel->setObjectName(QString::fromLatin1(name));
  auto* box = new QVBoxLayout(panel);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(0);
  *label = new QLabel;
  (*label)->setIndent(2);
  box->addWidget(*label);
  box->addWidget(control);
  // The trailing stretch takes any spare height below the control, so the caption and control stay
  // packed at the top.
  box->addStretch(0);
  return panel;
}

}  // namespace

// Builds the whole widget tree: the toolbar row, the header splitter, the text/image splitter and
// the status bar. The other methods in this file dereference the widgets made here, so it has to
// run before any of them.
void TSDIAppForm::BuildRegions() {
  SpeedPanel = new QToolBar(QStringLiteral("SpeedPanel"), this);
  SpeedPanel->setObjectName(QStringLiteral("SpeedPanel"));
  SpeedPanel->setMovable(false);
  SpeedPanel->setFloatable(false);
  SpeedPanel->setFixedHeight(25);
  SpeedPanel->setIconSize(QSize(16, 16));
  SpeedPanel->setContextMenuPolicy(Qt::PreventContextMenu);

  auto* central = new QWidget(this);
  auto* vbox = new QVBoxLayout(central);
  vbox->setContentsMargins(0, 0, 0, 0);
  vbox->setSpacing(0);

  // Toolbar row: the buttons, and the page number at the right end outside the toolbar, so that
  // buttons that do not fit go to the toolbar's overflow menu while the page number stays in view.
  auto* toolbar_row = new QHBoxLayout;
  toolbar_row->setContentsMargins(0, 0, 4, 0);
  toolbar_row->setSpacing(2);
  // The toolbar gets stretch 1 and the page label 0, so the toolbar takes all spare width and the
  // label keeps its own width at the right.
  toolbar_row->addWidget(SpeedPanel, 1);
  RecNoLabel = new QLabel(QStringLiteral("0 "));
  RecNoLabel->setObjectName(QStringLiteral("RecNoLabel"));
  RecNoLabel->setStatusTip(QStringLiteral("ページ番号"));
  RecNoLabel->setToolTip(QStringLiteral("ページ番号"));
  toolbar_row->addWidget(RecNoLabel, 0);
  vbox->addLayout(toolbar_row, 0);

  // Header row.
  Panel1 = new QSplitter(Qt::Horizontal);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setOpaqueResize(true);
  // Children that cannot collapse mean no header field can be dragged down to zero width.
  Panel1->setChildrenCollapsible(false);
  Panel1->setHandleWidth(3);
  BunruiComboBox = new QComboBox;
  BunruiComboBox->setObjectName(QStringLiteral("BunruiComboBox"));
  BunruiComboBox->setEditable(false);
  TitleEdit = new editor::FieldEdit;
  TitleEdit->setObjectName(QStringLiteral("TitleEdit"));
  ChoshaEdit = new editor::FieldEdit;
  ChoshaEdit->setObjectName(QStringLiteral("ChoshaEdit"));
  Panel9 = new QWidget;
  auto* dbox = new QHBoxLayout(Panel9);
  dbox->setContentsMargins(0, 0, 0, 0);
  dbox->setSpacing(0);
  DateEdit = new QLineEdit;
  DateEdit->setObjectName(QStringLiteral("DateEdit"));
  DateEdit->setReadOnly(true);
  DateTimePicker = new QToolButton;
  DateTimePicker->setObjectName(QStringLiteral("DateTimePicker"));
  DateTimePicker->setArrowType(Qt::DownArrow);
  dbox->addWidget(DateEdit, 1);
  dbox->addWidget(DateTimePicker, 0);
  ImageFileNameEdit = new QLineEdit;
  ImageFileNameEdit->setObjectName(QStringLiteral("ImageFileNameEdit"));
  ImageFileNameEdit->setReadOnly(true);
  BunruiPanel = FieldPanel("BunruiPanel", &Labels[0], BunruiComboBox);
  TitlePanel = FieldPanel("TitlePanel", &Labels[1], TitleEdit);
  ChoshaPanel = FieldPanel("ChoshaPanel", &Labels[2], ChoshaEdit);
  DatePanel = FieldPanel("DatePanel", &Labels[3], Panel9);
  ImagePanel = FieldPanel("ImagePanel", &Labels[4], ImageFileNameEdit);
  for (int i = 0; i < 5; ++i) {
    Labels[size_t(i)]->setObjectName(QStringLiteral("Label%1").arg(i + 1));
    // A caption longer than its field is cut rather than widening the field.
    Labels[size_t(i)]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  }
  for (QWidget* w : {BunruiPanel, TitlePanel, ChoshaPanel, DatePanel, ImagePanel})
    Panel1->addWidget(w);
  // The widest category decides the box's minimum width, so each insert, removal or reset of the
  // model's rows refits the header.
  for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
    connect(BunruiComboBox->model(), signal, this, [this] { FitHeaderWidths(); });
  connect(BunruiComboBox->model(), &QAbstractItemModel::modelReset, this,
          [this] { FitHeaderWidths(); });
  // When the window widens, only the image-name panel at index 4 takes the extra width; the other
  // four keep their sizes.
  for (int i = 0; i < 4; ++i) Panel1->setStretchFactor(i, 0);
  Panel1->setStretchFactor(4, 1);
  connect(Panel1, &QSplitter::splitterMoved, this, [this] { Panel1->refresh(); });
  vbox->addWidget(Panel1, 0);

  // Text side.
  Panel2 = new QWidget;
  Panel2->setObjectName(QStringLiteral("Panel2"));
  auto* grid = new QGridLayout(Panel2);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  Panel5 = new QWidget;
  Panel5->setObjectName(QStringLiteral("Panel5"));
  Panel4 = new QWidget;
  Panel4->setObjectName(QStringLiteral("Panel4"));
  TextMemo = new editor::TextArea;
  TextMemo->setObjectName(QStringLiteral("TextMemo"));
  TextMemo->setFrameShape(QFrame::NoFrame);
  // Panel5 spans both columns of the top row and Panel4 fills the left column, so they act as the
  // top and left margins around TextMemo; ApplyMargins sets their sizes, and TextMemo takes all
  // the stretch.
  grid->addWidget(Panel5, 0, 0, 1, 2);
  grid->addWidget(Panel4, 1, 0);
  grid->addWidget(TextMemo, 1, 1);
  grid->setRowStretch(1, 1);
  grid->setColumnStretch(1, 1);

  // Image side.
  Panel3 = new QWidget;
  Panel3->setObjectName(QStringLiteral("Panel3"));
  // This is a plain QBoxLayout, not a QVBoxLayout, so MakeImageArea can switch its direction; the
  // static_cast there depends on this layout.
  auto* ibox = new QBoxLayout(QBoxLayout::TopToBottom, Panel3);
  ibox->setContentsMargins(0, 0, 0, 0);
  ibox->setSpacing(0);
  Image1Panel = new QScrollArea;
  Image1Panel->setObjectName(QStringLiteral("Image1Panel"));
  Image2Panel = new QScrollArea;
  Image2Panel->setObjectName(QStringLiteral("Image2Panel"));
  Image1Panel->setStatusTip(QStringLiteral("第１画像領域"));
  Image1Panel->setToolTip(QStringLiteral("第１画像領域"));
  Image2Panel->setStatusTip(QStringLiteral("第２画像領域"));
  Image2Panel->setToolTip(QStringLiteral("第２画像領域"));
  for (QScrollArea* a : {Image1Panel, Image2Panel}) {
    a->setFrameShape(QFrame::NoFrame);
    a->setAlignment(Qt::AlignCenter);
    // CustomContextMenu makes right-clicks emit customContextMenuRequested, so BuildMenus can
    // decide whether each area's popup appears.
    a->setContextMenuPolicy(Qt::CustomContextMenu);
    // Both areas get stretch 1, so they split the image side equally when both are shown.
    ibox->addWidget(a, 1);
  }

  Split = new QSplitter(Qt::Horizontal);
  Split->setObjectName(QStringLiteral("Split"));
  Split->setChildrenCollapsible(false);
  Split->setHandleWidth(3);
  Split->addWidget(Panel2);
  Split->addWidget(Panel3);
  // A drag of the text/image handle goes to SplitMoved, which records the new size in
  // Conf.TextImageWH.
  connect(Split, &QSplitter::splitterMoved, this, [this] { SplitMoved(); });
  vbox->addWidget(Split, 1);
  setCentralWidget(central);

  StatusBar = new QStatusBar(this);
  StatusBar->setObjectName(QStringLiteral("StatusBar"));
  StatusBar->setSizeGripEnabled(true);
  // The first three status panels have fixed widths; the fourth gets stretch 1, takes the rest of
  // the bar and receives ShowHint's text.
  const int widths[4] = {50, 45, 55, 50};
  for (int i = 0; i < 4; ++i) {
    auto* l = new QLabel;
    l->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    l->setMinimumWidth(widths[i]);
    if (i < 3) l->setFixedWidth(widths[i]);
    StatusPanels[size_t(i)] = l;
    StatusBar->addWidget(l, i == 3 ? 1 : 0);
  }
  setStatusBar(StatusBar);

  setMinimumSize(445, 200);
}

void TSDIAppForm::ApplyTextFont() {
  TextMemo->setFont(MakeFont(Q(Conf.FontName), TextFontHeight(Conf.TextFontSizeB, logicalDpiY()),
                             Conf.FontStyle));
  QPalette p = TextMemo->palette();
  p.setColor(QPalette::Text, FromBgr(Conf.FontColor));
  TextMemo->setPalette(p);
}

void TSDIAppForm::ApplyTextBackColor() {
  TextMemo->SetBackColor(uint32_t(Conf.TextBackColor));
  // The margin panels and the text side's background get the text colour, so the margins read as
  // part of the text area.
  for (QWidget* w : {Panel2, Panel4, Panel5}) Paint(w, Conf.TextBackColor);
}

void TSDIAppForm::ApplyImageBackColor() {
  for (QScrollArea* a : {Image1Panel, Image2Panel}) Paint(a, Conf.ImageBackColor);
  Paint(Panel3, Conf.ImageBackColor);
}

void TSDIAppForm::ApplyMargins() {
  // A negative stored margin is clamped to 0, because fixed sizes cannot be negative.
  Panel5->setFixedHeight(std::max(0, Conf.TopMargin));
  Panel4->setFixedWidth(std::max(0, Conf.LeftMargin));
}

// The root settings key stays open for all of these calls and is closed after them. The
// last-accessed path reaches the session here, and DialogFor reads it from there.
void TSDIAppForm::ApplySettings() {
  Reg.OpenKey(settings::kRootKey, true);
  ApplyTextFont();
  ApplyTextBackColor();
  ApplyImageBackColor();
  SetCaptionIzonKomoku();
  session_.SetLastAccessed(Q(Conf.LastAccessedDBFileName));
  ApplyMargins();
  SetModeChecks();
  ApplyMiddleSkipCaptions();
  TextMemo->SetHiraganaMode(Conf.OpenIME);
  Reg.CloseKey();
}

void TSDIAppForm::SetSmallWindowFont() {
  QFont f =
      MakeFont(Q(Conf.SmallWindowFontName),
               SmallFontHeight(Conf.SmallWindowFontSize, logicalDpiY()), Conf.SmallWindowFontStyle);
  // All five header controls share one font and text colour; ButtonText is set too, because the
  // category combo box draws its text in that role.
  for (QWidget* w : std::initializer_list<QWidget*>{BunruiComboBox, TitleEdit, ChoshaEdit, DateEdit,
                                                    ImageFileNameEdit}) {
    w->setFont(f);
    QPalette p = w->palette();
    p.setColor(QPalette::Text, FromBgr(Conf.SmallWindowFontColor));
    p.setColor(QPalette::ButtonText, FromBgr(Conf.SmallWindowFontColor));
    w->setPalette(p);
  }
  // The minimum widths depend on the font, so they are recomputed after each font change.
  FitHeaderWidths();
}

// The category box is at least as wide as its widest category and the date box as the widest
// date, in the font they show; the stored widths apply above that.
void TSDIAppForm::FitHeaderWidths() {
  // The chrome is the hint's width minus the width of its text. For example, a 150-pixel hint with
  // a 7-pixel 'x' gives chrome 150 - 119 = 31, and a 90-pixel date string then needs 90 + 31 + 2 =
  // 123 pixels.
  QFontMetrics fm(DateEdit->font());
  // A line edit's own size hint is 17 "x" and its frame and margins: the text takes the x's place.
  int chrome = DateEdit->sizeHint().width() - 17 * fm.horizontalAdvance(QLatin1Char('x'));
  DateEdit->setMinimumWidth(fm.horizontalAdvance(QStringLiteral("0000/00/00(水)")) + chrome + 2);

  QFontMetrics cfm(BunruiComboBox->font());
  // The widest item text plus 2 pixels is passed to the style, which adds the frame and drop-down
  // arrow. An empty box gives widest 0, so the minimum is just the style's own chrome.
  int widest = 0;
  for (int i = 0; i < BunruiComboBox->count(); ++i)
    widest = std::max(widest, cfm.horizontalAdvance(BunruiComboBox->itemText(i)));
  QStyleOptionComboBox opt;
  opt.initFrom(BunruiComboBox);
  opt.editable = false;
  QSize need = BunruiComboBox->style()->sizeFromContents(
      QStyle::CT_ComboBox, &opt, QSize(widest + 2, cfm.height()), BunruiComboBox);
  BunruiComboBox->setMinimumWidth(need.width());
}

void TSDIAppForm::SetSmallCaptionPanel() {
  // The header height is the control height plus a 14-pixel caption strip when captions are shown.
  // For example, a 20-pixel control height gives Panel1 a height of 34 with captions and 20
  // without.
  int font_height = SmallFontHeight(Conf.SmallWindowFontSize, logicalDpiY());
  int h = HeaderControlHeight(font_height);
  int c = Conf.SmallCaptionDisp ? 14 : 0;
  Panel1->setFixedHeight(h + c);
  for (QLabel* l : Labels) {
    // Hidden captions also get height 0, so they take no space in their panel's layout.
    l->setFixedHeight(c);
    l->setVisible(c > 0);
  }
  for (QWidget* w : std::initializer_list<QWidget*>{BunruiComboBox, TitleEdit, ChoshaEdit, Panel9,
                                                    ImageFileNameEdit, DateEdit, DateTimePicker})
    w->setFixedHeight(h);
}

void TSDIAppForm::SetImageCursor(int kind, const QCursor& cursor) {
  // A kind of 1 sets only the first area's cursor and 2 only the second's; any other value, such
  // as 0, sets both.
  if (kind != 2) Image1Panel->setCursor(cursor);
  if (kind != 1) Image2Panel->setCursor(cursor);
}

void TSDIAppForm::ShowHint(const QString& hint) { StatusPanels[3]->setText(hint); }

void TSDIAppForm::SetStatusText(int panel, const QString& text) {
  // A panel index outside the status panels is ignored rather than indexing past the array.
  if (panel >= 0 && size_t(panel) < StatusPanels.size()) StatusPanels[size_t(panel)]->setText(text);
}

void TSDIAppForm::AddStatusWidget(QWidget* widget) { StatusBar->addPermanentWidget(widget); }

void TSDIAppForm::MakeImageArea(bool hide_check, bool layout, bool split) {
  auto hide_images = [this] { Panel3->hide(); };
  // When empty image areas are to be hidden and there are no image names, the function returns at
  // once, so the layout and split flags are not acted on.
  if (hide_check && Conf.HideImageArea && Images->NoImageNames()) {
    hide_images();
    return;
  }
  if (layout) {
    int loc = Conf.TextImageLocation;
    // Locations 0 and 1 put the sides next to each other and 2 and 3 put them one above the other;
    // 1 and 3 put the image side first. Any location outside 0..3 hides the image side.
    if (loc < 0 || loc > 3) {
      hide_images();
    } else {
      Split->setOrientation(loc <= 1 ? Qt::Horizontal : Qt::Vertical);
      bool images_first = (loc == 1 || loc == 3);
      // insertWidget on a widget already in the splitter moves it, so these two calls reorder the
      // sides without rebuilding them.
      Split->insertWidget(0, images_first ? Panel3 : Panel2);
      Split->insertWidget(1, images_first ? Panel2 : Panel3);
      Panel3->show();
      // Conf.TextImageWH sizes the first widget, which is the image side for locations 1 and 3.
      // For example, total 800 and handle 3: a stored 300 gives sizes 300 and 497; a stored 1000
      // is clamped to 760, and the second side gets max(40, 37) = 40.
      int total = loc <= 1 ? Split->width() : Split->height();
      int first = std::clamp(Conf.TextImageWH, 40, std::max(40, total - 40));
      Split->setSizes({first, std::max(40, total - first - Split->handleWidth())});
    }
  }
  if (split) {
    // This relies on Panel3's layout being the QBoxLayout made in BuildRegions.
    auto* box = static_cast<QBoxLayout*>(Panel3->layout());
    // ImageForm 1 stacks the two areas, 2 puts them side by side, and any other value shows only
    // the first area.
    switch (Conf.ImageForm) {
      case 1:
        box->setDirection(QBoxLayout::TopToBottom);
        Image2Panel->show();
        break;
      case 2:
        box->setDirection(QBoxLayout::LeftToRight);
        Image2Panel->show();
        break;
      default:
        Image2Panel->hide();
        break;
    }
  }
}

void TSDIAppForm::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  FormResize();
}

void TSDIAppForm::FormResize() {
  // The minimum size (445 x 200) is kept by the window itself.
  SplitMoved();
}

void TSDIAppForm::SplitMoved() {
  // Nothing is recorded or redrawn while no file is open or the image side is hidden.
  if (!FileIsOpen() || Panel3->isHidden()) return;
  // The size is not recorded when the image side is set to hide for lack of images. Otherwise the
  // first widget's size is kept, with the same 40-pixel floor that MakeImageArea uses.
  if (!Images->NoImageNames() || !Conf.HideImageArea) {
    QList<int> sizes = Split->sizes();
    int loc = Conf.TextImageLocation;
    if (loc >= 0 && loc <= 3 && sizes.size() == 2)
      Conf.TextImageWH = std::max(40, sizes[0]);
    else if (loc < 0 || loc > 3)
      Conf.TextImageWH = 0;
  }
  // A redraw is asked for even when no size was recorded, because the areas may still have changed
  // size.
  Images->RedrawSoon();
}

}  // namespace sk::app
