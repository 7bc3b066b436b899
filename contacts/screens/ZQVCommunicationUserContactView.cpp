/*
 * Builds a titled block of rows about one person and reports taps on its buttons to a delegate.
 * The factory stores the person and style first, because build picks the rows from them, turns
 * them into JSON in dataSource_, lays out a header 44 high and then adds the rows below it.
 * Buttons carry their row's index in the tag, and call and chat turn it back into an entry of
 * dataSource_, so that list must stay in the order it was laid out. Rows are made once, during
 * build; a later change to the person does not redraw them.
 */
#include "contacts/screens/ZQVCommunicationUserContactView.h"

#include "accounts/ZQVClassInfoModel.h"
#include "accounts/ZQVUserInfoModel.h"
#include "contacts/BMLoadPhone.h"
#include "contacts/screens/ContactsPeople.h"
#include "foundation/ZQVObjectUtil.h"
#include "groups/ZQVChatGroupMembersModel.h"
#include "sys/Device.h"
#include "sys/Text.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextView.h"

namespace user_contact_view_detail {

// The match is exact: a screen 736 or 667 high gets rows of 49 and bigger fonts, while other
// heights, taller ones included, get rows of 44.
bool largeScreen() {
  const double h = sys::Device::screenHeight();
  return h == 736 || h == 667;
}

// The classes of a teaching block as rows, ordered by class number.
sys::Json classRows(const ZQVUserInfoModel& user) {
  sys::Json rows = sys::Json::array();
  for (const auto& klass : ZQVUserInfoModel::teacherClassListWithClasses(user.classes)) {
    // A null class is skipped, so row numbers count the classes kept here and not those of the
    // user's own list.
    if (!klass) continue;
    sys::Json subjects = sys::Json::array();
    for (const auto& subject : klass->subjects) subjects.push_back({{"subjectName", subject.subjectName}});
    rows.push_back({{"className", klass->className}, {"isChargeUser", klass->isChargeUser}, {"subjects", subjects}});
  }
  return rows;
}

const ui::Color kTextGrey = ui::Color::rgb256(19, 19, 19);

}  // namespace user_contact_view_detail

using contacts_people::entryText;

std::shared_ptr<ZQVCommunicationUserContactView> ZQVCommunicationUserContactView::initWithFrame(
    const ui::Rect& frame, const std::string& title, const std::shared_ptr<ZQVUserInfoModel>& user, int style) {
  auto view = std::make_shared<ZQVCommunicationUserContactView>(frame);
  view->userInfoModel_ = user;
  view->style_ = style;
  view->build(title);
  return view;
}

// build and addRow both measure with this, which keeps the row positions and the block's total
// height in step.
double ZQVCommunicationUserContactView::rowHeight() const { return user_contact_view_detail::largeScreen() ? 49 : 44; }

void ZQVCommunicationUserContactView::build(const std::string& title) {
  using namespace user_contact_view_detail;
  setBackgroundColor(ui::Color::white());
  // A blank person stands in for null, so the block can still be built: in the contact style it
  // ends up with the single placeholder row.
  const ZQVUserInfoModel empty;
  const ZQVUserInfoModel& user = userInfoModel_ ? *userInfoModel_ : empty;
  if (style_ == kTeachingStyle) {
    // The order of the cases matters: the teaching style wins whatever the person's type, and a
    // teacher's own number wins over relations. Null or empty relations give one row holding a
    // plain string instead of an object, which later code detects with is_object.
    dataSource_ = classRows(user);
  } else if (str(user.userType) == "T") {
    dataSource_ = sys::Json::array({{{"mobile", str(user.mobile)}, {"userType", "T"}, {"isImUser", str(user.isImUser)}}});
  } else if (user.relations.is_array() && !user.relations.empty()) {
    dataSource_ = user.relations;
  } else {
    dataSource_ = sys::Json::array({kNoRelations});
  }
  const double width = frame().width();
  auto header = std::make_shared<ui::View>(ui::Rect(0, 0, width, 44));
  header->setBackgroundColor(ui::Color::white(241.0 / 256));
  auto titleLabel = std::make_shared<ui::Label>(ui::Rect(15, 23, width, 14));
  titleLabel->setText(title);
  titleLabel->setTextColor(kTextGrey);
  titleLabel->setFont(ui::Font::systemFont(largeScreen() ? 15 : 14));
  titleLabel->setBackgroundColor(ui::Color::clear());
  header->addSubview(titleLabel);
  auto headerLine = std::make_shared<ui::View>(ui::Rect(0, 43.5, width, 0.5));
  headerLine->setBackgroundColor(ui::Color::white(204.0 / 256));
  header->addSubview(headerLine);
  addSubview(header);
  for (int i = 0; i < int(dataSource_.size()); ++i) addRow(i);
  ui::Rect f = frame();
  // The height passed in by the caller is replaced here. Three rows of 49 give 44 + 147 = 191.
  f.size.height = 44 + double(dataSource_.size()) * rowHeight();
  setFrame(f);
}

