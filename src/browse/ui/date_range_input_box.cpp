// The page selection dialog.  It edits a PageSelection only when OK succeeds; a bad date leaves
// the selection exactly as it was.
#include "browse/ui/date_range_input_box.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <charconv>

#include "shell/prompter.h"
#include "convert/cp932.h"
#include "convert/sjis.h"
#include "settings/settings_store.h"
#include "shell/dialog_buttons.h"
#include "shell/help.h"

namespace sk::browse {

namespace {

// The settings value names under the root key that hold the title and subtitle histories.
constexpr std::string_view kTitleHistoryName = "DateRangeTitleList";
constexpr std::string_view kChoshaHistoryName = "DateRangeChoshaList";
// These fill an open side of the date range: an empty From becomes 1900/1/1 and an empty To
// becomes 2099/12/31.
constexpr store::Date kFirstDate{1900, 1, 1};
constexpr store::Date kLastDate{2099, 12, 31};

// Used for any index that the caller's caption list does not reach: 0 category, 1 title, 2
// subtitle, 3 date.
const char* const kDefaultCaptions[] = {"分類", "タイトル", "サブタイトル", "日付"};

// i must be below 4 because only four defaults exist; with a two-entry captions list, i = 3 gives
// "日付".
QString Caption(const std::vector<std::string>& captions, size_t i) {
  return QString::fromStdString(i < captions.size() ? captions[i] : kDefaultCaptions[i]);
}

// Q and B convert between the page's CP932 bytes and Qt strings; B replaces characters that CP932
// cannot hold instead of failing.
QString Q(std::string_view cp932) { return cp932::Decode(cp932); }
std::string B(const QString& text) { return cp932::EncodeReplacing(text); }

std::string Trim(std::string_view s) { return std::string(sjis::TrimBlanks(s)); }

// An empty stored list becomes a list with one empty entry, so the history box always gets at
// least one item.
std::vector<std::string> ReadHistory(settings::SettingsStore& store, std::string_view name) {
  std::vector<std::string> h = store.ReadStringList(name);
  if (h.empty()) h.emplace_back();
  return h;
}

// Refills a history box without disturbing the text in its edit field.
void FillHistory(QComboBox* box, const std::vector<std::string>& history) {
  // The edit text is saved first because clear() would empty it.
  const QString text = box->currentText();
  box->clear();
  for (const std::string& h : history) box->addItem(Q(h));
  box->setEditText(text);
}

QLabel* Note(const char* utf8) { return new QLabel(QString::fromUtf8(utf8)); }

QComboBox* HistoryBox() {
  auto* box = new QComboBox;
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);  // the history is kept by OK, not by Enter
  box->setMinimumContentsLength(24);
  return box;
}

QLineEdit* DateBox() {
  auto* edit = new QLineEdit;
  // Dates are typed in half-width digits; the input method stays closed.
  edit->setAttribute(Qt::WA_InputMethodEnabled, false);
  edit->setInputMethodHints(Qt::ImhPreferNumbers | Qt::ImhPreferLatin | Qt::ImhNoPredictiveText);
  // Ten characters fit "yyyy/mm/dd"; the width is that sample's width plus 16 pixels.
  edit->setMaxLength(10);
  edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000/00/00")) + 16);
  return edit;
}

}  // namespace

