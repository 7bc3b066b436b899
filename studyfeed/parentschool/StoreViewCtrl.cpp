/*
 * Shows the favourites stored on the phone as table rows and brings them in line with the server
 * on request. Each loadData reads the cache into datasource_, which the table callbacks index; an
 * empty optional means there is nothing to show. A synchronisation runs in a fixed order: the
 * pending removals go first, then the list request and the upload go out side by side, and the
 * list reply is stored on the merge queue before the main queue reloads the rows. The steps after
 * the removals are static and are handed a weak screen, the owner and the request objects, so they
 * need no living screen. A timer held in uploadContentsTimer_ keeps a second synchronisation from
 * starting too soon.
 */
#include "studyfeed/parentschool/StoreViewCtrl.h"

#include <set>

#include "foundation/ZQVCustomExtraUI.h"
#include "foundation/ZQVNODataErrView.h"
#include "foundation/ZQVStringUtil.h"
#include "foundation/WebImage.h"
#include "server/BMNetWorkBase.h"
#include "server/ZQVCacheDB.h"
#include "server/ServerHooks.h"
#include "server/ZQVUserDefaults.h"
#include "studyfeed/parentschool/NewsDetailViewCtrl.h"
#include "studyfeed/parentschool/ZQVCacheWithFavarite.h"
#include "studyfeed/parentschool/ZQVNewsModel.h"
#include "studyfeed/parentschool/ZQVZazarirchoolRequests.h"
#include "sys/Device.h"
#include "sys/DispatchQueue.h"
#include "sys/MainLoop.h"
#include "sys/Json.h"
#include "sys/NotificationCenter.h"
#include "sys/Text.h"
#include "sys/Timer.h"
#include "ui/Application.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

namespace store_screen_detail {

// A reused row finds its views again by these numbers, so each must stay unique among the direct
// children of contentView. The separator and the chips carry no tag here because the cell keeps
// pointers to them.
constexpr long kPictureTag = 1, kTitleTag = 2, kSummaryTag = 3, kDotTag = 5;

// A missing id and an empty one both come back as nothing, so callers have one case to test. The
// synchronisation turns that into an empty owner string, which downloadFavarite takes to mean
// nobody.
std::optional<std::string> storeOwnerId() {
  auto id = signedInUserId();
  if (!id || id->empty()) return std::nullopt;
  return id;
}

// The merges of every synchronisation, one after another, outliving the screen that started them.
const std::shared_ptr<sys::DispatchQueue>& mergeQueue() {
  static const auto queue = sys::DispatchQueue::serial("FAVARITE_MERGE_QUEUE");
  return queue;
}

// Cuts at each comma and keeps empty pieces: "a,,b" gives "a", "" and "b", and an empty text gives
// one empty piece. After the last piece start is size + 1, which ends the loop. showLabelIcon
// drops the empty pieces later.
std::vector<std::string> splitTags(const std::string& text) {
  std::vector<std::string> tags;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    tags.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return tags;
}

// Searches direct children and stops at the first one with the tag. The result is null when there
// is none, and also when that child is not a T, in which case the caller makes a new view.
template <class T>
std::shared_ptr<T> taggedView(ui::View& parent, long tag) {
  for (const auto& child : parent.subviews())
    if (child->tag() == tag) return std::dynamic_pointer_cast<T>(child);
  return nullptr;
}

}  // namespace store_screen_detail


// --- Row ---

std::string ZQVNewsTableViewCell::labelImageName(const std::string& tag) {
  // The position in this list picks the picture: "心理" at index 0 gives img_tag_bg1 and "观念" at
  // index 8 gives img_tag_bg9. Reordering the words changes their pictures, and the loop bound of
  // 9 has to follow the length of the list. Other words get img_tag_bg10.
  static const char* const kWords[] = {"心理", "生理", "行为", "安全", "亲子", "故事", "益智", "政策", "观念"};
  for (int i = 0; i < 9; ++i)
    if (tag == kWords[i]) return "img_tag_bg" + std::to_string(i + 1);
  return "img_tag_bg10";
}