void ZQVCommunicationUserContactView::addRow(int i) {
  using namespace user_contact_view_detail;
  const double h = rowHeight();
  const double width = frame().width();
  const sys::Json& entry = dataSource_[std::size_t(i)];
  auto row = std::make_shared<ui::View>(ui::Rect(0, 44 + i * h, sys::Device::screenWidth(), h));
  row->setBackgroundColor(ui::Color::white());
  addSubview(row);
  const std::string text = textWithDataSource(dataSource_, i);
  auto textView = std::make_shared<ui::TextView>(ui::Rect(10, h / 2 - 17.5, 300, 35));
  textView->setText(text);
  textView->setTextColor(kTextGrey);
  textView->setFont(ui::Font::systemFont(largeScreen() ? 17 : 16));
  textView->setBackgroundColor(ui::Color::clear());
  textView->setEditable(false);
  textView->setScrollEnabled(false);
  textView->setShowsVerticalScrollIndicator(false);
  textView->setShowsHorizontalScrollIndicator(false);
  // Text made up of digits alone, such as a phone number, can be selected; names and the "暂无号码"
  // text ignore touches.
  const bool digits = BMLoadPhone::regExpMatch("^[0-9]+$", text);
  textView->setSelectable(digits);
  textView->setUserInteractionEnabled(digits);
  // Other text shrinks to its fitted width, at most 300, so that what follows in a teaching row
  // can sit right beside it.
  if (!digits) {
    const ui::Size fitted = textView->sizeThatFits({300, 35});
    textView->setFrame(ui::Rect(10, h / 2 - 17.5, std::min(300.0, fitted.width), 35));
  }
  row->addSubview(textView);
  if (style_ == kTeachingStyle) {
    // With a name fitted to 80, the text ends at 90 and the badge starts at 100. A badge 20 wide
    // then moves the subjects to 125, and they fill the rest up to 15 before the row's right edge.
    double x = textView->frame().maxX() + 10;
    if (userInfoModel_ && sys::intValue(entryText(entry, "isChargeUser")) != 0) {
      auto chief = std::make_shared<ui::ImageView>(ui::Image::named("communication_chief"));
      ui::Rect f = chief->frame();
      chief->setFrame(ui::Rect(x, (h - f.height()) / 2, f.width(), f.height()));
      chief->setContentMode(ui::ContentMode::ScaleAspectFit);
      row->addSubview(chief);
      x += f.width() + 5;
    }
    auto subjects = std::make_shared<ui::Label>(ui::Rect(x, 0, row->frame().width() - 15 - x, h));
    subjects->setTextAlignment(ui::TextAlignment::Right);
    subjects->setTextColor(ui::Color::white(120.0 / 256));
    subjects->setText(classSubjectNameWithDataSource(dataSource_, i));
    row->addSubview(subjects);
  } else {
    const bool isRecord = entry.is_object();
    const std::string number = isRecord ? entryText(entry, "mobile") : "";
    const bool callable = text != "暂无号码" && ZQVObjectUtil::isValidString(number);
    // The second way to a call button serves a non-teacher with null relations but a number of
    // their own, whose placeholder row then calls that person. An empty relations array also leads
    // to the placeholder row but does not count here.
    const bool noRelations = !userInfoModel_ || userInfoModel_->relations.is_null();
    const bool showCall = (style_ == kContactStyle && callable) ||
                          (noRelations && userInfoModel_ && ZQVObjectUtil::isValidString(str(userInfoModel_->mobile)) &&
                           str(userInfoModel_->userType) != "T");
    // The picture is 25 wide, while the clear button over it is a square of the row's height
    // around the same centre. With h 44 and x 335 the centre is 347.5 and the button spans 325.5
    // to 369.5.
    auto addButton = [&](const char* picture, double x, int tag, void (ZQVCommunicationUserContactView::*action)(ui::Control&)) {
      auto image = std::make_shared<ui::ImageView>(ui::Rect(x, h / 2 - 12.5, 25, 25));
      image->setImage(ui::Image::named(picture));
      image->setContentMode(ui::ContentMode::ScaleAspectFit);
      row->addSubview(image);
      auto button = std::make_shared<ui::Button>(ui::Rect(x + 12.5 - h / 2, 0, h, h));
      button->setBackgroundColor(ui::Color::clear());
      button->setTag(tag);
      button->addTarget(self<ZQVCommunicationUserContactView>(), action, ui::ControlEvent::TouchUpInside);
      row->addSubview(button);
    };
    // Call tags start at 1 and chat tags at 11, so row 2 has 3 and 13. The offsets must match the
    // ones subtracted in call and chat.
    if (showCall) addButton("communication_call", width - 40, i + 1, &ZQVCommunicationUserContactView::call);
    const bool isTeacher = userInfoModel_ && str(userInfoModel_->userType) == "T";
    if (style_ == kContactStyle && isRecord && sys::intValue(entryText(entry, "isImUser")) == 1 && !isTeacher) {
      // Chat takes the right-hand place unless a call button is there. At width 375 and h 49 it
      // moves from 335 to 277, which keeps the two tap areas apart.
      addButton("communication_chat", callable ? width - 2 * h : width - 40, i + 11,
                &ZQVCommunicationUserContactView::chat);
    }
  }
  const bool last = i + 1 == int(dataSource_.size());
  // The last line runs from the left edge to close the block; the others start 10 in.
  auto line = std::make_shared<ui::View>(ui::Rect(last ? 0 : 10, h - 0.5, row->frame().width() - (last ? 0 : 10), 0.5));
  line->setBackgroundColor(ui::Color::rgb256(222, 223, 224));
  row->addSubview(line);
}

