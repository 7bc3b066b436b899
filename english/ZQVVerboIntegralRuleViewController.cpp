/*
 * Builds a page with a month's ranking: a table whose header carries a scaled picture, the month,
 * the days left and the child's own standing, and whose rows are the places. Loading the view puts
 * the layers and labels in place first and then sends one request, because the answer writes
 * straight into those labels. The answer is kept as the page's record, and the table's row methods
 * read from that record after a reload. Rows are reused, so filling one also resets what an
 * earlier place left in it. Scrolling changes only the colour of the top bar.
 */
#include "english/ZQVVerboIntegralRuleViewController.h"

#include <algorithm>

#include "accounts/ZQVUserInfoModel.h"
#include "english/VerboStyle.h"
#include "english/ZQVHomeWorkVerboManager.h"
#include "english/ZQVVeroScoreRuleViewController.h"
#include "foundation/WebImage.h"
#include "server/ZQVUserDefaults.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"

namespace verbo_integral_rule_detail {

// Used both for the top of the page's gradient and for the bar that fades in on scrolling, so the
// two match.
const ui::Color kBarPurple = ui::Color::rgb256(91, 78, 195);

// Nothing of the month came: every text empty and no places.
bool isEmptyRecord(const ZQVMeVerboBaintegralRuleModel& ranking) {
  // One filled text or one place is enough to make the record count as filled. An absent myRank is
  // read as an empty text, and an absent rankList as an empty list.
  return ranking.sysTime.empty() && ranking.rankMonth.empty() && ranking.daysLeft.empty() && ranking.myACount.empty() &&
         ranking.myRank.value_or("").empty() && ranking.isInRank.empty() && ranking.aCountToBeInRank.empty() &&
         (!ranking.rankList || ranking.rankList->empty());
}

}  // namespace verbo_integral_rule_detail

using verbo_integral_rule_detail::kBarPurple;

// --- Title bar ---

ZQVRankingListTitleView::ZQVRankingListTitleView(const ui::Rect& frame) : ui::View(frame) {
  // Only the upper corners are rounded: the rows carry on the card below, and the last of them
  // rounds the lower corners.
  setBackgroundColor(verbo::rgb(245, 166, 35));
  setRoundedCornersMask(ui::RectCorner::TopLeft | ui::RectCorner::TopRight, 10);
  showSubLabel();
}

// Lays the three labels out from left to right, each starting where the one before ends, so they
// must be made in this order. setCountLabelCount and setInIntegralTuleList later change only
// texts, widths and visibility.
void ZQVRankingListTitleView::showSubLabel() {
  const double height = frame().height(), width = frame().width();
  const ui::Font font = verbo::font(19, 18, 17, 17);
  meLabel_ = verbo::makeLabel(font, ui::Color::white());
  // The width is measured from the text itself, so that the badge follows directly after it. A
  // longer text needs a wider frame, which setInIntegralTuleList sets.
  meLabel_->setFrame({15, 0, ZQVCustomExtraUI::adjustWithFont(font, "我的 ", {200, height}).width, height});
  meLabel_->setText("我的 ");
  addSubview(meLabel_);
  aLabel_ = verbo::makeLabel(font, ui::Color::white());
  // Centred in the bar's height: with the page's 49 points the badge starts at (49 - 27) / 2 = 11.
  // The radius of 13.5, half of 27, makes it a circle.
  aLabel_->setFrame({verbo::rightOf(*meLabel_), (height - 27) / 2, 27, 27});
  aLabel_->setCornerRadius(13.5);
  aLabel_->setClipsToBounds(true);
  aLabel_->setBackgroundColor(ui::Color{0, 0, 0, 0.3});
  aLabel_->setText("A");
  aLabel_->setTextAlignment(ui::TextAlignment::Center);
  addSubview(aLabel_);
  aCountLable_ = verbo::makeLabel(font, ui::Color::white());
  aCountLable_->setFrame({verbo::rightOf(*aLabel_), 0, width - verbo::rightOf(*aLabel_), height});
  addSubview(aCountLable_);
  // Zero stands until the ranking arrives, and remains if it brings nothing.
  setCountLabelCount("0", "0");
}

