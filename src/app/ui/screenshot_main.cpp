// Opens a page file in the main window on the display given (Xvfb in the tests), saves a picture
// of the window (on a page with the widest date, on a page showing two pictures side by side,
// OUT-pictures.png, and on the page about writing text in itemize mode, OUT-text.png) and of the
// page list, the selection, the add-page, the image list, the search and the replace dialogs, the
// three export dialogs, every tab of the environment dialog, the sticky note (OUT-fusen.png), the
// alternate file's dialog, and a page showing a local HTML file (OUT-alternate-html.png) and one
// showing a PDF (OUT-alternate-pdf.png) in place of its text,
// and checks that the Japanese texts on show are drawn with a font that holds every character, so that
// no replacement boxes appear.  The manual's pictures (HELP/images) are these pictures: with
// --check-help-pictures each must have been taken again at the same size (so a dialog that changed
// shows up), with --help-pictures they are replaced by the new ones.
//
//   sorakumo_screenshot PAGEFILE OUT.png [--check-help-pictures HELP | --help-pictures HELP]
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QPdfWriter>
#include <QScreen>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStyle>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "accessories/ui/alt_file_view.h"
#include "accessories/ui/text_alternate_controller.h"
#include "app/ui/command_controllers.h"
#include "app/ui/mainform.h"
#include "browse/ui/navigator.h"
#include "convert/cp932.h"
#include "shell/prompter.h"
#include "editor/ui/text_area.h"
#include "images/image_list.h"
#include "images/ui/image_side.h"

// The image side of the window, to find a page with two pictures.
struct sk::app::ScreenshotProbe {
  static const sk::images::ImageSide& Images(TSDIAppForm& form) { return *form.Images; }
  static sk::accessories::AltFileView& AlternateView(TSDIAppForm& form) {
    return form.commands_->TextAlternate().View();
  }
  // Makes the page on show name `file` as its alternate file and shows it again.
  static bool ShowAlternate(TSDIAppForm& form, const QString& file) {
    sk::store::Table& t = form.session().table();
    const std::string field = "*" + sk::cp932::EncodeReplacing(file);
    if (!t.Edit().ok() || !t.SetFieldString("IMAGEFILE", field).ok() || !t.Post().ok())
      return false;
    form.Nav->AfterMove(true, true);
    return true;
  }
};

namespace {

// Characters of text that the widget's font cannot draw (line breaks and the like aside).
int MissingGlyphs(const QWidget* w, const QString& text, const char* what) {
  QFontMetrics fm(w->font());
  int missing = 0;
  for (char32_t ch : text.toUcs4()) {
    if (ch < 0x20) continue;
    if (!fm.inFontUcs4(uint(ch))) {
      std::fprintf(stderr, "%s: U+%04X cannot be drawn with %s\n", what, unsigned(ch),
                   QFontInfo(w->font()).family().toUtf8().constData());
      ++missing;
    }
  }
  return missing;
}

// Shows each of the program's dialogs, saves a picture of it next to the window's and cancels it.
class PicturePrompter : public sk::shell::QtPrompter {
 public:
  QString folder;
  int saved = 0;
  // Questions (setting a bookmark) are answered yes; nothing waits for a click.
  bool YesNo(const QString&, const QString&) override { return true; }
  void Inform(const QString& caption, const QString& text) override {
    std::printf("%s: %s\n", caption.toUtf8().constData(), text.toUtf8().constData());
  }
  bool RunDialog(QDialog& d) override {
    d.show();
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    QString name = d.metaObject()->className();
    name = name.mid(name.lastIndexOf(':') + 1);
    bool ok = d.grab().save(folder + "/" + name + ".png");
    // A dialog with tabs: each tab too.
    if (auto* tabs = d.findChild<QTabWidget*>(QStringLiteral("PageControl")))
      for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        for (int j = 0; j < 10; ++j) QApplication::processEvents();
        ok = d.grab().save(folder + "/" + name + "-" + QString::number(i + 1) + ".png") && ok;
      }
    if (ok) ++saved;
    d.reject();
    return false;
  }
};

}  // namespace

