#include "platform/RegistryNode.h"

#include <algorithm>
#include <functional>

namespace platform {

bool FoldedNameLess(TextView a, TextView b) {
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        if (a[i] != b[i]) {
            char16_t foldedA = FoldCodeUnit(a[i]);
            char16_t foldedB = FoldCodeUnit(b[i]);
            if (foldedA != foldedB) {
                return foldedA < foldedB;
            }
        }
    }
    return a.size() < b.size();
}

bool IsCleanRegistryText(TextView text) {
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c < 0x20) {
            return false;
        }
        // A high surrogate needs a low one right after it: D83D DE00 passes as a pair, D83D at the
        // end of the text fails.
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) {
                return false;
            }
            // Skips the low half, which the next round would otherwise refuse as unpaired.
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

std::optional<std::vector<TextView>> SplitRegistryPath(TextView path, bool (*isValidName)(TextView)) {
    std::vector<TextView> parts;
    size_t start = 0;
    for (;;) {
        size_t end = path.find(u'\\', start);
        TextView part = path.substr(start, end == TextView::npos ? TextView::npos : end - start);
        if (!isValidName(part)) {
            return std::nullopt;
        }
        parts.push_back(part);
        if (end == TextView::npos) {
            return parts;
        }
        start = end + 1;
    }
}

std::vector<uint8_t> RegistryTextBytes(TextView text) {
    // One extra unit, already zero, is the terminator: "A" gives 41 00 00 00, an empty text 00 00.
    std::vector<uint8_t> bytes((text.size() + 1) * 2, 0);
    for (size_t i = 0; i < text.size(); ++i) {
        bytes[i * 2] = static_cast<uint8_t>(text[i] & 0xFF);
        bytes[i * 2 + 1] = static_cast<uint8_t>(text[i] >> 8);
    }
    return bytes;
}

Text RegistryTextOfBytes(const uint8_t* bytes, size_t size) {
    Text text;
    // An odd last byte is left out: with size 3 only bytes 0 and 1 are read.
    for (size_t i = 0; i + 1 < size; i += 2) {
        auto c = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
        if (c == 0) {
            break;
        }
        text.push_back(c);
    }
    return text;
}

std::optional<std::vector<uint8_t>> NormaliseRegistryValue(uint32_t type, const uint8_t* data, size_t size) {
    switch (type) {
    case registry_type::String:
        if (size % 2 != 0) {
            return std::nullopt;
        }
        // Going through text and back cuts at the first zero and leaves exactly one terminator: 41
        // 00 42 00 becomes 41 00 42 00 00 00.
        return RegistryTextBytes(RegistryTextOfBytes(data, size));
    case registry_type::Number:
        if (size != 4) {
            return std::nullopt;
        }
        return std::vector<uint8_t>(data, data + size);
    case registry_type::Binary:
        return std::vector<uint8_t>(data, data + size);
    default:
        return std::nullopt;
    }
}

Registry::Node::~Node() {
    // Deep trees are taken apart from the bottom without recursion, so that
    // no depth a file can hold runs out of stack.
    std::vector<std::shared_ptr<Node>> pending;
    // A large key's children are in name order, which is no order in
    // memory: they go in the order they lie there (the order a file was
    // read in), so that freeing them walks the heap instead of missing the
    // cache at every key.
    auto takeChildren = [&pending](std::vector<std::shared_ptr<Node>>& list) {
        const size_t first = pending.size();
        for (auto& child : list) {
            pending.push_back(std::move(child));
        }
        list.clear();
        if (pending.size() - first > kFreeInMemoryOrder) {
            // Popped from the back: the highest address at the front.
            std::sort(pending.begin() + static_cast<std::ptrdiff_t>(first), pending.end(),
                      [](const auto& a, const auto& b) { return std::greater<>()(a.get(), b.get()); });
        }
    };
    takeChildren(children);
    while (!pending.empty()) {
        std::shared_ptr<Node> node = std::move(pending.back());
        pending.pop_back();
        // A large list is given back as it empties: freeing a large block
        // makes the allocator merge the small ones freed before it, and
        // those are still in the cache when there are not many of them.
        if (pending.capacity() > 4096 && pending.size() < pending.capacity() / 4) {
            pending.shrink_to_fit();
        }
        if (node.use_count() == 1) {
            takeChildren(node->children);
        }
    }
}

std::shared_ptr<Registry::Node> Registry::Node::NewChild(TextView childName) {
    auto child = std::make_shared<Node>();
    child->name = Text(childName);
    child->parent = this;
    child->depth = depth + 1;
    return child;
}

void Registry::Node::ChildAdded(Node* child) {
    if (children.size() == kScanLimit + 1) {
        for (const auto& each : children) {
            childIndex_.Insert(each->name, each.get());
        }
    } else if (children.size() > kScanLimit) {
        childIndex_.Insert(child->name, child);
    }
}

