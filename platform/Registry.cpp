#include "platform/Registry.h"

#include "platform/Device.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace platform {

namespace {

constexpr TextView kFilePath = u"\\registry.reg";
constexpr std::string_view kFileHeader = "Windows Registry Editor Version 5.00";
// The keys every device has from the start; programs open them without
// creating them.
constexpr std::string_view kFreshRegistry = "[HKEY_CLASSES_ROOT\\CLSID]\n"
                                            "[HKEY_CURRENT_USER\\Software]\n"
                                            "[HKEY_LOCAL_MACHINE\\Software]\n";
constexpr size_t kMaxKeyNameLength = 255;
constexpr size_t kMaxValueNameLength = 16383;
constexpr size_t kMaxDepth = 512;
constexpr uint32_t kMaxValueSize = 1 << 20;
constexpr RegistryKey kFirstRoot = registry_root::ClassesRoot;
constexpr TextView kRootNames[] = {u"HKEY_CLASSES_ROOT", u"HKEY_CURRENT_USER", u"HKEY_LOCAL_MACHINE"};

// Text that survives the file's UTF-8 form: no control characters and no
// unpaired surrogates.
bool IsCleanText(TextView text) {
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c < 0x20) {
            return false;
        }
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) {
                return false;
            }
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

bool IsValidKeyName(TextView name) {
    return !name.empty() && name.size() <= kMaxKeyNameLength && name.find(u'\\') == TextView::npos &&
           IsCleanText(name);
}

bool IsValidValueName(TextView name) {
    return name.size() <= kMaxValueNameLength && IsCleanText(name);
}

// Splits "a\b\c"; nullopt when a part is not a valid key name.
std::optional<std::vector<TextView>> SplitKeyPath(TextView path) {
    std::vector<TextView> parts;
    if (path.empty()) {
        return parts;
    }
    size_t start = 0;
    for (;;) {
        size_t end = path.find(u'\\', start);
        TextView part = path.substr(start, end == TextView::npos ? TextView::npos : end - start);
        if (!IsValidKeyName(part)) {
            return std::nullopt;
        }
        parts.push_back(part);
        if (end == TextView::npos) {
            return parts;
        }
        start = end + 1;
    }
}

bool LessIgnoringCase(TextView a, TextView b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char16_t x, char16_t y) { return FoldCase(x) < FoldCase(y); });
}

std::vector<uint8_t> TextBytes(TextView text) {
    std::vector<uint8_t> bytes((text.size() + 1) * 2, 0);
    for (size_t i = 0; i < text.size(); ++i) {
        bytes[i * 2] = static_cast<uint8_t>(text[i] & 0xFF);
        bytes[i * 2 + 1] = static_cast<uint8_t>(text[i] >> 8);
    }
    return bytes;
}

// The characters of UTF-16 little-endian bytes up to the first zero.
Text TextOfBytes(const uint8_t* bytes, size_t size) {
    Text text;
    for (size_t i = 0; i + 1 < size; i += 2) {
        char16_t c = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
        if (c == 0) {
            break;
        }
        text.push_back(c);
    }
    return text;
}

