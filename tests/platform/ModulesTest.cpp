/*
 * Exercises loading, symbol lookup and release of modules, both from library files placed in the
 * device and from tables registered in code. Loads of one module share a handle and raise its
 * count, and each Free lowers the count until the handle is dead. The file case borrows a real
 * library from the host, so that a function found through the loader can be called.
 */
#include "platform/Device.h"
#include "platform/FileSystem.h"
#include "platform/ModuleLoader.h"

#include <cmath>
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace platform {
namespace {

// A real shared library of the host to copy into the device: the one that
// holds cos().
std::filesystem::path HostMathLibrary() {
    Dl_info info{};
    // std::cos is overloaded; the typed pointer selects the double version.
    double (*cosine)(double) = &std::cos;
    // dladdr returns 0 on failure. The empty path then stops the calling test at its assertion.
    if (::dladdr(reinterpret_cast<void*>(cosine), &info) == 0 || !info.dli_fname) {
        return {};
    }
    // Resolves symbolic links, so the import starts from the real file.
    return std::filesystem::canonical(info.dli_fname);
}

int Answer() {
    return 42;
}

TEST(ModulesTest, ALibraryFileLoadsOnceAndUnloadsAtCountZero) {
    Device device;
    auto library = HostMathLibrary();
    ASSERT_FALSE(library.empty());
    ASSERT_TRUE(device.files().ImportHostFile(library, u"\\Windows\\Math.dll"));
    ModuleLoader& modules = device.modules();

    ModuleHandle first = modules.Load(u"\\windows\\math.dll");
    ASSERT_NE(first, 0u) << modules.ErrorText();
    // Case, slash direction and a missing folder must all lead to the same module. With the first
    // load that makes three, hence the count of 3.
    EXPECT_EQ(modules.Load(u"/WINDOWS/MATH.DLL"), first);
    EXPECT_EQ(modules.Load(u"Math.dll"), first); // a bare name is looked for in \Windows
    EXPECT_EQ(modules.LoadCount(first), 3);
    EXPECT_EQ(modules.PathOf(first), u"\\windows\\math.dll");

    auto cosine = reinterpret_cast<double (*)(double)>(modules.Symbol(first, "cos"));
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(modules.Symbol(first, "no_such_symbol_here"), nullptr);
    EXPECT_FALSE(modules.ErrorText().empty());
    EXPECT_EQ(modules.Symbol(first, ""), nullptr);

    EXPECT_TRUE(modules.Free(first));
    EXPECT_TRUE(modules.Free(first));
    EXPECT_EQ(modules.LoadCount(first), 1);
    EXPECT_TRUE(modules.Free(first));
    EXPECT_EQ(modules.LoadCount(first), 0);
    // The three loads are used up, so a fourth Free is refused and the handle finds no symbols.
    EXPECT_FALSE(modules.Free(first));
    EXPECT_EQ(modules.Symbol(first, "cos"), nullptr);
}

TEST(ModulesTest, MissingAndBrokenModulesFailWithAReason) {
    Device device;
    ASSERT_TRUE(device.files().CreateDirectory(u"\\Windows"));
    ASSERT_TRUE(device.files().WriteFile(u"\\Windows\\Broken.dll", "not a library"));
    ModuleLoader& modules = device.modules();
    // In turn: no file, a file that is no library, a folder, a path climbing above the root, a
    // bare name that is not registered here, and an empty name.
    for (TextView path : {u"\\Windows\\Missing.dll", u"\\Windows\\Broken.dll", u"\\Windows", u"\\..\\x.dll",
                          u"TarnEngine.dll", u""}) {
        EXPECT_EQ(modules.Load(path), 0u) << ToUtf8(path);
        EXPECT_FALSE(modules.ErrorText().empty());
    }
    EXPECT_EQ(modules.Load(Text(300, u'x')), 0u);
    // No load succeeded on this device, so 77 cannot be a live handle.
    EXPECT_EQ(modules.Symbol(77, "cos"), nullptr);
    EXPECT_FALSE(modules.Free(77));
}

TEST(ModulesTest, BuiltInModulesNeedNoFile) {
    Device device;
    ModuleLoader& modules = device.modules();
    // The table maps symbol names to addresses in this program; Symbol finds just the names listed
    // in it.
    modules.RegisterBuiltIn(u"\\windows\\TarnEngine.dll", {{"Answer", reinterpret_cast<void*>(&Answer)}});
    EXPECT_TRUE(modules.IsBuiltIn(u"\\Windows\\tarnengine.DLL"));
    EXPECT_FALSE(modules.IsBuiltIn(u"\\Windows\\Other.dll"));
    ModuleHandle handle = modules.Load(u"TarnEngine.dll");
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(modules.Load(u"\\WINDOWS\\TARNENGINE.DLL"), handle);
    auto answer = reinterpret_cast<int (*)()>(modules.Symbol(handle, "Answer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(modules.Symbol(handle, "SendText"), nullptr);
    EXPECT_TRUE(modules.Free(handle));
    // Two loads allow two frees, and the third fails, as for a module from a file.
    EXPECT_TRUE(modules.Free(handle));
    EXPECT_FALSE(modules.Free(handle));
}

} // namespace
} // namespace platform
