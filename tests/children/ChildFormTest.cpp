/*
 * Checks the child form in its two modes, creating a child and editing one, and the screens for
 * adding or choosing a child, against canned service answers. A test signs a parent in with a list
 * of children, opens the screen, feeds it choices through the picker sheets or by calling the
 * handlers they report to, and looks at the requests sent, the notices shown, the parent's
 * children and the top screen. Sign-in comes before the screen, and a reply before the call that
 * needs it. The image picker is a shared object the fixture swaps in and takes out.
 */
#include <fstream>

#include "ChildScreensFixture.h"
#include "accounts/ZQVClassInfoModel.h"
#include "accounts/screens/ZQVSettingUserNameViewController.h"
#include "children/screens/ChildScreenParts.h"
#include "children/screens/ZQVAddChildViewController.h"
#include "children/screens/ZQVCreationChildViewController.h"
#include "children/screens/ZQVMyChildViewController.h"
#include "children/screens/ZQVSelectAddChildViewController.h"
#include "children/screens/ZQVSelectChildViewController.h"
#include "classes/ZQVCityDbOperation.h"
#include "classes/ZQVClassInfoDB.h"
#include "foundation/ZQVImageTitleTableViewCell.h"
#include "kits/Camera.h"
#include "kits/ImagePicker.h"
#include "sys/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/PickerView.h"
#include "ui/TableView.h"

namespace {

// The reference data the form's sheets list, as the service answers it.
Json areaTree() {
  // Nested as province, then cities, then areas, each area a single pair of code and name. 朝阳区
  // comes first under 北京市, so a sheet confirmed without turning its wheel gives 110105; 海淀区 is
  // there as a second code to change to.
  return {{"北京市", Json::array({{{"北京市", Json::array({{{"110105", "朝阳区"}}, {{"110108", "海淀区"}}})}}})},
          {"浙江省", Json::array({{{"杭州市", Json::array({{{"330106", "西湖区"}}})}}})}};
}

std::shared_ptr<ZQVClassInfoModel> classNamed(const std::string& id, const std::string& name) {
  auto model = std::make_shared<ZQVClassInfoModel>();
  model->classId = id;
  model->className = name;
  return model;
}

// The form shows the city and area names joined by a space, as in "北京市 朝阳区", and sends the code
// alone as areaCode.
std::shared_ptr<ZQVAreaModel> area(const std::string& city, const std::string& name, const std::string& code) {
  auto model = std::make_shared<ZQVAreaModel>();
  model->cityName = city;
  model->areaName = name;
  model->areaId = code;
  return model;
}

std::shared_ptr<ZQVProvinceModel> province(const std::string& name) {
  auto model = std::make_shared<ZQVProvinceModel>();
  model->provinceName = name;
  return model;
}

// Holds what both modes of the form need: the reference data behind its sheets and an image picker
// that answers with files a test names.
class ChildForm : public ChildScreens {
 protected:
  ChildForm() {
    ZQVGradeDB::create();
    ZQVClassInfoDB::create();
    service.reply("/00/8/0", ok(areaTree()));
    service.reply("/001/03/7", ok({{"501", "朝阳实验小学"}, {"502", "朝阳第二小学"}}));
    // Out of order on purpose, with two entries outside grades 1 to 6: the grade sheet has to sort
    // them and leave out "0" and "7".
    service.reply("/05/8", ok({{"0", "学前班"}, {"2", "二年级"}, {"1", "一年级"}, {"7", "初一"}}));
    service.reply("/001/03/7/0", ok({{"7001", "3班"}, {"7002", "1班"}}));
    picker = std::make_shared<kits::LocalImagePicker>();
    kits::ImagePicker::setShared(picker);
  }
  // The shared picker outlives a test, so it is cleared here; otherwise the next user of it would
  // get this test's choices.
  ~ChildForm() override { kits::ImagePicker::setShared(nullptr); }

