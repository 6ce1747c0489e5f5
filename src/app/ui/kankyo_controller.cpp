/*
 * Runs the environment settings dialog: it fills the form from the current settings and, on OK,
 * writes the form back and applies each change to the window. SetKankyoItemClick builds the form
 * once and hooks its OK and memorial callbacks. FormActivate refills every tab before each showing
 * and remembers a few shown values. Apply, reached through on_ok, reads the form back in twelve
 * steps. It compares against the remembered values to decide which rearrangements to do, and
 * returns false to keep the dialog open when the wrap width is not a number. Text moves between
 * the form and the settings as CP932 bytes.
 */
#include "app/ui/kankyo_controller.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <algorithm>

#include "app/ui/kankyo_form.h"
#include "browse/ui/memorial_controller.h"
#include "browse/ui/navigator.h"
#include "convert/cp932.h"
#include "editor/highlight_scan.h"
#include "editor/text_positions.h"
#include "editor/ui/text_area.h"
#include "editor/ui/text_editor.h"
#include "images/ui/image_side.h"
#include "settings/main_settings.h"
#include "settings/settings_store.h"
#include "shell/dialog_buttons.h"
#include "shell/page_file_session.h"
#include "shell/prompter.h"
#include "shell/radio_group.h"
#include "shell/shell_services.h"

