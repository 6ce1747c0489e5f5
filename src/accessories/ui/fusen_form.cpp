/*
 * Builds and runs the sticky-note window: a plain-text edit area whose right-click menu actions
 * all call TFusenForm methods. Text read from the last note file, a chosen text file or the page
 * is first stored in PendingText as CP932 lines. AddText then decodes it and inserts it in one
 * edit block, according to the mode. The font, the colours and the automatic last-note read wait
 * for the first activation. ActivatedOnce records that activation and also decides whether the
 * overwrite question is asked and whether FormDestroy stores the window's settings. Inserting into
 * the page borrows the clipboard for a single paste and then restores what the clipboard held
 * before.
 */
#include "accessories/ui/fusen_form.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextCursor>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "convert/cp932.h"
#include "editor/text_positions.h"
#include "editor/ui/text_area.h"
#include "editor/ui/text_editor.h"
#include "exchange/text_import.h"
#include "settings/main_settings.h"
#include "shell/file_checks.h"
#include "shell/help.h"
#include "shell/page_file_session.h"
#include "shell/prompter.h"
#include "shell/shell_services.h"

namespace sk::accessories {

namespace {

// Settings strings and pending lines are all held as CP932 bytes, so everything shown in the
// widget passes through this decode.
QString Q(std::string_view cp932) { return cp932::Decode(cp932); }

// A copy of every format the clipboard holds, to put back afterwards.
std::unique_ptr<QMimeData> CopyOf(const QMimeData* data) {
  // A null source still gives an empty object, which InsertItemClick takes to mean the clipboard
  // held nothing.
  auto copy = std::make_unique<QMimeData>();
  if (data)
    for (const QString& format : data->formats()) copy->setData(format, data->data(format));
  return copy;
}

// setText replaces every format on the clipboard, which is why InsertItemClick saves a CopyOf
// first.
void PutText(const QString& text) { QApplication::clipboard()->setText(text); }

// "\n" for the note's paragraph breaks (a selection's are U+2029).
QString PlainOf(QString s) {
  // Without this, copied text would carry U+2029 in place of line breaks, and other programs would
  // not see the breaks.
  s.replace(QChar(0x2029), QLatin1Char('\n'));
  return s;
}

// The index of each entry equals its FusenMode value, and BuildPopup appends that index to the
// item names; "PageTextItem2", for example, inserts at the end.
const char* const kModeNames[] = {"(&O) 上書き", "(&C) カーソル位置へ", "(&L) 末尾に追加"};

}  // namespace

TFusenForm::TFusenForm(shell::ShellServices& shell, shell::PageFileSession& session,
                       editor::TextArea& text, editor::TextEditor& editor)
    : QWidget(shell.DialogParent(), Qt::Tool | Qt::WindowStaysOnTopHint),
      shell_(shell),
      session_(session),
      text_(text),
      editor_(editor) {
  setObjectName(QStringLiteral("FusenForm"));
  setWindowTitle(QStringLiteral("SORAKUMO付箋　(右クリックで操作)"));
  // Memo and PopupMenu are owned by this widget through Qt parenting, so the default destructor
  // frees them.
  Memo = new QPlainTextEdit(this);
  Memo->setObjectName(QStringLiteral("Memo"));
  Memo->setPlaceholderText(QStringLiteral("付箋。右クリックで操作。"));
  Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo->setContextMenuPolicy(Qt::CustomContextMenu);
  // The filter tracks the session's focused area and takes Ctrl keys before the edit area can
  // handle them.
  Memo->installEventFilter(this);
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(Memo);
  BuildPopup();
  // The enabled states are refreshed just before each popup, so the menu matches the current note,
  // page file and clipboard; the click point is mapped from viewport to global coordinates.
  connect(Memo, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    PopupMenuPopup();
    PopupMenu->popup(Memo->viewport()->mapToGlobal(at));
  });

  const QString folder = FusenFolder();
  // If the folder is empty, last_path_ stays empty: ReadLastFusen then does nothing, and
  // SaveLastFusen reports that it cannot save.
  if (!folder.isEmpty()) last_path_ = LastFusenPath(folder.toStdString());

