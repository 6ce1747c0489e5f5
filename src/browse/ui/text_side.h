// What else may occupy the text side of a page besides its text: another file shown in its place,
// and the text out for editing in another program.  The accessories provide it; the navigator
// calls it as it leaves and shows pages, and the window when the page file closes.  Without it a
// page always shows its own text.
#pragma once

namespace sk::browse {

class TextSideHooks {
 public:
  virtual ~TextSideHooks() = default;
  // A page is being left (or the file closed): the text out in another program is taken back
  // first, after asking.
  virtual void TakeBackFromEditor() = 0;
  // The page on show was deleted: the text out for it is not taken back into another page.
  virtual void PageDeleted() = 0;
  // The page on show names a file to show in place of its text.
  virtual bool HaveTextAltFileName() const = 0;
  virtual void DrawCppWebBrowserText() = 0;
  // Back to the text; nothing changes when no file is on show.
  virtual void CloseCppWebBrowserText() = 0;
};

}  // namespace sk::browse
