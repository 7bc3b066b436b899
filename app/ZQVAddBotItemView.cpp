/*
 * Builds a grid of titled picture buttons from a JSON list and reports taps to a delegate by
 * index. A factory makes the view, stores the list and lays out the buttons; a tap then goes from
 * the button through butOnClick to the delegate, with the button's tag carrying the index.
 */
#include "app/ZQVAddBotItemView.h"

#include "foundation/ZQVCustomExtra.h"
#include "sys/Json.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Image.h"

namespace {

const ui::Color kTitleGrey = ui::Color::rgb256(120, 120, 120);

}  // namespace

std::shared_ptr<ZQVAddBotItemView> ZQVAddBotItemView::creatorAddBotItemView(
    const ui::Rect& frame, std::weak_ptr<ZQVAddBotItemViewDelegate> delegate) {
  sys::Json items = sys::Json::array();
  for (const char* name : {"线下作业", "发布同步作业", "发布通知", "发起群聊", "邀请朋友"}) {
    items.push_back({{"name", name}, {"imagePath", ""}});
  }
  auto view = initWithFrame(frame, items);
  view->setDelegate(std::move(delegate));
  return view;
}

std::shared_ptr<ZQVAddBotItemView> ZQVAddBotItemView::initWithFrame(const ui::Rect& frame, const sys::Json& resList) {
  auto view = std::make_shared<ZQVAddBotItemView>();
  view->setFrame(frame);
  // Anything but an array becomes an empty one, so the layout below can index it freely.
  view->rArray_ = std::make_unique<sys::Json>(resList.is_array() ? resList : sys::Json::array());
  view->creatorItemViews();
  return view;
}

ZQVAddBotItemView::~ZQVAddBotItemView() = default;

void ZQVAddBotItemView::creatorItemViews() {
  const double width = frame().width();
  const double buttonWidth = ZQVCustomExtra::layoutiphone6plus(90, 90, 90, 90);
  const double buttonHeight = ZQVCustomExtra::layoutiphone6plus(100, 100, 100, 100);
  const double rowGap = ZQVCustomExtra::layoutiphone6plus(40, 40, 40, 40);
  const double fontSize = ZQVCustomExtra::layoutiphone6plus(15, 15, 14, 14);
  // The view owns its buttons and they own their actions, so a strong capture would keep the view
  // alive for good. shared_from_this also needs the view to be held by a shared_ptr already, hence
  // the layout outside a constructor.
  std::weak_ptr<ZQVAddBotItemView> weak = std::static_pointer_cast<ZQVAddBotItemView>(shared_from_this());
  const auto& items = *rArray_;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const double column = width / 3;
    // Each button is centred in a third of the width. With width 375 and 90 by 100 buttons, item 4
    // lands in column 1, row 1: x is 17.5 + 125 = 142.5, y is 140.
    auto button = std::make_shared<ui::Button>(ui::Rect((column - buttonWidth) / 2 + column * (i % 3),
                                                        (buttonHeight + rowGap) * (i / 3), buttonWidth, buttonHeight));
    button->setBackgroundColor(ui::Color::clear());
    button->setTag(kFirstTag + static_cast<long>(i));
    button->setTitle(items[i].value("name", std::string()));
    button->setTitleColor(kTitleGrey);
    button->titleLabel()->setFont(ui::Font::systemFont(fontSize));
    button->setImage(ui::Image::named(items[i].value("imagePath", std::string())));
    button->addAction([weak](ui::Control& c) { if (auto v = weak.lock()) v->butOnClick(c); }, ui::ControlEvent::TouchUpInside);
    buttons_.push_back(button);
    addSubview(button);
  }
  if (!items.empty()) {
    auto grown = frame();
    // The height fits the rows exactly, with no gap below the last: five items give 100 + 140 * 1
    // = 240. The size is unsigned, so the empty list must stay out of this subtraction.
    grown.size.height = buttonHeight + (buttonHeight + rowGap) * ((items.size() - 1) / 3);
    setFrame(grown);
  }
}

void ZQVAddBotItemView::butOnClick(ui::Control& button) {
  if (auto delegate = delegate_.lock()) delegate->isClickItem(button.tag() - kFirstTag);
}
