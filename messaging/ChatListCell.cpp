#include "messaging/ChatListCell.h"

#include "accounts/ZQVClassInfoModel.h"
#include "accounts/ZQVUserInfoModel.h"
#include "foundation/HeadView.h"
#include "foundation/ZQVObjectUtil.h"
#include "groups/ZQVChatGroupListDB.h"
#include "groups/ZQVChatGroupModel.h"
#include "kits/ChatConversation.h"
#include "kits/ChatMessage.h"
#include "messaging/EmoticonTextConverter.h"
#include "messaging/MessageModelManager.h"
#include "messaging/MessageTimes.h"
#include "server/ZQVCacheTime.h"
#include "sys/Device.h"
#include "sys/Json.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace chat_list_cell_detail {

struct KindLook {
  const char* title;
  const char* picture;
};

KindLook lookOf(std::int32_t kind) {
  switch (kind) {
    case ZQVChatListModel::kAddGroup: return {"自定义群申请", "hs_add_group"};
    case ZQVChatListModel::kNewFriend: return {"新朋友", "hs_notification"};
    case ZQVChatListModel::kGroupNotice: return {"群公告", "hs_notification"};
    case ZQVChatListModel::kActivity: return {"活动通知", "hs_activity_notification"};
    case ZQVChatListModel::kHomework: return {"作业通知", "hs_homework_notification"};
    case ZQVChatListModel::kClassNotice: return {"班级通知", "hs_class_notification"};
    case ZQVChatListModel::kSystemNotice: return {"岚舟团队", "hs_lzw_notification"};
    case ZQVChatListModel::kApplyClass: return {"班级申请", "hs_add_class_notification"};
    case ZQVChatListModel::kAllSchool: return {"全校通知", "hs_all_school_natification"};
    case ZQVChatListModel::kStudyFeed: return {"学习动态", "hs_study_dynamic_image"};
    default: return {"", ""};
  }
}

std::string extText(const sys::Json& ext, const char* key, bool* present = nullptr) {
  if (present) *present = false;
  if (!ext.is_object()) return {};
  auto it = ext.find(key);
  if (it == ext.end()) return {};
  if (present) *present = true;
  // A peer's extension is shown as text only.
  if (it->is_string()) return it->get<std::string>();
  return {};
}

long countOf(const std::string& text) {
  try {
    return text.empty() ? 0 : std::stol(text);
  } catch (...) {
    return 0;
  }
}

}  // namespace chat_list_cell_detail

// --- Model ---

std::shared_ptr<ZQVChatListModel> ZQVChatListModel::modelWithSubTitle(const std::string& subTitle,
                                                                      const std::string& lastMessageTime,
                                                                      const std::string& unreadMessagesCount,
                                                                      std::int32_t msgType) {
  const auto look = chat_list_cell_detail::lookOf(msgType);
  return std::make_shared<ZQVChatListModel>(look.title, subTitle, "", look.picture, lastMessageTime,
                                            unreadMessagesCount, msgType);
}

ZQVChatListModel::ZQVChatListModel(const std::string& title, const std::string& subTitle, const std::string& iconName,
                                   const std::string& defaultImageName, const std::string& lastMessageTime,
                                   const std::string& unreadMessagesCount, std::int32_t msgType)
    : title_(title),
      subTitle_(subTitle),
      iconName_(iconName),
      defaultImageName_(defaultImageName),
      unreadMessagesCount_(unreadMessagesCount),
      msgType_(msgType) {
  if (ZQVObjectUtil::isValidString(lastMessageTime)) {
    if (auto date = ZQVCacheTime::dateFromString(lastMessageTime))
      timestamp_ = static_cast<std::int64_t>(timeIntervalSince1970InMilliSecond(*date));
  }
  if (timestamp_ != 0) msgTime_ = formattedListTimeFromTimeInterval(timestamp_);
}

// --- Shared cell ---

double ChatListBaseCell::badgeWidth(long count) {
  if (count < 1) return 0;
  if (count < 10) return 18;
  if (count < 100) return 27;
  return 32;
}

std::string ChatListBaseCell::badgeText(long count) {
  if (count < 1) return {};
  return count < 100 ? std::to_string(count) : "99+";
}