// Shows the badge and the count again, as the other form of the bar hides both. A count of "5"
// reads " ：5个 " after the badge.
void ZQVRankingListTitleView::setCountLabelCount(const std::string& count, const std::string&) {
  aCountLable_->setText(" ：" + count + "个 ");
  aCountLable_->setHidden(false);
  aLabel_->setHidden(false);
}

// Puts the place into the first label instead of the count. The label was only as wide as "我的 ",
// so it is widened to 160 points for a text such as "第12名".
void ZQVRankingListTitleView::setInIntegralTuleList(const std::string& place) {
  aCountLable_->setHidden(true);
  aLabel_->setHidden(true);
  const auto frame = meLabel_->frame();
  meLabel_->setFrame({frame.x(), frame.y(), 160, frame.height()});
  meLabel_->setText("第" + place + "名");
}

// --- Row ---

ZQVRankingListTableViewCell::ZQVRankingListTableViewCell(ui::TableViewCellStyle style,
                                                         const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  setFrame({0, 0, verbo::screenWidth(), 73});
  setBackgroundColor(ui::Color::clear());
  createElement();
}

// Builds the row's views once. The left part uses fixed positions, the right part is reckoned back
// from the card's right edge, and showContentRanking later fills in the place's data.
void ZQVRankingListTableViewCell::createElement() {
  const double cardWidth = verbo::screenWidth() - 20;
  bgView_ = std::make_shared<ui::View>(ui::Rect{10, 0, cardWidth, 75});
  bgView_->setBackgroundColor(ui::Color::white());
  contentView()->addSubview(bgView_);
  medalImageView_ = std::make_shared<ui::ImageView>(ui::Rect{10, 15, 32, 44});
  userImageView_ = std::make_shared<ui::ImageView>(ui::Rect{49, 17, 41, 41});
  userImageView_->setImage(ui::Image::named("chat_head_image"));
  userImageView_->setCornerRadius(20.5);
  userImageView_->setClipsToBounds(true);
  userNameLabel_ = verbo::makeLabel(verbo::font(16, 16, 15, 15), verbo::grey(51));
  userNameLabel_->setFrame({verbo::rightOf(*userImageView_) + 4, userImageView_->frame().y() + 2, 200, 16});
  userSchoolLabel_ = verbo::makeLabel(verbo::font(14, 13, 12, 12), verbo::grey(120));
  userSchoolLabel_->setFrame({94, 42, 250, 13});
  const ui::Font countFont = verbo::font(17, 17, 16, 16);
  // Room for three digits, kept at the right edge with a margin of 10 and the 24 point badge
  // before it. With a card of 355 and a measured width of 30, the badge starts at 291 and the
  // count runs from 315 to 345.
  const double n = ZQVCustomExtraUI::adjustWithFont(countFont, "999", {100, 100}).width;
  aLabel_ = verbo::makeLabel(countFont, ui::Color::white());
  aLabel_->setFrame({cardWidth - n - 10 - 24, (75 - 24) / 2.0, 24, 24});
  aLabel_->setBackgroundColor(verbo::rgb(130, 178, 64));
  aLabel_->setCornerRadius(12);
  aLabel_->setClipsToBounds(true);
  aLabel_->setText("A");
  aLabel_->setTextAlignment(ui::TextAlignment::Center);
  aCountLabel_ = verbo::makeLabel(countFont, verbo::rgb(191, 101, 20));
  aCountLabel_->setFrame({verbo::rightOf(*aLabel_), (75 - 22) / 2.0, n, 22});
  aCountLabel_->setTextAlignment(ui::TextAlignment::Right);
  aCountLabel_->setText("0");
  rankLabel_ = verbo::makeLabel(ui::Font::boldSystemFont(16), ui::Color::white());
  // Lies exactly over the medal, so that the place appears on the badge; the text shrinks to fit a
  // place with more digits.
  rankLabel_->setFrame(medalImageView_->frame());
  rankLabel_->setAdjustsFontSizeToFitWidth(true);
  rankLabel_->setMinimumScaleFactor(0.1);
  rankLabel_->setTextAlignment(ui::TextAlignment::Center);
  // Ends at 72.5 + 0.5 = 73, the row height given by tableviewCellH, although the card itself is
  // 75 high.
  lineView_ = std::make_shared<ui::View>(ui::Rect{0, 72.5, cardWidth, 0.5});
  lineView_->setBackgroundColor(verbo::grey(204));
  // The order is also the drawing order: the place label has to come after the medal picture to be
  // seen on it.
  for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
           medalImageView_, userImageView_, userNameLabel_, userSchoolLabel_, aCountLabel_, aLabel_, rankLabel_, lineView_})
    bgView_->addSubview(view);
}