  // The place and the size now; the font and the colours at the first activation.
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // Defaults depend on the screen width; stored values then override them, and the result goes
  // through FitNoteToScreen with the primary screen's size before it is applied.
  settings_ = DefaultFusenSettings(screen.width());
  ReadFusenSettings(shell_.reg(), &settings_);
  const NoteRect r =
      FitNoteToScreen({settings_.Left, settings_.Top, settings_.Width, settings_.Height},
                      screen.width(), screen.height());
  resize(r.width, r.height);
  move(r.left, r.top);
  Memo->clear();
  // The window is hidden before it is ever shown, so no showEvent fires here and FormActivate
  // waits for the user's first opening.
  hide();
}

TFusenForm::~TFusenForm() = default;

void TFusenForm::BuildPopup() {
  PopupMenu = new QMenu(this);
  PopupMenu->setObjectName(QStringLiteral("FusenPopupMenu"));
  // The object name is what lets Item() find the action with findChild; `run` is connected
  // directly to triggered.
  auto add = [this](QMenu* menu, const QString& caption, const char* name, auto run) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, run);
    return a;
  };
  struct Reader {
    const char* caption;
    const char* name;
    void (TFusenForm::*run)(int);
  };
  const Reader readers[] = {
      {"(&N) 前回最後に使った付箋を読み込む", "ReadLastFusenItem", &TFusenForm::ReadLastFusen},
      {"(&P) そらくも現ページのテキストを読み込む", "PageTextItem", &TFusenForm::PageTextInput},
      {"(&T) テキストファイルから読み込む", "FileInputItem", &TFusenForm::FileInput},
  };
  for (const Reader& r : readers) {
    // Each reader gets a submenu named r.name and three actions named r.name plus the mode.
    // Disabling the submenu's menuAction, as PopupMenuPopup does for "PageTextItem", greys out the
    // whole submenu.
    QMenu* sub = PopupMenu->addMenu(QString::fromUtf8(r.caption));
    sub->menuAction()->setObjectName(QString::fromLatin1(r.name));
    for (int mode = 0; mode < 3; ++mode) {
      const std::string name = r.name + std::to_string(mode);
      add(sub, QString::fromUtf8(kModeNames[mode]), name.c_str(),
          [this, run = r.run, mode] { (this->*run)(mode); });
    }
  }
  PopupMenu->addSeparator();
  add(PopupMenu, QStringLiteral("(&S) 付箋をテキストファイルに保存"), "SaveItem",
      [this] { SaveItemClick(); });
  add(PopupMenu, QStringLiteral("(&O) 付箋をそらくもテキストのカーソル位置に挿入"), "InsertItem",
      [this] { InsertItemClick(); });
  PopupMenu->addSeparator();
  struct Clip {
    const char* caption;
    const char* name;
    QKeySequence keys;
    void (TFusenForm::*run)();
  };
  const Clip clips[] = {
      {"(&C) コピー", "CopyItem", QKeySequence(Qt::CTRL | Qt::Key_C), &TFusenForm::CopyItemClick},
      {"(&X) カット", "CutItem", QKeySequence(Qt::CTRL | Qt::Key_X), &TFusenForm::CutItemClick},
      {"(&D) 削除", "DeleteItem", QKeySequence(Qt::CTRL | Qt::Key_Delete),
       &TFusenForm::DeleteItemClick},
      {"(&V) 貼りつけ", "PasteItem", QKeySequence(Qt::CTRL | Qt::Key_V),
       &TFusenForm::PasteItemClick},
  };
  for (const Clip& c : clips) {
    QAction* a = add(PopupMenu, QString::fromUtf8(c.caption), c.name,
                     [this, run = c.run] { (this->*run)(); });
    // Shown in the menu; the note's key filter runs them (the edit area would take the keys).
    a->setShortcut(c.keys);
    // With WidgetShortcut the keys fire only when the menu widget itself has focus, so they never
    // clash with the edit area's own handling.
    a->setShortcutContext(Qt::WidgetShortcut);
  }
  PopupMenu->addSeparator();
  add(PopupMenu, QStringLiteral("(&F) フォント"), "FontItem", [this] { FontItemClick(); });
  add(PopupMenu, QStringLiteral("(&B) 背景色"), "BackColorItem", [this] { BackColorItemClick(); });
  PopupMenu->addSeparator();
  // Closing only hides the window; the note's text stays for the next opening and for
  // SaveLastFusen at program end.
  add(PopupMenu, QStringLiteral("(&U) 付箋を閉じる"), "CloseItem", [this] { hide(); });
  add(PopupMenu, QStringLiteral("(&H) ヘルプ"), "HelpItem",
      [this] { shell::ShowHelp(shell::topic::kFusen, this); });
  shell::SetHelpTopic(this, shell::topic::kFusen);
}

