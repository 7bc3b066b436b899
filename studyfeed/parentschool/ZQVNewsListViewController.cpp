/*
 * Loads one category's articles page by page and shows them in a table. Loading runs in a chain:
 * content types first, then the article request, whose reply finishResult() turns into models and
 * hands to updateTablesource(), which stores the list, records the newest id, posts the unread
 * count and reloads the table. The flag reLoading_ decides at both ends whether a page replaces
 * the list or extends it: the request leaves out or sends the last id, and the reply starts from
 * an empty list or the current one. Replies come back through weak pointers, so a closed page
 * ignores them.
 */
#include "studyfeed/parentschool/ZQVNewsListViewController.h"

#include "foundation/ZQVCustomExtra.h"
#include "server/ZQVUserDefaults.h"
#include "studyfeed/parentschool/NewArticleHintView.h"
#include "studyfeed/parentschool/ZQVCacheWithNewsListClick.h"
#include "studyfeed/parentschool/ZQVContentTypeModel.h"
#include "studyfeed/parentschool/ZQVDiscoverDetailsViewController.h"
#include "studyfeed/parentschool/ZQVDiscoveryManager.h"
#include "studyfeed/parentschool/ZQVDiscoveryTableViewCell.h"
#include "studyfeed/parentschool/ZQVNewsModel.h"
#include "studyfeed/parentschool/ZQVSchoolWeb.h"
#include "studyfeed/parentschool/ZQVZazarirchoolRequests.h"
#include "sys/Device.h"
#include "sys/Json.h"
#include "sys/NotificationCenter.h"
#include "sys/Text.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

// The table has to exist before its style and frame are set, and loadData() comes last because it
// already clears and reloads that table.
void ZQVNewsListViewController::viewDidLoad() {
  BaseTableViewController::viewDidLoad();
  tableviewShow();
  createHeaderView();
  tableview()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  // The tab shows one category with its strip hidden and never tells its page that it appears:
  // the list takes the frame it has on screen from the start, down to the tab bar.
  tableview()->setFrame({0, 0, view()->frame().width(), sys::Device::screenHeight() - 64 - 49});
  loadData();
}

void ZQVNewsListViewController::viewWillAppear(bool animated) {
  BaseTableViewController::viewWillAppear(animated);
  if (tableview()) tableview()->setFrame({0, 0, view()->frame().width(), sys::Device::screenHeight() - 64 - 49});
  // Fetches nothing, but redrawing looks up read marks again, so an article opened meanwhile turns
  // grey.
  reLoadView();
}

void ZQVNewsListViewController::reLoadView() {
  // The page can be told to reload before its view has been loaded; there is no table then.
  if (!tableview()) return;
  sendNotificationToUnreadCount();
  tableview()->reloadData();
}

void ZQVNewsListViewController::loadData() {
  updateTablesource(std::nullopt);
  showWaitWithMessage("加载中...");
  requestContentType();
}

// The types come first because each model gets its type name while the article reply is being
// read. A failure or an empty list does not stop the chain: the articles are requested anyway and
// just have no type name.
void ZQVNewsListViewController::requestContentType() {
  contentTypeList_.clear();
  std::weak_ptr<ZQVNewsListViewController> weak = self<ZQVNewsListViewController>();
  ZQVDiscoveryManager::discoveryGetContentTypeBlock(
      [weak](std::optional<std::vector<std::shared_ptr<ZQVContentTypeModel>>> types, std::optional<sys::Error>) {
        auto page = weak.lock();
        if (!page) return;
        if (types && !types->empty()) page->contentTypeList_ = *types;
        // Runs once per reply, so a stored list of types followed by a fresh one starts the
        // article refresh twice.
        page->refreshLoad();
      });
}

// Without subscribed age bands there is nothing to ask for: the list is emptied, a hint shown, and
// both the wait view and the table's loading state are ended here, as no reply will do it.
void ZQVNewsListViewController::showEmptyBands() {
  updateTablesource(std::nullopt);
  addNoContentView("未选择年龄段，暂无内容");
  closeWaitView();
  testFinishedLoadData();
}