// Compares texts, not numbers: exactly "1", "2" and "3" have their own picture, and everything
// else, an empty place included, gets the fourth.
std::string ZQVRankingListTableViewCell::rankImage(const std::string& rank) {
  if (rank == "1") return "verbo_rank_image_1";
  if (rank == "2") return "verbo_rank_image_2";
  if (rank == "3") return "verbo_rank_image_3";
  return "verbo_rank_image_4";
}

// Hides the label before deciding, since a reused row may still show an earlier place: a row that
// showed "7" must lose it when it becomes place "2". The frame is taken from the medal again,
// which may have changed its size.
void ZQVRankingListTableViewCell::rankText(const std::string& rank) {
  rankLabel_->setHidden(true);
  if (rank == "1" || rank == "2" || rank == "3") return;
  rankLabel_->setText(rank);
  rankLabel_->setHidden(false);
  rankLabel_->setFrame(medalImageView_->frame());
}

void ZQVRankingListTableViewCell::showContentRanking(const ZQVVerboBaintegralRuleModel& entry) {
  auto medal = ui::Image::named(rankImage(entry.rank));
  // Without a picture the size falls back to 32 by 44, which puts the top at (75 - 44) / 2 = 15.5.
  // A picture keeps its own size and is centred in the same way.
  const ui::Size size = medal ? medal->size() : ui::Size{32, 44};
  medalImageView_->setImage(medal);
  medalImageView_->setFrame({medalImageView_->frame().x(), (75 - size.height) / 2, size.width, size.height});
  setImageWithServerURL(userImageView_, entry.avatar, ui::Image::named("chat_head_image"));
  userNameLabel_->setText(entry.realName);
  userSchoolLabel_->setText(entry.schoolName);
  // An absent count clears the text, so no number from an earlier use of the row remains.
  aCountLabel_->setText(entry.aCount.value_or(""));
  // Comes after the medal's frame is set, because rankText copies that frame.
  rankText(entry.rank);
}

// --- Page ---

ZQVVerboIntegralRuleViewController::ZQVVerboIntegralRuleViewController()
    : VerboPageScreen("", "verbo_logout_btn_image_white") {}

void ZQVVerboIntegralRuleViewController::viewDidLoad() {
  ZQVLinkReadViewController::viewDidLoad();
  if (auto navigation = boxNavigationController.lock()) navigation->setNavigationBarHidden(true, true);
  setStatusWithUIStatusBarStyleLightContent();
  // Has to come before the table is inserted: both go directly below the top bar, so the one
  // inserted later lies in front.
  createLayerView();
  // The frame's table, over the gradient and under the top bar, as tall as the entry box's page.
  tableview()->setFrame({0, 0, verbo::screenWidth(), verbo::screenHeight() - 49});
  view()->insertSubviewBelow(tableview(), topView());
  topViewShowSubView();
  // Must run before the request, since rankingArrived uses the month, day and standing labels
  // without checking that they exist.
  createDataImageVIew();
  loadDataSource();
  tableview()->setShowsVerticalScrollIndicator(false);
  tableview()->setShowsHorizontalScrollIndicator(false);
}

void ZQVVerboIntegralRuleViewController::createLayerView() {
  layerView_ = std::make_shared<ui::View>(ui::Rect{0, 0, verbo::screenWidth(), verbo::screenHeight()});
  // The gradient is only a backdrop and takes no touches.
  layerView_->setUserInteractionEnabled(false);
  // Runs straight down the middle, from purple at the top edge to blue at the bottom edge.
  layerView_->setGradient(ui::Gradient{{kBarPurple, verbo::rgb(85, 131, 211)}, {}, {0.5, 0}, {0.5, 1}});
  view()->insertSubviewBelow(layerView_, topView());
}

