/*
 * Loads a list of questions over the network and shows it as a table, with a help bar on the same
 * screen. viewDidLoad sets up the table, starts the request and adds the bar; the reply goes to
 * showReply, which turns it into rows, replaces dataSource_ and reloads the table. The table
 * callbacks then read dataSource_ by row number, so it should change only together with a reload.
 * Tapping a row pushes a details screen carrying that row's id and text.
 */
#include "settings/screens/ZQVClientHelpListViewController.h"

#include "foundation/ZQVCustomExtra.h"
#include "settings/FeedBackRequest.h"
#include "settings/ZQVClientHelpBotVIew.h"
#include "settings/ZQVSettingWebRules.h"
#include "settings/screens/ZQVClientHelpDetailsViewController.h"
#include "settings/screens/ZQVClientHelpTableViewCell.h"
#include "settings/screens/ZQVFeedBackViewController.h"
#include "sys/Device.h"
#include "sys/Json.h"
#include "sys/Text.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/WebView.h"

std::shared_ptr<ZQVClientHelpBotVIew> ZQVClientHelpListViewController::makeHelpBar(
    const std::shared_ptr<BaseViewController>& screen, std::shared_ptr<ui::WebView>& callWebView) {
  auto bar = ZQVClientHelpBotVIew::create();
  // The screen owns the bar and the bar keeps these blocks, so a strong pointer in them would form
  // a cycle and the screen would never be freed.
  std::weak_ptr<BaseViewController> weak = screen;
  auto* webViewSlot = &callWebView;  // a member of the screen: used only while the screen lives
  bar->setCallClientHelpBlock([weak, webViewSlot] {
    if (auto shown = weak.lock()) ZQVSettingWebRules::callHotline(*shown->view(), *webViewSlot);
  });
  bar->setFeedBackClientHelpBlock([weak] {
    auto shown = weak.lock();
    if (!shown) return;
    // A screen outside a navigation controller has nothing to push onto, and the tap then does
    // nothing.
    if (auto navigation = shown->navigationController())
      navigation->pushViewController(std::make_shared<ZQVFeedBackViewController>(), true);
  });
  return bar;
}

const std::shared_ptr<ZQVClientHelpBotVIew>& ZQVClientHelpListViewController::clientHelpBotView() {
  // Built on first use and then kept, so later calls return the same bar. The hotline block holds
  // the address of callWebView_, which is why that has to be a member and not a local.
  if (!clientHelpBotView_) clientHelpBotView_ = makeHelpBar(self<BaseViewController>(), callWebView_);
  return clientHelpBotView_;
}

void ZQVClientHelpListViewController::viewDidLoad() {
  BaseTableViewController::viewDidLoad();
  tableviewShow();
  tableview()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  // Each row's height measures its question, so only the rows shown are measured; the others
  // count as a one-line question until they come on screen.
  tableview()->setEstimatedRowHeight(ZQVClientHelpTableViewCell::cellH("问"));
  // The height is fixed when the screen loads: on a screen 667 points high the table gets 667 − 64
  // − 49 = 554.
  tableview()->setFrame({0, 0, sys::Device::screenWidth(), sys::Device::screenHeight() - 64 - 49});
  loadDataSource();
  view()->addSubview(clientHelpBotView());
}

void ZQVClientHelpListViewController::viewWillAppear(bool animated) {
  BaseTableViewController::viewWillAppear(animated);
  setNavBarWithTitle("帮助与客服");
  setNavBarBackItem();
}

void ZQVClientHelpListViewController::loadDataSource() {
  showWaitWithMessage("加载中...");
  // The reply may come after the user has left. With a weak pointer it is then dropped instead of
  // keeping the screen alive.
  std::weak_ptr<ZQVClientHelpListViewController> weak = self<ZQVClientHelpListViewController>();
  auto request = FeedBackRequest::feedBackRequestNetWork();
  // Both callbacks also capture the request itself, which keeps it alive for as long as they are
  // held, after this method has returned.
  request->feedListAction(
      [weak, request](const sys::Json& reply) {
        if (auto list = weak.lock()) {
          list->closeWaitView();
          list->showReply(reply);
        }
      },
      [weak, request](const sys::Error& error) {
        if (auto list = weak.lock()) {
          list->closeWaitView();
          // dataSource_ isn't touched on failure, so the table keeps the rows it had.
          list->showErr(&error, "网络异常稍后重试");
        }
      },
      nullptr);
}

