/*
 * Lists the signed-in teacher's colleagues entry and classes, first from stored values and then
 * from the server. viewDidLoad reads the store and draws, and each appearance sends a request
 * whose reply updates the store and the fields before refreshTableView runs again. That method
 * turns myColleagueCount_ and classes_ into dataSource_, the section list that the table callbacks
 * read. The callbacks classify a section with dataSourceTypeWithDataSource and leave drawing and
 * heights to the cell class. Selecting a row pushes the colleagues page or the page of that class.
 */
#include "contacts/screens/ZQVCommunicationListViewController.h"

#include "accounts/ZQVClassInfoModel.h"
#include "accounts/ZQVLoginUserInfoModel.h"
#include "accounts/ZQVUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "contacts/screens/ZQVCommunicationRequests.h"
#include "contacts/screens/ZQVMyClassesListViewController.h"
#include "contacts/screens/ZQVMyColleaguesListViewController.h"
#include "foundation/ZQVCustomExtraUI.h"
#include "foundation/ZQVObjectUtil.h"
#include "server/ZQVUserDefaults.h"
#include "sys/Device.h"
#include "sys/Error.h"
#include "sys/Json.h"
#include "sys/NotificationCenter.h"
#include "sys/Text.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

namespace communication_list_detail {

// Colleague and class rows are recycled apart. The "no class" row shares the second identifier
// with real class rows, so a cell can change between those two looks.
constexpr const char* kColleaguesIdentifier = "DataSourceType_MyColleagues";
constexpr const char* kClassesIdentifier = "DataSourceType_MyClasses";
const ui::Color kLineGrey = ui::Color::white(204.0 / 256);

// A record without a valid classId stands for "no class joined". refreshTableView puts such a
// record in the list, and drawing, row height and selection all recognise it here.
bool isPlaceholder(const std::shared_ptr<ZQVClassInfoModel>& cls) {
  return !cls || !ZQVObjectUtil::isValidString(cls->classId);
}

// Empty when nobody is signed in; reloadDataSource compares this value at sending and at reply.
std::string signedInUserId() {
  auto user = ZQVUserInformation::loginUser();
  return user ? str(user->userId) : "";
}

}  // namespace communication_list_detail

using namespace communication_list_detail;

// --- The row ---

std::shared_ptr<ZQVCommunicationCell> ZQVCommunicationCell::initWithStyle(ui::TableViewCellStyle style,
                                                                          const std::string& reuseIdentifier,
                                                                          const ui::IndexPath& indexPath) {
  // build runs after construction and creates the subviews that showCellWithDataSource
  // dereferences, so cells should come from this factory.
  auto cell = std::make_shared<ZQVCommunicationCell>(style, reuseIdentifier);
  cell->build(indexPath);
  return cell;
}

// The order matters: the frame is set before createAccessImageView reads its height, and the title
// label exists before the separator can be aligned with it. Contents set here are only defaults,
// replaced when the row is shown.
void ZQVCommunicationCell::build(const ui::IndexPath& indexPath) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  const double width = rowWidth_;
  const double height = layoutL(49, 49, 44, 44);
  setFrame(ui::Rect(0, 0, width, height));
  // The icon is a square with 8 above and below it: a row of 49 gives 33. With a margin of 15 the
  // title then starts at 15 + 33 + 15 = 63.
  iconView_ = std::make_shared<ui::ImageView>(ui::Rect(layoutL(15, 15, 10, 10), 8, height - 16, height - 16));
  iconView_->setBackgroundColor(ui::Color::clear());
  iconView_->setImage(ui::Image::named("chat_camera_image"));
  contentView()->addSubview(iconView_);
  titleLabel_ = std::make_shared<ui::Label>(ui::Rect(iconView_->frame().maxX() + layoutL(15, 15, 10, 10), 0, 200, height));
  titleLabel_->setBackgroundColor(ui::Color::clear());
  titleLabel_->setFont(ui::Font::systemFont(layoutL(19, 18, 17, 17)));
  titleLabel_->setTextColor(ui::Color::white(19.0 / 256));
  contentView()->addSubview(titleLabel_);
  // The label ends 35 from the right edge, which leaves 13 before the arrow placed at 22 from that
  // edge.
  countLabel_ = std::make_shared<ui::Label>(ui::Rect(width - 135, 0, 100, height));
  countLabel_->setTextAlignment(ui::TextAlignment::Right);
  countLabel_->setFont(ui::Font::systemFont(layoutL(16, 16, 15, 15)));
  countLabel_->setTextColor(ui::Color::white(160.0 / 256));
  contentView()->addSubview(countLabel_);
  createAccessImageView();
  lineView_ = std::make_shared<ui::View>();
  lineView_->setBackgroundColor(kLineGrey);
  contentView()->addSubview(lineView_);
  setLineViewFrameWithViewHeight(height, true);
  if (indexPath.row == 0) {
    topLineView_ = std::make_shared<ui::View>(ui::Rect(0, 0, width, 0.5));
    topLineView_->setBackgroundColor(kLineGrey);
    contentView()->addSubview(topLineView_);
  }
}