// Rereads the subscription each time, so a change of age bands takes effect with the next refresh.
void ZQVNewsListViewController::refreshLoad() {
  ageArea_ = ZQVUserDefaults::getSubscription();
  reLoading_ = true;
  pageSize_ = kPageSize;
  if (ageArea_.empty()) {
    showEmptyBands();
    return;
  }
  requestNetWork();
  clearPromptView();
}

void ZQVNewsListViewController::refreshLoadMoreLoad() {
  if (ageArea_.empty()) {
    showEmptyBands();
    return;
  }
  // Makes requestNetWork() send the last article's id and finishResult() append to the present
  // list.
  reLoading_ = false;
  ageArea_ = ZQVUserDefaults::getSubscription();
  pageSize_ = kPageSize;
  requestNetWork();
  clearPromptView();
}

void ZQVNewsListViewController::requestNetWork() {
  if (!categoryRequest_) categoryRequest_ = CategoryRequest::categoryRequestNetWork();
  // The newest id recorded by updateTablesource() for this category; "0" stands in when none is
  // stored.
  std::string maxId = ZQVUserDefaults::getMaxId(contentTypeId_).value_or("");
  if (maxId.empty()) maxId.assign(1, '0');
  // Empty asks for the first page. With articles 120 down to 111 loaded, the next page is asked
  // for with "111".
  const std::string lastId = reLoading_ || datasource_.empty() ? "" : datasource_.back()->contentId;
  // The page owns the request, so closures holding the page strongly could keep both alive.
  std::weak_ptr<ZQVNewsListViewController> weak = self<ZQVNewsListViewController>();
  categoryRequest_->categoryAction(
      [weak](const sys::Json& reply) {
        if (auto page = weak.lock()) page->finishResult(reply);
      },
      [weak](const sys::Error& error) {
        if (auto page = weak.lock()) page->failReult(error);
      },
      [weak](const sys::Json& stored) {
        // A refresh shows the stored first page at once; a next page ignores stored replies.
        if (auto page = weak.lock(); page && page->reLoading_) page->finishResult(stored);
      },
      {{"userId", ""}, {"contentTypeId", "0"}, {"pageSize", pageSize_}, {"maxId", maxId}, {"lastId", lastId}});
}

// Takes fresh replies and, during a refresh, stored ones too, so it may run twice for one request
// and has to give the right list each time.
void ZQVNewsListViewController::finishResult(const sys::Json& reply) {
  closeWaitView();
  const sys::Json* data = reply.is_object() && reply.contains("data") ? &reply["data"] : nullptr;
  // Missing, null, scalar and empty data all count as no data.
  const bool hasData = data && !data->is_null() && (data->is_object() || data->is_array()) && !data->empty();
  if (!hasData) {
    setAllLoad(false);
    // An empty reply does not wipe articles already on screen; the hint appears only when there is
    // nothing else to show.
    if (!datasource_.empty()) {
      testFinishedLoadData();
      return;
    }
    addNoContentView("当前没有任何内容");
    setAllLoad(true);
    testFinishedLoadData();
    return;
  }
  std::vector<std::shared_ptr<ZQVNewsModel>> list;
  // A refresh starts from an empty list, so the fresh page replaces the stored one shown before it
  // and no article appears twice.
  if (!reLoading_) list = datasource_;
  const sys::Json* contents =
      data->is_object() && data->contains("contents") && (*data)["contents"].is_array() ? &(*data)["contents"] : nullptr;
  std::size_t received = 0;
  if (contents) {
    // Counts entries as sent, before malformed ones are skipped, since it is compared with the
    // page size below. Ten entries with one unusable give nine rows but still count as a full
    // page.
    received = contents->size();
    for (const auto& item : *contents) {
      if (!item.is_object()) continue;
      auto model = ZQVNewsModel::initNSDictionary(item);
      model->setTypeNameWithTypeList(contentTypeList_);
      list.push_back(model);
    }
  }
  // Data without usable articles leaves the current list in place.
  if (!list.empty()) updateTablesource(list);
  // A short page is the last one: 7 of 10 ends the loading of more, 10 of 10 leaves it open.
  setAllLoad(!contents || received < std::size_t(pageSize_));
  ZQVDiscoveryManager::discoveryRedPointShow(false);
  testFinishedLoadData();
}

void ZQVNewsListViewController::failReult(const sys::Error&) {
  setAllLoad(false);
  testFinishedLoadData();
  // With articles on screen the error stays silent. The wait view needs no closing in that case,
  // because the finishResult() that filled the list has closed it.
  if (!datasource_.empty()) return;
  closeWaitView();
  addNoContentView("网络不给力");
}

