#pragma once
#include <memory>
#include <string>

#include "foundation/BaseViewController.h"
#include "ui/TextField.h"

namespace sys {
struct Error;
}
namespace ui {
class Label;
}  // namespace ui
class ZQVModificationNameRequest;
class ZQVUserInfoModel;

// Told the accepted name by a form that edits a name before any record exists.
class ZQVSettingUserNameDelegate {
 public:
  virtual ~ZQVSettingUserNameDelegate() = default;
  virtual void settingUserName(const std::string& name) {}
};

// "姓名": edits a person's real name, 2 to 10 Chinese characters. With a record it saves the name
// on the service and writes it into that record; with a delegate it only hands the name back.
class ZQVSettingUserNameViewController : public BaseViewController, public ui::TextFieldDelegate {
 public:
  // Why a name is refused, in the order the rules are checked; Accepted when none applies.
  enum class NameCheck { Accepted, Empty, Length, Characters };
  static NameCheck checkName(const std::string& name);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void touchesBegan(const ui::Touches& touches, const ui::Event& event) override;
  // "保存".
  void rightItemAction() override;
  std::optional<bool> textFieldShouldReturn(ui::TextField& textField) override;

  // Set by the opener before the push: the record, or the starting text and the delegate.
  const std::shared_ptr<ZQVUserInfoModel>& userModel() const { return userModel_; }
  void setUserModel(std::shared_ptr<ZQVUserInfoModel> model) { userModel_ = std::move(model); }
  const std::string& realName() const { return realName_; }
  void setRealName(std::string name) { realName_ = std::move(name); }
  std::shared_ptr<ZQVSettingUserNameDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<ZQVSettingUserNameDelegate>& delegate) { delegate_ = delegate; }

  const std::shared_ptr<ui::TextField>& nameField() const { return nameField_; }
  const std::shared_ptr<ui::View>& line1() const { return line1_; }
  const std::shared_ptr<ui::Label>& label1() const { return label1_; }
  // Whether a save is waiting for the service.
  bool isSaving() const { return saving_; }

 private:
  bool isOwnRecord() const;
  void saveOnService(const std::string& name);
  void saved(const std::string& name);
  void saveFailed(const sys::Error& error);

  std::shared_ptr<ZQVUserInfoModel> userModel_;
  std::string realName_;
  std::weak_ptr<ZQVSettingUserNameDelegate> delegate_;
  std::shared_ptr<ui::View> fieldBand_;
  std::shared_ptr<ui::TextField> nameField_;
  std::shared_ptr<ui::View> line1_;
  std::shared_ptr<ui::Label> label1_;
  std::shared_ptr<ZQVModificationNameRequest> nameQue_;
  bool saving_ = false;
};