void ZQVCommunicationCell::createAccessImageView() {
  accessImageView_ = std::make_shared<ui::ImageView>(ui::Image::named("cell_accessView"));
  // If the image can't be loaded, 8 by 13 keeps the arithmetic valid. In a row of 49 that puts the
  // top at (49 - 13) / 2 = 18.
  const ui::Size size = accessImageView_->image() ? accessImageView_->image()->size() : ui::Size{8, 13};
  accessImageView_->setFrame(
      ui::Rect(rowWidth_ - 22, (frame().height() - size.height) / 2, size.width, size.height));
  contentView()->addSubview(accessImageView_);
}

// The last row's line spans the full width, while other lines begin under the title. For a height
// of 49 and a title at 63, the line lies at y 48.5 and is rowWidth_ - 63 wide.
void ZQVCommunicationCell::setLineViewFrameWithViewHeight(double height, bool isLast) {
  const double x = isLast ? 0 : titleLabel_->frame().minX();
  lineView_->setFrame(ui::Rect(x, height - 0.5, rowWidth_ - x, 0.5));
}

// Cells are reused, so each drawn case sets the count text and separator again and either adds or
// removes the "no class" view. A type other than the two known ones leaves the cell as it was.
void ZQVCommunicationCell::showCellWithDataSource(const std::shared_ptr<ZQVClassInfoModel>& classInfo,
                                                  const ui::IndexPath& indexPath, ZQVCommunicationDataSourceType type,
                                                  const std::vector<std::shared_ptr<ZQVClassInfoModel>>& classes) {
  const double rowHeight = layoutL(49, 49, 44, 44);
  if (type == ZQVCommunicationDataSourceType::MyColleagues) {
    clearNoClassView();
    iconView_->setImage(ui::Image::named("communication_colleague"));
    titleLabel_->setText("我的同事");
    countLabel_->setText("");
    setLineViewFrameWithViewHeight(rowHeight, true);
    return;
  }
  if (type != ZQVCommunicationDataSourceType::MyClasses) return;
  if (isPlaceholder(classInfo)) {
    addNoClassView();
    countLabel_->setText("");
    // The height here has to match the one heightForRowAtIndexPath returns for a placeholder, or
    // the line would miss the bottom edge.
    setLineViewFrameWithViewHeight(layoutL(55, 55, 48, 48), true);
    return;
  }
  clearNoClassView();
  iconView_->setImage(ui::Image::named("communication_class"));
  titleLabel_->setText(classInfo->className);
  // A count that reads as 0 is left out: "32" shows as "32人", "0" as nothing.
  countLabel_->setText(sys::intValue(classInfo->userCount) != 0 ? classInfo->userCount + "人" : "");
  // With two classes, row 0 gets the indented line and row 1 the full one.
  setLineViewFrameWithViewHeight(rowHeight, indexPath.row + 1 == int(classes.size()));
}

