/*
 * Drives a product page: a header describing the product above a table of a child's learning
 * events. A subclass supplies the product through setShowData, after which the header is built and
 * the events are requested. The reply comes back through modulesArrived, which fills the table,
 * shows an error notice or lays a no-data view below the header. The stored product colours serve
 * both the header and the first row, and the student id serves both the request and the scan page.
 */
#include "studyfeed/products/ZQVStudyBannerViewController.h"

#include "studyfeed/StudyFeedHooks.h"
#include "studyfeed/cards/FeedCardStyle.h"
#include "studyfeed/feed/ZQVStudyDynamicManager.h"
#include "studyfeed/products/ZQVBannerScanClickView.h"
#include "studyfeed/products/ZQVStudyBannerTableViewCell.h"
#include "sys/Config.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

namespace study_banner_detail {
constexpr char kCellId[] = "VerboCell";
}

void ZQVStudyBannerViewController::viewDidLoad() {
  BaseTableViewController::viewDidLoad();
  tableviewShow();
  createHeaderView();
  // The subclass stores its product here through setProduct. This must come before
  // createTableHeader, which reads the image, name, colours and text.
  setShowData();
  tableview()->setTableHeaderView(createTableHeader());
  // Comes after the header is in place, since addNoDataView takes its top edge from the header's
  // height.
  refreshLoad();
}

void ZQVStudyBannerViewController::setProduct(const std::string& image, std::string name, ui::Color colour,
                                              ui::Color ring, std::string text) {
  introImage_ = ui::Image::named(image);
  titleName_ = std::move(name);
  typeColor_ = colour;
  typeColor2_ = ring;
  introText_ = std::move(text);
}

std::shared_ptr<ui::View> ZQVStudyBannerViewController::createTableHeader() {
  const double width = feedcard::screenWidth();
  auto header = std::make_shared<ui::View>(ui::Rect{0, 0, width, 285});
  double top = 0;
  // Without a usable picture the title block starts at the top; the width test also keeps the
  // division below from dividing by zero. A 750 by 300 picture on a 375-point screen is drawn 150
  // high.
  if (introImage_ && introImage_->size().width > 0) {
    const double height = width * introImage_->size().height / introImage_->size().width;
    imageView_ = std::make_shared<ui::ImageView>(introImage_);
    imageView_->setFrame({0, 0, width, height});
    header->addSubview(imageView_);
    top = height;
  }
  titleView_ = std::make_shared<ui::View>(ui::Rect{0, top, width, 100});
  titleView_->setBackgroundColor(ui::Color::white());
  header->addSubview(titleView_);
  nameLabel_ = feedcard::makeLabel(feedcard::font(19, 18, 17, 17), typeColor_);
  nameLabel_->setFrame({15, 14, 100, 20});
  nameLabel_->setText(titleName_);
  titleView_->addSubview(nameLabel_);
  // The button is placed before the intro text because its left edge limits that text's width; its
  // vertical place is provisional.
  scanClickView_ = std::make_shared<ZQVBannerScanClickView>(ui::Rect{width - 18 - 42, 100 - 15 - 42, 42, 42}, typeColor_);
  // The page owns the button and the button owns this action, so a strong pointer here would keep
  // the page alive for good.
  std::weak_ptr<ZQVStudyBannerViewController> weak = self<ZQVStudyBannerViewController>();
  scanClickView_->addTarget([weak] {
    if (auto me = weak.lock()) me->scanStudyClick();
  });
  titleView_->addSubview(scanClickView_);

  const ui::Font font = feedcard::font(14, 13, 12, 12);
  auto plain = [&font](const std::string& text) { return feedcard::run(text, font, feedcard::grey(120)); };
  auto marked = [&font, this](const std::string& text) { return feedcard::run(text, font, typeColor_); };
  ui::AttributedString intro;
  intro.lineSpacing = 5;
  intro.append(plain(introText_));
  // On a 375-point screen the button starts at 315, so the text gets 300 points from its left edge
  // at 15 and stops where the button begins.
  const ui::Size introSize = ZQVCustomExtraUI::attributedText(intro, {scanClickView_->frame().x() - 15, 500});
  introduceLabel1_ = feedcard::makeLabel(font, feedcard::grey(120), 0);
  introduceLabel1_->setAttributedText(intro);
  introduceLabel1_->setFrame({15, feedcard::bottomOf(*nameLabel_) + 10, introSize.width, introSize.height});
  titleView_->addSubview(introduceLabel1_);
  // Now that the intro's height is known, the button's bottom edge is lined up with the text's
  // bottom edge.
  feedcard::moveTo(*scanClickView_, width - 18 - 42, feedcard::bottomOf(*introduceLabel1_) - 42);

  ui::AttributedString where;
  where.lineSpacing = 5;
  where.append(plain("本功能需要在"));
  where.append(marked("电脑"));
  where.append(plain("上访问"));
  where.append(marked(" " + sys::Config::string("website") + " "));
  where.append(plain("学习"));
  const ui::Size whereSize = ZQVCustomExtraUI::attributedText(where, {width - 15, 500});
  introduceLabel2_ = feedcard::makeLabel(font, feedcard::grey(120), 0);
  introduceLabel2_->setAttributedText(where);
  introduceLabel2_->setFrame({15, feedcard::bottomOf(*introduceLabel1_) + 5, whereSize.width, whereSize.height});
  titleView_->addSubview(introduceLabel2_);
  // The starting heights of 100 and 285 are replaced here and below, once both texts are measured,
  // so longer texts make the header grow.
  feedcard::setHeight(*titleView_, feedcard::bottomOf(*introduceLabel2_) + 15);

  feedcard::setHeight(*header, feedcard::bottomOf(*titleView_) + 10);
  // The rule sits in the last half point of the title block, above the 10-point gap that ends the
  // header.
  auto rule = std::make_shared<ui::View>(ui::Rect{0, feedcard::bottomOf(*titleView_) - 0.5, width, 0.5});
  rule->setBackgroundColor(feedcard::grey(204));
  header->addSubview(rule);
  return header;
}