std::string ZQVCommunicationUserContactView::textWithDataSource(const sys::Json& rows, int index) const {
  if (!rows.is_array() || index < 0 || index >= int(rows.size())) return "";
  const sys::Json& entry = rows[std::size_t(index)];
  if (style_ == kTeachingStyle) return entryText(entry, "className");
  if (style_ != kContactStyle) return "";
  // The placeholder string has to be caught before the fields are read, since it has none.
  if (!entry.is_object()) return "未知家长";
  // Both the entry and the person must be teachers for the number itself to show; a parent's entry
  // goes on to the relation name.
  if (entryText(entry, "userType") == "T" && userInfoModel_ && str(userInfoModel_->userType) == "T") {
    const std::string mobile = entryText(entry, "mobile");
    return mobile.empty() ? "暂无号码" : mobile;
  }
  return ZQVChatGroupMembersModel::relationWithRelationID(sys::intValue(entryText(entry, "relation")));
}

std::string ZQVCommunicationUserContactView::classSubjectNameWithDataSource(const sys::Json& rows, int index) const {
  if (style_ != kTeachingStyle || !rows.is_array() || index < 0 || index >= int(rows.size())) return "";
  const sys::Json& entry = rows[std::size_t(index)];
  std::string names;
  // The key is checked first because entry is const, so a lookup cannot add a missing one.
  if (entry.is_object() && entry.contains("subjects") && entry["subjects"].is_array()) {
    for (const auto& subject : entry["subjects"]) {
      // The slash goes in front of later names, so "语文" and "数学" become "语文/数学".
      if (!names.empty()) names += "/";
      names += entryText(subject, "subjectName");
    }
  }
  return names.empty() ? "暂无任课" : names;
}

void ZQVCommunicationUserContactView::call(ui::Control& button) {
  auto d = delegate();
  if (!d || style_ != kContactStyle) return;
  // The placeholder row holds no record to convert, so this comes before the tag is used and
  // passes on the person themselves.
  if (!dataSource_.empty() && !dataSource_[0].is_object()) {
    d->contactCallWithUser(userInfoModel_);
    return;
  }
  const int index = int(button.tag()) - 1;
  if (index < 0 || index >= int(dataSource_.size())) return;
  // A teacher's row shows their own number, so the full model is handed over; otherwise the tapped
  // relation is turned into a person first.
  if (userInfoModel_ && str(userInfoModel_->userType) == "T") {
    d->contactCallWithUser(userInfoModel_);
  } else {
    d->contactCallWithUser(contacts_people::userInfoFromRelation(dataSource_[std::size_t(index)]));
  }
}

void ZQVCommunicationUserContactView::chat(ui::Control& button) {
  auto d = delegate();
  if (!d) return;
  if (style_ == kContactStyle && !dataSource_.empty() && dataSource_[0].is_object()) {
    // Undoes the i + 11 from addRow; an index outside the rows is ignored.
    const int index = int(button.tag()) - 11;
    if (index < 0 || index >= int(dataSource_.size())) return;
    d->contactChatWithBaseUser(userInfoModel_, contacts_people::userInfoFromRelation(dataSource_[std::size_t(index)]));
    return;
  }
  // Without a record in the first row, or in another style, there is no parent to name, so the
  // delegate gets null for it.
  d->contactChatWithBaseUser(userInfoModel_, nullptr);
}