// The view is built on first use and kept, so showing it again only attaches it. Icon and title
// are hidden because they occupy the same space; the count label is not touched, which is why the
// caller empties it.
void ZQVCommunicationCell::addNoClassView() {
  if (!noClassView_) {
    noClassView_ = std::make_shared<ui::View>(bounds());
    noClassView_->setBackgroundColor(ui::Color::clear());
    const ui::Font first = ui::Font::systemFont(layoutL(19, 18, 17, 17));
    const ui::Font second = ui::Font::systemFont(layoutL(16, 16, 15, 15));
    const double x = layoutL(15, 15, 10, 10);
    auto start = std::make_shared<ui::Label>();
    start->setText("开始加入班级");
    start->setFont(first);
    start->setTextColor(ui::Color::rgb256(99, 163, 9));
    const ui::Size startSize = ZQVCustomExtraUI::adjustWithFont(first, "开始加入班级", {frame().width(), 20});
    start->setFrame(ui::Rect(x, 3, startSize.width, 20));
    noClassView_->addSubview(start);
    auto keep = std::make_shared<ui::Label>();
    keep->setText("与同事、学生家长保持联系");
    keep->setFont(second);
    keep->setTextColor(ui::Color::white(160.0 / 256));
    const ui::Size keepSize = ZQVCustomExtraUI::adjustWithFont(second, "与同事、学生家长保持联系", {frame().width(), 16});
    // The first line covers 3 to 23 and the second 26 to 42, which fits the lower placeholder
    // height of 48.
    keep->setFrame(ui::Rect(x, start->frame().maxY() + 3, keepSize.width, 16));
    noClassView_->addSubview(keep);
  }
  if (!noClassView_->superview()) contentView()->addSubview(noClassView_);
  iconView_->setHidden(true);
  titleLabel_->setHidden(true);
}

// Detaches the view but keeps it in noClassView_ for the next placeholder. Icon and title must be
// shown again, or a reused cell would draw a class without its name.
void ZQVCommunicationCell::clearNoClassView() {
  if (noClassView_) noClassView_->removeFromSuperview();
  iconView_->setHidden(false);
  titleLabel_->setHidden(false);
}

// Only the first class is examined, since the placeholder stands alone in its list. The heights
// repeat those used for drawing in the cell, so both places must change together.
double ZQVCommunicationCell::heightForRowAtIndexPath(const ui::IndexPath&,
                                                     const std::vector<std::shared_ptr<ZQVClassInfoModel>>& classes,
                                                     ZQVCommunicationDataSourceType type) {
  if (type == ZQVCommunicationDataSourceType::MyClasses && (classes.empty() || isPlaceholder(classes.front()))) {
    return layoutL(55, 55, 48, 48);
  }
  return layoutL(49, 49, 44, 44);
}

// The 44 is also the height of the view that viewForHeaderInSection builds. Sections other than
// the classes get 0 there and no view.
double ZQVCommunicationCell::heightForHeaderInSection(int, ZQVCommunicationDataSourceType type) {
  return type == ZQVCommunicationDataSourceType::MyClasses ? 44 : 0;
}

std::shared_ptr<ui::View> ZQVCommunicationCell::viewForHeaderInSection(int, ZQVCommunicationDataSourceType type) {
  if (type != ZQVCommunicationDataSourceType::MyClasses) return nullptr;
  auto header = std::make_shared<ui::View>(ui::Rect(0, 0, sys::Device::screenWidth(), 44));
  header->setBackgroundColor(ui::Color::white(241.0 / 256));
  auto label = std::make_shared<ui::Label>(ui::Rect(layoutL(15, 15, 10, 10), 23, 200, 14));
  label->setText("我的班级");
  label->setFont(ui::Font::systemFont(layoutL(15, 15, 14, 14)));
  label->setTextColor(ui::Color::white(19.0 / 256));
  header->addSubview(label);
  return header;
}

// --- The screen ---

ZQVCommunicationListViewController::ZQVCommunicationListViewController() = default;

ZQVCommunicationListViewController::~ZQVCommunicationListViewController() = default;

// Replaces classes_ as a whole. Entries that are not JSON objects are skipped, so one malformed
// record doesn't lose the rest. Stored lists and server replies both pass through here and get the
// same treatment by teacherClassListWithClasses.
void ZQVCommunicationListViewController::setClassesFromRecords(const sys::Json& records) {
  std::vector<std::shared_ptr<ZQVClassInfoModel>> classes;
  for (const auto& record : records) {
    if (record.is_object()) classes.push_back(ZQVClassInfoModel::initDictionary(record));
  }
  classes_ = ZQVUserInfoModel::teacherClassListWithClasses(classes);
}

