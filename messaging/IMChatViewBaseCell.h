#pragma once
#include <memory>
#include <string>

#include "ui/TableViewCell.h"

class MessageModel;
class IMChatBaseBubbleView;
namespace ui {
class GestureRecognizer;
class ImageView;
class Label;
class TableView;
struct IndexPath;
}  // namespace ui

inline constexpr const char* kRouterEventChatHeadImageTapEventName = "kRouterEventChatHeadImageTapEventName";

// A message row: the sender's round avatar and name beside the bubble. Rows are reused only for
// models of the same side and kind (see cellIdentifierForMessageModel), so what depends on side
// and kind is built once, when the row is made. Make rows with create().
class IMChatViewBaseCell : public ui::TableViewCell {
 public:
  static constexpr double kHeadSize = 40;
  static constexpr double kHeadTop = 8;

  IMChatViewBaseCell(const std::shared_ptr<MessageModel>& model, const std::string& reuseIdentifier);

  // "MessageCell" + "Sender" or "Receiver" + the kind ("Text", "Image", "Video", "Location",
  // "Audio"; nothing for other kinds).
  static std::string cellIdentifierForMessageModel(const MessageModel& model);
  static double tableViewHeightForRowAtIndexPath(const ui::TableView& tableView, const ui::IndexPath& indexPath,
                                                 const MessageModel& model);

  const std::shared_ptr<MessageModel>& messageModel() const { return messageModel_; }
  virtual void setMessageModel(const std::shared_ptr<MessageModel>& model);

  const std::shared_ptr<ui::ImageView>& headImageView() const { return headImageView_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<IMChatBaseBubbleView>& bubbleView() const { return bubbleView_; }

  void headImagePressed(ui::GestureRecognizer& tap);
  void setSelected(bool selected, bool animated) override;
  void layoutSubviews() override;
  const char* className() const override { return "IMChatViewBaseCell"; }

 protected:
  // Builds what needs the row's own shared pointer; the kinds add their views.
  virtual void setup();
  virtual void setupSubviewsForMessageModel(const MessageModel& model);

  std::shared_ptr<ui::ImageView> headImageView_;
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<IMChatBaseBubbleView> bubbleView_;
  std::shared_ptr<MessageModel> messageModel_;
  bool isSender_ = false;  // the side the row was made for
};
