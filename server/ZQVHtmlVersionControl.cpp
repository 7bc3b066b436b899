/*
 * Checks two web packages for newer versions, base and then discovery, and reports through a
 * weakly held delegate. detectionDiscoveryPage() sets module_ to "2", which lets nextDetection()
 * go on to discovery once the base check has ended, whether it went well or not. checkPackage()
 * asks the service, and an offered package is downloaded and unzipped before its version is
 * stored. The flags are atomics, module_ and delegate_ sit behind mutex_, and the closures capture
 * self so that the object outlives the work.
 */
#include "server/ZQVHtmlVersionControl.h"

#include "foundation/ZQVBaseModel.h"
#include "server/HtmlVersionRequest.h"
#include "server/ZQVDownLoadFile.h"
#include "server/ZQVUserDefaults.h"
#include "server/ZQVZipManager.h"
#include "sys/DispatchQueue.h"
#include "sys/Json.h"
#include "sys/Text.h"

namespace {

// A converted value that still isn't a string is turned into text by sys::describe, so the caller
// gets a string in either case.
std::string textOf(const sys::Json& data, const char* key) {
  const sys::Json value = ZQVBaseModel::convertToString(data, key);
  return value.is_string() ? value.get<std::string>() : sys::describe(value);
}

void storeVersion(bool base, const std::string& version) {
  if (base) {
    ZQVUserDefaults::setHtmlBase(version);
  } else {
    ZQVUserDefaults::setHtmlDiscovery(version);
  }
}

// Downloads a package from its start: an earlier file of that name goes first.
void downloadAfresh(const std::string& package, const std::string& url, BMNetWorkBase::DownloadSuccess success,
                    ZQVDownLoadFile::ErrorOnly failure, BMNetWorkBase::Progress progress) {
  // The name comes from the server: only a plain file name may be removed (or written).
  if (BMNetWorkBase::isPlainFileName(package)) ZQVZipManager::deleteFile(BMNetWorkBase::downLoadFolder() + "/" + package);
  ZQVDownLoadFile::downLoadFileNetWork()->downLoadFileAction(std::move(success), std::move(failure),
                                                             std::move(progress), package, url);
}

}  // namespace

std::shared_ptr<ZQVHtmlVersionControl> ZQVHtmlVersionControl::htmlVersionControlSynchronous() {
  static auto shared = std::make_shared<ZQVHtmlVersionControl>();
  return shared;
}

// After this the next detectionDiscoveryPage() starts again from the base package. module_ keeps
// its value.
void ZQVHtmlVersionControl::comleteValBoolValue() {
  baseComplete_ = false;
  discoveryComplete_ = false;
  isDiscoveryDetection_ = false;
}

void ZQVHtmlVersionControl::detectionDiscoveryPage() {
  isDiscoveryDetection_ = true;
  if (!baseComplete_) {
    {
      // The inner block drops the lock before the check starts, because module() and delegate()
      // take the same non-recursive mutex.
      std::lock_guard lock(mutex_);
      module_ = "2";
    }
    htmlBaseVersionControl();
  } else if (!discoveryComplete_) {
    htmlDiscoveryVersionControl();
  } else {
    // Both packages are already settled, so no request is made and the delegate is told directly
    // on the calling thread.
    isDiscoveryDetection_ = false;
    if (auto d = delegate()) d->noUpDateVersion();
  }
}

void ZQVHtmlVersionControl::htmlBaseVersionControl() { checkPackage(true); }
void ZQVHtmlVersionControl::htmlDiscoveryVersionControl() { checkPackage(false); }

void ZQVHtmlVersionControl::checkPackage(bool base) {
  auto self = shared_from_this();
  // Each package has its own serial queue: blocks for one package run one at a time, without
  // waiting for the other package's queue.
  sys::DispatchQueue::serial(base ? "HTMLBASE_DISPATCH" : "HTMLDISCOVERY_DISPATCH")->async([self, base] {
    std::string version = (base ? ZQVUserDefaults::getHtmlBase() : ZQVUserDefaults::getHtmlDiscovery()).value_or("");
    // With no version stored, the bundled zip is unpacked and the request goes out with "1.0".
    // That version is stored only from the success closure, so after a failed unpack the next
    // check tries the bundled zip again.
    if (version.empty()) {
      version = "1.0";
      ZQVZipManager::UnzipOpenFile(ZQVZipManager::htmlResPath(base ? "base.zip" : "module-discovery.zip"),
                                   [base] { storeVersion(base, "1.0"); }, [] {});
    }
    const sys::Json params{{"sysType", "4"}, {"module", base ? "1" : "2"}, {"h5version", version}};
    HtmlVersionRequest::htmlVersionRequestNetWork()->htmlVersionRequestAction(
        [self, base](const sys::Json& reply) {
          auto data = reply.find("data");
          // An offer is a non-empty object under "data". Any other successful reply counts as up
          // to date and settles the package.
          if (data != reply.end() && data->is_object() && !data->empty()) {
            const std::string v = textOf(*data, "appH5Version");
            const std::string url = textOf(*data, "appH5Url");
            const std::string package = textOf(*data, "appH5Package");
            if (base) {
              self->downLoadBaseHtmel(v, url, package);
            } else {
              self->downLoadDiscoveryHtmel(v, url, package);
            }
            return;
          }
          if (base) {
            self->baseComplete_ = true;
            self->nextDetection();
          } else {
            self->discoveryComplete_ = true;
            self->isDiscoveryDetection_ = false;
            if (auto d = self->delegate()) d->noUpDateVersion();
          }
        },
        [self, base](const sys::Error& error) {
          // The service answers "0" when it has nothing newer.
          auto result = error.userInfo.find("ZQVResult");
          // Only the "0" answer settles the package. After any other error its flag stays as it
          // was, so a later detectionDiscoveryPage() can ask again, but the sequence still moves
          // on.
          const bool current = result != error.userInfo.end() && result->second == "0";
          if (base) {
            if (current) self->baseComplete_ = true;
            self->nextDetection();
          } else {
            if (current) self->discoveryComplete_ = true;
            self->isDiscoveryDetection_ = false;
            if (auto d = self->delegate()) d->noUpDateVersion();
          }
        },
        params);
  });
}