QAction* TFusenForm::Item(std::string_view name) const {
  // findChild searches recursively, so submenu items are found too. It returns nullptr for an
  // unknown name, and PopupMenuPopup uses the result without checking, so names passed here must
  // match those set in BuildPopup.
  return PopupMenu->findChild<QAction*>(QString::fromUtf8(name.data(), qsizetype(name.size())));
}

bool TFusenForm::IsEmpty() const { return Memo->document()->isEmpty(); }

bool TFusenForm::HasSelection() const { return Memo->textCursor().hasSelection(); }

void TFusenForm::PopupMenuPopup() {
  // An open page file gates reading the page and inserting into it; a non-empty note gates saving;
  // a selection gates copy, cut and delete; text on the clipboard gates paste.
  const bool open = session_.IsOpen(), empty = IsEmpty(), selection = HasSelection();
  Item("PageTextItem")->setEnabled(open);
  for (int mode = 0; mode < 3; ++mode)
    Item("PageTextItem" + std::to_string(mode))->setEnabled(open);
  Item("SaveItem")->setEnabled(!empty);
  Item("InsertItem")->setEnabled(!empty && open);
  for (const char* n : {"CopyItem", "CutItem", "DeleteItem"}) Item(n)->setEnabled(selection);
  const QMimeData* clip = QApplication::clipboard()->mimeData();
  Item("PasteItem")->setEnabled(clip && clip->hasText());
}

// ---- Showing and the first activation ----

void TFusenForm::FusenItemClick() {
  if (isVisible()) {
    hide();
    return;
  }
  show();
  raise();
  activateWindow();
  Memo->setFocus();
}

bool TFusenForm::event(QEvent* e) {
  // The base class handles the event first, so the window is already active when FormActivate
  // runs.
  const bool r = QWidget::event(e);
  if (e->type() == QEvent::WindowActivate) FormActivate();
  return r;
}

// A window manager may leave a small always-on-top window unactivated: showing it counts.
void TFusenForm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  FormActivate();
}

void TFusenForm::FormActivate() {
  // Both event() and showEvent() reach this method, so the flag limits the work to one run per
  // program.
  if (ActivatedOnce) return;
  ApplyFont();  // settings_ were read at start-up
  // ActivatedOnce is still false here, so ReadLastFusen loads quietly (a missing file is not
  // reported) and AddText asks nothing. Appending at the end keeps anything typed before the first
  // opening at the top.
  if (shell_.conf().FusenAutoRead) ReadLastFusen(kAtEnd);
  ActivatedOnce = true;
}

void TFusenForm::ApplyFont() {
  QFont f(Q(settings_.FontName));
  // The height is negated and floored at 1 to give a pixel size, so a stored size of 15 at 96 dpi
  // gives 20 pixels (15 × 96 / 72).
  f.setPixelSize(std::max(1, -FusenFontHeight(settings_.FontSize, Memo->logicalDpiY())));
  editor::SetFontStyle(&f, settings_.FontStyle);
  Memo->setFont(f);
  QPalette p = Memo->palette();
  // Colours are stored as BGR integers, so they are converted both ways at every use.
  p.setColor(QPalette::Text, editor::ColorFromBgr(uint32_t(settings_.FontColor)));
  p.setColor(QPalette::Base, editor::ColorFromBgr(uint32_t(settings_.BackColor)));
  Memo->setPalette(p);
}

// ---- Reading into the note ----

