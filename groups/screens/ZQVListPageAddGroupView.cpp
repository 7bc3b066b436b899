/*
 * Builds a centred block of two text lines and a button, and forwards the button's tap to the
 * closure held in loadingBlock_.
 */
#include "groups/screens/ZQVListPageAddGroupView.h"

#include "ui/Button.h"
#include "ui/Label.h"

ZQVListPageAddGroupView::ZQVListPageAddGroupView(const ui::Rect& frame) : ui::View(frame) {}

// The view is made first and filled in afterwards, because addTarget is given the shared pointer
// to it.
std::shared_ptr<ZQVListPageAddGroupView> ZQVListPageAddGroupView::initWithFrame(const ui::Rect& frame,
                                                                                LoadingBlock loadingBlock) {
  auto view = std::make_shared<ZQVListPageAddGroupView>(frame);
  view->loadingBlock_ = std::move(loadingBlock);
  view->setBackgroundColor(ui::Color::clear());
  const double width = frame.width();
  // The block starts 70 above the middle. In a frame 320 wide and 480 high, top is 170: the title
  // sits at 170, the detail at 200, and the button at x 85 from 244 to 284.
  const double top = frame.height() / 2 - 70;
  auto line = [&](double y, const char* text, double size, const ui::Color& color) {
    auto label = std::make_shared<ui::Label>(ui::Rect(0, y, width, 24));
    label->setText(text);
    label->setFont(ui::Font::systemFont(size));
    label->setTextColor(color);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setBackgroundColor(ui::Color::clear());
    view->addSubview(label);
    return label;
  };
  view->titleLabel_ = line(top, "你当前未加入任何群组", 17, ui::Color::rgb256(31, 31, 31));
  view->detailLabel_ = line(top + 30, "请先登录以查看通讯录", 14, ui::Color::rgb256(166, 166, 166));
  view->addButton_ = std::make_shared<ui::Button>(ui::Rect((width - 150) / 2, top + 74, 150, 40));
  view->addButton_->setTitle("加入群组");
  view->addButton_->setTitleColor(ui::Color::white());
  view->addButton_->setBackgroundColor(ui::Color::rgb256(141, 201, 55));
  view->addButton_->setCornerRadius(3);
  view->addButton_->setClipsToBounds(true);
  view->addButton_->addTarget(view, &ZQVListPageAddGroupView::addGroupClick, ui::ControlEvent::TouchUpInside);
  view->addSubview(view->addButton_);
  return view;
}

void ZQVListPageAddGroupView::addGroupClick() {
  // Calling an empty std::function throws std::bad_function_call, hence the check.
  if (loadingBlock_) loadingBlock_();
}
