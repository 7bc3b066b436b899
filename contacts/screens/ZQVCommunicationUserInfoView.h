#pragma once
#include <memory>
#include <string>

#include "ui/View.h"

class HeadView;
class ZQVUserInfoModel;
namespace ui {
class Label;
}  // namespace ui

// The header of a person's page: the round avatar and the name; in style 2, for a person with
// subjects, a line of the subjects taught ("语文、数学老师") under the name, behind the head-teacher
// badge when the person is in charge of the class.
class ZQVCommunicationUserInfoView : public ui::View {
 public:
  static std::shared_ptr<ZQVCommunicationUserInfoView> initWithFrame(const ui::Rect& frame,
                                                                    const std::shared_ptr<ZQVUserInfoModel>& user,
                                                                    int style);
  using ui::View::View;

  // "" when the person has no subjects.
  std::string subjectName() const;

  const std::shared_ptr<HeadView>& headView() const { return headView_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::Label>& subjectLabel() const { return subjectLabel_; }
  const std::shared_ptr<ui::View>& chiefView() const { return chiefView_; }
  const std::shared_ptr<ZQVUserInfoModel>& userInfoModel() const { return userInfoModel_; }
  const char* className() const override { return "ZQVCommunicationUserInfoView"; }

 private:
  void build(int style);

  std::shared_ptr<ZQVUserInfoModel> userInfoModel_;
  std::shared_ptr<HeadView> headView_;
  std::shared_ptr<ui::Label> nameLabel_, subjectLabel_;
  std::shared_ptr<ui::View> chiefView_;
};