  // The children list with the form pushed over it.
  std::shared_ptr<ZQVCreationChildViewController> openForm(int pageType = 0,
                                                            std::shared_ptr<ZQVUserInfoModel> child = nullptr) {
    // The children list has to lie under the form, because a finished create, or a delete that
    // leaves a child, is expected to come back to it.
    push(std::make_shared<ZQVMyChildViewController>());
    auto form = std::make_shared<ZQVCreationChildViewController>();
    // Type 0 creates a child and type 1 edits the one given. Both values are set before the push,
    // so the form has them when it comes up.
    form->setPageType(pageType);
    form->setUserModel(std::move(child));
    return push(form);
  }
  // Everything the create checks ask for, chosen as the sheets report it.
  static void fillIn(ZQVCreationChildViewController& form) {
    // Calls the handlers directly, so no sheet is opened and no reference data is asked for. The
    // school carries the same area code as the area chosen before it, and grade "2", class "7001"
    // and relation "2" are the codes the create request is later compared with.
    form.settingUserName("李小华");
    form.provincePickerPickerViewNotice(province("北京市"));
    form.cityPickerPickerViewNotice(area("北京市", "朝阳区", "110105"));
    form.schoolPickerPickerViewNotice({"110105", "501", "朝阳实验小学"});
    form.gradePickerPickerViewNotice({"二年级", "2"});
    form.classPickerPickerViewNotice(classNamed("7001", "3班"));
    form.relationPickerPickerViewNotice(ZQVRelationInfoDB::getItem("2"));
  }
  std::filesystem::path pictureFile() {
    auto path = app.root() / "child-form-photo.png";  // this test's own folder: shards run side by side
    auto bytes = ui::Image::withColor(ui::Color::rgb256(60, 60, 200), {64, 64})->pngData();
    // The stream is a temporary, closed and flushed at the end of this statement, so the file is
    // complete before its path is handed to the picker. The 64 by 64 size lets a test recognise
    // the picture in an upload.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
  }
  template <class Sheet>
  std::shared_ptr<Sheet> sheetOn(ZQVCreationChildViewController& form) {
    // Looks for a sheet of one type inside the form's own view. A test asserts the result before
    // using it, since a sheet that waits for the service is not there right after the click.
    return ZQVPickerSheet::shownIn<Sheet>(*form.view());
  }

  std::shared_ptr<kits::LocalImagePicker> picker;
};

TEST_F(ChildForm, ANewFormIsEmptyWithABoySex) {
  signIn(Json::array());
  auto form = openForm();
  EXPECT_EQ(form->sexLabel()->text(), "男");
  for (const auto& label : {form->nameLabel(), form->relativeLabel(), form->provinceLabel(), form->cityLabel(),
                            form->schoolLabel(), form->gradeLabel(), form->classLabel()})
    EXPECT_TRUE(label->text().empty());
  EXPECT_EQ(form->submitButton()->backgroundColor(), std::optional<ui::Color>(childparts::kButtonGreen));
  EXPECT_TRUE(app.findByText("孩子资料"));
}

TEST_F(ChildForm, MissingFieldsAreReportedOneAtATimeInOrder) {
  signIn(Json::array());
  auto form = openForm();
  // The order of the rows is what is tested. Each row names the notice the next submit must show,
  // then fills just that gap, so the following submit gets one check further. The province is
  // never set here: the area alone satisfies the address check.
  const struct {
    const char* notice;
    std::function<void(ZQVCreationChildViewController&)> then;
  } steps[] = {
      {"请填写姓名", [](auto& f) { f.settingUserName("李小华"); }},
      {"请选择学校地址", [](auto& f) { f.cityPickerPickerViewNotice(area("北京市", "朝阳区", "110105")); }},
      {"请填写学校名称", [](auto& f) { f.schoolPickerPickerViewNotice({"110105", "501", "朝阳实验小学"}); }},
      {"请选择年级", [](auto& f) { f.gradePickerPickerViewNotice({"二年级", "2"}); }},
      {"请选择班级", [](auto& f) { f.classPickerPickerViewNotice(classNamed("7001", "3班")); }},
      {"请选择监护人身份", [](auto& f) { f.relationPickerPickerViewNotice(ZQVRelationInfoDB::getItem("2")); }},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.notice);
    form->submitClick();
    app.runUntilIdle();
    EXPECT_TRUE(app.findByText(step.notice));
    app.advance(3.0);
    step.then(*form);
  }
  // The last gap is filled after the last submit, so the form was incomplete at every submit and
  // no create request may have left.
  EXPECT_TRUE(service.requestsTo("/03/14/0").empty());
}

