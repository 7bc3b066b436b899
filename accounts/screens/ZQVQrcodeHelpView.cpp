/*
 * Shows a centred card on a dimmed, full-window backdrop and takes it away when its button is
 * pressed. show makes the view, has build assemble it and adds it to the key window. Each part
 * comes from a getter that creates it on first use and returns the same object afterwards, so
 * build can ask for a part repeatedly while it sizes and nests it.
 */
#include "accounts/screens/ZQVQrcodeHelpView.h"
#include "accounts/screens/AccountScreenStyle.h"

#include "foundation/ZQVCustomExtra.h"
#include "sys/Device.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Window.h"

using namespace accountstyle;

namespace {
// The title, the button and build all take their width from here, so the parts stay aligned
// whichever value bySize picks.
double cardWidth() { return bySize(300, 300, 290, 290); }
}  // namespace

std::shared_ptr<ZQVQrcodeHelpView> ZQVQrcodeHelpView::show() {
  auto card = std::make_shared<ZQVQrcodeHelpView>();
  card->build();
  // Without a key window the card is still built and returned, but it isn't on screen.
  if (auto window = ui::Application::shared()->keyWindow()) window->addSubview(card);
  return card;
}

const std::shared_ptr<ui::View>& ZQVQrcodeHelpView::bgView() {
  if (!bgView_) {
    bgView_ = std::make_shared<ui::View>();
    bgView_->setBackgroundColor(ui::Color::white());
    bgView_->setCornerRadius(10);
    // The title strip and the white panels have square corners; without clipping they would cover
    // the card's rounded ones.
    bgView_->setClipsToBounds(true);
  }
  return bgView_;
}

const std::shared_ptr<ui::View>& ZQVQrcodeHelpView::titleBgView() {
  if (!titleBgView_) {
    titleBgView_ = std::make_shared<ui::View>(ui::Rect(0, 0, cardWidth(), 72));
    titleBgView_->setBackgroundColor(kPaleGreen);
  }
  return titleBgView_;
}

const std::shared_ptr<ui::Label>& ZQVQrcodeHelpView::titlelabel() {
  if (!titlelabel_) {
    titlelabel_ = std::make_shared<ui::Label>(ui::Rect(0, 0, cardWidth(), 72));
    titlelabel_->setText("找不到二维码怎么办");
    titlelabel_->setTextAlignment(ui::TextAlignment::Center);
    titlelabel_->setTextColor(kThemeGreen);
    titlelabel_->setBackgroundColor(kPaleGreen);
    titlelabel_->setFont(ui::Font::systemFont(bySize(22, 22, 21, 21)));
  }
  return titlelabel_;
}

const std::shared_ptr<ui::ImageView>& ZQVQrcodeHelpView::imageView() {
  // Made from the image and given no frame, because build takes the picture's size from this
  // view's initial frame.
  if (!imageView_) imageView_ = std::make_shared<ui::ImageView>(ui::Image::named("qrcode_help_image"));
  return imageView_;
}

const std::shared_ptr<ui::View>& ZQVQrcodeHelpView::imageBgView() {
  if (!imageBgView_) {
    imageBgView_ = std::make_shared<ui::View>();
    imageBgView_->setBackgroundColor(ui::Color::white());
  }
  return imageBgView_;
}

const std::shared_ptr<ui::View>& ZQVQrcodeHelpView::butBgView() {
  if (!butBgView_) {
    butBgView_ = std::make_shared<ui::View>();
    butBgView_->setBackgroundColor(ui::Color::white());
  }
  return butBgView_;
}

const std::shared_ptr<ui::Button>& ZQVQrcodeHelpView::button() {
  if (!button_) {
    button_ = std::make_shared<ui::Button>(ui::Rect(15, 0, cardWidth() - 30, 49));
    button_->setBackgroundColor(kThemeGreen);
    button_->setTitle("我知道了");
    button_->setTitleColor(ui::Color::white());
    button_->titleLabel()->setFont(ui::Font::systemFont(bySize(17, 17, 16, 16)));
    button_->setCornerRadius(3);
    button_->addTarget(self<ZQVQrcodeHelpView>(), &ZQVQrcodeHelpView::butClick, ui::ControlEvent::TouchUpInside);
  }
  return button_;
}

// Works from top to bottom, each panel starting where the one above ends, and sizes the card last.
// A picture 200 high gives a panel of 200 + 25 + 15 = 240 from 72 to 312, then the button panel to
// 377, which is the card's height.
void ZQVQrcodeHelpView::build() {
  const double width = sys::Device::screenWidth();
  const double height = sys::Device::screenHeight();
  const double W = cardWidth();
  setFrame(ui::Rect(0, 0, width, height));
  setBackgroundColor(ui::Color::black().withAlpha(0.5));
  // Taps beside the button do nothing.
  addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>());

  titleBgView()->addSubview(titlelabel());
  // Read before the view gets its new frame below, since both the panel's height and the centring
  // depend on it.
  const ui::Size picture = imageView()->frame().size;
  imageBgView()->setFrame(ui::Rect(0, titleBgView()->frame().maxY(), W, picture.height + 25 + 15));
  imageView()->setFrame(ui::Rect((W - picture.width) / 2, 25, picture.width, picture.height));
  imageBgView()->addSubview(imageView());
  butBgView()->setFrame(ui::Rect(0, imageBgView()->frame().maxY(), W, 65));
  butBgView()->addSubview(button());

  const double cardHeight = butBgView()->frame().maxY();
  bgView()->setFrame(ui::Rect((width - W) / 2, (height - cardHeight) / 2, W, cardHeight));
  bgView()->addSubview(titleBgView());
  bgView()->addSubview(imageBgView());
  bgView()->addSubview(butBgView());
  addSubview(bgView());
}

// Nothing is kept for a later showing: show builds a new card each time.
void ZQVQrcodeHelpView::butClick() { removeFromSuperview(); }
