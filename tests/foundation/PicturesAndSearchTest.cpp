/*
 * Checks avatar layout, the picture grid, contact and conversation search, and camera and photo
 * handling. The search tests drive a shared search object that gets number matching, message
 * direction and group names through global hooks, so their fixture installs the hooks before a
 * test body runs and empties them afterwards. The camera tests put local fakes in place of the
 * shared camera and picker and turn the main loop by hand, because answers and pictures arrive
 * from the loop and not during the call. The order there matters: set the fake's answer or
 * choices, start the flow, run until idle, then look at the delegate.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "contacts/BMLoadPhone.h"
#include "foundation/FoundationHooks.h"
#include "foundation/HeadView.h"
#include "foundation/ZQVCameraUtil.h"
#include "foundation/ZQVSearchUtil.h"
#include "foundation/ZQVThumbnailViews.h"
#include "groups/ZQVChatManager.h"
#include "kits/Camera.h"
#include "kits/ChatConversation.h"
#include "kits/ImagePicker.h"
#include "messaging/MessageModelManager.h"
#include "support/ui/UiEnvironment.h"
#include "sys/DispatchQueue.h"
#include "sys/Json.h"
#include "sys/MainLoop.h"
#include "sys/Sandbox.h"
#include "kits/ChatMessage.h"
#include "kits/ChatMessageBody.h"
#include <fstream>
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace test {
namespace {

// --- Avatars ---

TEST(HeadViewTest, LayoutsByNumberOfAddresses) {
  UiEnvironment env;
  auto view = std::make_shared<HeadView>(ui::Rect(0, 0, 50, 50));
  auto& head = *view;
  // An empty list still yields one picture that fills the view, with a corner radius of half the
  // 50-point side.
  head.reloadHeads({});
  ASSERT_EQ(head.subviews().size(), 1u);
  EXPECT_DOUBLE_EQ(head.cornerRadius(), 25) << "a circle";
  EXPECT_EQ(head.subviews()[0]->frame(), ui::Rect(0, 0, 50, 50));

  // The same view is reloaded with differing counts, so the radius has to be reset and old
  // pictures replaced. Pictures are found by tag, counted from 1 in address order.
  head.reloadHeads({"a", "b"});
  EXPECT_DOUBLE_EQ(head.cornerRadius(), 0) << "a square";
  EXPECT_EQ(head.viewWithTag(1)->frame(), ui::Rect(7.5, 7.5, 20, 20));
  // The second picture starts at x = 22.5 and y = 7.5 + 16.67 = 24.17, while the first covers 7.5
  // to 27.5 both ways, so the two overlap at the corner.
  EXPECT_DOUBLE_EQ(head.viewWithTag(2)->frame().x(), 7.5 + 12.5 + 2.5);
  EXPECT_NEAR(head.viewWithTag(2)->frame().y(), 7.5 + 50 / 3.0, 1e-9);

  // Four pictures form a two by two block: the last starts one 20-point side after the 7.5 margin,
  // at 27.5 both ways.
  head.reloadHeads({"a", "b", "c", "d"});
  EXPECT_EQ(head.viewWithTag(4)->frame().origin, (ui::Point{27.5, 27.5}));

  // Going down from four to three also shows that the layout follows the new count and not the
  // earlier one.
  head.reloadHeads({"a", "b", "c"});
  EXPECT_LT(head.viewWithTag(1)->frame().midY(), head.viewWithTag(2)->frame().midY()) << "one above two";
  EXPECT_DOUBLE_EQ(head.viewWithTag(2)->frame().midY(), head.viewWithTag(3)->frame().midY());

  auto small = std::make_shared<HeadView>(ui::Rect(0, 0, 40, 40));
  // Empty addresses still count as heads: eight of them give eight places on the ring.
  small->reloadHeads(std::vector<std::string>(8, ""));
  EXPECT_NEAR(small->viewWithTag(1)->frame().midX(), 25, 1e-9) << "the ring stays around (25, 26)";
  // The first head sits straight above the ring's centre. The radius scales with the view: 40 * 14
  // / 50 = 11.2, so its middle is at y = 26 - 11.2 = 14.8.
  EXPECT_NEAR(small->viewWithTag(1)->frame().midY(), 26 - 40 * 14 / 50.0, 1e-4);
}

// --- Picture grid ---

struct GridDelegate : ZQVThumbnailViewsDelegate {
  std::vector<std::int64_t> taps, deletes;
  int adds = 0;
  // Has to be set before a delete button is tapped, because the delete callback reads the grid
  // through it.
  std::shared_ptr<ZQVThumbnailViews> grid;
  // Number of tiles at the moment of the delete callback, which tells whether the grid had already
  // dropped the tile when it reported.
  std::size_t tilesAtDelete = 0;
  void thumbnailViewsImageClick(std::int64_t i) override { taps.push_back(i); }
  void thumbnailViewsDeleteImageClick(std::int64_t i) override {
    deletes.push_back(i);
    tilesAtDelete = grid->thumbnailViews().size();
  }
  void thumbnailViewsAddImageClick() override { ++adds; }
};

TEST(ThumbnailGrid, HeightsAndTheAddTile) {
  UiEnvironment env;
  // The second argument is the number of columns: 300 / 5 gives square tiles of 60. The height
  // passed in is 0, as the grid works out its own on reload.
  auto grid = ZQVThumbnailViews::initWithFrame({0, 0, 300, 0}, 5);
  grid->totalCount = 3;
  grid->isAddImage = true;
  // Changes to the picture list or the flags show up after a reload, so the tests reload before
  // they measure. With no pictures the add tile takes the first place and makes one row of 60.
  grid->reLoadTumbnailViews();
  EXPECT_DOUBLE_EQ(grid->frame().height(), 60);
  EXPECT_EQ(grid->addThumbnailViewTile()->frame(), ui::Rect(0, 0, 60, 60));
  // A list entry holds either a string or a ready image; the in-place type picks which of the two
  // is built.
  for (int i = 0; i < 3; ++i) grid->imageArr.emplace_back(std::in_place_type<std::string>, "zy_mr");
  grid->reLoadTumbnailViews();
  // Three pictures reach the total of 3, so the add tile is hidden. It is still laid out at index
  // 3, x = 3 * 60 = 180, which stays within the first row of five.
  EXPECT_TRUE(grid->addThumbnailViewTile()->isHidden());
  EXPECT_EQ(grid->addThumbnailViewTile()->frame(), ui::Rect(180, 0, 60, 60));
  EXPECT_DOUBLE_EQ(grid->frame().height(), 60);

  auto nine = ZQVThumbnailViews::initWithFrame({0, 0, 300, 0}, 3);
  nine->isAddImage = true;
  for (int i = 0; i < 9; ++i) nine->imageArr.emplace_back(std::in_place_type<ui::ImagePtr>, ui::Image::withColor(ui::Color::red(), {10, 10}));
  nine->reLoadTumbnailViews();
  // Three columns make tiles of 100. Nine pictures fill three rows, and the add tile at index 9
  // opens a fourth, hence 400 and not 300.
  EXPECT_DOUBLE_EQ(nine->frame().height(), 400) << "a fourth row for the hidden add tile";
  nine->imageArr.emplace_back(std::in_place_type<std::string>, "zy_mr");
  nine->reLoadTumbnailViews();
  EXPECT_TRUE(nine->addThumbnailViewTile()->isHidden()) << "nine at most";

  // Without the add tile the pictures alone set the height: none gives 0, and four in three
  // columns need two rows of 100.
  auto bare = ZQVThumbnailViews::initWithFrame({0, 0, 300, 0}, 3);
  bare->reLoadTumbnailViews();
  EXPECT_DOUBLE_EQ(bare->frame().height(), 0);
  for (int i = 0; i < 4; ++i) bare->imageArr.emplace_back(std::in_place_type<std::string>, "a/b.png");
  bare->reLoadTumbnailViews();
  EXPECT_DOUBLE_EQ(bare->frame().height(), 200);
}

TEST(ThumbnailGrid, DeletingClosesTheGapAndReportsAfterwards) {
  UiEnvironment env;
  auto grid = ZQVThumbnailViews::initWithFrame({0, 0, 300, 0}, 5);
  grid->isAddImage = true;
  grid->isDeleteIcon = true;
  auto delegate = std::make_shared<GridDelegate>();
  delegate->grid = grid;
  // The delegate must know the grid before the first tap, since its delete callback asks the grid
  // for its tiles.
  grid->setDelegate(delegate);
  for (const char* name : {"a", "b", "c"}) grid->imageArr.emplace_back(std::in_place_type<std::string>, name);
  grid->reLoadTumbnailViews();
  // Taps are sent through the test window, so the grid has to be part of it first.
  env.window().addSubview(grid);

  env.tap(*grid->thumbnailViews()[0]->deleteButton());
  // The reported index is the place the picture had before removal, here 0, although \"b\" holds
  // that place by now.
  EXPECT_EQ(delegate->deletes, std::vector<std::int64_t>{0});
  // Two tiles at callback time means the picture was removed before the delegate heard of it, so a
  // delegate may read the grid's new state.
  EXPECT_EQ(delegate->tilesAtDelete, 2u);
  ASSERT_EQ(grid->thumbnailViews().size(), 2u);
  EXPECT_EQ(std::get<std::string>(grid->imageArr[0]), "b");
  // The tiles that remain are renumbered and moved up: \"c\" goes from index 2 to 1 and to x = 60.
  // A stale number would make the next tap report the wrong picture.
  EXPECT_EQ(grid->thumbnailViews()[1]->isTag, 1);
  EXPECT_EQ(grid->thumbnailViews()[1]->frame().x(), 60);
  env.tap(*grid->thumbnailViews()[1]->imageButton());
  env.tap(*grid->addThumbnailViewTile()->imageButton());
  EXPECT_EQ(delegate->taps, std::vector<std::int64_t>{1});
  EXPECT_EQ(delegate->adds, 1);
  grid->deleteAllImage();
  EXPECT_TRUE(grid->imageArr.empty());
  EXPECT_TRUE(grid->thumbnailViews().empty());
}

// --- Search ---

sys::Json sections() {
  // The address book shape that the searches expect: an array of objects, with a section letter as
  // key and an array of members as value. Two names start with \"wang\" in different case, and one
  // name contains digits, so text and number matching can be told apart.
  return sys::Json::parse(R"([
    {"W": [{"name": "Wang Li", "mobile": "13800000001"}, {"name": "吴老师", "mobile": "13912345678"}]},
    {"Z": [{"name": "张三", "mobile": "13800000002"}, {"name": "wangwu 13800", "mobile": "13800000003"}]}
  ])");
}

std::vector<std::string> names(const sys::Json& result) {
  std::vector<std::string> out;
  // A search may add the typed number itself as a bare string next to the member objects. Angle
  // brackets keep such an entry distinct from a member who has that text as a name.
  for (auto& m : result) out.push_back(m.is_string() ? "<" + m.get<std::string>() + ">" : m["name"].get<std::string>());
  return out;
}

struct SearchTest : ::testing::Test {
  SearchTest() {
    FoundationHooks hooks;
    // The cast chooses the overload that takes two strings; the bare name would be ambiguous where
    // the hook's type can't decide.
    hooks.regExpMatch = static_cast<bool (*)(const std::string&, const std::string&)>(&BMLoadPhone::regExpMatch);
    hooks.messageDirection = [](const kits::ChatMessage& m) {
      auto model = MessageModelManager::modelWithMessage(m);
      return MessageDirection{model->isSender, model->isChatGroup};
    };
    // A group that the manager doesn't know gives no name at all, which differs from an empty
    // name.
    hooks.groupNameForIMGroupId = [](const std::string& id) -> std::optional<std::string> {
      auto g = ZQVChatManager::sharedInstance()->getGroupWithIMGroupID(id);
      return g ? std::optional<std::string>(g->groupName) : std::nullopt;
    };
    setFoundationHooks(hooks);
  }
  ~SearchTest() override {
    // Hooks and the group list outlive the fixture, so both are emptied here; otherwise the next
    // test would see this one's groups.
    setFoundationHooks({});
    ZQVChatManager::sharedInstance()->setGroupInfo({});
  }
  Environment env;
  // A reference to the one shared search object, so the tests must not rely on it being fresh.
  ZQVSearchUtil& search = *ZQVSearchUtil::sharedInstance();
};

// Runs the same text through three searches that treat digits differently. Members come back in
// section order, and letters match in either case. A lone \"1\" finds all four in the group and
// phone searches but no colleague, while \"138\" finds the same three members in all of them. The
// phone search also appends the typed number, so \"138\" ends in \"<138>\"; for names and for the
// mixed \"a1\" it adds nothing.
TEST_F(SearchTest, MemberSearchesMatchNamesAndNumbersInOrder) {
  struct Case {
    std::string text;
    std::vector<std::string> group, colleagues, phone;
  } cases[] = {
      {"", {}, {}, {}},
      {"WANG", {"Wang Li", "wangwu 13800"}, {"Wang Li", "wangwu 13800"}, {"Wang Li", "wangwu 13800"}},
      {"1", {"Wang Li", "吴老师", "张三", "wangwu 13800"}, {}, {"Wang Li", "吴老师", "张三", "wangwu 13800", "<1>"}},
      {"138", {"Wang Li", "张三", "wangwu 13800"}, {"Wang Li", "张三", "wangwu 13800"},
       {"Wang Li", "张三", "wangwu 13800", "<138>"}},
      {"张", {"张三"}, {"张三"}, {"张三"}},
      {"a1", {}, {}, {}},
  };
  for (auto& c : cases) {
    EXPECT_EQ(names(search.searchChatGroupMemberWithString(c.text, sections())), c.group) << c.text;
    EXPECT_EQ(names(search.searchColleaguesWithString(c.text, sections())), c.colleagues) << c.text;
    EXPECT_EQ(names(search.searchMobileContactWithString(c.text, sections())), c.phone) << c.text;
  }
  // A malformed pattern counts as no match and must not throw, since patterns can come from typed
  // text.
  EXPECT_FALSE(BMLoadPhone::regExpMatch("([", "1"));
}

// A conversation whose latest message the test writes.
class FakeConversation : public kits::ChatConversation {
 public:
  FakeConversation(std::string chatter, kits::ChatMessagePtr latest) : chatter_(std::move(chatter)), latest_(std::move(latest)) {}
  const std::string& chatter() const override { return chatter_; }
  // Reads the type from the latest message, so a fake must be built with a message that is not
  // null.
  kits::ChatType conversationType() const override { return latest_->messageType; }
  kits::ChatMessagePtr latestMessage() override { return latest_; }
  int unreadMessagesCount() override { return 0; }
  std::vector<kits::ChatMessagePtr> loadNumbersOfMessages(int, std::int64_t) override { return {}; }
  kits::ChatMessagePtr loadMessageWithId(const std::string&) override { return nullptr; }
  bool markAllMessagesAsRead(bool) override { return false; }
  bool markMessageWithId(const std::string&, bool) override { return false; }
  bool removeMessageWithId(const std::string&) override { return false; }
  void removeAllMessages() override {}

 private:
  std::string chatter_;
  kits::ChatMessagePtr latest_;
};

std::shared_ptr<kits::ChatConversation> conversation(const std::string& chatter, const std::string& from,
                                                     kits::ChatType type, const sys::Json& ext) {
  auto message = std::make_shared<kits::ChatMessage>(chatter, kits::ChatMessageBody::makeText("你好"), type);
  // The sender is set after construction because the message direction in the conversation test is
  // worked out from it.
  message->from = from;
  message->messageType = type;
  message->setExt(ext);
  return std::make_shared<FakeConversation>(chatter, message);
}

TEST_F(SearchTest, ConversationsMatchByDisplayNameOrGroupName) {
  // Starts from the hooks the fixture installed and replaces just the direction, so number
  // matching and the group name lookup keep working. The user counts as the sender when the
  // message comes from \"parent01\". The fixture's destructor removes this change too.
  FoundationHooks hooks = foundationHooks();
  hooks.messageDirection = [](const kits::ChatMessage& m) {
    return MessageDirection{m.from == "parent01", m.messageType == kits::ChatType::GroupChat};
  };
  setFoundationHooks(hooks);
  auto group = std::make_shared<ZQVChatGroupModel>();
  group->groupName = "王家群";
  group->imGroupId = "group01";
  ZQVChatManager::sharedInstance()->setGroupInfo({group});
  // Both names travel in the message's extension data. Which one is searched depends on the
  // direction: a sent message shows the receiver's, a received one the sender's.
  sys::Json names = {{"toConversavtionName", "王老师"}, {"fromConversavtionName", "家长"}};
  std::vector<std::shared_ptr<kits::ChatConversation>> conversations = {
      conversation("teacher01", "parent01", kits::ChatType::Chat, names),        // sent: named by the receiver
      conversation("teacher02", "teacher02", kits::ChatType::Chat, names),       // received: named by the sender
      conversation("teacher03", "teacher03", kits::ChatType::Chat, sys::Json::object()),
      conversation("group01", "someone", kits::ChatType::GroupChat, sys::Json::object()),
      conversation("group02", "someone", kits::ChatType::GroupChat, names),      // not in the local group list
      nullptr};
  auto chatters = [&](const std::string& text) {
    std::vector<std::string> out;
    for (auto& c : search.searchChatListWithString(text, conversations)) out.push_back(c->chatter());
    return out;
  };
  // \"teacher01\" matches by receiver name and \"group01\" by its name in the local list.
  // \"group02\" carries the same extension names yet stays out, so groups are not matched by
  // those. The conversation without names and the null entry are passed over.
  EXPECT_EQ(chatters("王"), (std::vector<std::string>{"teacher01", "group01"}));
  EXPECT_EQ(chatters("家长"), (std::vector<std::string>{"teacher02"}));
  EXPECT_TRUE(chatters("").empty());
}

// --- Camera and pictures ---

struct CameraTest : ::testing::Test {
  CameraTest() {
    camera = std::make_shared<kits::LocalCamera>();
    // The code under test reaches camera and picker through these shared slots, so the fakes go in
    // before any test body runs.
    kits::Camera::setShared(camera);
    picker = std::make_shared<kits::LocalImagePicker>();
    kits::ImagePicker::setShared(picker);
    screen = std::make_shared<ui::ViewController>();
    env.show(screen);
  }
  UiEnvironment env;
  std::shared_ptr<kits::LocalCamera> camera;
  std::shared_ptr<kits::LocalImagePicker> picker;
  std::shared_ptr<ui::ViewController> screen;
};

TEST_F(CameraTest, PermissionFlows) {
  std::vector<bool> answers;
  auto record = [&](bool granted) { answers.push_back(granted); };

  camera->setAuthorizationStatus(kits::AuthorizationStatus::Authorized);
  // With permission already given the answer is the return value alone; the closure stays
  // untouched, as the empty list further down confirms.
  EXPECT_TRUE(ZQVCameraUtil::isCanOpenCamera(record));

  camera->setAuthorizationStatus(kits::AuthorizationStatus::NotDetermined);
  camera->setUserAnswer(true);
  // While the user has not decided, the call returns false at once and the real answer comes
  // through the closure when the loop runs. False therefore means \"not yet\" as well as \"no\".
  EXPECT_FALSE(ZQVCameraUtil::isCanOpenCamera(record));
  EXPECT_TRUE(answers.empty());
  env.runUntilIdle();
  EXPECT_EQ(answers, std::vector<bool>{true});

  camera->setAuthorizationStatus(kits::AuthorizationStatus::Denied);
  EXPECT_FALSE(ZQVCameraUtil::isCanOpenCamera(record));
  env.runUntilIdle();
  EXPECT_EQ(answers.size(), 1u) << "a refusal never calls the closure";
  auto alerts = ui::AlertView::visibleAlerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]->message(), "请在iPhone的“设置-隐私-相机”选项中，允许岚舟网家长版访问你的相机。");
  // Closes the alert so that it isn't left open when the test ends.
  alerts[0]->dismissWithClickedButtonIndex(0, false);
}

TEST_F(CameraTest, PicturesWrittenInOneMillisecondKeepBothFiles) {
  auto folder = sys::Sandbox::documents() / "feedback" / "pictures";
  auto red = ui::Image::withColor(ui::Color::red(), {4, 4});
  auto blue = ui::Image::withColor(ui::Color::blue(), {4, 4});
  auto first = ZQVCameraUtil::imageWriteToFile(red, folder);
  auto second = ZQVCameraUtil::imageWriteToFile(blue, folder);
  EXPECT_NE(first, second);
  // The name is the loop clock in whole milliseconds. The clock stands still between the two
  // writes, so both would get the same name if the second didn't move to another one.
  EXPECT_EQ(first, std::to_string(std::int64_t(sys::MainLoop::shared().now() * 1000)) + ".png");
  // Reading both files back shows that the second write left the first picture intact, which
  // differing names alone would not prove.
  EXPECT_EQ(ui::Image::withContentsOfFile(folder / first)->pixelColor(1, 1), ui::Color::red());
  EXPECT_EQ(ui::Image::withContentsOfFile(folder / second)->pixelColor(1, 1), ui::Color::blue());

  auto text = ZQVCameraUtil::UIImageToBase64Str(red);
  EXPECT_NE(text.find("\r\n"), std::string::npos);
  // Lines break after 64 characters, and the decoder has to accept these breaks in its own input.
  EXPECT_EQ(text.find("\r\n"), 64u);
  EXPECT_NE(ZQVCameraUtil::Base64StrToUIImage(text), nullptr);
  EXPECT_EQ(ZQVCameraUtil::Base64StrToUIImage("bm90IGEgcGljdHVyZQ=="), nullptr);
}

struct PickDelegate : ZQVCameraUtilDelegate {
  std::vector<ui::ImagePtr> picked;
  void didFinishPickingImage(const ui::ImagePtr& image) override { picked.push_back(image); }
};

TEST_F(CameraTest, PicturesFromTheAlbumAndTheCameraAreBothSaved) {
  auto source = env.root() / "photo.png";
  {
    auto bytes = ui::Image::withColor(ui::Color::green(), {8, 8})->pngData();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the picker reads it.
    std::ofstream(source, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  // The album is shared by the whole process, so the test counts from what is there already and
  // not from zero.
  auto before = kits::LocalImagePicker::albumPictures().size();
  auto util = ZQVCameraUtil::initViewController(screen);
  auto delegate = std::make_shared<PickDelegate>();
  util->setDelegate(delegate);

  picker->setChoices({source});
  util->photoalbumr();
  env.runUntilIdle();
  ASSERT_EQ(delegate->picked.size(), 1u);
  // Even a picture picked from the album is saved again, so the album grows by one here and by one
  // more after the camera shot.
  EXPECT_EQ(kits::LocalImagePicker::albumPictures().size(), before + 1) << "from the album";

  camera->setAuthorizationStatus(kits::AuthorizationStatus::Authorized);
  picker->setChoices({source});
  util->photocamera();
  env.runUntilIdle();
  EXPECT_EQ(delegate->picked.size(), 2u);
  EXPECT_EQ(kits::LocalImagePicker::albumPictures().size(), before + 2) << "from the camera";

  // Permission is still granted at this point, so the alert comes from the absent camera and not
  // from a refusal.
  picker->setSourceAvailable(kits::PickerSource::Camera, false);
  util->photocamera();
  auto alerts = ui::AlertView::visibleAlerts();
  ASSERT_FALSE(alerts.empty());
  EXPECT_EQ(alerts.back()->title(), "设备不支持拍照功能");
}

struct ClearingDelegate : PickDelegate {
  int cleared = 0;
  void clearPhoto() override { ++cleared; }
};

// A new sign-in clears the flow: the delegate forgets its photo and the open camera closes, so the
// shot taken in it arrives nowhere. The album and the camera share the one picker.
TEST_F(CameraTest, ClearingClosesTheOpenCamera) {
  auto source = env.root() / "shot.png";
  {
    auto bytes = ui::Image::withColor(ui::Color::blue(), {8, 8})->pngData();
    std::ofstream(source, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  auto util = ZQVCameraUtil::initViewController(screen);
  ASSERT_TRUE(util->io_queue());
  EXPECT_EQ(util->io_queue()->label(), "image_scale_queue");
  auto delegate = std::make_shared<ClearingDelegate>();
  util->setDelegate(delegate);
  // The picker is created when a flow first opens, so clearing has to work while there is none.
  EXPECT_FALSE(util->camera()) << "made on first use";
  util->clearPhotoAlbumr();
  EXPECT_EQ(delegate->cleared, 1) << "the delegate is told even before any picker exists";

  camera->setAuthorizationStatus(kits::AuthorizationStatus::Authorized);
  picker->setChoices({source});
  util->photocamera();
  EXPECT_EQ(util->camera(), picker);
  EXPECT_TRUE(picker->isPresenting());
  // Clears before the loop has run, while the chosen shot is still on its way.
  util->clearPhotoAlbumr();
  EXPECT_FALSE(picker->isPresenting()) << "the camera is closed";
  EXPECT_FALSE(util->isPicking());
  // Gives a late picture its chance to arrive; without this run the empty list below would prove
  // nothing.
  env.runUntilIdle();
  EXPECT_EQ(delegate->cleared, 2);
  EXPECT_TRUE(delegate->picked.empty());

  // Shows that clearing ends just the current flow: the same helper and picker deliver a picture
  // again afterwards.
  picker->setChoices({source});
  util->photoalbumr();
  EXPECT_EQ(util->camera(), picker) << "the album reuses it";
  env.runUntilIdle();
  EXPECT_EQ(delegate->picked.size(), 1u);
}

TEST(ImageUtilTest, OrientationFix) {
  UiEnvironment env;
  auto image = ui::Image::withColor(ui::Color::red(), {40, 30}, 1);
  // Compares pointers: an upright image comes back as the same object, with no redrawing.
  EXPECT_EQ(ImageUtil::fixOrientation(image, ui::ImageOrientation::Up), image);
  // A quarter turn swaps the sides, so 40 by 30 pixels become 30 by 40.
  auto upright = ImageUtil::fixOrientation(image, ui::ImageOrientation::Right);
  EXPECT_EQ(upright->pixelWidth(), 30);
  EXPECT_EQ(upright->pixelHeight(), 40);
  auto resized = ImageUtil::reSizeImage(image, {10, 5});
  EXPECT_EQ(resized->size(), (ui::Size{10, 5}));
}

}  // namespace
}  // namespace test