// The stored form of a value, or nullopt when type and size do not agree.
std::optional<std::vector<uint8_t>> NormaliseValue(uint32_t type, const uint8_t* data, size_t size) {
    switch (type) {
    case registry_type::String:
        if (size % 2 != 0) {
            return std::nullopt;
        }
        return TextBytes(TextOfBytes(data, size));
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

std::string QuoteText(TextView text) {
    std::string out = "\"";
    for (char c : ToUtf8(text)) {
        if (c == '\\' || c == '"') {
            out.push_back('\\');
        }
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

std::string HexList(const std::vector<uint8_t>& bytes) {
    std::string out;
    char digits[4];
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(digits, sizeof digits, "%02x", bytes[i]);
        if (i > 0) {
            out.push_back(',');
        }
        out += digits;
    }
    return out;
}

std::string_view Trim(std::string_view line) {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
        line.remove_prefix(1);
    }
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) {
        line.remove_suffix(1);
    }
    return line;
}

// Reads a quoted text at the start of `line` and removes it; nullopt when
// it is not one.
std::optional<Text> TakeQuoted(std::string_view& line) {
    if (line.empty() || line.front() != '"') {
        return std::nullopt;
    }
    std::string utf8;
    for (size_t i = 1; i < line.size(); ++i) {
        char c = line[i];
        if (c == '"') {
            line.remove_prefix(i + 1);
            return FromUtf8(utf8);
        }
        if (c == '\\') {
            if (i + 1 >= line.size() || (line[i + 1] != '\\' && line[i + 1] != '"')) {
                return std::nullopt;
            }
            c = line[++i];
        }
        utf8.push_back(c);
    }
    return std::nullopt;
}

std::optional<uint32_t> ParseHexNumber(std::string_view text, size_t maxDigits) {
    if (text.empty() || text.size() > maxDigits) {
        return std::nullopt;
    }
    uint32_t value = 0;
    for (char c : text) {
        int digit = HexDigitValue(static_cast<unsigned char>(c));
        if (digit < 0) {
            return std::nullopt;
        }
        value = value * 16 + static_cast<uint32_t>(digit);
    }
    return value;
}

std::optional<std::vector<uint8_t>> ParseHexList(std::string_view text) {
    std::vector<uint8_t> bytes;
    if (text.empty()) {
        return bytes;
    }
    size_t start = 0;
    for (;;) {
        size_t end = text.find(',', start);
        auto byte =
            ParseHexNumber(Trim(text.substr(start, end == std::string_view::npos ? end : end - start)), 2);
        if (!byte || bytes.size() >= kMaxValueSize) {
            return std::nullopt;
        }
        bytes.push_back(static_cast<uint8_t>(*byte));
        if (end == std::string_view::npos) {
            return bytes;
        }
        start = end + 1;
    }
}

struct ParsedValue {
    uint32_t type;
    std::vector<uint8_t> data;
};

// The right-hand side of a value line: "text", dword:N, hex:..., hex(N):...
std::optional<ParsedValue> ParseValueData(std::string_view text) {
    if (!text.empty() && text.front() == '"') {
        auto quoted = TakeQuoted(text);
        if (!quoted || !text.empty() || !IsCleanText(*quoted)) {
            return std::nullopt;
        }
        return ParsedValue{registry_type::String, TextBytes(*quoted)};
    }
    if (text.starts_with("dword:")) {
        auto number = ParseHexNumber(text.substr(6), 8);
        if (!number) {
            return std::nullopt;
        }
        std::vector<uint8_t> bytes(4);
        for (size_t i = 0; i < 4; ++i) {
            bytes[i] = static_cast<uint8_t>(*number >> (8 * i));
        }
        return ParsedValue{registry_type::Number, std::move(bytes)};
    }
    uint32_t type = registry_type::Binary;
    if (text.starts_with("hex(")) {
        size_t close = text.find(')');
        auto number =
            close == std::string_view::npos ? std::nullopt : ParseHexNumber(text.substr(4, close - 4), 8);
        if (!number) {
            return std::nullopt;
        }
        type = *number;
        text.remove_prefix(close + 1);
    } else if (text.starts_with("hex")) {
        text.remove_prefix(3);
    } else {
        return std::nullopt;
    }
    if (text.empty() || text.front() != ':') {
        return std::nullopt;
    }
    auto bytes = ParseHexList(text.substr(1));
    if (!bytes) {
        return std::nullopt;
    }
    auto stored = NormaliseValue(type, bytes->data(), bytes->size());
    if (!stored) {
        return std::nullopt;
    }
    return ParsedValue{type, std::move(*stored)};
}

} // namespace

struct Registry::Node {
    struct Value {
        Text name;
        uint32_t type;
        std::vector<uint8_t> data;
    };

    Text name;
    Node* parent = nullptr;
    size_t depth = 0;
    bool deleted = false;
    std::vector<std::shared_ptr<Node>> children; // in name order, ignoring case
    std::vector<Value> values;                   // in the order first set

