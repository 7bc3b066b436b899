/*
 * Keeps key-value settings in memory as one JSON object and mirrors them to a file. Getters look a
 * key up under the lock and convert what they find; setters change the object and schedule a
 * delayed save, so a burst of changes costs one write. synchronize and the destructor save at
 * once, while open replaces the memory with the file's content. Where both locks are needed,
 * fileMutex is taken before mutex; the reverse order could deadlock.
 */
#include "sys/UserDefaults.h"

#include <mutex>

#include "sys/Crypto.h"
#include "sys/Device.h"
#include "sys/DispatchQueue.h"
#include "sys/DurableFile.h"
#include "sys/Json.h"
#include "sys/Sandbox.h"
#include "sys/Text.h"

namespace sys {

namespace fs = std::filesystem;

namespace {

// On disk: {"values": {key: JSON value}, "data": {key: Base64 of the bytes}}.
bool isStoreFile(const std::string& content) {
  // With exceptions off, malformed text gives a discarded value instead of a throw. A missing
  // "values" defaults to null and rejects the file; a missing "data" defaults to an empty object
  // and passes.
  const Json parsed = Json::parse(content, nullptr, false);
  return !parsed.is_discarded() && parsed.is_object() && parsed.value("values", Json()).is_object() &&
         parsed.value("data", Json::object()).is_object();
}

Json decode(const std::string& content) {
  // This parse throws on malformed text, so the content must already have passed isStoreFile.
  Json parsed = Json::parse(content);
  Json values = std::move(parsed["values"]);
  const Json data = parsed.value("data", Json::object());
  // Runs after "values" is taken, so a key present in both sections ends up with its bytes.
  // Entries that are not text or do not decode are skipped.
  for (const auto& [key, encoded] : data.items()) {
    if (!encoded.is_string()) continue;
    if (auto bytes = base64Decode(encoded.get<std::string>())) {
      values[key] = Json::binary(Json::binary_t::container_type(bytes->begin(), bytes->end()));
    }
  }
  return values;
}

std::string encode(const Json& values) {
  Json file{{"values", Json::object()}, {"data", Json::object()}};
  for (const auto& [key, value] : values.items()) {
    // JSON text has no byte type, so top-level binary values go to "data" as Base64, which decode
    // turns back into binary.
    if (value.is_binary()) {
      const auto& bytes = value.get_binary();
      file["data"][key] = base64Encode(std::string(bytes.begin(), bytes.end()));
    } else {
      file["values"][key] = value;
    }
  }
  // Texts that are not valid UTF-8 are written with U+FFFD rather than failing the save.
  return file.dump(1, '\t', false, Json::error_handler_t::replace);
}

// As text: it is asked for on every use of the standard store, and paths are costly to join.
std::string standardPath() {
  return Sandbox::library().native() + "/Preferences/" + Device::appInfo().bundleIdentifier + ".json";
}

}  // namespace

// Held by shared_ptr so that a delayed save can refer to it weakly and do nothing once the store
// is gone.
struct UserDefaults::State : std::enable_shared_from_this<State> {
  mutable std::mutex mutex;  // guards the values and the flags
  Json values = Json::object();
  fs::path path;
  bool dirty = false;
  bool saveScheduled = false;

  std::mutex fileMutex;  // one save or load at a time
  std::unique_ptr<DurableFile> file;

  void open(const fs::path& path) {
    std::lock_guard fileLock(fileMutex);
    auto newFile = std::make_unique<DurableFile>(path);
    Json loaded = Json::object();
    // The file is read before `mutex` is taken, so getters wait only for the swap below. The swap
    // discards changes not yet saved.
    if (auto content = newFile->load(isStoreFile)) loaded = decode(*content);
    std::lock_guard lock(mutex);
    file = std::move(newFile);
    this->path = path;
    values = std::move(loaded);
    dirty = false;
    saveScheduled = false;
  }

  // Caller holds `mutex`, and keeps it while using the result: the pointer leads into `values` and
  // a change there may invalidate it.
  const Json* find(const std::string& key) const {
    auto it = values.find(key);
    return it == values.end() ? nullptr : &*it;
  }

  // Caller holds `mutex`.
  void changed() {
    dirty = true;
    // Ten changes within kSaveDelay set dirty ten times but queue one task, which writes the
    // values as they are when it runs.
    if (saveScheduled) return;
    saveScheduled = true;
    std::weak_ptr<State> weak = weak_from_this();
    globalQueue().after(kSaveDelay, [weak] {
      if (auto self = weak.lock()) self->save();
    });
  }

