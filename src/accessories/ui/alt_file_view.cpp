/*
 * Builds the stacked view: a blank page, a scrollable picture label and a naming panel in the
 * constructor, with the web and PDF views added the first time they are used. Navigate clears the
 * old target, picks a viewer with ViewerFor, and falls back to the naming panel when that viewer
 * was not built in or the file cannot be read. The picture is kept as decoded and refit to the
 * room it has on every resize.
 */
#include "accessories/ui/alt_file_view.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedLayout>
#include <QUrl>
#include <QVBoxLayout>
#include <cstdlib>

#include "accessories/text_alternate.h"
#include "images/ui/picture_loader.h"

#ifdef SORAKUMO_HAVE_WEBENGINE
#include <QWebEngineSettings>
#include <QWebEngineView>
#endif
#ifdef SORAKUMO_HAVE_PDF
#include <QPdfDocument>
#include <QPdfView>
#endif

namespace sk::accessories {

// Holds the QPdfDocument out of the header. It is empty when the PDF module is absent, so pdf_doc_
// can always be made.
struct AltFileView::Pdf {
#ifdef SORAKUMO_HAVE_PDF
  QPdfDocument document;
#endif
};

namespace {

// Converts to UTF-8 bytes for the shared prefix test, which only looks at ASCII.
bool IsAddress(const QString& target) { return IsWebAddress(target.toStdString()); }

}  // namespace

void AltFileView::PrepareProcess() {
#ifdef SORAKUMO_HAVE_WEBENGINE
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  // Only set when the variable is absent, so a value already in the environment is kept.
  if (::geteuid() == 0 && !std::getenv("QTWEBENGINE_DISABLE_SANDBOX"))
    setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
#endif
}

bool AltFileView::HaveWebView() {
#ifdef SORAKUMO_HAVE_WEBENGINE
  return true;
#else
  return false;
#endif
}

bool AltFileView::HavePdfView() {
#ifdef SORAKUMO_HAVE_PDF
  return true;
#else
  return false;
#endif
}

AltFileView::AltFileView(QWidget* parent)
    : QWidget(parent), stack_(new QStackedLayout(this)), pdf_doc_(std::make_unique<Pdf>()) {
  setToolTip(QStringLiteral("ブラウザ"));
  blank_ = new QWidget;
  // The blank page is added first, so a new view shows nothing until Navigate.
  stack_->addWidget(blank_);

  picture_area_ = new QScrollArea;
  picture_area_->setObjectName(QStringLiteral("AltPicture"));
  picture_area_->setAlignment(Qt::AlignCenter);
  picture_area_->setFrameShape(QFrame::NoFrame);
  picture_ = new QLabel;
  picture_->setAlignment(Qt::AlignCenter);
  picture_area_->setWidget(picture_);
  picture_area_->setWidgetResizable(true);
  stack_->addWidget(picture_area_);

  other_ = new QWidget;
  other_->setObjectName(QStringLiteral("AltOther"));
  auto* box = new QVBoxLayout(other_);
  box->addStretch(1);
  other_name_ = new QLabel;
  other_name_->setWordWrap(true);
  other_name_->setAlignment(Qt::AlignCenter);
  other_name_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  other_note_ = new QLabel;
  other_note_->setWordWrap(true);
  other_note_->setAlignment(Qt::AlignCenter);
  open_button_ = new QPushButton(QStringLiteral("関連づけられたプログラムで開く(&O)"));
  open_button_->setObjectName(QStringLiteral("AltOpenButton"));
  box->addWidget(other_name_);
  box->addWidget(other_note_);
  box->addWidget(open_button_, 0, Qt::AlignHCenter);
  box->addStretch(2);
  stack_->addWidget(other_);
  // The lambda reads target_ at click time, so the button always opens what is on show.
  connect(open_button_, &QPushButton::clicked, this, [this] { emit OpenWithDesktop(target_); });
}

AltFileView::~AltFileView() = default;

QWidget* AltFileView::WebView() {
#ifdef SORAKUMO_HAVE_WEBENGINE
  if (!web_) {
    auto* view = new QWebEngineView;
    view->setObjectName(QStringLiteral("AltWebView"));
    // PDF files and the like that a web page links to.
    view->settings()->setAttribute(QWebEngineSettings::PluginsEnabled, true);
    // For web pages loaded_ is set only when the engine reports back, later than Navigate returns.
    // PDFs and pictures set it before Navigate returns.
    connect(view, &QWebEngineView::loadFinished, this, [this](bool ok) {
      loaded_ = ok;
      emit LoadFinished(ok);
    });
    web_ = view;
    stack_->addWidget(web_);
  }
#endif
  return web_;
}

QWidget* AltFileView::PdfView() {
#ifdef SORAKUMO_HAVE_PDF
  if (!pdf_) {
    auto* view = new QPdfView;
    view->setObjectName(QStringLiteral("AltPdfView"));
    view->setDocument(&pdf_doc_->document);
    view->setPageMode(QPdfView::PageMode::MultiPage);
    view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    // Fitting must not make a scroll bar come and go, which would refit it for ever.
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pdf_ = view;
    stack_->addWidget(pdf_);
  }
#endif
  return pdf_;
}

void AltFileView::Clear() {
#ifdef SORAKUMO_HAVE_WEBENGINE
  // Loading about:blank stops any page and drops the old one, while the view itself is kept for
  // reuse.
  if (web_) static_cast<QWebEngineView*>(web_)->setUrl(QUrl(QStringLiteral("about:blank")));
#endif
#ifdef SORAKUMO_HAVE_PDF
  pdf_doc_->document.close();
#endif
  picture_image_ = QImage();
  picture_->clear();
  target_.clear();
  viewer_.clear();
  loaded_ = false;
  stack_->setCurrentWidget(blank_);
}

void AltFileView::Navigate(const QString& target) {
  // Clearing first keeps loaded_, the picture and an open PDF from a previous target out of this
  // one's failure paths.
  Clear();
  target_ = target;
  const bool address = IsAddress(target);
  const AlternateViewer kind = ViewerFor(target.toStdString());
#ifdef SORAKUMO_HAVE_WEBENGINE
  // Without the web module a web kind matches no branch and ends in ShowOther.
  if (kind == AlternateViewer::Web) {
    viewer_ = QStringLiteral("web");
    stack_->setCurrentWidget(WebView());
    static_cast<QWebEngineView*>(web_)->setUrl(address ? QUrl(target)
                                                       : QUrl::fromLocalFile(target));
    return;
  }
#endif
#ifdef SORAKUMO_HAVE_PDF
  if (kind == AlternateViewer::Pdf) {
    viewer_ = QStringLiteral("pdf");
    stack_->setCurrentWidget(PdfView());
    // An address ending in .pdf is never fetched: it fails with an empty reason. ShowOther then
    // gives the "cannot be shown here" note and enables the button.
    const bool ok = !address && pdf_doc_->document.load(target) == QPdfDocument::Error::None;
    loaded_ = ok;
    if (!ok) ShowOther(address ? QString() : QStringLiteral("このPDFファイルを読めません。"));
    emit LoadFinished(ok);
    return;
  }
#endif
  // An address with a picture extension goes to the naming panel like other addresses.
  if (kind == AlternateViewer::Picture && !address) {
    ShowPicture();
    emit LoadFinished(loaded_);
    return;
  }
  ShowOther(QString());
}

void AltFileView::ShowPicture() {
  const QSize screen = QGuiApplication::primaryScreen()
                           ? QGuiApplication::primaryScreen()->availableSize()
                           : QSize(1920, 1080);
  // The callback picks the decode size: a 4000 x 3000 picture on a 1920 x 1080 screen is read at
  // 1440 x 1080, and smaller ones keep their size.
  images::LoadedPicture p = images::LoadPicture(target_, [screen](QSize full) {
    return full.width() > screen.width() || full.height() > screen.height()
               ? full.scaled(screen, Qt::KeepAspectRatio)
               : full;
  });
  if (!p.ok()) {
    ShowOther(p.error);
    return;
  }
  viewer_ = QStringLiteral("picture");
  picture_image_ = p.image;
  loaded_ = true;
  stack_->setCurrentWidget(picture_area_);
  FitPicture();
}

void AltFileView::ShowOther(const QString& why) {
  viewer_ = QStringLiteral("other");
  other_name_->setText(target_);
  QString note = why;
  // The note is the given reason, or else "not found" for a local file that is absent, or else
  // "cannot be shown here". The button works only for addresses and existing files.
  if (note.isEmpty() && !IsAddress(target_) && !QFileInfo::exists(target_))
    note = QStringLiteral("このファイルは見つかりません。");
  if (note.isEmpty())
    note = QStringLiteral("このファイルはここでは表示できません。");
  other_note_->setText(note);
  open_button_->setEnabled(IsAddress(target_) || QFileInfo::exists(target_));
  stack_->setCurrentWidget(other_);
}

QString AltFileView::ViewerName() const { return viewer_; }

void AltFileView::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  FitPicture();
}

void AltFileView::FitPicture() {
  const QImage& image = picture_image_;
  if (image.isNull()) return;
  const QSize room = picture_area_->viewport()->size();
  // It scales from the stored image each time, so repeated resizes do not blur the picture.
  QImage shown = image.width() > room.width() || image.height() > room.height()
                     ? image.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                     : image;
  picture_->setPixmap(QPixmap::fromImage(shown));
}

}  // namespace sk::accessories