void TFusenForm::AddText(int mode) {
  // The only case that asks is overwriting a non-empty, modified note after the first activation.
  // On No, the method returns with PendingText left as it was until the next read replaces it.
  if (ActivatedOnce && !IsEmpty() && Memo->document()->isModified() && mode == kOverwrite &&
      !shell_.prompter().YesNo(
          QStringLiteral("上書きの確認"),
          QStringLiteral("現在の付箋は保存されていません。上書きしてもいいですか。")))
    return;
  QString text;
  // Every line gets its own '\n', so inserted text always ends with a line break: lines {"a", "b"}
  // become "a\nb\n".
  for (const std::string& line : PendingText) text += Q(line) + QLatin1Char('\n');
  QTextCursor c = Memo->textCursor();
  // The edit block makes the removal and the insertion a single undo step.
  c.beginEditBlock();
  if (mode == kOverwrite) {
    c.select(QTextCursor::Document);
    c.removeSelectedText();
  } else if (mode == kAtEnd) {
    c.movePosition(QTextCursor::End);
  } else {
    // The selection collapses to its start, so the new text goes before the selected text instead
    // of replacing it.
    c.setPosition(c.selectionStart());
  }
  c.insertText(text);
  c.endEditBlock();
  Memo->setTextCursor(c);
  PendingText.clear();
  // The note is marked modified after every read, so a later overwrite will ask.
  Memo->document()->setModified(true);
}

bool TFusenForm::LoadFile(const std::string& path, bool quiet) {
  NoteText note;
  bool missing = false;
  const Status st = ReadNoteFile(path, &note, &missing);
  if (!st.ok()) {
    // A missing file is silent only when `quiet` is set; any other read failure is always
    // reported.
    if (!(missing && quiet))
      shell_.Message(missing ? QString::fromStdString(path) + QStringLiteral(" がありません。")
                             : QString::fromStdString(st.message()));
    return false;
  }
  PendingText = std::move(note.lines);
  // The file is still loaded, with the replaced count reported to the user.
  if (note.replaced > 0)
    shell_.Message(QStringLiteral("%1 の保存できない文字 %2 個を「〓」に置き換えて読み込みます。")
                       .arg(QString::fromStdString(path))
                       .arg(note.replaced));
  return true;
}

void TFusenForm::ReadLastFusen(int mode) {
  if (last_path_.empty()) return;
  if (LoadFile(last_path_, !ActivatedOnce)) AddText(mode);
}

void TFusenForm::FileInput(int mode) {
  shell::FileDialogSpec spec;
  spec.title = QStringLiteral("読み込むテキストファイル名");
  spec.folder = FusenFolder();
  const QString wildcard = Q(shell_.conf().TextFileWildCard);
  // The stored wildcard separates patterns with ';' while Qt filters use spaces: "*.txt;*.log"
  // becomes "(*.txt *.log);;すべて (*)".
  QString patterns = wildcard;
  patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
  spec.filter = QStringLiteral("(%1);;すべて (*)").arg(patterns);
  spec.default_ext = QStringLiteral("txt");
  const std::optional<QString> chosen = shell_.prompter().OpenFileName(spec);
  if (!chosen || chosen->isEmpty()) return;
  if (LoadFile(chosen->toStdString(), false)) AddText(mode);
}

void TFusenForm::PageTextInput(int mode) {
  if (!session_.IsOpen()) return;
  PendingText.clear();
  const std::string page = text_.Text();
  // The page's text is split into CP932 lines, which AddText decodes in the same way as file
  // lines.
  for (std::string_view line : exchange::SplitImportLines(page)) PendingText.emplace_back(line);
  AddText(mode);
}

// ---- Writing the note ----