// Draws from stored data at once, so the screen has content before the request sent in
// viewWillAppear is answered. The fields are emptied first, and missing stored values simply leave
// them empty.
void ZQVCommunicationListViewController::viewDidLoad() {
  BaseTableViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::white(241.0 / 256));
  dataSource_.clear();
  classes_.clear();
  myColleagueCount_.clear();
  if (auto stored = ZQVUserDefaults::myColleagueCount()) {
    // The stored count may be a string or another JSON value; both become text. A value that reads
    // as 0 is not taken over, so no colleagues row appears for it.
    const std::string count = stored->is_string() ? stored->get<std::string>() : sys::describe(*stored);
    if (sys::intValue(count) != 0) myColleagueCount_ = count;
  }
  if (auto stored = ZQVUserDefaults::teacherClassList(); stored && stored->is_array()) setClassesFromRecords(*stored);
  // The observer is held by this screen, so its callback takes only a weak pointer; a strong one
  // would form a cycle and keep the screen alive.
  std::weak_ptr<ZQVCommunicationListViewController> weak = self<ZQVCommunicationListViewController>();
  // Signing out ends the wait; replies still under way belong to the user who left and are dropped
  // where they arrive.
  signOutObserver_ = sys::NotificationCenter::defaultCenter().addObserverForName(
      ZQVUserInformation::kLoginLogout, nullptr, [weak](const sys::Notification&) {
        if (auto self = weak.lock()) self->closeWaitView();
      });
  refreshTableView();
}

void ZQVCommunicationListViewController::viewWillAppear(bool animated) {
  BaseTableViewController::viewWillAppear(animated);
  reloadDataSource();
}

void ZQVCommunicationListViewController::reloadDataSource() {
  // The wait message appears only while the classes or the colleague count are missing. With both
  // on screen the refresh runs quietly behind the existing rows.
  if (classes_.empty() || sys::intValue(myColleagueCount_) == 0) showWaitWithMessage("加载数据...");
  // The request object is created once and used again on later appearances.
  if (!userCountRequest_) userCountRequest_ = ZQVClassAndColleagueInfoRequest::classAndColleagueInfoRequestNetWork();
  std::weak_ptr<ZQVCommunicationListViewController> weak = self<ZQVCommunicationListViewController>();
  // The id is taken now and captured by value. If user 7 sends the request and user 9 is signed in
  // when it ends, the two ids differ and the callback returns.
  const std::string userId = signedInUserId();
  // Every reply is handled; one for a user who signed out meanwhile is dropped.
  userCountRequest_->classAndColleagueInfoAction(
      [weak, userId](const sys::Json& reply) {
        auto self = weak.lock();
        // A reply for a user who is no longer signed in writes nothing and shows nothing.
        if (!self || userId.empty() || signedInUserId() != userId) return;
        self->userCountResult(reply);
      },
      [weak, userId](const sys::Error& error) {
        auto self = weak.lock();
        // There is no test for an empty id here: a request sent and failed with nobody signed in
        // still closes the wait view and shows the error.
        if (!self || signedInUserId() != userId) return;
        self->userCountFailReult(error);
      },
      [](const sys::Json&) {}, sys::Json{{"isClassUserCount", "1"}, {"isColleagueCount", "1"}, {"isCurUser", "1"}});
}

// The wait view is closed before the checks, so an unusable reply can't leave it open. A reply
// without a non-empty "data" object changes neither the fields nor the store.
void ZQVCommunicationListViewController::userCountResult(const sys::Json& reply) {
  closeWaitView();
  if (!reply.is_object() || !reply.contains("data")) return;
  const sys::Json& data = reply["data"];
  if (!data.is_object() || data.empty()) return;
  const auto count = data.find("colleagueCount");
  // Count and classes are treated differently when absent. A missing or null count clears the old
  // one, also in the store, whereas missing or empty classes leave the previous list in place.
  // {"colleagueCount": 5} alone thus gives "5" and the same classes as before.
  if (count == data.end() || count->is_null()) {
    myColleagueCount_.clear();
  } else {
    myColleagueCount_ = count->is_string() ? count->get<std::string>() : sys::describe(*count);
  }
  ZQVUserDefaults::setMyColleagueCount(sys::Json(myColleagueCount_));
  const auto classes = data.find("classes");
  if (classes != data.end() && classes->is_array() && !classes->empty()) {
    ZQVUserDefaults::setTeacherClassListWithArray(*classes);
    setClassesFromRecords(*classes);
  }
  refreshTableView();
}

