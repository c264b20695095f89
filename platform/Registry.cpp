/*
 * Keeps a tree of keys and values in memory, loaded from a text file on the device, and writes the
 * whole tree out at each change outside a batch. Callers hold numbers, which Resolve turns into
 * shared nodes. A change checks its arguments, alters the tree, calls Persist and undoes the
 * alteration when the write fails. Between BeginBatch and EndBatch the writing waits for the
 * outermost end, and a failure there puts back the text saved at the start.
 */
#include "platform/Registry.h"

#include "platform/Device.h"
#include "platform/FileSystem.h"
#include "platform/RegistryFile.h"
#include "platform/RegistryNode.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace platform {

namespace {

constexpr TextView kFilePath = u"\\registry.reg";
// Where a file that could not be read whole is kept as it was.
constexpr TextView kDamagedCopyPath = u"\\registry.reg.damaged";
// A larger registry file is refused as damaged (and kept aside).
constexpr uint64_t kMaxFileSize = uint64_t{64} << 20;
// The keys every device has from the start; programs open them without
// creating them.
constexpr std::string_view kFreshRegistry = "[HKEY_CLASSES_ROOT\\CLSID]\n"
                                            "[HKEY_CURRENT_USER\\Software]\n"
                                            "[HKEY_LOCAL_MACHINE\\Software]\n";
constexpr size_t kMaxKeyNameLength = 255;
constexpr size_t kMaxValueNameLength = 16383;
constexpr size_t kMaxDepth = RegistryFile::kMaxDepth;
constexpr uint32_t kMaxValueSize = 1 << 20;
// A root's handle is this number plus its position in roots_, so Resolve finds kFirstRoot + 1 at
// roots_[1]. Ordinary handles stay below it.
constexpr RegistryKey kFirstRoot = registry_root::ClassesRoot;

bool IsValidKeyName(TextView name) {
    return !name.empty() && name.size() <= kMaxKeyNameLength && name.find(u'\\') == TextView::npos &&
           IsCleanRegistryText(name);
}

bool IsValidValueName(TextView name) {
    return name.size() <= kMaxValueNameLength && IsCleanRegistryText(name);
}

// Splits "a\b\c"; nullopt when a part is not a valid key name. An empty
// path has no parts.
std::optional<std::vector<TextView>> SplitKeyPath(TextView path) {
    if (path.empty()) {
        return std::vector<TextView>();
    }
    return SplitRegistryPath(path, IsValidKeyName);
}

} // namespace

Registry::Registry(Device& device) : device_(device) {
    // A file that gives no bytes, such as a missing one, leads to the fresh keys. They stay in
    // memory: the registry file is not written before the first change.
    HostFileBytes file = device_.files().Read(kFilePath, kMaxFileSize);
    if (file.error == HostFileError::TooLarge) {
        LoadText(kFreshRegistry);
        // Set before KeepDamagedFile, which appends its own outcome to this text.
        loadReport_ = "registry.reg is too large to be read";
        KeepDamagedFile(true);
        return;
    }
    LoadText(file.bytes ? std::string_view(*file.bytes) : kFreshRegistry);
    if (!problems_.empty()) {
        loadReport_ = "registry.reg: " + std::to_string(problemCount_) + " line(s) could not be read (" +
                      problems_.front() + ")";
        KeepDamagedFile(false);
    }
}

void Registry::KeepDamagedFile(bool move) {
    // The file is written again at the next change, without what could not
    // be read: keep it as it was first. One too large to read is moved
    // aside instead of copied.
    auto& files = device_.files();
    auto host = files.HostPath(kFilePath);
    auto copy = files.HostPath(kDamagedCopyPath);
    std::error_code error;
    // Either way replaces a copy kept earlier. With an error code, copy_file reports a disk error
    // instead of throwing it out of the constructor.
    bool kept = host && copy &&
                (move ? ::rename(host->c_str(), copy->c_str()) == 0
                      : std::filesystem::copy_file(*host, *copy,
                                                   std::filesystem::copy_options::overwrite_existing, error));
    if (kept) {
        loadReport_ += "; the file as it was is kept in registry.reg.damaged";
    } else {
        loadReport_ += "; the file as it was cannot be kept";
    }
}

// Every share of a key is the registry's own (its tree and its handles), so
// the keys go with it without being marked deleted one by one.
Registry::~Registry() = default;

