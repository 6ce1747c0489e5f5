// The button row of the program's dialogs: OK (the default), "ｷｬﾝｾﾙ" and optionally "ﾍﾙﾌﾟ" at the
// bottom right, named OkBitBtn, CancelBitBtn and HelpBitBtn.  Cancel rejects the dialog; OK calls
// `ok`, which accepts it or keeps it open.
#pragma once

#include <functional>

class QDialog;
class QHBoxLayout;
class QWidget;
class QString;

namespace sk::shell {

QHBoxLayout* DialogButtonRow(QDialog* dialog, bool help, const std::function<void()>& ok);

// Moves a window about to show to the centre of the screen it opens on, its frame included.
void CentreOnScreen(QWidget& window);

// The button row of a window that only closes: one button named CloseBitBtn with `caption`
// ("終了"), which calls `close` (accepting the dialog, for one), and optionally "ﾍﾙﾌﾟ".  The
// window chooses its default button itself.
QHBoxLayout* CloseButtonRow(QDialog* dialog, const QString& caption, bool help,
                            const std::function<void()>& close);

}  // namespace sk::shell
