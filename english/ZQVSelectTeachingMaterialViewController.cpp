/*
 * Lists a grade's textbooks and lets the parent choose the one the child uses. viewDidLoad settles
 * the starting grade and loads it; a tap in the grade selector records the new grade and loads
 * again. Replies end in textbooksArrived, which drops those for a grade no longer shown and
 * otherwise refills the header and the table. selectTeachingMaterialModel ties the parts together:
 * it fills the header, decides which row carries the in-use badge and helps decide whether the
 * selector appears. Tapping a row replaces it, stores the choice, tells the delegate and leaves
 * the screen.
 */
#include "english/ZQVSelectTeachingMaterialViewController.h"

#include "accounts/ZQVClassInfoModel.h"
#include "accounts/ZQVUserInfoModel.h"
#include "accounts/ZQVUserInformation.h"
#include "english/VerboStyle.h"
#include "english/ZQVHomeWorkVerboManager.h"
#include "foundation/WebImage.h"
#include "server/ZQVUserDefaults.h"
#include "sys/DispatchQueue.h"
#include "sys/Text.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"

namespace select_teaching_material_detail {

// Any term whose number is not 1 reads as the second volume.
std::string volumeName(const std::string& term) { return sys::intValue(term) == 1 ? "上册" : "下册"; }

std::shared_ptr<ui::Label> inUseLabel(const ui::Rect& frame) {
  auto label = verbo::makeLabel(verbo::font(14, 13, 12, 12), ui::Color::white());
  label->setFrame(frame);
  label->setText("使用中");
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setBackgroundColor(verbo::blue());
  // A radius of half the height rounds the left end into a half circle (12 for the 24-point
  // badges). The right corners stay square because both users set the badge flush with their right
  // edge.
  label->setRoundedCornersMask(ui::RectCorner::TopLeft | ui::RectCorner::BottomLeft, frame.height() / 2);
  return label;
}

}  // namespace select_teaching_material_detail

using select_teaching_material_detail::inUseLabel;
using select_teaching_material_detail::volumeName;

// --- Grade selector ---

ZQVVerboSelectGradeView::ZQVVerboSelectGradeView(const ui::Rect& frame) : ui::View(frame) {
  setBackgroundColor(verbo::grey(248));
  setRoundedCornersMask(ui::RectCorner::TopLeft | ui::RectCorner::TopRight, 3);
  const double width = frame.width(), height = frame.height();
  auto line = std::make_shared<ui::View>(ui::Rect{0, height - 0.5, width, 0.5});
  line->setBackgroundColor(verbo::grey(204));
  addSubview(line);

  const ui::Font titleFont = verbo::font(15, 15, 14, 14);
  // The title is measured because the row of buttons starts 5 points after its right edge.
  const double titleWidth = ZQVCustomExtraUI::adjustWithFont(titleFont, "选择年级:", {200, 20}).width;
  gradeTitleLabel_ = verbo::makeLabel(titleFont, verbo::blue());
  gradeTitleLabel_->setFrame({10, (height - 20) / 2, titleWidth, 20});
  gradeTitleLabel_->setText("选择年级:");
  addSubview(gradeTitleLabel_);

  for (int i = 0; i < 6; ++i) {
    auto button = std::make_shared<ui::Button>(
        ui::Rect{verbo::rightOf(*gradeTitleLabel_) + 5 + 37.0 * i, (height - 27) / 2, 27, 27});
    button->setTitle(std::to_string(i + 1));
    button->titleLabel()->setFont(verbo::font(17, 17, 16, 16));
    // Tag and position both encode the grade: the third button has i = 2 and tag 203, from which
    // gradeButClick gets 203 - 200 = 3, and selectItemState finds it again at index 3 - 1 = 2.
    button->setTag(201 + i);
    button->setCornerRadius(3);
    button->setClipsToBounds(true);
    button->setBorderWidth(0.5);
    button->setBorderColor(verbo::blue());
    gradebuts_.push_back(button);
    addSubview(button);
  }
  butsSelectCancel();
}

void ZQVVerboSelectGradeView::butsSelectCancel() {
  for (const auto& button : gradebuts_) {
    button->setTitleColor(verbo::blue());
    button->setBackgroundColor(ui::Color::white());
  }
}

