/*
 * Checks the QR reader, vCard parser, address book, camera permission, image picker, message
 * composer and telephone. Most kit tests set the answer a local kit is to give, make a request
 * with a callback that stores into locals, run the environment until idle and then compare.
 * Answers wait for that run, so the captured locals have to outlive it. Pictures are drawn afresh
 * under the environment's root, while contacts come from a data file or from text in the test.
 */
#include <gtest/gtest.h>

#include <ZXing/BitMatrix.h>
#include <ZXing/CharacterSet.h>
#include <ZXing/MultiFormatWriter.h>

#include <QImage>
#include <QString>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "kits/AddressBook.h"
#include "kits/Camera.h"
#include "kits/ImagePicker.h"
#include "kits/MessageComposer.h"
#include "kits/QrCapture.h"
#include "kits/Telephony.h"
#include "kits/VCard.h"
#include "support/core/Environment.h"
#include "sys/DispatchQueue.h"
#include "sys/Sandbox.h"

namespace {

namespace fs = std::filesystem;
using kits::AuthorizationStatus;

// GoogleTest builds a new fixture for each test, so no test sees the files another one left under
// its root. Kits are locals of the test body and are gone before `env` is destroyed.
class DeviceKitsTest : public ::testing::Test {
 protected:
  // A QR code of `text` drawn by the encoder and saved as a PNG file.
  fs::path qrPicture(const std::string& text, const std::string& name) {
    // UTF-8 lets the Chinese text pass through the code unchanged. The margin is the light border
    // that a reader needs to tell the code from its surroundings.
    const auto matrix = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
                            .setEncoding(ZXing::CharacterSet::UTF8)
                            .setMargin(4)
                            .encode(text, 300, 300);
    // Sized from the matrix and not from the 300 asked for, so the loops below cover exactly the
    // pixels the encoder produced.
    QImage image(matrix.width(), matrix.height(), QImage::Format_RGB32);
    for (int y = 0; y < matrix.height(); ++y) {
      // A set bit is a dark module and becomes opaque black, a clear one opaque white. Swapping
      // the two would draw an inverted code.
      for (int x = 0; x < matrix.width(); ++x) image.setPixel(x, y, matrix.get(x, y) ? 0xff000000 : 0xffffffff);
    }
    const fs::path file = env.root() / name;
    // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that returns a
    // value. Qt picks the format from the suffix here, so `name` needs one it can write.
    EXPECT_TRUE(image.save(QString::fromStdString(file.string())));
    return file;
  }

  // Draws a white picture with one red row at half its height, row 60 of 120 for example, and no
  // QR code in it. Tests tell such pictures apart by their width. `format` is passed to Qt
  // explicitly and so decides the encoding, whatever the suffix of `name`.
  fs::path plainPicture(int width, int height, const std::string& name, const char* format = "PNG") {
    QImage image(width, height, QImage::Format_RGB32);
    // A QImage made from a size starts with undefined pixels, so the background has to be filled
    // before the row is drawn.
    image.fill(Qt::white);
    for (int x = 0; x < width; ++x) image.setPixel(x, height / 2, 0xffff0000);
    const fs::path file = env.root() / name;
    EXPECT_TRUE(image.save(QString::fromStdString(file.string()), format));
    return file;
  }

