#pragma once
#include <functional>
#include <memory>
#include <string>

#include "accounts/screens/ZQVSettingUserNameViewController.h"
#include "children/ZQVRelationPickerView.h"
#include "children/ZQVSexPickerView.h"
#include "classes/ZQVProvincePickerView.h"
#include "foundation/BaseViewController.h"
#include "sys/JsonFwd.h"

namespace sys {
struct Error;
}  // namespace sys
namespace ui {
class Button;
class Image;
class ImageView;
class Label;
class ScrollView;
}  // namespace ui
class ChildPhotoPick;
class ZQVUserInfoModel;

// "孩子资料": a parent makes a child account without having one (photo, name, sex, the parent's
// relation, province, city and area, school, grade and class), sent at once with the photo; or, in
// edit mode, changes an existing child, each field saved as it is chosen, and deletes the child.
class ZQVCreationChildViewController : public BaseViewController,
                                       public ZQVSettingUserNameDelegate,
                                       public ZQVProvincePickerViewDelegate,
                                       public ZQVCityPickerViewDelegate,
                                       public ZQVGradePickerViewDelegate,
                                       public ZQVSchoolPickerViewViewDelegate,
                                       public ZQVSexPickerViewDelegate,
                                       public ZQVClassPickerViewDelegate,
                                       public ZQVRelationPickerViewDelegate {
 public:
  // 0 creates a child; 1 edits `userModel` (saved field by field, the button deletes); any other
  // value looks like 1 and changes nothing on the service.
  int pageType() const { return pageType_; }
  void setPageType(int pageType) { pageType_ = pageType; }
  const std::shared_ptr<ZQVUserInfoModel>& userModel() const { return userModel_; }
  void setUserModel(std::shared_ptr<ZQVUserInfoModel> child) { userModel_ = std::move(child); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void addChildShowView();
  void childShowView();

  // --- Rows ---
  void userImageClick();
  void nameClick();
  void sexClick();
  void relativeClick();
  void schoolClick();
  void gradeClick();
  void cityClick();
  void provinceClick();
  void classClick();
  void submitClick();

  // Whether that sheet is a direct subview of the screen's view.
  bool isSexPickerView();
  bool isRelationPickerView();
  bool isSchoolPickerView();
  bool isGenderPickerView();
  bool isCityPickerView();
  bool isProvincePickerView();
  bool isClassPickerView();
  // Takes every sheet that is up off the screen at once.
  void closePickerView();

  // --- Choices ---
  void settingUserName(const std::string& name) override;
  void sexPickerPickerViewNotice(const std::string& sex) override;
  void relationPickerPickerViewNotice(const ZQVRelationInfoModel& relation) override;
  void schoolPickerPickerViewNotice(const ZQVSchoolInfoModel& school) override;
  void gradePickerPickerViewNotice(const ZQVGradeModel& grade) override;
  void cityPickerPickerViewNotice(const std::shared_ptr<ZQVAreaModel>& area) override;
  void provincePickerPickerViewNotice(const std::shared_ptr<ZQVProvinceModel>& province) override;
  void classPickerPickerViewNotice(const std::shared_ptr<ZQVClassInfoModel>& classInfo) override;

  // --- Saving ---
  void submitChild();
  void deleteChild();
  void modificationChildInfo();
  void modificationChildImage();

  // --- Photo ---
  // 0 album, 1 camera, anything else nothing.
  void actionSheetClickedButtonAtIndex(int buttonIndex);
  void photoalbumr();
  void photocamera();
  // A sign-in while the picker is open ("CHILDINFORMATIONVIEW_PHOTOCAMERA") ends the pick.
  void clearPhotoAlbumr();

  const std::shared_ptr<ZQVProvinceModel>& provinceModel() const { return provinceModel_; }
  const std::shared_ptr<ZQVSchoolInfoModel>& schoolModel() const { return schoolModel_; }
  const std::shared_ptr<ZQVClassInfoModel>& classModel() const { return classModel_; }
  const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
  const std::shared_ptr<ui::View>& bgview() const { return bgview_; }
  const std::shared_ptr<ui::ImageView>& userImageView() const { return userImageView_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::Label>& sexLabel() const { return sexLabel_; }
  const std::shared_ptr<ui::Label>& relativeLabel() const { return relativeLabel_; }
  const std::shared_ptr<ui::Label>& schoolLabel() const { return schoolLabel_; }
  const std::shared_ptr<ui::Label>& gradeLabel() const { return gradeLabel_; }
  const std::shared_ptr<ui::Label>& cityLabel() const { return cityLabel_; }
  const std::shared_ptr<ui::Label>& provinceLabel() const { return provinceLabel_; }
  const std::shared_ptr<ui::Label>& classLabel() const { return classLabel_; }
  const std::shared_ptr<ui::Button>& submitButton() const { return submitButton_; }
  // The picture to upload: "chat_head_image" until the parent picks one.
  const std::shared_ptr<const ui::Image>& pImage() const { return pImage_; }
  bool isPicking() const;
  bool isBusy() const { return busy_; }

 private:
  void buildForm();
  // The seven text parameters of a save, and "childId".
  sys::Json childParams() const;
  // The upload bytes of `pImage`: PNG, else JPEG at 0.5; empty without a picture.
  std::string photoBytes() const;
  bool begin();
  void failed(const sys::Error& error);
  // The child is made; whether the reply named it (it is in the parent's record then).
  void created(bool named);
  // The child is deleted; whether the parent has any child left.
  void deleted(bool remain);
  void popToChildrenList();
  void picked(std::shared_ptr<const ui::Image> picture, std::string bytes);
  bool editing() const { return pageType_ == 1; }
  template <class Sheet>
  bool sheetShown();
  void showSchoolSheet();
  // The grade or class sheet from its reference table (kept after the first use).
  template <class Sheet, class List>
  void openTableSheet(std::shared_ptr<Sheet> ZQVCreationChildViewController::*kept, List (*read)(std::function<void()>));
  void showProvinceSheet(const std::shared_ptr<const std::vector<std::shared_ptr<ZQVProvinceModel>>>& tree);

  int pageType_ = 0;
  std::shared_ptr<ZQVUserInfoModel> userModel_;
  std::shared_ptr<ZQVProvinceModel> provinceModel_;
  std::shared_ptr<ZQVSchoolInfoModel> schoolModel_;
  std::shared_ptr<ZQVClassInfoModel> classModel_;
  std::shared_ptr<ZQVProvincePickerView> provincePickerView_;
  std::shared_ptr<ZQVCityPickerView> cityPickerView_;
  std::shared_ptr<ZQVSchoolPickerView> schoolPickerView_;
  std::shared_ptr<ZQVGradePickerView> gradePickerView_;
  std::shared_ptr<ZQVSexPickerView> sexPickerView_;
  std::shared_ptr<ZQVRelationPickerView> relationPickerView_;
  std::shared_ptr<ZQVClassPickerView> classPickerView_;
  std::shared_ptr<ui::ScrollView> scrollView_;
  std::shared_ptr<ui::View> bgview_;
  std::shared_ptr<ui::ImageView> userImageView_;
  std::shared_ptr<ui::Label> nameLabel_, sexLabel_, relativeLabel_, schoolLabel_, gradeLabel_, cityLabel_,
      provinceLabel_, classLabel_;
  std::shared_ptr<ui::Button> submitButton_;
  std::shared_ptr<const ui::Image> pImage_;
  // The encoded picked picture; empty while the default picture stands.
  std::string pImageBytes_;
  std::shared_ptr<ChildPhotoPick> photoPick_;
  // One request in flight at a time.
  bool busy_ = false;
};
