/*
 * Builds the version dialog: the program's icon at 48 by 48 pixels beside a column with the
 * program's name in a larger bold font, a one-line description and the version with its last
 * update, all above a single OK button that accepts the dialog.
 */
#include "app/ui/about_box.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

#include "app/ui/icons.h"

namespace sk::app {

namespace {
constexpr const char* kVersion = SORAKUMO_VERSION;  // the project's, as the package has it
constexpr const char* kUpdated = "2026/12/10";
}  // namespace

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(QStringLiteral("そらくも帖 ﾊﾞｰｼﾞｮﾝ情報"));
  auto* box = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  auto* icon = new QLabel;
  icon->setPixmap(ProgramIcon().pixmap(48, 48));
  row->addWidget(icon);
  auto* text = new QVBoxLayout;
  auto* product = new QLabel(QStringLiteral("そらくも帖"));
  QFont f = product->font();
  // Four points above the label's inherited size; the font is copied, changed and set back,
  // because a QLabel's font changes only through setFont.
  f.setPointSize(f.pointSize() + 4);
  f.setBold(true);
  product->setFont(f);
  text->addWidget(product);
  text->addWidget(new QLabel(QStringLiteral("テキスト・画像の総合データベースソフトです。")));
  // Both placeholders are filled in one arg call, with each constant read as Latin-1 text.
  text->addWidget(new QLabel(QStringLiteral("バージョン %1（最終更新 %2）")
                                 .arg(QLatin1String(kVersion), QLatin1String(kUpdated))));
  row->addLayout(text);
  box->addLayout(row);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
  // OK is the only button, and its accepted signal ends the dialog with QDialog::Accepted.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  box->addWidget(buttons);
}

}  // namespace sk::app
