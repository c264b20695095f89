/*
 * Implements the nodes of the registry tree and the helpers that bring names and values into the
 * form they are kept in. A key keeps its children and values in vectors, which give the order,
 * beside hash indexes by folded name, which give the look-up. Methods that add or remove an entry
 * must therefore update both. Walks over a whole tree use a list of pending nodes instead of
 * recursion.
 */
#include "platform/RegistryNode.h"

#include <algorithm>

namespace platform {

Text FoldedName(TextView name) {
    Text folded(name);
    for (char16_t& c : folded) {
        c = FoldCase(c);
    }
    return folded;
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
    childIndex_.clear();
    std::vector<std::shared_ptr<Node>> pending = std::move(children);
    while (!pending.empty()) {
        std::shared_ptr<Node> node = std::move(pending.back());
        pending.pop_back();
        // A node that someone else still holds keeps its subtree; only the last reference takes it
        // apart.
        if (node.use_count() == 1) {
            // The index holds a second reference to each child. Without this the children would
            // count 2 when their turn comes and be skipped.
            node->childIndex_.clear();
            for (auto& child : node->children) {
                pending.push_back(std::move(child));
            }
            node->children.clear();
        }
    }
}

// Makes the child and enters it in the index only; the caller puts it into `children`. The name
// must be new here, or the index would lose the older child while the vector kept it.
std::shared_ptr<Registry::Node> Registry::Node::NewChild(TextView childName) {
    auto child = std::make_shared<Node>();
    child->name = Text(childName);
    child->folded = FoldedName(childName);
    child->parent = this;
    child->depth = depth + 1;
    childIndex_[child->folded] = child;
    return child;
}

std::shared_ptr<Registry::Node> Registry::Node::FindChild(TextView childName) const {
    auto it = childIndex_.find(FoldedName(childName));
    return it == childIndex_.end() ? nullptr : it->second;
}

std::shared_ptr<Registry::Node> Registry::Node::AddChild(TextView childName) {
    auto child = NewChild(childName);
    auto at = std::lower_bound(children.begin(), children.end(), child,
                               [](const auto& a, const auto& b) { return a->folded < b->folded; });
    children.insert(at, child);
    return child;
}

std::shared_ptr<Registry::Node> Registry::Node::AppendChild(TextView childName) {
    auto child = NewChild(childName);
    children.push_back(child);
    return child;
}

void Registry::Node::SortChildren() {
    std::vector<Node*> pending{this};
    while (!pending.empty()) {
        Node* node = pending.back();
        pending.pop_back();
        auto less = [](const auto& a, const auto& b) { return a->folded < b->folded; };
        // Children already in order, as in a file with sorted keys, cost one pass and no sort.
        if (!std::is_sorted(node->children.begin(), node->children.end(), less)) {
            std::sort(node->children.begin(), node->children.end(), less);
        }
        for (const auto& child : node->children) {
            pending.push_back(child.get());
        }
    }
}

// The child must be in `children`, and the reference must not be the vector's own element, since
// it is read again after the erase.
void Registry::Node::RemoveChild(const std::shared_ptr<Node>& child) {
    children.erase(std::find(children.begin(), children.end(), child));
    childIndex_.erase(child->folded);
}

// Parent and depth stay as they are, so this suits a child taken from this same key. The caller
// picks the index that keeps name order.
void Registry::Node::InsertChild(size_t index, std::shared_ptr<Node> child) {
    childIndex_[child->folded] = child;
    children.insert(children.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
}

Registry::Node::Value* Registry::Node::FindValue(TextView valueName) {
    auto it = valueIndex_.find(FoldedName(valueName));
    return it == valueIndex_.end() ? nullptr : &values[it->second];
}

void Registry::Node::StoreValue(TextView valueName, uint32_t type, std::vector<uint8_t> data) {
    // The size before the push is the new value's position. An existing name, in whatever case,
    // keeps its place and its first spelling.
    auto [it, added] = valueIndex_.try_emplace(FoldedName(valueName), values.size());
    if (added) {
        values.push_back({Text(valueName), type, std::move(data)});
    } else {
        values[it->second].type = type;
        values[it->second].data = std::move(data);
    }
}

Registry::Node::Value Registry::Node::RemoveValueAt(size_t index) {
    Value removed = std::move(values[index]);
    valueIndex_.erase(FoldedName(removed.name));
    values.erase(values.begin() + static_cast<std::ptrdiff_t>(index));
    // Later values moved down by one: after removing 0 of three, positions 1 and 2 become 0 and 1.
    ReindexValuesFrom(index);
    return removed;
}

void Registry::Node::InsertValueAt(size_t index, Value value) {
    values.insert(values.begin() + static_cast<std::ptrdiff_t>(index), std::move(value));
    // This also enters the inserted value itself, along with those moved up behind it.
    ReindexValuesFrom(index);
}

void Registry::Node::ReindexValuesFrom(size_t index) {
    for (size_t i = index; i < values.size(); ++i) {
        valueIndex_[FoldedName(values[i].name)] = i;
    }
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
