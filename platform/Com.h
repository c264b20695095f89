// COM basics: 16-byte identifiers with their "{XXXXXXXX-XXXX-XXXX-XXXX-
// XXXXXXXXXXXX}" text form, result codes, and the two base interfaces that
// every in-process server on the device implements. The interfaces are plain
// abstract classes; objects keep their own (atomic) reference counts and
// delete themselves on the last Release, so the destructors are protected.
#pragma once

#include "platform/Text.h"

#include <array>
#include <cstdint>
#include <optional>

namespace platform {

using HRESULT = int32_t;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111);

constexpr bool Succeeded(HRESULT result) {
    return result >= 0;
}

struct Guid {
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    std::array<uint8_t, 8> data4{};

    // Comparing every field is comparing the 16 bytes.
    friend constexpr bool operator==(const Guid&, const Guid&) = default;

    // Parses the braced text form, hexadecimal digits in either case;
    // anything else (missing braces, wrong length, stray characters) fails.
    static constexpr std::optional<Guid> Parse(TextView text);
    // The braced text form with upper-case digits.
    Text ToText() const;
};

static_assert(sizeof(Guid) == 16, "a Guid is stored as 16 bytes");

namespace guid_detail {

// The value of `count` hex digits at `at`, or -1.
constexpr int64_t HexField(TextView text, size_t at, size_t count) {
    int64_t value = 0;
    for (size_t i = 0; i < count; ++i) {
        int digit = HexDigitValue(text[at + i]);
        if (digit < 0) {
            return -1;
        }
        value = value * 16 + digit;
    }
    return value;
}

} // namespace guid_detail

constexpr std::optional<Guid> Guid::Parse(TextView text) {
    using guid_detail::HexField;
    if (text.size() != 38 || text[0] != u'{' || text[37] != u'}' || text[9] != u'-' || text[14] != u'-' ||
        text[19] != u'-' || text[24] != u'-') {
        return std::nullopt;
    }
    Guid guid;
    int64_t fields[3] = {HexField(text, 1, 8), HexField(text, 10, 4), HexField(text, 15, 4)};
    if (fields[0] < 0 || fields[1] < 0 || fields[2] < 0) {
        return std::nullopt;
    }
    guid.data1 = static_cast<uint32_t>(fields[0]);
    guid.data2 = static_cast<uint16_t>(fields[1]);
    guid.data3 = static_cast<uint16_t>(fields[2]);
    constexpr size_t kByteAt[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (size_t i = 0; i < 8; ++i) {
        int64_t byte = HexField(text, kByteAt[i], 2);
        if (byte < 0) {
            return std::nullopt;
        }
        guid.data4[i] = static_cast<uint8_t>(byte);
    }
    return guid;
}

inline Text Guid::ToText() const {
    constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    Text text;
    text.reserve(38);
    auto append = [&](uint64_t value, int digits) {
        for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
            text.push_back(kDigits[(value >> shift) & 0xF]);
        }
    };
    text.push_back(u'{');
    append(data1, 8);
    text.push_back(u'-');
    append(data2, 4);
    text.push_back(u'-');
    append(data3, 4);
    text.push_back(u'-');
    append(data4[0], 2);
    append(data4[1], 2);
    text.push_back(u'-');
    for (size_t i = 2; i < 8; ++i) {
        append(data4[i], 2);
    }
    text.push_back(u'}');
    return text;
}

constexpr Guid kIUnknownId{0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr Guid kIClassFactoryId{0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

class IUnknown {
  public:
    // Stores the object as the asked interface and adds a reference, or
    // stores null and answers E_NOINTERFACE.
    virtual HRESULT QueryInterface(const Guid& interfaceId, void** object) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

  protected:
    ~IUnknown() = default;
};

class IClassFactory : public IUnknown {
  public:
    virtual HRESULT CreateInstance(IUnknown* outer, const Guid& interfaceId, void** object) = 0;
    // A non-zero flag locks the server in memory, zero unlocks it.
    virtual HRESULT LockServer(int32_t lock) = 0;

  protected:
    ~IClassFactory() = default;
};

} // namespace platform