  bool save() {
    // Held through the write, so an older snapshot cannot land on top of a newer one. `mutex`
    // covers only the encoding, so getters do not wait for the disk.
    std::lock_guard fileLock(fileMutex);
    std::string content;
    {
      std::lock_guard lock(mutex);
      saveScheduled = false;
      if (!dirty) return true;
      content = encode(values);
      // Cleared before the write: a change made during it sets the flag again and schedules
      // another save, rather than being taken for saved.
      dirty = false;
    }
    if (file && file->save(content)) return true;
    std::lock_guard lock(mutex);
    dirty = true;  // kept for the next save
    return false;
  }
};

UserDefaults::UserDefaults() : d_(std::make_shared<State>()) {}

UserDefaults::UserDefaults(fs::path file) : UserDefaults() { d_->open(file); }

UserDefaults::~UserDefaults() { d_->save(); }

UserDefaults& UserDefaults::standard() {
  static std::mutex mutex;
  static std::string openPath;
  static UserDefaults* store = new UserDefaults();  // never destroyed: queues may still save
  std::string path = standardPath();
  std::lock_guard lock(mutex);
  // The path is compared on every call, so when the library folder or bundle identifier changes,
  // the same store object switches to the new file and references to it stay valid.
  if (path != openPath) {
    store->d_->open(fs::path(path));
    openPath = std::move(path);
  }
  return *store;
}

std::optional<Json> UserDefaults::objectForKey(const std::string& key) const {
  std::lock_guard lock(d_->mutex);
  const Json* value = d_->find(key);
  if (!value) return std::nullopt;
  return *value;
}

std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const {
  std::lock_guard lock(d_->mutex);
  const Json* value = d_->find(key);
  if (!value) return std::nullopt;
  if (value->is_string()) return value->get<std::string>();
  // Numbers and booleans are converted too: a stored true reads as "1". Arrays, dictionaries and
  // bytes give nothing.
  if (value->is_number() || value->is_boolean()) return describe(*value);
  return std::nullopt;
}

std::optional<Json> UserDefaults::arrayForKey(const std::string& key) const {
  std::lock_guard lock(d_->mutex);
  const Json* value = d_->find(key);
  if (!value || !value->is_array()) return std::nullopt;
  return *value;
}

std::optional<Json> UserDefaults::dictionaryForKey(const std::string& key) const {
  std::lock_guard lock(d_->mutex);
  const Json* value = d_->find(key);
  if (!value || !value->is_object()) return std::nullopt;
  return *value;
}

std::optional<std::string> UserDefaults::dataForKey(const std::string& key) const {
  std::lock_guard lock(d_->mutex);
  const Json* value = d_->find(key);
  if (!value || !value->is_binary()) return std::nullopt;
  const auto& bytes = value->get_binary();
  return std::string(bytes.begin(), bytes.end());
}

long long UserDefaults::integerForKey(const std::string& key) const {
  std::lock_guard lock(d_->mutex);
  const Json* value = d_->find(key);
  if (!value) return 0;
  if (value->is_number_float()) {
    // The cast drops the fraction, so 2.9 gives 2 and -2.9 gives -2. Casting a double outside the
    // integer range is undefined, hence the test first; 9.2e18 lies just under the limit of about
    // 9.223e18.
    const double d = value->get<double>();
    if (!(d > -9.2e18 && d < 9.2e18)) return 0;  // NaN, infinite or beyond the integer range
    return static_cast<long long>(d);
  }
  // Tested before is_number_integer, which is true for unsigned numbers as well.
  if (value->is_number_unsigned()) return static_cast<long long>(value->get<unsigned long long>());
  if (value->is_number_integer()) return value->get<long long>();
  if (value->is_boolean()) return value->get<bool>() ? 1 : 0;
  if (value->is_string()) return integerValue(value->get_ref<const std::string&>());
  return 0;
}

double UserDefaults::doubleForKey(const std::string& key) const {
  std::lock_guard lock(d_->mutex);
  const Json* value = d_->find(key);
  if (!value) return 0;
  if (value->is_number()) return value->get<double>();
  if (value->is_boolean()) return value->get<bool>() ? 1 : 0;
  if (value->is_string()) return doubleValue(value->get_ref<const std::string&>());
  return 0;
}

bool UserDefaults::boolForKey(const std::string& key) const {
  std::lock_guard lock(d_->mutex);
  const Json* value = d_->find(key);
  if (!value) return false;
  if (value->is_boolean()) return value->get<bool>();
  // Compared as a double, so 0.5 is true here although integerForKey gives 0 for it.
  if (value->is_number()) return value->get<double>() != 0;
  if (value->is_string()) return boolValue(value->get_ref<const std::string&>());
  return false;
}

bool UserDefaults::hasKey(const std::string& key) const {
  std::lock_guard lock(d_->mutex);
  return d_->find(key) != nullptr;
}

std::vector<std::string> UserDefaults::keys() const {
  std::lock_guard lock(d_->mutex);
  std::vector<std::string> out;
  for (const auto& [key, value] : d_->values.items()) out.push_back(key);
  return out;
}

void UserDefaults::setObject(const Json& value, const std::string& key) {
  if (value.is_null() || value.is_discarded()) {
    // Called before the lock is taken, because removeObject locks the same non-recursive mutex.
    removeObject(key);
    return;
  }
  std::lock_guard lock(d_->mutex);
  d_->values[key] = value;
  d_->changed();
}

void UserDefaults::setInteger(long long value, const std::string& key) { setObject(Json(value), key); }
void UserDefaults::setDouble(double value, const std::string& key) { setObject(Json(value), key); }
void UserDefaults::setBool(bool value, const std::string& key) { setObject(Json(value), key); }

void UserDefaults::setData(const std::string& bytes, const std::string& key) {
  setObject(Json::binary(Json::binary_t::container_type(bytes.begin(), bytes.end())), key);
}

void UserDefaults::removeObject(const std::string& key) {
  std::lock_guard lock(d_->mutex);
  // Removing an absent key changes nothing and so schedules no save.
  if (d_->values.erase(key) > 0) d_->changed();
}

bool UserDefaults::synchronize() { return d_->save(); }

// filePath returns a copy and releases `mutex` before open starts, which then locks it again and
// assigns the stored path.
void UserDefaults::reload() { d_->open(filePath()); }

fs::path UserDefaults::filePath() const {
  std::lock_guard lock(d_->mutex);
  return d_->path;
}

}  // namespace sys
