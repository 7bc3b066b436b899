/*
 * Builds the avatar and name of a chat row and fills them from a message. The side is taken once,
 * from the model given to the constructor; later models change only the contents, which is why the
 * reuse identifier keeps the sides apart. setup() then runs the virtual
 * setupSubviewsForMessageModel, where a derived row adds its own views. Texts in the message's
 * extension take precedence over the model's name and avatar.
 */
#include "messaging/IMChatViewBaseCell.h"

#include "foundation/WebImage.h"
#include "kits/ChatMessage.h"
#include "messaging/MessageModelManager.h"
#include "sys/Json.h"
#include "sys/UrlScheme.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace chat_base_cell_detail {

// A text of the extension, or nothing when the key is missing or its value is no text: any peer
// writes these keys, so they are only ever taken as display texts.
std::optional<std::string> extText(const sys::Json& ext, const char* key) {
  if (!ext.is_object()) return std::nullopt;
  auto it = ext.find(key);
  if (it == ext.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}


}  // namespace chat_base_cell_detail

// A null model makes a received row.
IMChatViewBaseCell::IMChatViewBaseCell(const std::shared_ptr<MessageModel>& model, const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier), isSender_(model && model->isSender) {
  headImageView_ = std::make_shared<ui::ImageView>(ui::Rect{5, kHeadTop, kHeadSize, kHeadSize});
  headImageView_->setBackgroundColor(ui::Color::clear());
  headImageView_->setUserInteractionEnabled(true);
  contentView()->addSubview(headImageView_);

  nameLabel_ = std::make_shared<ui::Label>();
  nameLabel_->setBackgroundColor(ui::Color::clear());
  nameLabel_->setTextColor(ui::Color::gray());
  nameLabel_->setTextAlignment(ui::TextAlignment::Left);
  nameLabel_->setFont(ui::Font::systemFont(12));
  contentView()->addSubview(nameLabel_);
}

void IMChatViewBaseCell::setup() {
  auto tap = std::make_shared<ui::TapGestureRecognizer>();
  tap->addTarget(std::static_pointer_cast<IMChatViewBaseCell>(shared_from_this()), &IMChatViewBaseCell::headImagePressed);
  headImageView_->addGestureRecognizer(tap);
  // This blank model carries nothing but the side, so what is built here cannot depend on one
  // message and stays valid when the row is reused.
  MessageModel side;
  side.isSender = isSender_;
  setupSubviewsForMessageModel(side);
}

void IMChatViewBaseCell::setupSubviewsForMessageModel(const MessageModel& model) {
  const double width = frame().size.width;
  // The x is provisional, as layoutSubviews sets it again, but the top and size given here last.
  // In a row 320 wide, a sent avatar is at 275 in both places, while a received one moves from 0
  // to 5.
  headImageView_->setFrame({model.isSender ? width - 45 : 0, kHeadTop, kHeadSize, kHeadSize});
}

// The kind numbers have to agree with the switches in IMChatViewCell: a new bubble kind without
// its own identifier would share rows with the unknown kinds, which hold no bubble. A sent video
// gives "MessageCellSenderVideo".
std::string IMChatViewBaseCell::cellIdentifierForMessageModel(const MessageModel& model) {
  std::string identifier = std::string("MessageCell") + (model.isSender ? "Sender" : "Receiver");
  switch (model.type) {
    case 1: return identifier + "Text";
    case 2: return identifier + "Image";
    case 3: return identifier + "Video";
    case 4: return identifier + "Location";
    case 5: return identifier + "Audio";
    default: return identifier;
  }
}

double IMChatViewBaseCell::tableViewHeightForRowAtIndexPath(const ui::TableView&, const ui::IndexPath&,
                                                            const MessageModel&) {
  return 48;
}

void IMChatViewBaseCell::setMessageModel(const std::shared_ptr<MessageModel>& model) {
  using namespace chat_base_cell_detail;
  messageModel_ = model;
  std::string name = model ? model->username : std::string();
  std::string avatar = model ? model->headImageURL : std::string();
  std::string placeholder = "chatListCellHead.png";
  if (model && model->message && model->message->ext().is_object() && !model->message->ext().empty()) {
    const sys::Json& ext = model->message->ext();
    // The key is matched by this exact spelling; with another one the name would stay the model's
    // username.
    if (auto from = extText(ext, "fromConversavtionName")) name = *from;
    if (auto from = extText(ext, "fromAvatar")) {
      avatar = *from;
      // This value is a picture name and no web address, so it becomes the placeholder and nothing
      // is loaded over it.
      if (avatar == "feed_sys_avatar_icon") placeholder = "feed_sys_avatar_icon";
    }
  }
  nameLabel_->setText(name);
  // Only a first setting: IMChatViewCell decides it again after this method, by whether the chat
  // is a group.
  nameLabel_->setHidden(isSender_);
  // Only web addresses load; anything else keeps the placeholder.
  setImageWithURL(headImageView_, sys::isWebAddress(avatar) ? avatar : std::string(), ui::Image::named(placeholder));
}

void IMChatViewBaseCell::headImagePressed(ui::GestureRecognizer&) {
  // The event carries no values of its own; the row's current message goes along as an object.
  routerEventWithName(kRouterEventChatHeadImageTapEventName, sys::Json::object(), {{"message", messageModel_}});
}

void IMChatViewBaseCell::setSelected(bool selected, bool animated) { ui::TableViewCell::setSelected(selected, animated); }

void IMChatViewBaseCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double width = bounds().size.width;
  ui::Rect head = headImageView_->frame();
  // Five points from the edge of the row's side: 320 - 40 - 5 = 275 for a sent message. Half the
  // height, 20, as corner radius makes the square avatar a circle.
  head.origin.x = isSender_ ? width - head.size.width - 5 : 5;
  headImageView_->setFrame(head);
  headImageView_->setCornerRadius(head.size.height / 2);
  headImageView_->setClipsToBounds(true);
  nameLabel_->setFrame({head.maxX() + 15, head.minY(), width - 80, 20});
}
