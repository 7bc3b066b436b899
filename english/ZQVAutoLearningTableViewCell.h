#pragma once
#include <memory>
#include <optional>
#include <functional>
#include <string>
#include <vector>

#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/TableViewCell.h"
#include "ui/Text.h"

#include "sys/JsonFwd.h"

namespace ui {
class Button;
class ImageView;
class Label;
class ScrollView;
}  // namespace ui
class ZQVBannerScanClickView;
class ZQVUserInfoModel;

// One learning product of the learning tab.
struct ZQVAutoLearningModel {
  bool isRecommend = false;
  std::string image;
  std::string name;
  std::string tip1;
  std::string tip2;
  std::string buttonText;
  std::optional<std::string> type;  // "5013" …, unset when the dictionary had none

  // "isRecommend" is true for "1"; the texts take the text form of their values; absent keys stay
  // unset until fillUp() (which leaves `type` unset).
  static ZQVAutoLearningModel initWithDictionary(const sys::Json& dictionary);
  void fillUp() {}
};

// Told of a card's round button.
class ZQVAutoLearningDelegate {
 public:
  virtual ~ZQVAutoLearningDelegate() = default;
  virtual void clickAutoLearningType(long type) = 0;
};

// A product card: the product's picture, its name in its colour, the description, the round
// button and, for the web products, a note that they are used on a computer at the website.
class ZQVAutoLearningTableViewCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "AUTO_LEARNING_CELL";
  ZQVAutoLearningTableViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

  void showDataWithModel(const ZQVAutoLearningModel& model);
  static double cellHeightWithModel(const ZQVAutoLearningModel& model);
  static ui::AttributedString attsWithType(long type);
  static ui::Color colorWithType(long type);
  static ui::ImagePtr moduleImageWithType(long type);
  void autoLearningClick();

  std::weak_ptr<ZQVAutoLearningDelegate> delegate;
  long learningType() const { return learningType_; }
  const std::shared_ptr<ui::View>& bgView() const { return bgView_; }
  const std::shared_ptr<ui::ImageView>& moduleImageView() const { return moduleImageView_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::Label>& tipLabel1() const { return tipLabel1_; }
  const std::shared_ptr<ui::Label>& tipLabel2() const { return tipLabel2_; }
  const std::shared_ptr<ZQVBannerScanClickView>& clickView() const { return clickView_; }
  const std::shared_ptr<ui::ImageView>& recommendIcon() const { return recommendIcon_; }
  const char* className() const override { return "ZQVAutoLearningTableViewCell"; }

 private:
  long learningType_ = 0;
  std::shared_ptr<ui::View> bgView_;
  std::shared_ptr<ui::ImageView> moduleImageView_;
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<ui::Label> tipLabel1_;
  std::shared_ptr<ui::Label> tipLabel2_;
  std::shared_ptr<ZQVBannerScanClickView> clickView_;
  std::shared_ptr<ui::ImageView> recommendIcon_;
};

// "选择要学习的孩子" over the whole key window: one row per child (avatar, name, school and class);
// four or more rows scroll. A row or the close button takes the overlay away.
class ZQVAutoLearningChooseChildView : public ui::View {
 public:
  using ChildPtr = std::shared_ptr<ZQVUserInfoModel>;
  ZQVAutoLearningChooseChildView();
  void showWithChildList(std::vector<ChildPtr> childList, std::function<void(const ChildPtr&)> block);
  void changeChildIndex(long index);
  void onbuttonClick();

  std::vector<ChildPtr> childList;
  std::function<void(const ChildPtr&)> changeChildBlock;
  std::function<void()> removeBlock;
  const std::shared_ptr<ui::View>& contentView() const { return contentView_; }
  const std::shared_ptr<ui::ScrollView>& listView() const { return listView_; }
  const std::shared_ptr<ui::Button>& closeButton() const { return closeButton_; }
  const char* className() const override { return "ZQVAutoLearningChooseChildView"; }

 private:
  std::shared_ptr<ui::View> contentView_;
  std::shared_ptr<ui::ScrollView> listView_;
  std::shared_ptr<ui::Button> closeButton_;
};