void TFusenForm::SaveItemClick() {
  if (IsEmpty()) return;
  shell::FileDialogSpec spec;
  spec.title = QStringLiteral("保存先のファイル名");
  spec.folder = FusenFolder();
  spec.filter = QStringLiteral("TXTﾌｧｲﾙ (*.TXT *.txt);;すべてのファイル (*)");
  spec.default_ext = QStringLiteral("txt");
  const std::optional<QString> chosen = shell_.prompter().SaveFileName(spec);
  if (!chosen || chosen->isEmpty()) return;
  // The path is made absolute so that CheckOverWrite and the replacement message both use the full
  // path.
  const QString path = QFileInfo(*chosen).absoluteFilePath();
  if (!shell::CheckOverWrite(shell_, path)) return;
  int replaced = 0;
  // Characters that CP932 cannot hold are counted while encoding, and the count is reported only
  // after a successful write.
  const std::string note = cp932::EncodeReplacing(Memo->toPlainText(), &replaced);
  const Status st = WriteNoteFile(path.toStdString(), note);
  if (!st.ok()) {
    shell_.Message(QStringLiteral("付箋を保存できませんでした。\n\n") +
                   QString::fromStdString(st.message()));
    return;
  }
  // The modified flag is cleared only after a successful write, so overwriting a saved note asks
  // nothing.
  Memo->document()->setModified(false);
  if (replaced > 0)
    shell_.Message(QStringLiteral("保存できない文字 %1 個を「〓」に置き換えて %2 に保存しました。")
                       .arg(replaced)
                       .arg(path));
}

void TFusenForm::SaveLastFusen() {
  int replaced = 0;
  const std::string note = cp932::EncodeReplacing(Memo->toPlainText(), &replaced);
  // Blankness is judged on the encoded bytes; returning here leaves the previous last-note file
  // unchanged.
  if (IsBlankNote(note)) return;  // the previous note stays
  if (last_path_.empty()) {
    shell_.Message(
        QStringLiteral("付箋を保存するフォルダがわからないので，付箋を保存できません。"));
    return;
  }
  const Status st = WriteNoteFile(last_path_, note, true);
  if (!st.ok())
    shell_.Message(QStringLiteral("付箋を保存できませんでした。\n\n") +
                   QString::fromStdString(st.message()));
  else if (replaced > 0)
    shell_.Message(QStringLiteral("保存できない文字 %1 個を「〓」に置き換えて %2 に保存しました。")
                       .arg(replaced)
                       .arg(QString::fromStdString(last_path_)));
}

void TFusenForm::FormDestroy() {
  // The geometry and font are stored only if the note was opened in this run; the last note is
  // saved either way.
  if (ActivatedOnce) {
    settings_.Left = x();
    settings_.Top = y();
    settings_.Width = width();
    settings_.Height = height();
    WriteFusenSettings(shell_.reg(), settings_);
  }
  SaveLastFusen();
}

// ---- Into the page ----

void TFusenForm::InsertItemClick() {
  if (IsEmpty() || !session_.IsOpen()) return;
  const QString note = Memo->toPlainText();
  // Setting the start again drops any selection and leaves the caret at its start, so the paste
  // inserts text before the old selection instead of replacing it.
  const int s = text_.SelStart();
  text_.setFocus();
  text_.SetSelStart(s);
  QClipboard* clipboard = QApplication::clipboard();
  // Every clipboard format is kept before the note's text takes the clipboard for the paste.
  std::unique_ptr<QMimeData> kept = CopyOf(clipboard->mimeData());
  PutText(note);
  session_.SetFocusedArea(3);
  editor_.Paste();
  // The bytes the paste put in: line ends as CR LF, what CP932 cannot hold as "〓".
  int replaced = 0;
  const int length =
      editor::TextPositions(editor::ReplaceUnencodable(note, &replaced)).ByteLength();
  // The caret moves past the pasted bytes: "あ\nb" is 2 + 2 (CR LF) + 1 = 5 bytes, so a caret at 3
  // moves to 8.
  editor_.GotoSelStart(s + length, 0);
  // An empty copy means the clipboard held nothing, so it is cleared rather than filled with an
  // empty object; release() hands ownership to the clipboard.
  if (kept->formats().isEmpty())
    clipboard->clear();
  else
    clipboard->setMimeData(kept.release());
  // The paste moved focus to the page, so the focus returns to the note window.
  activateWindow();
  Memo->setFocus();
}

// ---- Clipboard ----

void TFusenForm::CopyItemClick() {
  QTextCursor c = Memo->textCursor();
  if (!c.hasSelection()) return;
  PutText(PlainOf(c.selectedText()));
  // Moving the caret to the selection's start drops the selection after the copy.
  c.setPosition(c.selectionStart());
  Memo->setTextCursor(c);
}

