/*
 * TextArea is a QTextEdit that gives the editor CP932 byte offsets in place of the widget's
 * character positions. It keeps text_ as a QString copy of the document, with kBreak between
 * paragraphs, so that its indices are the document's character positions. From that copy it lazily
 * builds positions_, a TextPositions that converts between characters and bytes. OnContentsChange
 * keeps text_ in step with the document, marks the text modified and reports to hooks_ any edit
 * not made on the recorded path. Keys, input method text, drops and clipboard pastes go to hooks_
 * first when it is set; otherwise characters that CP932 cannot hold are filtered out. Display
 * lines come from the paragraph layouts, with the input method's preedit text kept out of them.
 */
#include "editor/ui/text_area.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QColor>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPalette>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>

#include "convert/cp932.h"
#include "editor/ui/ime_switch.h"
#include "editor/ui/unencodable_input.h"

namespace sk::editor {

namespace {

// The input method's uncommitted text sits inside a block's layout text, not in the document.
// These convert between a position in the block's document text and one in its layout text.
int LayoutFromBlockPos(const QTextLayout* layout, int pos) {
  const int len = int(layout->preeditAreaText().size());
  const int at = layout->preeditAreaPosition();
  // Layout positions after the preedit shift by its length. Worked example: a 2-character preedit
  // at 3 sends block position 5 to 7, while position 3 stays 3.
  return (len > 0 && at >= 0 && pos > at) ? pos + len : pos;
}
int BlockFromLayoutPos(const QTextLayout* layout, int pos) {
  const int len = int(layout->preeditAreaText().size());
  const int at = layout->preeditAreaPosition();
  // A layout position inside the preedit clamps to its start. Worked example: with at=3 and len=2,
  // layout 4 gives 3 and layout 7 gives 5.
  if (len > 0 && at >= 0 && pos > at) return std::max(at, pos - len);
  return pos;
}

int LinesOf(const QTextBlock& block) {
  const QTextLayout* layout = block.layout();
  // A paragraph with no layout, or one not yet laid out, still counts as one display line.
  return layout ? std::max(1, layout->lineCount()) : 1;
}

}  // namespace

// The widget's own undo is turned off, since undo belongs to the window's commands, as event()
// shows.
TextArea::TextArea(QWidget* parent) : QTextEdit(parent) {
  setAcceptRichText(false);
  setUndoRedoEnabled(false);
  setTabChangesFocus(false);
  setLineWrapMode(QTextEdit::WidgetWidth);
  // Japanese text has no spaces to break at: a long run breaks anywhere.
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QFont f = font();
  f.setFamily(QStringLiteral("ＭＳ 明朝"));
  setFont(f);
  // Every document change goes through OnContentsChange, which keeps text_ and the modified flag
  // current.
  connect(document(), &QTextDocument::contentsChange, this, &TextArea::OnContentsChange);
  connect(this, &QTextEdit::cursorPositionChanged, this, &TextArea::SelectionMoved);
  connect(this, &QTextEdit::selectionChanged, this, &TextArea::SelectionMoved);
}

QColor ColorFromBgr(uint32_t bgr) {
  const Rgb c = RgbFromBgr(bgr);
  return QColor(c.red, c.green, c.blue);
}

uint32_t BgrFromColor(const QColor& c) { return BgrFromRgb(c.red(), c.green(), c.blue()); }

void SetFontStyle(QFont* font, int style_bits) {
  const FontStyle s = FontStyleFromBits(style_bits);
  font->setBold(s.bold);
  font->setItalic(s.italic);
  font->setUnderline(s.underline);
  font->setStrikeOut(s.strike_out);
}

int FontStyleBits(const QFont& font) {
  return BitsFromFontStyle({font.bold(), font.italic(), font.underline(), font.strikeOut()});
}

// ---- text and positions ----------------------------------------------------------------------

QString TextArea::ReadDocument() const {
  QString out;
  out.reserve(document()->characterCount());
  for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
    // kBreak goes only between paragraphs, never after the last one, so one break takes the place
    // of each boundary between blocks.
    if (b != document()->begin()) out.append(QChar(kBreak));
    out.append(b.text());
  }
  return out;
}