// The frame has to be set first, because showImageCell works out its label widths from
// frame().width().
void ZQVNewsTableViewCell::showcell(const ZQVNewsModel& model) {
  const double W = sys::Device::screenWidth();
  setFrame({0, 0, W, 95});
  showImageCell(model);
  showLabelIcon(store_screen_detail::splitTags(model.tag));
  // A reused row keeps the line it was given the first time.
  if (!separator_) {
    separator_ = std::make_shared<ui::View>();
    separator_->setBackgroundColor(ui::Color::white(0.796875));
    contentView()->addSubview(separator_);
  }
  // Half a point high at 94.5, so the line ends exactly at the row's height of 95.
  separator_->setFrame(ui::Rect(10, 94.5, frame().width(), 0.5));
}

// Fills a new or a reused row. Each view is looked up by its tag and built only when it is not
// there yet; texts, picture and read state are set on each call, so nothing of the previous
// article stays behind.
void ZQVNewsTableViewCell::showImageCell(const ZQVNewsModel& model) {
  auto content = contentView();
  const double width = frame().width();
  auto picture = store_screen_detail::taggedView<ui::ImageView>(*content, store_screen_detail::kPictureTag);
  if (!picture) {
    picture = std::make_shared<ui::ImageView>(ui::Rect(10, 10, 75, 75));
    picture->setTag(store_screen_detail::kPictureTag);
    picture->setCornerRadius(3);
    picture->setClipsToBounds(true);
    content->addSubview(picture);
  }
  setImageWithServerURL(picture, model.imgUrl, ui::Image::named("zy_mr"));
  auto title = store_screen_detail::taggedView<ui::Label>(*content, store_screen_detail::kTitleTag);
  if (!title) {
    title = std::make_shared<ui::Label>(ui::Rect(95, 5, width - 105, 30));
    title->setTag(store_screen_detail::kTitleTag);
    title->setFont(ui::Font::boldSystemFont(16));
    title->setTextAlignment(ui::TextAlignment::Left);
    title->setBackgroundColor(ui::Color::clear());
    title->setTextColor(ui::Color::rgb255(52, 52, 52));
    content->addSubview(title);
  }
  title->setText(model.contentTitle);
  // The summary's height depends on its text, so it is measured again for each article. On a row
  // 320 wide the text is measured against 215 by 40, and the label starts at y 35, right under the
  // title.
  const ui::Size size = ZQVCustomExtraUI::adjustWithFont(ui::Font::systemFont(14), model.contentPart, {width - 105, 40});
  auto summary = store_screen_detail::taggedView<ui::Label>(*content, store_screen_detail::kSummaryTag);
  if (!summary) {
    summary = std::make_shared<ui::Label>(ui::Rect(95, title->frame().maxY(), size.width - 2, size.height));
    summary->setTag(store_screen_detail::kSummaryTag);
    summary->setNumberOfLines(0);
    summary->setFont(ui::Font::systemFont(14));
    summary->setBackgroundColor(ui::Color::clear());
    summary->setTextColor(ui::Color::rgb255(117, 117, 117));
    content->addSubview(summary);
  } else {
    summary->setFrame({95, title->frame().maxY(), size.width, size.height});
  }
  summary->setText(model.contentPart);
  auto dot = store_screen_detail::taggedView<ui::View>(*content, store_screen_detail::kDotTag);
  if (!dot) {
    // Covers x 78 to 88 and y 8 to 18, over the top right corner of the picture, which ends at x
    // 85 and starts at y 10. It is added after the picture, so it is drawn on top. A radius of 5
    // on a side of 10 makes it round.
    dot = std::make_shared<ui::View>(ui::Rect(78, 8, 10, 10));
    dot->setTag(store_screen_detail::kDotTag);
    dot->setBackgroundColor(ui::Color::red());
    dot->setCornerRadius(5);
    // Starts hidden because setContentIsReadWithTitleLabel leaves the dot alone while read mode is
    // off.
    dot->setHidden(true);
    content->addSubview(dot);
  }
  setContentIsReadWithTitleLabel(*title, *summary, dot.get(), model.isRead);
}

