#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "classes/ZQVPhaseOfStudyingModel.h"
#include "foundation/BaseTableViewController.h"
#include "settings/ZQVSettingCellShowModel.h"

namespace sys {
class DispatchQueue;
struct Error;
}  // namespace sys
namespace ui {
class Button;
class ImageView;
}  // namespace ui
namespace kits {
struct PickedImage;
}
class ModifyUserPhotoRequest;
class ZQVModifyPhaseStudyingRequest;

// "我的资料": the signed-in user's own profile. The avatar with its change control on top, then the
// name and, for a teacher, the subjects taught and the school stage. The rows are rebuilt from the
// signed-in user every time the screen appears.
class ZQVUserInformationViewController : public BaseTableViewController, public ZQVPhaseOfStudyingDelegate {
 public:
  static constexpr const char* kNameRow = "1021";
  static constexpr const char* kSubjectsRow = "1022";
  static constexpr const char* kStageRow = "1026";

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // --- Table ---
  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override { return 0.0; }
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  // --- Avatar ---
  // The change control: "相册" or "拍照" from an action sheet.
  void avatarModifyavatarClick();
  void actionSheetClickedButtonAtIndex(int buttonIndex);
  void photoalbumr();
  void photocamera();

  // --- School stage ---
  void selectPhaseOfStudyingModel(const ZQVPhaseOfStudyingModel& model) override;
  // The subject chooser's call; the profile offers no subject change.
  void chooseSubject() {}

  const std::vector<ZQVSettingCellShowModel>& dataSource() const { return dataSource_; }
  const std::shared_ptr<ui::View>& userView() const { return userView_; }
  const std::shared_ptr<ui::ImageView>& personImageView() const { return personImageView_; }
  const std::shared_ptr<ui::Button>& avatarModifyButton() const { return avatarModifyButton_; }
  const std::shared_ptr<ui::View>& line0() const { return line0_; }
  const std::shared_ptr<ui::View>& line1() const { return line1_; }
  // Whether a picked avatar is on its way to the service.
  bool isUploading() const { return uploading_; }

 private:
  void makeHeader();
  // `mayRefreshStages`: the stage table may be refreshed once for a stage it lacks.
  void buildRows(bool mayRefreshStages);
  void showAvatar(const std::string& url);
  void pick(int source);
  void picked(const kits::PickedImage& image);
  void upload(const std::string& data);
  // The screen's steps after an upload: the picture's address when it is the signed-in parent's.
  void uploaded(const std::optional<std::string>& avatar);
  void uploadFailed(const sys::Error& error);
  void stageChanged();

  std::vector<ZQVSettingCellShowModel> dataSource_;
  std::shared_ptr<ui::View> userView_;
  std::shared_ptr<ui::ImageView> personImageView_;
  std::shared_ptr<ui::Button> avatarModifyButton_;
  std::shared_ptr<ui::View> line0_;
  std::shared_ptr<ui::View> line1_;
  std::shared_ptr<ModifyUserPhotoRequest> modifPhoneQUe_;
  std::shared_ptr<ZQVModifyPhaseStudyingRequest> phaseQue_;
  std::shared_ptr<sys::DispatchQueue> ioQueue_;
  bool uploading_ = false;
  bool changingStage_ = false;
  bool stageRefreshStarted_ = false;
};