TEST_F(ChildForm, CreatingSendsTheFormWithThePictureAndReturnsToTheChildrenList) {
  const struct {
    const char* name;
    bool girl;
    bool picked;
    const char* sex;
  } cases[] = {
      {"default boy, default picture", false, false, "1"},
      {"girl with a picked picture", true, true, "2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Signing in again for each case puts the parent back to the single child 31, so both cases
    // expect the list to grow from "31" to "31", "34".
    signIn(Json::array({child("31", "小明", true)}));
    auto form = openForm();
    fillIn(*form);
    if (c.girl) form->sexPickerPickerViewNotice("女");
    if (c.picked) {
      // The choice is laid out before the album button is pressed, and settling lets the picker
      // hand the picture over before the form is submitted.
      picker->setChoices({pictureFile()});
      form->actionSheetClickedButtonAtIndex(0);
      settle();
    }
    service.reply("/03/14/0", ok({{"userId", "34"}, {"realName", "李小华"}, {"classes", Json::array()}}));
    form->submitClick();
    // The second submit comes while the first is still waiting for its answer and must be dropped;
    // otherwise the parent would get the child twice.
    form->submitClick();
    settle();
    auto requests = service.requestsTo("/03/14/0");
    ASSERT_EQ(requests.size(), 1u) << "one create in flight";
    // Compared as a whole, so an extra or missing key fails too. The class goes out by its id,
    // "7001", under className, while the school goes out with both its name and its id. The chosen
    // province is not among the keys.
    EXPECT_EQ(requests[0].params, (Json{{"realName", "李小华"}, {"relation", "2"}, {"grade", "2"}, {"sex", c.sex},
                                        {"schoolName", "朝阳实验小学"}, {"areaCode", "110105"}, {"schoolId", "501"},
                                        {"className", "7001"}}));
    const auto* file = requests[0].file("file");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->fileName, "childphone.png");
    // The uploaded bytes are decoded again to prove they are a picture. A picked one is known by
    // its width of 64; without a pick the bytes must equal the prepared default head image.
    auto sent = ui::Image::withData(std::vector<std::uint8_t>(file->bytes.begin(), file->bytes.end()));
    ASSERT_TRUE(sent) << "a picture is always uploaded";
    if (c.picked) EXPECT_EQ(sent->size().width, 64);
    else EXPECT_EQ(file->bytes, childparts::uploadBytes(*ui::Image::named("chat_head_image")));
    EXPECT_EQ(childIds(), (std::vector<std::string>{"31", "34"}));
    // The reply carries no userType, so the "S" has to be set by the app when it adds the child.
    EXPECT_EQ(str(ZQVUserInformation::loginUser()->genearChilds.back()->userType), "S");
    EXPECT_TRUE(topAs<ZQVMyChildViewController>()) << "back on the children list";
    EXPECT_EQ(kits::LocalImagePicker::albumPictures().size(), c.picked ? 1u : 0u)
        << "the picture picked from the album is saved into it";
    // Back to the root with an empty request log, since the next case again expects exactly one
    // create.
    navigation->popToRootViewControllerAnimated(false);
    app.advance(3.0);
    service.clearLog();
  }
}

