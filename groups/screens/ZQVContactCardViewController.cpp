#include "groups/screens/ZQVContactCardViewController.h"

#include "foundation/WebImage.h"
#include "foundation/ZQVObjectUtil.h"
#include "groups/GroupsHooks.h"
#include "groups/ZQVChatRecords.h"
#include "sys/Device.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace contact_card_detail {
constexpr double kCardAvatarSize = 80;
const ui::Color kCardGreen = ui::Color::rgb256(99, 163, 9);
}  // namespace contact_card_detail

std::shared_ptr<ZQVContactCardViewController> ZQVContactCardViewController::initWithZQVChatPersonModel(
    std::shared_ptr<ZQVChatPersonModel> person) {
  auto card = std::make_shared<ZQVContactCardViewController>();
  card->person_ = person ? std::move(person) : std::make_shared<ZQVChatPersonModel>();
  return card;
}

void ZQVContactCardViewController::viewDidLoad() {
  using namespace contact_card_detail;
  BaseViewController::viewDidLoad();
  const double width = sys::Device::screenWidth();
  auto header = std::make_shared<ui::View>(ui::Rect(0, 0, width, 200));
  header->setBackgroundColor(ui::Color::white());
  view()->addSubview(header);

  headImageView_ = std::make_shared<ui::ImageView>(ui::Rect((width - kCardAvatarSize) / 2, 24, kCardAvatarSize, kCardAvatarSize));
  headImageView_->setCornerRadius(kCardAvatarSize / 2);
  headImageView_->setClipsToBounds(true);
  setImageWithURL(headImageView_, person_->avatar, ui::Image::named("chat_head_image"));
  header->addSubview(headImageView_);

  nameLabel_ = std::make_shared<ui::Label>(ui::Rect(10, headImageView_->frame().maxY() + 12, width - 20, 24));
  nameLabel_->setTextAlignment(ui::TextAlignment::Center);
  nameLabel_->setTextColor(ui::Color::rgb256(31, 31, 31));
  nameLabel_->setFont(ui::Font::systemFont(18));
  nameLabel_->setText(person_->realName);
  header->addSubview(nameLabel_);

  mobileLabel_ = std::make_shared<ui::Label>(ui::Rect(10, nameLabel_->frame().maxY() + 6, width - 20, 20));
  mobileLabel_->setTextAlignment(ui::TextAlignment::Center);
  mobileLabel_->setTextColor(ui::Color::rgb256(128, 128, 128));
  mobileLabel_->setFont(ui::Font::systemFont(14));
  mobileLabel_->setText(person_->mobile);
  header->addSubview(mobileLabel_);

  messageButton_ = std::make_shared<ui::Button>(ui::Rect(20, header->frame().maxY() + 30, width - 40, 44));
  messageButton_->setBackgroundColor(kCardGreen);
  messageButton_->setCornerRadius(4);
  messageButton_->setTitle("发消息", ui::ControlState::Normal);
  messageButton_->setTitleColor(ui::Color::white(), ui::ControlState::Normal);
  messageButton_->addTarget(self<ZQVContactCardViewController>(), &ZQVContactCardViewController::sendMsg,
                            ui::ControlEvent::TouchUpInside);
  view()->addSubview(messageButton_);
}

void ZQVContactCardViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setNavBarWithTitle("详细资料");
  setNavBarBackItem();
}

void ZQVContactCardViewController::sendMsg() {
  if (person_->isImUser != "1") {
    showHint("该成员尚未注册聊天服务", 3);
    return;
  }
  const auto& open = groupsHooks().chatViewController;
  auto navigation = navigationController();
  if (!open || !navigation) return;
  if (auto chat = open(person_->userId, false, person_->realName, "")) navigation->pushViewController(chat, true);
}
