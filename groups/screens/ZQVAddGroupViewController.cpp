/*
 * Takes a group number, looks it up through the service and opens the group found. searchClick
 * hides the keyboard and calls addGroup, which shows the wait overlay, numbers the search and
 * sends it; success and failure both close the overlay, provided their search is still the latest.
 * A group that comes back is compared with the user's own groups before its page is pushed.
 */
#include "groups/screens/ZQVAddGroupViewController.h"

#include "accounts/ZQVUserInformation.h"
#include "foundation/FoundationHooks.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "groups/ZQVChatGroupModel.h"
#include "groups/ZQVChatManager.h"
#include "groups/ZQVGroupRequests.h"
#include "groups/screens/ZQVSearchGroupInfoViewController.h"
#include "sys/Device.h"
#include "sys/DispatchQueue.h"
#include "sys/Json.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"

void ZQVAddGroupViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  const double width = sys::Device::screenWidth();
  auto me = self<ZQVAddGroupViewController>();
  auto row = std::make_shared<ui::View>(ui::Rect(0, 15, width, 50));
  row->setBackgroundColor(ui::Color::white());
  view()->addSubview(row);
  classCodeField_ = std::make_shared<ui::TextField>(ui::Rect(15, 0, width - 30, 50));
  classCodeField_->setPlaceholder("输入群编号");
  classCodeField_->setTextColor(ui::Color::rgb256(31, 31, 31));
  classCodeField_->setFont(ui::Font::systemFont(16));
  classCodeField_->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(me));
  row->addSubview(classCodeField_);
  // The input row spans 15 to 65, so this line lies just under its lower edge.
  line1_ = std::make_shared<ui::View>(ui::Rect(0, 65 + 0.5, width, 0.5));
  line1_->setBackgroundColor(ui::Color::rgb256(207, 210, 213));
  view()->addSubview(line1_);

  searchButton_ = std::make_shared<ui::Button>(ui::Rect(15, 90, width - 30, 44));
  searchButton_->setCornerRadius(3);
  searchButton_->setClipsToBounds(true);
  searchButton_->setBackgroundColor(ui::Color::rgb256(141, 201, 55));
  searchButton_->setBackgroundImage(
      ZQVCustomExtraUI::imageWithColor(ui::Color::rgb256(111, 177, 16), searchButton_->frame().size),
      ui::ControlState::Highlighted);
  searchButton_->setTitle("查找");
  searchButton_->setTitleColor(ui::Color::white());
  searchButton_->addTarget(me, &ZQVAddGroupViewController::searchClick, ui::ControlEvent::TouchUpInside);
  view()->addSubview(searchButton_);

  std::weak_ptr<ZQVAddGroupViewController> weak = me;
  // The keyboard comes up 0.25 s after loading; the screen may be gone by then, so the block holds
  // it weakly and checks.
  sys::mainQueue().after(0.25, [weak] {
    if (auto screen = weak.lock()) screen->classCodeField_->becomeFirstResponder();
  });
}

void ZQVAddGroupViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setNavBarWithTitle("加入群");
  setNavBarBackItem();
}

void ZQVAddGroupViewController::searchClick() {
  // The hook may be unset, so it is tested before the call.
  if (const auto& record = foundationHooks().analyticsEvent) record("Query");
  classCodeField_->resignFirstResponder();
  addGroup(ZQVUserInformation::loginUser());
}

void ZQVAddGroupViewController::addGroup(const std::shared_ptr<ZQVLoginUserInfoModel>&) {
  const std::string number = classCodeField_->text();
  // An empty number returns before search_ is raised, so a search already under way can still show
  // its reply.
  if (number.empty()) {
    showErr(nullptr, "请输入群编号");
    return;
  }
  showWaitWithMessage("正在查询....");
  // Each search takes the next number: if search 2 starts while 1 is out, reply 1 finds search_ at
  // 2 and returns without closing the overlay, which by then belongs to search 2.
  const int search = ++search_;
  std::weak_ptr<ZQVAddGroupViewController> weak = self<ZQVAddGroupViewController>();
  ZQVSearchGroupRequest::searchGroupRequestNetWork()->searchGroupAction(
      [weak, search](const sys::Json& reply) {
        auto me = weak.lock();
        if (!me || search != me->search_) return;
        me->closeWaitView();
        // Points into reply, so it is valid only during this callback; the group is built from it
        // before the callback ends.
        const sys::Json* found = nullptr;
        // The shape is checked step by step: found stays null unless "data" is a non-empty array
        // whose last entry is a non-empty object. With two entries the second is used.
        if (reply.is_object() && reply.contains("data") && reply["data"].is_array()) {
          const auto& data = reply["data"];
          if (!data.empty() && data.back().is_object() && !data.back().empty()) found = &data.back();
        }
        if (!found) return;
        auto group = ZQVChatGroupModel::initNSDictionary(*found);
        // Compared by id with the groups the manager already holds, so a member is told at once,
        // without another request.
        for (const auto& mine : ZQVChatManager::sharedInstance()->groupInfo()) {
          if (mine->groupId == group->groupId) {
            me->showErr(nullptr, "你已经加入了该群");
            return;
          }
        }
        auto info = std::make_shared<ZQVSearchGroupInfoViewController>();
        info->setGroup(group);
        if (auto navigation = me->navigationController()) navigation->pushViewController(info, true);
      },
      [weak, search](const sys::Error& error) {
        auto me = weak.lock();
        // The same test as on success: a late failure of an older search must not close the
        // overlay of the newer one or show its error.
        if (!me || search != me->search_) return;
        me->closeWaitView();
        me->showErr(&error, "网络异常稍后重试");
      },
      sys::Json{{"groupId", number}});
}

std::optional<bool> ZQVAddGroupViewController::textFieldShouldReturn(ui::TextField&) {
  classCodeField_->resignFirstResponder();
  // The return key only hides the keyboard; a search starts from the button.
  return false;
}

void ZQVAddGroupViewController::touchesBegan(const ui::Touches& touches, const ui::Event& event) {
  classCodeField_->resignFirstResponder();
  BaseViewController::touchesBegan(touches, event);
}
