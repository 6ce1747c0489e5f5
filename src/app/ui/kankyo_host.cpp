/*
 * Adapts the main window to the KankyoHost interface that the environment controller calls when it
 * applies the dialog. Each override forwards to one TSDIAppForm method or widget, so the
 * controller never touches the window itself. MakeKankyoHost holds the window by reference, so the
 * window must outlive the host it returns.
 */
#include "app/ui/kankyo_host.h"

#include <QStatusBar>

#include "app/ui/mainform.h"

namespace sk::app {

namespace {

class WindowKankyoHost : public KankyoHost {
 public:
  explicit WindowKankyoHost(TSDIAppForm& f) : f_(f) {}
  void ApplyTextFont() override { f_.ApplyTextFont(); }
  void ApplyTextBackColor() override { f_.ApplyTextBackColor(); }
  void ApplyImageBackColor() override { f_.ApplyImageBackColor(); }
  void ShowStatusBar(bool shown) override { f_.StatusBar->setVisible(shown); }
  // Panel2's size is always reported; Panel3's size is reported only while it is visible. For
  // example, a hidden Panel3 gives {w, h, 0, 0}, whatever size it last had.
  WorkAreaSizes WorkArea() const override {
    const bool images = !f_.Panel3->isHidden();
    return {f_.Panel2->width(), f_.Panel2->height(), images ? f_.Panel3->width() : 0,
            images ? f_.Panel3->height() : 0};
  }
  void MakeImageArea() override { f_.MakeImageArea(true, true, true); }
  void ApplyMargins() override { f_.ApplyMargins(); }
  void ApplyMiddleSkipCaptions() override { f_.ApplyMiddleSkipCaptions(); }
  void SetModeChecks() override { f_.SetModeChecks(); }
  void SetSmallWindowFont() override { f_.SetSmallWindowFont(); }
  void SetSmallCaptionPanel() override { f_.SetSmallCaptionPanel(); }
  void SetFieldCaptions(const std::vector<std::string>& captions) override {
    f_.SetFieldCaptions(captions);
  }

 private:
  TSDIAppForm& f_;
};

}  // namespace

// Returns a new host on each call; the caller owns it.
std::unique_ptr<KankyoHost> MakeKankyoHost(TSDIAppForm& form) {
  return std::make_unique<WindowKankyoHost>(form);
}

}  // namespace sk::app