Registry::Node* Registry::Node::FindChildNode(TextView childName) {
    if (children.size() <= kScanLimit) {
        for (const auto& child : children) {
            if (SameFoldedName(child->name, childName)) {
                return child.get();
            }
        }
        return nullptr;
    }
    Node** child = childIndex_.Find(childName, [](const Node* node) { return TextView(node->name); });
    return child ? *child : nullptr;
}

std::shared_ptr<Registry::Node> Registry::Node::FindChild(TextView childName) {
    Node* child = FindChildNode(childName);
    return child ? child->shared_from_this() : nullptr;
}

std::shared_ptr<Registry::Node> Registry::Node::AddChild(TextView childName) {
    auto child = NewChild(childName);
    auto at = std::lower_bound(children.begin(), children.end(), child,
                               [](const auto& a, const auto& b) { return FoldedNameLess(a->name, b->name); });
    children.insert(at, child);
    ChildAdded(child.get());
    return child;
}

Registry::Node* Registry::Node::ChildForReading(TextView childName) {
    if (children.size() <= kScanLimit) {
        if (Node* child = FindChildNode(childName)) {
            return child;
        }
    }
    children.push_back(NewChild(childName));
    return children.back().get();
}

void Registry::Node::TakeOver(Node& other) {
    for (Value& value : other.values) {
        StoreValue(value.name, value.type, std::move(value.data));
    }
    other.values.clear();
    for (auto& child : other.children) {
        child->parent = this;
        children.push_back(std::move(child));
    }
    other.children.clear();
}

namespace {

// The first eight code units of a folded name, packed so that comparing two
// heads as numbers orders them as the names' beginnings. Sorting many keys
// compares mostly heads, side by side in one array, and reads the names
// themselves (one in each scattered key) only where the heads agree.
struct SortHead {
    uint64_t high = 0;
    uint64_t low = 0;
    uint32_t index = 0;
};

SortHead HeadOf(TextView name, uint32_t index) {
    SortHead head;
    head.index = index;
    for (size_t i = 0; i < 8; ++i) {
        uint64_t unit = i < name.size() ? FoldCodeUnit(name[i]) : 0;
        uint64_t& half = i < 4 ? head.high : head.low;
        half = (half << 16) | unit;
    }
    return head;
}

} // namespace

void Registry::Node::FinishReading() {
    std::vector<Node*> pending{this};
    std::vector<SortHead> heads;
    // The children in the order they were read, which is the order they lie
    // in memory: every pass that reads the keys themselves takes them so.
    std::vector<Node*> inFileOrder;
    std::vector<char> mergedAway;
    std::vector<char> hasChildren;
    std::vector<uint32_t> hashes;
    // The children left after merging, and their hashes, for the index.
    std::vector<Node*> kept;
    std::vector<uint32_t> keptHashes;
    while (!pending.empty()) {
        Node* node = pending.back();
        pending.pop_back();
        auto& list = node->children;
        if (list.empty()) {
            continue;
        }
        // Each child is read once here, in memory order: its name's head
        // and hash, and whether it has children to put in order in turn.
        const bool indexed = list.size() > kScanLimit;
        heads.clear();
        inFileOrder.clear();
        hashes.clear();
        hasChildren.clear();
        for (size_t i = 0; i < list.size(); ++i) {
            inFileOrder.push_back(list[i].get());
            heads.push_back(HeadOf(list[i]->name, static_cast<uint32_t>(i)));
            hasChildren.push_back(list[i]->children.empty() ? 0 : 1);
            if (indexed) {
                hashes.push_back(FoldedNameIndex<Node*>::HashOf(list[i]->name));
            }
        }
        auto less = [&inFileOrder](const SortHead& a, const SortHead& b) {
            if (a.high != b.high) {
                return a.high < b.high;
            }
            if (a.low != b.low) {
                return a.low < b.low;
            }
            return FoldedNameLess(inFileOrder[a.index]->name, inFileOrder[b.index]->name);
        };
        auto same = [&inFileOrder](const SortHead& a, const SortHead& b) {
            return a.high == b.high && a.low == b.low &&
                   SameFoldedName(inFileOrder[a.index]->name, inFileOrder[b.index]->name);
        };
        const bool sorted = std::is_sorted(heads.begin(), heads.end(), less);
        if (!sorted) {
            // Stable, so that of a key read twice the first reading comes first.
            std::stable_sort(heads.begin(), heads.end(), less);
        }
        const bool twice = std::adjacent_find(heads.begin(), heads.end(), same) != heads.end();
        mergedAway.assign(list.size(), 0);
        if (!sorted || twice) {
            std::vector<std::shared_ptr<Node>> ordered;
            ordered.reserve(list.size());
            const SortHead* first = nullptr; // of the names read before
            for (const SortHead& head : heads) {
                if (first && same(*first, head)) {
                    // A key whose name a key read before it also has: the
                    // two are one key, as though read as one.
                    ordered.back()->TakeOver(*inFileOrder[head.index]);
                    mergedAway[head.index] = 1;
                    if (hasChildren[head.index] != 0) {
                        hasChildren[first->index] = 1;
                    }
                    continue;
                }
                first = &head;
                ordered.push_back(std::move(list[head.index]));
            }
            list = std::move(ordered);
        }
        node->childIndex_.Clear();
        kept.clear();
        keptHashes.clear();
        for (size_t i = 0; i < inFileOrder.size(); ++i) {
            if (mergedAway[i] != 0) {
                continue;
            }
            if (hasChildren[i] != 0) {
                pending.push_back(inFileOrder[i]);
            }
            if (indexed) {
                kept.push_back(inFileOrder[i]);
                keptHashes.push_back(hashes[i]);
            }
        }
        if (kept.size() > kScanLimit) {
            node->childIndex_.InsertAll(kept, keptHashes);
        }
    }
}

