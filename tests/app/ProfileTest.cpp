/*
 * Checks the screen showing the signed-in user's own details: its rows for a parent and a teacher,
 * where a tapped row leads, and the way of a new avatar from the picker through the upload to the
 * user record and the album. The signed-in user held by ZQVUserInformation is shared state that
 * the tests set and the screen shows, so the user has to be in place before the screen is pushed.
 * Service answers are scripted by path ahead of the action that asks for them. Notices on screen
 * come and go with time, which is why the tests advance the clock between steps.
 */
#include <algorithm>

#include "AccountScreensFixture.h"
#include "accounts/screens/ZQVSettingUserNameViewController.h"
#include "accounts/screens/ZQVUserInformationViewController.h"
#include "classes/ZQVSettingPhaseOfStudyingViewController.h"
#include "settings/ZQVSettingTableViewCell.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace {

using sys::Json;

// Builds on the parent's record and replaces what differs, so fields not named here keep the
// parent's values. `stage` is an id that the screen looks up in the answer to "/03/13": "2" shows
// as "初中" when that list has it, and an id missing from the list shows as an empty text.
Json teacher(const std::string& stage) {
  Json user = test::AppEnvironment::parent("20002");
  user["userType"] = "T";
  user["realName"] = "赵老师";
  // The screen joins the subject names with a slash, giving "语文/数学"; the ids are not shown.
  user["subjects"] = {{"1", "语文"}, {"2", "数学"}};
  user["schoolStage"] = stage;
  return user;
}

class Profile : public AccountScreensFixture {
 protected:
  // Signing in comes first because the rows are made from the signed-in user.
  std::shared_ptr<ZQVUserInformationViewController> open(const Json& user) {
    signedIn(user);
    return push(std::make_shared<ZQVUserInformationViewController>());
  }
  std::vector<std::string> rowNames(ZQVUserInformationViewController& screen) {
    std::vector<std::string> names;
    for (const auto& row : screen.dataSource()) names.push_back(row.name);
    return names;
  }
  // Null when the cell is of another class, so a test should assert on it before reading its
  // labels.
  std::shared_ptr<ZQVSettingTableViewCell> cell(ZQVUserInformationViewController& screen, int row) {
    return std::dynamic_pointer_cast<ZQVSettingTableViewCell>(screen.tableview()->cellForRowAtIndexPath({0, row}));
  }
  // Taps the avatar and chooses "相册" or "拍照" in the sheet.
  void changeAvatarFrom(ZQVUserInformationViewController& screen, const std::string& source) {
    app.tap(*screen.avatarModifyButton());
    auto choice = app.findByText(source);
    // A failed ASSERT returns from this helper alone: the missing choice is not dereferenced, but
    // the calling test carries on with its own checks.
    ASSERT_TRUE(choice) << "the sheet offers " << source;
    app.tap(*choice);
    app.runUntilIdle();
  }
  // Counts what was posted since the last clearPosted, so a test clears before the action it
  // measures.
  std::size_t headPortraitNotices() { return app.postedMatching("_TRANSFORMHEADPORTRAIT").size(); }
};

// Runs four users through one navigation stack. An empty name or missing subjects must leave the
// row in place with an empty detail, since the set of rows depends on the account type and not on
// which fields are filled.
TEST_F(Profile, RowsFollowTheAccountType) {
  struct Case {
    Json user;
    std::vector<std::string> names;
    std::vector<std::string> details;
  };
  app.service.reply("/03/13", fake::Reply::result(1, "", {{"2", "初中"}, {"1", "小学"}}));
  Json unnamed = test::AppEnvironment::parent();
  unnamed["realName"] = "";
  Json noSubjects = teacher("1");
  noSubjects.erase("subjects");
  const Case cases[] = {
      {test::AppEnvironment::parent(), {"姓名"}, {"王芳"}},
      {unnamed, {"姓名"}, {""}},
      {teacher("2"), {"姓名", "任课", "学段"}, {"赵老师", "语文/数学", "初中"}},
      {noSubjects, {"姓名", "任课", "学段"}, {"赵老师", "", "小学"}},
  };
  for (const auto& c : cases) {
    auto screen = std::make_shared<ZQVUserInformationViewController>();
    // The user is replaced through the same handler that takes a service answer. The full sign-in
    // runs just when there is no navigation controller yet, so later rounds keep the one already
    // built.
    ZQVUserInformation::userInformationSucceed({{"result", 1}, {"data", c.user}});
    if (!navigation()) signedIn(c.user);
    push(screen);
    EXPECT_EQ(rowNames(*screen), c.names) << c.user.dump();
    std::vector<std::string> details;
    for (const auto& row : screen->dataSource()) details.push_back(row.specifier);
    EXPECT_EQ(details, c.details) << c.user.dump();
    // Takes this case's screen off again, so the next one is pushed on the same base and not on
    // top of its predecessor.
    navigation()->popViewControllerAnimated(false);
    app.runUntilIdle();
  }
}

