/*
 * Shows a copy of the bookmark list as a six-column grid and closes by a jump, by leaving without
 * a jump, or by cancelling. The constructor builds the widgets, wires the buttons and restores the
 * stored size and column widths. FormActivate must run before each opening: it loads the list copy
 * and the rows, and resets the outcome. The click handlers set outcome_ and jump_page_ before
 * accept(), and done() stores the geometry on every close. list_, no_jump_ and the grid rows share
 * one row index, so a deletion removes from all three together.
 */
#include "browse/ui/shiori_form.h"

#include <QFontDatabase>
#include <QHeaderView>
#include <QPushButton>
#include <QResizeEvent>
#include <QTableWidget>
#include <algorithm>

#include "settings/settings_store.h"
#include "shell/prompter.h"
#include "shell/dialog_buttons.h"
#include "shell/help.h"

namespace sk::browse {

namespace {
// Column 0 holds the page number and columns 1 to 5 the texts; the last column stretches.
constexpr int kColumns = 6;
}

TShioriForm::TShioriForm(settings::SettingsStore& store, shell::Prompter& prompter,
                         QWidget* parent)
    : QDialog(parent), store_(store), prompter_(prompter) {
  setWindowTitle(QStringLiteral("しおり一覧"));
  setModal(true);
  // Starts with no rows; FormActivate sets the row count.
  Grid = new QTableWidget(0, kColumns, this);
  Grid->setObjectName(QStringLiteral("Grid"));
  Grid->setHorizontalHeaderLabels(QStringLiteral("ページ\n分類\nタイトル\nサブタイトル\n日付\nテキスト")
                                      .split('\n'));
  Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid->setSelectionMode(QAbstractItemView::SingleSelection);
  Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid->verticalHeader()->hide();
  Grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Rows are one font height plus 2 pixels, never under 15.
  Grid->verticalHeader()->setDefaultSectionSize(std::max(15, fontMetrics().height() + 2));
  Grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  Grid->horizontalHeader()->setStretchLastSection(true);
  Grid->setWordWrap(false);

  JumpBitBtn = new QPushButton(QStringLiteral("反転行のページにジャンプ"), this);
  DeleteBitBtn = new QPushButton(QStringLiteral("反転行のしおりを削除"), this);
  NotJumpEndBitBtn = new QPushButton(QStringLiteral("ジャンプしないで終了"), this);
  CancelBitBtn = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
  HelpBitBtn = new QPushButton(QStringLiteral("ﾍﾙﾌﾟ"), this);
  JumpBitBtn->setObjectName(QStringLiteral("JumpBitBtn"));
  DeleteBitBtn->setObjectName(QStringLiteral("DeleteBitBtn"));
  NotJumpEndBitBtn->setObjectName(QStringLiteral("NotJumpEndBitBtn"));
  CancelBitBtn->setObjectName(QStringLiteral("CancelBitBtn"));
  HelpBitBtn->setObjectName(QStringLiteral("HelpBitBtn"));
  JumpBitBtn->setDefault(true);
  shell::SetHelpTopic(this, shell::topic::kShiori);
  shell::ConnectHelpButton(HelpBitBtn);
  connect(JumpBitBtn, &QPushButton::clicked, this, [this] { JumpBitBtnClick(); });
  connect(DeleteBitBtn, &QPushButton::clicked, this, [this] { DeleteBitBtnClick(); });
  connect(NotJumpEndBitBtn, &QPushButton::clicked, this, [this] { NotJumpEndBitBtnClick(); });
  // Cancel goes through reject(), so done() receives a non-accepted result and records kCancel.
  connect(CancelBitBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(Grid, &QTableWidget::cellDoubleClicked, this, [this] { JumpBitBtnClick(); });

  // FormCreate: the stored size; the first five column widths (a missing or unreadable one is a
  // seventh of the grid), the sixth takes the rest.
  store_.OpenKey(settings::kRootKey, true);
  const int w = store_.ReadInteger("ShioriW", 600);
  const int h = store_.ReadInteger("ShioriH", 400);
  const std::string widths = store_.ReadString("ShioriColWidth");
  store_.CloseKey();
  // At least as wide as the row of buttons in the desktop's font.
  int buttons = 8;
  for (QPushButton* b : {JumpBitBtn, DeleteBitBtn, NotJumpEndBitBtn, CancelBitBtn, HelpBitBtn})
    buttons += ButtonWidth(b) + 6;
  min_width_ = std::max(kMinWidth, buttons);
  setMinimumSize(min_width_, kMinHeight);
  resize(std::max(w, min_width_), std::max(h, kMinHeight));
  // Lays out the grid first, because the fallback column width below is a seventh of
  // Grid->width().
  FormResize();
  const QStringList lines = QString::fromStdString(widths).split('\n');
  for (int c = 0; c < kColumns - 1; ++c) {
    bool ok = false;
    // A missing, non-numeric or non-positive entry falls back: "abc" in a 616-pixel grid gives 616
    // / 7 = 88.
    int cw = c < lines.size() ? lines[c].trimmed().toInt(&ok) : 0;
    Grid->setColumnWidth(c, ok && cw > 0 ? cw : Grid->width() / 7);
  }
}

void TShioriForm::FormActivate(const ShioriList& list, const std::vector<Row>& rows,
                               const QStringList& captions, int selected_row) {
  // Reset on each opening so an earlier close's outcome or page never carries over.
  list_ = list;
  no_jump_.clear();
  outcome_ = Outcome::kCancel;
  jump_page_ = 0;
  // Only captions 0 to 3 are used, for header columns 1 to 4; extra captions are ignored and
  // columns 0 and 5 keep their labels.
  for (int c = 1; c <= 4 && c - 1 < captions.size(); ++c)
    Grid->horizontalHeaderItem(c)->setText(captions[c - 1]);
  Grid->clearContents();
  Grid->setRowCount(int(rows.size()));
  // The page numbers, padded with spaces, line up in a fixed-pitch font.
  const QFont page_font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  for (size_t r = 0; r < rows.size(); ++r) {
    // Cells past the sixth are dropped; a row with fewer leaves the rest empty after
    // clearContents().
    for (int c = 0; c < kColumns && c < rows[r].cells.size(); ++c) {
      auto* item = new QTableWidgetItem(rows[r].cells[c]);
      if (c == 0) item->setFont(page_font);
      Grid->setItem(int(r), c, item);
    }
    // JumpBitBtnClick indexes this by row within list_.size(), so rows are expected one per list
    // entry in the same order.
    no_jump_.push_back(rows[r].no_jump);
  }
  // Out-of-range requests are clamped: 10 with four rows selects row 3, and -1 selects row 0.
  if (!rows.empty()) Grid->selectRow(std::clamp(selected_row, 0, int(rows.size()) - 1));
  EnableButtons();
  Grid->setFocus(Qt::OtherFocusReason);
}

void TShioriForm::EnableButtons() {
  // With no rows left only jumping and deleting are disabled; leaving and cancelling stay open.
  const bool any = Grid->rowCount() > 0;
  JumpBitBtn->setEnabled(any);
  DeleteBitBtn->setEnabled(any);
}

void TShioriForm::JumpBitBtnClick() {
  const int row = Grid->currentRow();
  if (row < 0 || row >= list_.size()) return;
  // A no-jump row still closes with kJump, but after the notice jump_page_ stays 0, which the
  // caller receives as the page.
  if (no_jump_[size_t(row)]) {
    jump_page_ = 0;
    prompter_.Inform(QStringLiteral("お知らせ"),
                     QStringLiteral("指定されたページは，現在選択されていないので，ジャンプ不能です。\n\n"
                                    "ジャンプするためには，ページ選択を変更してください。"));
  } else {
    jump_page_ = list_.at(row).page;
  }
  outcome_ = Outcome::kJump;
  accept();
}

void TShioriForm::DeleteBitBtnClick() {
  const int row = Grid->currentRow();
  if (row < 0 || row >= list_.size()) return;
  if (!prompter_.YesNo(QStringLiteral("しおりの削除を確認"),
                       QString::number(list_.at(row).page) +
                           QStringLiteral("ページのしおりを削除してもいいですか。")))
    return;
  // All three are removed together so the row indices stay aligned.
  list_.Remove(row);
  no_jump_.erase(no_jump_.begin() + row);
  Grid->removeRow(row);
  // Selects the row that moved into the gap, or the new last row: deleting row 3 of four selects
  // row 2.
  if (Grid->rowCount() > 0) Grid->selectRow(std::min(row, Grid->rowCount() - 1));
  EnableButtons();
}

void TShioriForm::NotJumpEndBitBtnClick() {
  outcome_ = Outcome::kNoJumpEnd;
  accept();
}

// Every close path (buttons, Esc, the close box) passes here, so the geometry is stored even on
// cancel; all six widths are written though only five are read back.
void TShioriForm::done(int r) {
  if (r != QDialog::Accepted) outcome_ = Outcome::kCancel;
  QStringList widths;
  for (int c = 0; c < kColumns; ++c) widths << QString::number(Grid->columnWidth(c));
  store_.OpenKey(settings::kRootKey, true);
  store_.WriteInteger("ShioriW", width());
  store_.WriteInteger("ShioriH", height());
  store_.WriteString("ShioriColWidth", widths.join('\n').toStdString());
  store_.CloseKey();
  QDialog::done(r);
}

int TShioriForm::ButtonWidth(QPushButton* b) const {
  // Cancel and Help are at least 64 pixels wide, the others 150, and any button grows to its size
  // hint.
  return std::max(b == CancelBitBtn || b == HelpBitBtn ? 64 : 150, b->sizeHint().width());
}

void TShioriForm::FormResize() {
  const int w = std::max(width(), min_width_);
  const int h = std::max(height(), kMinHeight);
  // The resize inside a resize event triggers a nested call, which finds the size within bounds
  // and stops.
  if (w != width() || h != height()) resize(w, h);
  // The bottom 72 pixels hold the button row, which starts 7 pixels below the grid.
  const int grid_height = h - 72;
  Grid->setGeometry(0, 0, w, grid_height);
  const int top = grid_height + 7;
  const int button_height = std::max(28, JumpBitBtn->sizeHint().height());
  int x = 8;
  for (QPushButton* b : {JumpBitBtn, DeleteBitBtn, NotJumpEndBitBtn, CancelBitBtn, HelpBitBtn}) {
    const int bw = ButtonWidth(b);
    b->setGeometry(x, top, bw, button_height);
    x += bw + 6;
  }
}

void TShioriForm::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  FormResize();
}

void TShioriForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Only a show the program itself requests re-centres the window; a show sent by the window
  // system keeps the window where it is.
  if (e->spontaneous()) return;
  shell::CentreOnScreen(*this);
}

}  // namespace sk::browse