    std::shared_ptr<Node> FindChild(TextView childName) const {
        for (const auto& child : children) {
            if (EqualsIgnoringCase(child->name, childName)) {
                return child;
            }
        }
        return nullptr;
    }

    std::shared_ptr<Node> AddChild(TextView childName) {
        auto child = std::make_shared<Node>();
        child->name = Text(childName);
        child->parent = this;
        child->depth = depth + 1;
        auto at =
            std::lower_bound(children.begin(), children.end(), childName,
                             [](const auto& node, TextView n) { return LessIgnoringCase(node->name, n); });
        children.insert(at, child);
        return child;
    }

    Value* FindValue(TextView valueName) {
        for (Value& value : values) {
            if (EqualsIgnoringCase(value.name, valueName)) {
                return &value;
            }
        }
        return nullptr;
    }

    void StoreValue(TextView valueName, uint32_t type, std::vector<uint8_t> data) {
        if (Value* value = FindValue(valueName)) {
            value->type = type;
            value->data = std::move(data);
        } else {
            values.push_back({Text(valueName), type, std::move(data)});
        }
    }

    Text FullPath() const { return parent ? parent->FullPath() + u'\\' + name : name; }

    void MarkDeleted() {
        deleted = true;
        for (const auto& child : children) {
            child->MarkDeleted();
        }
    }
};

namespace {

void AppendNode(std::string& out, const Registry::Node& node) {
    if (node.parent || !node.values.empty()) {
        out += "\n[" + ToUtf8(node.FullPath()) + "]\n";
        for (const auto& value : node.values) {
            out += value.name.empty() ? std::string("@") : QuoteText(value.name);
            out += '=';
            Text text = value.type == registry_type::String
                            ? TextOfBytes(value.data.data(), value.data.size())
                            : Text();
            if (value.type == registry_type::String && IsCleanText(text)) {
                out += QuoteText(text);
            } else if (value.type == registry_type::Number && value.data.size() == 4) {
                char digits[16];
                uint32_t number = value.data[0] | (value.data[1] << 8) | (value.data[2] << 16) |
                                  (static_cast<uint32_t>(value.data[3]) << 24);
                std::snprintf(digits, sizeof digits, "dword:%08x", number);
                out += digits;
            } else if (value.type == registry_type::Binary) {
                out += "hex:" + HexList(value.data);
            } else {
                char prefix[24];
                std::snprintf(prefix, sizeof prefix, "hex(%x):", value.type);
                out += prefix + HexList(value.data);
            }
            out += '\n';
        }
    }
    for (const auto& child : node.children) {
        AppendNode(out, *child);
    }
}

} // namespace

Registry::Registry(Device& device) : device_(device) {
    auto text = device_.files().ReadFile(kFilePath);
    LoadText(text ? std::string_view(*text) : kFreshRegistry);
}

Registry::~Registry() {
    for (const auto& root : roots_) {
        root->MarkDeleted();
    }
}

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