// The prompt belongs to the cell: the row's data keeps an empty specifier for an unnamed user, as
// the table of account types above expects, while the label shows "请设置姓名" in grey.
TEST_F(Profile, TheNameRowAsksForANameInGreyAndTheSubjectsRowDoesNothing) {
  Json user = teacher("");
  user["realName"] = "";
  auto screen = open(user);
  auto name = cell(*screen, 0);
  ASSERT_TRUE(name);
  EXPECT_EQ(name->specifierLabel()->text(), "请设置姓名");
  EXPECT_EQ(name->specifierLabel()->textColor(), ui::Color::rgb256(120, 120, 120));
  EXPECT_FALSE(name->arrowImageView()->isHidden());
  auto subjects = cell(*screen, 1);
  EXPECT_TRUE(subjects->arrowImageView()->isHidden());
  EXPECT_EQ(subjects->specifierLabel()->textColor(), ui::Color::black());
  EXPECT_FALSE(cell(*screen, 2)->closingLine()->isHidden()) << "the last row carries the closing line";
  EXPECT_TRUE(cell(*screen, 0)->closingLine()->isHidden());

  // The subjects row has no arrow, and a tap on it must leave this screen on top.
  screen->tableview()->tapRowAtIndexPath({0, 1});
  app.runUntilIdle();
  EXPECT_EQ(navigation()->topViewController(), screen);

  screen->tableview()->tapRowAtIndexPath({0, 0});
  app.runUntilIdle();
  auto nameScreen = std::dynamic_pointer_cast<ZQVSettingUserNameViewController>(navigation()->topViewController());
  ASSERT_TRUE(nameScreen);
  // Compares two pointers, so the name screen must hold the very object of the signed-in user; a
  // copy with equal fields would fail.
  EXPECT_EQ(nameScreen->userModel(), std::static_pointer_cast<ZQVUserInfoModel>(ZQVUserInformation::loginUser()));
  auto events = app.analytics->events();
  EXPECT_EQ(std::count(events.begin(), events.end(), "Info"), 1);
  EXPECT_EQ(std::count(events.begin(), events.end(), "Name"), 1);
}

// Stage "9" finds no match in the answer. A screen that asked again after an unmatched answer
// would go beyond one request here; calling viewWillAppear directly stands for the next appearance
// and allows a second.
TEST_F(Profile, AStageTheServiceDoesNotListIsAskedForOncePerAppearance) {
  app.service.reply("/03/13", fake::Reply::result(1, "", {{"1", "小学"}}));
  auto screen = open(teacher("9"));
  EXPECT_EQ(screen->dataSource().back().specifier, "");
  EXPECT_EQ(app.requestsTo("/03/13").size(), 1u);
  screen->viewWillAppear(false);
  app.runUntilIdle();
  EXPECT_EQ(app.requestsTo("/03/13").size(), 2u) << "a new appearance may ask again";
}

TEST_F(Profile, ATeacherChangesTheSchoolStage) {
  app.service.reply("/03/13", fake::Reply::result(1, "", {{"1", "小学"}, {"2", "初中"}, {"3", "高中"}}));
  auto screen = open(teacher("1"));
  EXPECT_EQ(screen->dataSource().back().specifier, "小学");

  screen->tableview()->tapRowAtIndexPath({0, 2});
  app.runUntilIdle();
  auto chooser = std::dynamic_pointer_cast<ZQVSettingPhaseOfStudyingViewController>(navigation()->topViewController());
  ASSERT_TRUE(chooser);
  ASSERT_EQ(chooser->dataSource().size(), 3u);
  ASSERT_TRUE(chooser->selectedModel());
  EXPECT_EQ(chooser->selectedModel()->phaseId, "1");

  // The refusal is tried first: result 0 must show the service's message and leave the user's
  // stage at "1".
  app.service.reply("/03/12", fake::Reply::result(0, "暂不能修改学段"));
  // Hands the choice straight to the profile screen, past the chooser, which therefore stays open
  // for the tap further down.
  screen->selectPhaseOfStudyingModel({"3", "高中"});
  app.runUntilIdle();
  app.advance(0.6);
  EXPECT_TRUE(shows("暂不能修改学段"));
  EXPECT_EQ(str(ZQVUserInformation::loginUser()->schoolStage), "1");
  // Gives the refusal's notice time to go before the next attempt.
  app.advance(3.5);

  app.service.reply("/03/12", fake::Reply::result(1, ""));
  // Row 1 is the second stage of the scripted list, id "2", hence the schoolStage expected in the
  // request. The two requests counted are the refused "3" and this one.
  chooser->tableview()->tapRowAtIndexPath({0, 1});
  app.runUntilIdle();
  EXPECT_EQ(navigation()->topViewController(), screen) << "the chooser closes itself";
  auto sent = app.requestsTo("/03/12");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent.back().params, (Json{{"userId", "20002"}, {"schoolStage", "2"}}));
  EXPECT_EQ(str(ZQVUserInformation::loginUser()->schoolStage), "2");
  EXPECT_EQ(screen->dataSource().back().specifier, "初中");
}