void ZQVHtmlVersionControl::downLoadBaseHtmel(const std::string& version, const std::string& url,
                                              const std::string& appH5Package) {
  auto self = shared_from_this();
  downloadAfresh(
      appH5Package, url,
      [self, version](const std::string& path) {
        ZQVZipManager::UnzipOpenFile(
            path,
            [self, version] {
              self->baseComplete_ = true;
              // Stored only after unpacking, so that after a failure the next check still sends
              // the old version number.
              storeVersion(true, version);
            },
            [self] { self->baseComplete_ = false; });
        // Stands outside both unzip closures, so the discovery check isn't tied to the base
        // package having unpacked.
        self->nextDetection();
      },
      [self](const sys::Error&) { self->nextDetection(); }, nullptr);
}

void ZQVHtmlVersionControl::downLoadDiscoveryHtmel(const std::string& version, const std::string& url,
                                                   const std::string& appH5Package) {
  auto self = shared_from_this();
  downloadAfresh(
      appH5Package, url,
      [self, version](const std::string& path) {
        ZQVZipManager::UnzipOpenFile(
            path,
            [self, version] {
              self->discoveryComplete_ = true;
              self->isDiscoveryDetection_ = false;
              // The flags and the stored version are set before the delegate call is queued, so a
              // delegate that reads them sees the finished state.
              storeVersion(false, version);
              self->tellDelegate(&ZQVHtmlVersionControlDelegate::downLoadComplete);
            },
            [self] {
              self->discoveryComplete_ = false;
              self->isDiscoveryDetection_ = false;
              self->tellDelegate(&ZQVHtmlVersionControlDelegate::noUpDateVersion);
            });
      },
      [self](const sys::Error& error) {
        // discoveryComplete_ isn't set here, so a failed download leaves the package open for
        // another attempt.
        self->isDiscoveryDetection_ = false;
        sys::mainQueue().async([self, error] {
          if (auto d = self->delegate()) d->downLoadError(error);
        });
      },
      [self](double fraction) {
        sys::mainQueue().async([self, fraction] {
          if (auto d = self->delegate()) d->downLoadProgressChanged(fraction);
        });
      });
}

void ZQVHtmlVersionControl::nextDetection() {
  // Only detectionDiscoveryPage() sets "2". A base check started directly before that ends here
  // and doesn't run on to discovery.
  if (module() != "2") return;
  if (!discoveryComplete_) {
    htmlDiscoveryVersionControl();
  } else {
    isDiscoveryDetection_ = false;
    tellDelegate(&ZQVHtmlVersionControlDelegate::noUpDateVersion);
  }
}

// Takes a pointer to one of the delegate's argument-free methods. The delegate is looked up when
// the queued block runs, not now, so one replaced or destroyed in between isn't called.
void ZQVHtmlVersionControl::tellDelegate(void (ZQVHtmlVersionControlDelegate::*call)()) {
  auto self = shared_from_this();
  sys::mainQueue().async([self, call] {
    if (auto d = self->delegate()) (d.get()->*call)();
  });
}

std::string ZQVHtmlVersionControl::module() const {
  std::lock_guard lock(mutex_);
  return module_;
}

// Returns an owning pointer, which keeps the delegate alive during the caller's call, or null once
// it has gone; hence the test before each use.
std::shared_ptr<ZQVHtmlVersionControlDelegate> ZQVHtmlVersionControl::delegate() const {
  std::lock_guard lock(mutex_);
  return delegate_.lock();
}

void ZQVHtmlVersionControl::setDelegate(std::weak_ptr<ZQVHtmlVersionControlDelegate> delegate) {
  std::lock_guard lock(mutex_);
  delegate_ = std::move(delegate);
}