void ZQVNewsTableViewCell::showNoImageCell(const ZQVNewsModel& model) {
  const double W = sys::Device::screenWidth();
  setBackgroundColor(ui::Color::white());
  contentView()->setBackgroundColor(ui::Color::white());
  auto title = std::make_shared<ui::Label>(ui::Rect(15, 10, 290, 30));
  title->setFont(ui::Font::boldSystemFont(17));
  title->setTextColor(ui::Color::rgb255(52, 52, 52));
  title->setText(model.contentTitle);
  // Measured for the screen width less 15 on either side, so 290 by 55 on a screen 320 wide. The
  // label then starts at y 40, where the title ends.
  const ui::Size size = ZQVCustomExtraUI::adjustWithFont(ui::Font::systemFont(15), model.contentPart, {W - 30, 55});
  auto summary = std::make_shared<ui::Label>(ui::Rect(15, title->frame().maxY(), size.width, size.height));
  summary->setNumberOfLines(0);
  summary->setFont(ui::Font::systemFont(15));
  summary->setTextColor(ui::Color::rgb255(117, 117, 117));
  summary->setText(model.contentPart);
  auto dot = std::make_shared<ui::View>(ui::Rect(85, 10, 10, 10));
  dot->setBackgroundColor(ui::Color::red());
  dot->setCornerRadius(5);
  for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{title, summary, dot})
    contentView()->addSubview(view);
  setContentIsReadWithTitleLabel(*title, *summary, dot.get(), model.isRead);
}

// Lays the chips from right to left, so the first tag stands furthest right. Each takes its text
// width plus 14 and a gap of 5: on a screen 320 wide, two words of width 20 start at x 281 and x
// 242. Empty words take no room.
void ZQVNewsTableViewCell::showLabelIcon(const std::vector<std::string>& tags) {
  setBackgroundColor(ui::Color::white());
  contentView()->setBackgroundColor(ui::Color::white());
  // A reused row still carries the chips of the article it showed before. They must leave the view
  // before the list is cleared, since this list is how the cell finds them.
  for (const auto& chip : labelImageArr_) chip->removeFromSuperview();
  labelImageArr_.clear();
  labelImageArr_.reserve(3);
  double x = sys::Device::screenWidth();
  for (const auto& word : tags) {
    if (word.empty()) continue;
    const double m = ZQVCustomExtraUI::adjustWithFont(ui::Font::systemFont(10), word, {290, 15}).width;
    x = x - (m + 14) - 5;
    auto picture = ui::Image::named(labelImageName(word));
    if (picture) picture = picture->stretchableImage(10, 8);
    // Without a picture the holder takes the size of the text box, so the word still has its
    // place.
    const ui::Size chipSize = picture ? picture->size() : ui::Size{m + 14, 15};
    auto holder = std::make_shared<ui::View>(ui::Rect(x, 70, chipSize.width, chipSize.height));
    holder->setBackgroundColor(ui::Color::clear());
    auto image = std::make_shared<ui::ImageView>(ui::Rect(0, 0.5, m + 14, 15));
    image->setImage(picture);
    auto label = std::make_shared<ui::Label>(ui::Rect(0, 0, m + 14, 15));
    label->setText(word);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setTextColor(ui::Color::white());
    label->setFont(ui::Font::systemFont(10));
    holder->addSubview(image);
    holder->addSubview(label);
    contentView()->addSubview(holder);
    labelImageArr_.push_back(holder);
  }
}

void ZQVNewsTableViewCell::setContentIsReadWithTitleLabel(ui::Label& title, ui::Label& content, ui::View* dot,
                                                         bool isRead) {
  // With read mode off the colours and the dot stay as the caller made them. Callers therefore
  // switch the mode on before they fill the row.
  if (!enabelReadMode_) return;
  title.setTextColor(isRead ? ui::Color::lightGray() : ui::Color::rgb255(52, 52, 52));
  // The summary is grey whether read or not; the title's colour and the dot are what tell the two
  // states apart.
  content.setTextColor(ui::Color::lightGray());
  if (dot) dot->setHidden(isRead);
}

// --- Screen ---

