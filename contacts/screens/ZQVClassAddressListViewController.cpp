/*
 * Shows the classes of the signed-in user's children, or a full-page hint when there are none.
 * viewDidLoad reads the class list once and decides between the two, so a class joined later needs
 * a new screen to appear. The hint is made by its static factory, which fills in the texts and
 * then has DODNoStudents measure and place them around a picture. A tapped class row opens the
 * member list of that class.
 */
#include "contacts/screens/ZQVClassAddressListViewController.h"

#include "contacts/screens/ZQVClassAddressMemberListViewController.h"

#include <algorithm>

#include "accounts/ZQVClassInfoModel.h"
#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "contacts/screens/ContactsPeople.h"
#include "contacts/screens/ZQVClassAddressMemberListViewController.h"
#include "contacts/screens/ZQVContactClassListTableViewCell.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "sys/Config.h"
#include "sys/Device.h"
#include "sys/Json.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

namespace class_address_list_detail {

constexpr const char* kContactIdentifier = "contactIdentifier";

// The host part of the service's website ("www.vavo.example" of "http://www.vavo.example/x").
std::string websiteHost() {
  std::string site = sys::Config::string("website");
  if (auto scheme = site.find("://"); scheme != std::string::npos) site = site.substr(scheme + 3);
  if (auto slash = site.find('/'); slash != std::string::npos) site = site.substr(0, slash);
  return site;
}

}  // namespace class_address_list_detail

using namespace class_address_list_detail;

// --- The no-class hint ---

ZQVHomeworkClassNoStudentsWarnView::ZQVHomeworkClassNoStudentsWarnView()
    : ui::View(ui::Rect(0, 0, sys::Device::screenWidth(), sys::Device::screenHeight() - 64)) {}

// Builds the hint in a fixed order: the texts must be set before DODNoStudents, which creates the
// labels from them. With a null view the hint is still laid out and returned, but it is attached
// to nothing.
std::shared_ptr<ZQVHomeworkClassNoStudentsWarnView> ZQVHomeworkClassNoStudentsWarnView::dodClassNoStudentsWarnView(
    const std::shared_ptr<ui::View>& view) {
  auto hint = std::make_shared<ZQVHomeworkClassNoStudentsWarnView>();
  // The hint holds the recognizer and the recognizer holds this callback, so a strong pointer here
  // would keep the hint alive forever.
  std::weak_ptr<ZQVHomeworkClassNoStudentsWarnView> weak = hint;
  hint->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
    if (auto self = weak.lock()) self->tap();
  }));
  hint->t1 = "亲爱的家长，";
  hint->t2 = "赶快让孩子登录";
  hint->t3 = "岚舟网(" + websiteHost() + ")";
  hint->t4 = "加入班级吧！！！";
  hint->DODNoStudents();
  if (view) view->addSubview(hint);
  return hint;
}

// Heights are matched exactly, not by range: 667 gives "homework_warn_6_5", while 480 or 812 both
// fall through to the last picture.
std::string ZQVHomeworkClassNoStudentsWarnView::pictureForScreenHeight(double height) {
  if (height == 736) return "homework_warn_6p_5";
  if (height == 667) return "homework_warn_6_5";
  if (height == 568) return "homework_warn_5_5";
  return "homework_warn_4_5";
}