void Registry::Node::RemoveChild(const std::shared_ptr<Node>& child) {
    children.erase(std::find(children.begin(), children.end(), child));
    if (children.size() <= kScanLimit) {
        childIndex_.Clear();
    } else {
        childIndex_.Erase(child->name, child.get());
    }
}

void Registry::Node::InsertChild(size_t index, std::shared_ptr<Node> child) {
    Node* added = child.get();
    children.insert(children.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
    ChildAdded(added);
}

Registry::Node::Value* Registry::Node::FindValue(TextView valueName) {
    if (values.size() <= kScanLimit) {
        for (Value& value : values) {
            if (SameFoldedName(value.name, valueName)) {
                return &value;
            }
        }
        return nullptr;
    }
    uint32_t* index = valueIndex_.Find(valueName, [this](uint32_t i) { return TextView(values[i].name); });
    return index ? &values[*index] : nullptr;
}

void Registry::Node::IndexAllValues() {
    valueIndex_.Clear();
    for (uint32_t i = 0; i < values.size(); ++i) {
        valueIndex_.Insert(values[i].name, i);
    }
}

void Registry::Node::StoreValue(TextView valueName, uint32_t type, std::vector<uint8_t> data) {
    if (values.size() < kScanLimit) {
        if (Value* existing = FindValue(valueName)) {
            existing->type = type;
            existing->data = std::move(data);
        } else {
            values.push_back({Text(valueName), type, std::move(data)});
        }
        return;
    }
    if (values.size() == kScanLimit) {
        IndexAllValues();
    }
    auto [index, added] = valueIndex_.FindOrInsert(valueName, static_cast<uint32_t>(values.size()),
                                                   [this](uint32_t i) { return TextView(values[i].name); });
    if (added) {
        values.push_back({Text(valueName), type, std::move(data)});
    } else {
        values[*index].type = type;
        values[*index].data = std::move(data);
    }
}

Registry::Node::Value Registry::Node::RemoveValueAt(size_t index) {
    Value removed = std::move(values[index]);
    values.erase(values.begin() + static_cast<std::ptrdiff_t>(index));
    if (values.size() <= kScanLimit) {
        valueIndex_.Clear();
        return removed;
    }
    valueIndex_.Erase(removed.name, static_cast<uint32_t>(index));
    // The values after it moved one place forward.
    for (auto i = static_cast<uint32_t>(index); i < values.size(); ++i) {
        valueIndex_.Repoint(values[i].name, i + 1, i);
    }
    return removed;
}

void Registry::Node::InsertValueAt(size_t index, Value value) {
    values.insert(values.begin() + static_cast<std::ptrdiff_t>(index), std::move(value));
    if (values.size() <= kScanLimit) {
        return;
    }
    if (values.size() == kScanLimit + 1) {
        IndexAllValues();
        return;
    }
    // The values after it moved one place back; the last first, so that no
    // two entries read the same place on the way.
    for (auto i = static_cast<uint32_t>(values.size() - 1); i > index; --i) {
        valueIndex_.Repoint(values[i].name, i - 1, i);
    }
    valueIndex_.Insert(values[index].name, static_cast<uint32_t>(index));
}

Text Registry::Node::FullPath() const {
    // Collected from this key up to the root, then joined in reverse, so the root's name comes
    // first.
    std::vector<const Node*> chain;
    for (const Node* node = this; node; node = node->parent) {
        chain.push_back(node);
    }
    Text path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!path.empty()) {
            path += u'\\';
        }
        path += (*it)->name;
    }
    return path;
}

// Only sets the flag, here and on every key below; the tree keeps its shape, and holders of a node
// can tell that its key is gone.
void Registry::Node::MarkDeleted() {
    std::vector<Node*> pending{this};
    while (!pending.empty()) {
        Node* node = pending.back();
        pending.pop_back();
        node->deleted = true;
        for (const auto& child : node->children) {
            pending.push_back(child.get());
        }
    }
}

} // namespace platform