void StoreViewCtrl::viewDidLoad() {
  BaseTableViewController::viewDidLoad();
  // Runs before the first load, so that favourites kept while nobody was signed in already belong
  // to the signed-in user when the rows are read.
  ZQVCacheWithFavarite::updateFavariteContentCache();
  view()->setBackgroundColor(ui::Color::white());
  initialization();
  tableviewShow();
  tableview()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
  tableview()->setFrame({0, 0, sys::Device::screenWidth(), sys::Device::screenHeight() - 64});
  std::weak_ptr<StoreViewCtrl> weak = self<StoreViewCtrl>();
  // Coming back to the foreground refreshes the list again. The screen is captured weakly, so the
  // observer does not keep it alive and a late notification does nothing.
  activeObserver_ = sys::NotificationCenter::defaultCenter().addObserverForName(
      ui::Application::kDidBecomeActiveNotification, nullptr, [weak](const sys::Notification&) {
        if (auto screen = weak.lock()) screen->refreshLoad();
      });
  refreshLoad();
}

// pageSize_ is the number of rows held, not the length of a page: updateTablesource sets it to the
// size of the list. totalOfPage_ is the number of stored marks, and finishResult compares the two.
void StoreViewCtrl::initialization() {
  pageSize_ = 0;
  totalOfPage_ = static_cast<long long>(ZQVUserDefaults::getConnection().size());
}

void StoreViewCtrl::viewWillAppear(bool animated) {
  BaseTableViewController::viewWillAppear(animated);
  setNavBarWithTitle(kTitle);
  setNavBarBackItem();
  navRightBtn();
  // Brings the marks into one shape and sets them all to read. An entry may be a bare id or
  // already an object: "12" becomes {"contentID": "12", "isRead": true}, and an object keeps its
  // contentID but loses its other fields.
  sys::Json marks = sys::Json::array();
  for (const auto& entry : ZQVUserDefaults::getConnection())
    marks.push_back({{"contentID", entry.is_object() ? entry.value("contentID", sys::Json()) : entry}, {"isRead", true}});
  ZQVUserDefaults::setConnection(marks);
  // The cache is read again at each appearance, so a favourite removed on the article's own screen
  // is gone from the list on the way back.
  loadData();
}

void StoreViewCtrl::navRightBtn() {
  // Asked again at each appearance, so the button turns up once somebody has signed in.
  if (!store_screen_detail::storeOwnerId()) return;
  std::weak_ptr<StoreViewCtrl> weak = self<StoreViewCtrl>();
  setNavBarRightItemWithImg(ui::Image::named("refresh"), [weak] {
    if (auto screen = weak.lock()) screen->requestWithCancelConnectionIdToServer();
  });
}

// Shows what the cache holds now and takes down the progress display, which makes it the common
// end of a merge, a failed list request and a synchronisation without a user. The cache answers
// nothing both for no rows and for a failed read, so both lead to the no-content view. It touches
// views, so background work has to come here through the main queue.
void StoreViewCtrl::loadData() {
  hideHud();
  datasource_.reset();
  auto favourites = ZQVCacheWithFavarite::loadFavariteContentCache();
  if (favourites) {
    datasource_ = favourites;
    if (dataErrView_) dataErrView_->setHidden(true);
    if (tableview()) tableview()->reloadData();
    return;
  }
  // datasource_ is empty by now, so this reload clears the old rows from under the no-content
  // view.
  if (tableview()) tableview()->reloadData();
  addNOContentVIew();
}

void StoreViewCtrl::addNOContentVIew() {
  if (!dataErrView_) {
    dataErrView_ = ZQVNODataErrView::storeNoDataErrViewBolck();
    view()->addSubview(dataErrView_);
  }
  dataErrView_->setHidden(false);
}

int StoreViewCtrl::tableViewNumberOfRowsInSection(ui::TableView&, int) {
  return datasource_ ? int(datasource_->size()) : 0;
}

// Must agree with the height showcell gives the row, on which the separator's position also rests.
std::optional<double> StoreViewCtrl::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) { return 95; }