void ZQVStudyBannerViewController::refreshLoad() {
  showWaitWithMessage("加载中...");
  std::weak_ptr<ZQVStudyBannerViewController> weak = self<ZQVStudyBannerViewController>();
  // The reply is dropped if the page has gone by then. Otherwise modulesArrived takes down the
  // wait view on every outcome.
  ZQVStudyDynamicManager::requestAutoLearningModuleListBlock(
      [weak](std::optional<std::vector<ZQVAutoLearningModuleModel>> list, std::optional<sys::Error> error) {
        if (auto me = weak.lock()) me->modulesArrived(std::move(list), std::move(error));
      },
      studentUserId_, moduleType_);
}

void ZQVStudyBannerViewController::modulesArrived(std::optional<std::vector<ZQVAutoLearningModuleModel>> list,
                                                  std::optional<sys::Error> error) {
  // A non-empty list wins even if an error comes with it. An empty or absent list counts as "no
  // progress" only when there is no error.
  if (list && !list->empty()) {
    dataSource_ = std::move(*list);
    // An earlier empty reply may have left this view over the table. Resetting the pointer as well
    // lets addNoDataView build it again later.
    if (noDataView_) noDataView_->removeFromSuperview();
    noDataView_.reset();
    tableview()->reloadData();
    setAllLoad(true);
  } else if (error) {
    // A failure is not "no progress": the rows stay and the parent is told what went wrong.
    auto msg = error->userInfo.find("ZQVMsg");
    // The error's own message is preferred; a missing or empty one falls back to the general text.
    showNotice(msg != error->userInfo.end() && !msg->second.empty() ? msg->second : "加载失败");
  } else {
    addNoDataView();
  }
  closeWaitView();
  testFinishedLoadData();
}