// The handle of a deleted key stays in handles_ but gives null here, so its users get
// InvalidHandle, while CloseKey still succeeds for it.
std::shared_ptr<Registry::Node> Registry::Resolve(RegistryKey key) const {
    if (key >= kFirstRoot && key < kFirstRoot + roots_.size()) {
        return roots_[key - kFirstRoot];
    }
    auto it = handles_.find(key);
    if (it == handles_.end() || it->second->deleted) {
        return nullptr;
    }
    return it->second;
}

// Numbers run from 1 to kFirstRoot - 1 and then start again at 1, passing over those still in
// handles_. Zero is never given out. Counting on keeps a closed handle's number from being reused
// at once.
RegistryKey Registry::NewHandle(std::shared_ptr<Node> node) {
    while (nextHandle_ == 0 || nextHandle_ >= kFirstRoot || handles_.contains(nextHandle_)) {
        nextHandle_ = nextHandle_ >= kFirstRoot ? 1 : nextHandle_ + 1;
    }
    RegistryKey key = nextHandle_++;
    handles_[key] = std::move(node);
    return key;
}

// Counts down every injection that matches the operation and path, so two on the same path advance
// together. With nth 3, two calls pass (3 to 2, 2 to 1); the third reaches 0, fails and uses the
// injection up.
bool Registry::ShouldFail(RegistryOperation operation, const Text& path) {
    bool fail = false;
    for (auto it = injections_.begin(); it != injections_.end();) {
        if (it->operation == operation && EqualsIgnoringCase(it->path, path) && --it->remaining <= 0) {
            fail = true;
            it = injections_.erase(it);
        } else {
            ++it;
        }
    }
    return fail;
}

// Goes down from the parent one part at a time. An empty subKey gives another handle to the parent
// itself. The depth limit includes the parent's own depth, and `key` is written only on success.
RegistryResult Registry::Walk(RegistryKey parent, TextView subKey, bool create, RegistryKey* key,
                              bool* created) {
    if (created) {
        *created = false;
    }
    auto node = Resolve(parent);
    if (!node) {
        return RegistryResult::InvalidHandle;
    }
    auto parts = SplitKeyPath(subKey);
    if (!key || !parts || node->depth + parts->size() > kMaxDepth) {
        return RegistryResult::InvalidArgument;
    }
    Text target = node->FullPath();
    if (!subKey.empty()) {
        target += u'\\';
        target += subKey;
    }
    if (ShouldFail(create ? RegistryOperation::Create : RegistryOperation::Open, target)) {
        return RegistryResult::Failure;
    }
    // The first key this call adds, to take back when the file cannot hold it.
    Node* addedBelow = nullptr;
    std::shared_ptr<Node> firstAdded;
    for (TextView part : *parts) {
        auto child = node->FindChild(part);
        if (!child) {
            if (!create) {
                return RegistryResult::NotFound;
            }
            child = node->AddChild(part);
            // Whatever is added below the first new key is new as well, so removing that one takes
            // back the whole chain. Creating "a\b\c" when only "a" exists records "b" here;
            // dropping "b" takes "c" with it.
            if (!firstAdded) {
                addedBelow = node.get();
                firstAdded = child;
            }
        }
        node = child;
    }
    if (firstAdded && !Persist()) {
        addedBelow->RemoveChild(firstAdded);
        firstAdded->MarkDeleted();
        return RegistryResult::Failure;
    }
    *key = NewHandle(node);
    if (created) {
        *created = firstAdded != nullptr;
    }
    return RegistryResult::Success;
}

RegistryResult Registry::OpenKey(RegistryKey parent, TextView subKey, RegistryKey* key) {
    return Walk(parent, subKey, false, key, nullptr);
}

RegistryResult Registry::CreateKey(RegistryKey parent, TextView subKey, RegistryKey* key, bool* created) {
    return Walk(parent, subKey, true, key, created);
}

RegistryResult Registry::CloseKey(RegistryKey key) {
    if (key >= kFirstRoot && key < kFirstRoot + roots_.size()) {
        return RegistryResult::Success;
    }
    return handles_.erase(key) ? RegistryResult::Success : RegistryResult::InvalidHandle;
}

