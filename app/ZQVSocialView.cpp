/*
 * Builds and shows the panel on which the user picks a share platform. initWithFrame fixes the
 * list of names from the installed apps, and showSocialView lays them out three to a row with a
 * cancel button below. Button indexes refer to that list, so it must not change once the buttons
 * exist. Taps end in finish, which reports a name, or "" for a cancel, and then removes the panel.
 */
#include "app/ZQVSocialView.h"

#include <cmath>

#include "kits/ShareKit.h"
#include "sys/Device.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Window.h"

namespace {

// The name is the key used throughout: it goes to the delegate as the user's choice and finds the
// label and picture again.
struct Platform {
  const char* name;
  const char* app;  // the app that must be installed; null: always offered
  const char* label;
  const char* picture;
};

// In the panel's order. "tencent" is known but never offered.
const Platform kPlatforms[] = {
    {"wxsession", "wechat", "微信好友", "weixin_pengyou_image"},
    {"qq", "qq", "QQ好友", "qq_pengyou_image"},
    {"wxtimeline", "wechat", "朋友圈", "wx_pengyouquan_image"},
    {"qzone", "qq", "QQ空间", "qq_kongjian_image"},
    {"sina", nullptr, "新浪微博", "xinlang_weibo_image"},
};
const Platform kTencent{"tencent", nullptr, "腾讯微博", "tengxun_weibo_image"};

// The pointers lead into static tables and stay valid; an unknown name gives null, which the two
// lookups below turn into "".
const Platform* platformNamed(const std::string& name) {
  for (const auto& platform : kPlatforms) {
    if (name == platform.name) return &platform;
  }
  return name == kTencent.name ? &kTencent : nullptr;
}

const ui::Color kLabelGrey = ui::Color::rgb256(104, 104, 104);
const ui::Color kCancelGreen = ui::Color::rgb256(141, 201, 55);
const ui::Color kCancelPressed = ui::Color::rgb256(111, 177, 16);

}  // namespace

std::string ZQVSocialView::labelForName(const std::string& name) {
  auto platform = platformNamed(name);
  return platform ? platform->label : "";
}

std::string ZQVSocialView::pictureForName(const std::string& name) {
  auto platform = platformNamed(name);
  return platform ? platform->picture : "";
}

std::shared_ptr<ZQVSocialView> ZQVSocialView::initWithFrame(const ui::Rect& frame) {
  auto view = std::make_shared<ZQVSocialView>();
  view->setFrame(frame);
  // Asked once per app; the answers hold while the panel is up.
  auto kit = kits::ShareKit::shared();
  const bool wechat = kit->isAppInstalled("wechat");
  const bool qq = kit->isAppInstalled("qq");
  for (const auto& platform : kPlatforms) {
    const std::string app = platform.app ? platform.app : "";
    // With only QQ installed the list is qq, qzone, sina. Sina needs no app, so the panel has at
    // least one entry.
    if (app.empty() || (app == "wechat" && wechat) || (app == "qq" && qq)) view->snsNames_.push_back(platform.name);
  }
  return view;
}

void ZQVSocialView::showSocialView() {
  const double width = sys::Device::screenWidth();
  const double height = sys::Device::screenHeight();
  // Replaces the frame given to initWithFrame: the dimmed panel covers the whole screen.
  setFrame(ui::Rect(0, 0, width, height));
  setBackgroundColor(ui::Color::black().withAlpha(0.6));

  const double cell = width / 3;
  // Dividing by 3.0 keeps the fraction for the rounding up: five names give 1.67 and so 2 rows,
  // where whole-number division would give 1.
  const int rows = static_cast<int>(std::ceil(snsNames_.size() / 3.0));
  const double sheetBody = kRowHeight * rows;
  sheet_ = std::make_shared<ui::View>(ui::Rect(0, height - (sheetBody + 100), width, sheetBody + 100));
  sheet_->setBackgroundColor(ui::Color::white());
  // The buttons belong to this view, so closures that held it strongly would form a cycle and keep
  // it alive.
  std::weak_ptr<ZQVSocialView> weak = std::static_pointer_cast<ZQVSocialView>(shared_from_this());
  for (std::size_t i = 0; i < snsNames_.size(); ++i) {
    // Remainder and quotient give column and row: index 4 sits in column 1 of row 1, counting from
    // 0.
    const double x = cell * (i % 3);
    const double top = kRowHeight * (i / 3);
    auto picture = ui::Image::named(pictureForName(snsNames_[i]));
    auto button = std::make_shared<ui::Button>(ui::Rect(x, top, cell, kRowHeight));
    button->setTag(static_cast<long>(i));
    button->setImage(picture);
    button->setImage(picture, ui::ControlState::Highlighted);
    button->addAction([weak](ui::Control& c) { if (auto v = weak.lock()) v->onClick(c); }, ui::ControlEvent::TouchUpInside);
    sheet_->addSubview(button);
    buttons_.push_back(button);

    // The label starts 5 below the lower edge of a picture centred in its cell. With a row of 100
    // and a picture of 60 that is 60 + 20 + 5 = 85. A missing picture counts as height 0.
    const double pictureHeight = picture ? picture->size().height : 0;
    auto label = std::make_shared<ui::Label>(
        ui::Rect(x, top + pictureHeight + (kRowHeight - pictureHeight) / 2 + 5, cell, 21));
    label->setText(labelForName(snsNames_[i]));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setTextColor(kLabelGrey);
    label->setBackgroundColor(ui::Color::clear());
    sheet_->addSubview(label);
  }

  // Uses the 100 added below the rows: 35 above the button, 44 for it and 21 beneath.
  cancel_ = std::make_shared<ui::Button>(ui::Rect(10, sheetBody + 35, width - 20, 44));
  cancel_->setBackgroundColor(kCancelGreen);
  cancel_->setBackgroundImage(ui::Image::withColor(kCancelPressed, cancel_->frame().size), ui::ControlState::Highlighted);
  cancel_->setCornerRadius(3);
  cancel_->setClipsToBounds(true);
  cancel_->setTitle("取消");
  cancel_->setTitleColor(ui::Color::white());
  cancel_->addAction([weak](ui::Control&) { if (auto v = weak.lock()) v->finish(""); }, ui::ControlEvent::TouchUpInside);
  sheet_->addSubview(cancel_);
  addSubview(sheet_);

  if (auto window = ui::Application::shared()->keyWindow()) {
    window->addSubview(std::static_pointer_cast<ui::View>(shared_from_this()));
  }
}

void ZQVSocialView::onClick(ui::Control& button) {
  const auto index = static_cast<std::size_t>(button.tag());
  // An index outside the list is treated as a cancel; a negative tag becomes a huge unsigned value
  // and fails the same test.
  finish(index < snsNames_.size() ? snsNames_[index] : "");
}

void ZQVSocialView::touchesEnded(const ui::Touches& touches, const ui::Event&) {
  // A tap beside the buttons cancels; a drag that ends there does not.
  if (touches.empty() || !touches.front()->movedPastTapSlop) finish("");
}

void ZQVSocialView::finish(const std::string& name) {
  // The delegate may drop its reference to the panel, and removal drops the window's, so this one
  // keeps the object alive to the end of the call.
  auto keep = shared_from_this();
  if (auto delegate = delegate_.lock()) delegate->socialViewClick(name);
  removeFromSuperview();
}