ui::TableViewCellPtr StoreViewCtrl::tableViewCellForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<ZQVNewsTableViewCell>(
      tableView.dequeueReusableCellWithIdentifier(ZQVNewsTableViewCell::kIdentifier));
  if (!cell)
    cell = std::make_shared<ZQVNewsTableViewCell>(ui::TableViewCellStyle::Default, ZQVNewsTableViewCell::kIdentifier);
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  cell->enabelReadMode(true);
  // A negative row turns into a huge number in the cast, so this one comparison rejects both ends.
  if (datasource_ && std::size_t(indexPath.row) < datasource_->size()) {
    auto& model = (*datasource_)[std::size_t(indexPath.row)];
    // Whatever is listed here counts as read, so showcell draws a grey title and no dot. The mark
    // goes on the shared model, which is the object later handed to the detail screen.
    model->isRead = true;
    cell->showcell(*model);
  }
  return cell;
}

void StoreViewCtrl::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  BaseTableViewController::tableViewDidSelectRowAtIndexPath(tableView, indexPath);
  if (!datasource_ || indexPath.row < 0 || std::size_t(indexPath.row) >= datasource_->size()) return;
  const auto& model = (*datasource_)[std::size_t(indexPath.row)];
  // Ids past 2^31 stay whole; one that is not all digits opens as the number it starts with.
  auto screen = NewsDetailViewCtrl::initWithContentId(model->contentIdValue());
  screen->setNewsModel(model);
  if (auto navigation = navigationController()) navigation->pushViewController(screen, true);
}

// Starts a synchronisation. Pending removals must reach the server before the list is fetched,
// otherwise the reply would still contain the favourites just removed.
void StoreViewCtrl::requestWithCancelConnectionIdToServer() {
  if (!ZQVUserDefaults::isLogin()) {
    showErr(nullptr, "你当前未登录");
    return;
  }
  if (!BMNetWorkBase::reachabilityChanged()) {
    showErr(nullptr, "网络异常稍后重试");
    return;
  }
  // Comes after the other checks because a successful call starts the guard. A press refused for
  // want of a login or a network therefore costs no waiting time.
  if (!timerActionWithContinue()) return;
  // The removals sent are the owner's own, the user the favourites are fetched for.
  const std::string owner = store_screen_detail::storeOwnerId().value_or("");
  const sys::Json cancelled = owner.empty() ? sys::Json::array() : ZQVUserDefaults::cancelFavariteContentIDs(owner);
  // With nothing to remove, or with nobody signed in, the removal request is skipped and the next
  // step follows at once.
  if (cancelled.empty()) {
    downloadFavarite();
    return;
  }
  // The rest of the synchronisation follows the removals for the same user, also when the parent
  // has left this screen by the time the server took them.
  std::weak_ptr<StoreViewCtrl> weak = self<StoreViewCtrl>();
  auto request = CancelConnectionRequest::cancelConnectionRequestNetWork();
  // The callbacks hold the request itself and copies of the list and upload pointers, so all three
  // outlive the screen. When the server refuses, the ids stay stored and nothing further is sent;
  // a new attempt is possible once the guard has run out.
  request->cancelConnectionAction(
      [weak, request, owner, cancelled, list = listRequest(), upload = uploadRequest()](const sys::Json&) {
        // Only what the server took: removals made meanwhile, or another parent's, still wait.
        ZQVUserDefaults::removeCancelFavariteContentIDs(cancelled, owner);
        downloadFavarite(weak, owner, list, upload);
      },
      [request](const sys::Error&) {}, nullptr, {{"userId", owner}, {"contentIds", cancelled}});
}

void StoreViewCtrl::downloadFavarite() {
  downloadFavarite(self<StoreViewCtrl>(), store_screen_detail::storeOwnerId().value_or(""), listRequest(),
                   uploadRequest());
}

