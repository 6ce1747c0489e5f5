// The bookmark list window "しおり一覧": one row per bookmark with its page number and the page's
// category, title, subtitle, date and beginning of text; jumping to the page of a row, deleting
// bookmarks, or leaving without a jump.  The window works on its own copy of the list, which its
// controller fills before it opens and takes back only when it closes by a jump or by
// "ジャンプしないで終了", so that "ｷｬﾝｾﾙ" discards the deletions made in it.
#pragma once

#include <QDialog>
#include <QStringList>
#include <vector>

#include "browse/shiori_list.h"

class QPushButton;
class QTableWidget;

namespace sk::settings {
class SettingsStore;
}
namespace sk::shell {
class Prompter;
}

namespace sk::browse {

class TShioriForm : public QDialog {
  Q_OBJECT

 public:
  // One row: the page-number cell and the five text cells; a row whose page cannot be shown
  // (outside the selection, or deleted) is marked no-jump.
  struct Row {
    QStringList cells;  // six cells
    bool no_jump = false;
  };
  // How the window was closed.
  enum class Outcome { kCancel, kJump, kNoJumpEnd };

  // Reads the window size and the column widths from the root key of `store` ("ShioriW",
  // "ShioriH", "ShioriColWidth"); writes them whenever the window closes.
  TShioriForm(settings::SettingsStore& store, shell::Prompter& prompter, QWidget* parent = nullptr);

  // Each opening: the window's copy of the list, its rows (one per entry), the header captions of
  // columns 1 to 4 and the row to select.
  void FormActivate(const ShioriList& list, const std::vector<Row>& rows,
                    const QStringList& captions, int selected_row);

  Outcome outcome() const { return outcome_; }
  // The window's copy, taken back after a jump or "ジャンプしないで終了".
  const ShioriList& list() const { return list_; }
  // After a jump: the page of the selected row, or 0 when that row cannot be shown.
  int JumpPage() const { return jump_page_; }

  void done(int r) override;

  QTableWidget* Grid;
  QPushButton* JumpBitBtn;
  QPushButton* DeleteBitBtn;
  QPushButton* NotJumpEndBitBtn;
  QPushButton* CancelBitBtn;
  QPushButton* HelpBitBtn;

  static constexpr int kMinWidth = 564;
  static constexpr int kMinHeight = 200;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void JumpBitBtnClick();
  void DeleteBitBtnClick();
  void NotJumpEndBitBtnClick();
  int ButtonWidth(QPushButton* b) const;
  void FormResize();
  void EnableButtons();

  settings::SettingsStore& store_;
  shell::Prompter& prompter_;
  ShioriList list_;
  std::vector<bool> no_jump_;
  Outcome outcome_ = Outcome::kCancel;
  int jump_page_ = 0;
  int min_width_ = kMinWidth;
};

}  // namespace sk::browse