void ZQVVerboSelectGradeView::selectItemState(long long grade) {
  // Returning before the reset leaves the marks as they were; a starting grade of 0 thus shows six
  // unmarked buttons.
  if (grade < 1 || grade > 6) return;
  butsSelectCancel();
  const auto& button = gradebuts_[std::size_t(grade - 1)];
  button->setTitleColor(ui::Color::white());
  button->setBackgroundColor(verbo::blue());
}

void ZQVVerboSelectGradeView::gradeButClick(ui::Control& sender) {
  const long long grade = sender.tag() - 200;
  if (selectCradeBlock) selectCradeBlock(grade);
  // The mark moves whether or not a block is set, and without waiting for the grade's textbooks to
  // arrive.
  selectItemState(grade);
}

// --- Header ---

ZQVSelectTeachingMaterialView::ZQVSelectTeachingMaterialView(const ui::Rect& frame) : ui::View(frame) {
  setBackgroundColor(verbo::grey(248));
  setCornerRadius(3);
  setClipsToBounds(true);
  const double width = frame.width();
  titleLabel_ = verbo::makeLabel(verbo::font(17, 17, 16, 16), verbo::grey(51));
  titleLabel_->setFrame({10, 10, width - 20, 24});
  textLabel_ = verbo::makeLabel(verbo::font(17, 17, 16, 16), verbo::grey(51));
  textLabel_->setFrame({10, 34, width - 20, 24});
  selectLabel_ = inUseLabel({width - 54, 10, 54, 24});
  addSubview(titleLabel_);
  addSubview(textLabel_);
  addSubview(selectLabel_);
}

void ZQVSelectTeachingMaterialView::setSelextTeachingMaterial(const ZQVVerboTeachingMaterialModel& textbook) {
  // Grade "3" and term "1" give the name followed by "三年级 [上册]". Grade and unit wording come from
  // the row class, so header and rows read alike.
  titleLabel_->setText(textbook.name + " " +
                       ZQVVerboTeachingMaterialTableViewCell::gradeCharStr(sys::integerValue(textbook.grade)) + " [" +
                       volumeName(textbook.term) + "]");
  textLabel_->setAttributedText(ZQVVerboTeachingMaterialTableViewCell::unitCountText(textbook));
}

// --- Row ---

ZQVVerboTeachingMaterialTableViewCell::ZQVVerboTeachingMaterialTableViewCell(ui::TableViewCellStyle style,
                                                                             const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
  setBackgroundColor(ui::Color::white());
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  setFrame({0, 0, verbo::screenWidth() - 20, tableViewCellH()});
  createElement();
}

void ZQVVerboTeachingMaterialTableViewCell::createElement() {
  // The same width, screen less 20, is worked out in the constructor and in
  // setSelextTeachingMaterial; the three must agree or badge and texts no longer fit the row.
  const double width = verbo::screenWidth() - 20;
  // An offset of 10.5 centres the 90-point picture in 111 points, the last of which is the dashed
  // line.
  bookImageView_ = std::make_shared<ui::ImageView>(ui::Rect{15, (111 - 90) / 2.0, 67, 90});
  bookNameLabel_ = verbo::makeLabel(verbo::font(17, 17, 16, 16), verbo::grey(51), 0);
  bookNameLabel_->setBackgroundColor(ui::Color::white());
  bookNameLabel_->setFrame({92, bookImageView_->frame().y() + 6, width - 92, 20});
  // This label and the unit count get no frame here, since their place depends on the height of
  // the book's name; setSelextTeachingMaterial sets it for each book.
  graeLabel_ = verbo::makeLabel(verbo::font(15, 15, 14, 14), verbo::grey(72));
  graeLabel_->setBackgroundColor(ui::Color::white());
  unitCountLabel_ = verbo::makeLabel(verbo::font(14, 13, 12, 12), verbo::grey(120));
  unitCountLabel_->setBackgroundColor(ui::Color::white());
  selectLabel_ = inUseLabel({width - 54, bookNameLabel_->frame().y() - 3, 54, 24});
  line_ = std::make_shared<ui::View>(ui::Rect{0, 110, width, 1});
  line_->setBackgroundColor(ui::Color::clear());
  drawDashLine(line_, 1, 1, verbo::grey(204));
  for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{bookImageView_, bookNameLabel_, graeLabel_,
                                                                          unitCountLabel_, selectLabel_, line_})
    contentView()->addSubview(view);
}

