// "環境設定": the dialog in which the user edits the program's settings and, for the open page
// file, its field captions and categories.  Six tabs; the controls carry the names the settings
// are known by.  The dialog keeps only what it is editing: what the user chose in the font and
// colour dialogs, whether the fonts, colours and the status bar changed, and the categories.  The
// environment controller fills it when it is shown and applies it on OK.
#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>
#include <array>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QToolButton;

namespace sk::shell {
class Prompter;
class RadioGroup;
}  // namespace sk::shell

namespace sk::app {

class TKankyoForm : public QDialog {
  Q_OBJECT

 public:
  // prompter: the font, colour and folder dialogs and the messages.
  TKankyoForm(shell::Prompter& prompter, QWidget* parent = nullptr);

  // ---- what the controller hands in ----
  // OK: applies the dialog; true closes it.
  std::function<bool()> on_ok;
  // The memorial colour chosen (0x00BBGGRR): the window shows it at once.
  std::function<void(int)> on_memorial_color;
  // "記念日設定・変更": the memorial day list.
  std::function<void()> on_memorial_list;
  // Where the image folder chooser starts.
  QString start_dir;

  // ---- working state ----
  // Clears the change flags (the controller fills the controls afterwards).
  void ResetChanges();
  bool text_font_changed = false, text_back_changed = false, image_back_changed = false,
       small_font_changed = false;
  QFont text_font, small_font;        // the samples' fonts
  QColor text_color, small_color;     // their colours
  QColor text_back, image_back;       // the samples' backgrounds
  int memorial_color = 0;             // 0x00BBGGRR, of SampleColorPanel
  // Colour (0x00BBGGRR) and style bits of the five highlight kinds as previewed: comment, brackets,
  // command, keywords A, keywords B.
  std::array<int, 5> hl_color{}, hl_style{};
  // Shows a highlight kind's colour and style on its box or grid.
  void ShowHighlightStyle(int kind);
  // Shows the sample panels in the chosen fonts and colours.
  void ShowSamples();
  // The memorial colour on its sample.
  void ShowMemorialColor();

  // The categories shown in BunruiListBox below its empty first row.
  void SetCategories(const std::vector<std::string>& categories);  // CP932
  std::vector<std::string> Categories() const;                      // CP932
  // A keyword grid's rows (at least five) and its entries, trimmed, empty rows left out.
  static void SetGridRows(QTableWidget* grid, const QStringList& rows);
  static QStringList GridRows(const QTableWidget* grid);

  // ---- handlers ----
  void OkBitBtnClick();
  void TextFontButtonClick();
  void TextBackColorButtonClick();
  void ImageBackColorButtonClick();
  void SmallWindowFontButtonClick();
  void AddImageDirButtonClick();
  void AddButtonClick();
  void DeleteButtonClick();
  void BunruiListBoxClick();
  void NormalModeRadioButtonClick();  // also the itemize button: the fields of the mode chosen
  void DoGazoRefreshRadioButtonClick();  // also "しない"
  void BackUpCheckBoxClick();
  void OrikaeshiRadioButtonClick();  // either wrap-width button
  void HLStyleButtonClick(int kind);
  void MemorialColorSpeedButtonClick();
  void SetMemorialButtonClick();
  // Enter or the down key in a keyword grid: the next row, a new one on the last.
  bool GridKeyDown(QTableWidget* grid, int key);