namespace sk::app {

namespace {

// The settings hold text as CP932 bytes. Q decodes them for widgets, and B encodes widget text
// back, replacing characters CP932 cannot hold.
QString Q(std::string_view cp932) { return cp932::Decode(cp932); }
std::string B(const QString& text) { return cp932::EncodeReplacing(text); }
// Colours in the settings are BGR integers; these two convert them to and from QColor.
QColor FromBgr(int bgr) { return editor::ColorFromBgr(uint32_t(bgr)); }
int ToBgr(const QColor& c) { return int(editor::BgrFromColor(c)); }

// A stored size below one point is raised to 1, since QFont does not take a non-positive point
// size.
QFont FontOf(const std::string& name, int points, int style) {
  QFont f(Q(name));
  f.setPointSize(std::max(1, points));
  editor::SetFontStyle(&f, style);
  return f;
}

// The font chosen in the dialog into its four settings (a size of no whole points is kept).
void StoreFont(const QFont& f, const QColor& color, std::string* name, int* points, int* bgr,
               int* style) {
  *name = B(f.family());
  // pointSize is -1 for a font sized in pixels, so the old point setting stays rather than
  // becoming -1.
  if (f.pointSize() > 0) *points = f.pointSize();
  *bgr = ToBgr(color);
  *style = editor::FontStyleBits(f);
}

// Gives the comma-separated text of the highlight edit boxes, which SplitCommaList turns back into
// a list in Apply.
QString Joined(const std::vector<std::string>& entries) {
  QStringList out;
  for (const std::string& e : entries) out << Q(e);
  return out.join(QLatin1Char(','));
}

// A set's three keyword lists share one grid column: word entries first, then double-byte, then
// symbols. FileKeywords sorts the rows back into those lists.
QStringList Rows(std::initializer_list<const std::vector<std::string>*> lists) {
  QStringList out;
  for (const auto* list : lists)
    for (const std::string& e : *list) out << Q(e);
  return out;
}

// A keyword grid's rows filed into the word, double-byte and symbol lists of its set.
void FileKeywords(const QStringList& rows, std::vector<std::string>* word,
                  std::vector<std::string>* kan, std::vector<std::string>* kigo) {
  // All three lists are emptied first, so rows deleted in the grid also leave the settings.
  word->clear();
  kan->clear();
  kigo->clear();
  for (const QString& row : rows) {
    // Each row is trimmed, then classified by FileKeywordRow. A row classed kDropped goes into
    // none of the lists.
    const std::string r = B(row.trimmed());
    switch (editor::FileKeywordRow(r)) {
      case editor::KeywordFiling::kWord:
        word->push_back(r);
        break;
      case editor::KeywordFiling::kKan:
        kan->push_back(r);
        break;
      case editor::KeywordFiling::kKigo:
        kigo->push_back(r);
        break;
      case editor::KeywordFiling::kDropped:
        break;
    }
  }
}

// Empty or non-whole-number text gives the fallback, and an out-of-range number saturates. For
// example, "abc" gives the fallback and "99999999999" gives INT_MAX.
int Number(const QLineEdit* edit, int fallback) { return NumberOr(B(edit->text()), fallback); }

}  // namespace

// Keeps references to the shared services and owns the host. The form is not built until the
// dialog is first opened.
KankyoController::KankyoController(shell::ShellServices& shell, shell::PageFileSession& session,
                                   editor::TextArea& text, editor::TextEditor& editor,
                                   browse::Navigator& nav, images::ImageSide& images,
                                   std::unique_ptr<KankyoHost> host)
    : shell_(shell),
      session_(session),
      text_(text),
      editor_(editor),
      nav_(nav),
      images_(images),
      host_(std::move(host)) {}

KankyoController::~KankyoController() = default;

void KankyoController::SetKankyoItemClick() {
  // Built once and reused, so the callbacks are set a single time. They capture this, which holds
  // because the controller owns the form.
  if (!form_) {
    form_ = std::make_unique<TKankyoForm>(shell_.prompter(), shell_.DialogParent());
    form_->on_ok = [this] { return Apply(); };
    form_->on_memorial_color = [this](int bgr) { nav_.Memorial().PreviewColor(bgr); };
    form_->on_memorial_list = [this] { nav_.Memorial().MemorialListItemClick(); };
  }
  // Record number when the dialog opens, or 0 with no file. After OK it is compared with the
  // record then current.
  const int page = session_.IsOpen() ? int(session_.table().RecNo()) : 0;
  FormActivate();
  shell::CentreOnScreen(*form_);
  // A cancelled dialog returns here, leaving the page and the scroll bar untouched.
  if (!shell_.prompter().RunDialog(*form_)) return;
  if (session_.IsOpen()) {
    // BeforeMove and then AfterMove redraw the current page under the new settings. The second
    // argument is true only if the current record differs from the one at opening.
    nav_.BeforeMove();
    nav_.AfterMove(true, int(session_.table().RecNo()) != page);
  }
  // Runs whether or not a file is open, as the scroll-bar mode is a window setting.
  editor_.SetVScrollBar();
}

// Must run before each showing, because the form is reused: ResetChanges clears the changed flags
// that Apply reads, and the first tab is selected again.
void KankyoController::FormActivate() {
  TKankyoForm& f = *form_;
  const settings::MainWindowSettings& c = shell_.conf();
  f.start_dir = shell_.start_dir();
  f.ResetChanges();
  f.PageControl->setCurrentIndex(0);

  // 画面
  f.text_font = FontOf(c.FontName, c.TextFontSizeB, c.FontStyle);
  f.text_color = FromBgr(c.FontColor);
  f.text_back = FromBgr(c.TextBackColor);
  f.image_back = FromBgr(c.ImageBackColor);
  f.small_font = FontOf(c.SmallWindowFontName, c.SmallWindowFontSize, c.SmallWindowFontStyle);
  f.small_color = FromBgr(c.SmallWindowFontColor);
  f.ShowSamples();
  f.VScrollRadioGroup->SetItemIndex(c.VScrollBarMode);
  f.TopMarginEdit->setText(QString::number(c.TopMargin));
  f.LeftMarginEdit->setText(QString::number(c.LeftMargin));
  f.RightMarginEdit->setText(QString::number(c.RightMargin));
  f.ImageFormRadioGroup->SetItemIndex(c.ImageForm);
  f.TextImageRadioGroup->SetItemIndex(c.TextImageLocation);
  f.WordWrapRadioGroup->SetItemIndex(c.WordWrapMode);
  f.StatusBarRadioGroup->SetItemIndex(c.DisplayStatusBar);
  f.SmallWindowDispRadioGroup->SetItemIndex(c.SmallCaptionDisp ? 0 : 1);
  // These four shown values are the baseline Apply compares against. The arrangement, status-bar
  // and caption work is therefore redone only when the user changes them.
  shown_location_ = c.TextImageLocation;
  shown_image_form_ = c.ImageForm;
  shown_status_bar_ = c.DisplayStatusBar;
  shown_caption_disp_ = c.SmallCaptionDisp;

  // 表示
  (c.ItemizeMode ? f.ItemizeModeRadioButton : f.NormalModeRadioButton)->setChecked(true);
  f.ParIndentEdit->setText(QString::number(c.ParIndent));
  f.ItemCharEdit->setText(Q(c.ItemChar));
  f.ItemIndentEdit->setText(QString::number(c.ItemIndent));
  // Each ...Click call comes after its values are set, so the handler enables or disables the
  // dependent edits to match the loaded choice.
  f.NormalModeRadioButtonClick();
  f.HLRadioGroup->SetItemIndex(c.HighLight != 0 ? 1 : 0);
  f.HideImageAreaCheckBox->setChecked(c.HideImageArea);
  // WrapWidthText gives empty text for widths under 3 cm: 0 and 2.9 give "", 3.0 gives "3.0", and
  // 15.25 gives "15.2".
  const bool wrap_set = WrapWidthSet(c.MaxOrikaeshiHabaCm);
  (wrap_set ? f.OrikaeshiRadioButton1 : f.OrikaeshiRadioButton2)->setChecked(true);
  // Kept so Apply can tell whether the user typed a new width.
  shown_wrap_text_ = WrapWidthText(c.MaxOrikaeshiHabaCm);
  f.MaxOrikaeshiHabaEdit->setText(QString::fromStdString(shown_wrap_text_));
  f.OrikaeshiRadioButtonClick();

  // 動作
  f.NotFoundRadioGroup->SetItemIndex(c.NotFoundMode != 0 ? 1 : 0);
  f.CurSorPosAfterPasteRadioGroup->SetItemIndex(c.CurSorPosAfterPaste != 0 ? 1 : 0);
  f.UnselectAfterCopyCheckBox->setChecked(c.UnselectAfterCopy);
  f.AskOverWriteCheckBox->setChecked(c.AskOverWrite);
  f.DeleteSelectedStrCheckBox->setChecked(c.DeleteSelectedStr);
  // Read from the text area's current state, not from the settings.
  f.OpenImeCheckBox->setChecked(text_.HiraganaMode());
  f.BackUpCheckBox->setChecked(c.BackUp);
  f.FusenAutoReadCheckBox->setChecked(c.FusenAutoRead);
  f.URLMailCheckBox->setChecked(c.URLMail);
  f.AutoOpenFileCheckBox->setChecked(c.AutoOpenFile);
  f.MiddleSkipPageCountEdit->setText(QString::number(c.MiddleSkipPageCount));
  f.TabCountEdit->setText(QString::number(c.TabCount));
  (c.DoGazoRefresh ? f.DoGazoRefreshRadioButton : f.DontGazoRefreshRadioButton)->setChecked(true);
  f.GazoRefreshIntervalEdit->setText(QString::number(c.GazoRefreshInterval));
  f.DoGazoRefreshRadioButtonClick();
  f.BackUpDeapthEdit->setText(QString::number(c.BackUpDeapth));
  f.BackUpCheckBoxClick();

  // ユーザー
  f.imageFileDirEdit->setText(QString::fromStdString(images_.SearchPath().ImageDirValue()));
  // The user name is kept only in the settings store, under the root key, so it is read there
  // directly and the key is closed straight after.
  settings::SettingsStore& reg = shell_.reg();
  reg.OpenKey(settings::kRootKey, true);
  f.UserNameEdit->setText(Q(reg.ReadString("MyName")));
  reg.CloseKey();
  f.TextFileWildCardEdit->setText(Q(c.TextFileWildCard));
  (c.DispMemorialDay ? f.MomorialRadioButton0 : f.MemorialRadioButton1)->setChecked(true);
  f.memorial_color = c.ColorOfMemorialDay;
  f.ShowMemorialColor();

  // ファイル
  const bool open = session_.IsOpen();
  // Tab 4 works only with a page file open, because its captions and categories belong to that
  // file.
  f.PageControl->setTabEnabled(4, open);
  const std::vector<std::string>& captions = shell_.field_captions();
  // A caption missing from the list shows as empty text instead of indexing past its end.
  auto caption = [&](size_t i) { return i < captions.size() ? Q(captions[i]) : QString(); };
  f.FileNamePanel->setText(open ? session_.Name() + QStringLiteral("ファイルに対する設定")
                                : QString());
  QLineEdit* caption_edits[5] = {f.BunruiCaptionEdit, f.TitleCaptionEdit, f.ChoshaCaptionEdit,
                                 f.DateCaptionEdit, f.ImageCaptionEdit};
  for (size_t i = 0; i < 5; ++i) caption_edits[i]->setText(caption(i));
  f.BunruiGroupBox->setTitle(caption(0) + QStringLiteral("項目の追加・削除"));
  f.SetCategories(open ? nav_.CategoryList() : std::vector<std::string>{});
  f.AddEdit->clear();
  f.DeleteEdit->clear();
  f.FileSlimEdit->setText(QString::number(c.OpenCountOfFileSlim));

  // 強調表示
  f.HLCommentEdit->setText(Joined(c.HLComment));
  f.HLKakkoEdit->setText(Joined(c.HLKakko));
  f.HLCommandEdit->setText(Joined(c.HLCommand));
  TKankyoForm::SetGridRows(f.HLKeyWordAStringGrid,
                           Rows({&c.HLKeyWordA, &c.HLKeyWordKanA, &c.HLKeyWordKigoA}));
  TKankyoForm::SetGridRows(f.HLKeyWordBStringGrid,
                           Rows({&c.HLKeyWordB, &c.HLKeyWordKanB, &c.HLKeyWordKigoB}));
  // Five slots, in the order HLComment, HLKakko, HLCommand, keyword set A, keyword set B; Apply
  // reads them back in the same order.
  f.hl_color = {c.HLCommentColor, c.HLKakkoColor, c.HLCommandColor, c.HLKeyWordAColor,
                c.HLKeyWordBColor};
  f.hl_style = {c.HLCommentStyle, c.HLKakkoStyle, c.HLCommandStyle, c.HLKeyWordAStyle,
                c.HLKeyWordBStyle};
  for (int kind = 0; kind < 5; ++kind) f.ShowHighlightStyle(kind);
}

// Returns true to let the dialog close. Each step writes into conf and calls its host method at
// once, so a rejected wrap width in step 12 still leaves steps 1 to 11 applied.
bool KankyoController::Apply() {
  TKankyoForm& f = *form_;
  settings::MainWindowSettings& c = shell_.conf();

  // 1. Fonts and colours of the text and image sides.
  if (f.text_font_changed) {
    // Only on a changed font, so pressing OK without changes does not rebuild the text font.
    StoreFont(f.text_font, f.text_color, &c.FontName, &c.TextFontSizeB, &c.FontColor, &c.FontStyle);
    host_->ApplyTextFont();
  }
  if (f.text_back_changed) {
    c.TextBackColor = ToBgr(f.text_back);
    host_->ApplyTextBackColor();
  }
  if (f.image_back_changed) {
    c.ImageBackColor = ToBgr(f.image_back);
    host_->ApplyImageBackColor();
  }

  // 2. Scroll bars, wrapping, the status bar.
  c.VScrollBarMode = std::max(0, f.VScrollRadioGroup->ItemIndex());
  c.WordWrapMode = std::max(0, f.WordWrapRadioGroup->ItemIndex());
  editor_.SetVScrollBar();
  const int status_bar = std::max(0, f.StatusBarRadioGroup->ItemIndex());
  // Compared with the value shown at opening, since the stored value is overwritten on the next
  // line.
  const bool status_changed = status_bar != shown_status_bar_;
  c.DisplayStatusBar = status_bar;
  // Index 0 means the status bar is shown.
  if (status_changed) host_->ShowStatusBar(status_bar == 0);

  // 3.
  c.TextFileWildCard = B(f.TextFileWildCardEdit->text().trimmed());
  c.HideImageArea = f.HideImageAreaCheckBox->isChecked();

  // 4. The arrangement: the first side's size worked out from the work area as it is now.
  const int image_form = std::max(0, f.ImageFormRadioGroup->ItemIndex());
  const int location = std::max(0, f.TextImageRadioGroup->ItemIndex());
  if (image_form != shown_image_form_ || location != shown_location_ || status_changed) {
    // Read before it is overwritten, because the sizes in WorkArea belong to the old arrangement.
    // For example, text left at 400×500 beside pictures 300 wide, switched to text above, gives
    // (500 − 3) × 0.6 = 298.
    const int old_location = c.TextImageLocation;
    c.ImageForm = image_form;
    c.TextImageLocation = location;
    c.TextImageWH = NewTextImageWH(old_location, location, host_->WorkArea());
  }
  // Runs even when nothing in the arrangement changed.
  host_->MakeImageArea();

  // 5. Margins, page skips, tabs, indents, modes, paste and search behaviour.
  c.TopMargin = Number(f.TopMarginEdit, 5);
  c.LeftMargin = Number(f.LeftMarginEdit, 20);
  c.RightMargin = Number(f.RightMarginEdit, 20);
  host_->ApplyMargins();
  c.MiddleSkipPageCount = Number(f.MiddleSkipPageCountEdit, 10);
  host_->ApplyMiddleSkipCaptions();
  c.TabCount = Number(f.TabCountEdit, 2);
  c.ParIndent = Number(f.ParIndentEdit, 0);
  c.ItemizeMode = f.ItemizeModeRadioButton->isChecked();
  c.ItemIndent = Number(f.ItemIndentEdit, 2);
  c.ItemChar = B(f.ItemCharEdit->text());
  // Only index 1 stores 1; any other index, including -1, stores 0.
  c.CurSorPosAfterPaste = f.CurSorPosAfterPasteRadioGroup->ItemIndex() == 1 ? 1 : 0;
  c.NotFoundMode = f.NotFoundRadioGroup->ItemIndex() == 1 ? 1 : 0;
  c.AskOverWrite = f.AskOverWriteCheckBox->isChecked();
  c.OpenIME = f.OpenImeCheckBox->isChecked();
  // The input-method choice reaches the text area at once, not only at the next start.
  text_.SetHiraganaMode(c.OpenIME);
  // Comes after the margins, tab count, indents and modes are stored, so the editor lays out with
  // them.
  editor_.FontSet();

  // 6. Written to the settings at once.
  c.ImageDir = B(f.imageFileDirEdit->text());
  c.DispMemorialDay = f.MomorialRadioButton0->isChecked();
  c.ColorOfMemorialDay = f.memorial_color;
  // Unlike the rest of conf, these are written to the store at once under the root key, opened for
  // writing; the Sync after step 7 flushes them to disk.
  settings::SettingsStore& reg = shell_.reg();
  reg.OpenKey(settings::kRootKey, true);
  reg.WriteString("MyName", B(f.UserNameEdit->text()));
  reg.WriteString("ImageDir", c.ImageDir);
  reg.WriteBool("DispMemorialDay", c.DispMemorialDay);
  reg.WriteInteger("ColorOfMemorialDay", c.ColorOfMemorialDay);
  reg.CloseKey();
  // Called after ImageDir is stored.
  images_.SetImageDirList();

  // 7. The open file's field captions and categories.
  if (session_.IsOpen()) {
    // Only with a file open, matching the file tab, which is disabled otherwise. The five captions
    // follow the order of the edits filled in FormActivate.
    host_->SetFieldCaptions({B(f.BunruiCaptionEdit->text()), B(f.TitleCaptionEdit->text()),
                             B(f.ChoshaCaptionEdit->text()), B(f.DateCaptionEdit->text()),
                             B(f.ImageCaptionEdit->text())});
    nav_.SetCategoryList(f.Categories());
  }
  // What was written at once reaches the disk now.
  shell_.Report(reg.Sync());
  // Refreshed after the memorial display and colour have been stored.
  nav_.Memorial().Refresh();

  // 8. Highlighting.
  c.HLComment = editor::SplitCommaList(B(f.HLCommentEdit->text()));
  c.HLKakko = editor::SplitCommaList(B(f.HLKakkoEdit->text()));
  c.HLCommand = editor::SplitCommaList(B(f.HLCommandEdit->text()));
  FileKeywords(TKankyoForm::GridRows(f.HLKeyWordAStringGrid), &c.HLKeyWordA, &c.HLKeyWordKanA,
               &c.HLKeyWordKigoA);
  FileKeywords(TKankyoForm::GridRows(f.HLKeyWordBStringGrid), &c.HLKeyWordB, &c.HLKeyWordKanB,
               &c.HLKeyWordKigoB);
  c.HLCommentColor = f.hl_color[0];
  c.HLKakkoColor = f.hl_color[1];
  c.HLCommandColor = f.hl_color[2];
  c.HLKeyWordAColor = f.hl_color[3];
  c.HLKeyWordBColor = f.hl_color[4];
  c.HLCommentStyle = f.hl_style[0];
  c.HLKakkoStyle = f.hl_style[1];
  c.HLCommandStyle = f.hl_style[2];
  c.HLKeyWordAStyle = f.hl_style[3];
  c.HLKeyWordBStyle = f.hl_style[4];
  // Comes after all five styles and colours are copied.
  editor_.SetHighLightFont();
  c.HighLight = f.HLRadioGroup->ItemIndex() == 1 ? 1 : 0;
  // Runs after HighLight is stored.
  host_->SetModeChecks();

  // 9. Copy, typing, backups and the picture refresh.
  c.UnselectAfterCopy = f.UnselectAfterCopyCheckBox->isChecked();
  c.DeleteSelectedStr = f.DeleteSelectedStrCheckBox->isChecked();
  c.BackUp = f.BackUpCheckBox->isChecked();
  c.DoGazoRefresh = f.DoGazoRefreshRadioButton->isChecked();
  // With refresh off, the typed interval is ignored and the stored one is kept. Either way the
  // result is clamped to 500–10000: a typed 100 becomes 500, and a non-number becomes 2000.
  if (c.DoGazoRefresh) c.GazoRefreshInterval = Number(f.GazoRefreshIntervalEdit, 2000);
  c.GazoRefreshInterval = std::clamp(c.GazoRefreshInterval, 500, 10000);
  // Restarted so a new interval or on/off state takes effect.
  images_.RestartTimer2();

  // 10. The header fields' font and captions.
  if (f.small_font_changed) {
    StoreFont(f.small_font, f.small_color, &c.SmallWindowFontName, &c.SmallWindowFontSize,
              &c.SmallWindowFontColor, &c.SmallWindowFontStyle);
    host_->SetSmallWindowFont();
  }
  const bool caption_disp = f.SmallWindowDispRadioGroup->ItemIndex() != 1;
  // A font change also rebuilds the caption panel, even when the display choice is unchanged.
  if (caption_disp != shown_caption_disp_ || f.small_font_changed) {
    c.SmallCaptionDisp = caption_disp;
    host_->SetSmallCaptionPanel();
  }

  // 11.
  c.FusenAutoRead = f.FusenAutoReadCheckBox->isChecked();
  c.URLMail = f.URLMailCheckBox->isChecked();
  c.AutoOpenFile = f.AutoOpenFileCheckBox->isChecked();
  // Clamped to 1–9: 0 becomes 1, 12 becomes 9, and a non-number becomes 3.
  c.BackUpDeapth = std::clamp(Number(f.BackUpDeapthEdit, 3), 1, 9);
  c.OpenCountOfFileSlim = Number(f.FileSlimEdit, 10);
  // Zero is not kept and becomes 10, like a non-number. A negative count is stored as typed.
  if (c.OpenCountOfFileSlim == 0) c.OpenCountOfFileSlim = 10;

  // 12. The wrap width; a text that is no number keeps the dialog open.
  if (f.OrikaeshiRadioButton1->isChecked()) {
    const std::string typed = B(f.MaxOrikaeshiHabaEdit->text());
    // Text unchanged since opening is not parsed, so a stored 15.25 shown as "15.2" is not
    // replaced by the rounded value.
    if (typed != shown_wrap_text_) {
      double cm = 0;
      // Rejects empty text and non-numbers such as "5cm", "1.2.3", "nan" or "inf". Returning false
      // before FontSet keeps the dialog open, with the earlier steps already applied.
      if (!ParseWrapWidth(typed, &cm)) {
        shell_.prompter().Error(QStringLiteral("「%1」は正しい数値ではありません。")
                                    .arg(f.MaxOrikaeshiHabaEdit->text()));
        return false;
      }
      c.MaxOrikaeshiHabaCm = cm;
    }
  } else {
    // The second option stores 0, which FormActivate shows as empty text.
    c.MaxOrikaeshiHabaCm = 0;
  }
  // Last, so the editor lays out with the wrap width and every setting stored above.
  editor_.FontSet();
  return true;
}

}  // namespace sk::app
