/*
 * Puts the bubble for a message's kind beside the avatar and, on sent rows, a small status spot
 * with a spinner or a retry key. Views are built once for the side and kind given at construction;
 * setMessageModel refills and resizes the bubble, and layoutSubviews places everything and reads
 * the delivery status. Row heights are computed from the model alone, without a row, so they have
 * to keep step with the bubbles' own sizes. The time row at the end is a separate, plain cell.
 */
#include "messaging/IMChatViewCell.h"

#include <cmath>

#include "foundation/FoundationHooks.h"
#include "kits/ChatMessage.h"
#include "messaging/IMChatAudioBubbleView.h"
#include "messaging/IMChatImageBubbleView.h"
#include "messaging/IMChatTextBubbleView.h"
#include "messaging/MessageModelManager.h"
#include "sys/Json.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Controls.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Window.h"

std::shared_ptr<IMChatViewCell> IMChatViewCell::create(const std::shared_ptr<MessageModel>& model,
                                                       const std::string& reuseIdentifier) {
  auto cell = std::make_shared<IMChatViewCell>(model, reuseIdentifier);
  // Run after construction because the retry key and the taps need shared_from_this(), and because
  // a virtual call from the base constructor would not reach this class's
  // setupSubviewsForMessageModel.
  cell->setup();
  return cell;
}

IMChatViewCell::IMChatViewCell(const std::shared_ptr<MessageModel>& model, const std::string& reuseIdentifier)
    : IMChatViewBaseCell(model, reuseIdentifier), kind_(model ? model->type : 0) {}

void IMChatViewCell::setupSubviewsForMessageModel(const MessageModel& side) {
  IMChatViewBaseCell::setupSubviewsForMessageModel(side);
  // On a received row these views stay null, so code that touches them has to stay behind
  // isSender_.
  if (side.isSender) {
    activityView_ = std::make_shared<ui::View>(ui::Rect{0, 0, 20, 20});
    activityView_->setHidden(true);
    contentView()->addSubview(activityView_);

    retryButton_ = std::make_shared<ui::Button>(ui::Rect{0, 0, 20, 20});
    retryButton_->setImage(ui::Image::named("que_wanting_icon_image"));
    retryButton_->addTarget(std::static_pointer_cast<IMChatViewCell>(shared_from_this()),
                            &IMChatViewCell::retryButtonPressed, ui::ControlEvent::TouchUpInside);
    // Key and spinner fill the same 20 by 20 holder, and layoutSubviews shows one of them at a
    // time. Hiding the holder hides both.
    activityView_->addSubview(retryButton_);

    activtiy_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray);
    activtiy_->setFrame({0, 0, 20, 20});
    activityView_->addSubview(activtiy_);

    // The delivered or read mark stays hidden: the chat shows no such mark.
    ackedLabel_ = std::make_shared<ui::Label>(ui::Rect{0, 0, 30, 16});
    ackedLabel_->setTextColor(ui::Color::white());
    ackedLabel_->setFont(ui::Font::systemFont(12));
    ackedLabel_->setTextAlignment(ui::TextAlignment::Center);
    ackedLabel_->setCornerRadius(2);
    ackedLabel_->setClipsToBounds(true);
    ackedLabel_->setHidden(true);
    contentView()->addSubview(ackedLabel_);
  }
  // The model passed in tells only the side, so the kind comes from kind_, saved by the
  // constructor.
  MessageModel kind;
  kind.type = kind_;
  bubbleView_ = bubbleViewForMessageModel(kind);
  if (bubbleView_) contentView()->addSubview(bubbleView_);
  headImageView_->setCornerRadius(headImageView_->frame().size.height / 2);
  headImageView_->setClipsToBounds(true);
}

// Bubbles start with an empty frame and no side; setModel and sizeToFit supply both later. An
// unknown kind gives null, which is why other methods test bubbleView_.
std::shared_ptr<IMChatBaseBubbleView> IMChatViewCell::bubbleViewForMessageModel(const MessageModel& model) const {
  switch (model.type) {
    case 1: return IMChatBaseBubbleView::create<IMChatTextBubbleView>();
    case 2: return IMChatBaseBubbleView::create<IMChatImageBubbleView>();
    case 3: return IMChatBaseBubbleView::create<IMChatVideoBubbleView>();
    case 4: return IMChatBaseBubbleView::create<IMChatLocationBubbleView>();
    case 5: return IMChatBaseBubbleView::create<IMChatAudioBubbleView>();
    default: return nullptr;
  }
}

// The height functions are static and cannot be overridden, so the kind is chosen by hand here,
// with the same numbers as in bubbleViewForMessageModel. Videos use the picture formula.
double IMChatViewCell::bubbleViewHeightForMessageModel(const MessageModel& model) {
  switch (model.type) {
    case 1: return IMChatTextBubbleView::heightForBubbleWithObject(model);
    case 2:
    case 3: return IMChatImageBubbleView::heightForBubbleWithObject(model);
    case 4: return IMChatLocationBubbleView::heightForBubbleWithObject(model);
    case 5: return IMChatAudioBubbleView::heightForBubbleWithObject(model);
    default: return 40;
  }
}