// Sends the list request and, without waiting for its reply, the upload. An empty owner sends
// nothing and just shows the local rows.
void StoreViewCtrl::downloadFavarite(const std::weak_ptr<StoreViewCtrl>& weak, const std::string& owner,
                                     const std::shared_ptr<ConnectionListRequest>& list,
                                     const std::shared_ptr<ConnectionRequest>& upload) {
  auto screen = weak.lock();
  if (owner.empty()) {
    if (screen) screen->loadData();
    return;
  }
  if (screen) screen->showHudInView(screen->view(), "正在同步...");
  // The favourites asked for are this user's, whoever is signed in when the reply is merged, and
  // they are stored even when the parent has left this screen before the reply came.
  list->connectionListAction(
      [weak, owner](const sys::Json& reply) {
        // The merge writes on a queue of its own, one article after another.
        store_screen_detail::mergeQueue()->async([weak, reply, owner] { mergeFavourites(weak, reply, owner); });
        // Releases the guard 5 seconds after the list reply. A reply 2 seconds after the press
        // frees the button at about 7 seconds; without a reply the timer does it at 15.
        sys::MainLoop::shared().postDelayed(kReleaseAfterList, [weak] {
          if (auto later = weak.lock()) later->cancelTime();
        });
      },
      [weak](const sys::Error&) {
        if (auto later = weak.lock()) later->loadData();
      },
      nullptr, {{"userId", owner}, {"lastId", "0"}, {"pageSize", "100"}});
  // The upload goes out under the signed-in user's session: only while that is still the owner.
  if (signedInUserId() == owner) uploadWithUploadContentIDs(weak, upload);
}

void StoreViewCtrl::connectionListFinishResult(const sys::Json& reply) {
  connectionListFinishResult(reply, ZQVCacheDB::userID());
}

void StoreViewCtrl::connectionListFinishResult(const sys::Json& reply, const std::string& owner) {
  mergeFavourites(self<StoreViewCtrl>(), reply, owner);
}

void StoreViewCtrl::mergeFavourites(const std::weak_ptr<StoreViewCtrl>& weak, const sys::Json& reply,
                                    const std::string& owner) {
  // Storing is finished before the reload is posted, so loadData sees the merged rows. It runs on
  // the caller's thread, which is the merge queue during a synchronisation, while the screen is
  // touched on the main queue.
  storeFavourites(reply, owner);
  sys::mainQueue().async([weak] {
    if (auto screen = weak.lock()) screen->loadData();
  });
}

void StoreViewCtrl::storeFavourites(const sys::Json& reply, const std::string& owner) {
  // A reply without an object under "data" holding an array of "contents" stores nothing and
  // leaves the present rows as they are.
  const sys::Json* data = reply.is_object() && reply.contains("data") ? &reply["data"] : nullptr;
  if (!data || !data->is_object() || data->empty() || !data->contains("contents") || !(*data)["contents"].is_array())
    return;
  // A favourite the parent removed after the removals went out is still on the server's list; it
  // stays removed here until the next synchronisation tells the server.
  std::set<std::string> removed;
  // The ids are compared as text, since the model's contentId is a string.
  for (const auto& id : ZQVUserDefaults::cancelFavariteContentIDs(owner)) removed.insert(sys::describe(id));
  for (const auto& item : (*data)["contents"]) {
    if (!item.is_object()) continue;
    auto model = ZQVNewsModel::initNSDictionary(item);
    // The merge adds or replaces one article at a time. Local favourites missing from the reply
    // are not deleted, which matters because the request asks for no more than 100.
    if (!removed.count(model->contentId)) ZQVCacheWithFavarite::insertFavariteContentCache(*model, owner);
  }
}

void StoreViewCtrl::uploadWithUploadContentIDs() { uploadWithUploadContentIDs(self<StoreViewCtrl>(), uploadRequest()); }

void StoreViewCtrl::uploadWithUploadContentIDs(const std::weak_ptr<StoreViewCtrl>& weak,
                                               const std::shared_ptr<ConnectionRequest>& upload) {
  // Repeated here because the user may have signed in after the screen was loaded; the ids read
  // next then include the favourites kept before that.
  ZQVCacheWithFavarite::updateFavariteContentCache();
  // Without local favourites nothing is uploaded, and the list request alone takes down the
  // progress display.
  if (auto ids = ZQVCacheWithFavarite::loadFavariteWithAllContentID()) requestWithConnectionIdToServer(weak, upload, *ids);
}

void StoreViewCtrl::requestWithConnectionIdToServer(const std::vector<std::string>& contentIds) {
  requestWithConnectionIdToServer(self<StoreViewCtrl>(), uploadRequest(), contentIds);
}