// Follows one picture all the way: sheet, picker, square edit, upload, refreshed user record,
// notices and album.
TEST_F(Profile, AnAlbumPictureIsUploadedAnnouncedAndSavedIntoTheAlbum) {
  auto screen = open(test::AppEnvironment::parent());
  picker->setChoices({pictureFile("photo.png", {300, 200}, ui::Color::rgb256(200, 60, 60))});
  // The album may already hold pictures, so the test compares with this count and not with a fixed
  // number.
  const auto albumBefore = kits::LocalImagePicker::albumPictures().size();
  Json updated = test::AppEnvironment::parent();
  // The record is fetched again after the upload and its avatar replaces the user's. It has to
  // carry the new address too, or the final check on the avatar would see the refresh's older
  // value.
  updated["avatar"] = "http://pictures.test/a/20001.png";
  app.service.reply("/04/2", fake::Reply::result(1, "", updated));
  app.service.reply("/03/5", fake::Reply::result(1, "", {{"avatar", "http://pictures.test/a/20001.png"}}));
  app.clearPosted();

  changeAvatarFrom(*screen, "相册");

  auto uploads = app.requestsTo("/03/5");
  ASSERT_EQ(uploads.size(), 1u);
  const auto& upload = uploads[0];
  // Two different file names are expected: "useravatar.png" as the plain parameter and
  // "userphone.png" on the uploaded part.
  EXPECT_EQ(upload.params, (Json{{"file", "useravatar.png"}, {"userId", "20001"}, {"isCurUser", "1"}}));
  auto file = upload.file("file");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->fileName, "userphone.png");
  auto sent = ui::Image::withData(std::vector<std::uint8_t>(file->bytes.begin(), file->bytes.end()));
  ASSERT_TRUE(sent) << "the part holds a picture";
  // The source is 300 by 200, so equal sides show that the edited picture was sent and not the
  // original.
  EXPECT_EQ(sent->size().width, sent->size().height) << "the edited, square picture";
  // A PNG file starts with one non-text byte followed by the letters "PNG", hence the offset of 1.
  EXPECT_EQ(file->bytes.substr(1, 3), "PNG");

  EXPECT_EQ(kits::LocalImagePicker::albumPictures().size(), albumBefore + 1) << "the edited picture is saved";
  EXPECT_EQ(str(ZQVUserInformation::loginUser()->avatar), "http://pictures.test/a/20001.png");
  EXPECT_EQ(headPortraitNotices(), 6u);
  EXPECT_FALSE(app.requestsTo("/04/2").empty()) << "the record is refreshed";
  EXPECT_FALSE(screen->isUploading());
}

TEST_F(Profile, ANewShotGoesIntoTheAlbumToo) {
  auto screen = open(test::AppEnvironment::parent());
  // With permission already granted no question comes between the sheet and the camera.
  camera->setAuthorizationStatus(kits::AuthorizationStatus::Authorized);
  picker->setChoices({pictureFile("shot.png", {120, 160}, ui::Color::rgb256(40, 90, 200))});
  const auto albumBefore = kits::LocalImagePicker::albumPictures().size();
  app.service.reply("/03/5", fake::Reply::result(1, "", {{"avatar", "http://pictures.test/b.png"}}));
  changeAvatarFrom(*screen, "拍照");
  EXPECT_EQ(app.requestsTo("/03/5").size(), 1u);
  EXPECT_EQ(kits::LocalImagePicker::albumPictures().size(), albumBefore + 1);
}

