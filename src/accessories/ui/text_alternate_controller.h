// A page's alternate file: the dialog that sets it, and the view that shows it in place of the
// text whenever the page is on show.  The navigator calls `DrawCppWebBrowserText` when it shows a
// page that names one and `CloseCppWebBrowserText` when it leaves it; the window closes the view
// when the page file closes or the page is deleted.
//
// It gets the shell services, the open page file, the navigator (leaving and showing the page
// after the field changed), the image side (the picture search path, where a Windows-era name is
// looked up) and the widgets of the text side it switches between the text and the view, which
// it makes over the whole text side.
#pragma once

#include <QString>
#include <memory>
#include <string>

class QWidget;

namespace sk::shell {
class ShellServices;
class PageFileSession;
}  // namespace sk::shell
namespace sk::editor {
class TextArea;
}
namespace sk::browse {
class Navigator;
}
namespace sk::images {
class ImageSide;
}

namespace sk::accessories {

class AltFileView;
class TTextAlternateForm;

class TextAlternateController {
 public:
  struct Widgets {
    QWidget* text_side = nullptr;   // Panel2, laid out in a grid
    QWidget* top_strip = nullptr;   // the margin strip above the text (Panel5)
    QWidget* left_strip = nullptr;  // the margin strip left of it (Panel4)
    editor::TextArea* text = nullptr;
  };
  TextAlternateController(shell::ShellServices& shell, shell::PageFileSession& session,
                          browse::Navigator& nav, images::ImageSide& images, const Widgets& w);
  ~TextAlternateController();

  // The alternate file named by the page on show (CP932, "" when none).
  std::string TextAltFileName() const;
  bool HaveTextAltFileName() const { return !TextAltFileName().empty(); }
  // The view in place of the text, showing the page's file; and back to the text.
  void DrawCppWebBrowserText();
  void CloseCppWebBrowserText();
  bool ViewShown() const;
  // The view in place of the text (CppWebBrowserText).
  AltFileView& View() { return *view_; }
  // Where a stored name is shown from: a web address as it is; a path of this system that
  // exists; else its last component found along the picture search path (a name stored by the
  // Windows-era program, or a file moved with its page file); else the name as it is.
  QString ShownTarget(const std::string& name) const;

  // The command of the Page menu and the text popup.
  void TextAlternateItemClick();

 private:
  shell::ShellServices& shell_;
  shell::PageFileSession& session_;
  browse::Navigator& nav_;
  images::ImageSide& images_;
  const Widgets w_;
  AltFileView* view_;  // a child of the text side, hidden until a page names a file
  std::unique_ptr<TTextAlternateForm> form_;
};

}  // namespace sk::accessories
