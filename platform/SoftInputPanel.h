// The soft input panel's two interfaces: `IInputMethod`, which an input
// method implements and the panel drives, and `IIMCallback`, through which
// the input method hands keys and texts back to the panel. Operations are
// declared in the order of their interface tables.
#pragma once

#include "platform/Com.h"
#include "platform/Geometry.h"
#include "platform/ImageList.h"
#include "platform/WindowTypes.h"

#include <cstdint>

namespace platform {

constexpr Guid kIInputMethodId{0x42429666, 0xAE04, 0x11D0, {0xA4, 0xF8, 0x00, 0xAA, 0x00, 0xA7, 0x49, 0xB9}};

// Bits of IMINFO::flags and SIPINFO::flags.
namespace sip_flag {
constexpr uint32_t On = 0x1;
constexpr uint32_t Docked = 0x2;
} // namespace sip_flag

// Bits of the key-state flags and shift-state words of SendCharEvents.
namespace key_state {
constexpr uint32_t Down = 0x80;
constexpr uint32_t WasDown = 0x40; // the event is a release
constexpr uint32_t NoCharacter = 0x10000;
constexpr uint32_t Shift = 0x20000000;
constexpr uint32_t Control = 0x40000000;
} // namespace key_state

// Bits of the flags of SendVirtualKey.
namespace virtual_key_flag {
constexpr uint32_t Release = 0x2;
constexpr uint32_t NoClick = 0x4;
} // namespace virtual_key_flag

// What an input method reports about itself (GetInfo). `size` is set by the
// caller and left alone by the input method.
struct IMINFO {
    uint32_t size = sizeof(IMINFO);
    ImageListHandle narrowImages = nullptr;
    ImageListHandle wideImages = nullptr;
    int32_t narrowIndex = 0;
    int32_t wideIndex = 0;
    uint32_t flags = 0; // sip_flag bits
    Rect sipRect;
};

// What the panel tells an input method about its place (ReceiveSipInfo).
struct SIPINFO {
    uint32_t size = sizeof(SIPINFO);
    uint32_t flags = 0; // sip_flag bits
    Rect visibleDesktop;
    Rect inputRect;
    uint32_t imDataSize = 0;
    void* imData = nullptr;
};

class IIMCallback;

class IInputMethod : public IUnknown {
  public:
    virtual HRESULT Select(WindowHandle sipWindow) = 0;
    virtual HRESULT Deselect() = 0;
    virtual HRESULT Showing() = 0;
    virtual HRESULT Hiding() = 0;
    virtual HRESULT GetInfo(IMINFO* info) = 0;
    virtual HRESULT ReceiveSipInfo(SIPINFO* info) = 0;
    virtual HRESULT RegisterCallback(IIMCallback* callback) = 0;
    virtual HRESULT GetImData(uint32_t size, void* data) = 0;
    virtual HRESULT SetImData(uint32_t size, void* data) = 0;
    virtual HRESULT UserOptionsDlg(WindowHandle parent) = 0;

  protected:
    ~IInputMethod() = default;
};

// Implemented by the panel host. Its QueryInterface answers only
// kIUnknownId: the interface has no identifier of its own here, as no
// caller asks for one.
class IIMCallback : public IUnknown {
  public:
    virtual HRESULT SetImInfo(IMINFO* info) = 0;
    virtual HRESULT SendVirtualKey(uint8_t virtualKey, uint32_t flags) = 0;
    // `count` shift-state words and characters; the character of a word
    // holding key_state::NoCharacter is not delivered.
    virtual HRESULT SendCharEvents(uint32_t virtualKey, uint32_t keyStateFlags, uint32_t count,
                                   const uint32_t* shiftStates, const char16_t* characters) = 0;
    virtual HRESULT SendString(const char16_t* text, uint32_t count) = 0;

  protected:
    ~IIMCallback() = default;
};

} // namespace platform