TEST_F(ChildForm, AFailedOrEmptyCreateKeepsTheForm) {
  // A refusal shows the service's own message. The other three share one network notice, including
  // the answer that reports success but brings no child to add.
  const struct {
    const char* name;
    fake::Reply reply;
    const char* shown;
  } cases[] = {
      {"refused", fake::Reply::result(0, "学校不存在"), "学校不存在"},
      {"server error", fake::Reply::withStatus(500), "网络异常稍后重试"},
      {"not JSON", fake::Reply::text("<html>"), "网络异常稍后重试"},
      {"success without a child", fake::Reply::result(1, ""), "网络异常稍后重试"},
  };
  signIn(Json::array({child("31", "小明", true)}));
  auto form = openForm();
  // Filled once for all four cases. Had a failure cleared a field, the next submit would stop at a
  // missing-field notice instead of reaching the service; had it left the form busy, the submit
  // would be dropped.
  fillIn(*form);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    service.reply("/03/14/0", c.reply);
    form->submitClick();
    settle();
    EXPECT_TRUE(app.findByText(c.shown));
    EXPECT_EQ(childIds(), (std::vector<std::string>{"31"}));
    EXPECT_EQ(navigation->topViewController(), form);
    EXPECT_EQ(form->nameLabel()->text(), "李小华");
    EXPECT_FALSE(form->isBusy());
    app.advance(3.0);
  }
}

TEST_F(ChildForm, CityAndSchoolWaitForWhatComesBefore) {
  signIn(Json::array());
  auto form = openForm();
  form->cityClick();
  EXPECT_EQ(alertText(), "请先选择省份");
  dismissAlerts();
  form->schoolClick();
  EXPECT_EQ(alertText(), "请先选择所在城市");
  dismissAlerts();
  // Settling first gives a school request that was wrongly queued time to show up in the log.
  settle();
  EXPECT_TRUE(service.requestsTo("/001/03/7").empty());
  EXPECT_FALSE(form->isCityPickerView());
  EXPECT_FALSE(form->isSchoolPickerView());
}

TEST_F(ChildForm, TheSheetsChooseProvinceAreaSchoolGradeAndClass) {
  signIn(Json::array());
  auto form = openForm();

  form->provinceClick();
  settle();
  auto provinces = sheetOn<ZQVProvincePickerView>(*form);
  ASSERT_TRUE(provinces);
  const auto& tree = provinces->datasource();
  // The row is looked up by name, so the test does not depend on the order in which the provinces
  // are listed.
  const auto beijing = std::find_if(tree.begin(), tree.end(), [](auto& p) { return p->provinceName == "北京市"; });
  ASSERT_NE(beijing, tree.end());
  provinces->pickerView()->selectRow(int(beijing - tree.begin()), 0, false);
  provinces->onConfirmClick();
  EXPECT_EQ(form->provinceLabel()->text(), "北京市");

  app.advance(1.0);
  form->cityClick();
  auto cities = sheetOn<ZQVCityPickerView>(*form);
  ASSERT_TRUE(cities);
  // Confirmed without turning the wheel, so the first city and its first area are taken: 北京市 and
  // 朝阳区, code 110105.
  cities->onConfirmClick();
  EXPECT_EQ(form->cityLabel()->text(), "北京市 朝阳区");
  EXPECT_EQ(str(form->userModel()->areaCode), "110105");

  app.advance(1.0);
  // Unlike the city sheet, this one needs an answer from the service: the click sends the area
  // code chosen above, and the sheet appears after the reply, hence the settling.
  form->schoolClick();
  settle();
  ASSERT_EQ(service.requestsTo("/001/03/7").size(), 1u);
  EXPECT_EQ(service.requestsTo("/001/03/7")[0].params, (Json{{"areaCode", "110105"}}));
  auto schools = sheetOn<ZQVSchoolPickerView>(*form);
  ASSERT_TRUE(schools) << "shown once the schools have come";
  schools->onConfirmClick();
  // Either of the two schools may be listed first, so the check is only that one was taken.
  EXPECT_FALSE(form->schoolLabel()->text().empty());
  ASSERT_TRUE(form->schoolModel());

  app.advance(1.0);
  form->gradeClick();
  settle();
  auto grades = sheetOn<ZQVGradePickerView>(*form);
  ASSERT_TRUE(grades);
  std::vector<std::string> names;
  // The service sent the codes 0, 2, 1 and 7; what remains is 1 and 2 in that order, so confirming
  // the untouched sheet below gives 一年级.
  for (const auto& grade : grades->datasource()) names.push_back(grade.gradeName);
  EXPECT_EQ(names, (std::vector<std::string>{"一年级", "二年级"})) << "grades 1 to 6 in order, others left out";
  grades->onConfirmClick();
  EXPECT_EQ(form->gradeLabel()->text(), "一年级");

  app.advance(1.0);
  form->classClick();
  settle();
  auto classes = sheetOn<ZQVClassPickerView>(*form);
  ASSERT_TRUE(classes);
  EXPECT_EQ(classes->datasource().size(), 2u);
  // The same pointer must come back: a second click neither closes the open sheet nor builds
  // another.
  form->classClick();
  EXPECT_EQ(sheetOn<ZQVClassPickerView>(*form), classes) << "a row whose sheet is up does nothing";
  form->sexClick();
  EXPECT_FALSE(form->isClassPickerView()) << "another row replaces the sheet";
  EXPECT_TRUE(form->isSexPickerView());
  // Row 1 is 女; the form starts with 男, so the wheel has to be moved for the label to change.
  sheetOn<ZQVSexPickerView>(*form)->pickerView()->selectRow(1, 0, false);
  sheetOn<ZQVSexPickerView>(*form)->onConfirmClick();
  EXPECT_EQ(form->sexLabel()->text(), "女");
  saveShot("child-form");

  // A second province keeps what was chosen after the first.
  app.advance(1.0);
  form->provincePickerPickerViewNotice(province("浙江省"));
  EXPECT_EQ(str(form->userModel()->areaCode), "110105");
  EXPECT_EQ(form->gradeLabel()->text(), "一年级");
}

