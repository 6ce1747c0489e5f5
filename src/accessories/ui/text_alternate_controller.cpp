/*
 * Switches a page's text side between the text area and a view of the page's alternate file, and
 * runs the dialog that changes that file. The alternate name comes from the page's IMAGEFILE
 * field. ShownTarget turns that name into an address or a local path. DrawCppWebBrowserText
 * collapses the margin strips and hides the text before it navigates the view, and
 * CloseCppWebBrowserText restores them from the configured margins. TextAlternateItemClick runs
 * the dialog, leaves the page through the navigator so the page is written, then rewrites
 * IMAGEFILE and shows the page again.
 */
#include "accessories/ui/text_alternate_controller.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QUrl>

#include "accessories/text_alternate.h"
#include "accessories/ui/alt_file_view.h"
#include "accessories/ui/text_alternate_form.h"
#include "browse/ui/cp932_text.h"
#include "browse/ui/navigator.h"
#include "editor/ui/text_area.h"
#include "images/image_list.h"
#include "images/ui/image_side.h"
#include "settings/main_settings.h"
#include "shell/page_file_session.h"
#include "shell/prompter.h"
#include "shell/shell_services.h"

namespace sk::accessories {

using browse::B;
using browse::Q;

TextAlternateController::TextAlternateController(shell::ShellServices& shell,
                                                 shell::PageFileSession& session,
                                                 browse::Navigator& nav, images::ImageSide& images,
                                                 const Widgets& w)
    : shell_(shell),
      session_(session),
      nav_(nav),
      images_(images),
      w_(w),
      view_(new AltFileView(w.text_side)) {
  // Over the whole text side, the margin strips and the text area; shown in place of them.
  view_->setObjectName(QStringLiteral("CppWebBrowserText"));
  view_->hide();
  auto* grid = static_cast<QGridLayout*>(w.text_side->layout());
  // The view spans every row and column of the grid, so it covers the strips and the text area
  // together.
  grid->addWidget(view_, 0, 0, grid->rowCount(), grid->columnCount());
  QObject::connect(view_, &AltFileView::OpenWithDesktop, view_, [this](const QString& target) {
    // A web address goes to the prompter as a URL; any other target is handed to the desktop to
    // open as a file.
    if (IsWebAddress(B(target)))
      shell_.prompter().OpenUrl(QUrl(target));
    else
      shell_.prompter().OpenWithDesktop(target);
  });
}

TextAlternateController::~TextAlternateController() = default;

std::string TextAlternateController::TextAltFileName() const {
  const store::Table& t = session_.table();
  // A closed or empty table has no page on show, so there is no alternate name.
  if (!t.is_open() || t.IsEmpty()) return {};
  return images::ParseImageField(t.FieldString("IMAGEFILE")).alt_file;
}

QString TextAlternateController::ShownTarget(const std::string& name) const {
  const QString q = Q(name);
  if (IsWebAddress(name)) return q;
  // Only an absolute path that exists here is used as it is; a relative or Windows-style name
  // falls through to the search below.
  if (q.startsWith('/') && QFileInfo::exists(q)) return q;
  // The bare name is converted from CP932 to UTF-8 and looked up along the picture search path;
  // for example, a stored "C:\data\p1.htm" finds p1.htm in a folder on that path.
  const std::string bare = cp932::ToUtf8(images::GetName(name));
  if (std::optional<std::string> found = images_.SearchPath().Find(bare))
    return QString::fromStdString(*found);
  return q;
}

bool TextAlternateController::ViewShown() const { return !view_->isHidden(); }

void TextAlternateController::DrawCppWebBrowserText() {
  const std::string name = TextAltFileName();
  if (name.empty()) return;
  w_.text->Clear();
  // Zero-size strips let the view fill the whole text side; CloseCppWebBrowserText gives them back
  // their configured sizes.
  w_.top_strip->setFixedHeight(0);
  w_.left_strip->setFixedWidth(0);
  w_.text->hide();
  view_->show();
  view_->Navigate(ShownTarget(name));
  view_->setFocus();
}

void TextAlternateController::CloseCppWebBrowserText() {
  // When the view is already hidden, nothing changes, so the strips keep whatever sizes they have.
  if (!ViewShown()) return;
  view_->Clear();
  view_->hide();
  // A negative configured margin is clamped to zero.
  w_.top_strip->setFixedHeight(std::max(0, shell_.conf().TopMargin));
  w_.left_strip->setFixedWidth(std::max(0, shell_.conf().LeftMargin));
  w_.text->show();
}

void TextAlternateController::TextAlternateItemClick() {
  store::Table& t = session_.table();
  if (!t.is_open()) return;
  // The dialog is made once and reused; FormActivate resets its result on every run.
  if (!form_) form_ = std::make_unique<TTextAlternateForm>(shell_.prompter(), shell_.DialogParent());
  form_->FormActivate(Q(TextAltFileName()), w_.text->TextLength() > 0);
  if (!shell_.prompter().RunDialog(*form_)) return;

  const std::string name = CompleteAlternateName(B(form_->NewName()), B(session_.Dir()));
  if (form_->EraseText()) {
    // The text goes when the page is written, just below.
    w_.text->Clear();
    w_.text->SetModified(true);
  }
  const int n = t.RecNo();
  // BeforeMove writes the page, including any cleared text. The record number is taken first so
  // the cursor can return to this page if writing moved it.
  nav_.BeforeMove();
  // Leaving wrote the page; the cursor stays on it unless it dropped out of the selection.
  if (n > 0 && t.RecNo() != n && !nav_.GotoRecNo(n)) {
    nav_.AfterMove(true, true);
    return;
  }
  const std::string part = images::GetPureImageFileNames(t.FieldString("IMAGEFILE"));
  Status st = t.Edit();
  if (st.ok()) st = t.SetFieldString("IMAGEFILE", AlternateField(name, part));
  if (st.ok()) st = t.Post();
  // A failure in Edit, SetFieldString or Post skips the later steps and is reported here;
  // AfterMove runs either way.
  shell_.Report(st);
  nav_.AfterMove(true, true);
}

}  // namespace sk::accessories