std::string ZQVVerboTeachingMaterialTableViewCell::gradeCharStr(long long grade) {
  static const char* const names[] = {"一年级", "二年级", "三年级", "四年级", "五年级", "六年级"};
  // Grades outside 1 to 6 read as the first grade, which also keeps the index inside the array.
  return grade >= 1 && grade <= 6 ? names[grade - 1] : names[0];
}

ui::AttributedString ZQVVerboTeachingMaterialTableViewCell::unitCountText(const ZQVVerboTeachingMaterialModel& textbook) {
  const ui::Font font = verbo::font(14, 13, 12, 12);
  ui::AttributedString text;
  // Counts of "12" and "3" give "共 12单元，已学 3单元", with the learned part in blue.
  text.append(verbo::run("共 " + textbook.unitCount + "单元，已学", font, verbo::grey(120)));
  text.append(verbo::run(" " + textbook.unitCountLearned + "单元", font, verbo::blue()));
  return text;
}

void ZQVVerboTeachingMaterialTableViewCell::setSelextTeachingMaterial(const ZQVVerboTeachingMaterialModel& textbook,
                                                                      bool select) {
  const double width = verbo::screenWidth() - 20;
  setImageWithServerURL(bookImageView_, textbook.image, ui::Image::named("zy_mr"));
  // A row with the badge leaves it room plus a 10-point gap. On a 375-point screen the badge
  // starts at 301, so the name gets 301 - 92 - 10 = 199 points instead of 263.
  const double nameWidth = select ? selectLabel_->frame().x() - 92 - 10 : width - 92;
  bookNameLabel_->setText(textbook.name);
  const auto size = ZQVCustomExtraUI::adjustWithFont(bookNameLabel_->font(), textbook.name, {nameWidth, 80});
  // Each label hangs from the one above, so the order of these frames matters. A name 20 points
  // high starts at 20.5, the grade then at 48.5 and the unit count at 79.5.
  bookNameLabel_->setFrame({92, bookImageView_->frame().y() + 10, size.width, size.height});
  graeLabel_->setFrame({92, verbo::bottomOf(*bookNameLabel_) + 8, width - 92, 16});
  graeLabel_->setText(gradeCharStr(sys::integerValue(textbook.grade)) + " " + volumeName(textbook.term));
  unitCountLabel_->setFrame({92, verbo::bottomOf(*graeLabel_) + 15, width - 92, 16});
  unitCountLabel_->setAttributedText(unitCountText(textbook));
  selectLabel_->setHidden(!select);
  // Cells are reused, and one that last stood at the end of the list had its line hidden and its
  // corners rounded; both are undone here.
  line_->setHidden(false);
  setRoundedCornersMask(0, 0);
}

// --- Screen ---

ZQVSelectTeachingMaterialViewController::ZQVSelectTeachingMaterialViewController()
    : VerboPageScreen("verbo_view_bg", "verbo_top_back_arrow") {}

void ZQVSelectTeachingMaterialViewController::viewDidLoad() {
  ZQVLinkReadViewController::viewDidLoad();
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, true);
  // The rows, the grade selector and the header stand on the picture.
  tableviewBgView()->setBackgroundColor(ui::Color::clear());
  tableview()->setBackgroundColor(ui::Color::clear());
  tableview()->setTableFooterView(std::make_shared<ui::View>(ui::Rect{0, 0, tableview()->frame().width(), 44}));
  setStatusWithUIStatusBarStyleDefault();
  // The child's grade as the parent's record has it now: the child was chosen screens ago, and the
  // record may have been read again since (a class joined).
  if (auto child = ZQVUserInformation::currentChild(student); child && !child->classes.empty() && child->classes.front())
    gradeItem_ = sys::integerValue(child->classes.front()->grade);
  // A textbook already chosen overrides the child's own grade, so the list opens on the grade that
  // contains it.
  if (selectTeachingMaterialModel) gradeItem_ = sys::integerValue(selectTeachingMaterialModel->grade);
  topViewShowSubView();
  // The request can go out before the shade exists: its reply comes later on the main queue, and
  // layerViewHidden returns while there is no shade.
  loadDataSource();
  createLayerView();
}

void ZQVSelectTeachingMaterialViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
}

void ZQVSelectTeachingMaterialViewController::topViewShowSubView() { topViewTitle(); }

void ZQVSelectTeachingMaterialViewController::topViewTitle() {
  topTitleLabel()->setText("选择教材");
  topTitleLabel()->setTextColor(verbo::blue());
}