// Reuses one screen for three answers, which also shows that a failed upload leaves it ready for
// the next. Success without an address still counts as success: the notices are posted and the
// avatar becomes empty after the refresh. The two failures keep the old avatar and post nothing.
TEST_F(Profile, UploadOutcomes) {
  struct Case {
    const char* name;
    fake::Reply reply;
    std::string avatar;                 // the signed-in user's afterwards (the refresh has none)
    std::size_t notices;                // "_TRANSFORMHEADPORTRAIT" posts
    const char* message;                // the notice shown, if any
  };
  const Case cases[] = {
      {"without avatar", fake::Reply::result(1, "", Json::object()), "", 6, nullptr},
      {"refused", fake::Reply::result(0, "图片格式不支持"), "http://pictures.test/old.png", 0, "图片格式不支持"},
      {"unreachable", fake::Reply::withStatus(500), "http://pictures.test/old.png", 0, "网络异常稍后重试"},
  };
  auto screen = open(test::AppEnvironment::parent());
  for (const auto& c : cases) {
    // Restored in each round, because the first one leaves the avatar empty and the failures must
    // be seen to keep a known value.
    ZQVUserInformation::loginUser()->avatar = "http://pictures.test/old.png";
    picker->setChoices({pictureFile("p.png", {64, 64}, ui::Color::rgb256(10, 120, 10))});
    app.service.reply("/03/5", c.reply);
    app.clearPosted();
    changeAvatarFrom(*screen, "相册");
    app.advance(0.6);
    EXPECT_EQ(str(ZQVUserInformation::loginUser()->avatar), c.avatar) << c.name;
    EXPECT_EQ(headPortraitNotices(), c.notices) << c.name;
    if (c.message) {
      EXPECT_TRUE(shows(c.message)) << c.name;
    }
    EXPECT_FALSE(screen->isUploading()) << c.name;
    // Lets this case's notice go before the next case looks for its own.
    app.advance(3.5);
    app.runUntilIdle();
  }
}

TEST_F(Profile, TwoPicksInQuickSuccessionUploadOnce) {
  auto screen = open(test::AppEnvironment::parent());
  // Two pictures are ready, so the single upload shows that the second pick was dropped, not that
  // the picker had nothing left to give. Both picks are made before the queue runs.
  picker->setChoices({pictureFile("one.png", {64, 64}, ui::Color::red()), pictureFile("two.png", {64, 64}, ui::Color::blue())});
  app.service.reply("/03/5", fake::Reply::result(1, "", {{"avatar", "http://pictures.test/c.png"}}));
  screen->photoalbumr();
  screen->photoalbumr();  // the second answer comes while the first picture is on its way
  app.runUntilIdle();
  EXPECT_EQ(app.requestsTo("/03/5").size(), 1u);
}

TEST_F(Profile, WithoutAnAlbumOrACameraTheUserIsTold) {
  auto screen = open(test::AppEnvironment::parent());
  picker->setSourceAvailable(kits::PickerSource::PhotoLibrary, false);
  screen->photoalbumr();
  EXPECT_EQ(alertText(), "设备不支持相册");
  dismissAlerts();
  // Permission is granted first, so that the missing camera decides the message and not a
  // permission question.
  camera->setAuthorizationStatus(kits::AuthorizationStatus::Authorized);
  picker->setSourceAvailable(kits::PickerSource::Camera, false);
  screen->photocamera();
  EXPECT_EQ(alertText(), "设备不支持拍照功能");
  dismissAlerts();
  // Asked for the first time: granting it opens the camera at once.
  camera->setAuthorizationStatus(kits::AuthorizationStatus::NotDetermined);
  // Undoes the unavailable camera set above, which would otherwise raise the alert again.
  picker->setSourceAvailable(kits::PickerSource::Camera, true);
  picker->setChoices({pictureFile("granted.png", {64, 64}, ui::Color::green())});
  app.service.reply("/03/5", fake::Reply::result(1, "", {{"avatar", "http://pictures.test/d.png"}}));
  screen->photocamera();
  app.runUntilIdle();
  EXPECT_EQ(app.requestsTo("/03/5").size(), 1u);
}

TEST_F(Profile, Screenshots) {
  app.service.reply("/03/13", fake::Reply::result(1, "", {{"2", "初中"}}));
  open(teacher("2"));
  expectBarWithTitle(screenshot("profile-teacher"), "我的资料");
  navigation()->popViewControllerAnimated(false);
  Json unnamed = test::AppEnvironment::parent();
  unnamed["realName"] = "";
  // Swaps the user under the existing navigation stack, so the second picture needs no new
  // sign-in.
  ZQVUserInformation::userInformationSucceed({{"result", 1}, {"data", unnamed}});
  push(std::make_shared<ZQVUserInformationViewController>());
  expectBarWithTitle(screenshot("profile-parent-unnamed"), "我的资料");
}

}  // namespace