RegistryResult Registry::SetValue(RegistryKey key, TextView name, uint32_t type, const void* data,
                                  uint32_t size) {
    auto node = Resolve(key);
    if (!node) {
        return RegistryResult::InvalidHandle;
    }
    if (!IsValidValueName(name) || (!data && size > 0) || size > kMaxValueSize) {
        return RegistryResult::InvalidArgument;
    }
    auto stored = NormaliseRegistryValue(type, static_cast<const uint8_t*>(data), size);
    if (!stored) {
        return RegistryResult::InvalidArgument;
    }
    if (ShouldFail(RegistryOperation::Set, node->FullPath())) {
        return RegistryResult::Failure;
    }
    Node::Value* existing = node->FindValue(name);
    // A copy, so that the old value can be stored again after StoreValue has replaced it.
    std::optional<Node::Value> previous = existing ? std::optional<Node::Value>(*existing) : std::nullopt;
    node->StoreValue(name, type, std::move(*stored));
    if (!Persist()) {
        // Nothing stays that the file does not hold.
        if (previous) {
            node->StoreValue(previous->name, previous->type, std::move(previous->data));
        } else {
            // The name was new, and this relies on StoreValue having appended it at the end.
            node->RemoveValueAt(node->values.size() - 1);
        }
        return RegistryResult::Failure;
    }
    return RegistryResult::Success;
}

// `size` holds the room in `data` on entry and the value's size on return; null `data` asks for
// the size alone. For a 10-byte value and room for 4, nothing is copied, `size` becomes 10 and the
// result is MoreData. The type is filled in even then.
RegistryResult Registry::QueryValue(RegistryKey key, TextView name, uint32_t* type, void* data,
                                    uint32_t* size) {
    auto node = Resolve(key);
    if (!node) {
        return RegistryResult::InvalidHandle;
    }
    if (!size) {
        return RegistryResult::InvalidArgument;
    }
    Node::Value* value = node->FindValue(name);
    if (!value) {
        return RegistryResult::NotFound;
    }
    if (type) {
        *type = value->type;
    }
    auto needed = static_cast<uint32_t>(value->data.size());
    if (!data) {
        *size = needed;
        return RegistryResult::Success;
    }
    if (*size < needed) {
        *size = needed;
        return RegistryResult::MoreData;
    }
    if (needed > 0) {
        std::memcpy(data, value->data.data(), needed);
    }
    *size = needed;
    return RegistryResult::Success;
}

RegistryResult Registry::DeleteValue(RegistryKey key, TextView name) {
    auto node = Resolve(key);
    if (!node) {
        return RegistryResult::InvalidHandle;
    }
    Node::Value* value = node->FindValue(name);
    if (!value) {
        return RegistryResult::NotFound;
    }
    // The position is noted so that a failed write puts the value back where it stood, keeping the
    // order EnumerateValue shows.
    const size_t index = node->IndexOf(*value);
    Node::Value removed = node->RemoveValueAt(index);
    if (!Persist()) {
        node->InsertValueAt(index, std::move(removed));
        return RegistryResult::Failure;
    }
    return RegistryResult::Success;
}

RegistryResult Registry::DeleteKey(RegistryKey parent, TextView subKey) {
    auto node = Resolve(parent);
    if (!node) {
        return RegistryResult::InvalidHandle;
    }
    auto parts = SplitKeyPath(subKey);
    // An empty path would mean the parent key itself, which cannot be deleted this way.
    if (!parts || parts->empty()) {
        return RegistryResult::InvalidArgument;
    }
    for (TextView part : *parts) {
        node = node->FindChild(part);
        if (!node) {
            return RegistryResult::NotFound;
        }
    }
    Node* parentNode = node->parent;
    const auto& siblings = parentNode->children;
    const auto index =
        static_cast<size_t>(std::find(siblings.begin(), siblings.end(), node) - siblings.begin());
    // The key goes with all its subkeys. `node` shares ownership, so the subtree lives on for
    // InsertChild to put back at its old place.
    parentNode->RemoveChild(node);
    if (!Persist()) {
        parentNode->InsertChild(index, node);
        return RegistryResult::Failure;
    }
    // Marked only once Persist has succeeded: after a failure, handles to the key must still
    // resolve.
    node->MarkDeleted();
    return RegistryResult::Success;
}

RegistryResult Registry::EnumerateKey(RegistryKey key, uint32_t index, Text* name) {
    auto node = Resolve(key);
    if (!node) {
        return RegistryResult::InvalidHandle;
    }
    if (!name) {
        return RegistryResult::InvalidArgument;
    }
    if (index >= node->children.size()) {
        return RegistryResult::NoMoreItems;
    }
    *name = node->children[index]->name;
    return RegistryResult::Success;
}