void ZQVSelectTeachingMaterialViewController::selectGradeItem(long long grade) {
  // The grade must be recorded before loading, since loadDataSource reads it for the request and
  // textbooksArrived compares the reply with it.
  gradeItem_ = grade;
  loadDataSource();
}

void ZQVSelectTeachingMaterialViewController::loadDataSource() {
  showWaitWithMessage("加载中...");
  std::weak_ptr<ZQVSelectTeachingMaterialViewController> weak = self<ZQVSelectTeachingMaterialViewController>();
  // Copied so that the reply carries the grade it was asked for, even if gradeItem_ has changed by
  // then.
  const long long grade = gradeItem_;
  ZQVHomeWorkVerboManager::verboTeachingMaterialStudent(
      student ? str(student->userId) : "", std::to_string(grade), [weak, grade](const auto& textbooks, const auto&) {
        if (auto screen = weak.lock()) screen->textbooksArrived(grade, textbooks);
      });
}

void ZQVSelectTeachingMaterialViewController::textbooksArrived(
    long long grade, const std::optional<std::vector<ZQVVerboTeachingMaterialModel>>& textbooks) {
  // The parent moved on to another grade while this one loaded: its answer is not for the list shown.
  if (grade != gradeItem_) return;
  // Reached only by a reply for the grade now selected. After taps on 3 and then 4, the answer for
  // 3 leaves the waiting sign up for the request still running.
  closeWaitView();
  if (!textbooks || textbooks->empty()) {
    // Happens once at most: the flag turns showsGradeSelector() true for good, and the reload
    // makes the table ask for its section header again.
    if (grade == 0 && !emptyGradeZeroAnswered_) {
      // Nothing to start from: let the parent pick a grade.
      emptyGradeZeroAnswered_ = true;
      tableview()->reloadData();
    }
    return;
  }
  dataSource_ = textbooks;
  // With no textbook chosen yet, the first of the list counts as the one in use, on this screen
  // only: it is neither stored nor reported to the delegate. It must be set before the header and
  // the reload, which both read it.
  if (!selectTeachingMaterialModel) selectTeachingMaterialModel = textbooks->front();
  const double width = verbo::screenWidth();
  // The header is built with the first list that arrives and only refilled afterwards. It ends at
  // 54 + 64 = 118, so the table moved to 129 leaves a gap of 11 points.
  if (!selecrtTeachMaterialView_) {
    selecrtTeachMaterialView_ = std::make_shared<ZQVSelectTeachingMaterialView>(ui::Rect{10, 54, width - 20, 64});
    view()->addSubview(selecrtTeachMaterialView_);
  }
  selecrtTeachMaterialView_->setSelextTeachingMaterial(*selectTeachingMaterialModel);
  const auto frame = tableviewBgView()->frame();
  tableviewBgView()->setFrame({frame.x(), 129, frame.width(), verbo::screenHeight() - 129});
  tableview()->setFrame({{0, 0}, tableviewBgView()->frame().size});
  tableview()->reloadData();
  std::weak_ptr<ZQVSelectTeachingMaterialViewController> weak = self<ZQVSelectTeachingMaterialViewController>();
  // layerViewHidden needs the content size of the new rows, which the table may not have worked
  // out right after reloadData.
  sys::mainQueue().after(0.1, [weak] {
    if (auto screen = weak.lock()) screen->layerViewHidden();
  });
}

bool ZQVSelectTeachingMaterialViewController::showsGradeSelector() const {
  return selectTeachingMaterialModel.has_value() || emptyGradeZeroAnswered_;
}

void ZQVSelectTeachingMaterialViewController::createLayerView() {
  const double width = verbo::screenWidth(), height = verbo::screenHeight();
  layerView_ = std::make_shared<ui::View>(ui::Rect{0, height - 120, width, 120});
  // The shade lies over the lowest 120 points of the list and would otherwise swallow taps on the
  // rows there.
  layerView_->setUserInteractionEnabled(false);
  layerView_->setGradient(ui::Gradient{{ui::Color{0, 0, 0, 0.001}, ui::Color{0, 0, 0, 0.3}}, {}, {0.5, 0}, {0.5, 1}});
  view()->addSubview(layerView_);
}

