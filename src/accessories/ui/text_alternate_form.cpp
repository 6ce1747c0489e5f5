/*
 * A modal dialog that picks the kind and name of a page's alternate file. FormActivate must be
 * called before each run: it clears the last result, fills the name box and preselects the kind
 * from the name. The radio group's choice enables the browse button and picks the filter for the
 * open dialog. OkBtnClick decides between accept and reject and records new_name_ and erase_text_,
 * which the caller reads through NewName and EraseText after an accepted run.
 */
#include "accessories/ui/text_alternate_form.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "accessories/text_alternate.h"
#include "shell/dialog_buttons.h"
#include "shell/help.h"
#include "shell/prompter.h"
#include "shell/radio_group.h"

namespace sk::accessories {

namespace {

// The open dialog's filter for each kind (Qt's form of the listed patterns).
QString FilterOf(int kind) {
  // The kind is the radio group's item index. Each filter is a label followed by its patterns in
  // parentheses, listed in both cases, and ";;" separates the picture kinds' several filters.
  switch (kind) {
    case kHtmlFile:
      return QStringLiteral("HTMLファイル(*.HTM, *.HTML) (*.htm *.html *.HTM *.HTML)");
    case kPdfFile:
      return QStringLiteral("PDFファイル(*.pdf) (*.pdf *.PDF)");
    case kJtdFile:
      return QStringLiteral("一太郎ファイル(*.jtd) (*.jtd *.JTD)");
    case kPictureFile:
      return QStringLiteral(
          "JPG,GIF,BMPﾌｧｲﾙ(*.JPG,*.JPEG,*.GIF,*.BMP) "
          "(*.JPG *.JPEG *.GIF *.BMP *.jpg *.jpeg *.gif *.bmp);;"
          "JPGﾌｧｲﾙ(*.JPG,*.JPEG) (*.JPG *.JPEG *.jpg *.jpeg);;"
          "GIFﾌｧｲﾙ(*.GIF) (*.GIF *.gif);;"
          "BMPﾌｧｲﾙ(*.BMP) (*.BMP *.bmp);;"
          "すべて(*.*) (*)");
    // Any other kind, including "other files", gets a filter that matches everything.
    default:
      return QStringLiteral("その他のファイル(*.*) (*)");
  }
}

}  // namespace

TTextAlternateForm::TTextAlternateForm(shell::Prompter& prompter, QWidget* parent)
    : QDialog(parent), prompter_(prompter) {
  setObjectName(QStringLiteral("TextAlternateForm"));
  setWindowTitle(QStringLiteral("テキスト領域に他ファイルを代替表示"));
  setModal(true);
  auto* box = new QVBoxLayout(this);
  RadioGroup1 = new shell::RadioGroup(
      "RadioGroup1", QStringLiteral("テキスト領域に表示するファイルの種類"),
      {QStringLiteral("テキスト領域に他ファイルを表示しない（デフォルト）"),
       QStringLiteral("Webページ"),
       QStringLiteral("ローカル・ネットワーク上のHTMLファイル(*.htm, *.html)"),
       QStringLiteral("PDFファイル(*.pdf)"), QStringLiteral("一太郎データ・ファイル(*.jtd)"),
       QStringLiteral("画像データ・ファイル(*.bmp, *.jpg, *.jpeg, *.gif)"),
       QStringLiteral("その他のファイル(*.*)")});
  box->addWidget(RadioGroup1);

  box->addWidget(shell::Named(new QLabel(QStringLiteral("ファイル名（フルパス指定）")), "Label1"));
  auto* row = new QHBoxLayout;
  FileNameEdit = shell::Named(new QLineEdit, "FileNameEdit");
  FileNameEdit->setMinimumWidth(420);
  // The filter below selects the whole name when the box gains focus or is clicked.
  FileNameEdit->installEventFilter(this);
  DialogButton = shell::Named(new QToolButton, "DialogButton");
  DialogButton->setText(QStringLiteral("…"));
  row->addWidget(FileNameEdit, 1);
  row->addWidget(DialogButton);
  box->addLayout(row);
  box->addWidget(shell::Named(
      new QLabel(QStringLiteral("（ただし、データファイルと同一ディレクトリの場合は、ファイル名だけでも可）")),
      "Label2"));

  // DialogButtonRow builds the OK, Cancel and Help buttons and routes OK to OkBtnClick; the
  // buttons are then found by object name.
  box->addLayout(shell::DialogButtonRow(this, shell::topic::kTextAlternate, [this] { OkBtnClick(); }));
  OkBitBtn = findChild<QPushButton*>(QStringLiteral("OkBitBtn"));
  CancelBitBtn = findChild<QPushButton*>(QStringLiteral("CancelBitBtn"));
  HelpBitBtn = findChild<QPushButton*>(QStringLiteral("HelpBitBtn"));
  HelpBitBtn->setText(QStringLiteral("ヘルプ"));

  connect(RadioGroup1->Group(), &QButtonGroup::idClicked, this, [this] { RadioGroup1Click(); });
  connect(DialogButton, &QToolButton::clicked, this, [this] { DialogButtonClick(); });
}

// The name keeps its case: this system's file names are case-sensitive.
void TTextAlternateForm::FormActivate(const QString& alt_file_name, bool page_has_text) {
  // These results are reset so a cancelled run leaves NewName empty and EraseText false.
  page_has_text_ = page_has_text;
  new_name_.clear();
  erase_text_ = false;
  const QString name = alt_file_name.trimmed();
  FileNameEdit->setText(name);
  // The stored name decides the preselected kind; for example, a web address selects 1 and
  // "C:\data\p1.htm" selects 2.
  const int kind = AlternateKindOf(name.toStdString());
  RadioGroup1->SetItemIndex(kind);
  // A web address has no file to browse for.
  DialogButton->setEnabled(kind != kWebPage);
}

void TTextAlternateForm::RadioGroup1Click() {
  DialogButton->setEnabled(RadioGroup1->ItemIndex() != kWebPage);
}

void TTextAlternateForm::DialogButtonClick() {
  const int kind = RadioGroup1->ItemIndex();
  // Kind 0 (no alternate) and the web-page kind have nothing to browse, so a click does nothing.
  if (kind == kNoAlternate || kind == kWebPage) return;
  shell::FileDialogSpec spec;
  spec.title = QStringLiteral("テキスト領域に代替表示するファイル");
  spec.filter = FilterOf(kind);
  // Cancelling the file dialog leaves the name box as it was.
  if (std::optional<QString> path = prompter_.OpenFileName(spec)) FileNameEdit->setText(*path);
}

void TTextAlternateForm::OkBtnClick() {
  // Kind 0 accepts with an empty name whatever the box holds, and an empty name takes the
  // alternate off.
  if (RadioGroup1->ItemIndex() == kNoAlternate) {
    new_name_.clear();
    accept();
    return;
  }
  const QString name = FileNameEdit->text().trimmed();
  // An empty name with any other kind is treated as a cancel, not a removal.
  if (name.isEmpty()) {
    reject();
    return;
  }
  // The warning appears only when the page holds text; declining it rejects, so neither the field
  // nor the text changes.
  if (page_has_text_) {
    if (!prompter_.OkCancel(
            QStringLiteral("ご注意"),
            QStringLiteral("現在のページに書かれているテキスト領域のデータは消去されます。\n\n"
                           "よろしいですか。"))) {
      reject();
      return;
    }
    erase_text_ = true;
  }
  new_name_ = name;
  accept();
}

// The whole name is selected when the box is entered or clicked.
bool TTextAlternateForm::eventFilter(QObject* watched, QEvent* e) {
  if (watched == FileNameEdit &&
      (e->type() == QEvent::FocusIn || e->type() == QEvent::MouseButtonRelease))
    QTimer::singleShot(0, FileNameEdit, [edit = FileNameEdit] { edit->selectAll(); });
  // The event is passed on, not consumed, so the line edit still gets its focus and clicks.
  return QDialog::eventFilter(watched, e);
}

}  // namespace sk::accessories