// Can be called again after the texts change: the old labels and picture are taken out first, so
// nothing is drawn twice. The 64 points taken off the screen height match the constructor.
void ZQVHomeworkClassNoStudentsWarnView::DODNoStudents() {
  for (const auto& label : labels_) label->removeFromSuperview();
  labels_.clear();
  if (imageView_) imageView_->removeFromSuperview();
  const double screenHeight = sys::Device::screenHeight();
  setBackgroundColor(ui::Color::white());
  setFrame(ui::Rect(0, 0, sys::Device::screenWidth(), screenHeight - 64));
  const bool large = screenHeight == 736 || screenHeight == 667;
  const ui::Font plain = ui::Font::systemFont(large ? 17 : 13);
  // The site name is set slightly larger than the text around it: 19 against 17 at height 736, 18
  // against 17 at 667, and 14 against 13 otherwise.
  const ui::Font site = ui::Font::systemFont(screenHeight == 736 ? 19 : screenHeight == 667 ? 18 : 14);
  const ui::Color grey = ui::Color::white(104.0 / 256);
  const ui::Color green = ui::Color::rgb256(99, 163, 9);
  // The limit for measuring one line of text: on a screen 375 wide, 275 by 21.
  const ui::Size box{frame().width() - 100, 21};
  // Makes a label of its measured size at the origin and records it in labels_. It joins the view
  // only in the loop below, once its final place is known.
  auto label = [&](const std::string& text, const ui::Font& font, const ui::Color& color) {
    auto l = std::make_shared<ui::Label>();
    l->setText(text);
    l->setFont(font);
    l->setTextColor(color);
    const ui::Size size = ZQVCustomExtraUI::adjustWithFont(font, text, box);
    l->setFrame(ui::Rect(0, 0, size.width, size.height));
    labels_.push_back(l);
    return l;
  };
  auto l1 = label(t1, plain, grey);
  auto l2 = label(t2, plain, grey);
  auto l3 = label(t3, site, green);
  auto l4 = label(t4, plain, grey);
  // Three lines are stacked from zero with gaps of 5. The site name continues the second line and
  // shares its bottom edge. If plain text is 16 high and the site name 17, the second line starts
  // at 21 and ends at 37, the site name starts at 20 and the last line at 42.
  l2->setFrame(ui::Rect(0, l1->frame().maxY() + 5, l2->frame().width(), l2->frame().height()));
  l3->setFrame(ui::Rect(l2->frame().maxX(), l2->frame().maxY() - l3->frame().height(), l3->frame().width(),
                        l3->frame().height()));
  l4->setFrame(ui::Rect(0, l2->frame().maxY() + 5, l4->frame().width(), l4->frame().height()));
  // The second line, site name included, sets the width of the block. The first and last lines
  // start at the same left edge instead of being centred on their own.
  const double blockWidth = l2->frame().width() + l3->frame().width();
  const double blockHeight = l4->frame().maxY() + 10;
  imageView_ = std::make_shared<ui::ImageView>(ui::Image::named(pictureForScreenHeight(screenHeight)));
  // A picture that cannot be loaded counts as zero size, so the texts are still centred.
  const ui::Size picture = imageView_->image() ? imageView_->image()->size() : ui::Size{0, 0};
  // Text and picture are centred together. In a frame 603 high with a block of 68 and a picture of
  // 300, top is (603 - 68 - 300) / 2 = 117.5. When they are taller than the frame, top stays at 0
  // so the first line is not pushed off the upper edge.
  const double top = std::max(0.0, (frame().height() - blockHeight - picture.height) / 2);
  const double left = (frame().width() - blockWidth) / 2;
  for (const auto& l : labels_) {
    const ui::Rect f = l->frame();
    // The positions so far are relative to the block, so adding the same offset to each label
    // keeps their arrangement.
    l->setFrame(ui::Rect(left + f.minX(), top + f.minY(), f.width(), f.height()));
    addSubview(l);
  }
  imageView_->setFrame(ui::Rect((frame().width() - picture.width) / 2, top + blockHeight, picture.width, picture.height));
  addSubview(imageView_);
}

// --- The class list ---

void ZQVClassAddressListViewController::viewDidLoad() {
  BaseTableViewController::viewDidLoad();
  clearPromptView();
  auto user = ZQVUserInformation::loginUser();
  // With nobody signed in the list is empty, which leads to the hint just as having no class does.
  dataSource_ = user ? user->genearChildClassList() : std::vector<std::shared_ptr<ZQVClassInfoModel>>{};
  tableviewShow();
  tableview()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  // Registered before the first reload, so cells can be made from the identifier as soon as rows
  // are asked for.
  tableview()->registerCellFactory(kContactIdentifier, [](const std::string& identifier) {
    return ZQVContactClassListTableViewCell::initWithStyle(ui::TableViewCellStyle::Default, identifier);
  });
  if (!dataSource_.empty()) {
    tableview()->setHidden(false);
    tableview()->reloadData();
  } else {
    // The table still exists under the hint and is only hidden, so later calls on tableview() keep
    // working.
    warnView_ = ZQVHomeworkClassNoStudentsWarnView::dodClassNoStudentsWarnView(view());
    tableview()->setHidden(true);
  }
}

void ZQVClassAddressListViewController::viewWillAppear(bool animated) {
  BaseTableViewController::viewWillAppear(animated);
  setNavBarWithTitle("班级通讯录");
  setNavBarBackItem();
}

int ZQVClassAddressListViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
  return int(dataSource_.size());
}

ui::TableViewCellPtr ZQVClassAddressListViewController::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                                      const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<ZQVContactClassListTableViewCell>(
      tableView.dequeueReusableCellWithIdentifier(kContactIdentifier));
  if (!cell) cell = ZQVContactClassListTableViewCell::initWithStyle(ui::TableViewCellStyle::Default, kContactIdentifier);
  // The cell picks its entry from a whole list by index path, so the list is converted for each
  // row. A null class becomes an empty name instead of being skipped, which keeps row numbers
  // equal to positions in dataSource_.
  sys::Json classes = sys::Json::array();
  for (const auto& cls : dataSource_) classes.push_back({{"className", cls ? cls->className : ""}});
  cell->showCellWithDataSource(classes, indexPath);
  return cell;
}

std::optional<double> ZQVClassAddressListViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                         const ui::IndexPath& indexPath) {
  return ZQVContactClassListTableViewCell::heightForRowAtIndexPath(indexPath);
}

void ZQVClassAddressListViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                        const ui::IndexPath& indexPath) {
  // Deselected before the checks, so the highlight goes away even when the tap leads nowhere.
  tableView.deselectRowAtIndexPath(indexPath, true);
  // Only a tap on an existing class gets past this line, so only such taps are tracked.
  if (indexPath.row < 0 || indexPath.row >= int(dataSource_.size()) || !dataSource_[std::size_t(indexPath.row)]) return;
  contacts_people::track("Classes");
  // The next screen makes its own copy of the class info and does not depend on this list staying
  // alive.
  auto screen = ZQVClassAddressMemberListViewController::initWithClassInfo(*dataSource_[std::size_t(indexPath.row)]);
  if (auto nav = navigationController()) nav->pushViewController(screen, true);
}