void ZQVVerboIntegralRuleViewController::topViewShowSubView() {
  topViewTitle();
  topViewRightButton();
  // The leave button goes to the right end, 2 points lower than it stood, which frees the left end
  // for the rules button.
  moveTopLeftButtonToRight(topLeftButton()->frame().y() + 2);
}

void ZQVVerboIntegralRuleViewController::topViewTitle() {
  topTitleLabel()->setText(" ");
  topTitleLabel()->setTextColor(ui::Color::white());
}

void ZQVVerboIntegralRuleViewController::topViewRightButton() {
  // When this setting is off the button is never made, and rulesButton() stays null.
  if (!ZQVUserDefaults::isInspectoff()) return;
  rulesButton_ = std::make_shared<ui::Button>(ui::Rect{0, 0, 68, 44});
  rulesButton_->setBackgroundColor(ui::Color::clear());
  rulesButton_->setTitle("奖励规则");
  rulesButton_->setTitleColor(ui::Color::white());
  rulesButton_->titleLabel()->setFont(verbo::font(14, 14, 13, 13));
  rulesButton_->addTarget(self<ZQVVerboIntegralRuleViewController>(),
                          &ZQVVerboIntegralRuleViewController::topViewRightButtonClick, ui::ControlEvent::TouchUpInside);
  topView()->addSubview(rulesButton_);
}

void ZQVVerboIntegralRuleViewController::topViewRightButtonClick() {
  // The navigation controller is held weakly; once it is gone a tap does nothing.
  if (auto navigation = boxNavigationController.lock())
    navigation->pushViewController(std::make_shared<ZQVVeroScoreRuleViewController>(), true);
}

// Builds the table's header. The label positions are given in the picture's own points and scaled
// with it, so they stay on the same spots of the picture at each screen width.
void ZQVVerboIntegralRuleViewController::createDataImageVIew() {
  const double width = verbo::screenWidth();
  auto picture = ui::Image::named("verbo_integralrule_bg_image");
  // A missing picture, or one of zero width, is replaced by a size of 375 by 250, which also keeps
  // the divisions below from dividing by zero.
  const ui::Size size = picture && picture->size().width > 0 ? picture->size() : ui::Size{375, 250};
  // Keeps the picture's proportions, so both scales come out equal. For 375 by 250 on a screen 414
  // wide, the height is 276 and the scale 1.104, and the month label starts at about 48.6, 88.3.
  const double h = width * size.height / size.width;
  const double sx = width / size.width, sy = h / size.height;
  dataImageVIew_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, width, h});
  dataImageVIew_->setImage(picture);

  monthLabel_ = verbo::makeLabel(verbo::font(24, 24, 23, 23), ui::Color::white());
  monthLabel_->setFrame({44 * sx, 80 * sy, 37.5 * sx, 29 * sy});
  monthLabel_->setTextAlignment(ui::TextAlignment::Center);
  monthLabel_->setAdjustsFontSizeToFitWidth(true);
  monthLabel_->setMinimumScaleFactor(0.1);
  dayLabel_ = verbo::makeLabel(verbo::font(16, 16, 15, 15), ui::Color::white());
  dayLabel_->setFrame({36 * sx, 208.5 * sy, 250 * sx, 18 * sy});
  dayLabel_->setAdjustsFontSizeToFitWidth(true);
  dayLabel_->setMinimumScaleFactor(0.1);

  rankingTitleView_ = std::make_shared<ZQVRankingListTitleView>(ui::Rect{10, h + 10, view()->frame().width() - 20, 49});
  // The height is the picture, the gap of 10 and the bar of 49, so the first row touches the bar.
  // A picture 276 high gives 335.
  tableViewHeadView_ = std::make_shared<ui::View>(ui::Rect{0, 0, width, h + 59});
  for (const auto& part : std::initializer_list<std::shared_ptr<ui::View>>{dataImageVIew_, monthLabel_, dayLabel_,
                                                                          rankingTitleView_})
    tableViewHeadView_->addSubview(part);
  tableview()->setTableHeaderView(tableViewHeadView_);
}