RegistryKey Registry::NewHandle(std::shared_ptr<Node> node) {
    while (nextHandle_ == 0 || nextHandle_ >= kFirstRoot || handles_.count(nextHandle_)) {
        nextHandle_ = nextHandle_ >= kFirstRoot ? 1 : nextHandle_ + 1;
    }
    RegistryKey key = nextHandle_++;
    handles_[key] = std::move(node);
    return key;
}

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
            if (!firstAdded) {
                addedBelow = node.get();
                firstAdded = child;
            }
        }
        node = child;
    }
    if (firstAdded && !Persist()) {
        auto& siblings = addedBelow->children;
        siblings.erase(std::find(siblings.begin(), siblings.end(), firstAdded));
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
    auto stored = NormaliseValue(type, static_cast<const uint8_t*>(data), size);
    if (!stored) {
        return RegistryResult::InvalidArgument;
    }
    if (ShouldFail(RegistryOperation::Set, node->FullPath())) {
        return RegistryResult::Failure;
    }
    Node::Value* existing = node->FindValue(name);
    std::optional<Node::Value> previous = existing ? std::optional<Node::Value>(*existing) : std::nullopt;
    node->StoreValue(name, type, std::move(*stored));
    if (!Persist()) {
        // Nothing stays that the file does not hold.
        if (previous) {
            node->StoreValue(previous->name, previous->type, std::move(previous->data));
        } else {
            node->values.pop_back();
        }
        return RegistryResult::Failure;
    }
    return RegistryResult::Success;
}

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
    uint32_t needed = static_cast<uint32_t>(value->data.size());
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
    const auto at = node->values.begin() + (value - node->values.data());
    Node::Value removed = std::move(*at);
    const auto index = at - node->values.begin();
    node->values.erase(at);
    if (!Persist()) {
        node->values.insert(node->values.begin() + index, std::move(removed));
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
    if (!parts || parts->empty()) {
        return RegistryResult::InvalidArgument;
    }
    for (TextView part : *parts) {
        node = node->FindChild(part);
        if (!node) {
            return RegistryResult::NotFound;
        }
    }
    auto& siblings = node->parent->children;
    const auto index = std::find(siblings.begin(), siblings.end(), node) - siblings.begin();
    siblings.erase(siblings.begin() + index);
    if (!Persist()) {
        siblings.insert(siblings.begin() + index, node);
        return RegistryResult::Failure;
    }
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
    return TextOfBytes(value->data.data(), value->data.size());
}

void Registry::InjectFailure(RegistryOperation operation, TextView keyPath, int32_t nth) {
    injections_.push_back({operation, Text(keyPath), std::max<int32_t>(nth, 1)});
}

void Registry::ClearInjectedFailures() {
    injections_.clear();
}

bool Registry::Persist() { return loading_ || device_.files().WriteFile(kFilePath, SaveText()); }

std::string Registry::SaveText() const {
    std::string out(kFileHeader);
    out += '\n';
    for (const auto& root : roots_) {
        AppendNode(out, *root);
    }
    return out;
}

void Registry::LoadText(std::string_view text) {
    for (const auto& root : roots_) {
        root->MarkDeleted();
    }
    roots_.clear();
    handles_.clear();
    for (TextView name : kRootNames) {
        auto root = std::make_shared<Node>();
        root->name = Text(name);
        roots_.push_back(std::move(root));
    }
    loading_ = true;
    std::shared_ptr<Node> section;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = Trim(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.starts_with('[')) {
            section = nullptr;
            if (!line.ends_with(']') || line.size() < 2) {
                continue;
            }
            Text path = FromUtf8(line.substr(1, line.size() - 2));
            size_t split = path.find(u'\\');
            TextView rootName = TextView(path).substr(0, split);
            auto parts = SplitKeyPath(split == Text::npos ? TextView() : TextView(path).substr(split + 1));
            for (size_t i = 0; i < roots_.size(); ++i) {
                if (EqualsIgnoringCase(rootName, kRootNames[i])) {
                    section = roots_[i];
                }
            }
            if (!parts || (split != Text::npos && parts->empty()) || parts->size() > kMaxDepth) {
                section = nullptr;
            }
            for (size_t i = 0; section && parts && i < parts->size(); ++i) {
                auto child = section->FindChild((*parts)[i]);
                section = child ? child : section->AddChild((*parts)[i]);
            }
            continue;
        }
        if (!section || line.empty() || (line.front() != '"' && line.front() != '@')) {
            continue;
        }
        std::optional<Text> name = Text();
        if (line.front() == '@') {
            line.remove_prefix(1);
        } else {
            name = TakeQuoted(line);
        }
        if (!name || !IsValidValueName(*name) || line.empty() || line.front() != '=') {
            continue;
        }
        if (auto value = ParseValueData(line.substr(1))) {
            section->StoreValue(*name, value->type, std::move(value->data));
        }
    }
    loading_ = false;
}

} // namespace platform
