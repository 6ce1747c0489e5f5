// The clipboard commands of the text area, and opening the links in the text.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTextBlock>
#include <QTimer>
#include <QUrl>

#include "convert/cp932.h"
#include "editor/links.h"
#include "editor/ui/text_editor.h"

namespace sk::editor {

namespace {

// Page text (CP932, CR LF) onto the clipboard as plain text with the platform's line ends.
void PutOnClipboard(std::string_view bytes) {
  // The clipboard takes ownership of the QMimeData handed to setMimeData. The CP932 bytes are
  // decoded first, and each CR LF pair then becomes one LF.
  auto* data = new QMimeData;
  data->setText(cp932::Decode(bytes).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  QApplication::clipboard()->setMimeData(data);
}

}  // namespace

void TextEditor::Copy() {
  // With nothing selected the clipboard is left as it was, so an empty copy never clears it.
  if (area_.SelLength() == 0) return;
  PutOnClipboard(area_.SelText());
  // Setting the start without an anchor collapses the selection, leaving the caret where the
  // selection began.
  if (conf_.UnselectAfterCopy) area_.SetSelStart(area_.SelStart());
}

void TextEditor::DeleteSelection() {
  const int len = area_.SelLength();
  if (len == 0 || !host_->FileIsOpen()) return;
  // Replaces the selected bytes with no bytes through the recorded edit path. A page with no open
  // file is left untouched.
  RecordAndEdit({}, len, false, 0);
}

void TextEditor::Cut() {
  if (area_.SelLength() == 0) return;
  PutOnClipboard(area_.SelText());
  // The clipboard is filled before the deletion, because SelText reads the selection that
  // DeleteSelection removes. With no file open the text is copied but stays in place.
  DeleteSelection();
}

void TextEditor::Paste() { Paste(QApplication::clipboard()->text()); }

void TextEditor::Paste(const QString& text) {
  if (text.isEmpty() || !host_->FileIsOpen()) return;
  int replaced = 0;
  // Characters that CP932 cannot hold are replaced and counted in `replaced`. The cleaned text is
  // then turned into CP932 bytes by TextPositions.
  const std::string bytes = TextPositions(ReplaceUnencodable(text, &replaced)).bytes();
  // The count of replaced characters is reported only when the paste really went in.
  if (PasteBytes(bytes) && replaced > 0) emit area_.CharsReplaced(replaced);
}

bool TextEditor::PasteBytes(std::string_view bytes) {
  // A page showing another file in place of its text takes nothing in.
  if (area_.isHidden()) return false;
  area_.setFocus();
  pasting_ = true;
  // The pasted bytes replace the whole current selection, given by its byte length. No record
  // means no edit was made, and the caret is then left alone.
  const std::optional<UndoRecord> r = RecordAndEdit(bytes, area_.SelLength(), false, 1);
  pasting_ = false;
  if (!r) return false;
  // Worked example: 5 bytes pasted at byte 10 put the caret at 15 when CurSorPosAfterPaste is
  // nonzero, or at 10 otherwise.
  CaretAfterPaste(r->StartPos, int(bytes.size()));
  return true;
}

void TextEditor::CaretAfterPaste(int start, int length) {
  GotoSelStart(conf_.CurSorPosAfterPaste != 0 ? start + length : start, 0);
}

void TextEditor::ConvertSelection(const Conversion& convert) {
  if (area_.SelLength() == 0 || !host_->FileIsOpen()) return;
  const std::string before = area_.SelText();
  const std::string after = convert(before);
  // An unchanged result is not entered again, so it leaves no undo record, yet the caret still
  // moves as it would after a paste.
  if (after != before)
    PasteBytes(after);
  else
    CaretAfterPaste(area_.SelStart(), int(after.size()));
}

void TextEditor::ConvertSelectionOrAll(const Conversion& convert) {
  if (!host_->FileIsOpen()) return;
  const int start = area_.SelStart();
  // An empty selection becomes the whole text, so the conversion covers everything.
  if (area_.SelLength() == 0) SelectAll();
  ConvertSelection(convert);
  // The caret goes back to where the selection started before the conversion, whatever length the
  // text now has.
  GotoSelStart(start, 0);
}

void TextEditor::AppendAtEnd(std::string_view bytes) {
  if (bytes.empty() || !host_->FileIsOpen() || area_.isHidden()) return;
  // A zero-length selection at the end makes the edit below a pure insertion.
  area_.SetSelStart(area_.TextLength());
  area_.setFocus();
  pasting_ = true;
  RecordAndEdit(bytes, 0, false, 1);
  pasting_ = false;
  GotoSelStart(area_.TextLength(), 0);
}

void TextEditor::ReplaceAllText(std::string_view bytes) {
  // Text identical to the current text makes no edit and no undo record.
  if (!host_->FileIsOpen() || bytes == area_.Text()) return;
  area_.SelectAllText();
  pasting_ = true;
  RecordAndEdit(bytes, area_.SelLength(), false, 1);
  pasting_ = false;
  GotoSelStart(0, 0);
}

void TextEditor::Drop(const QString& text, int char_pos, bool move) {
  int at = area_.ByteFromChar(char_pos);
  const int s = area_.SelStart(), len = area_.SelLength();
  if (move && len > 0) {
    // Both ends count as inside. With the selection at bytes 4..7, a drop at 4, 5, 6 or 7 does
    // nothing.
    if (at >= s && at <= s + len) return;  // dropped onto itself
    // A move is two edits: the text taken out, then put in at the drop.
    DeleteSelection();
    // The deletion shifts a later target back by the moved length. With s=4, len=3 and a drop at
    // 10, the text goes in at 7.
    if (at > s) at -= len;
  }
  area_.SetSelStart(at);
  Paste(text);
}

void TextEditor::SelectAll() {
  area_.SetSelStart(0);
  area_.SetSelLength(area_.TextLength());
}

void TextEditor::CopyAllText() { PutOnClipboard(area_.Text()); }

// ---- links ----------------------------------------------------------------------------------

void TextEditor::LeftClick() {
  // The timer restarts on every left click, before any check for a link.
  timer3_->start(800);
  if (!conf_.URLMail || area_.SelLength() > 0) return;
  OpenLinkAtCaret();
}

void TextEditor::OpenLinkAtCaret() {
  const std::string& text = area_.Positions().bytes();
  const QTextBlock block = area_.textCursor().block();
  // The paragraph under the caret, as a byte range, is the only span searched for links.
  const int start = area_.ByteFromChar(block.position());
  const int end = area_.ByteFromChar(block.position() + int(block.text().size()));
  const int c = area_.SelStart();
  // The caret takes the look of the character before it.
  const LinkSpan* hit = nullptr;
  const std::vector<LinkSpan> links = FindLinks(text, start, end);
  for (const LinkSpan& l : links)
    if (c - 1 >= l.start && c - 1 < l.start + l.length) hit = &l;
  if (!hit) return;
  const bool url = hit->kind == LinkKind::kUrl;
  const LinkTarget t = url ? UrlAtCaret(text, start, end, c) : MailAtCaret(text, start, end, c);
  if (t.result == LinkTarget::kNotUrl) {
    host_->Message(
        QStringLiteral("URL名ではないので，インターネット・ブラウザを開くことができません。"));
    return;
  }
  if (t.result == LinkTarget::kNotMail) {
    // Even when the text is not a mail address, the caret still moves to the position the lookup
    // gives.
    if (t.caret_after >= 0) area_.SetSelStart(t.caret_after);
    host_->Message(QStringLiteral("メールアドレスではありません。"));
    return;
  }
  if (t.result != LinkTarget::kOpen) return;
  if (t.caret_after >= 0) area_.SetSelStart(t.caret_after);
  // The guard is set before opening, so any later call made while it stays set opens nothing.
  if (LinkClickGuard) return;
  LinkClickGuard = true;
  const QUrl target = QUrl::fromEncoded(QByteArray::fromStdString(t.target), QUrl::TolerantMode);
  // When opening fails, only a mail address gets a message. A failed URL stays silent.
  if (!host_->OpenUrl(target) && !url)
    host_->Message(QStringLiteral("「通常使うメールソフト」が正しく設定されていません。"));
}

}  // namespace sk::editor