  // ---- controls ----
  QTabWidget* PageControl = nullptr;
  // 画面
  QPushButton* TextFontButton = nullptr;
  QLabel* TextPanel = nullptr;
  QPushButton* TextBackColorButton = nullptr;
  QPushButton* ImageBackColorButton = nullptr;
  QLabel* ImagePanel = nullptr;
  QPushButton* SmallWindowFontButton = nullptr;
  QLabel* SmallWindowFontPanel = nullptr;
  shell::RadioGroup* VScrollRadioGroup = nullptr;
  QLineEdit* TopMarginEdit = nullptr;
  QLineEdit* LeftMarginEdit = nullptr;
  QLineEdit* RightMarginEdit = nullptr;
  shell::RadioGroup* ImageFormRadioGroup = nullptr;
  shell::RadioGroup* TextImageRadioGroup = nullptr;
  shell::RadioGroup* WordWrapRadioGroup = nullptr;
  shell::RadioGroup* StatusBarRadioGroup = nullptr;
  shell::RadioGroup* SmallWindowDispRadioGroup = nullptr;
  // 表示
  QRadioButton* NormalModeRadioButton = nullptr;
  QRadioButton* ItemizeModeRadioButton = nullptr;
  QLineEdit* ParIndentEdit = nullptr;
  QLineEdit* ItemCharEdit = nullptr;
  QLineEdit* ItemIndentEdit = nullptr;
  shell::RadioGroup* HLRadioGroup = nullptr;
  QCheckBox* HideImageAreaCheckBox = nullptr;
  QRadioButton* OrikaeshiRadioButton1 = nullptr;
  QRadioButton* OrikaeshiRadioButton2 = nullptr;
  QLineEdit* MaxOrikaeshiHabaEdit = nullptr;
  // 動作
  shell::RadioGroup* NotFoundRadioGroup = nullptr;
  shell::RadioGroup* CurSorPosAfterPasteRadioGroup = nullptr;
  QCheckBox* UnselectAfterCopyCheckBox = nullptr;
  QCheckBox* AskOverWriteCheckBox = nullptr;
  QCheckBox* DeleteSelectedStrCheckBox = nullptr;
  QCheckBox* OpenImeCheckBox = nullptr;
  QCheckBox* BackUpCheckBox = nullptr;
  QCheckBox* FusenAutoReadCheckBox = nullptr;
  QCheckBox* URLMailCheckBox = nullptr;
  QCheckBox* AutoOpenFileCheckBox = nullptr;
  QLineEdit* MiddleSkipPageCountEdit = nullptr;
  QLineEdit* TabCountEdit = nullptr;
  QRadioButton* DoGazoRefreshRadioButton = nullptr;
  QRadioButton* DontGazoRefreshRadioButton = nullptr;
  QLineEdit* GazoRefreshIntervalEdit = nullptr;
  QLineEdit* BackUpDeapthEdit = nullptr;
  // ユーザー
  QLineEdit* imageFileDirEdit = nullptr;
  QPushButton* AddImageDirButton = nullptr;
  QLineEdit* UserNameEdit = nullptr;
  QLineEdit* TextFileWildCardEdit = nullptr;
  QRadioButton* MomorialRadioButton0 = nullptr;
  QRadioButton* MemorialRadioButton1 = nullptr;
  QToolButton* MemorialColorSpeedButton = nullptr;
  QLabel* SampleColorPanel = nullptr;
  QPushButton* SetMemorialButton = nullptr;
  // ファイル
  QWidget* FileTab = nullptr;
  QLabel* FileNamePanel = nullptr;
  QLineEdit* BunruiCaptionEdit = nullptr;
  QLineEdit* TitleCaptionEdit = nullptr;
  QLineEdit* ChoshaCaptionEdit = nullptr;
  QLineEdit* DateCaptionEdit = nullptr;
  QLineEdit* ImageCaptionEdit = nullptr;
  QGroupBox* BunruiGroupBox = nullptr;
  QListWidget* BunruiListBox = nullptr;
  QLineEdit* AddEdit = nullptr;
  QPushButton* AddButton = nullptr;
  QLineEdit* DeleteEdit = nullptr;
  QPushButton* DeleteButton = nullptr;
  QLineEdit* FileSlimEdit = nullptr;
  // 強調表示
  QLineEdit* HLCommentEdit = nullptr;
  QLineEdit* HLKakkoEdit = nullptr;
  QLineEdit* HLCommandEdit = nullptr;
  QTableWidget* HLKeyWordAStringGrid = nullptr;
  QTableWidget* HLKeyWordBStringGrid = nullptr;
  std::array<QPushButton*, 5> HLStyleButtons{};
  // Buttons
  QPushButton* OkBitBtn = nullptr;
  QPushButton* BitBtn1 = nullptr;  // ｷｬﾝｾﾙ

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  QWidget* BuildScreenTab();
  QWidget* BuildViewTab();
  QWidget* BuildActionTab();
  QWidget* BuildUserTab();
  QWidget* BuildFileTab();
  QWidget* BuildHighlightTab();
  void StepFileSlim(int delta);
  // The font or background dialog for a sample: on a choice the value, its change flag and the
  // samples; false when cancelled.
  bool PickFont(QFont* font, QColor* color, bool* changed);
  bool PickBackColor(QColor* color, bool* changed, const QString& title);

  shell::Prompter& prompter_;
  std::vector<QLabel*> par_indent_labels_, item_labels_;
};

}  // namespace sk::app