TEST_F(ChildForm, TheNameComesFromTheNameScreen) {
  signIn(Json::array());
  auto form = openForm();
  form->nameClick();
  app.runUntilIdle();
  auto editor = topAs<ZQVSettingUserNameViewController>();
  ASSERT_TRUE(editor);
  EXPECT_FALSE(editor->userModel()) << "the form's child has no record yet";
  // As the editor's delegate the form is the one to hear of a new name; the other tests skip the
  // editor and call settingUserName themselves.
  EXPECT_EQ(editor->delegate(), form);
}

// --- Edit mode ---

class ChildEdit : public ChildForm {
 protected:
  std::shared_ptr<ZQVCreationChildViewController> openEdit() {
    // The last argument is the relation code, which the form has to show as a name. The second
    // child signed in below keeps the list from being empty once this one is deleted.
    Json record = child("31", "小明", true, "2");
    record.update({{"sex", "1"}, {"grade", "2"}, {"schoolName", "朝阳实验小学"}, {"areaCode", "110105"},
                   {"province", "北京市"}, {"area", "北京市 朝阳区"}, {"avatar", "http://pictures.test/old.png"}});
    signIn(Json::array({record, child("32", "小红", false)}));
    // The record holds the grade only as the code "2". This entry lets the form turn it into 二年级
    // without the grade sheet having been opened.
    ZQVGradeDB::addItemPhase({"二年级", "2"});
    return openForm(1, ZQVUserInformation::loginUser()->genearChilds.front());
  }
};

TEST_F(ChildEdit, TheFormShowsTheChildWithADeleteButton) {
  auto form = openEdit();
  EXPECT_EQ(form->nameLabel()->text(), "小明");
  EXPECT_EQ(form->relativeLabel()->text(), ZQVRelationInfoDB::getItem("2").relationName);
  EXPECT_EQ(form->gradeLabel()->text(), "二年级");
  EXPECT_EQ(form->schoolLabel()->text(), "朝阳实验小学");
  EXPECT_EQ(form->provinceLabel()->text(), "北京市");
  EXPECT_EQ(form->cityLabel()->text(), "北京市 朝阳区");
  // The same button that submits a new child serves for deleting here, so a tap on it in this mode
  // removes the child.
  EXPECT_EQ(form->submitButton()->currentTitle(), "删除孩子");
  EXPECT_EQ(form->submitButton()->backgroundColor(), std::optional<ui::Color>(ui::Color::rgb256(255, 71, 71)));
}