double IMChatViewCell::tableViewHeightForRowAtIndexPath(const ui::TableView&, const ui::IndexPath&,
                                                        const MessageModel& model) {
  // A bubble height of 93.6 gives 93 + 22 = 115; an unknown kind's 40 is raised to 50, giving 72.
  const double h = std::floor(bubbleViewHeightForMessageModel(model));
  return (h > 50 ? h : 50) + 22;
}

void IMChatViewCell::setMessageModel(const std::shared_ptr<MessageModel>& model) {
  IMChatViewBaseCell::setMessageModel(model);
  // Has to follow the base call, which sets the same flag by side; here the name shows in group
  // chats only.
  nameLabel_->setHidden(!(model && model->isChatGroup));
  if (bubbleView_) {
    bubbleView_->setModel(model);
    // Comes after setModel because the size is worked out from the new model. layoutSubviews moves
    // the bubble but keeps this size.
    bubbleView_->sizeToFit();
  }
  setNeedsLayout();
}

void IMChatViewCell::layoutSubviews() {
  IMChatViewBaseCell::layoutSubviews();
  const ui::Rect head = headImageView_->frame();
  if (isSender_) {
    if (bubbleView_) {
      ui::Rect bubble = bubbleView_->frame();
      // Works leftwards from the avatar. In a row 320 wide the avatar is at 275, so a bubble 145
      // by 80 starts at 275 - 145 - 5 = 125 and the status spot at 125 - 20 - 5 = 100, centred at
      // 8 + 30 = 38 from the top.
      bubble.origin = {head.minX() - bubble.size.width - 5, 8};
      bubbleView_->setFrame(bubble);
      ui::Rect status = activityView_->frame();
      status.origin = {bubble.minX() - status.size.width - 5, bubble.minY() + (bubble.size.height - status.size.height) / 2};
      activityView_->setFrame(status);
      ackedLabel_->setFrame({{status.minX() - 10, bubble.minY() + 5}, ackedLabel_->frame().size});
    }
    // The status is read at layout time, so a change in it shows at the next layout.
    switch (messageModel_ ? messageModel_->status() : 0) {
      case 1:  // delivering
        activityView_->setHidden(false);
        activtiy_->setHidden(false);
        activtiy_->startAnimating();
        retryButton_->setHidden(true);
        break;
      case 2:  // delivered
        activtiy_->stopAnimating();
        activityView_->setHidden(true);
        break;
      case 3:  // failed
        activtiy_->stopAnimating();
        activtiy_->setHidden(true);
        // The holder may still be hidden from an earlier delivered state, so showing the key alone
        // would not be enough.
        activityView_->setHidden(false);
        retryButton_->setHidden(false);
        break;
      default:
        break;
    }
    ackedLabel_->setHidden(true);
  } else if (bubbleView_) {
    ui::Rect bubble = bubbleView_->frame();
    // 50 is the avatar's 5 + 40 plus a gap of 5. In a group the bubble starts at 28, just below
    // the name label, which covers 8 to 28.
    bubble.origin = {50, messageModel_ && messageModel_->isChatGroup ? 28.0 : 8.0};
    bubbleView_->setFrame(bubble);
  }
}

void IMChatViewCell::retryButtonPressed(ui::Control&) {
  auto sheet = std::make_shared<ui::ActionSheet>("", std::weak_ptr<ui::ActionSheetDelegate>(), "取消", std::nullopt,
                                                 std::vector<std::string>{"重新发送"});
  // The sheet keeps this callback, so a strong pointer would hold the row for as long as the sheet
  // lives. If the row has gone by then, the choice does nothing.
  std::weak_ptr<IMChatViewCell> weak = std::static_pointer_cast<IMChatViewCell>(shared_from_this());
  sheet->onButton = [weak](ui::ActionSheet& shown, int index) {
    auto cell = weak.lock();
    if (cell && index != shown.cancelButtonIndex() && shown.buttonTitleAtIndex(index) == "重新发送") cell->resendChosen();
  };
  // With no window the sheet is not shown and nothing is sent again.
  if (auto window = appDelegateWindow()) sheet->showInView(window);
}

void IMChatViewCell::resendChosen() {
  // Passes the row itself rather than its message; the resending is left to whoever handles the
  // event up the chain.
  routerEventWithName(kResendButtonTapEventName, sys::Json::object(), {{kShouldResendCell, shared_from_this()}});
}

// Only styles the cell's built-in label and turns off the selection highlight; the text is left
// for the user of the row to set.
IMChatTimeCell::IMChatTimeCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
  setBackgroundColor(ui::Color::clear());
  textLabel()->setBackgroundColor(ui::Color::clear());
  textLabel()->setTextAlignment(ui::TextAlignment::Center);
  textLabel()->setFont(ui::Font::systemFont(14));
  textLabel()->setTextColor(ui::Color::gray());
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}
