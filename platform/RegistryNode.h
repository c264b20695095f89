// One key of the registry tree with its values, shared by the registry's
// calls and its file form. Children and values are found by their names
// through hash indexes that hold no names of their own, so neither a large
// key nor a large file costs a scan, or an allocation, per look-up.
#pragma once

#include "platform/FoldedNameIndex.h"
#include "platform/Registry.h"

#include <memory>
#include <optional>
#include <vector>

namespace platform {

// Name order without regard to case: the names compared with each code unit
// folded.
bool FoldedNameLess(TextView a, TextView b);

// Text that survives the file's UTF-8 form: no control characters and no
// unpaired surrogates.
bool IsCleanRegistryText(TextView text);

// The names of a path of keys ("Software\\Norvane"), split at backslashes;
// nullopt when `isValidName` refuses one of them (an empty path is one
// empty name).
std::optional<std::vector<TextView>> SplitRegistryPath(TextView path, bool (*isValidName)(TextView));

// The UTF-16 little-endian bytes of a text with a terminating zero, and the
// characters of such bytes up to the first zero.
std::vector<uint8_t> RegistryTextBytes(TextView text);
Text RegistryTextOfBytes(const uint8_t* bytes, size_t size);

// The stored form of a value that a program sets, or nullopt when type and
// size do not agree.
std::optional<std::vector<uint8_t>> NormaliseRegistryValue(uint32_t type, const uint8_t* data, size_t size);

struct Registry::Node : std::enable_shared_from_this<Registry::Node> {
    Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    struct Value {
        Text name;
        uint32_t type;
        std::vector<uint8_t> data;
    };

    Text name;
    Node* parent = nullptr;
    size_t depth = 0;
    bool deleted = false;
    // In name order without regard to case, except while a file is read
    // (ChildForReading; FinishReading puts them in order afterwards).
    std::vector<std::shared_ptr<Node>> children;
    // In the order first set.
    std::vector<Value> values;

    ~Node();

    std::shared_ptr<Node> FindChild(TextView childName);
    // The same without taking a share of it, for the file's reader.
    Node* FindChildNode(TextView childName);
    // Inserts a new child at its place in name order.
    std::shared_ptr<Node> AddChild(TextView childName);
    // While a file is read: the child of that name, looked for only while
    // this key has few children, otherwise (and when there is none) a new
    // one at the end. FinishReading must follow.
    Node* ChildForReading(TextView childName);
    // Sorts the children of this key and of every key below it, makes keys
    // read twice one key, and indexes the children of large keys.
    void FinishReading();
    void RemoveChild(const std::shared_ptr<Node>& child);
    void InsertChild(size_t index, std::shared_ptr<Node> child);

    Value* FindValue(TextView valueName);
    void StoreValue(TextView valueName, uint32_t type, std::vector<uint8_t> data);
    // The position of a value in `values`.
    size_t IndexOf(const Value& value) const { return static_cast<size_t>(&value - values.data()); }
    Value RemoveValueAt(size_t index);
    void InsertValueAt(size_t index, Value value);

    Text FullPath() const;
    void MarkDeleted();

  private:
    // Keys with this many children or values at most find them by a scan;
    // the indexes hold a key's children (values) only while it has more.
    static constexpr size_t kScanLimit = 8;
    // Keys with more children than this free them in memory order.
    static constexpr size_t kFreeInMemoryOrder = 256;

    std::shared_ptr<Node> NewChild(TextView childName);
    // Keeps the index up to date with a child just put into `children`.
    void ChildAdded(Node* child);
    // Takes the values (as though set again, in their order) and the
    // children of another key of the same name.
    void TakeOver(Node& other);
    void IndexAllValues();

    // The children, owned by `children`; the values by their place in `values`.
    FoldedNameIndex<Node*> childIndex_;
    FoldedNameIndex<uint32_t> valueIndex_;
};

} // namespace platform