TEST_F(ChildEdit, EachChosenFieldIsSavedAtOnce) {
  auto form = openEdit();
  service.reply("/03/15", fake::Reply::result(1, ""));
  // A row with saved set expects one request holding key and value. The area row expects none but
  // names its new code, which later saves must carry; rows without a key expect no request at all.
  const struct {
    const char* name;
    std::function<void(ZQVCreationChildViewController&)> change;
    bool saved;
    const char* key;
    const char* value;
  } cases[] = {
      {"name", [](auto& f) { f.settingUserName("王小明"); }, true, "realName", "王小明"},
      {"sex", [](auto& f) { f.sexPickerPickerViewNotice("女"); }, true, "sex", "2"},
      {"relation", [](auto& f) { f.relationPickerPickerViewNotice(ZQVRelationInfoDB::getItem("1")); }, true, "relation", "1"},
      {"school", [](auto& f) { f.schoolPickerPickerViewNotice({"110105", "502", "朝阳第二小学"}); }, true, "schoolName", "朝阳第二小学"},
      {"grade", [](auto& f) { f.gradePickerPickerViewNotice({"一年级", "1"}); }, true, "grade", "1"},
      {"area, kept for the next save", [](auto& f) { f.cityPickerPickerViewNotice(area("北京市", "海淀区", "110108")); }, false, "areaCode", "110108"},
      {"province", [](auto& f) { f.provincePickerPickerViewNotice(province("浙江省")); }, false, nullptr, nullptr},
      {"class", [](auto& f) { f.classPickerPickerViewNotice(classNamed("7002", "1班")); }, false, nullptr, nullptr},
  };
  // The area code every save should carry at this point of the run. It starts as the record's own
  // and changes when the area row has been through.
  std::string areaCode = "110105";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The log is not cleared between rows, so each row is judged by how far the count grew: by one
    // for a saved field, by zero otherwise.
    const auto before = service.requestsTo("/03/15").size();
    c.change(*form);
    settle();
    const auto requests = service.requestsTo("/03/15");
    ASSERT_EQ(requests.size(), before + (c.saved ? 1 : 0));
    if (c.saved) {
      EXPECT_EQ(requests.back().params[c.key], c.value);
      EXPECT_EQ(requests.back().params["childId"], "31");
      EXPECT_EQ(requests.back().params["areaCode"], areaCode);
      EXPECT_TRUE(app.findByText("修改成功"));
      // Seven matches childId and areaCode plus the five keys the saved rows look for: realName,
      // sex, relation, schoolName and grade.
      EXPECT_EQ(requests.back().params.size(), 7u) << "province and class are never sent";
    }
    if (c.key && std::string(c.key) == "areaCode") areaCode = c.value;
    app.advance(3.0);
  }
  // No row after the area one saves anything, so one more sex change is needed to see the new code
  // 110108 go out.
  form->sexPickerPickerViewNotice("男");
  settle();
  EXPECT_EQ(service.requestsTo("/03/15").back().params["areaCode"], "110108") << "the area goes with the next save";
}

