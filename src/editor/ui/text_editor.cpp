/*
 * Ties a TextArea to the main window's settings and the page's view mode: it builds highlighting
 * rules from the settings, measures the area's font into layout_, and loads page text with a block
 * format chosen per paragraph. ShowPageText decodes the page's mode into page_mode_ and lays the
 * text out. Relayout, SetParagraph and the resize timer lay the current text out again, keeping
 * the modified flag or the selection. FontSet must run before any layout, since ParagraphFormat
 * and ItemizeIndent read layout_. The object registers itself as the area's hooks and removes
 * itself when destroyed.
 */
#include "editor/ui/text_editor.h"

#include <QEvent>
#include <QFontMetrics>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include "convert/cp932.h"
#include "editor/ui/highlighter.h"

namespace sk::editor {

namespace {

// The weight is set to Normal explicitly when not bold, so every kind's format carries a weight of
// its own.
QTextCharFormat KindFormat(int color_bgr, int style) {
  const FontStyle s = FontStyleFromBits(style);
  QTextCharFormat f;
  f.setForeground(ColorFromBgr(uint32_t(color_bgr)));
  f.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
  f.setFontItalic(s.italic);
  f.setFontUnderline(s.underline);
  f.setFontStrikeOut(s.strike_out);
  return f;
}

}  // namespace

TextEditor::TextEditor(TextArea& area, settings::MainWindowSettings& conf,
                       std::unique_ptr<EditorHost> host)
    : area_(area), conf_(conf), host_(std::move(host)), timer3_(new QTimer(this)) {
  highlighter_ = std::make_unique<TextHighlighter>(area_.document());
  area_.SetHooks(this);
  timer3_->setSingleShot(true);
  // One-shot: each start of timer3_ clears LinkClickGuard once, when it fires.
  connect(timer3_, &QTimer::timeout, this, [this] { LinkClickGuard = false; });
  SetHighLightFont();
  // layout_ comes from the area's current font, so this must run again after the font changes and
  // before any ParagraphFormat call.
  FontSet();
  SetVScrollBar();
  // A wrap width narrower than the area is a right indent that depends on the area's width: the
  // text is laid out again once a resize (window or splitter) has settled.
  wrap_relayout_ = new QTimer(this);
  wrap_relayout_->setSingleShot(true);
  wrap_relayout_->setInterval(50);
  connect(wrap_relayout_, &QTimer::timeout, this, [this] {
    // With no file open there is no page text to lay out.
    if (!host_->FileIsOpen()) return;
    // SetText puts the caret at the start, so the selection is read before Relayout and set again
    // after it.
    const int start = area_.SelStart(), len = area_.SelLength();
    Relayout();
    area_.SetSelStart(start);
    area_.SetSelLength(len);
  });
  // The viewport's resizes drive the re-layout, because the right indent is computed from the
  // viewport's width.
  area_.viewport()->installEventFilter(this);
}

bool TextEditor::eventFilter(QObject* watched, QEvent* e) {
  // Restarting the 50 ms timer on each resize means a dragged splitter lays the text out once, 50
  // ms after the last resize; returning false lets the viewport handle the event too.
  if (e->type() == QEvent::Resize && watched == area_.viewport() && WrapWidthApplies())
    wrap_relayout_->start();
  return false;
}

bool TextEditor::WrapWidthApplies() const {
  // Only with wrapping on (mode 0) and a maximum wrap width of at least 3 cm does the right indent
  // depend on the viewport's width.
  return conf_.WordWrapMode == 0 && conf_.MaxOrikaeshiHabaCm >= 3;
}

// Unset so the area no longer calls into this object once it is gone.
TextEditor::~TextEditor() { area_.SetHooks(nullptr); }

// ---- modes ----------------------------------------------------------------------------------

bool TextEditor::InHighLightMode() const {
  return browse::InHighLightMode(page_mode_, browse::GlobalViewModeOf(conf_));
}

bool TextEditor::InItemizeMode() const { return browse::InItemizeMode(page_mode_, browse::GlobalViewModeOf(conf_)); }

void TextEditor::SetHLTopChars(bool rehighlight) {
  highlighter_->SetSwitches(InHighLightMode(), conf_.URLMail, rehighlight);
}

void TextEditor::SetHighLightFont() {
  HighlightRules r;
  r.lists = HighLightLists::FromEntries(
      conf_.HLComment, conf_.HLKakko, conf_.HLCommand, conf_.HLKeyWordA, conf_.HLKeyWordB,
      conf_.HLKeyWordKanA, conf_.HLKeyWordKanB, conf_.HLKeyWordKigoA, conf_.HLKeyWordKigoB);
  r.top_chars = MakeHLTopChars(r.lists);
  r.kind_fmt[kHLComment] = KindFormat(conf_.HLCommentColor, conf_.HLCommentStyle);
  r.kind_fmt[kHLKakko] = KindFormat(conf_.HLKakkoColor, conf_.HLKakkoStyle);
  r.kind_fmt[kHLCommand] = KindFormat(conf_.HLCommandColor, conf_.HLCommandStyle);
  r.kind_fmt[kHLKeyWordA] = KindFormat(conf_.HLKeyWordAColor, conf_.HLKeyWordAStyle);
  r.kind_fmt[kHLKeyWordB] = KindFormat(conf_.HLKeyWordBColor, conf_.HLKeyWordBStyle);
  // URL and mail formats are fixed rather than settings; in 0x00BBGGRR, 0xFF0000 is blue and
  // 0x800080 purple.
  r.url_fmt = KindFormat(0xFF0000, kStyleUnderline);
  r.mail_fmt = KindFormat(0x800080, kStyleUnderline);
  highlighter_->SetRules(std::move(r));
}

void TextEditor::FontSet() {
  const QFontMetrics m(area_.font());
  const int ten = m.horizontalAdvance(QString(5, QChar(0x3000)));
  layout_ = ComputeTextLayout(ten, conf_.TabCount, conf_.ItemIndent, conf_.RightMargin,
                              conf_.MaxOrikaeshiHabaCm, area_.logicalDpiX(), area_.logicalDpiX());
  // Tabs past the fifth stop keep the same spacing.
  QTextOption o = area_.document()->defaultTextOption();
  // The first stop goes from points to pixels at dpi / 72, one point less: a 37 pt stop at 96 dpi
  // gives 36 × 96 / 72 = 48 px. The floor of 8 keeps a zero or negative first stop from giving a
  // useless distance.
  o.setTabStopDistance(std::max(8.0, (layout_.TabStops[0] - 1) * area_.logicalDpiX() / 72.0));
  area_.document()->setDefaultTextOption(o);
}

// ---- layout ---------------------------------------------------------------------------------

QTextBlockFormat TextEditor::ParagraphFormat(double first, double offset) const {
  std::array<double, 5> tabs{};
  for (size_t i = 0; i < 5; ++i) tabs[i] = layout_.TabStops[i];
  // The right indent depends on whether wrapping is on and on the viewport's current width, which
  // is why a resize may need a re-layout.
  const double right =
      RightIndentFor(layout_, area_.lineWrapMode() != QTextEdit::NoWrap, conf_.MaxOrikaeshiHabaCm,
                     area_.viewport()->width(), area_.logicalDpiX());
  return area_.ParaFormat(first, offset, right, tabs);
}

std::pair<double, double> TextEditor::ItemizeIndent(bool item) const {
  // An item hangs: its mark at the margin, the later lines at the item indent.  Any other
  // paragraph is indented as a whole.
  const double indent = layout_.ItemIndentPoints;
  // With ItemIndentPoints 20 an item gets (0, 20) and any other paragraph (20, 0), so the later
  // lines of both kinds start at 20 pt.
  return item ? std::pair(0.0, indent) : std::pair(indent, 0.0);
}

bool TextEditor::IsItemParagraph(const QString& paragraph) const {
  if (paragraph.isEmpty()) return false;
  // Only the first character is converted, two UTF-16 units for a surrogate pair, so a
  // supplementary character is not split before the byte conversion.
  const QString first = paragraph.left(paragraph.at(0).isHighSurrogate() ? 2 : 1);
  return StartsWithItemChar(TextPositions(first).bytes(), conf_.ItemChar);
}

void TextEditor::LayOut(std::string_view text) {
  SetHLTopChars(false);
  if (InItemizeMode()) {
    const auto [item_first, item_offset] = ItemizeIndent(true);
    const auto [first, offset] = ItemizeIndent(false);
    // Both formats are built once; SetText calls the lambda for each paragraph and gets one of the
    // two.
    const QTextBlockFormat item = ParagraphFormat(item_first, item_offset);
    const QTextBlockFormat other = ParagraphFormat(first, offset);
    area_.SetText(text, [&](const QString& p) { return IsItemParagraph(p) ? item : other; });
    return;
  }
  // Normal mode: the first line of every paragraph indented by the indent (+1 point).
  const int n = browse::ParagraphIndent(page_mode_, browse::GlobalViewModeOf(conf_));
  const int c = NormalIndentPoints(n, layout_.TenCharWidth, area_.logicalDpiX());
  // A negative c means no indent; otherwise the first line sits at c + 1 and later lines -(c + 1)
  // relative to it: c = 10 gives 11 pt for the first line and 0 for the rest.
  const QTextBlockFormat base = c < 0 ? ParagraphFormat(0, 0) : ParagraphFormat(c + 1, -(c + 1));
  area_.SetText(text, [&](const QString&) { return base; });
}

void TextEditor::ShowPageText(std::string_view text, std::string_view key_field, bool reset_undo) {
  page_mode_ = browse::DecodePageViewMode(key_field);
  // The mode items are disabled while page_mode_.set is true.
  host_->SetModeItemsEnabled(!page_mode_.set);
  if (reset_undo) ResetUndoBuf();
  LayOut(text);
}

void TextEditor::Relayout() {
  // SetText clears the modified flag, so it is saved and restored: a re-layout is not an edit.
  const bool modified = area_.IsModified();
  LayOut(area_.Text());
  area_.SetModified(modified);
}

void TextEditor::SetParagraph() {
  const int start = area_.SelStart(), len = area_.SelLength();
  Relayout();
  // Puts back the selection SetText reset, and scrolls it into view.
  GotoSelStart(start, len);
}

void TextEditor::ChangeTextMode(bool itemize) {
  conf_.ItemizeMode = itemize;
  SetParagraph();
}

void TextEditor::SetHighLight(bool on) {
  conf_.HighLight = on ? 1 : 0;
  SetParagraph();
}

void TextEditor::SetIndent(int pos) {
  if (!InItemizeMode()) return;
  const int at = area_.CharFromByte(pos);
  const QTextBlock block = area_.document()->findBlock(at);
  if (!block.isValid()) return;
  // The block's own text decides whether it hangs as an item or is indented as a whole.
  const auto [first, offset] = ItemizeIndent(IsItemParagraph(block.text()));
  area_.SetBlockIndent(block.position(), first, offset);
}

void TextEditor::IndentCheckB(int pos) {
  if (!InItemizeMode()) return;
  const std::string& t = area_.Positions().bytes();
  // Only a paragraph start is re-indented: byte 0 or just after an LF; pos is checked against the
  // byte count before t[pos - 1] is read.
  if (pos == 0 || (pos > 0 && pos <= int(t.size()) && t[size_t(pos) - 1] == '\n')) SetIndent(pos);
}

void TextEditor::IndentCheckA() {
  if (!InItemizeMode()) return;
  // The paragraph's first display line decides, that is the paragraph's first character.
  const QTextBlock block = area_.textCursor().block();
  SetIndent(area_.ByteFromChar(block.position()));
}

void TextEditor::SetVScrollBar() {
  const bool wrap = conf_.WordWrapMode == 0;
  area_.SetWordWrap(wrap);
  const Qt::ScrollBarPolicy always = Qt::ScrollBarAlwaysOn, needed = Qt::ScrollBarAsNeeded,
                            never = Qt::ScrollBarAlwaysOff;
  // Mode 0 and any other value show the vertical bar always; with wrapping on the horizontal bar
  // is never shown, since no line is wider than the area.
  Qt::ScrollBarPolicy v = always, h = never;
  switch (conf_.VScrollBarMode) {
    case 1:
      v = needed;
      h = wrap ? never : needed;
      break;
    case 2:
      v = never;
      h = wrap ? never : needed;
      break;
    default:
      h = wrap ? never : always;
      break;
  }
  area_.setVerticalScrollBarPolicy(v);
  area_.setHorizontalScrollBarPolicy(h);
}

void TextEditor::GotoSelStart(int pos, int len) {
  if (area_.isHidden()) return;  // another file is shown in place of the page's text
  area_.setFocus();
  area_.SetSelStart(pos);
  area_.SetSelLength(len);
  area_.ensureCursorVisible();
}

}  // namespace sk::editor
