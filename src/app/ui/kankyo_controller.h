// The environment dialog in the window: "環境設定(&E)" fills TKankyoForm from the settings in use
// and from the subsystems that keep them (the text area's input method mode, the field captions
// and categories of the open file, the memorial days), and on OK gives every value to the part
// of the program it belongs to, in a fixed order, so that it takes effect at once; the page is
// then shown again.  It reaches the window's layout only through `KankyoHost`.
#pragma once

#include <QFont>
#include <memory>
#include <string>
#include <vector>

#include "app/kankyo_rules.h"

namespace sk::shell {
class ShellServices;
class PageFileSession;
}  // namespace sk::shell
namespace sk::editor {
class TextArea;
class TextEditor;
}  // namespace sk::editor
namespace sk::images {
class ImageSide;
}
namespace sk::browse {
class Navigator;
}

namespace sk::app {

class TKankyoForm;

// What the dialog changes in the window's own layout.
class KankyoHost {
 public:
  virtual ~KankyoHost() = default;
  // The text font, its size, colour and style from the settings.
  virtual void ApplyTextFont() = 0;
  // The text background on the text area and its margin strips.
  virtual void ApplyTextBackColor() = 0;
  virtual void ApplyImageBackColor() = 0;
  virtual void ShowStatusBar(bool shown) = 0;
  // The text side and the image side as they are laid out now.
  virtual WorkAreaSizes WorkArea() const = 0;
  // The arrangement of the text and image sides from the settings.
  virtual void MakeImageArea() = 0;
  // The top and left margin strips from the settings.
  virtual void ApplyMargins() = 0;
  // The captions of the two skip commands from "MiddleSkipPageCount".
  virtual void ApplyMiddleSkipCaptions() = 0;
  // The check marks of the display-mode and highlight items.
  virtual void SetModeChecks() = 0;
  // The header fields' font and their caption strips from the settings.
  virtual void SetSmallWindowFont() = 0;
  virtual void SetSmallCaptionPanel() = 0;
  // The open file's five field captions (CP932): stored for the file and shown.
  virtual void SetFieldCaptions(const std::vector<std::string>& captions) = 0;
};

class KankyoController {
 public:
  KankyoController(shell::ShellServices& shell, shell::PageFileSession& session,
                   editor::TextArea& text, editor::TextEditor& editor, browse::Navigator& nav,
                   images::ImageSide& images, std::unique_ptr<KankyoHost> host);
  ~KankyoController();

  // "環境設定(&E)": the dialog; after OK the page is shown again under the new settings.
  void SetKankyoItemClick();
  // The dialog, made at its first opening.
  TKankyoForm* form() const { return form_.get(); }

 private:
  // Fills the controls from the settings in use; every change flag cleared.
  void FormActivate();
  // Applies the dialog; false keeps it open (a wrap width that is no number).
  bool Apply();

  shell::ShellServices& shell_;
  shell::PageFileSession& session_;
  editor::TextArea& text_;
  editor::TextEditor& editor_;
  browse::Navigator& nav_;
  images::ImageSide& images_;
  std::unique_ptr<KankyoHost> host_;
  std::unique_ptr<TKankyoForm> form_;
  // Values at activation, to see what OK changes.
  int shown_location_ = 0, shown_image_form_ = 0, shown_status_bar_ = 0;
  bool shown_caption_disp_ = true;
  std::string shown_wrap_text_;
};

}  // namespace sk::app