QString TextArea::ReadDocument(int from, int length) const {
  QString out;
  const int end = from + length;
  int at = from;
  // A break counts as one position, just as it does between blocks. Worked example: with
  // paragraphs "ab" and "cd", from=1 and length=3 give "b", a break, then "c".
  for (QTextBlock b = document()->findBlock(from); b.isValid() && at < end;) {
    const QString t = b.text();
    const int in_block = at - b.position();
    const int take = std::min(int(t.size()) - in_block, end - at);
    if (take > 0) {
      out.append(QStringView(t).mid(in_block, take));
      at += take;
    }
    if (at >= end) break;
    b = b.next();
    if (!b.isValid()) break;
    out.append(QChar(kBreak));
    ++at;
  }
  return out;
}

void TextArea::OnContentsChange(int pos, int removed, int added) {
  // Restyling a range (an indent, a paragraph format) reports it as removed and added again.
  // Comparing that range alone keeps a pass over many paragraphs from reading the whole text
  // once per paragraph.
  if (removed == added && pos >= 0 && pos <= text_.size()) {
    // The compared length is clipped so that the slice of text_ never runs past its end.
    const int n = std::min(removed, int(text_.size()) - pos);
    // A range that reads the same as before is only restyling, so the whole text is not read.
    if (QStringView(text_).mid(pos, n) == ReadDocument(pos, n)) return;
  }
  // The input method's preedit reports a change too; only a change of the text itself is an
  // edit.
  QString now = ReadDocument();
  if (now == text_) return;
  std::string before;
  // An edit counts as untracked when it happens outside loading and outside a tracked edit
  // (tracking_ is 0), with hooks set, in a writable area. Its bytes before the edit are taken
  // here, before text_ is replaced, because Positions() is built from text_.
  const bool untracked = !loading_ && tracking_ == 0 && hooks_ && !isReadOnly();
  if (untracked) before = Positions().bytes();
  text_ = std::move(now);
  // Dropping the cached positions makes the next call to Positions() rebuild them from the new
  // text.
  positions_.reset();
  if (!loading_) modified_ = true;
  if (untracked) hooks_->UntrackedEdit(before);
}

const TextPositions& TextArea::Positions() const {
  if (!positions_) positions_.emplace(text_);
  return *positions_;
}

std::string TextArea::Text() const { return Positions().bytes(); }

void TextArea::SetText(std::string_view cp932) {
  // loading_ stops OnContentsChange from marking the text modified or reporting an untracked edit.
  // The copy is then read directly once the load is done.
  loading_ = true;
  setPlainText(DocumentText(cp932));
  loading_ = false;
  text_ = ReadDocument();
  positions_.reset();
  composition_.clear();
  modified_ = false;
}

void TextArea::SetText(std::string_view cp932, const BlockFormatOf& format_of) {
  loading_ = true;
  // Each paragraph gets its block format from the callback.
  const QStringList paragraphs = DocumentText(cp932).split(QChar(kBreak));
  QTextDocument* doc = document();
  doc->clear();
  QTextCursor c(doc);
  // The first block already exists, so only its format is set, and each later paragraph starts a
  // new block. The edit block groups every insertion into one document change.
  c.beginEditBlock();
  for (qsizetype i = 0; i < paragraphs.size(); ++i) {
    if (i == 0)
      c.setBlockFormat(format_of(paragraphs[i]));
    else
      c.insertBlock(format_of(paragraphs[i]));
    c.insertText(paragraphs[i]);
  }
  c.endEditBlock();
  loading_ = false;
  text_ = ReadDocument();
  positions_.reset();
  composition_.clear();
  modified_ = false;
  QTextCursor start(doc);
  setTextCursor(start);
}

