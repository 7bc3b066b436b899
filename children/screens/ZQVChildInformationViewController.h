#pragma once
#include <functional>
#include <memory>
#include <string>

#include "children/ZQVDatePickerView.h"
#include "children/ZQVRelationPickerView.h"
#include "foundation/BaseViewController.h"
#include "sys/JsonFwd.h"

namespace sys {
struct Error;
}  // namespace sys
namespace ui {
class Button;
class ImageView;
class Label;
class ScrollView;
}  // namespace ui
class ChildPhotoPick;
class ModifyUserPhotoRequest;
class ZQVUserInfoModel;

// "我的孩子详情": one child of the signed-in parent. Account and password (behind a toggle, hidden
// at first), photo, name, sex, birthday, the parent's relation, the last class and its school, unbind
// and "加入班级". Each change goes to the service at once and is written into the parent's record of
// the child when it succeeds. The screen shows, and hands on, the record's child of the given child's
// id as the record is now (a re-read makes new objects; the given child only while the record has
// none of its id), and fills its rows again whenever the record changes (a name saved by the screen
// it pushed, a class joined, the record read again).
class ZQVChildInformationViewController : public BaseViewController,
                                          public ZQVRelationPickerViewDelegate,
                                          public ZQVDatePickerViewDelegate {
 public:
  // The child shown: the record's child of the given child's id, else the given child.
  std::shared_ptr<ZQVUserInfoModel> userModel() const;
  void setUserModel(std::shared_ptr<ZQVUserInfoModel> child) { userModel_ = std::move(child); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  // Fills every row from the child; runs at each appearance.
  void showController();

  // --- Row actions ---
  void userImageClick();
  void actionSheetClickedButtonAtIndex(int tag, int buttonIndex);
  void photoalbumr();
  void photocamera();
  // Ends an open pick ("CHILDINFORMATIONVIEW_PHOTOCAMERA"): its picture is dropped.
  void clearPhotoAlbumr();
  void nameClick();
  void sexClick();
  // "1" boy, "2" girl.
  void sexListModel(const std::string& code);
  void relativeClick();
  bool isRelationPickerView();
  void relationPickerPickerViewNotice(const ZQVRelationInfoModel& relation) override;
  void kinshipModel(const ZQVRelationInfoModel& relation);
  void changeBirthdayClick() { goChooseBirthday(); }
  void goChooseBirthday();
  void datePickerPickerViewNotice(const std::string& date) override;
  void classClick() {}
  void addClassClick();
  void submitClick();
  void alertViewClickedButtonAtIndex(int tag, int buttonIndex);
  void deleteChild();
  void hidePasswordClick();

  // --- What the rows show ---
  const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
  const std::shared_ptr<ui::View>& bgview() const { return bgview_; }
  const std::shared_ptr<ui::Label>& zorviTitleLabel() const { return zorviTitleLabel_; }
  const std::shared_ptr<ui::Label>& zorviLabel() const { return zorviLabel_; }
  const std::shared_ptr<ui::Label>& passWordLabel() const { return passWordLabel_; }
  const std::shared_ptr<ui::Label>& passWordHideLabel() const { return passWordHideLabel_; }
  const std::shared_ptr<ui::Label>& passWordShowLabel() const { return passWordShowLabel_; }
  const std::shared_ptr<ui::Button>& passWordButton() const { return passWordButton_; }
  const std::shared_ptr<ui::ImageView>& userImageView() const { return userImageView_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::ImageView>& aNameLabel() const { return aNameLabel_; }
  const std::shared_ptr<ui::View>& nameBgView() const { return nameBgView_; }
  const std::shared_ptr<ui::Label>& sexLabel() const { return sexLabel_; }
  const std::shared_ptr<ui::Label>& birthdayLabel() const { return birthdayLabel_; }
  const std::shared_ptr<ui::Label>& relativeLabel() const { return relativeLabel_; }
  const std::shared_ptr<ui::Label>& schoolLabel() const { return schoolLabel_; }
  const std::shared_ptr<ui::Label>& classLabel() const { return classLabel_; }
  const std::shared_ptr<ui::View>& deleChildBgView() const { return deleChildBgView_; }
  const std::shared_ptr<ui::View>& addClassBgView() const { return addClassBgView_; }
  const std::shared_ptr<ZQVDatePickerView>& datePickerView() const { return datePickerView_; }
  bool isPicking() const;
  bool isBusy() const { return busy_; }

 private:
  void showSubViewStyle();
  void upload(const std::string& data);
  // The screen's steps after the photo was saved (the child's record has its address).
  void uploaded();
  // The error closure of every change: overlay closed, the service's message or the network one.
  void failed(const sys::Error& error);
  bool begin(const char* message);
  struct ChangeClosures {
    std::function<void(const sys::Json&)> success;
    std::function<void(const sys::Error&)> error;
    std::function<void(const sys::Json&)> cache;
  };
  // The closures of a change. Success makes `change` (when given) to the child's record, whether or
  // not the screen is still here; then, while it is, closes the overlay and runs `shown`.
  ChangeClosures changeClosures(std::function<void(ZQVUserInfoModel&)> change,
                                std::function<void(ZQVChildInformationViewController&)> shown);

  std::shared_ptr<ZQVUserInfoModel> userModel_;
  std::shared_ptr<ui::ScrollView> scrollView_;
  std::shared_ptr<ui::View> bgview_;
  std::shared_ptr<ui::Label> zorviTitleLabel_, zorviLabel_;
  std::shared_ptr<ui::Label> passWordLabel_, passWordHideLabel_, passWordShowLabel_;
  std::shared_ptr<ui::Button> passWordButton_;
  std::shared_ptr<ui::ImageView> userImageView_;
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<ui::ImageView> aNameLabel_;
  std::shared_ptr<ui::View> nameBgView_;
  std::shared_ptr<ui::Label> sexLabel_, birthdayLabel_, relativeLabel_, schoolLabel_, classLabel_;
  std::shared_ptr<ui::View> deleChildBgView_, addClassBgView_;
  std::shared_ptr<ZQVRelationPickerView> relationPickerView_;
  std::shared_ptr<ZQVDatePickerView> datePickerView_;
  std::shared_ptr<ModifyUserPhotoRequest> modifPhoneQUe_;
  std::shared_ptr<ChildPhotoPick> photoPick_;
  // One change in flight at a time.
  bool busy_ = false;
};