void ZQVStudyBannerViewController::addNoDataView() {
  // Repeated empty replies keep the one view instead of stacking copies.
  if (noDataView_) return;
  const double width = feedcard::screenWidth();
  const double headerHeight = tableview()->tableHeaderView() ? tableview()->tableHeaderView()->frame().height() : 0;
  noDataView_ = std::make_shared<ui::View>(
      ui::Rect{0, headerHeight, width, sys::Device::screenHeight() - 64 - headerHeight});
  noDataView_->setBackgroundColor(ui::Color::white());
  auto picture = ui::Image::named("auto_learning_module_no_data_image");
  // A picture that cannot be found counts as 0 by 0, so the caption still appears and is centred
  // with its 15-point gap.
  const ui::Size pictureSize = picture ? picture->size() : ui::Size{0, 0};
  const ui::Font font = feedcard::font(15, 15, 14, 14);
  const std::string text = "你的孩子暂时没有学习进度";
  const double textHeight = feedcard::measured(font, text, {width, 100}).height;
  const double groupHeight = pictureSize.height + 15 + textHeight;
  auto group = std::make_shared<ui::View>(
      ui::Rect{0, (noDataView_->frame().height() - groupHeight) / 2, width, groupHeight});
  auto imageView = std::make_shared<ui::ImageView>(picture);
  imageView->setFrame({(width - pictureSize.width) / 2, 0, pictureSize.width, pictureSize.height});
  group->addSubview(imageView);
  auto label = feedcard::makeLabel(font, feedcard::grey(166));
  label->setText(text);
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setFrame({0, pictureSize.height + 15, width, textHeight});
  group->addSubview(label);
  noDataView_->addSubview(group);
  tableview()->addSubview(noDataView_);
}

int ZQVStudyBannerViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
  return static_cast<int>(dataSource_.size());
}

ui::TableViewCellPtr ZQVStudyBannerViewController::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                                  const ui::IndexPath& indexPath) {
  if (indexPath.row < 0 || indexPath.row >= static_cast<int>(dataSource_.size())) return nullptr;
  auto cell = std::dynamic_pointer_cast<ZQVStudyBannerTableViewCell>(
      tableView.dequeueReusableCellWithIdentifier(study_banner_detail::kCellId));
  if (!cell) cell = std::make_shared<ZQVStudyBannerTableViewCell>(ui::TableViewCellStyle::Default, study_banner_detail::kCellId);
  // Resets a reused cell first; the first-row and last-row looks below build on the frames it
  // sets.
  cell->showDateWithModel(dataSource_[static_cast<std::size_t>(indexPath.row)]);
  if (indexPath.row == 0) {
    cell->showFirstLook(typeColor_, typeColor2_);
  } else {
    // showDateWithModel leaves line0_ alone, so a cell last used as the first row would otherwise
    // keep its top rule.
    cell->line0()->setHidden(true);
  }
  // Tested apart from the first-row case, so a single event gets both looks.
  if (indexPath.row + 1 == static_cast<int>(dataSource_.size())) cell->showLastLook();
  return cell;
}

std::optional<double> ZQVStudyBannerViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                     const ui::IndexPath& indexPath) {
  if (indexPath.row < 0 || indexPath.row >= static_cast<int>(dataSource_.size())) return 0.0;
  // Uses the same measurement as the cell's own layout, so row and content heights agree.
  return ZQVStudyBannerTableViewCell::cellHeightModel(dataSource_[static_cast<std::size_t>(indexPath.row)]);
}

void ZQVStudyBannerViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView,
                                                                    const ui::IndexPath& indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
}

void ZQVStudyBannerViewController::openScanPage(int pageType, const std::string& homeworkType) {
  const auto& scan = studyFeedHooks().scanPage;
  auto nav = navigationController();
  // Does nothing when no scan hook is set or the page is not inside a navigation controller.
  if (!scan || !nav) return;
  scan(pageType, studentUserId_, homeworkType, "", "", "", nav);
}