void TextArea::Clear() { SetText({}); }

int TextArea::TextLength() const { return Positions().ByteLength(); }

// ---- selection ---------------------------------------------------------------------------------

int TextArea::SelStart() const { return ByteFromChar(textCursor().selectionStart()); }

void TextArea::SetSelStart(int pos) {
  QTextCursor c = textCursor();
  c.setPosition(CharFromByte(pos));
  setTextCursor(c);
}

int TextArea::SelLength() const {
  const QTextCursor c = textCursor();
  // The length is measured in bytes, so one selected double-byte character gives 2.
  return ByteFromChar(c.selectionEnd()) - ByteFromChar(c.selectionStart());
}

void TextArea::SetSelLength(int len) {
  QTextCursor c = textCursor();
  const int start = c.selectionStart();
  const int end_byte = ByteFromChar(start) + len;
  c.setPosition(start);
  // The selection is anchored at its current start and extended to the character that holds the
  // given byte end.
  c.setPosition(CharFromByte(end_byte, len > 0), QTextCursor::KeepAnchor);
  setTextCursor(c);
}

std::string TextArea::SelText() const {
  const QTextCursor c = textCursor();
  // The selected characters are returned as the matching slice of CP932 bytes.
  return Positions().BytesBetween(c.selectionStart(), c.selectionEnd());
}

void TextArea::SetSelText(std::string_view cp932) {
  QTextCursor c = textCursor();
  c.insertText(DocumentText(cp932));
  setTextCursor(c);
}

void TextArea::SelectAllText() { selectAll(); }
void TextArea::CopySel() { copy(); }
void TextArea::CutSel() { cut(); }
void TextArea::PasteClip() { paste(); }

void TextArea::ClearSel() {
  QTextCursor c = textCursor();
  c.removeSelectedText();
  setTextCursor(c);
}

// ---- display lines -----------------------------------------------------------------------------

void TextArea::EnsureLayout() const {
  // Asking for the document's size finishes a layout that runs lazily.
  (void)document()->documentLayout()->documentSize();
}

// Returns the display-line index over the whole document and the character position where that
// line starts. The index adds the display lines of every earlier paragraph to the line inside this
// paragraph.
std::pair<int, int> TextArea::DisplayLineOf(int char_pos) const {
  EnsureLayout();
  const QTextBlock block = document()->findBlock(char_pos);
  int index = 0;
  for (QTextBlock b = document()->begin(); b.isValid() && b != block; b = b.next())
    index += LinesOf(b);
  if (!block.isValid()) return {index, char_pos};
  const QTextLayout* layout = block.layout();
  if (!layout || layout->lineCount() == 0) return {index, block.position()};
  QTextLine line =
      layout->lineForTextPosition(LayoutFromBlockPos(layout, char_pos - block.position()));
  // A position past the text of the last line, such as the end of a paragraph, falls back to that
  // last line.
  if (!line.isValid()) line = layout->lineAt(layout->lineCount() - 1);
  return {index + line.lineNumber(),
          block.position() + BlockFromLayoutPos(layout, line.textStart())};
}

QPoint TextArea::CaretPos() const {
  const int end = textCursor().selectionEnd();
  const auto [line, line_start] = DisplayLineOf(end);
  // x is the byte column from the start of the display line and y is the display-line index, both
  // measured at the selection's end.
  return QPoint(ByteFromChar(end) - ByteFromChar(line_start), line);
}

int TextArea::LineCount() const {
  EnsureLayout();
  int count = 0;
  for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) count += LinesOf(b);
  return count;
}