void ZQVClientHelpListViewController::showReply(const sys::Json& reply) {
  std::vector<ZQVSettingCellShowModel> rows;
  const auto data = reply.is_object() ? reply.find("data") : reply.end();
  // The order of the tests matters: the iterator is dereferenced only once it is known to point at
  // an entry of an object.
  if (reply.is_object() && data != reply.end() && data->is_array()) {
    rows.reserve(data->size());
    for (const auto& question : *data) {
      // Other elements are passed over, so there can be fewer rows than elements: an object, a
      // number and an object give two rows.
      if (!question.is_object()) continue;
      // A missing key gives an empty string and the question still gets its row. A value that
      // isn't a string, such as a numeric id, is turned into text by sys::describe.
      auto text = [&](const char* key) {
        auto it = question.find(key);
        if (it == question.end()) return std::string();
        return it->is_string() ? it->get_ref<const std::string&>() : sys::describe(*it);
      };
      rows.push_back(ZQVSettingCellShowModel::initCellId(text("feedbackQuestionId"), text("content"), ""));
    }
  }
  // This also runs when nothing usable came, so such a reply empties the list.
  dataSource_ = std::move(rows);
  tableview()->reloadData();
}

int ZQVClientHelpListViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
  return int(dataSource_.size());
}

std::optional<double> ZQVClientHelpListViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                       const ui::IndexPath& indexPath) {
  // Measures the same text that showCellText lays out, so row and cell agree in height. at()
  // throws on a row outside the list instead of reading past its end.
  return ZQVClientHelpTableViewCell::cellH(dataSource_.at(std::size_t(indexPath.row)).name);
}

std::optional<double> ZQVClientHelpListViewController::tableViewHeightForHeaderInSection(ui::TableView&, int) {
  return dataSource_.empty() ? 0.0 : 30.0;
}

ui::ViewPtr ZQVClientHelpListViewController::tableViewViewForHeaderInSection(ui::TableView& tableView, int) {
  const double width = tableView.frame().width();
  auto header = std::make_shared<ui::View>(ui::Rect(0, 0, width, dataSource_.empty() ? 10 : 35));
  header->setBackgroundColor(ui::Color::rgb256(241, 241, 241));
  if (!dataSource_.empty()) {
    auto label = std::make_shared<ui::Label>(ui::Rect(10, 5, 90, 30));
    label->setText("最近常见问题");
    label->setFont(ui::Font::systemFont(ZQVCustomExtra::layoutiphone6plus(14, 14, 13, 13)));
    label->setTextColor(ui::Color::rgb256(166, 166, 166));
    label->setBackgroundColor(ui::Color::clear());
    header->addSubview(label);
  }
  return header;
}

ui::TableViewCellPtr ZQVClientHelpListViewController::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                                    const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<ZQVClientHelpTableViewCell>(
      tableView.dequeueReusableCellWithIdentifier(ZQVClientHelpTableViewCell::kIdentifier));
  // The cast gives null both when no cell waits for reuse and when the one found has another type;
  // either way a new one is made.
  if (!cell) {
    cell = std::make_shared<ZQVClientHelpTableViewCell>(ui::TableViewCellStyle::Default,
                                                        ZQVClientHelpTableViewCell::kIdentifier);
  }
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  const std::size_t row = std::size_t(indexPath.row);
  cell->showCellText(dataSource_.at(row).name);
  // The top line of the first row; found again by its tag when the cell is reused.
  constexpr long kTopLineTag = 9301;
  auto top = cell->viewWithTag(kTopLineTag);
  if (!top) {
    top = std::make_shared<ui::View>(ui::Rect(0, 0, tableView.frame().width(), 0.5));
    top->setBackgroundColor(ui::Color::rgb256(204, 204, 204));
    top->setTag(kTopLineTag);
    cell->contentView()->addSubview(top);
  }
  // Set for every row, since a reused cell may have been the first row before.
  top->setHidden(row != 0);
  // Must follow showCellText, which creates the line and puts it back at x = 15. The last row's
  // line then starts at the edge: with 3 rows, row 2 gives 2 + 1 == 3 and x = 0.
  auto frame = cell->line()->frame();
  frame.origin.x = row + 1 == dataSource_.size() ? 0 : 15;
  cell->line()->setFrame(frame);
  return cell;
}

void ZQVClientHelpListViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  if (std::size_t(indexPath.row) >= dataSource_.size()) return;
  const auto& row = dataSource_[std::size_t(indexPath.row)];
  auto details = std::make_shared<ZQVClientHelpDetailsViewController>();
  // Both fields are filled before the push, so the details screen has them when it appears.
  details->helpId = row.cellId;
  details->helpTitle = row.name;
  if (auto navigation = navigationController()) navigation->pushViewController(details, true);
}