// Every change of the list goes through here, so the recorded id, the posted count and the table
// stay in step. An empty list leaves the recorded id as it was.
void ZQVNewsListViewController::updateTablesource(const std::optional<std::vector<std::shared_ptr<ZQVNewsModel>>>& list) {
  datasource_ = list.value_or(std::vector<std::shared_ptr<ZQVNewsModel>>{});
  if (datasource_.size() == 1) {
    ZQVUserDefaults::setMaxId(datasource_[0]->contentId, contentTypeId_);
  } else if (datasource_.size() > 1) {
    const auto& first = datasource_[0];
    const auto& second = datasource_[1];
    // Compared as numbers, because as text "99" would rank above "100". First ids "118" and "125"
    // record "125".
    ZQVUserDefaults::setMaxId(first->contentIdValue() > second->contentIdValue() ? first->contentId : second->contentId,
                              contentTypeId_);
  }
  sendNotificationToUnreadCount();
  if (tableview()) tableview()->reloadData();
}

// Unread is the number of loaded articles minus the category's read marks: 20 loaded and 3 read
// posts "17". It changes as more pages load.
void ZQVNewsListViewController::sendNotificationToUnreadCount() {
  const long long read = sys::integerValue(ZQVCacheWithNewsListClick::allReadCountWithContentTypeId(contentTypeId_));
  sys::NotificationCenter::defaultCenter().post(
      kReadCountExchanged, nullptr,
      {{"unreadCount", std::to_string(static_cast<long long>(datasource_.size()) - read)}, {"contentName", contentName_}});
}

void ZQVNewsListViewController::shownewRecoommend(const std::string& count) {
  auto hint = std::make_shared<NewArticleHintView>();
  hint->setTabelview(tableview());
  hint->showView(count);
}

int ZQVNewsListViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) { return int(datasource_.size()); }

std::optional<double> ZQVNewsListViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  return ZQVDiscoveryTableViewCell::cellHeight();
}

ui::TableViewCellPtr ZQVNewsListViewController::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                              const ui::IndexPath& indexPath) {
  // The cast gives null both when no cell is waiting for reuse and when it is of another class;
  // either way a new one is made.
  auto cell = std::dynamic_pointer_cast<ZQVDiscoveryTableViewCell>(
      tableView.dequeueReusableCellWithIdentifier(ZQVDiscoveryTableViewCell::kIdentifier));
  if (!cell) cell = ZQVDiscoveryTableViewCell::create();
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  if (std::size_t(indexPath.row) < datasource_.size()) {
    auto& model = datasource_[std::size_t(indexPath.row)];
    // Read marks are looked up for the rows on screen only.
    if (!model->isRead) ZQVCacheWithNewsListClick::loadContentListClickCacheWithContentList(model.get());
    // Has to precede showcell(), which colours the row only in read mode.
    cell->enabelReadMode(true);
    cell->showcell(*model);
  }
  return cell;
}

void ZQVNewsListViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  BaseTableViewController::tableViewDidSelectRowAtIndexPath(tableView, indexPath);
  // A tap on a row that is no longer in the list is ignored.
  if (indexPath.row < 0 || std::size_t(indexPath.row) >= datasource_.size()) return;
  const auto& model = datasource_[std::size_t(indexPath.row)];
  // An article without an id marks "0" and opens all the same.
  ZQVCacheWithNewsListClick::insertCacheWithContentListClick(std::to_string(model->contentIdValue()), contentTypeId_);
  // The mark above uses the numeric id, while the article page gets the id as its original text.
  // The model's own isRead is not touched here; the row picks up the mark when the table is next
  // reloaded.
  auto page = std::make_shared<ZQVDiscoverDetailsViewController>();
  page->setShareTitle(model->contentTitle);
  page->setShareContent(model->contentPart);
  page->setContentId(model->contentId);
  page->setVersion(ZQVCustomExtra::getAppVersion());
  // Without a navigation controller nothing opens, though the mark is written and the event still
  // sent.
  if (auto navigation = parentNavi()) navigation->pushViewController(page, true);
  school_web::event("ArticleDetail");
}