void ZQVSelectTeachingMaterialViewController::layerViewHidden() {
  if (!layerView_ || !tableviewBgView()) return;
  const auto& table = *tableview();
  // The bottom visible edge in content coordinates, plus 5 points of tolerance. At offset 200 with
  // a table 500 high it is 705: content of 700 hides the shade, content of 900 keeps it. A list
  // shorter than the table has no shade at all.
  const double end = table.contentOffset().y + table.frame().height() + 5;
  layerView_->setHidden(end > table.contentSize().height);
}

int ZQVSelectTeachingMaterialViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
  return dataSource_ ? int(dataSource_->size()) : 0;
}

std::optional<double> ZQVSelectTeachingMaterialViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                                const ui::IndexPath&) {
  return ZQVVerboTeachingMaterialTableViewCell::tableViewCellH();
}

std::optional<double> ZQVSelectTeachingMaterialViewController::tableViewHeightForHeaderInSection(ui::TableView&, int) {
  // Height and view must follow the same test, and 48 is also the height the selector is built
  // with.
  return showsGradeSelector() ? 48.0 : 0.0;
}

ui::ViewPtr ZQVSelectTeachingMaterialViewController::tableViewViewForHeaderInSection(ui::TableView& tableView, int) {
  if (!showsGradeSelector()) return nullptr;
  // One selector is kept across reloads, so its mark survives them. It takes gradeItem_ only when
  // built; after that gradeButClick moves the mark.
  if (!selectGradeView_) {
    selectGradeView_ = std::make_shared<ZQVVerboSelectGradeView>(ui::Rect{0, 0, tableView.frame().width(), 48});
    // The screen owns the selector and the selector owns this block, so a strong pointer would
    // keep both alive for ever.
    std::weak_ptr<ZQVSelectTeachingMaterialViewController> weak = self<ZQVSelectTeachingMaterialViewController>();
    selectGradeView_->selectCradeBlock = [weak](long long grade) {
      if (auto screen = weak.lock()) screen->selectGradeItem(grade);
    };
    // The buttons get their target here because it takes a shared pointer to the selector, which
    // does not exist yet inside its constructor.
    for (const auto& button : selectGradeView_->gradebuts())
      button->addTarget(std::static_pointer_cast<ZQVVerboSelectGradeView>(selectGradeView_),
                        &ZQVVerboSelectGradeView::gradeButClick, ui::ControlEvent::TouchUpInside);
    selectGradeView_->selectItemState(gradeItem_);
  }
  return selectGradeView_;
}

ui::TableViewCellPtr ZQVSelectTeachingMaterialViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<ZQVVerboTeachingMaterialTableViewCell>(
      tableView.dequeueReusableCellWithIdentifier(kCellIdentifier));
  if (!cell) cell = std::make_shared<ZQVVerboTeachingMaterialTableViewCell>(ui::TableViewCellStyle::Default, kCellIdentifier);
  // dataSource_ is set whenever a row is asked for, because the row count is 0 without it.
  const auto& textbook = (*dataSource_)[std::size_t(indexPath.row)];
  cell->setSelextTeachingMaterial(textbook,
                                  selectTeachingMaterialModel && textbook.bookId == selectTeachingMaterialModel->bookId);
  // Must follow setSelextTeachingMaterial, which shows the line and squares the corners again.
  if (indexPath.row + 1 == int(dataSource_->size())) {
    cell->line()->setHidden(true);
    cell->setRoundedCornersMask(ui::RectCorner::BottomLeft | ui::RectCorner::BottomRight, 3);
  }
  return cell;
}

void ZQVSelectTeachingMaterialViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&,
                                                                                const ui::IndexPath& indexPath) {
  if (!dataSource_ || indexPath.row >= int(dataSource_->size())) return;
  // A copy, so the record stays valid whatever the delegate does to the list.
  const auto textbook = (*dataSource_)[std::size_t(indexPath.row)];
  selectTeachingMaterialModel = textbook;
  // Stored before the delegate is told, so a delegate that reads the setting back finds the new
  // textbook.
  ZQVUserDefaults::setVerboSelectTeachingMaterial(textbook.teachingMaterialDic, student ? str(student->userId) : "");
  if (auto told = delegate.lock()) told->userSelectTeachingMaterialModel(textbook);
  if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// The shade is checked at every scroll step, so it goes as the end of the list comes into view and
// returns on the way up.
void ZQVSelectTeachingMaterialViewController::scrollViewDidScroll(ui::ScrollView&) { layerViewHidden(); }