// Walks the paragraphs, taking each one's line count away from i until i falls inside one.
std::string TextArea::Line(int i) const {
  if (i < 0) return {};
  EnsureLayout();
  for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
    const int lines = LinesOf(b);
    if (i >= lines) {
      i -= lines;
      continue;
    }
    const QTextLayout* layout = b.layout();
    if (!layout || layout->lineCount() == 0)
      return Positions().BytesBetween(b.position(), b.position() + int(b.text().size()));
    const QTextLine line = layout->lineAt(i);
    // Layout offsets are mapped back to block positions, so preedit text never appears in the
    // returned line.
    const int from = BlockFromLayoutPos(layout, line.textStart());
    const int to = BlockFromLayoutPos(layout, line.textStart() + line.textLength());
    return Positions().BytesBetween(b.position() + from, b.position() + to);
  }
  return {};
}

// ---- character and paragraph attributes ----------------------------------------------------

void TextArea::SetSelFont(const QString& family, double size_pt, uint32_t color_bgr, int style) {
  const FontStyle s = FontStyleFromBits(style);
  QTextCharFormat f;
  f.setFontFamilies(QStringList{family});
  // The size is set only when it is positive, while family, colour and style are always set. The
  // format is merged into the selection, or into the caret's format when there is none.
  if (size_pt > 0) f.setFontPointSize(size_pt);
  f.setForeground(ColorFromBgr(color_bgr));
  f.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
  f.setFontItalic(s.italic);
  f.setFontUnderline(s.underline);
  f.setFontStrikeOut(s.strike_out);
  mergeCurrentCharFormat(f);
}

namespace {

// The character format shown at the caret: the document's format with the highlighting's
// formats of the block's layout laid over it.
QTextCharFormat ShownFormatAtCaret(const QTextEdit& edit) {
  QTextCharFormat f = edit.currentCharFormat();
  const QTextCursor c = edit.textCursor();
  const QTextBlock block = c.block();
  const QTextLayout* layout = block.layout();
  if (!layout) return f;
  // The character before the caret, as the caret's format is that character's.
  const int at = c.position() - block.position() - 1;
  if (at < 0) return f;
  for (const QTextLayout::FormatRange& r : layout->formats()) {
    // Every range covering that character is merged in list order, so later ranges override
    // earlier ones.
    if (at >= r.start && at < r.start + r.length) f.merge(r.format);
  }
  return f;
}

}  // namespace

uint32_t TextArea::CaretColor() const {
  const QTextCharFormat f = ShownFormatAtCaret(*this);
  // An explicit foreground brush wins. Otherwise the palette's text colour is used.
  if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
    return BgrFromColor(f.foreground().color());
  return BgrFromColor(palette().color(QPalette::Text));
}

int TextArea::CaretStyle() const {
  const QTextCharFormat f = ShownFormatAtCaret(*this);
  FontStyle s;
  s.bold = f.fontWeight() >= QFont::Bold;
  s.italic = f.fontItalic();
  s.underline = f.fontUnderline();
  s.strike_out = f.fontStrikeOut();
  return BitsFromFontStyle(s);
}

void TextArea::SetParaFormat(double first_indent_pt, double offset_pt, double right_indent_pt,
                             const std::array<double, 5>& tabs_pt) {
  QTextCursor c = textCursor();
  c.mergeBlockFormat(ParaFormat(first_indent_pt, offset_pt, right_indent_pt, tabs_pt));
}

void TextArea::SetBlockIndent(int char_pos, double first_indent_pt, double offset_pt) {
  // Points are converted to pixels at 72 points per inch. Worked example: at 96 dpi one point is
  // about 1.333 px.
  const double px = logicalDpiX() / 72.0;
  const QTextBlock block = document()->findBlock(char_pos);
  if (!block.isValid()) return;
  // Worked example: first=10 and offset=20 give a left margin of 30 pt and a first-line indent of
  // -20 pt.
  const qreal left = (first_indent_pt + offset_pt) * px, indent = -offset_pt * px;
  const QTextBlockFormat now = block.blockFormat();
  // An unchanged indent is left alone, so it fires no contentsChange. Adding 1 keeps qFuzzyCompare
  // usable on values at zero.
  if (qFuzzyCompare(now.leftMargin() + 1, left + 1) &&
      qFuzzyCompare(now.textIndent() + 1, indent + 1))
    return;
  QTextBlockFormat f;
  f.setLeftMargin(left);
  f.setTextIndent(indent);
  QTextCursor c(block);
  c.mergeBlockFormat(f);
}