ChatListBaseCell::ChatListBaseCell(const std::string& reuseIdentifier, const std::string& defaultHead)
    : ui::SwipeTableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
  const double width = sys::Device::screenWidth();
  auto content = contentView();
  headView_ = std::make_shared<HeadView>(ui::Rect(11, 6, 50, 50));
  headView_->setDefaultHeadImage(ui::Image::named(defaultHead));
  content->addSubview(headView_);

  auto label = [&](const ui::Rect& frame, double size, const ui::Color& color) {
    auto made = std::make_shared<ui::Label>(frame);
    made->setFont(ui::Font::systemFont(size));
    made->setTextColor(color);
    made->setBackgroundColor(ui::Color::clear());
    made->setNumberOfLines(1);
    content->addSubview(made);
    return made;
  };
  titleLabel_ = label(ui::Rect(75, 7, 175, 20), 17, ui::Color::black());
  detailLabel_ = label(ui::Rect(75, 30, width - 110, 20), 15, ui::Color::lightGray());
  timeLabel_ = label(ui::Rect(width - 90, 7, 80, 16), 13, ui::Color::lightGray());
  timeLabel_->setTextAlignment(ui::TextAlignment::Right);
  unreadLabel_ = label(ui::Rect(width - 30, 34, 18, 18), 14, ui::Color::white(1));
  unreadLabel_->setBackgroundColor(ui::Color::rgb255(255, 68, 57));
  unreadLabel_->setTextAlignment(ui::TextAlignment::Center);
  unreadLabel_->setCornerRadius(9);
  unreadLabel_->setClipsToBounds(true);
  unreadLabel_->setHidden(true);
  lineView_ = std::make_shared<ui::View>(ui::Rect(72, kCellHeight - 0.5, width - 72, 0.5));
  lineView_->setBackgroundColor(ui::Color::rgb256(207, 210, 213));
  content->addSubview(lineView_);
}

void ChatListBaseCell::setName(const std::string& name) {
  name_ = name;
  titleLabel_->setText(name);
}

void ChatListBaseCell::setLastLineViewFrameWithLast(bool last) {
  const double x = last ? 0 : 72;
  lineView_->setFrame(ui::Rect(x, kCellHeight - 0.5, sys::Device::screenWidth() - x, 0.5));
}

void ChatListBaseCell::showCellWithDataSource(const std::vector<ChatListRow>& rows, int row) {
  if (row < 0 || row >= static_cast<int>(rows.size())) return;
  setLastLineViewFrameWithLast(static_cast<int>(rows.size()) == row + 1);
  showRow(rows[static_cast<std::size_t>(row)]);
}

void ChatListBaseCell::layoutSubviews() {
  ui::SwipeTableViewCell::layoutSubviews();
  titleLabel_->setFrame(ui::Rect(75, 7, 175, 20));
  titleLabel_->setText(name_);
  detailLabel_->setText(detailMsg);
  timeLabel_->setText(time);
  if (unreadCount < 1) {
    unreadLabel_->setHidden(true);
  } else {
    const double width = badgeWidth(unreadCount);
    unreadLabel_->setText(badgeText(unreadCount));
    const ui::Rect old = unreadLabel_->frame();
    const double cellWidth = bounds().width();
    auto badge = unreadLabel_;
    ui::View::animateWithDuration(0.15, [badge, old, cellWidth, width] {
      badge->setFrame(ui::Rect(cellWidth - width - 10, old.y(), width, old.height()));
    });
    unreadLabel_->setHidden(false);
  }
  const ui::Rect line = lineView_->frame();
  lineView_->setFrame(ui::Rect(line.x(), contentView()->bounds().height() - 0.5, line.width(), 0.5));
}

void ChatListBaseCell::setSelected(bool selected, bool animated) {
  ui::SwipeTableViewCell::setSelected(selected, animated);
  if (!unreadLabel_->isHidden()) unreadLabel_->setBackgroundColor(ui::Color::red());
}

void ChatListBaseCell::setHighlighted(bool highlighted, bool animated) {
  ui::SwipeTableViewCell::setHighlighted(highlighted, animated);
  if (!unreadLabel_->isHidden()) unreadLabel_->setBackgroundColor(ui::Color::red());
}

// --- Conversation row ---

ChatListCell::ChatListCell(ui::TableViewCellStyle, const std::string& reuseIdentifier)
    : ChatListBaseCell(reuseIdentifier, "chatListCellHead.png") {}

ui::Size ChatListCell::adjustWithFont(const ui::Font& font, const std::string& text, ui::Size size) const {
  if (text.empty()) return {};
  return ui::measureText(text, font, size, ui::LineBreakMode::WordWrap);
}

