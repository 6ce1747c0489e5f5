// Pieces every dialog of the program is built from: the button row, centring, named controls.
#pragma once

#include <QString>
#include <functional>

class QDialog;
class QHBoxLayout;
class QLineEdit;
class QWidget;

namespace sk::shell {

// A control with its object name (the name tests and settings know it by).
template <class W>
W* Named(W* w, const char* name) {
  w->setObjectName(QLatin1String(name));
  return w;
}

// A number box `width` pixels wide, the input method closed.
QLineEdit* NumberEdit(const char* name, int width = 48);

// The button row of the program's dialogs: OK (the default), "ｷｬﾝｾﾙ" and, given a help topic
// (shell/help.h), "ﾍﾙﾌﾟ" at the bottom right, named OkBitBtn, CancelBitBtn and HelpBitBtn; the
// topic is the dialog's too (F1).  Cancel rejects the dialog; OK calls `ok`, which accepts it or
// keeps it open.
QHBoxLayout* DialogButtonRow(QDialog* dialog, const char* help_topic,
                             const std::function<void()>& ok);

// Moves a window about to show to the centre of the screen it opens on, its frame included.
void CentreOnScreen(QWidget& window);

// The button row of a window that only closes: one button named CloseBitBtn with `caption`
// ("終了"), which calls `close` (accepting the dialog, for one), and, given a help topic, "ﾍﾙﾌﾟ".
// The window chooses its default button itself.
QHBoxLayout* CloseButtonRow(QDialog* dialog, const QString& caption, const char* help_topic,
                            const std::function<void()>& close);

}  // namespace sk::shell