RegistryResult Registry::EnumerateValue(RegistryKey key, uint32_t index, Text* name, uint32_t* type) {
    auto node = Resolve(key);
    if (!node) {
        return RegistryResult::InvalidHandle;
    }
    if (!name) {
        return RegistryResult::InvalidArgument;
    }
    if (index >= node->values.size()) {
        return RegistryResult::NoMoreItems;
    }
    *name = node->values[index].name;
    if (type) {
        *type = node->values[index].type;
    }
    return RegistryResult::Success;
}

// Opens no handle, so there is nothing to close and injected failures do not apply. A value of
// another type than String gives nullopt, just like a missing one.
std::optional<Text> Registry::ReadText(RegistryKey root, TextView keyPath, TextView name) {
    auto node = Resolve(root);
    auto parts = SplitKeyPath(keyPath);
    if (!node || !parts) {
        return std::nullopt;
    }
    for (TextView part : *parts) {
        node = node->FindChild(part);
        if (!node) {
            return std::nullopt;
        }
    }
    Node::Value* value = node->FindValue(name);
    if (!value || value->type != registry_type::String) {
        return std::nullopt;
    }
    return RegistryTextOfBytes(value->data.data(), value->data.size());
}

void Registry::InjectFailure(RegistryOperation operation, TextView keyPath, int32_t nth) {
    injections_.push_back({operation, Text(keyPath), std::max<int32_t>(nth, 1)});
}

void Registry::ClearInjectedFailures() {
    injections_.clear();
}

// Inside a batch this reports success without writing, so the callers' own undo steps do not run
// there; a failed write then shows only in EndBatch.
bool Registry::Persist() {
    if (batchDepth_ > 0) {
        batchChanged_ = true;
        return true;
    }
    return device_.files().WriteFile(kFilePath, SaveText());
}

void Registry::BeginBatch() {
    if (batchDepth_++ == 0) {
        batchStart_ = SaveText();
        batchChanged_ = false;
    }
}

bool Registry::EndBatch() {
    // With two batches open, the first call takes the depth from 2 to 1 and returns true with
    // nothing written yet; the second writes. A call without an open batch also returns true.
    if (batchDepth_ == 0 || --batchDepth_ > 0) {
        return true;
    }
    bool written = !batchChanged_ || device_.files().WriteFile(kFilePath, SaveText());
    if (!written) {
        Restore(batchStart_);
    }
    // Cleared only after Restore, which reads the tree from this text.
    batchStart_.clear();
    batchChanged_ = false;
    return written;
}

void Registry::Restore(std::string_view text) {
    // Open handles follow their keys by path into the restored tree; those
    // whose keys the batch created become invalid.
    std::vector<std::pair<RegistryKey, Text>> open;
    // Gathered before LoadText, which empties handles_ and marks the old nodes deleted.
    for (const auto& [key, node] : handles_) {
        if (!node->deleted) {
            open.emplace_back(key, node->FullPath());
        }
    }
    LoadText(text);
    for (const auto& [key, path] : open) {
        auto parts = SplitRegistryPath(path, [](TextView name) { return !name.empty(); });
        std::shared_ptr<Node> node;
        for (const auto& root : roots_) {
            if (parts && EqualsIgnoringCase(root->name, parts->front())) {
                node = root;
            }
        }
        // Part 0 is the root's name, matched above, so the walk starts at 1. A key that is not
        // found leaves `node` null and its handle without an entry; the other handles keep their
        // numbers.
        for (size_t i = 1; node && i < parts->size(); ++i) {
            node = node->FindChild((*parts)[i]);
        }
        if (node) {
            handles_[key] = node;
        }
    }
}

std::string Registry::SaveText() const {
    return RegistryFile::Write(roots_);
}

// Replaces the whole tree and drops every open handle, so a caller that needs them must note them
// first, as Restore does. nextHandle_ is left alone and goes on counting.
void Registry::LoadText(std::string_view text) {
    for (const auto& root : roots_) {
        root->MarkDeleted();
    }
    handles_.clear();
    RegistryFileContents contents = RegistryFile::Read(text);
    roots_ = std::move(contents.roots);
    problems_ = std::move(contents.problems);
    problemCount_ = contents.problemCount;
}

} // namespace platform