  // Owns the temporary root and runs the queued work: a callback handed to a kit is checked only
  // after `runUntilIdle`.
  test::Environment env;
};

// A picture without a code and a path without a file both give an empty list, so a caller can't
// tell the two apart from the result.
TEST_F(DeviceKitsTest, QrCodesAreDecodedFromPictureFiles) {
  const std::string website = "http://www.vavo.example/home/qrcode/login/5f2c-93ab";
  const std::string chinese = "扫码做作业：三年级";
  EXPECT_EQ(kits::decodeQrCodes(qrPicture(website, "web.png")), std::vector<std::string>{website});
  EXPECT_EQ(kits::decodeQrCodes(qrPicture(chinese, "cn.png")), std::vector<std::string>{chinese});
  EXPECT_TRUE(kits::decodeQrCodes(plainPicture(200, 200, "plain.png")).empty());
  EXPECT_TRUE(kits::decodeQrCodes(env.root() / "missing.png").empty());
}

// zxing-cpp comes from a module beside the program. Where it is missing or is not a module, no code
// is found (and nothing crashes); with the module back, codes are read again.
TEST_F(DeviceKitsTest, WithoutTheQrReaderModuleNoCodeIsFound) {
  const std::string website = "http://www.vavo.example/home/qrcode/login/5f2c-93ab";
  const auto picture = qrPicture(website, "web.png");
  // The bad file bears the module's own name and differs from a real one only in its content. The
  // other path in the list leads into a folder that is never created.
  const auto notAModule = env.root() / kits::kQrReaderModuleName;
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before anything tries to load it.
  std::ofstream(notAModule) << "not a module";
  const fs::path modules[] = {env.root() / "missing" / kits::kQrReaderModuleName, notAModule};
  // The module path is set through a free function and outlasts this test. The destructor puts the
  // default back however the test body is left, so that later tests can still read codes.
  struct PutBack {
    ~PutBack() { kits::setQrReaderModuleFile(std::nullopt); }
  } putBack;
  for (const auto& module : modules) {
    SCOPED_TRACE(module.string());
    kits::setQrReaderModuleFile(module);
    // The same picture is read successfully at the end of the test, so an empty list here is due
    // to the module alone.
    EXPECT_TRUE(kits::decodeQrCodes(picture).empty());
  }
  // `putBack` acts only when the test body ends, which is too late for the check below. Setting
  // the default a second time from there changes nothing.
  kits::setQrReaderModuleFile(std::nullopt);
  EXPECT_EQ(kits::decodeQrCodes(picture), std::vector<std::string>{website});
}

TEST_F(DeviceKitsTest, QrCaptureDeliversCodesOnItsQueueWhileRunning) {
  const std::string code = "http://www.vavo.example/home/qrcode/login/abc";
  auto capture = std::make_shared<kits::LocalQrCapture>();
  // The blank frame comes first, so the capture has to get past a picture without a code to reach
  // the one that has it.
  capture->setFrames({plainPicture(120, 120, "blank.png"), qrPicture(code, "code.png")});
  auto queue = sys::DispatchQueue::serial("ScanQRCodeQueue");

  // Guards `seen` and `onQueue`, which the handler changes from the queue. The checks read them
  // without the lock, after `runUntilIdle` has let the queue finish.
  std::mutex mutex;
  std::vector<std::string> seen;
  bool onQueue = true;
  // The result is an error when the start failed, so a false value means that the capture started.
  ASSERT_FALSE(capture->startRunning(queue, [&](const std::vector<std::string>& codes) {
    std::lock_guard lock(mutex);
    // Once false, the flag stays false, so a single delivery off the queue is enough to fail the
    // check after the run.
    onQueue = onQueue && queue->isCurrent();
    seen.insert(seen.end(), codes.begin(), codes.end());
  }));
  EXPECT_TRUE(capture->isRunning());
  env.runUntilIdle();
  EXPECT_EQ(seen, std::vector<std::string>{code});
  EXPECT_TRUE(onQueue);

  // Stopped before the frames are read: nothing comes.
  seen.clear();
  ASSERT_FALSE(capture->startRunning(queue, [&](const std::vector<std::string>& codes) {
    std::lock_guard lock(mutex);
    seen.insert(seen.end(), codes.begin(), codes.end());
  }));
  capture->stopRunning();
  env.runUntilIdle();
  EXPECT_TRUE(seen.empty());

  // Without a camera the start reports its error directly through the return value and the capture
  // doesn't count as running. The empty handler is therefore never needed.
  capture->setCameraAvailable(false);
  EXPECT_TRUE(capture->startRunning(queue, {}));
  EXPECT_FALSE(capture->isRunning());
}

TEST_F(DeviceKitsTest, VCardsGiveCompositeNamesAndEveryNumber) {
  // Binary mode hands the line ends to the parser just as they stand in the file.
  std::ifstream in(test::Environment::dataFile("kits/contacts.vcf"), std::ios::binary);
  const auto people = kits::parseVCards(std::string(std::istreambuf_iterator<char>(in), {}));
  // Has to be fatal: the loop below runs to `people.size()` and indexes `expected` with it, so a
  // seventh person would read past the table.
  ASSERT_EQ(people.size(), 6u);

  struct Expected {
    std::string name;
    std::vector<kits::PhoneNumber> phones;
  };
  // Numbers are expected with their spaces, hyphens and plus sign, since the parser keeps them as
  // written. A person without a number still counts and has an empty list.
  const Expected expected[] = {
      {"张三", {{"mobile", "138 0013 8000"}, {"home", "0571-8888 1234"}}},
      {"欧阳娜", {{"other", "+86 139 0000 1111"}, {"work fax", "021-1234"}}},  // folded number
      {"王小明", {{"mobile", "13912345678"}}},                                  // quoted-printable, soft break
      {"John Quincy Smith", {{"iPhone", "+1 555 0100"}}},
      {"Li, Lei", {}},                                                         // escaped comma, no name parts
      {"Vavo School", {{"other", "400-000-0000"}}},                            // organisation only
  };
  for (std::size_t i = 0; i < people.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(people[i].compositeName(), expected[i].name);
    EXPECT_EQ(people[i].phones, expected[i].phones);
  }
  EXPECT_EQ(people[0].lastName, "张");
  EXPECT_EQ(people[0].firstName, "三");
  // The formatted name differs from the composite name 欧阳娜 checked above, which shows that the
  // name parts win over the formatted name when a card has both.
  EXPECT_EQ(people[1].formattedName, "欧阳娜娜");

  // Unix line ends, a card without END and text outside cards are taken in their stride.
  const auto loose = kits::parseVCards("junk\nBEGIN:VCARD\nN:李;雷\nTEL:1\nEND:VCARD\nBEGIN:VCARD\nN:x\n");
  // Only the first card counts. The text before it is skipped, and the second card, `N:x`, is
  // dropped because the input ends before its END line.
  ASSERT_EQ(loose.size(), 1u);
  EXPECT_EQ(loose[0].compositeName(), "李雷");
}

TEST_F(DeviceKitsTest, VCardFileWithAByteOrderMarkKeepsItsFirstCard) {
  // The literal is split after the mark because a hex escape takes in every hex digit that
  // follows, and the B and E of BEGIN are hex digits. If the mark stayed on the first line, that
  // line would not read as BEGIN:VCARD and only the second card would be found.
  const auto people = kits::parseVCards("\xEF\xBB\xBF" "BEGIN:VCARD\r\nN:李;雷\r\nEND:VCARD\r\n"
                                        "BEGIN:VCARD\r\nN:韩;梅梅\r\nEND:VCARD\r\n");
  ASSERT_EQ(people.size(), 2u);
  EXPECT_EQ(people[0].compositeName(), "李雷");
}

// Only Han names go family name first without a space; accented and other Latin names keep the
// Western order.
TEST_F(DeviceKitsTest, OnlyHanNamesGoFamilyFirst) {
  // Each N line holds the family name, then the given name. Latin and Cyrillic names are turned
  // round and joined with a space, so Müller;Jürgen gives Jürgen Müller. The last row shows that a
  // Han given name alone is enough to keep the family name first and drop the space.
  const std::pair<const char*, const char*> cases[] = {
      {"N:Müller;Jürgen", "Jürgen Müller"},
      {"N:Ñúñez;José", "José Ñúñez"},
      {"N:Дмитриев;Иван", "Иван Дмитриев"},
      {"N:欧阳;娜娜", "欧阳娜娜"},
      {"N:𠀋;明", "𠀋明"},  // a Han character beyond the basic plane
      {"N:Smith;李", "Smith李"},
  };
  for (const auto& [line, name] : cases) {
    const auto people = kits::parseVCards(std::string("BEGIN:VCARD\n") + line + "\nEND:VCARD\n");
    ASSERT_EQ(people.size(), 1u) << line;
    EXPECT_EQ(people[0].compositeName(), name) << line;
  }
}

TEST_F(DeviceKitsTest, AddressBookShowsPeopleOnlyOnceAllowed) {
  kits::LocalAddressBook book;
  book.setVCardFile(test::Environment::dataFile("kits/contacts.vcf"));
  // The contact file is already set, yet nobody is listed: `people()` depends on the permission as
  // well as on the file.
  EXPECT_TRUE(book.people().empty());

  struct Case {
    bool answer;
    AuthorizationStatus after;
    std::size_t people;
  };
  for (const Case& c : {Case{false, AuthorizationStatus::Denied, 0}, Case{true, AuthorizationStatus::Authorized, 6}}) {
    // One book serves both rounds. The first leaves it Denied, so the status is set back for the
    // second question to start from an open state.
    book.setAuthorizationStatus(AuthorizationStatus::NotDetermined);
    book.setUserAnswer(c.answer);
    std::optional<bool> granted;
    book.requestAccess([&](bool g) { granted = g; });
    EXPECT_FALSE(granted);  // the answer comes later, on the main loop
    env.runUntilIdle();
    // An empty optional equals neither true nor false, so this also fails when the callback never
    // came.
    EXPECT_EQ(granted, c.answer);
    EXPECT_EQ(book.authorizationStatus(), c.after);
    EXPECT_EQ(book.people().size(), c.people);
  }
}

TEST_F(DeviceKitsTest, CameraPermissionIsAskedOnceAndAnsweredLater) {
  struct Case {
    const char* name;
    AuthorizationStatus start;
    bool userAnswer;
    bool granted;
    AuthorizationStatus after;
    int asked;
  };
  // In the last three rows the user's answer is the opposite of the standing permission. A kit
  // that used the answer instead of the status would give the wrong `granted` there.
  const Case cases[] = {
      {"not determined, user allows", AuthorizationStatus::NotDetermined, true, true, AuthorizationStatus::Authorized, 1},
      {"not determined, user refuses", AuthorizationStatus::NotDetermined, false, false, AuthorizationStatus::Denied, 1},
      {"already allowed", AuthorizationStatus::Authorized, false, true, AuthorizationStatus::Authorized, 0},
      {"denied", AuthorizationStatus::Denied, true, false, AuthorizationStatus::Denied, 0},
      {"restricted", AuthorizationStatus::Restricted, true, false, AuthorizationStatus::Restricted, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kits::LocalCamera camera;
    camera.setAuthorizationStatus(c.start);
    camera.setUserAnswer(c.userAnswer);
    std::optional<bool> granted;
    camera.requestAccess([&](bool g) {
      EXPECT_TRUE(sys::isMainThread());
      granted = g;
    });
    // The callback must not run inside `requestAccess`, even when the permission is already
    // settled, so callers see the same order of events in all five cases.
    EXPECT_FALSE(granted);
    env.runUntilIdle();
    EXPECT_EQ(granted, c.granted);
    EXPECT_EQ(camera.authorizationStatus(), c.after);
    EXPECT_EQ(camera.timesAsked(), c.asked);
  }
  // A second question gets the standing answer without asking the user again.
  kits::LocalCamera camera;
  camera.setUserAnswer(false);
  // The first answer is settled at this call and not when the loop runs: the user's answer changes
  // to true before any callback is delivered, yet the second request still gets false. An empty
  // callback is accepted.
  camera.requestAccess({});
  camera.setUserAnswer(true);
  std::optional<bool> again;
  camera.requestAccess([&](bool g) { again = g; });
  env.runUntilIdle();
  EXPECT_EQ(again, false);
  EXPECT_EQ(camera.timesAsked(), 1);
}

TEST_F(DeviceKitsTest, PickerHandsOverChosenPicturesAndCancelsWhenNoneIsLeft) {
  kits::LocalImagePicker picker;
  const fs::path wide = plainPicture(400, 300, "wide.jpg", "JPEG");
  // Each pick takes the next picture from this list. Two pictures for three picks leave the last
  // one with nothing.
  picker.setChoices({wide, wide});

  std::vector<std::optional<kits::PickedImage>> results;
  auto collect = [&](const std::optional<kits::PickedImage>& image) { results.push_back(image); };
  picker.pick(kits::PickerSource::PhotoLibrary, false, collect);
  picker.pick(kits::PickerSource::Camera, true, collect);
  picker.pick(kits::PickerSource::PhotoLibrary, false, collect);
  env.runUntilIdle();
  ASSERT_EQ(results.size(), 3u);

  ASSERT_TRUE(results[0]);
  EXPECT_EQ(results[0]->path, wide.string());
  // An unedited pick hands over the original file: the same path and as many bytes as it has on
  // disk.
  EXPECT_EQ(results[0]->bytes.size(), fs::file_size(wide));
  EXPECT_EQ(results[0]->width, 400);
  EXPECT_FALSE(results[0]->edited);

  ASSERT_TRUE(results[1]);  // edited: the middle square
  EXPECT_TRUE(results[1]->edited);
  // The square's side is the shorter edge: 400 by 300 gives 300, with the surplus 100 columns cut
  // away.
  EXPECT_EQ(results[1]->width, 300);
  // Loading the picture from the returned path shows that the crop was really written to a file,
  // and not just reported in `width`.
  QImage cropped(QString::fromStdString(results[1]->path));
  EXPECT_EQ(cropped.size(), QSize(300, 300));

  EXPECT_FALSE(results[2]);  // nothing left to choose: the user cancelled

  picker.setSourceAvailable(kits::PickerSource::Camera, false);
  EXPECT_FALSE(picker.isSourceTypeAvailable(kits::PickerSource::Camera));
  EXPECT_TRUE(picker.isSourceTypeAvailable(kits::PickerSource::PhotoLibrary));
}

// The picker shows until its answer arrives; dismissed before then, every pick showing answers as
// cancelled and the picture chosen in it is not handed over.
TEST_F(DeviceKitsTest, ADismissedPickerAnswersCancelled) {
  kits::LocalImagePicker picker;
  const fs::path photo = plainPicture(40, 30, "photo.png");
  picker.setChoices({photo, photo, photo});
  picker.setMultiSelection({photo});
  const fs::path film = env.root() / "film.mov";
  // Four bytes of text are enough, because a film is handed over by its path without being
  // decoded.
  std::ofstream(film, std::ios::binary) << "film";
  picker.setVideoChoices({film});
  std::vector<std::optional<kits::PickedImage>> results;
  std::vector<std::size_t> several;
  std::vector<std::optional<kits::PickedVideo>> films;
  auto collect = [&](const std::optional<kits::PickedImage>& image) { results.push_back(image); };
  EXPECT_FALSE(picker.isPresenting());
  // Three requests are made before the loop runs, so all of them are showing when the dismiss
  // comes and each must get an answer of its own.
  picker.pick(kits::PickerSource::Camera, false, collect);
  picker.pickMultiple(3, [&](const std::vector<kits::PickedImage>& images) { several.push_back(images.size()); });
  picker.pickVideo([&](const std::optional<kits::PickedVideo>& video) { films.push_back(video); });
  EXPECT_TRUE(picker.isPresenting());
  picker.dismiss();
  EXPECT_FALSE(picker.isPresenting());
  env.runUntilIdle();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_FALSE(results[0]);
  // A cancelled multiple pick answers with an empty list. Storing sizes makes the single 0 mean
  // one call without pictures, as opposed to no call at all.
  EXPECT_EQ(several, (std::vector<std::size_t>{0}));
  ASSERT_EQ(films.size(), 1u);
  EXPECT_FALSE(films[0]) << "the film chosen before the dismiss does not arrive";

  // A film pick shows until its answer, as a picture pick does.
  picker.setVideoChoices({film});
  picker.pickVideo([&](const std::optional<kits::PickedVideo>& video) { films.push_back(video); });
  EXPECT_TRUE(picker.isPresenting());
  env.runUntilIdle();
  EXPECT_FALSE(picker.isPresenting());
  ASSERT_EQ(films.size(), 2u);
  ASSERT_TRUE(films[1]);
  EXPECT_EQ(films[1]->path, film.string());

  // A later pick is not touched by the earlier dismiss; a dismiss with nothing showing does nothing.
  picker.pick(kits::PickerSource::PhotoLibrary, false, collect);
  env.runUntilIdle();
  EXPECT_FALSE(picker.isPresenting());
  picker.dismiss();
  ASSERT_EQ(results.size(), 2u);
  ASSERT_TRUE(results[1]);
  EXPECT_EQ(results[1]->width, 40);
}

TEST_F(DeviceKitsTest, MultiPickerStopsAtItsMaximumAndAlbumKeepsSavedPictures) {
  kits::LocalImagePicker picker;
  const fs::path a = plainPicture(10, 10, "a.png"), b = plainPicture(20, 20, "b.png"), c = plainPicture(30, 30, "c.png");
  std::ofstream(env.root() / "broken.png") << "not a picture";
  // The unreadable file is passed over and doesn't count towards the maximum. With a limit of 2
  // the picker takes a, skips broken.png, takes b and never gets to c, which gives the widths 10
  // and 20.
  picker.setMultiSelection({a, env.root() / "broken.png", b, c});
  std::vector<kits::PickedImage> picked;
  picker.pickMultiple(2, [&](const std::vector<kits::PickedImage>& images) { picked = images; });
  env.runUntilIdle();
  ASSERT_EQ(picked.size(), 2u);
  EXPECT_EQ(picked[0].width, 10);
  EXPECT_EQ(picked[1].width, 20);

  std::vector<std::optional<sys::Error>> saves;
  auto save = [&](const std::optional<sys::Error>& error) { saves.push_back(error); };
  picker.saveImageToPhotosAlbum(picked[0].bytes, save);
  picker.saveImageToPhotosAlbum(picked[1].bytes, save);
  // Bytes that are no picture are answered with an error and add nothing to the album, which holds
  // two pictures after three saves.
  picker.saveImageToPhotosAlbum("not a picture", save);
  env.runUntilIdle();
  ASSERT_EQ(saves.size(), 3u);
  EXPECT_FALSE(saves[0]);
  EXPECT_FALSE(saves[1]);
  EXPECT_TRUE(saves[2]);
  // The album is read through a static function, so it belongs to the environment's storage and
  // not to one picker object.
  const auto album = kits::LocalImagePicker::albumPictures();
  ASSERT_EQ(album.size(), 2u);
  EXPECT_EQ(album[0].filename(), "IMG_0001.png");
  EXPECT_EQ(fs::file_size(album[1]), picked[1].bytes.size());
  // The album survives a wipe of the app's data, as the phone's does.
  sys::Sandbox::wipeAppData();
  EXPECT_EQ(kits::LocalImagePicker::albumPictures().size(), 2u);
}

TEST_F(DeviceKitsTest, ComposerAndTelephoneRecordWhatTheyAreAsked) {
  kits::LocalMessageComposer composer;
  std::vector<kits::ComposeResult> results;
  auto collect = [&](kits::ComposeResult r) { results.push_back(r); };
  composer.present({"13800138000"}, "邀请您加入班级", collect);
  // Applies to later calls only. The first message still ends as Sent although its callback has
  // not run yet, so the result is fixed when `present` is called.
  composer.setResult(kits::ComposeResult::Cancelled);
  composer.present({"1", "2"}, "b", collect);
  composer.setCanSendText(false);
  composer.present({"3"}, "c", collect);
  env.runUntilIdle();
  EXPECT_EQ(results, (std::vector<kits::ComposeResult>{kits::ComposeResult::Sent, kits::ComposeResult::Cancelled,
                                                       kits::ComposeResult::Failed}));
  // The message that failed is recorded too: `composed()` lists what was asked for, not what was
  // sent.
  ASSERT_EQ(composer.composed().size(), 3u);
  EXPECT_EQ(composer.composed()[0].body, "邀请您加入班级");
  EXPECT_EQ(composer.composed()[1].recipients, (std::vector<std::string>{"1", "2"}));

  kits::LocalTelephony phone;
  // Spaces and hyphens are removed before the address is built, so "400-123 4567" is opened as
  // tel:4001234567. Calls that are refused leave no entry in `openedURLs()`.
  EXPECT_TRUE(phone.call("400-123 4567"));
  EXPECT_FALSE(phone.call("call me"));
  EXPECT_FALSE(phone.openURL("http://example.com"));
  phone.setCanCall(false);
  EXPECT_FALSE(phone.call("110"));
  EXPECT_EQ(phone.openedURLs(), std::vector<std::string>{"tel:4001234567"});
}

// Addresses handed over by the application: a call in any case of its scheme, "telprompt:" as a
// call; an "sms:" address as the composer's recipients and text.
TEST_F(DeviceKitsTest, TelephoneAndComposerTakeTheirAddresses) {
  kits::LocalTelephony phone;
  struct Call {
    const char* url;
    bool calls;
  };
  // `canOpenURL` and `openURL` have to agree on every address. A scheme with nothing after it is
  // refused, and so is "tel10086", which has no colon.
  for (const auto& c : {Call{"tel:10086", true}, Call{"TEL:10086", true}, Call{"Tel:+8610086", true},
                        Call{"telprompt:4001234567", true}, Call{"TELPROMPT:120", true}, Call{"tel:", false},
                        Call{"telprompt:", false}, Call{"sms:10086", false}, Call{"tel10086", false}}) {
    EXPECT_EQ(phone.canOpenURL(c.url), c.calls) << c.url;
    EXPECT_EQ(phone.openURL(c.url), c.calls) << c.url;
  }
  // Addresses are recorded as they were given: the scheme is matched in any case but not
  // rewritten.
  EXPECT_EQ(phone.openedURLs(), (std::vector<std::string>{"tel:10086", "TEL:10086", "Tel:+8610086",
                                                          "telprompt:4001234567", "TELPROMPT:120"}));

  kits::LocalMessageComposer composer;
  struct Text {
    const char* url;
    std::vector<std::string> recipients;  // none: not opened
    std::string body;
  };
  // Recipients are split at commas, and of the query only `body` is used, percent-decoded. The six
  // bytes %E4%BD%A0%E5%A5%BD become 你好 and %20 a space, so the text is "你好 a". An address without
  // a recipient is refused even when it has a body.
  const Text texts[] = {
      {"sms:10086", {"10086"}, ""},
      {"SMS:+8613800138000", {"+8613800138000"}, ""},
      {"sms://10086", {"10086"}, ""},
      {"sms:10086,10010?body=%E4%BD%A0%E5%A5%BD%20a", {"10086", "10010"}, "你好 a"},
      {"sms:10086?subject=x&body=hi", {"10086"}, "hi"},
      {"sms:", {}, ""},
      {"sms:?body=hi", {}, ""},
      {"tel:10086", {}, ""},
  };
  for (const auto& t : texts) {
    // One composer serves all rows and its list keeps growing, so each row is checked against the
    // count just before it.
    const auto before = composer.composed().size();
    EXPECT_EQ(composer.openURL(t.url), !t.recipients.empty()) << t.url;
    const auto composed = composer.composed();
    if (t.recipients.empty()) {
      EXPECT_EQ(composed.size(), before) << t.url;
      continue;
    }
    // Fatal, because `back()` on the next lines needs the new entry to exist.
    ASSERT_EQ(composed.size(), before + 1) << t.url;
    EXPECT_EQ(composed.back().recipients, t.recipients) << t.url;
    EXPECT_EQ(composed.back().body, t.body) << t.url;
  }
  // A phone that cannot send texts opens none.
  composer.setCanSendText(false);
  EXPECT_FALSE(composer.openURL("sms:10086"));
  env.runUntilIdle();
}

}  // namespace