// Rows already shown stay, because neither the fields nor dataSource_ are changed.
void ZQVCommunicationListViewController::userCountFailReult(const sys::Error& error) {
  closeWaitView();
  showErr(&error, "网络异常稍后重试");
}

// Rebuilds the sections from the fields, so callers update those first. The colleagues section
// comes first and needs a count above 0; the classes section is always present.
void ZQVCommunicationListViewController::refreshTableView() {
  dataSource_.clear();
  if (sys::intValue(myColleagueCount_) > 0) dataSource_.push_back({ZQVCommunicationDataSourceType::MyColleagues, {}});
  if (!classes_.empty()) {
    dataSource_.push_back({ZQVCommunicationDataSourceType::MyClasses, classes_});
  } else {
    // The empty record gives the section one row, which the cell draws as the invitation to join a
    // class. It must not be null, or the section would be classified as Other.
    dataSource_.push_back({ZQVCommunicationDataSourceType::MyClasses, {std::make_shared<ZQVClassInfoModel>()}});
  }
  // The table is created on the first call and reused later. This has to precede
  // addTableHeaderView, which dereferences it.
  if (!tableview()) {
    tableviewShow();
    tableview()->setTableFooterView(std::make_shared<ui::View>());
    tableview()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  }
  addTableHeaderView();
  tableview()->setFrame(
      ui::Rect(0, 0, sys::Device::screenWidth(), sys::Device::screenHeight() - 64 - 49));
  tableview()->reloadData();
}

// The strip of 20 sits above the colleagues row, which has no section header of its own. When
// classes come first, their 44 high header already gives the space, so a strip from an earlier
// refresh is removed.
void ZQVCommunicationListViewController::addTableHeaderView() {
  if (!dataSource_.empty() && dataSourceTypeWithDataSource(dataSource_.front()) == ZQVCommunicationDataSourceType::MyColleagues) {
    auto header = std::make_shared<ui::View>(ui::Rect(0, 0, sys::Device::screenWidth(), 20));
    header->setBackgroundColor(ui::Color::white(241.0 / 256));
    tableview()->setTableHeaderView(header);
  } else {
    tableview()->setTableHeaderView(nullptr);
  }
}

// A class section counts as such only if its first record exists; an empty list or a null first
// entry yields Other. The callbacks then give that section one row and no header.
ZQVCommunicationDataSourceType ZQVCommunicationListViewController::dataSourceTypeWithDataSource(const Section& section) {
  if (section.kind == ZQVCommunicationDataSourceType::MyColleagues) return section.kind;
  if (section.kind == ZQVCommunicationDataSourceType::MyClasses && !section.classes.empty() && section.classes.front()) {
    return section.kind;
  }
  return ZQVCommunicationDataSourceType::Other;
}

// Two with a colleagues section, otherwise one, whatever the number of classes.
int ZQVCommunicationListViewController::dataSourceTypeCount() const {
  bool colleagues = false;
  for (const auto& section : dataSource_) {
    if (dataSourceTypeWithDataSource(section) == ZQVCommunicationDataSourceType::MyColleagues) colleagues = true;
  }
  return colleagues ? 2 : 1;
}

// The navigation controller of the parent is preferred and the screen's own is the fallback. With
// neither, or with a null screen, nothing happens.
void ZQVCommunicationListViewController::pushViewController(const std::shared_ptr<ui::ViewController>& screen) {
  auto nav = parentNav();
  if (!nav) nav = navigationController();
  if (nav && screen) nav->pushViewController(screen, true);
}

