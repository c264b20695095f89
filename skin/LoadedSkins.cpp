#include "skin/LoadedSkins.h"

#include "platform/Device.h"
#include "platform/FileSystem.h"
#include "skin/SkinFile.h"

#include <ctime>
#include <map>
#include <mutex>
#include <string>
#include <sys/stat.h>

namespace skin {

namespace {

// Past this many files of either kind the store starts over, so that the
// files of devices that are gone do not pile up.
constexpr size_t kMaxFiles = 128;
// Larger files are refused as damaged: a skin file is a short text, a
// picture at most a few screens of pixels.
constexpr uint64_t kMaxSkinFileSize = 1 << 20;
constexpr uint64_t kMaxPictureFileSize = 32 << 20;
// A file written less than this long before it is read may be written again
// within the same tick of the file system's clock, leaving the same stamp:
// what was read from it is not kept until it has settled.
constexpr int64_t kSettleNanoseconds = int64_t{2} * 1000000000;

struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    int64_t modified = 0;
    int64_t changed = 0;

    bool operator==(const FileStamp&) const = default;
};

int64_t Nanoseconds(const struct timespec& time) {
    return int64_t{time.tv_sec} * 1000000000 + time.tv_nsec;
}

int64_t NowNanoseconds() {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now);
}

using Stamped = std::pair<std::string, FileStamp>;

// What the open batches of this thread have looked up, by device path, and
// the folders they hold open for it.
struct BatchMemory {
    int depth = 0;
    const platform::Device* device = nullptr;
    std::map<platform::Text, std::optional<Stamped>, std::less<>> stamps;
    std::map<platform::Text, std::optional<platform::FileSystem::Folder>, std::less<>> folders;

    void Clear() {
        stamps.clear();
        folders.clear();
    }
};

BatchMemory& ThisThreadsBatch() {
    thread_local BatchMemory memory;
    return memory;
}

// Inside a batch the files of one folder are looked up relative to it,
// held open: the many pictures of a skin folder cost one call each.
std::optional<platform::FileSystem::HostStatus> StatusInFolder(BatchMemory& batch,
                                                               platform::TextView devicePath) {
    const platform::FileSystem& files = platform::Device::Current().files();
    const size_t separator = devicePath.find_last_of(u"\\/");
    if (separator == platform::TextView::npos || separator == 0 ||
        !platform::FileSystem::IsValidPath(devicePath)) {
        return std::nullopt;
    }
    const platform::TextView folderPath = devicePath.substr(0, separator);
    auto folder = batch.folders.find(folderPath);
    if (folder == batch.folders.end()) {
        folder = batch.folders.emplace(platform::Text(folderPath), files.OpenFolder(folderPath)).first;
    }
    if (!folder->second) {
        return std::nullopt;
    }
    return folder->second->Status(devicePath);
}

// The host path and stamp of a regular device file.
std::optional<Stamped> LookUpStamp(platform::TextView devicePath, BatchMemory* batch) {
    std::optional<platform::FileSystem::HostStatus> status;
    if (batch != nullptr) {
        status = StatusInFolder(*batch, devicePath);
    }
    if (!status) {
        status = platform::Device::Current().files().Status(devicePath);
    }
    if (!status || !S_ISREG(status->info.st_mode)) {
        return std::nullopt;
    }
    const struct stat& info = status->info;
    return std::pair{status->path.string(), FileStamp{info.st_dev, info.st_ino, info.st_size,
                                                      Nanoseconds(info.st_mtim), Nanoseconds(info.st_ctim)}};
}

std::optional<Stamped> StampOf(platform::TextView devicePath) {
    if (devicePath.empty()) {
        return std::nullopt;
    }
    BatchMemory& batch = ThisThreadsBatch();
    if (batch.depth == 0 || batch.device != &platform::Device::Current()) {
        return LookUpStamp(devicePath, nullptr);
    }
    auto found = batch.stamps.find(devicePath);
    if (found == batch.stamps.end()) {
        found = batch.stamps.emplace(platform::Text(devicePath), LookUpStamp(devicePath, &batch)).first;
    }
    return found->second;
}

template <typename Value> struct Kept {
    FileStamp stamp;
    Value value;
};