TEST_F(ChildEdit, APickedPhotoIsSavedAndAReplyWithoutAddressKeepsTheOld) {
  auto form = openEdit();
  const struct {
    const char* name;
    fake::Reply reply;
    const char* avatar;
  } cases[] = {
      {"new address", fake::Reply::result(1, "", {{"avatar", "http://pictures.test/c31.png"}}), "http://pictures.test/c31.png"},
      {"no address", fake::Reply::result(1, "", Json::object()), "http://pictures.test/old.png"},
      {"refused", fake::Reply::result(0, "图片太大"), "http://pictures.test/old.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Put back for every case, because the first one replaces the address and the other two must
    // show that the old one survives.
    form->userModel()->avatar = "http://pictures.test/old.png";
    picker->setChoices({pictureFile()});
    service.reply("/03/15", c.reply);
    form->actionSheetClickedButtonAtIndex(0);
    settle();
    const auto requests = service.requestsTo("/03/15");
    ASSERT_FALSE(requests.empty());
    // The photo travels in the same kind of request as the other fields, as a file next to the
    // child's id.
    ASSERT_TRUE(requests.back().file("file"));
    EXPECT_EQ(requests.back().params["childId"], "31");
    EXPECT_EQ(str(form->userModel()->avatar), c.avatar);
    app.advance(3.0);
  }
}

TEST_F(ChildEdit, NoAlbumOrNoCameraIsTheAlertsTitle) {
  auto camera = std::make_shared<kits::LocalCamera>();
  // Permission is granted, so the missing device is the one reason left for the camera alert.
  camera->setAuthorizationStatus(kits::AuthorizationStatus::Authorized);
  camera->setCameraAvailable(false);
  // The member takes the current camera as the struct is created, so swap has to be declared
  // before the new camera is set. Its destructor puts the old one back even when an assertion
  // leaves the test early.
  struct CameraSwap {
    std::shared_ptr<kits::Camera> before = kits::Camera::shared();
    ~CameraSwap() { kits::Camera::setShared(before); }
  } swap;
  kits::Camera::setShared(camera);
  picker->setSourceAvailable(kits::PickerSource::PhotoLibrary, false);
  picker->setSourceAvailable(kits::PickerSource::Camera, false);
  auto form = openEdit();
  struct Case {
    int button;
    const char* title;
  };
  for (const Case& c : {Case{0, "设备不支持相册"}, Case{1, "设备不支持拍照功能"}}) {
    // Button 0 is the album and button 1 the camera. Each alert is dismissed before the next
    // round, which again expects exactly one to be visible.
    form->actionSheetClickedButtonAtIndex(c.button);
    const auto alerts = ui::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u) << c.title;
    EXPECT_EQ(alerts.back()->title(), c.title);
    EXPECT_EQ(alerts.back()->message(), "");
    dismissAlerts();
  }
  EXPECT_FALSE(picker->isPresenting());
}

TEST_F(ChildEdit, ASignInWhileThePickerIsOpenDropsThePicture) {
  auto form = openEdit();
  picker->setChoices({pictureFile()});
  form->actionSheetClickedButtonAtIndex(0);
  // Nothing has been settled yet, so the picker is still open with its answer outstanding when the
  // notification arrives. The settling after it would let a late picture through, and no save may
  // follow.
  EXPECT_TRUE(form->isPicking());
  EXPECT_TRUE(picker->isPresenting());
  sys::NotificationCenter::defaultCenter().post("CHILDINFORMATIONVIEW_PHOTOCAMERA");
  EXPECT_FALSE(form->isPicking());
  EXPECT_FALSE(picker->isPresenting()) << "the picker is closed";
  settle();
  EXPECT_TRUE(service.requestsTo("/03/15").empty());
}

TEST_F(ChildEdit, DeletingSendsAtOnceThenLeavesTheChildOut) {
  auto form = openEdit();
  service.reply("/03/16", fake::Reply::result(1, ""));
  app.tap(*form->submitButton());
  // Looked at before settling, while a confirming question would still be on the screen.
  EXPECT_TRUE(alertText().empty()) << "no question first";
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
  settle();
  ASSERT_EQ(service.requestsTo("/03/16").size(), 1u);
  EXPECT_EQ(service.requestsTo("/03/16")[0].params, (Json{{"childId", "31"}}));
  EXPECT_EQ(childIds(), (std::vector<std::string>{"32"}));
  EXPECT_TRUE(topAs<ZQVMyChildViewController>()) << "a child remains: the children list";

  // The last child gone: the root.
  auto last = openForm(1, ZQVUserInformation::loginUser()->genearChilds.front());
  // Child 32 is now the first and the only one. With nobody left to list, the form goes past the
  // children list to the root.
  last->deleteChild();
  settle();
  EXPECT_TRUE(childIds().empty());
  EXPECT_EQ(navigation->topViewController(), host);
}