// The histories are loaded once here and are kept in memory afterwards; only OkBtnClick writes
// them back.
TDateRangeInputBox::TDateRangeInputBox(settings::SettingsStore& store, shell::Prompter& prompter,
                                       QWidget* parent)
    : QDialog(parent), store_(store), prompter_(prompter) {
  setObjectName(QStringLiteral("DateRangeInputBox"));
  setWindowTitle(QStringLiteral("表示するページを選択"));
  setModal(true);

  // Left: the categories.
  auto* left = new QGroupBox;
  auto* left_box = new QVBoxLayout(left);
  BunruiLabel = new QLabel;
  SelectAllRadioButton = new QRadioButton;
  SelectSomeRadioButton = new QRadioButton;
  BunruiListBox = new QListWidget;
  // In MultiSelection mode each click toggles one entry, so several categories can be marked
  // without modifier keys.
  BunruiListBox->setSelectionMode(QAbstractItemView::MultiSelection);
  BunruiListBox->setMinimumHeight(220);
  left_box->addWidget(BunruiLabel);
  left_box->addWidget(SelectAllRadioButton);
  left_box->addWidget(SelectSomeRadioButton);
  left_box->addWidget(BunruiListBox);

  // Right: date range, title, subtitle.
  auto* date_panel = new QGroupBox;
  auto* date_box = new QVBoxLayout(date_panel);
  DateLabel = new QLabel;
  FromDateEdit = DateBox();
  ToDateEdit = DateBox();
  auto* range = new QHBoxLayout;
  range->addWidget(FromDateEdit);
  range->addWidget(Note("～"));
  range->addWidget(ToDateEdit);
  range->addStretch();
  date_box->addWidget(DateLabel);
  date_box->addLayout(range);
  date_box->addWidget(Note("空白の側は「制限なし」"));

  // Builds the same panel for the title and the subtitle; label and edit are references to
  // pointers, so the member pointers are set through them.
  auto text_panel = [](QLabel*& label, QComboBox*& edit) {
    auto* panel = new QGroupBox;
    auto* v = new QVBoxLayout(panel);
    label = new QLabel;
    edit = HistoryBox();
    v->addWidget(label);
    v->addWidget(Note("次の文字列を含むものを選択"));
    v->addWidget(edit);
    v->addWidget(Note("空白だと「制限なし」"));
    return panel;
  };
  QGroupBox* title_panel = text_panel(TitleLabel, TitleEdit);
  QGroupBox* chosha_panel = text_panel(ChoshaLabel, ChoshaEdit);

  auto* right = new QVBoxLayout;
  right->addWidget(date_panel);
  right->addWidget(title_panel);
  right->addWidget(chosha_panel);

  auto* buttons = new QHBoxLayout;
  OkBtn = new QPushButton(QStringLiteral("OK"));
  CancelBtn = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"));
  HelpBtn = new QPushButton(QStringLiteral("ﾍﾙﾌﾟ"));
  HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
  shell::SetHelpTopic(this, shell::topic::kSelectPages);
  shell::ConnectHelpButton(HelpBtn);
  ResetBitBtn = new QPushButton(QStringLiteral("選択を解除"));
  OkBtn->setDefault(true);
  buttons->addWidget(ResetBitBtn);
  buttons->addStretch();
  buttons->addWidget(OkBtn);
  buttons->addWidget(CancelBtn);
  buttons->addWidget(HelpBtn);

  auto* grid = new QGridLayout(this);
  grid->addWidget(left, 0, 0);
  grid->addLayout(right, 0, 1);
  grid->addLayout(buttons, 1, 0, 1, 2);
  grid->setSizeConstraint(QLayout::SetFixedSize);  // a dialog that cannot be resized

  // Must follow the creation of every label it writes; the empty list makes all four captions fall
  // back to the defaults.
  SetCaptions({});
  SelectAllRadioButton->setChecked(true);
  // Called directly because setChecked runs before the toggled connections below, so nothing else
  // would enable or disable the list yet.
  BunruiRadioButtonClick();

  connect(SelectAllRadioButton, &QRadioButton::toggled, this, [this] { BunruiRadioButtonClick(); });
  connect(SelectSomeRadioButton, &QRadioButton::toggled, this,
          [this] { BunruiRadioButtonClick(); });
  connect(ResetBitBtn, &QPushButton::clicked, this, [this] { ResetBitBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  // OK acts only when bound_ points at a selection, and it is that selection which OkBtnClick
  // edits.
  connect(OkBtn, &QPushButton::clicked, this, [this] {
    if (bound_) OkBtnClick(*bound_);
  });

  store_.OpenKey(settings::kRootKey, true);
  title_history_ = ReadHistory(store_, kTitleHistoryName);
  chosha_history_ = ReadHistory(store_, kChoshaHistoryName);
  store_.CloseKey();
}

// The category caption appears three times: in the list's label and in both radio buttons.
void TDateRangeInputBox::SetCaptions(const std::vector<std::string>& field_captions) {
  const QString category = Caption(field_captions, 0);
  BunruiLabel->setText(category + QStringLiteral("(複数選択可)"));
  SelectAllRadioButton->setText(QStringLiteral("すべての") + category + QStringLiteral("を表示"));
  SelectSomeRadioButton->setText(QStringLiteral("表示する") + category + QStringLiteral("を制限"));
  TitleLabel->setText(Caption(field_captions, 1));
  ChoshaLabel->setText(Caption(field_captions, 2));
  DateLabel->setText(Caption(field_captions, 3) + QStringLiteral(" (西暦年/月/日)"));
}

// Refills the category list and marks the rows named in SelBunruiNumList, which holds row indices
// as decimal strings. An entry is skipped if it is empty, not wholly a number or out of range for
// the new list; with three categories, "3" and "2x" are both ignored.
void TDateRangeInputBox::Prepare(const std::vector<std::string>& category_list,
                                 const PageSelection& selection) {
  BunruiListBox->clear();
  for (const std::string& c : category_list) BunruiListBox->addItem(Q(c));
  if (selection.BunruiSelectMode) {
    SelectSomeRadioButton->setChecked(true);
    for (const std::string& num : selection.SelBunruiNumList) {
      int n = -1;
      const char* end = num.data() + num.size();
      auto [p, ec] = std::from_chars(num.data(), end, n);
      if (ec != std::errc() || p != end || num.empty()) continue;
      if (n < 0 || n >= BunruiListBox->count()) continue;
      BunruiListBox->item(n)->setSelected(true);
    }
  } else {
    SelectAllRadioButton->setChecked(true);
  }
  // Brings the list's enabled state in line with the radio button just set.
  BunruiRadioButtonClick();
}

// When filtered, the controls show the current selection's conditions; otherwise everything is
// cleared through ResetBitBtnClick. The category marks are left to Prepare.
void TDateRangeInputBox::FormActivate(const std::vector<std::string>& field_captions,
                                      const PageSelection& selection, bool filtered) {
  SetCaptions(field_captions);
  FillHistory(TitleEdit, title_history_);
  FillHistory(ChoshaEdit, chosha_history_);
  if (filtered) {
    if (selection.DateSelectMode) {
      FromDateEdit->setText(Q(FormatSelectionDate(selection.SelStartDate)));
      ToDateEdit->setText(Q(FormatSelectionDate(selection.SelEndDate)));
    } else {
      FromDateEdit->clear();
      ToDateEdit->clear();
    }
    // When a text condition is off, its box keeps whatever text it already had.
    if (selection.TitleSelectMode) TitleEdit->setEditText(Q(selection.SelTitle));
    if (selection.ChoshaSelectMode) ChoshaEdit->setEditText(Q(selection.SelChosha));
    BunruiRadioButtonClick();
  } else {
    ResetBitBtnClick();
    FromDateEdit->setFocus();
  }
}

// All four modes are cleared and then rebuilt from the controls. On a bad date the saved copy is
// restored, the dialog is rejected and false is returned. On success both histories are saved and
// the dialog is accepted.
bool TDateRangeInputBox::OkBtnClick(PageSelection& selection) {
  const PageSelection before = selection;
  selection.BunruiSelectMode = false;
  selection.DateSelectMode = false;
  selection.TitleSelectMode = false;
  selection.ChoshaSelectMode = false;

  // Dates: an empty side is open; a side that is not a date cancels the whole dialog.
  const std::string from = Trim(B(FromDateEdit->text()));
  const std::string to = Trim(B(ToDateEdit->text()));
  // If both sides are empty, DateSelectMode stays false and the stored dates are left as they
  // were.
  if (!from.empty() || !to.empty()) {
    selection.DateSelectMode = true;
    const std::string* bad = nullptr;
    // Only the first bad side is recorded: "abc" in From and "xyz" in To reports "abc".
    auto side = [&bad](const std::string& text, store::Date& date, const store::Date& open) {
      if (text.empty()) {
        date = open;
      } else if (std::optional<store::Date> d = ParseSelectionDate(text)) {
        date = *d;
      } else if (!bad) {
        bad = &text;
      }
    };
    side(from, selection.SelStartDate, kFirstDate);
    side(to, selection.SelEndDate, kLastDate);
    if (bad) {
      prompter_.Inform(QStringLiteral("入力ミス"),
                       Q(*bad) + QStringLiteral(" は日付データではありません。"));
      // This also undoes the modes cleared above and any start date already written.
      selection = before;
      reject();
      return false;
    }
  }

  // Categories: the marked entries in list order; "all" keeps the old lists.
  if (SelectSomeRadioButton->isChecked()) {
    // The two lists are rebuilt together as names and row indices; marking rows 0 and 2 gives
    // {"0","2"}.
    selection.SelBunruiList.clear();
    selection.SelBunruiNumList.clear();
    for (int i = 0; i < BunruiListBox->count(); ++i) {
      QListWidgetItem* item = BunruiListBox->item(i);
      if (!item->isSelected()) continue;
      selection.SelBunruiList.push_back(B(item->text()));
      selection.SelBunruiNumList.push_back(std::to_string(i));
    }
    // If "some" is chosen but nothing is marked, the category condition is off.
    selection.BunruiSelectMode = !selection.SelBunruiList.empty();
  }

  // Title and subtitle: the text as typed goes into the history, even when empty.
  auto text_condition = [](QComboBox* edit, bool& mode, std::string& value,
                           std::vector<std::string>& history) {
    const std::string typed = B(edit->currentText());
    if (!Trim(typed).empty()) {
      mode = true;
      // The mode turns on only if the trimmed text is not empty, and the value is stored
      // lowercased and then trimmed.
      value = Trim(sjis::ToLowerKeepLength(typed));
    }
    // The untrimmed typed text is what goes to PushHistory.
    PushHistory(history, typed);
  };
  text_condition(TitleEdit, selection.TitleSelectMode, selection.SelTitle, title_history_);
  text_condition(ChoshaEdit, selection.ChoshaSelectMode, selection.SelChosha, chosha_history_);

  store_.OpenKey(settings::kRootKey, true);
  store_.WriteStringList(kTitleHistoryName, title_history_);
  store_.WriteStringList(kChoshaHistoryName, chosha_history_);
  store_.CloseKey();
  store_.Sync();  // a failed write shows up again when the settings are saved at shutdown
  accept();
  return true;
}

// The category marks are not cleared; the list is only disabled, so the old marks return if "some"
// is chosen again.
void TDateRangeInputBox::ResetBitBtnClick() {
  SelectAllRadioButton->setChecked(true);
  BunruiRadioButtonClick();
  FromDateEdit->clear();
  ToDateEdit->clear();
  TitleEdit->setEditText(QString());
  ChoshaEdit->setEditText(QString());
}

void TDateRangeInputBox::BunruiRadioButtonClick() {
  BunruiListBox->setEnabled(SelectSomeRadioButton->isChecked());
}

// Centres the dialog after the base handler on every showing.
void TDateRangeInputBox::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  shell::CentreOnScreen(*this);
}

}  // namespace sk::browse