void StoreViewCtrl::requestWithConnectionIdToServer(const std::weak_ptr<StoreViewCtrl>& weak,
                                                    const std::shared_ptr<ConnectionRequest>& upload,
                                                    const std::vector<std::string>& contentIds) {
  sys::Json ids = sys::Json::array();
  for (const auto& id : contentIds) ids.push_back(id);
  upload->connectionAction(
      [weak](const sys::Json&) {
        // Either request may finish first, and the first one to do so hides the progress display.
        // The notice below needs no screen, so it appears even when the parent has moved on.
        if (auto screen = weak.lock()) screen->hideHud();
        ZQVStringUtil::showNotice("同步成功");
      },
      [weak](const sys::Error& error) {
        if (auto screen = weak.lock()) screen->hideHud();
        // The general notice is the fallback for when showErrorMsgWithError answers false.
        if (!ZQVStringUtil::showErrorMsgWithError(&error)) ZQVStringUtil::showNotice("同步失败, 请稍后再试");
      },
      nullptr, {{"contentIds", ids}});
}

const std::shared_ptr<ConnectionListRequest>& StoreViewCtrl::listRequest() {
  if (!connectionListRequest_) connectionListRequest_ = ConnectionListRequest::connectionListRequestNetWork();
  return connectionListRequest_;
}

const std::shared_ptr<ConnectionRequest>& StoreViewCtrl::uploadRequest() {
  if (!connectionRequest_) connectionRequest_ = ConnectionRequest::connectionRequestNetWork();
  return connectionRequest_;
}

// The timer pointer is itself the guard: while it is set, further attempts get false. The timer
// fires once and clears the pointer through cancelTime.
bool StoreViewCtrl::timerActionWithContinue() {
  if (uploadContentsTimer_) return false;
  std::weak_ptr<StoreViewCtrl> weak = self<StoreViewCtrl>();
  uploadContentsTimer_ = sys::Timer::scheduled(kGuardSeconds, false, [weak](sys::Timer&) {
    if (auto screen = weak.lock()) screen->cancelTime();
  });
  return true;
}

// Stops the timer before letting go of it, so that it cannot fire later. Calling this with no
// timer set does nothing.
void StoreViewCtrl::cancelTime() {
  if (uploadContentsTimer_) uploadContentsTimer_->invalidate();
  uploadContentsTimer_.reset();
}

void StoreViewCtrl::finishResult(const sys::Json& reply) {
  std::vector<std::shared_ptr<ZQVNewsModel>> rows;
  if (pageSize_ > 1 && datasource_) rows = *datasource_;
  const sys::Json* data = reply.is_object() && reply.contains("data") ? &reply["data"] : nullptr;
  if (data && data->is_object() && data->contains("pageData") && (*data)["pageData"].is_array())
    for (const auto& item : (*data)["pageData"])
      if (item.is_object()) rows.push_back(ZQVNewsModel::initNSDictionary(item));
  // Must come before setAllLoad, because it brings pageSize_ up to the new number of rows. With 20
  // marks stored, 20 rows count as everything loaded.
  updateTablesource(rows);
  setAllLoad(pageSize_ >= totalOfPage_);
  testFinishedLoadData();
}

void StoreViewCtrl::failReult(const sys::Error&) {
  testFinishedLoadData();
  // Rows already on show stay after a failure; the no-content view appears only when there are
  // none.
  if (!datasource_ || datasource_->empty()) addNOContentVIew();
}

// Keeps pageSize_ in step with the rows. Unlike loadData it can leave datasource_ set but empty,
// which is why failReult tests for both.
void StoreViewCtrl::updateTablesource(const std::vector<std::shared_ptr<ZQVNewsModel>>& list) {
  datasource_ = list;
  pageSize_ = static_cast<long long>(list.size());
  if (tableview()) tableview()->reloadData();
}

// The comma depends on what has been joined so far, so empty items at the start leave no trace:
// "", "a", "b" gives "a,b", while "a", "", "b" gives "a,,b".
std::string StoreViewCtrl::arrToString(const std::vector<std::string>& items) {
  std::string joined;
  for (const auto& item : items) joined += (joined.empty() ? "" : ",") + item;
  return joined;
}