void ZQVVerboIntegralRuleViewController::loadDataSource() {
  showWaitWithMessage("加载中...");
  // The request may outlast the page, so the callback holds it weakly and drops the answer when
  // the page is gone.
  std::weak_ptr<ZQVVerboIntegralRuleViewController> weak = self<ZQVVerboIntegralRuleViewController>();
  ZQVHomeWorkVerboManager::verboIntegralRuleStudent(student ? str(student->userId) : "",
                                                    [weak](const auto& ranking, const auto&) {
                                                      // The error is not passed on: a failure without a
                                                      // record ends in rankingArrived just as an empty
                                                      // reply does.
                                                      if (auto screen = weak.lock()) screen->rankingArrived(ranking);
                                                    });
}

void ZQVVerboIntegralRuleViewController::rankingArrived(const std::optional<ZQVMeVerboBaintegralRuleModel>& ranking) {
  // Comes before the check for an empty record, so that the waiting view goes away in that case
  // too.
  closeWaitView();
  // A reply without the month's data has nothing to show: the page keeps its first look.
  if (!ranking || verbo_integral_rule_detail::isEmptyRecord(*ranking)) return;
  // Stored before the reload at the end, because the row count and the rows are read from here.
  integralRuleModel_ = ranking;
  monthLabel_->setText(ranking->rankMonth + "月");
  const ui::Font font = verbo::font(20, 19, 18, 18);
  // Three runs make one line in which only the number of days is yellow.
  ui::AttributedString days;
  days.append(verbo::run("当前赛季剩余时间 ", font, ui::Color::white()));
  days.append(verbo::run(ranking->daysLeft, font, verbo::rgb(248, 231, 28)));
  days.append(verbo::run(" 天", font, ui::Color::white()));
  dayLabel_->setAttributedText(days);
  // On the list only with a place to show; otherwise the A count stands.
  if (ranking->isInRank == "0" || ranking->myRank.value_or("").empty())
    rankingTitleView_->setCountLabelCount(ranking->myACount, ranking->aCountToBeInRank);
  else
    rankingTitleView_->setInIntegralTuleList(*ranking->myRank);
  tableview()->reloadData();
}

// Zero before the answer and for a record without a list. The row method relies on this, as it
// reads the list without checking that there is one.
int ZQVVerboIntegralRuleViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
  return integralRuleModel_ && integralRuleModel_->rankList ? int(integralRuleModel_->rankList->size()) : 0;
}

std::optional<double> ZQVVerboIntegralRuleViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                           const ui::IndexPath&) {
  return ZQVRankingListTableViewCell::tableviewCellH();
}

ui::TableViewCellPtr ZQVVerboIntegralRuleViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<ZQVRankingListTableViewCell>(
      tableView.dequeueReusableCellWithIdentifier("ZQVRankingListTableViewCell"));
  if (!cell)
    cell = std::make_shared<ZQVRankingListTableViewCell>(ui::TableViewCellStyle::Default, "ZQVRankingListTableViewCell");
  const auto& list = *integralRuleModel_->rankList;
  if (std::size_t(indexPath.row) < list.size()) cell->showContentRanking(list[std::size_t(indexPath.row)]);
  // Line and corners are set for each row, because a reused row may have been the last one before.
  cell->lineView()->setHidden(false);
  // The last row closes the card: of 50 places, row 49 loses its line and gets round lower
  // corners.
  if (std::size_t(indexPath.row) + 1 == list.size()) {
    cell->lineView()->setHidden(true);
    cell->bgView()->setRoundedCornersMask(ui::RectCorner::BottomLeft | ui::RectCorner::BottomRight, 10);
  } else {
    cell->bgView()->setRoundedCornersMask(0, 0);
  }
  return cell;
}

void ZQVVerboIntegralRuleViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  // The bar is clear at the top, half covered after 20 points and solid from 40 on. Pulling the
  // list down gives a negative offset, which is held at 0.
  const double alpha = std::clamp(scrollView.contentOffset().y / 40, 0.0, 1.0);
  topView()->setBackgroundColor(ui::Color{kBarPurple.r, kBarPurple.g, kBarPurple.b, alpha});
}

void ZQVVerboIntegralRuleViewController::leftBackNavBar() { askToLeaveVerbo(boxNavigationController); }