// Looks the file up in `files`, calling read(devicePath) when it is not
// there or has changed; a failed read, or one of a file that has not
// settled, is not kept.
template <typename Value, typename Read>
std::optional<Value> Find(std::mutex& mutex, std::map<std::string, Kept<Value>>& files,
                          platform::TextView devicePath, Read read) {
    auto stamped = StampOf(devicePath);
    if (!stamped) {
        return std::nullopt;
    }
    {
        std::lock_guard lock(mutex);
        auto found = files.find(stamped->first);
        if (found != files.end() && found->second.stamp == stamped->second) {
            return found->second.value;
        }
    }
    std::optional<Value> value = read(devicePath);
    if (!value || NowNanoseconds() - stamped->second.modified < kSettleNanoseconds) {
        return value;
    }
    // What was read may be newer than the stamp taken before; it is then
    // read again at the next look-up, as the stamps will differ.
    std::lock_guard lock(mutex);
    if (files.size() >= kMaxFiles) {
        files.clear();
    }
    files[stamped->first] = Kept<Value>{stamped->second, *value};
    return value;
}

} // namespace

struct LoadedSkins::Store {
    std::mutex mutex;
    std::map<std::string, Kept<std::shared_ptr<const SkinTable>>> tables;
    std::map<std::string, Kept<SkinImage>> pictures;
    std::map<std::string, Kept<std::shared_ptr<const std::string>>> files;
};

LoadedSkins::LoadedSkins() : store_(std::make_unique<Store>()) {}

LoadedSkins::~LoadedSkins() = default;

LoadedSkins& LoadedSkins::Get() {
    static LoadedSkins loaded;
    return loaded;
}

std::shared_ptr<const SkinTable> LoadedSkins::Table(platform::TextView devicePath) {
    auto table = Find(store_->mutex, store_->tables, devicePath,
                      [](platform::TextView path) -> std::optional<std::shared_ptr<const SkinTable>> {
                          std::optional<std::string> bytes =
                              platform::Device::Current().files().ReadFile(path, kMaxSkinFileSize);
                          if (!bytes) {
                              return std::nullopt;
                          }
                          return std::make_shared<const SkinTable>(SkinFile(std::move(*bytes)).ReadTable());
                      });
    return table.value_or(nullptr);
}

std::optional<SkinImage> LoadedSkins::Picture(platform::TextView devicePath) {
    return Find(store_->mutex, store_->pictures, devicePath,
                [](platform::TextView path) -> std::optional<SkinImage> {
                    std::optional<std::string> bytes =
                        platform::Device::Current().files().ReadFile(path, kMaxPictureFileSize);
                    SkinImage image;
                    if (!bytes || !image.LoadPngBytes(*bytes)) {
                        return std::nullopt;
                    }
                    return image;
                });
}

std::shared_ptr<const std::string> LoadedSkins::Bytes(platform::TextView devicePath, uint64_t maxBytes) {
    auto bytes =
        Find(store_->mutex, store_->files, devicePath,
             [maxBytes](platform::TextView path) -> std::optional<std::shared_ptr<const std::string>> {
                 std::optional<std::string> read =
                     platform::Device::Current().files().ReadFile(path, maxBytes);
                 if (!read) {
                     return std::nullopt;
                 }
                 return std::make_shared<const std::string>(std::move(*read));
             });
    // A file kept under a larger limit is still refused under a smaller one.
    if (!bytes || !*bytes || (*bytes)->size() > maxBytes) {
        return nullptr;
    }
    return *bytes;
}

bool LoadedSkins::IsFile(platform::TextView devicePath) {
    return StampOf(devicePath).has_value();
}

LoadedSkins::Batch::Batch() {
    BatchMemory& batch = ThisThreadsBatch();
    if (batch.depth++ == 0) {
        batch.device = platform::Device::CurrentOrNull();
        batch.Clear();
    }
}

LoadedSkins::Batch::~Batch() {
    BatchMemory& batch = ThisThreadsBatch();
    if (--batch.depth == 0) {
        batch.Clear();
        batch.device = nullptr;
    }
}

void LoadedSkins::Forget() {
    ThisThreadsBatch().Clear();
    std::lock_guard lock(store_->mutex);
    store_->tables.clear();
    store_->pictures.clear();
    store_->files.clear();
}

} // namespace skin
