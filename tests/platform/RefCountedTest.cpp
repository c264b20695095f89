/*
 * Follows the count of a reference-counted object through AddRef and Release and checks that its
 * destructor runs exactly at zero.
 */
#include "platform/RefCounted.h"

#include "platform/Com.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

int g_destroyed = 0;

class Counted final : public RefCounted<Counted, IUnknown> {
  public:
    Counted() = default;
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;
    HRESULT QueryInterface(const Guid& /*interfaceId*/, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }

  private:
    // The base deletes the object, so it needs access to the private destructor, which keeps other
    // code from deleting it directly.
    friend RefCounted;
    ~Counted() { ++g_destroyed; }
};

TEST(RefCounted, TheLastReleaseDestroysTheObject) {
    g_destroyed = 0;
    IUnknown* object = new Counted();
    // A new object already counts its creator, so the first AddRef gives 2.
    EXPECT_EQ(object->AddRef(), 2u);
    EXPECT_EQ(object->AddRef(), 3u);
    EXPECT_EQ(object->Release(), 2u);
    EXPECT_EQ(object->Release(), 1u);
    EXPECT_EQ(g_destroyed, 0);
    EXPECT_EQ(object->Release(), 0u);
    EXPECT_EQ(g_destroyed, 1);
}

} // namespace
} // namespace platform