void ChatListCell::showRow(const ChatListRow& row) {
  if (const auto* conversation = std::get_if<std::shared_ptr<kits::ChatConversation>>(&row); conversation && *conversation)
    showCellWithConversation(*conversation);
}

std::string ChatListCell::subTitleMessageByConversation(kits::ChatConversation& conversation) {
  auto latest = conversation.latestMessage();
  if (!latest || latest->messageBodies.empty()) return {};
  const auto& body = latest->messageBodies.back();
  switch (body.type) {
    case kits::BodyType::Text: return EmoticonTextConverter::convertToSystemEmoticons(body.text);
    case kits::BodyType::Image: return "[图片]";
    case kits::BodyType::Video: return "[视频]";
    case kits::BodyType::Location: return "[位置]";
    case kits::BodyType::Voice: return "[语音]";
    case kits::BodyType::File: return "[文件]";
    default: return {};
  }
}

std::string ChatListCell::lastMessageTimeByConversation(kits::ChatConversation& conversation) {
  auto latest = conversation.latestMessage();
  return latest ? formattedListTimeFromTimeInterval(latest->timestamp) : std::string();
}

int ChatListCell::unreadMessageCountByConversation(kits::ChatConversation& conversation) {
  return conversation.unreadMessagesCount();
}

void ChatListCell::showCellWithConversation(const std::shared_ptr<kits::ChatConversation>& conversation) {
  using chat_list_cell_detail::extText;
  auto latest = conversation->latestMessage();
  std::string name = conversation->chatter();
  std::string sender;
  std::string avatar = kPlaceholderAvatar;
  if (latest) {
    auto model = MessageModelManager::modelWithMessage(latest);
    if (model) sender = model->username;
    const auto& ext = latest->ext();
    if (ext.is_object() && !ext.empty()) {
      bool has = false;
      const bool mine = model && model->isSender;
      std::string text = extText(ext, mine ? "toConversavtionName" : "fromConversavtionName", &has);
      if (has) name = text;
      text = extText(ext, mine ? "toAvatar" : "fromAvatar", &has);
      if (has) avatar = text;
      text = extText(ext, "fromConversavtionName", &has);
      if (has) sender = text;
    }
  }
  const std::string lastText = subTitleMessageByConversation(*conversation);
  zqvGroup_.reset();
  if (conversation->conversationType() != kits::ChatType::Chat) {
    zqvGroup_ = ZQVChatGroupListDB::loadGroupWithIMGroupID(conversation->chatter());
    if (zqvGroup_) {
      name = zqvGroup_->groupName;
      if (zqvGroup_->groupType == "9") {
        heads_ = ZQVChatGroupModel::addDefaultHeadImagesWithCurrentHeadImages(
            zqvGroup_->avatars, chat_list_cell_detail::countOf(zqvGroup_->userCount));
      } else {
        if (!zqvGroup_->classId.empty()) {
          zqvGroup_->avatars.clear();
          auto info = ZQVUserInfoModel::classInfoWithClassID(zqvGroup_->classId);
          if (info && info->avatar && !info->avatar->empty()) zqvGroup_->avatars = {*info->avatar};
        }
        heads_ = zqvGroup_->avatars;
      }
    } else {
      heads_ = {avatar};
    }
    detailMsg = sender + ": " + lastText;
  } else {
    heads_ = {avatar};
    detailMsg = lastText;
  }
  setName(name);
  time = lastMessageTimeByConversation(*conversation);
  unreadCount = conversation->unreadMessagesCount();
  headView()->reloadHeads(heads_);
  setNeedsLayout();
}

// --- Fixed row ---

ChatListNotificationCell::ChatListNotificationCell(ui::TableViewCellStyle, const std::string& reuseIdentifier)
    : ChatListBaseCell(reuseIdentifier, "chatListCellNotification") {}

void ChatListNotificationCell::showRow(const ChatListRow& row) {
  if (const auto* model = std::get_if<std::shared_ptr<ZQVChatListModel>>(&row); model && *model)
    showCellWithNotification(**model);
}

void ChatListNotificationCell::showCellWithNotification(const ZQVChatListModel& model) {
  headView()->setDefaultHeadImage(ui::Image::named(model.defaultImageName()));
  headView()->reloadHeads(ZQVObjectUtil::isValidString(model.iconName()) ? std::vector<std::string>{model.iconName()}
                                                                          : std::vector<std::string>{});
  setName(model.title());
  detailMsg = model.subTitle();
  unreadCount = chat_list_cell_detail::countOf(model.unreadMessagesCount());
  time = model.msgTime();
  setNeedsLayout();
}
