/*
 * Builds the shared button rows and number boxes of the program's dialogs and centres windows on
 * the screen they open on.
 */
#include "shell/dialog_buttons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include "shell/help.h"

namespace sk::shell {

namespace {

// The topic is set on the dialog rather than on the button, so the button, F1 and every control
// inside all find it through HelpTopicOf walking up the parents.
void AddHelpButton(QDialog* dialog, QHBoxLayout* row, const char* topic) {
  auto* h = new QPushButton(QStringLiteral("ﾍﾙﾌﾟ"));
  h->setObjectName(QStringLiteral("HelpBitBtn"));
  SetHelpTopic(dialog, QString::fromLatin1(topic));
  ConnectHelpButton(h);
  row->addWidget(h);
}

}  // namespace

QLineEdit* NumberEdit(const char* name, int width) {
  auto* e = Named(new QLineEdit, name);
  // The input method is turned off so that a number box takes key input directly.
  e->setAttribute(Qt::WA_InputMethodEnabled, false);
  e->setFixedWidth(width);
  return e;
}

QHBoxLayout* DialogButtonRow(QDialog* dialog, const char* help_topic,
                             const std::function<void()>& ok) {
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  auto* okb = new QPushButton(QStringLiteral("OK"));
  okb->setObjectName(QStringLiteral("OkBitBtn"));
  okb->setDefault(true);
  // The dialog is the connection's context, so ok is not called after the dialog is destroyed.
  QObject::connect(okb, &QPushButton::clicked, dialog, ok);
  auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"));
  cancel->setObjectName(QStringLiteral("CancelBitBtn"));
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  row->addWidget(okb);
  row->addWidget(cancel);
  if (help_topic) AddHelpButton(dialog, row, help_topic);
  return row;
}

QHBoxLayout* CloseButtonRow(QDialog* dialog, const QString& caption, const char* help_topic,
                            const std::function<void()>& close) {
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  auto* b = new QPushButton(caption);
  b->setObjectName(QStringLiteral("CloseBitBtn"));
  QObject::connect(b, &QPushButton::clicked, dialog, close);
  row->addWidget(b);
  if (help_topic) AddHelpButton(dialog, row, help_topic);
  return row;
}

void CentreOnScreen(QWidget& window) {
  // A window not shown yet has no size of its own: the size it will show with.
  if (!window.isVisible() && !window.testAttribute(Qt::WA_Resized)) window.adjustSize();
  if (QScreen* s = window.screen()) {
    const QSize outer = window.frameGeometry().size();
    // move places the frame's top-left corner. For example, on an available area centred at (960,
    // 520) with a 400x300 frame, the window goes to (760, 370).
    window.move(s->availableGeometry().center() - QPoint(outer.width() / 2, outer.height() / 2));
  }
}

}  // namespace sk::shell