QTextBlockFormat TextArea::ParaFormat(double first_indent_pt, double offset_pt,
                                      double right_indent_pt,
                                      const std::array<double, 5>& tabs_pt) const {
  const double px = logicalDpiX() / 72.0;
  QTextBlockFormat f;
  // Later lines start at first + offset; the first line is drawn back by the offset.
  f.setLeftMargin((first_indent_pt + offset_pt) * px);
  f.setTextIndent(-offset_pt * px);
  f.setRightMargin(right_indent_pt * px);
  QList<QTextOption::Tab> tabs;
  for (double t : tabs_pt) {
    // Tab stops at zero or below are left out.
    if (t > 0) tabs.append(QTextOption::Tab(t * px, QTextOption::LeftTab));
  }
  f.setTabPositions(tabs);
  return f;
}

// ---- view ------------------------------------------------------------------------------------

void TextArea::SetWordWrap(bool on) {
  setLineWrapMode(on ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
}

void TextArea::SetScrollBarMode(int mode, bool hide_when_unneeded) {
  const Qt::ScrollBarPolicy shown =
      hide_when_unneeded ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOn;
  // Mode 0 shows no bars, mode 1 only the vertical one, and 2 or more both.
  setVerticalScrollBarPolicy(mode >= 1 ? shown : Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(mode >= 2 ? shown : Qt::ScrollBarAlwaysOff);
}

void TextArea::SetBackColor(uint32_t bgr) {
  QPalette p = palette();
  p.setColor(QPalette::Base, ColorFromBgr(bgr));
  setPalette(p);
}

void TextArea::SendArrowKey(Qt::Key key) {
  if (key != Qt::Key_Up && key != Qt::Key_Down && key != Qt::Key_Left && key != Qt::Key_Right)
    return;
  // The made-up press goes through this class's keyPressEvent, so hooks see it like a real key.
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  keyPressEvent(&press);
}

// ---- input -------------------------------------------------------------------------------------

void TextArea::Refuse(const QStringList& refused) {
  QApplication::beep();
  for (const QString& ch : refused) emit CharRefused(ch);
}

void TextArea::dropEvent(QDropEvent* e) {
  // Drops the hooks cannot take are left to QTextEdit's own handling.
  if (!hooks_ || isReadOnly() || !e->mimeData() || !e->mimeData()->hasText()) {
    QTextEdit::dropEvent(e);
    return;
  }
  // A drop is a move only when it was dragged from this same widget as a move.
  const bool move = e->source() == this && e->dropAction() == Qt::MoveAction;
  // The character position under the drop point.
  const int at = cursorForPosition(e->position().toPoint()).position();
  QDragLeaveEvent leave;  // the control takes its drop caret away
  QTextEdit::dragLeaveEvent(&leave);
  hooks_->Drop(e->mimeData()->text(), at, move);
  // Taken care of here: the dragging side must not remove the text a second time.
  e->setDropAction(Qt::CopyAction);
  e->accept();
}

void TextArea::mouseReleaseEvent(QMouseEvent* e) {
  QTextEdit::mouseReleaseEvent(e);
  // The hook runs after QTextEdit has handled the release, so the caret is already in its new
  // place.
  if (e->button() == Qt::LeftButton && hooks_ && !isReadOnly()) hooks_->LeftClick();
}

bool TextArea::event(QEvent* e) {
  // QTextEdit's own undo is off: leave Undo and Redo to the window's commands.
  if (e->type() == QEvent::ShortcutOverride) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->matches(QKeySequence::Undo) || k->matches(QKeySequence::Redo)) {
      e->ignore();
      // Ignoring the override leaves Ctrl+Z and its partner to the window's shortcuts.
      return false;
    }
  }
  return QTextEdit::event(e);
}