// Shows `file` in place of the text of the page on show and saves the window once it loaded.
bool SaveAlternatePage(sk::app::TSDIAppForm& form, const QString& file, const QString& picture) {
  sk::accessories::AltFileView& view = sk::app::ScreenshotProbe::AlternateView(form);
  bool finished = false;
  QObject::connect(&view, &sk::accessories::AltFileView::LoadFinished, &view,
                   [&finished] { finished = true; });
  if (!sk::app::ScreenshotProbe::ShowAlternate(form, file)) return false;
  QElapsedTimer clock;
  clock.start();
  while (!finished && clock.elapsed() < 20000) QApplication::processEvents(QEventLoop::AllEvents, 50);
  // The view draws what it loaded a moment later.
  for (clock.restart(); clock.elapsed() < 1500;) QApplication::processEvents(QEventLoop::AllEvents, 50);
  QScreen* screen = form.screen();
  const QPixmap shot = screen ? screen->grabWindow(form.winId()) : form.grab();
  const bool ok = finished && view.Loaded() && !shot.isNull() && shot.save(picture);
  std::printf("%s %s (%s)\n", ok ? "saved" : "could not save", picture.toUtf8().constData(),
              view.ViewerName().toUtf8().constData());
  return ok;
}

// The manual's pictures against those just taken in `shots`: each taken again, at the same size;
// with `update` copied over.  False when one is missing or (without `update`) changed its size.
bool HelpPictures(const QString& shots, const QString& help, bool update) {
  bool ok = true;
  const QDir pictures(help + "/images");
  // The pictures there and those the pages show.
  QStringList names = pictures.entryList({QStringLiteral("*.png")}, QDir::Files);
  static const QRegularExpression kPicture(QStringLiteral("src=\"images/([^\"/]+\\.png)\""));
  for (const QString& page : QDir(help).entryList({QStringLiteral("*.html")}, QDir::Files)) {
    QFile f(help + "/" + page);
    if (!f.open(QIODevice::ReadOnly)) continue;
    for (auto it = kPicture.globalMatch(QString::fromUtf8(f.readAll())); it.hasNext();)
      if (const QString name = it.next().captured(1); !names.contains(name)) names << name;
  }
  for (const QString& name : names) {
    const QString fresh = shots + "/" + name;
    const QSize now = QImage(fresh).size();
    const QSize before = QImage(pictures.filePath(name)).size();
    if (now.isEmpty()) {
      std::printf("the manual's picture %s was not taken\n", name.toUtf8().constData());
      ok = false;
    } else if (update) {
      QFile::remove(pictures.filePath(name));
      ok = QFile::copy(fresh, pictures.filePath(name)) && ok;
    } else if (now != before) {
      std::printf("the manual's picture %s is %dx%d, taken now %dx%d: run scripts/help-pictures\n",
                  name.toUtf8().constData(), before.width(), before.height(), now.width(),
                  now.height());
      ok = false;
    }
  }
  std::printf("%lld pictures of the manual %s\n", qlonglong(names.size()),
              ok ? (update ? "replaced" : "as taken") : "not as taken");
  return ok && !names.isEmpty();
}

