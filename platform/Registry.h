// The device registry: a tree of keys below three roots, each key holding
// named values (the empty name is the key's default value). Key names are
// matched without regard to case and keep the case they were created with.
//
// Programs use it through key handles, the way the device's registry calls
// work: open or create a key below an open key (or a root), set and query
// values (a query with no buffer answers the size), delete values and whole
// subtrees, enumerate, close. Every call answers a RegistryResult; bad
// handles, bad names and oversized data are refused, never a crash.
//
// The whole registry is kept in the text file "\registry.reg" of the device
// root, in a readable .reg form. It is read when the device starts (a damaged
// file gives what can be read of it; with no file the registry holds the
// keys every device starts with: HKEY_CLASSES_ROOT\CLSID and the "Software"
// keys of the two other roots) and written again after every change,
// through a temporary file renamed over the old one, so a crash while writing
// leaves the old contents (or once per batch of changes, see BeginBatch). A
// change that cannot be written is taken back and answers Failure, so the
// registry never reports what it would lose. A file with lines that cannot be
// read is kept as it was beside the registry ("registry.reg.damaged") before
// it is written again.
//
// String values are texts: setting one keeps the characters up to the first
// zero, and a query answers them with one terminating zero. Number values
// are 4 bytes; binary values any bytes.
#pragma once

#include "platform/Forward.h"
#include "platform/Text.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

using RegistryKey = uint32_t;

// The predefined keys; they are always open and closing them does nothing.
namespace registry_root {
constexpr RegistryKey ClassesRoot = 0x80000000;
constexpr RegistryKey CurrentUser = 0x80000001;
constexpr RegistryKey LocalMachine = 0x80000002;
} // namespace registry_root

// Value types, with the device's numbers.
namespace registry_type {
constexpr uint32_t String = 1;
constexpr uint32_t Binary = 3;
constexpr uint32_t Number = 4;
} // namespace registry_type

enum class RegistryResult {
    Success,
    NotFound,        // no such key or value
    MoreData,        // the buffer is too small; the size tells what is needed
    NoMoreItems,     // enumeration past the end
    InvalidHandle,   // unknown, closed, or its key was deleted
    InvalidArgument, // null pointer, bad name, bad type or size
    Failure,         // an injected failure, or the file could not be written
};

enum class RegistryOperation { Open, Create, Set };

class Registry {
  public:
    explicit Registry(Device& device);
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // `subKey` is a path of names separated by backslashes ("Software\Norvane");
    // an empty path opens `parent` itself again as a new handle.
    RegistryResult OpenKey(RegistryKey parent, TextView subKey, RegistryKey* key);
    // Opens the key, creating it and any missing keys on the way; `created`
    // (may be null) tells whether the key is new.
    RegistryResult CreateKey(RegistryKey parent, TextView subKey, RegistryKey* key, bool* created = nullptr);
    RegistryResult CloseKey(RegistryKey key);

    RegistryResult SetValue(RegistryKey key, TextView name, uint32_t type, const void* data, uint32_t size);
    // `size` holds the buffer size in bytes and receives the value's size.
    // A null `data` asks for the size only; `type` may be null.
    RegistryResult QueryValue(RegistryKey key, TextView name, uint32_t* type, void* data, uint32_t* size);
    RegistryResult DeleteValue(RegistryKey key, TextView name);
    // Deletes the key below `parent` with everything below it. Open handles
    // to deleted keys answer InvalidHandle from then on.
    RegistryResult DeleteKey(RegistryKey parent, TextView subKey);

    // The name of the subkey or value at `index`: subkeys in name order,
    // values in the order they were first set.
    RegistryResult EnumerateKey(RegistryKey key, uint32_t index, Text* name);
    RegistryResult EnumerateValue(RegistryKey key, uint32_t index, Text* name, uint32_t* type);

    // The text of a string value, for callers that need no handles (tests,
    // scripts); nullopt when the key or value is missing or not a string.
    std::optional<Text> ReadText(RegistryKey root, TextView keyPath, TextView name);

    // Makes the `nth` next call of `operation` on the key with the full path
    // `keyPath` ("HKEY_CLASSES_ROOT\CLSID", any case) fail with Failure. For
    // Open and Create the path is that of the key opened or created; for Set
    // that of the key holding the value. Each injection fails one call.
    void InjectFailure(RegistryOperation operation, TextView keyPath, int32_t nth = 1);
    void ClearInjectedFailures();

    // The whole registry in the file's form, and back. LoadText replaces
    // the contents with what can be read of `text` and keeps no handle;
    // LoadProblems names the lines it could not take.
    std::string SaveText() const;
    void LoadText(std::string_view text);
    const std::vector<std::string>& LoadProblems() const { return problems_; }
    // Empty when the file was read whole at start; otherwise what was lost
    // and where the file as it was is kept.
    const std::string& LoadReport() const { return loadReport_; }

    // The changes made between BeginBatch and the matching EndBatch (one
    // operation, such as an installation) are written to the file once, at
    // EndBatch, still through a temporary file. When that write fails,
    // every change of the batch is taken back and EndBatch answers false;
    // handles to keys that existed before the batch stay valid.
    void BeginBatch();
    bool EndBatch();

    // Number of open handles, for leak checks in tests.
    size_t OpenHandleCount() const { return handles_.size(); }

    struct Node;

  private:
    struct Injection {
        RegistryOperation operation;
        Text path;
        int32_t remaining;
    };

    std::shared_ptr<Node> Resolve(RegistryKey key) const;
    RegistryResult Walk(RegistryKey parent, TextView subKey, bool create, RegistryKey* key, bool* created);
    bool ShouldFail(RegistryOperation operation, const Text& path);
    RegistryKey NewHandle(std::shared_ptr<Node> node);
    // Writes the file; false when it could not be written (the caller then
    // takes its change back, so memory never holds what the file lacks).
    bool Persist();
    void Restore(std::string_view text);
    void KeepDamagedFile(bool move);

    Device& device_;
    std::vector<std::shared_ptr<Node>> roots_;
    std::map<RegistryKey, std::shared_ptr<Node>> handles_;
    RegistryKey nextHandle_ = 1;
    std::vector<Injection> injections_;
    int batchDepth_ = 0;
    bool batchChanged_ = false;
    std::string batchStart_;
    std::vector<std::string> problems_;
    size_t problemCount_ = 0;
    std::string loadReport_;
};

} // namespace platform
