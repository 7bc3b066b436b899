#pragma once
#include <memory>

#include "ui/View.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

// The card "找不到二维码怎么办" over the whole window: a picture of where the website shows its
// code, and a button that removes the card.
class ZQVQrcodeHelpView : public ui::View {
 public:
  // Makes the card and adds it to the key window.
  static std::shared_ptr<ZQVQrcodeHelpView> show();

  void butClick();

  const std::shared_ptr<ui::View>& bgView();
  const std::shared_ptr<ui::View>& titleBgView();
  const std::shared_ptr<ui::Label>& titlelabel();
  const std::shared_ptr<ui::View>& imageBgView();
  const std::shared_ptr<ui::ImageView>& imageView();
  const std::shared_ptr<ui::View>& butBgView();
  const std::shared_ptr<ui::Button>& button();
  const char* className() const override { return "ZQVQrcodeHelpView"; }

 private:
  void build();

  std::shared_ptr<ui::View> bgView_, titleBgView_, imageBgView_, butBgView_;
  std::shared_ptr<ui::Label> titlelabel_;
  std::shared_ptr<ui::ImageView> imageView_;
  std::shared_ptr<ui::Button> button_;
};
