/*
 * Builds the whole screen once, when the view loads, from the record handed in through
 * setGroupRecord, so the record has to be set before that. Answer taps go through btnAction to the
 * shared ZQVChatManager; a success sets answered_ and closes the screen after a pause, a failure
 * leaves answered_ false. A tap on the requester strip takes another path: goPersonCard fetches
 * the person and pushes a group card. Both callbacks hold the screen weakly and do nothing once it
 * is gone.
 */
#include "groups/screens/ZQVApplyGroupDetailViewController.h"

#include <tuple>

#include "foundation/ZQVCustomExtraUI.h"
#include "groups/GroupsHooks.h"
#include "groups/ZQVChatAsyncBlockRequest.h"
#include "groups/ZQVChatGroupMembersModel.h"
#include "groups/ZQVChatManager.h"
#include "groups/ZQVChatRecords.h"
#include "groups/screens/AnswerViews.h"
#include "groups/screens/GroupRights.h"
#include "groups/screens/ZQVChatGroupCardViewController.h"
#include "server/ZQVCacheTime.h"
#include "sys/DateFormat.h"
#include "sys/Device.h"
#include "sys/DispatchQueue.h"
#include "sys/Text.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace apply_detail_detail {
const ui::Color kApplyLine = ui::Color::rgb256(207, 210, 213);
ui::Font reasonFont() { return ui::Font::systemFont(15); }

std::shared_ptr<ui::Label> addApplyLabel(ui::View& parent, const ui::Rect& frame, const std::string& text,
                                         const ui::Color& ink) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setFont(reasonFont());
  label->setTextColor(ink);
  label->setText(text);
  parent.addSubview(label);
  return label;
}
}  // namespace apply_detail_detail

// Measures with the font that addApplyLabel gives the reason label; another font or width here
// would cut the text or leave a gap. The height of 100000 is just a ceiling for the wrapped text.
double ZQVApplyGroupDetailViewController::heightForReasonLabel(const std::string& reason, double width) {
  return ZQVCustomExtraUI::adjustWithAutoFont(apply_detail_detail::reasonFont(), reason, {width, 100000},
                                              ui::LineBreakMode::WordWrap)
      .height;
}

std::string ZQVApplyGroupDetailViewController::timeText(const std::string& time) {
  // "2015-03-01" has 10 characters and becomes "2015-03-01 08:00:00"; text of any other length is
  // parsed as it stands.
  const std::string stamp = time.size() == 10 ? time + " 08:00:00" : time;
  const auto seconds = ZQVCacheTime::dateFromString(stamp);
  if (!seconds) return "";
  // The hook takes milliseconds while the parser and formatDate work in seconds: 1425168000
  // becomes 1425168000000, which needs the 64-bit type. Without the hook just the day is shown.
  const auto milliseconds = static_cast<std::int64_t>(*seconds * 1000);
  if (const auto& text = groupsHooks().listTimeText) return text(milliseconds);
  return sys::formatDate(*seconds, "yyyy-MM-dd");
}

void ZQVApplyGroupDetailViewController::viewDidLoad() {
  using namespace apply_detail_detail;
  BaseViewController::viewDidLoad();
  // An empty record stands in for a missing one, because the code below and both tap handlers
  // dereference groupRecord_ without a check.
  if (!groupRecord_) groupRecord_ = std::make_shared<ZQVChatAddGroupsModel>();
  // A view without a width yet falls back to the screen's width, since the frames below are worked
  // out from w.
  const double w = view()->frame().width() > 0 ? view()->frame().width() : sys::Device::screenWidth();
  view()->setBackgroundColor(ui::Color::rgb256(241, 241, 241));
  auto me = self<ZQVApplyGroupDetailViewController>();

  requester_ = answer_views::addRequesterStrip(*view(), w, groupRecord_->avatar, groupRecord_->realName);
  requester_.triangle->setBackgroundColor(ui::Color::clear());
  requester_.button->addTarget(me, &ZQVApplyGroupDetailViewController::goPersonCard, ui::ControlEvent::TouchUpInside);

  // The panel: group name, reason (as many lines as it needs) and time.
  const double reasonHeight = heightForReasonLabel(groupRecord_->reason, w - 105);
  // Comes to the reason's height plus 80. A reason 36 high gives a panel of 116: the label starts
  // at 48, ends at 84 and leaves 32 below it.
  const double panelHeight = 90 - 21 + reasonHeight + 11;
  addDetailView_ = std::make_shared<ui::View>(ui::Rect(0, 84, w, panelHeight));
  addDetailView_->setBackgroundColor(ui::Color::white());
  view()->addSubview(addDetailView_);
  addApplyLabel(*addDetailView_, {15, 10, 75, 21}, "申请加入", ui::Color::rgb256(31, 31, 31));
  // With w at 320 the name runs from 90 to 225 and the time from 235 to 310, so a long name cannot
  // run under the time.
  groupNameLabel_ = addApplyLabel(*addDetailView_, {90, 10, w - 185, 21}, groupRecord_->groupName,
                                  ui::Color::rgb256(100, 168, 3));
  actionTimeLabel_ = addApplyLabel(*addDetailView_, {w - 85, 10, 75, 21}, timeText(groupRecord_->time), ui::Color::lightGray());
  addApplyLabel(*addDetailView_, {15, 48, 75, 21}, "验证信息", ui::Color::rgb256(31, 31, 31));
  addReasonLabel_ = addApplyLabel(*addDetailView_, {90, 48, w - 105, reasonHeight}, groupRecord_->reason,
                                  ui::Color::lightGray());
  // Zero means no line limit, as in UIKit; with a limit the text would be cut although the frame
  // has room for all of it.
  addReasonLabel_->setNumberOfLines(0);
  lineView2_ = std::make_shared<ui::View>(ui::Rect(0, panelHeight - 0.5, w, 0.5));
  lineView2_->setBackgroundColor(kApplyLine);
  addDetailView_->addSubview(lineView2_);

  // The pair comes back with the refusing button first; swapping the names here would make each
  // accessor return the other button.
  std::tie(disagreeBtn_, agreeBtn_) = answer_views::addAnswerButtons(*view(), addDetailView_->frame().maxY() + 20, w);
  for (const auto& button : {disagreeBtn_, agreeBtn_}) {
    button->addTarget(me, &ZQVApplyGroupDetailViewController::btnAction, ui::ControlEvent::TouchUpInside);
  }
}

void ZQVApplyGroupDetailViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  setNavBarWithTitle("加群申请");
  setNavBarBackItem();
}

void ZQVApplyGroupDetailViewController::btnAction(ui::Control& button) {
  // The buttons are told apart by tag alone: tag 1 sends action 11, any other tag sends 12.
  const int action = button.tag() == 1 ? 11 : 12;
  auto manager = ZQVChatManager::sharedInstance();
  // Answered already, or the answer is under way: nothing more goes out.
  if (answered_ || manager->isAnsweringRecord(*groupRecord_)) return;
  if (!GroupRights::mayAnswer(*groupRecord_)) {
    showErr(nullptr, "只有群管理员可以处理该申请");
    return;
  }
  std::weak_ptr<ZQVApplyGroupDetailViewController> weak = self<ZQVApplyGroupDetailViewController>();
  manager->recordWithGroupRecord(groupRecord_, action, [weak](const std::optional<sys::Error>& error) {
    auto me = weak.lock();
    if (!me) return;
    if (error) {
      me->showErr(&*error, "网络异常稍后重试");
      return;
    }
    // Set only on success, so a failed answer can be tapped again. It also stops taps in the two
    // seconds before the screen closes, when the manager may no longer count the record as being
    // answered.
    me->answered_ = true;
    me->showNotice("已处理");
    sys::mainQueue().after(2.0, [weak] {
      if (auto screen = weak.lock()) screen->backViewController();
    });
  });
}

void ZQVApplyGroupDetailViewController::backViewController() {
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void ZQVApplyGroupDetailViewController::goPersonCard() {
  std::weak_ptr<ZQVApplyGroupDetailViewController> weak = self<ZQVApplyGroupDetailViewController>();
  // Captured on its own, so the card is filled from the application this fetch was started for,
  // even if groupRecord_ is replaced meanwhile.
  auto record = groupRecord_;
  ZQVChatAsyncBlockRequest::sharedInstance()->asyncFetchPersonInfoWithUserID(
      record->userID, [weak, record](const std::shared_ptr<ZQVChatPersonModel>& person, const std::optional<sys::Error>& error) {
        auto me = weak.lock();
        if (!me) return;
        if (!person || error || person->userId.empty()) {
          me->showNotice("网络异常稍后重试");
          return;
        }
        auto member = std::make_shared<ZQVChatGroupMember>();
        member->userId = person->userId;
        member->avatar = person->avatar;
        member->realName = person->realName;
        member->userType = person->userType;
        member->isImUser = sys::intValue(person->isImUser) != 0;
        member->mobile = person->mobile;
        member->sex = person->sex;
        member->groupId = record->groupID;
        // The group nickname is the name from the application, while realName above is the fetched
        // one, so the two can differ.
        member->groupNickName = record->realName;
        auto card = ZQVChatGroupCardViewController::initWithZQVGroupMember(member);
        card->setBackTitle("加群申请");
        card->setHaveKillMemberAction(false);
        if (auto navigation = me->navigationController()) navigation->pushViewController(card, true);
        card->setStatusWithUIStatusBarStyleLightContent();
      });
}