int main(int argc, char** argv) {
  sk::accessories::AltFileView::PrepareProcess();
  QApplication app(argc, argv);
  const QStringList args = QApplication::arguments();
  const bool with_help = args.size() == 5 && (args[3] == QLatin1String("--help-pictures") ||
                                              args[3] == QLatin1String("--check-help-pictures"));
  if (args.size() != 3 && !with_help) {
    std::fprintf(stderr, "usage: sorakumo_screenshot PAGEFILE OUT.png "
                         "[--check-help-pictures HELP | --help-pictures HELP]\n");
    return 2;
  }
  const QString help_folder = with_help ? args[4] : QString();
  const bool update_help = with_help && args[3] == QLatin1String("--help-pictures");
  QTemporaryDir config;
  qputenv("SORAKUMO_CONFIG_DIR", config.path().toLocal8Bit());
  qputenv("XDG_DATA_HOME", config.path().toLocal8Bit());  // the sticky note's last note
  QString page_file = QString::fromLocal8Bit(argv[1]);
  QString out = QString::fromLocal8Bit(argv[2]);
  QTemporaryDir work;
  for (const char* ext : {"dbf", "dbt", "mdx"}) {
    QString from = page_file.left(page_file.size() - 3) + ext;
    QFile::copy(from, work.path() + "/Sample." + ext);
  }
  // The pictures and files the pages link to lie beside the page file.
  const QDir source = QFileInfo(page_file).absoluteDir();
  for (const QString& name : source.entryList({"*.jpg", "*.png", "*.bmp", "*.txt"}, QDir::Files))
    QFile::copy(source.filePath(name), work.path() + "/" + name);

  PicturePrompter prompter;
  prompter.folder = QFileInfo(out).absolutePath();
  sk::app::TSDIAppForm form(prompter, {work.path() + "/Sample.dbf"});
  prompter.set_parent(&form);
  form.show();
  int rc = 1;
  QTimer::singleShot(1500, &app, [&] {
    form.FirstOpen();
    QApplication::processEvents();
    if (!form.FileIsOpen()) {
      std::fprintf(stderr, "the page file did not open\n");
      app.exit(1);
      return;
    }
    // A page whose date has a two-digit month and day: the widest a date gets.
    static const QRegularExpression kLongDate(QStringLiteral("^\\d{4}/\\d\\d/\\d\\d"));
    for (int i = 0; i < 100 && !kLongDate.match(form.DateEdit->text()).hasMatch(); ++i)
      form.Action("NextItem")->trigger();
    QApplication::processEvents();
    int cut = 0;
    for (QLineEdit* e : {form.DateEdit, form.TitleEdit}) {
      const int room = e->contentsRect().width() -
                       2 * e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e);
      const int need = QFontMetrics(e->font()).horizontalAdvance(e->text());
      std::printf("%s: %d px of text in %d px\n", e->text().toUtf8().constData(), need, room);
      if (need > room) ++cut;
    }
    int missing = 0;
    missing += MissingGlyphs(form.TextMemo, form.TextMemo->toPlainText(), "text");
    missing += MissingGlyphs(form.TitleEdit, form.TitleEdit->text(), "title");
    missing += MissingGlyphs(form.ChoshaEdit, form.ChoshaEdit->text(), "subtitle");
    missing += MissingGlyphs(form.BunruiComboBox, form.BunruiComboBox->currentText(), "category");
    missing += MissingGlyphs(form.DateEdit, form.DateEdit->text(), "date");
    for (QLabel* l : form.Labels) missing += MissingGlyphs(l, l->text(), "caption");
    std::printf("text font: %s; header font: %s\n",
                QFontInfo(form.TextMemo->font()).family().toUtf8().constData(),
                QFontInfo(form.TitleEdit->font()).family().toUtf8().constData());
    QDir().mkpath(QFileInfo(out).absolutePath());
    bool saved = form.grab().save(out);
    std::printf("%s %s\n", saved ? "saved" : "could not save", out.toUtf8().constData());
    // A page with two pictures side by side.
    bool two = false;
    form.Action("FirstItem")->trigger();
    for (int i = 0; i < 100 && !two; ++i) {
      QApplication::processEvents();
      auto* a = form.findChild<QWidget*>(QStringLiteral("Image"));
      auto* b = form.findChild<QWidget*>(QStringLiteral("Image2"));
      two = sk::app::ScreenshotProbe::Images(form).ImageList().size() >= 2 && sk::app::ScreenshotProbe::Images(form).AreaPath(1).rfind(";;", 0) != 0 &&
            sk::images::KindOf(sk::app::ScreenshotProbe::Images(form).AreaPath(0)) != sk::images::FileKind::Link &&
            sk::images::KindOf(sk::app::ScreenshotProbe::Images(form).AreaPath(1)) != sk::images::FileKind::Link && a && b &&
            a->width() > 0 && b->width() > 0;
      if (!two) form.Action("NextItem")->trigger();
    }
    QString pictures = out.left(out.size() - 4) + "-pictures.png";
    bool saved_pictures = two && form.grab().save(pictures);
    std::printf("%s %s\n", saved_pictures ? "saved" : "no page with two pictures for",
                pictures.toUtf8().constData());
    // The page on writing text, in itemize mode: items hanging, keywords and links highlighted.
    form.Action("LastItem")->trigger();
    form.Action("TextItemizeModeItem")->trigger();
    QApplication::processEvents();
    missing += MissingGlyphs(form.TextMemo, form.TextMemo->toPlainText(), "text");
    QString text_page = out.left(out.size() - 4) + "-text.png";
    bool saved_text = form.grab().save(text_page);
    std::printf("%s %s\n", saved_text ? "saved" : "could not save", text_page.toUtf8().constData());
    for (const char* item :
         {"PageListItem", "SelectRecordItem", "RecordAppendItem", "ImageFileDirectEditItem",
          "MojiFindItem", "ReplaceItem", "ToTextFileItem", "HTMLFileItem", "TeXFileItem",
          "SetKankyoItem", "PageViewModeItem", "MemorialListItem", "PrintItem"})
      form.Action(item)->trigger();
    // The bookmark list with a bookmark in it.
    form.Action("AddShioriItem")->trigger();
    form.Action("ShioriListItem")->trigger();
    std::printf("%d dialog pictures saved\n", prompter.saved);
    // The sticky note with a few lines in it.
    form.Action("FusenItem")->trigger();
    auto* note = form.findChild<QWidget*>(QStringLiteral("FusenForm"));
    auto* memo = note ? note->findChild<QPlainTextEdit*>(QStringLiteral("Memo")) : nullptr;
    bool saved_note = false;
    if (memo) {
      memo->setPlainText(QStringLiteral("買い物メモ\n・牛乳\n・食パン（６枚切り）\n\n電話：１５時に折り返し"));
      for (int i = 0; i < 20; ++i) QApplication::processEvents();
      missing += MissingGlyphs(memo, memo->toPlainText(), "sticky note");
      const QString fusen = out.left(out.size() - 4) + "-fusen.png";
      saved_note = note->isVisible() && note->grab().save(fusen);
      std::printf("%s %s\n", saved_note ? "saved" : "could not save", fusen.toUtf8().constData());
    }
    // The dialog of a page's alternate file, then a page showing a local HTML file and one
    // showing a PDF in place of its text.
    form.Action("TextAlternateItem")->trigger();
    const QString html = work.path() + "/alternate.html";
    if (QFile f(html); f.open(QIODevice::WriteOnly))
      f.write(QStringLiteral(
                  "<!DOCTYPE html><html lang=\"ja\"><head><meta charset=\"utf-8\">"
                  "<title>山歩き</title></head><body style=\"font-family: IPAPGothic\">"
                  "<h1>山歩きの記録</h1><p>このページは本文の代わりにHTMLファイルを表示しています。"
                  "画像欄の写真はそのまま残ります。</p><img src=\"hill.jpg\" width=\"320\">"
                  "<ul><li>出発 ８時</li><li>山頂 １１時半</li></ul></body></html>")
                  .toUtf8());
    const QString pdf = work.path() + "/alternate.pdf";
    {
      QPdfWriter writer(pdf);
      writer.setPageSize(QPageSize(QPageSize::A5));
      QPainter p(&writer);
      p.setFont(QFont(QStringLiteral("IPAMincho"), 18));
      p.drawText(QRect(0, 0, writer.width(), writer.height() / 3), Qt::AlignCenter | Qt::TextWordWrap,
                 QStringLiteral("代替表示のPDFファイル\n\n春の日記　第一章"));
    }
    form.Action("FirstItem")->trigger();
    const bool saved_html =
        SaveAlternatePage(form, html, out.left(out.size() - 4) + "-alternate-html.png");
    const bool saved_pdf =
        SaveAlternatePage(form, pdf, out.left(out.size() - 4) + "-alternate-pdf.png");
    const bool help_ok = help_folder.isEmpty() ||
                         HelpPictures(QFileInfo(out).absolutePath(), help_folder, update_help);
    rc = (help_ok && saved && saved_pictures && saved_text && missing == 0 && cut == 0 &&
          prompter.saved == 15 && saved_note && saved_html && saved_pdf)
             ? 0
             : 1;
    form.close();
    app.exit(rc);
  });
  app.exec();
  return rc;
}