void TFusenForm::CutItemClick() {
  QTextCursor c = Memo->textCursor();
  if (!c.hasSelection()) return;
  PutText(PlainOf(c.selectedText()));
  c.removeSelectedText();
  Memo->setTextCursor(c);
}

void TFusenForm::DeleteItemClick() {
  QTextCursor c = Memo->textCursor();
  if (!c.hasSelection()) return;
  c.removeSelectedText();
  Memo->setTextCursor(c);
}

void TFusenForm::PasteItemClick() {
  const QString text = QApplication::clipboard()->text();
  if (text.isEmpty()) return;
  // insertPlainText replaces any selection in the note with the clipboard's text.
  Memo->insertPlainText(text);
}

void TFusenForm::EditCopy() {
  const QTextCursor c = Memo->textCursor();
  // Unlike CopyItemClick, this keeps the selection in place.
  if (c.hasSelection()) PutText(PlainOf(c.selectedText()));
  Memo->setFocus();
}

void TFusenForm::EditCut() {
  CutItemClick();
  Memo->setFocus();
}

void TFusenForm::EditPaste() {
  PasteItemClick();
  Memo->setFocus();
}

void TFusenForm::EditDelete() {
  DeleteItemClick();
  Memo->setFocus();
}

// ---- Font and colour ----

void TFusenForm::FontItemClick() {
  QFont font = Memo->font();
  font.setFamily(Q(settings_.FontName));
  // The font dialog works in points, while ApplyFont converts the stored size to pixels.
  font.setPointSize(std::max(1, settings_.FontSize));
  QColor color = editor::ColorFromBgr(uint32_t(settings_.FontColor));
  if (!shell_.prompter().ChooseFont(&font, &color)) return;
  settings_.FontName = cp932::EncodeReplacing(font.family());
  // A font without a point size (pixel-sized) keeps the stored size.
  if (font.pointSize() > 0) settings_.FontSize = font.pointSize();
  settings_.FontColor = int(editor::BgrFromColor(color));
  settings_.FontStyle = editor::FontStyleBits(font);
  ApplyFont();
}

void TFusenForm::BackColorItemClick() {
  QColor color = editor::ColorFromBgr(uint32_t(settings_.BackColor));
  if (!shell_.prompter().ChooseColor(&color, QStringLiteral("背景色"))) return;
  settings_.BackColor = int(editor::BgrFromColor(color));
  ApplyFont();
}

// ---- Focus and keys of the note ----

bool TFusenForm::eventFilter(QObject* o, QEvent* e) {
  // Only Memo's events are handled; other objects go to the base filter.
  if (o != Memo) return QWidget::eventFilter(o, e);
  switch (e->type()) {
    case QEvent::FocusIn:
      session_.SetFocusedArea(4);
      break;
    case QEvent::FocusOut:
      // The area is cleared only if it is still 4, so an area that has already claimed the focus
      // keeps it.
      if (session_.FocusedArea() == 4) session_.SetFocusedArea(0);
      break;
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
      auto* k = static_cast<QKeyEvent*>(e);
      // Only a bare Ctrl is handled; Ctrl+Shift and other combinations reach the edit area
      // unchanged.
      if (k->modifiers() != Qt::ControlModifier) break;
      void (TFusenForm::*run)() = nullptr;
      switch (k->key()) {
        case Qt::Key_C:
          run = &TFusenForm::CopyItemClick;
          break;
        case Qt::Key_X:
          run = &TFusenForm::CutItemClick;
          break;
        case Qt::Key_V:
          run = &TFusenForm::PasteItemClick;
          break;
        case Qt::Key_Delete:
          run = &TFusenForm::DeleteItemClick;
          break;
        default:
          break;
      }
      if (!run) break;
      // The command runs only on the KeyPress that follows an accepted override. Returning true
      // there stops the edit area's own Ctrl key handling, such as Ctrl+Del deleting a word.
      if (e->type() == QEvent::ShortcutOverride) {
        e->accept();  // the key comes to the note, no shortcut of another window takes it
        return true;
      }
      (this->*run)();
      return true;
    }
    default:
      break;
  }
  return QWidget::eventFilter(o, e);
}

}  // namespace sk::accessories
