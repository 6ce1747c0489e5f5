// The view that shows a page's alternate file in the text side of the window (the control
// "CppWebBrowserText"): web addresses, HTML and text files in a web view, PDF files in a PDF view,
// pictures through the picture readers, and any other file (or any file at all where the web and
// PDF modules were not there when the program was built) as a panel naming it, with a button that
// opens it with the desktop's program.  The web view and the PDF view are made the first time
// they are needed.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>
#include <memory>

class QLabel;
class QPushButton;
class QScrollArea;
class QStackedLayout;

namespace sk::accessories {

class AltFileView : public QWidget {
  Q_OBJECT
 public:
  explicit AltFileView(QWidget* parent = nullptr);
  ~AltFileView() override;

  // Before the application object is made: what the web view needs from the process (shared
  // OpenGL contexts; Chromium's sandbox off when run as root, where it would refuse to start).
  static void PrepareProcess();
  static bool HaveWebView();
  static bool HavePdfView();

  // Shows `target`: a web address, or a platform path (UTF-8).  What a missing file or an
  // unreachable address shows is the viewer's affair.
  void Navigate(const QString& target);
  // Shows nothing (a web page stops loading, a PDF is closed).
  void Clear();
  // What is on show, for the program's tests and pictures: "web", "pdf", "picture", "other" or
  // "" (nothing), and the target given.
  QString ViewerName() const;
  const QString& Target() const { return target_; }
  // The web page finished loading (true: it loaded); the PDF or the picture was read.
  bool Loaded() const { return loaded_; }

 signals:
  // The naming panel's button: open the target with the desktop's program.
  void OpenWithDesktop(const QString& target);
  // A page, a PDF or a picture finished loading (ok false: it could not be shown).
  void LoadFinished(bool ok);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  QWidget* WebView();
  QWidget* PdfView();
  void ShowPicture();
  void FitPicture();  // the picture shrunk to the room it has, never enlarged
  void ShowOther(const QString& why);

  QStackedLayout* stack_;
  QWidget* blank_;
  QScrollArea* picture_area_;
  QLabel* picture_;
  QWidget* other_;
  QLabel* other_name_;
  QLabel* other_note_;
  QPushButton* open_button_;
  QWidget* web_ = nullptr;
  QWidget* pdf_ = nullptr;
  struct Pdf;
  std::unique_ptr<Pdf> pdf_doc_;  // the PDF view's document
  QImage picture_image_;          // the picture on show, decoded to fit the screen
  QString target_;
  QString viewer_;
  bool loaded_ = false;
};

}  // namespace sk::accessories