int ZQVCommunicationListViewController::numberOfSectionsInTableView(ui::TableView&) {
  // The smaller number wins, so the table never asks for a section that dataSource_ lacks. Before
  // the first refresh the list is empty and the result is 0 although the type count is 1.
  return std::min<int>(dataSourceTypeCount(), int(dataSource_.size()));
}

// A class section has one row per record, the placeholder included; other sections have a single
// row. An index outside dataSource_ gives 0.
int ZQVCommunicationListViewController::tableViewNumberOfRowsInSection(ui::TableView&, int section) {
  if (section < 0 || section >= int(dataSource_.size())) return 0;
  const Section& entry = dataSource_[std::size_t(section)];
  if (dataSourceTypeWithDataSource(entry) == ZQVCommunicationDataSourceType::MyClasses) return int(entry.classes.size());
  return 1;
}

ui::TableViewCellPtr ZQVCommunicationListViewController::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                                       const ui::IndexPath& indexPath) {
  if (indexPath.section < 0 || indexPath.section >= int(dataSource_.size())) return nullptr;
  const Section& entry = dataSource_[std::size_t(indexPath.section)];
  const auto type = dataSourceTypeWithDataSource(entry);
  const char* identifier = type == ZQVCommunicationDataSourceType::MyColleagues ? kColleaguesIdentifier : kClassesIdentifier;
  auto cell = std::dynamic_pointer_cast<ZQVCommunicationCell>(tableView.dequeueReusableCellWithIdentifier(identifier));
  if (!cell) cell = ZQVCommunicationCell::initWithStyle(ui::TableViewCellStyle::Default, identifier, indexPath);
  // Stays null for the colleagues row, whose drawing doesn't read it. For classes, a row outside
  // the list also leaves it null, and the cell treats that as a placeholder.
  std::shared_ptr<ZQVClassInfoModel> cls;
  if (type == ZQVCommunicationDataSourceType::MyClasses && indexPath.row >= 0 && indexPath.row < int(entry.classes.size())) {
    cls = entry.classes[std::size_t(indexPath.row)];
  }
  cell->showCellWithDataSource(cls, indexPath, type, entry.classes);
  return cell;
}

std::optional<double> ZQVCommunicationListViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                          const ui::IndexPath& indexPath) {
  if (indexPath.section < 0 || indexPath.section >= int(dataSource_.size())) return 0.0;
  const Section& entry = dataSource_[std::size_t(indexPath.section)];
  return ZQVCommunicationCell::heightForRowAtIndexPath(indexPath, entry.classes, dataSourceTypeWithDataSource(entry));
}

std::optional<double> ZQVCommunicationListViewController::tableViewHeightForHeaderInSection(ui::TableView&, int section) {
  if (section < 0 || section >= int(dataSource_.size())) return 0.0;
  return ZQVCommunicationCell::heightForHeaderInSection(section, dataSourceTypeWithDataSource(dataSource_[std::size_t(section)]));
}

std::shared_ptr<ui::View> ZQVCommunicationListViewController::tableViewViewForHeaderInSection(ui::TableView&,
                                                                                             int section) {
  if (section < 0 || section >= int(dataSource_.size())) return nullptr;
  return ZQVCommunicationCell::viewForHeaderInSection(section, dataSourceTypeWithDataSource(dataSource_[std::size_t(section)]));
}

// The indexes are checked before each access to the lists. A tap on the placeholder row ends
// without a push, because there is no class to open.
void ZQVCommunicationListViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) {
  if (indexPath.section < 0 || indexPath.section >= int(dataSource_.size())) return;
  const Section& entry = dataSource_[std::size_t(indexPath.section)];
  const auto type = dataSourceTypeWithDataSource(entry);
  if (type == ZQVCommunicationDataSourceType::MyColleagues) {
    pushViewController(std::make_shared<ZQVMyColleaguesListViewController>());
    return;
  }
  if (type != ZQVCommunicationDataSourceType::MyClasses || indexPath.row < 0 || indexPath.row >= int(entry.classes.size())) {
    return;
  }
  const auto& cls = entry.classes[std::size_t(indexPath.row)];
  if (isPlaceholder(cls)) return;
  pushViewController(ZQVMyClassesListViewController::initWithClassModel(*cls));
}
