#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "foundation/ZQVBaseModel.h"
#include "ui/Image.h"
#include "ui/Text.h"
#include "ui/SwipeTableViewCell.h"

namespace kits {
class ChatConversation;
}
namespace ui {
class Label;
class TableView;
}  // namespace ui
class HeadView;
struct ZQVChatGroupModel;

// One fixed row of the conversation list: group applications, friend requests, a kind of notice,
// the study feed.
class ZQVChatListModel : public ZQVBaseModel {
 public:
  // The row kinds of the conversation list (1 is a messaging conversation).
  enum Kind : std::int32_t {
    kConversation = 1,
    kAddGroup = 2,
    kNewFriend = 3,
    kGroupNotice = 4,
    kActivity = 5,
    kHomework = 6,
    kClassNotice = 7,
    kSystemNotice = 8,
    kApplyClass = 9,
    kAllSchool = 10,
    kStudyFeed = 11,
  };

  static std::shared_ptr<ZQVChatListModel> modelWithSubTitle(const std::string& subTitle,
                                                             const std::string& lastMessageTime,
                                                             const std::string& unreadMessagesCount,
                                                             std::int32_t msgType);
  ZQVChatListModel(const std::string& title, const std::string& subTitle, const std::string& iconName,
                   const std::string& defaultImageName, const std::string& lastMessageTime,
                   const std::string& unreadMessagesCount, std::int32_t msgType);

  const std::string& title() const { return title_; }
  const std::string& subTitle() const { return subTitle_; }
  const std::string& iconName() const { return iconName_; }
  const std::string& defaultImageName() const { return defaultImageName_; }
  std::int64_t timestamp() const { return timestamp_; }
  const std::string& msgTime() const { return msgTime_; }
  const std::string& unreadMessagesCount() const { return unreadMessagesCount_; }
  std::int32_t msgType() const { return msgType_; }
  // Asked for its latest entry as a conversation is, the model answers itself.
  const ZQVChatListModel& latestMessage() const { return *this; }

 private:
  std::string title_;
  std::string subTitle_;
  std::string iconName_;
  std::string defaultImageName_;
  std::int64_t timestamp_ = 0;
  std::string msgTime_;
  std::string unreadMessagesCount_;
  std::int32_t msgType_ = 0;
};

// A row of the conversation list: a messaging conversation or a fixed row.
using ChatListRow = std::variant<std::shared_ptr<kits::ChatConversation>, std::shared_ptr<ZQVChatListModel>>;

// What both rows of the conversation list share: the head, title, newest text, time and badge on
// the sliding content, and the bottom line.
class ChatListBaseCell : public ui::SwipeTableViewCell {
 public:
  static constexpr double kCellHeight = 62;
  static double cellHeight() { return kCellHeight; }
  static int tableViewHeightForRowAtIndexPath(const ui::TableView&, int) { return 62; }
  // The badge's width for a count (hidden below 1) and its text.
  static double badgeWidth(long count);
  static std::string badgeText(long count);

  ChatListBaseCell(const std::string& reuseIdentifier, const std::string& defaultHead);

  const std::string& name() const { return name_; }
  void setName(const std::string& name);
  std::string detailMsg;
  std::string time;
  long unreadCount = 0;

  void setLastLineViewFrameWithLast(bool last);
  void showCellWithDataSource(const std::vector<ChatListRow>& rows, int row);
  virtual void showRow(const ChatListRow& row) = 0;

  const std::shared_ptr<HeadView>& headView() const { return headView_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Label>& detailLabel() const { return detailLabel_; }
  const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
  const std::shared_ptr<ui::Label>& unreadLabel() const { return unreadLabel_; }
  const std::shared_ptr<ui::View>& lineView() const { return lineView_; }

  void layoutSubviews() override;
  void setSelected(bool selected, bool animated) override;
  void setHighlighted(bool highlighted, bool animated) override;

 private:
  std::string name_;
  std::shared_ptr<HeadView> headView_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Label> detailLabel_;
  std::shared_ptr<ui::Label> timeLabel_;
  std::shared_ptr<ui::Label> unreadLabel_;
  std::shared_ptr<ui::View> lineView_;
};

// The row of a messaging conversation.
class ChatListCell : public ChatListBaseCell {
 public:
  // The head of a conversation without a picture of its own: an address that loads nothing.
  static constexpr const char* kPlaceholderAvatar = "http://placeholder.invalid/avatar.png";

  ChatListCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);
  void showRow(const ChatListRow& row) override;
  void showCellWithConversation(const std::shared_ptr<kits::ChatConversation>& conversation);
  static std::string subTitleMessageByConversation(kits::ChatConversation& conversation);
  static std::string lastMessageTimeByConversation(kits::ChatConversation& conversation);
  static int unreadMessageCountByConversation(kits::ChatConversation& conversation);

  const std::shared_ptr<ZQVChatGroupModel>& zqvGroup() const { return zqvGroup_; }
  // A head picture's address, the picture shown until it has loaded, and the addresses of a
  // group's heads; the list fills the head from the conversation instead and sets none of them.
  std::string imageURL;
  ui::ImagePtr placeholderImage;
  std::vector<std::string> headImageURLs;
  // The size `text` takes in `font` when wrapped at words within `size`; nothing for no text.
  ui::Size adjustWithFont(const ui::Font& font, const std::string& text, ui::Size size) const;
  // The heads last shown.
  const std::vector<std::string>& heads() const { return heads_; }
  const char* className() const override { return "ChatListCell"; }

 private:
  std::shared_ptr<ZQVChatGroupModel> zqvGroup_;
  std::vector<std::string> heads_;
};

// The row of a fixed entry (a kind of notice, group applications, the study feed).
class ChatListNotificationCell : public ChatListBaseCell {
 public:
  ChatListNotificationCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);
  void showRow(const ChatListRow& row) override;
  void showCellWithNotification(const ZQVChatListModel& model);
  const char* className() const override { return "ChatListNotificationCell"; }
};
