/*
 * Lays chat rows out in a 375 by 667 host view and checks their sizes, colours, labels and the
 * events that taps send. Most tests fill a MessageModel by hand, turn it into a cell with row() or
 * rowAt(), and read frames or the host's recorded events. The picture tests instead send through
 * one kit, let the environment run until idle, and build models from what the two kits stored. A
 * model has to be filled before its row is made, because the height and the bubble are worked out
 * from it at that moment.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>

#include "MessagingFixture.h"
#include "kits/ChatConversation.h"
#include "kits/ChatMessage.h"
#include "messaging/ChatSendHelper.h"
#include "messaging/EmoticonTextConverter.h"
#include "messaging/IMChatAudioBubbleView.h"
#include "messaging/IMChatImageBubbleView.h"
#include "messaging/IMChatTextBubbleView.h"
#include "messaging/IMChatViewCell.h"
#include "messaging/IMRemarkImageView.h"
#include "messaging/MessageModelManager.h"
#include "support/ui/LabelDrawn.h"
#include "support/ui/UiEnvironment.h"
#include "sys/Device.h"
#include "sys/Json.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Controls.h"
#include "ui/GestureRecognizer.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/Text.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace {

using sys::Json;

// A screen that records the router events that reach it.
class EventHost : public ui::View {
 public:
  struct Heard {
    std::string name;
    Json userInfo;
    ui::RouterObjects objects;
  };
  // Keeps the event and passes it no further. The list grows until a test clears it, which is why
  // tests clear it just before the tap they want to count.
  void routerEventWithName(const std::string& name, const Json& userInfo, const ui::RouterObjects& objects) override {
    heard.push_back({name, userInfo, objects});
  }
  std::vector<Heard> heard;
};

// Gives the model an empty message, so tests can set an extension or a delivery state on it
// without creating one first. The username is what the name label falls back to when the extension
// gives no usable name.
std::shared_ptr<MessageModel> model(int type, bool own, bool group = false) {
  auto m = std::make_shared<MessageModel>();
  m->type = type;
  m->isSender = own;
  m->isChatGroup = group;
  m->message = std::make_shared<kits::ChatMessage>();
  m->username = "20009";
  return m;
}

// Bubbles and cells on the screen of the parent 20001, whose kit and the teacher's (20009) share a
// hub: layout is checked on models filled by hand, pictures on messages the kits sent and stored.
class Bubbles : public MessagingFixture {
 protected:
  Bubbles() {
    // The host has to be in the window before rows are added: taps are given in window coordinates
    // and snapshots are read at window positions.
    host->setFrame({0, 0, 375, 667});
    env.window().addSubview(host);
  }
  // A row for `m`, laid out in the host at the top.
  std::shared_ptr<IMChatViewCell> row(const std::shared_ptr<MessageModel>& m) {
    auto cell = IMChatViewCell::create(m, IMChatViewBaseCell::cellIdentifierForMessageModel(*m));
    // The height comes from the same static method that rowHeight() calls, so a test that checks
    // rowHeight() also checks the height its cell was laid out with.
    cell->setFrame({0, 0, 375, IMChatViewCell::tableViewHeightForRowAtIndexPath(*table, {0, 0}, *m)});
    cell->setMessageModel(m);
    host->addSubview(cell);
    // Forces the layout now, so callers can read bubble and label frames without running the event
    // loop.
    cell->layoutIfNeeded();
    return cell;
  }
  // A row for `m` placed at `y`, which moves below it.
  std::shared_ptr<IMChatViewCell> rowAt(const std::shared_ptr<MessageModel>& m, double& y) {
    auto cell = row(m);
    // row() has already placed the cell at the top, so it is moved and laid out again here. Adding
    // its height to y makes the next call start where this row ends: an 82-point row at 0 puts the
    // next one at 82.
    cell->setFrame({0, y, 375, cell->frame().size.height});
    cell->layoutIfNeeded();
    y += cell->frame().size.height;
    return cell;
  }
  double rowHeight(const MessageModel& m) { return IMChatViewCell::tableViewHeightForRowAtIndexPath(*table, {0, 0}, m); }

  // A picture of one colour sent from one kit to the other through the chat's own sending step;
  // the model of each side is made from what that side's kit stored.
  struct SentPicture {
    std::shared_ptr<MessageModel> own;
    std::shared_ptr<MessageModel> arrived;
  };
  // Sends through the real sending step, then runs until idle so that both kits have stored the
  // message before it is looked up. Sender and receiver come from the logins, so swapping the two
  // kits reverses the direction.
  SentPicture sendPicture(const std::shared_ptr<kits::LocalChatClient>& from,
                          const std::shared_ptr<kits::LocalChatClient>& to, ui::Color color) {
    const std::string sender = from->loginInfo()->username;
    const std::string receiver = to->loginInfo()->username;
    ChatSendTarget target;
    target.toUsername = target.chatter = receiver;
    target.fromName = sender == "20009" ? "李老师" : "王芳";
    target.client = from;
    auto sent = ChatSendHelper::sendImageMessageWithImage(*ui::Image::withColor(color, {160, 120}), target);
    env.runUntilIdle();
    // One message id is looked up in both stores, but under different partners: the sender's kit
    // files the message under the receiver, the receiver's kit under the sender.
    return {storedModel(from, receiver, sent->messageId), storedModel(to, sender, sent->messageId)};
  }
  static std::shared_ptr<MessageModel> storedModel(const std::shared_ptr<kits::LocalChatClient>& kit,
                                                   const std::string& chatter, const std::string& messageId) {
    // A message the kit has not stored gives a null model, so callers assert on the model before
    // they lay out a row.
    auto stored = kit->conversationForChatter(chatter, kits::ChatType::Chat)->loadMessageWithId(messageId);
    return stored ? MessageModelManager::modelWithMessage(stored, kit) : nullptr;
  }
  // The colour a picture bubble draws at its middle; nothing when it draws the download failure.
  static std::optional<ui::Color> drawnPicture(const IMChatViewCell& cell) {
    auto bubble = std::dynamic_pointer_cast<IMChatImageBubbleView>(cell.bubbleView());
    if (!bubble) return std::nullopt;
    auto image = bubble->imageView()->image();
    // A missing image and the failure picture both give nothing, as does a row whose bubble is not
    // a picture. A test that expects the failure therefore checks the bubble's image separately.
    if (!image || image == ui::Image::named("imageDownloadFail.png")) return std::nullopt;
    return image->pixelColor(image->pixelWidth() / 2, image->pixelHeight() / 2);
  }

  // Both views are created by these initialisers before the constructor body runs, which is what
  // lets the constructor put the host into the window.
  std::shared_ptr<EventHost> host = std::make_shared<EventHost>();
  std::shared_ptr<ui::TableView> table = std::make_shared<ui::TableView>();
};

// The expected picture bubbles are 25 wider and 20 higher than the picture fitted into 120 by 120:
// 400x200 fits as 120x60 and gives 145x80, 200x400 gives 85x140, and an empty size counts as the
// full square. Voice bubbles follow 62 plus 5 per second, so 2 seconds give 72 and 30 give 212.
// Longer ones stay at 212, and a negative length counts as zero.
TEST_F(Bubbles, PictureAndVoiceSizesAndRowHeights) {
  struct Case {
    int type;
    ui::Size size;
    std::int64_t time;
    ui::Size bubble;
    double row;
  } cases[] = {
      {2, {400, 200}, 0, {145, 80}, 90 + 22},   {2, {200, 400}, 0, {85, 140}, 150 + 22},
      {2, {0, 0}, 0, {145, 140}, 150 + 22},     {3, {400, 200}, 0, {145, 80}, 90 + 22},
      {5, {}, 2, {72, 40}, 82},                 {5, {}, 30, {212, 40}, 82},
      {5, {}, 300, {212, 40}, 82},              {5, {}, -4, {62, 40}, 82},
      {4, {}, 0, {120, 115}, 137},              {7, {}, 0, {0, 0}, 72},
      {0, {}, 0, {0, 0}, 72},
  };
  for (const auto& c : cases) {
    auto m = model(c.type, true);
    m->size = c.size;
    m->time = c.time;
    auto cell = row(m);
    EXPECT_EQ(rowHeight(*m), c.row) << c.type << " " << c.size.width;
    // A zero width in the table marks the kinds that have no bubble view at all. Their row still
    // keeps the minimum height of 72.
    if (c.bubble.width == 0) {
      EXPECT_FALSE(cell->bubbleView()) << c.type;
    } else {
      ASSERT_TRUE(cell->bubbleView());
      EXPECT_EQ(cell->bubbleView()->frame().size, c.bubble) << c.type << " " << c.size.width << " " << c.time;
    }
  }
}

TEST_F(Bubbles, TextSizesFollowTheMeasuredText) {
  const double width = sys::Device::screenWidth();
  // One line: its measured height plus 20 (never under 41); the row adds 20 and 22.
  for (const char* text : {"ok", "好"}) {
    auto word = model(1, false);
    word->content = text;
    const double line = IMChatTextBubbleView::measuredText(text).height;
    EXPECT_EQ(row(word)->bubbleView()->frame().size.height, std::max(line + 20, 41.0)) << text;
    EXPECT_EQ(rowHeight(*word), std::floor(std::max(line + 20, 40.0) + 20) + 22) << text;
  }
  // Only white space: an empty bubble of the minimum size (text rows are never under 82).
  auto blank = model(1, false);
  blank->content = "  \n ";
  EXPECT_EQ(row(blank)->bubbleView()->frame().size, (ui::Size{25, 41}));
  EXPECT_EQ(rowHeight(*blank), 82);
  // A long text wraps at the screen's width less 120.
  auto longText = model(1, true);
  // Sixty letters without a space force a break inside the word. Text up to the screen less 120,
  // plus the 25 an empty bubble already takes, gives the limit of the screen less 95: on a
  // 375-wide screen the bubble must be at most 280 and more than 264.
  longText->content = std::string(60, 'w');
  auto wide = row(longText);
  // As wide as the widest wrapped line allows: at most the screen less 95, within a character of it.
  EXPECT_LE(wide->bubbleView()->frame().size.width, width - 95);
  EXPECT_GT(wide->bubbleView()->frame().size.width, width - 95 - 16);
  EXPECT_GT(wide->bubbleView()->frame().size.height, 41);
}

TEST_F(Bubbles, RowHeightsFromBubbleHeights) {
  // The row rounds the bubble's height down and never goes under 72.
  struct Case {
    double picture;  // height of a 120-wide picture, which gives a bubble height of picture + 30
    double row;
  } cases[] = {{0.1, 72}, {20.9, 72}, {21, 73}, {30, 82}};
  // The pictures are already 120 wide, so they are not scaled and the height enters the sum
  // directly. 20.9 + 30 + 22 = 72.9 is rounded down to 72, 21 gives exactly 73, and 0.1 would give
  // 52 but is raised to the minimum.
  for (const auto& c : cases) {
    auto m = model(2, false);
    m->size = {120, c.picture};
    EXPECT_EQ(rowHeight(*m), c.row) << c.picture;
  }
}

TEST_F(Bubbles, LinkTapsOnTheFirstLastAndNextCharacter) {
  auto m = model(1, false);
  const std::string before = "看";
  const std::string link = "www.vavo.cn";
  m->content = before + link + "好";
  auto cell = row(m);
  auto bubble = std::dynamic_pointer_cast<IMChatTextBubbleView>(cell->bubbleView());
  ASSERT_TRUE(bubble);
  ASSERT_EQ(bubble->urlMatches().size(), 1u);
  EXPECT_EQ(bubble->urlMatches()[0].url, "http://www.vavo.cn");
  // The range counts UTF-16 units, not bytes. The leading character takes three bytes in UTF-8 but
  // one unit, so the link starts at 1.
  EXPECT_EQ(bubble->urlMatches()[0].range, (ui::TextRange{1, link.size()}));

  const auto font = ui::Font::systemFont(16);
  auto xOf = [&](std::size_t units) {
    // The left edge of a character is the width of the text before it, measured in a box wide
    // enough not to wrap. No units means the start of the line, so nothing is measured.
    return units == 0 ? 0.0 : ui::measureText(sys::utf16Substring(m->content, 0, units), font, {1000, 100}).width;
  };
  const ui::Rect label = bubble->textLabel()->frame();
  // Finds the point and checks the bubble's own hit test, but sends no tap; the loop below does
  // that. The point lies halfway between the character's left edge and the next one's, clear of
  // rounding at either border.
  auto tapCharacter = [&](std::size_t index) {
    host->heard.clear();
    const ui::Point inBubble{label.origin.x + (xOf(index) + xOf(index + 1)) / 2, label.origin.y + 8};
    EXPECT_EQ(bubble->characterIndexAtPoint(inBubble), index);
    return inBubble;
  };
  struct Case {
    std::size_t index;
    bool opens;
  } cases[] = {{1, true}, {link.size(), true}, {link.size() + 1, false}, {0, false}};
  // The link has 11 characters and covers units 1 to 11. Both of its ends must open it, while unit
  // 12 just after it and unit 0 just before it must not, which catches a range that is one off on
  // either side.
  for (const auto& c : cases) {
    const ui::Point point = tapCharacter(c.index);
    // A null target converts to window coordinates, which is what tapAt() takes.
    const ui::Point inWindow = bubble->convertPoint(point, nullptr);
    host->heard.clear();
    env.tapAt(inWindow);
    if (c.opens) {
      ASSERT_EQ(host->heard.size(), 1u) << c.index;
      EXPECT_EQ(host->heard[0].name, kRouterEventTextURLTapEventName);
      EXPECT_EQ(host->heard[0].userInfo["url"], "http://www.vavo.cn");
      // Compares pointers: the event has to carry the very model the row was given, not an equal
      // copy.
      EXPECT_EQ(host->heard[0].objects.at("message"), m);
    } else {
      EXPECT_TRUE(host->heard.empty()) << c.index;
    }
  }
  // Off the text: no character.
  EXPECT_FALSE(bubble->characterIndexAtPoint({-3, 5}));
  EXPECT_FALSE(bubble->characterIndexAtPoint({label.maxX() + 1, label.origin.y + 5}));
}

TEST_F(Bubbles, TapsOnEachKindSendTheirEvents) {
  struct Case {
    int type;
    const char* event;
  } cases[] = {{2, kRouterEventImageBubbleTapEventName},
               {3, kRouterEventImageBubbleTapEventName},
               {4, kRouterEventLocationBubbleTapEventName},
               {5, kRouterEventAudioBubbleTapEventName}};
  for (const auto& c : cases) {
    auto m = model(c.type, false);
    m->size = {200, 100};
    auto cell = row(m);
    host->heard.clear();
    // Taps near the corner rather than the middle. A video has its play button on top of the
    // picture, and that button sends a different event, as the last part of this test checks.
    const ui::Point corner = cell->bubbleView()->convertPoint({12, 12}, nullptr);
    env.tapAt(corner);
    ASSERT_EQ(host->heard.size(), 1u) << c.type;
    EXPECT_EQ(host->heard[0].name, c.event);
    EXPECT_EQ(host->heard[0].objects.at("message"), m);
    // The rows are all placed at the top of the host, so one left behind would stay underneath the
    // next.
    cell->removeFromSuperview();
  }
  auto video = model(3, false);
  video->size = {200, 100};
  auto cell = row(video);
  auto bubble = std::dynamic_pointer_cast<IMChatVideoBubbleView>(cell->bubbleView());
  host->heard.clear();
  // The same kind of row as in the loop, tapped on its button this time. Exactly one event must
  // arrive, so the button's tap may not also count as a tap on the picture.
  env.tap(*bubble->videoPlayButton());
  ASSERT_EQ(host->heard.size(), 1u);
  EXPECT_EQ(host->heard[0].name, kRouterEventChatCellVideoTapEventName);
}

TEST_F(Bubbles, NamesAvatarsAndTheExtensionAsDisplayTextOnly) {
  struct Case {
    const char* name;
    Json ext;
    bool group;
    std::string shownName;
    bool nameShown;
    const char* placeholder;
  } cases[] = {
      {"one-to-one", {{"fromConversavtionName", "李老师"}}, false, "李老师", false, "chatListCellHead.png"},
      {"group", {{"fromConversavtionName", "李老师"}}, true, "李老师", true, "chatListCellHead.png"},
      {"no extension", Json::object(), true, "20009", true, "chatListCellHead.png"},
      {"name not a text", {{"fromConversavtionName", 12}}, true, "20009", true, "chatListCellHead.png"},
      {"system avatar", {{"fromAvatar", "feed_sys_avatar_icon"}}, true, "20009", true, "feed_sys_avatar_icon"},
      {"avatar not an address", {{"fromAvatar", "/etc/passwd"}}, true, "20009", true, "chatListCellHead.png"},
  };
  for (const auto& c : cases) {
    auto m = model(1, false, c.group);
    m->content = "hi";
    // The extension has to be set before the row is made, since the name and the avatar are read
    // from it then. A name that is a number is treated like a missing one and the username shows
    // instead; an avatar text that is not an address leaves the default head.
    m->message->setExt(c.ext);
    auto cell = row(m);
    EXPECT_EQ(cell->nameLabel()->text(), c.shownName) << c.name;
    EXPECT_EQ(!cell->nameLabel()->isHidden(), c.nameShown) << c.name;
    EXPECT_EQ(cell->headImageView()->image(), ui::Image::named(c.placeholder)) << c.name;
    // In a group the sender's name shows above the bubble, which moves it down by 20, from 8 to
    // 28. In a one-to-one chat the label still holds the name but is hidden and takes no room.
    EXPECT_EQ(cell->bubbleView()->frame().origin, (ui::Point{50, c.group ? 28.0 : 8.0})) << c.name;
    cell->removeFromSuperview();
  }
}

TEST_F(Bubbles, DeliveryStatesOfAnOwnRow) {
  auto m = model(1, true);
  m->content = "hi";
  auto cell = row(m);
  EXPECT_TRUE(cell->activityView()->isHidden());
  struct Case {
    kits::DeliveryState state;
    bool container, spinning, retry;
  } cases[] = {
      {kits::DeliveryState::Delivering, true, true, false},
      {kits::DeliveryState::Failed, true, false, true},
      {kits::DeliveryState::Pending, true, false, true},  // waiting keeps what the row showed
      {kits::DeliveryState::Delivered, false, false, true},
  };
  // One cell goes through the states in table order, and that order matters: Pending changes
  // nothing, so its expected values are those Failed left. Delivered hides the container alone,
  // and the retry button's own flag keeps the value it had.
  for (const auto& c : cases) {
    m->message->deliveryState = c.state;
    cell->setMessageModel(m);
    cell->layoutIfNeeded();
    EXPECT_EQ(!cell->activityView()->isHidden(), c.container) << static_cast<int>(c.state);
    EXPECT_EQ(cell->activtiy()->isAnimating(), c.spinning) << static_cast<int>(c.state);
    EXPECT_EQ(!cell->retryButton()->isHidden(), c.retry) << static_cast<int>(c.state);
    EXPECT_TRUE(cell->ackedLabel()->isHidden());
  }
  // The status sits left of the bubble, the bubble left of the avatar.
  const auto bubble = cell->bubbleView()->frame();
  // From the right edge of a 375-wide row: the avatar starts at 330, the bubble ends at 325, and
  // the status ends 5 points before the bubble begins.
  EXPECT_EQ(cell->headImageView()->frame().origin.x, 375 - 45);
  EXPECT_EQ(bubble.maxX(), 375 - 45 - 5);
  EXPECT_EQ(cell->activityView()->frame().maxX(), bubble.minX() - 5);
}

TEST_F(Bubbles, ResendSendsOneEventAndCancelNone) {
  auto m = model(1, true);
  m->content = "hi";
  m->message->deliveryState = kits::DeliveryState::Failed;
  auto cell = row(m);
  // Cancelling comes first, so the second pass also shows that a cancelled row can ask again.
  for (bool choose : {false, true}) {
    host->heard.clear();
    cell->retryButton()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
    env.runUntilIdle();
    ASSERT_EQ(env.findAllOf<ui::ActionSheet>().size(), 1u);
    auto button = env.findByText(choose ? "重新发送" : "取消");
    ASSERT_TRUE(button);
    env.tap(*button);
    // Lets the sheet's closing finish before the test checks that no sheet is left.
    env.advance(1);
    EXPECT_TRUE(env.findAllOf<ui::ActionSheet>().empty());
    if (choose) {
      ASSERT_EQ(host->heard.size(), 1u);
      EXPECT_EQ(host->heard[0].name, kResendButtonTapEventName);
      // This event carries the cell itself, where the bubble taps carry the message model.
      EXPECT_EQ(host->heard[0].objects.at(kShouldResendCell), cell);
    } else {
      EXPECT_TRUE(host->heard.empty());
    }
  }
}

TEST_F(Bubbles, AvatarTapAndReuseIdentifiers) {
  auto m = model(5, false);
  auto cell = row(m);
  host->heard.clear();
  env.tap(*cell->headImageView());
  ASSERT_EQ(host->heard.size(), 1u);
  EXPECT_EQ(host->heard[0].name, kRouterEventChatHeadImageTapEventName);
  EXPECT_EQ(host->heard[0].objects.at("message"), m);
  EXPECT_TRUE(cell->canBecomeFirstResponder());
  // The identifier joins the direction and the kind, so a reused cell already has the right bubble
  // on the right side. Type 7 has no bubble and therefore gets no kind at the end.
  EXPECT_EQ(IMChatViewBaseCell::cellIdentifierForMessageModel(*model(5, false)), "MessageCellReceiverAudio");
  EXPECT_EQ(IMChatViewBaseCell::cellIdentifierForMessageModel(*model(2, true)), "MessageCellSenderImage");
  EXPECT_EQ(IMChatViewBaseCell::cellIdentifierForMessageModel(*model(7, true)), "MessageCellSender");
}

TEST_F(Bubbles, VoiceShowsItsLengthAndUnplayedMark) {
  auto received = model(5, false);
  received->time = 7;
  auto cell = row(received);
  auto voice = std::dynamic_pointer_cast<IMChatAudioBubbleView>(cell->bubbleView());
  EXPECT_EQ(voice->timeLabel()->text(), "7\"");
  EXPECT_FALSE(voice->isReadView()->isHidden());
  EXPECT_FALSE(voice->animationImageView()->isAnimating());
  received->isPlayed = true;
  received->isPlaying = true;
  // The voice pointer from before is used again below, so giving the cell a changed model has to
  // update the bubble it already has instead of making a new one.
  cell->setMessageModel(received);
  EXPECT_TRUE(voice->isReadView()->isHidden());
  EXPECT_TRUE(voice->animationImageView()->isAnimating());
  EXPECT_EQ(voice->animationImageView()->animationImages().size(), 4u);
  auto own = row(model(5, true));
  // isPlayed is left as the model was created, yet an own message shows no unplayed mark: the mark
  // belongs to received ones.
  EXPECT_TRUE(std::dynamic_pointer_cast<IMChatAudioBubbleView>(own->bubbleView())->isReadView()->isHidden());
}

TEST_F(Bubbles, PicturesAreDrawnFromWhatTheKitsStored) {
  const ui::Color green = ui::Color::rgb255(40, 160, 60);
  const ui::Color blue = ui::Color::rgb255(30, 80, 200);
  auto parents = sendPicture(me, peer, green);
  auto teachers = sendPicture(peer, me, blue);
  // A picture whose thumbnail the hub does not have: the parent's kit cannot fetch it.
  kits::ChatMessage lost("20001", kits::ChatMessageBody::makeImage("", 0.6));
  lost.from = "20009";
  lost.messageId = "lost-picture";
  // Both paths name something the hub was never given, so the thumbnail request has to fail. The
  // dimensions are filled in so that the message still describes a picture of 160 by 120.
  lost.messageBodies.front().remotePath = lost.messageBodies.front().thumbnailRemotePath = "gone/picture.jpg";
  lost.messageBodies.front().width = 160;
  lost.messageBodies.front().height = 120;
  hub->injectMessage(lost);
  env.runUntilIdle();
  auto unfetched = storedModel(me, "20009", "lost-picture");

  struct Case {
    const char* name;
    std::shared_ptr<MessageModel> model;
    bool own;
    std::optional<ui::Color> drawn;  // nothing: the download-failure picture
  } cases[] = {
      {"parent's own picture", parents.own, true, green},
      {"parent's picture at the teacher", parents.arrived, false, green},
      {"teacher's own picture", teachers.own, true, blue},
      {"teacher's picture at the parent", teachers.arrived, false, blue},
      {"thumbnail not on the hub", unfetched, false, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.model);
    EXPECT_EQ(c.model->type, 2);
    EXPECT_EQ(c.model->isSender, c.own);
    auto cell = row(c.model);
    // Lets a picture the row may still be waiting for arrive or fail before its pixels are read.
    env.runUntilIdle();
    const auto drawn = drawnPicture(*cell);
    // Stops the test when just one side has a colour, so the drawn value can be read below without
    // another check.
    ASSERT_EQ(drawn.has_value(), c.drawn.has_value());
    if (c.drawn) {
      EXPECT_TRUE(test::near(*drawn, *c.drawn, 12.0 / 255));
      // What the screen shows at the bubble's middle is the picture, not only what the view holds.
      const auto bubble = cell->bubbleView();
      const ui::Point middle = bubble->convertPoint({bubble->frame().size.width / 2, bubble->frame().size.height / 2}, nullptr);
      EXPECT_TRUE(test::near(test::UiEnvironment::colorAt(env.snapshot(), middle), *c.drawn, 12.0 / 255));
    } else {
      auto bubble = std::dynamic_pointer_cast<IMChatImageBubbleView>(cell->bubbleView());
      EXPECT_EQ(bubble->imageView()->image(), ui::Image::named("imageDownloadFail.png"));
      EXPECT_EQ(c.model->message->messageBodies.front().thumbnailDownloadStatus, kits::DownloadStatus::Failed);
    }
    cell->removeFromSuperview();
  }
}

TEST_F(Bubbles, TimeRowAndRemarkAvatar) {
  IMChatTimeCell time(ui::TableViewCellStyle::Default, "MessageCellTime");
  EXPECT_EQ(time.textLabel()->textAlignment(), ui::TextAlignment::Center);
  EXPECT_EQ(time.selectionStyle(), ui::TableViewCellSelectionStyle::None);
  auto remark = std::make_shared<IMRemarkImageView>(ui::Rect{0, 0, 60, 60});
  EXPECT_TRUE(remark->remarkLabel()->isHidden());
  remark->setRemark("班主任");
  // The label's frame is set by layout, so it is read after this call. Its bottom edge must meet
  // the bottom of the 60-point avatar.
  remark->layoutIfNeeded();
  EXPECT_FALSE(remark->remarkLabel()->isHidden());
  EXPECT_EQ(remark->remarkLabel()->frame().maxY(), 60);
  EXPECT_EQ(remark->remark(), "班主任");
}

// A text bubble's background is its picture stretched between the picture's caps: along a row
// clear of the text and the rounded corners it shows one even colour, with no lighter line where
// the stretched middle meets a cap. Texts of several lengths put the bubble's edges at different
// fractions of a pixel.
TEST_F(Bubbles, TextBubblesAreEvenAcrossTheirStretchedMiddle) {
  host->setBackgroundColor(ui::Color::rgb256(241, 241, 241));
  double y = 0;
  std::vector<std::shared_ptr<IMChatViewCell>> cells;
  for (const char* text : {"好", "好的", "明天见", "记得带水 ok", "明天春游记得带水和帽子", "www.vavo.cn 明天见"})
    for (bool own : {true, false}) {
      auto m = model(1, own);
      m->content = text;
      cells.push_back(rowAt(m, y));
    }
  env.runUntilIdle();
  for (double scale : {2.0, 3.0}) {
    const QImage shot = env.snapshot(scale);
    for (const auto& cell : cells) {
      const auto back = std::static_pointer_cast<IMChatBaseBubbleView>(cell->bubbleView())->backImageView();
      const ui::Rect area = test::UiEnvironment::frameInWindow(*back);
      // Three points below the top edge runs above the text, and starting 10 points in from either
      // side skips the rounded corners. Rounding up at the left and down at the right keeps the
      // samples inside: an edge at 50 and scale 2 start at pixel 120.
      const int row = int(std::floor((area.minY() + 3) * scale));
      const int from = int(std::ceil((area.minX() + 10) * scale)), to = int(std::floor((area.maxX() - 10) * scale));
      const QColor expected = shot.pixelColor(from, row);
      int uneven = 0;
      for (int x = from; x < to; ++x) {
        const QColor c = shot.pixelColor(x, row);
        // The differences of the three channels are added, so a pixel may be off by 2 in each and
        // still pass. A visible seam goes over 6 and is counted.
        if (std::abs(c.red() - expected.red()) + std::abs(c.green() - expected.green()) +
                std::abs(c.blue() - expected.blue()) > 6)
          ++uneven;
      }
      EXPECT_EQ(uneven, 0) << "scale " << scale << ", bubble at " << area.minX() << " wide " << area.width();
    }
  }
}

// A location's address wraps within its label on the preview, two lines of the address font in
// 25 points: both lines show, in the sender's bubble and in a received one, and the bubble is at most
// 155 wide.
TEST_F(Bubbles, ALocationsAddressShowsBothItsLines) {
  struct Case {
    const char* address;
    bool own;
  } const cases[] = {
      {"上海市黄浦区人民广场", false},
      {"上海市黄浦区人民广场", true},
      {"上海市黄浦区人民大道201号上海博物馆", false},
      {"上海市黄浦区人民大道201号上海博物馆", true},
  };
  double y = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.address) + (c.own ? ", own" : ", received"));
    auto m = model(4, c.own);
    m->address = c.address;
    auto cell = rowAt(m, y);
    auto bubble = std::dynamic_pointer_cast<IMChatLocationBubbleView>(cell->bubbleView());
    ASSERT_TRUE(bubble);
    EXPECT_LE(bubble->frame().width(), 155);
    const auto& label = *bubble->addressLabel();
    EXPECT_EQ(label.bounds().height(), 25);
    // The same text is measured twice in the label's width, first held to one line and then
    // without that limit. The second being higher proves that the address really wraps, so the
    // check for whole drawing below is not passed by a text that fits on one line.
    const double oneLine = ui::measureText(label.effectiveText(), ui::TextBox{{label.bounds().width(), ui::kUnboundedLength}, 1, true}).height;
    EXPECT_GT(ui::measureText(label.effectiveText(), ui::TextBox{{label.bounds().width(), ui::kUnboundedLength}, 0, true}).height,
              oneLine)
        << "the address takes two lines";
    EXPECT_TRUE(test::drawsWhole(label)) << "and both show";
  }
  const auto path = std::filesystem::current_path() / "screenshots" / "messaging" / "locations.png";
  // The folder has to exist before the picture is written. It is made under the working directory
  // of the test run.
  std::filesystem::create_directories(path.parent_path());
  EXPECT_TRUE(env.screenshot(path));
}

TEST_F(Bubbles, EveryKindOwnAndReceivedOnScreen) {
  host->setBackgroundColor(ui::Color::rgb256(241, 241, 241));
  // The pictures are the kits' own: one the teacher sent, one the parent sent.
  const ui::Color theirColour = ui::Color::rgb255(200, 120, 40);
  const ui::Color ownColour = ui::Color::rgb255(46, 110, 70);
  // The parent's kit is the one on screen: the teacher's picture is taken as it arrived there, the
  // parent's own as it was sent from there.
  auto theirPicture = sendPicture(peer, me, theirColour).arrived;
  auto ownPicture = sendPicture(me, peer, ownColour).own;
  ASSERT_TRUE(theirPicture && ownPicture);
  // The checks below pick rows by position: 0 and 1 are the texts, 2 and 3 the pictures, 4 the
  // failed video. A row added before these shifts them all.
  struct Shown {
    int type;
    bool own;
  } rows[] = {{1, false}, {1, true}, {2, false}, {2, true}, {3, true},
              {5, false}, {5, true}, {4, false}, {4, true}};
  double y = 0;
  std::vector<std::shared_ptr<IMChatViewCell>> cells;
  for (const auto& r : rows) {
    // Picture rows use the stored models unchanged. The received rows made by hand are group
    // messages, since a one-to-one row hides the sender's name, which is looked for at the end.
    auto m = r.type == 2 ? (r.own ? ownPicture : theirPicture) : model(r.type, r.own, !r.own);
    if (r.type != 2) {
      m->content = r.own ? "好的😃 www.vavo.cn" : "明天春游[(D)]记得带水";
      // The text is put straight into the model, so the emoticon codes are converted here by hand.
      m->content = EmoticonTextConverter::convertToSystemEmoticons(m->content);
      m->size = {160, 120};
      m->time = 4;
      m->address = "上海市黄浦区人民广场";
      m->image = ui::Image::withColor(ui::Color::rgb255(60, 70, 140), {160, 120});  // the video's still
      m->message->setExt(Json{{"fromConversavtionName", "李老师"}});
      m->message->deliveryState = r.own && r.type == 3 ? kits::DeliveryState::Failed : kits::DeliveryState::Delivered;
    }
    cells.push_back(rowAt(m, y));
  }
  env.runUntilIdle();
  const auto path = std::filesystem::current_path() / "screenshots" / "messaging" / "bubbles.png";
  std::filesystem::create_directories(path.parent_path());
  EXPECT_TRUE(env.screenshot(path));
  const QImage shot = env.snapshot();
  // The sender's bubble is green at its centre, a received one white; the failed own video shows
  // its resend mark.
  const auto ownText = cells[1]->bubbleView();
  // The point is 6 from the bubble's left edge at half its height, beside the text, so that a
  // letter's colour is not read instead of the background.
  const ui::Point ownCorner = ownText->convertPoint({6, ownText->frame().size.height / 2}, nullptr);
  EXPECT_TRUE(test::near(test::UiEnvironment::colorAt(shot, ownCorner), ui::Color::fromHex("#A6E15F").value()));
  const auto received = cells[0]->bubbleView();
  const ui::Point receivedEdge = received->convertPoint({received->frame().size.width - 6, 6}, nullptr);
  EXPECT_TRUE(test::near(test::UiEnvironment::colorAt(shot, receivedEdge), ui::Color::white()));
  // Both pictures show what was sent.
  for (const auto& [index, colour] : {std::pair{2, theirColour}, std::pair{3, ownColour}}) {
    const auto bubble = cells[index]->bubbleView();
    const ui::Point middle = bubble->convertPoint({bubble->frame().size.width / 2, bubble->frame().size.height / 2}, nullptr);
    // The tolerance lets the colour differ slightly from the one sent, so a picture encoded on the
    // way need not match exactly.
    EXPECT_TRUE(test::near(test::UiEnvironment::colorAt(shot, middle), colour, 12.0 / 255)) << index;
  }
  EXPECT_FALSE(cells[4]->retryButton()->isHidden());
  EXPECT_TRUE(env.findByText("李老师"));
  EXPECT_TRUE(env.findByText("4\""));
}

}  // namespace