TEST_F(ChildEdit, ASignOutClosesTheWaitAndReturnsToTheRoot) {
  auto form = openEdit();
  // Held back for half a second so the sign-out falls while the form is still waiting; the wait
  // has to end through the notification and not through this answer.
  service.reply("/03/16", fake::Reply::result(2, "请重新登录").delayed(0.5));
  form->deleteChild();
  EXPECT_TRUE(form->isBusy());
  sys::NotificationCenter::defaultCenter().post(ZQVUserInformation::kLoginLogout);
  app.runUntilIdle();
  EXPECT_FALSE(form->isBusy());
  EXPECT_EQ(navigation->topViewController(), host);
}

// --- Choosing how to add a child ---

class AddChildChoice : public ChildScreens {};

TEST_F(AddChildChoice, TheAddChildChoiceOpensTheFormOrTheBindScreen) {
  signIn(Json::array());
  auto choice = push(std::make_shared<ZQVSelectAddChildViewController>());
  EXPECT_TRUE(app.findByText("添加孩子"));
  EXPECT_EQ(choice->noAccountButton()->backgroundColor(), std::optional<ui::Color>(childparts::kButtonGreen));
  EXPECT_EQ(choice->accountButton()->borderColor(), childparts::kButtonGreen);
  saveShot("add-child-choice");
  choice->noAccountClick();
  app.runUntilIdle();
  auto form = topAs<ZQVCreationChildViewController>();
  ASSERT_TRUE(form);
  EXPECT_EQ(form->pageType(), 0);
  // The form is taken off again so that the choice screen is on top for its second button.
  navigation->popViewControllerAnimated(false);
  choice->accountClick();
  app.runUntilIdle();
  auto bind = topAs<ZQVAddChildViewController>();
  ASSERT_TRUE(bind);
  EXPECT_EQ(bind->pageType(), 0);
}

TEST_F(AddChildChoice, TheChildListTicksTheLastChildAndMovesTheTick) {
  // Asks the list for its cells directly, row by row, so rows need not be on the screen. A cell of
  // another type counts as not ticked.
  auto ticked = [](ZQVSelectChildViewController& list) {
    std::vector<bool> ticks;
    for (int r = 0; r < list.tableViewNumberOfRowsInSection(*list.tableview(), 0); ++r) {
      auto cell = std::dynamic_pointer_cast<ZQVChooseTableViewCell>(
          list.tableViewCellForRowAtIndexPath(*list.tableview(), ui::IndexPath::forRow(r, 0)));
      ticks.push_back(cell && !cell->chooseImageView()->isHidden());
    }
    return ticks;
  };
  signIn(Json::array());
  auto empty = push(std::make_shared<ZQVSelectChildViewController>());
  EXPECT_EQ(empty->tableViewNumberOfRowsInSection(*empty->tableview(), 0), 0);
  EXPECT_FALSE(empty->selectedModel());
  // With no child to choose, going on must do nothing and leave the screen where it is.
  empty->rightItemAction();
  EXPECT_EQ(navigation->topViewController(), empty);
  navigation->popToRootViewControllerAnimated(false);

  signIn(Json::array({child("31", "小明", true), child("32", "小红", false)}));
  auto list = push(std::make_shared<ZQVSelectChildViewController>());
  EXPECT_TRUE(app.findByText("选择孩子"));
  // The tick starts on the last row. Choosing row 0 then moves it, so one row stays ticked, and
  // selectedModel follows to child 31.
  EXPECT_EQ(ticked(*list), (std::vector<bool>{false, true}));
  list->tableViewDidSelectRowAtIndexPath(*list->tableview(), ui::IndexPath::forRow(0, 0));
  EXPECT_EQ(ticked(*list), (std::vector<bool>{true, false}));
  list->rightItemAction();
  app.runUntilIdle();
  EXPECT_EQ(navigation->topViewController(), list) << "下一步 stays";
  EXPECT_EQ(str(list->selectedModel()->userId), "31");
}

}  // namespace