void TextArea::keyPressEvent(QKeyEvent* e) {
  // Hooks see each key first, and a key they take goes no further.
  if (hooks_ && !isReadOnly() && hooks_->KeyDown(e)) {
    e->accept();
    return;
  }
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
      (e->modifiers() & Qt::ShiftModifier)) {
    // Shift+Enter would put a line separator inside the paragraph; make it a plain line break.
    QKeyEvent plain(e->type(), e->key(), e->modifiers() & ~Qt::ShiftModifier, e->text(),
                    e->isAutoRepeat(), ushort(e->count()));
    QTextEdit::keyPressEvent(&plain);
    e->setAccepted(plain.isAccepted());
    return;
  }
  // True means the filter handled the key: it passed it on or refused its characters.
  if (!isReadOnly() && FilterUnencodableKey(
                           e, [this](QKeyEvent* k) { QTextEdit::keyPressEvent(k); },
                           [this](const QStringList& r) { Refuse(r); }))
    return;
  QTextEdit::keyPressEvent(e);
}

void TextArea::inputMethodEvent(QInputMethodEvent* e) {
  if (hooks_ && !isReadOnly() && hooks_->InputMethod(e)) {
    // The preedit is recorded even when the hooks take the event, so CompositionString stays
    // current.
    composition_ = e->preeditString();
    e->accept();
    return;
  }
  composition_ = e->preeditString();
  const QString commit = e->commitString();
  // Preedit-only events, and any event in a read-only area, go straight to QTextEdit.
  if (commit.isEmpty() || isReadOnly()) {
    QTextEdit::inputMethodEvent(e);
    return;
  }
  const QString accepted = FilterUnencodableCommit(
      e, [this](QInputMethodEvent* m) { QTextEdit::inputMethodEvent(m); },
      [this](const QStringList& r) { Refuse(r); });
  // The committed text that got through is passed on as CP932 bytes.
  if (!accepted.isEmpty()) emit ResultString(cp932::EncodeReplacing(accepted));
}

std::string TextArea::CompositionString() const { return cp932::EncodeReplacing(composition_); }

void TextArea::SetHiraganaMode(bool on) { hiragana_ = on; }

void TextArea::focusInEvent(QFocusEvent* e) {
  QTextEdit::focusInEvent(e);
  if (hiragana_) {
    // Latin-only hints are removed and the input method is told to reread them before it is
    // switched on.
    setInputMethodHints(inputMethodHints() & ~(Qt::ImhPreferLatin | Qt::ImhLatinOnly));
    QGuiApplication::inputMethod()->update(Qt::ImHints | Qt::ImEnabled);
    ActivateInputMethod();
  }
}

bool TextArea::canInsertFromMimeData(const QMimeData* source) const {
  return source && source->hasText();
}

void TextArea::insertFromMimeData(const QMimeData* source) {
  if (!source || !source->hasText() || isReadOnly()) return;
  // With hooks set, the paste goes through the editor's recorded path instead of straight into the
  // document.
  if (hooks_) {
    hooks_->Paste(source->text());
    return;
  }
  int replaced = 0;
  // Without hooks, replaced characters go in directly and are counted for CharsReplaced.
  const QString clean = ReplaceUnencodable(source->text(), &replaced);
  QTextCursor c = textCursor();
  c.insertText(clean);
  setTextCursor(c);
  ensureCursorVisible();
  if (replaced > 0) emit CharsReplaced(replaced);
}

QMimeData* TextArea::createMimeDataFromSelection() const {
  // From the document's own text, so that U+00A0 and the stand-ins reach the clipboard as they are.
  const QTextCursor c = textCursor();
  auto* data = new QMimeData;
  // text_ shares the document's character positions, a break standing for each paragraph boundary,
  // so the selection indices slice it directly.
  data->setText(text_.mid(c.selectionStart(), c.selectionEnd() - c.selectionStart()));
  return data;
}

}  // namespace sk::editor
