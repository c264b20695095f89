/*
 * Drives the registry through its public calls and through the text file registry.reg in a
 * device's root folder, which is both read back and written by hand. Each test gets a device on a
 * root folder of its own. Changes go in through handles and come out again by query, by
 * enumeration or as the text that SaveText gives, which is often compared whole. Persistence is
 * tested by destroying the device and making another on the same root. Write failures are provoked
 * by putting a folder where the file belongs, and the tests then expect memory to hold what it
 * held before. Most tests close the handles they open, and several check that the count of open
 * handles is back to zero.
 */
#include "platform/Registry.h"

#include "platform/Device.h"
#include "platform/FileSystem.h"

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

namespace fs = std::filesystem;

// The bytes of a text with its terminating zero, as string values are set.
std::vector<uint8_t> Bytes(TextView text) {
    // Each UTF-16 unit goes in low byte first, so u"AB" becomes 41 00 42 00 00 00. A character
    // beyond the first plane takes two units and so four bytes.
    std::vector<uint8_t> bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<uint8_t>(c >> 8));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

// The size passed includes the two zero bytes, so a text of n units is set with 2n + 2 bytes.
RegistryResult SetText(Registry& registry, RegistryKey key, TextView name, TextView text) {
    auto bytes = Bytes(text);
    return registry.SetValue(key, name, registry_type::String, bytes.data(),
                             static_cast<uint32_t>(bytes.size()));
}

// Passes the four bytes of the number as they lie in memory. The tests that compare them byte by
// byte expect the low byte first.
RegistryResult SetNumber(Registry& registry, RegistryKey key, TextView name, uint32_t number) {
    return registry.SetValue(key, name, registry_type::Number, &number, sizeof number);
}

// Reads a value the way callers on the device do: the size first, then the data.
std::optional<std::vector<uint8_t>> Query(Registry& registry, RegistryKey key, TextView name,
                                          uint32_t* type) {
    // The size goes both ways: it comes back from the first call as the bytes needed and goes into
    // the second as the room there is. A failure of either call gives nullopt, which differs from
    // the empty vector of a value that exists with no bytes, so a comparison with an expected
    // vector also proves that the value was found.
    uint32_t size = 0;
    if (registry.QueryValue(key, name, type, nullptr, &size) != RegistryResult::Success) {
        return std::nullopt;
    }
    std::vector<uint8_t> data(size);
    if (registry.QueryValue(key, name, type, data.data(), &size) != RegistryResult::Success) {
        return std::nullopt;
    }
    return data;
}

// A device root of its own per test, so that a restart finds the file again.
fs::path FreshRoot() {
    // The process id keeps test programs that run at the same time apart, and the test's name
    // keeps the tests of this fixture apart. Process ids come round again, so what an earlier run
    // may have left under the same name is removed first; otherwise a test could start with an old
    // registry file.
    fs::path root =
        fs::temp_directory_path() / ("registry-test-" + std::to_string(::getpid()) + "-" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    return root;
}

// Holds one device and a plain pointer to its registry. The pointer is valid only as long as that
// device, so code that replaces the device must set the pointer again.
class RegistryTest : public ::testing::Test {
  public:
    RegistryTest() = default;
    RegistryTest(const RegistryTest&) = delete;
    RegistryTest& operator=(const RegistryTest&) = delete;

  protected:
    // The order of these three members matters: they are initialised as declared, MakeDevice reads
    // root, and registry is taken from the finished device.
    fs::path root = FreshRoot();
    std::unique_ptr<Device> device = MakeDevice();
    Registry* registry = &device->registry();

    std::unique_ptr<Device> MakeDevice() {
        DeviceConfig config;
        config.root = root;
        return std::make_unique<Device>(config);
    }
    void Restart() {
        // The old device is destroyed before the new one is made, so two devices are not at work
        // on one root. A plain assignment would build the new one while the old still lived.
        // Handles from before the restart belong to the old registry and have to be opened again.
        device.reset();
        device = MakeDevice();
        registry = &device->registry();
    }
    ~RegistryTest() override {
        // Members are destroyed only after this body has run, so without the explicit reset the
        // folder would be deleted under a living device.
        device.reset();
        fs::remove_all(root);
    }
};

// Creating a path whose parts differ only in case opens the existing key, and the names reported
// stay those of the first creation.
TEST_F(RegistryTest, KeysMatchWithoutRegardToCaseAndKeepTheirCreationCase) {
    RegistryKey key = 0;
    bool created = false;
    ASSERT_EQ(registry->CreateKey(registry_root::CurrentUser, u"Software\\Norvane\\Quillet", &key, &created),
              RegistryResult::Success);
    EXPECT_TRUE(created);
    EXPECT_EQ(SetText(*registry, key, u"install_path", u"\\Norvane Keyboard"), RegistryResult::Success);
    EXPECT_EQ(registry->CloseKey(key), RegistryResult::Success);

    // The same path in another case: created must come back false, and the value set through the
    // first handle must be there through this one.
    ASSERT_EQ(registry->CreateKey(registry_root::CurrentUser, u"SOFTWARE\\norvane\\QUILLET", &key, &created),
              RegistryResult::Success);
    EXPECT_FALSE(created);
    uint32_t type = 0;
    EXPECT_EQ(Query(*registry, key, u"INSTALL_PATH", &type), Bytes(u"\\Norvane Keyboard"));
    EXPECT_EQ(type, registry_type::String);
    registry->CloseKey(key);

    ASSERT_EQ(registry->OpenKey(registry_root::CurrentUser, u"software", &key), RegistryResult::Success);
    Text name;
    EXPECT_EQ(registry->EnumerateKey(key, 0, &name), RegistryResult::Success);
    EXPECT_EQ(name, u"Norvane");
    // Norvane is the only subkey, so index 1 is already past the end. If the second spelling had
    // made a key of its own, it would show up here.
    EXPECT_EQ(registry->EnumerateKey(key, 1, &name), RegistryResult::NoMoreItems);
    registry->CloseKey(key);
    EXPECT_EQ(registry->ReadText(registry_root::CurrentUser, u"software\\NORVANE\\quillet", u"Install_Path"),
              u"\\Norvane Keyboard");
    // Three handles were opened and closed by now. ReadText takes a root and a path, and must
    // leave no handle of its own open.
    EXPECT_EQ(registry->OpenHandleCount(), 0u);
}

TEST_F(RegistryTest, ValuesOfEachTypeWithSizeQueries) {
    RegistryKey key = 0;
    ASSERT_EQ(registry->CreateKey(registry_root::ClassesRoot,
                                  u"CLSID\\{C915FE81-24C0-11d2-93F7-204C4F4F5020}", &key),
              RegistryResult::Success);
    // The default value has the empty name; a text set without its zero
    // comes back with one.
    Text quillet = u"Quillet";
    // 14 bytes are the seven characters without a terminating zero. The query below expects 16,
    // those of Bytes(u"Quillet").
    ASSERT_EQ(registry->SetValue(key, u"", registry_type::String, quillet.data(), 14),
              RegistryResult::Success);
    EXPECT_EQ(Query(*registry, key, u"", nullptr), Bytes(u"Quillet"));
    ASSERT_EQ(SetNumber(*registry, key, u"Count", 0xDEADBEEF), RegistryResult::Success);
    const uint8_t blob[] = {0, 1, 2, 0xFF};
    ASSERT_EQ(registry->SetValue(key, u"Blob", registry_type::Binary, blob, 4), RegistryResult::Success);
    // A null pointer is accepted with size 0 and gives a value that exists but is empty. With a
    // size other than 0 it is refused, as BadInputIsRefused checks.
    ASSERT_EQ(registry->SetValue(key, u"Empty", registry_type::Binary, nullptr, 0), RegistryResult::Success);

    uint32_t type = 0;
    uint32_t number = 0;
    uint32_t size = sizeof number;
    EXPECT_EQ(registry->QueryValue(key, u"count", &type, &number, &size), RegistryResult::Success);
    EXPECT_EQ(number, 0xDEADBEEF);
    EXPECT_EQ(type, registry_type::Number);
    EXPECT_EQ(Query(*registry, key, u"blob", &type), std::vector<uint8_t>(blob, blob + 4));
    EXPECT_EQ(Query(*registry, key, u"empty", &type), std::vector<uint8_t>());

    uint8_t small[4] = {};
    size = sizeof small;
    // The buffer has 4 bytes and the value 16, that is (7 + 1) * 2. The call reports MoreData and
    // puts the size needed into size, so a caller can try again with a larger buffer.
    EXPECT_EQ(registry->QueryValue(key, u"", nullptr, small, &size), RegistryResult::MoreData);
    EXPECT_EQ(size, 16u);
    EXPECT_EQ(registry->QueryValue(key, u"missing", nullptr, nullptr, &size), RegistryResult::NotFound);

    // Values enumerate in the order they were first set; setting again replaces.
    ASSERT_EQ(SetNumber(*registry, key, u"COUNT", 7), RegistryResult::Success);
    std::vector<Text> names;
    Text name;
    for (uint32_t i = 0; registry->EnumerateValue(key, i, &name, &type) == RegistryResult::Success; ++i) {
        names.push_back(name);
    }
    // The second set used the name COUNT, yet the value keeps its first spelling and its place
    // after the default value.
    EXPECT_EQ(names, (std::vector<Text>{u"", u"Count", u"Blob", u"Empty"}));
    EXPECT_EQ(registry->DeleteValue(key, u"blob"), RegistryResult::Success);
    EXPECT_EQ(registry->DeleteValue(key, u"blob"), RegistryResult::NotFound);
    registry->CloseKey(key);
}

// A key keeps finding each of its values, in any case, and keeps their order
// while values are added and deleted (past the size where it starts to
// index them and back), and while a deletion the file cannot hold is taken
// back.
TEST_F(RegistryTest, AKeyFindsEachOfItsValuesThroughAdditionsAndDeletions) {
    RegistryKey key = 0;
    ASSERT_EQ(registry->CreateKey(registry_root::CurrentUser, u"Many", &key), RegistryResult::Success);
    std::vector<std::pair<Text, uint32_t>> expected; // in the order first set
    // The names start with a capital V and are otherwise lower case, so that the deletions can ask
    // in upper case and the lookups with a small v.
    auto nameOf = [](uint32_t i) { return u"Value " + FromUtf8(std::to_string(i)); };
    auto add = [&](uint32_t from, uint32_t to) {
        for (uint32_t i = from; i < to; ++i) {
            ASSERT_EQ(SetNumber(*registry, key, nameOf(i), i), RegistryResult::Success);
            expected.emplace_back(nameOf(i), i);
        }
    };
    auto removeAllBut = [&](size_t kept) {
        while (expected.size() > kept) {
            // Takes a value from inside the list, so that the ones behind it have to move up. With
            // 400 values the first victim is index 250; the gap then widens in both directions,
            // and at 250 left the key holds Value 0 to 155 and Value 306 to 399. The index stays
            // below the size for any list that isn't empty.
            size_t victim = expected.size() * 5 / 8;
            Text upper = expected[victim].first;
            for (char16_t& c : upper) {
                // Upper-cases ASCII letters only, which is enough for these names: 'a' is 97 and
                // 'A' is 65.
                c = c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
            }
            ASSERT_EQ(registry->DeleteValue(key, upper), RegistryResult::Success);
            expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(victim));
        }
    };
    // Compares the key with the model in two ways: each value is looked up by name, and the whole
    // list is enumerated. An index that points to the wrong place fails the first, a lost or
    // doubled value or a changed order the second.
    auto check = [&](const char* when) {
        for (const auto& [name, number] : expected) {
            uint32_t type = 0;
            Text lower = name;
            lower[0] = u'v';
            // Two bytes and two zeros are enough for the numbers used here, which stay below
            // 65536: 300 is 0x12C and reads 2C 01 00 00.
            EXPECT_EQ(
                Query(*registry, key, lower, &type),
                (std::vector<uint8_t>{static_cast<uint8_t>(number), static_cast<uint8_t>(number >> 8), 0, 0}))
                << when << ": " << ToUtf8(name);
        }
        std::vector<Text> names;
        Text name;
        for (uint32_t i = 0; registry->EnumerateValue(key, i, &name, nullptr) == RegistryResult::Success;
             ++i) {
            names.push_back(name);
        }
        std::vector<Text> expectedNames(expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            expectedNames[i] = expected[i].first;
        }
        EXPECT_EQ(names, expectedNames) << when;
    };
    // Within a batch the file is written only at the end, so these 550 changes cost one write.
    registry->BeginBatch();
    add(0, 400);
    removeAllBut(250);
    ASSERT_TRUE(registry->EndBatch());
    check("after deletions");
    // A folder where the file goes makes a deletion fail; it is taken back.
    fs::remove(root / "registry.reg");
    // The file has to go first, since a folder can't be created under a name that is taken.
    fs::create_directory(root / "registry.reg");
    // One value from the middle and the first one. Neither is taken out of expected, so the check
    // that follows wants both back, findable and in their old places.
    EXPECT_EQ(registry->DeleteValue(key, expected[100].first), RegistryResult::Failure);
    EXPECT_EQ(registry->DeleteValue(key, expected[0].first), RegistryResult::Failure);
    fs::remove(root / "registry.reg");
    check("after a failed deletion");
    registry->BeginBatch();
    removeAllBut(3);
    check("down to three");
    // Three values are left, Value 0, 1 and 399; twelve more make fifteen, and the next step goes
    // down to eight.
    add(400, 412);
    check("up again");
    removeAllBut(8);
    ASSERT_TRUE(registry->EndBatch());
    check("at eight");
    // Outside a batch, so this ninth value is written to the file at once, before the folder
    // blocks it.
    add(500, 501);
    // With nine values a failed deletion is taken back too.
    fs::remove(root / "registry.reg");
    fs::create_directory(root / "registry.reg");
    EXPECT_EQ(registry->DeleteValue(key, expected[4].first), RegistryResult::Failure);
    fs::remove(root / "registry.reg");
    check("at nine");
    registry->CloseKey(key);
}

// Subkeys are found in any case, and enumerate in name order, while they are
// created and deleted past the number where a key starts to index them and
// back, and while a deletion the file cannot hold is taken back.
TEST_F(RegistryTest, AKeyFindsEachOfItsSubkeysThroughCreationsAndDeletions) {
    RegistryKey parent = 0;
    ASSERT_EQ(registry->CreateKey(registry_root::LocalMachine, u"Parent", &parent), RegistryResult::Success);
    // The numbers run from 100 to 159 and so have three digits each, which makes the order of the
    // strings the order of the numbers. With two and three digits mixed, "key 100" would come
    // before "key 99".
    std::set<std::string> expected; // lower case, which is also name order here
    auto create = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            RegistryKey key = 0;
            std::string name = "key " + std::to_string(100 + i);
            // Keys are created as "KEY 100" and remembered as "key 100", so opening and deleting
            // by the remembered name also tests that case doesn't matter.
            ASSERT_EQ(registry->CreateKey(parent, FromUtf8("KEY " + name.substr(4)), &key),
                      RegistryResult::Success);
            registry->CloseKey(key);
            expected.insert(name);
        }
    };
    auto remove = [&](size_t down) {
        while (expected.size() > down) {
            // Removes the middle name each time, which leaves both ends. Going from 30 down to
            // nine keeps 100 to 104 and 126 to 129, so key 101, whose deletion is to fail below,
            // is still there.
            auto victim = std::next(expected.begin(), static_cast<std::ptrdiff_t>(expected.size() / 2));
            ASSERT_EQ(registry->DeleteKey(parent, FromUtf8(*victim)), RegistryResult::Success);
            expected.erase(victim);
        }
    };
    auto check = [&](const char* when) {
        std::vector<Text> names;
        Text name;
        for (uint32_t i = 0; registry->EnumerateKey(parent, i, &name) == RegistryResult::Success; ++i) {
            names.push_back(name);
        }
        std::vector<Text> expectedNames;
        for (const std::string& each : expected) {
            expectedNames.push_back(FromUtf8("KEY " + each.substr(4)));
            RegistryKey key = 0;
            EXPECT_EQ(registry->OpenKey(parent, FromUtf8(each), &key), RegistryResult::Success)
                << when << each;
            registry->CloseKey(key);
        }
        EXPECT_EQ(names, expectedNames) << when;
    };
    registry->BeginBatch();
    create(0, 30);
    check("created");
    remove(9);
    check("at nine");
    ASSERT_TRUE(registry->EndBatch());
    fs::remove(root / "registry.reg");
    fs::create_directory(root / "registry.reg");
    EXPECT_EQ(registry->DeleteKey(parent, u"key 101"), RegistryResult::Failure);
    fs::remove(root / "registry.reg");
    check("after a failed deletion at nine");
    registry->BeginBatch();
    remove(2);
    check("at two");
    // Only 100 and 129 are left at this point. The new keys 140 to 159 sort behind them and take
    // the parent to 22 subkeys.
    create(40, 60);
    check("again");
    ASSERT_TRUE(registry->EndBatch());
    registry->CloseKey(parent);
}

// A file written by hand lists keys in any order; they enumerate in name
// order without regard to case, also where names share a long beginning.
TEST_F(RegistryTest, KeysOfAnUnsortedFileEnumerateInNameOrder) {
    registry->LoadText("[HKEY_CURRENT_USER\\List\\{2}]\n"
                       "[HKEY_CURRENT_USER\\List\\b]\n"
                       "[HKEY_CURRENT_USER\\List\\Common beginning 2]\n"
                       "[HKEY_CURRENT_USER\\List\\{10}]\n"
                       "[HKEY_CURRENT_USER\\List\\A]\n"
                       "[HKEY_CURRENT_USER\\List\\common beginning 10]\n"
                       "[HKEY_CURRENT_USER\\List\\Ärger]\n"
                       "[HKEY_CURRENT_USER\\List\\Common beginning]\n"
                       "[HKEY_CURRENT_USER\\List\\c\\Inner 2]\n"
                       "[HKEY_CURRENT_USER\\List\\C\\inner 1]\n");
    EXPECT_TRUE(registry->LoadProblems().empty());
    auto namesBelow = [this](TextView path) {
        std::vector<Text> names;
        // A path that can't be opened gives an empty list, which then fails against the expected
        // names.
        RegistryKey key = 0;
        if (registry->OpenKey(registry_root::CurrentUser, path, &key) != RegistryResult::Success) {
            return names;
        }
        Text name;
        for (uint32_t i = 0; registry->EnumerateKey(key, i, &name) == RegistryResult::Success; ++i) {
            names.push_back(name);
        }
        registry->CloseKey(key);
        return names;
    };
    // Names compare character by character with case folded, not by the value of numbers in them:
    // "{10}" comes before "{2}" because '1' is below '2'. A name that is the beginning of another
    // comes first. The brace stands behind the Latin letters, and ä behind the brace. The key c
    // keeps the small letter of the section that named it first.
    EXPECT_EQ(namesBelow(u"List"),
              (std::vector<Text>{u"A", u"b", u"c", u"Common beginning", u"common beginning 10",
                                 u"Common beginning 2", u"{10}", u"{2}", u"Ärger"}));
    EXPECT_EQ(namesBelow(u"list\\C"), (std::vector<Text>{u"inner 1", u"Inner 2"}));
}

// A key that a file names in several sections is one key: the values of
// each section are set in the order they come, and the subkeys of each
// belong to it. So it is below a key of few subkeys and of many.
TEST_F(RegistryTest, AKeyReadInSeveralSectionsIsOneKey) {
    for (int siblings : {2, 20}) {
        // Dup is named again further down in other cases, with the siblings in between, so a
        // reader that only compared a section with the one just before it would make a second key.
        std::string file = "[HKEY_CURRENT_USER\\P\\Dup]\n\"a\"=\"1\"\n\"b\"=\"2\"\n";
        for (int i = 0; i < siblings; ++i) {
            file += "[HKEY_CURRENT_USER\\P\\k" + std::to_string(10 + i) + "]\n";
        }
        file += "[HKEY_CURRENT_USER\\P\\dup]\n\"A\"=\"3\"\n\"c\"=\"4\"\n"
                "[HKEY_CURRENT_USER\\P\\DUP\\Sub]\n\"x\"=\"5\"\n"
                "[HKEY_CURRENT_USER\\p\\Dup\\sub]\n\"y\"=\"6\"\n"
                "[HKEY_CURRENT_USER\\P\\dup]\n\"b\"=\"7\"\n";
        registry->LoadText(file);
        EXPECT_TRUE(registry->LoadProblems().empty()) << siblings;
        // In the merged key, a goes from 1 to 3 and b from 2 to 7, each keeping its first spelling
        // and place, and c follows. Sub collects x and y from its two sections in the same way.
        const std::string saved = registry->SaveText();
        EXPECT_NE(saved.find("\n[HKEY_CURRENT_USER\\P\\Dup]\n\"a\"=\"3\"\n\"b\"=\"7\"\n\"c\"=\"4\"\n"
                             "\n[HKEY_CURRENT_USER\\P\\Dup\\Sub]\n\"x\"=\"5\"\n\"y\"=\"6\"\n"),
                  std::string::npos)
            << siblings << "\n"
            << saved;
        RegistryKey key = 0;
        ASSERT_EQ(registry->OpenKey(registry_root::CurrentUser, u"P", &key), RegistryResult::Success);
        Text name;
        uint32_t count = 0;
        while (registry->EnumerateKey(key, count, &name) == RegistryResult::Success) {
            ++count;
        }
        // The siblings and one Dup. A section that had become a key of its own would raise the
        // count.
        EXPECT_EQ(count, static_cast<uint32_t>(siblings + 1)) << siblings;
        registry->CloseKey(key);
        EXPECT_EQ(registry->ReadText(registry_root::CurrentUser, u"P\\DUP\\SUB", u"Y"), u"6") << siblings;
    }
}

TEST_F(RegistryTest, BadInputIsRefused) {
    RegistryKey key = 0;
    ASSERT_EQ(registry->CreateKey(registry_root::LocalMachine, u"Test", &key), RegistryResult::Success);
    uint32_t number = 1;
    uint32_t size = 4;
    // One name each for a key (256 characters) and a value (16384), and a block of data of 1 MiB
    // and two bytes, all of them more than the calls accept. The key limit holds for CreateKey; a
    // file may bring longer names, as a later test shows with 300 characters.
    Text longName(256, u'k');
    Text hugeValueName(16384, u'v');
    std::vector<uint8_t> huge((1 << 20) + 2);
    struct Case {
        const char* what;
        RegistryResult result;
        RegistryResult expected;
    };
    RegistryKey out = 0;
    // The calls run while this array is built, one after the other in the order listed, and the
    // loop below only compares their results. They share key, out, number and size. As each call
    // is expected to be refused, out receives no handle that would need closing.
    const Case cases[] = {
        {"unknown handle", registry->OpenKey(12345, u"x", &out), RegistryResult::InvalidHandle},
        {"null out key", registry->CreateKey(key, u"x", nullptr), RegistryResult::InvalidArgument},
        {"empty part", registry->CreateKey(key, u"a\\\\b", &out), RegistryResult::InvalidArgument},
        {"leading backslash", registry->CreateKey(key, u"\\a", &out), RegistryResult::InvalidArgument},
        {"long key name", registry->CreateKey(key, longName, &out), RegistryResult::InvalidArgument},
        {"control character", registry->CreateKey(key, u"a\nb", &out), RegistryResult::InvalidArgument},
        {"missing key", registry->OpenKey(key, u"absent", &out), RegistryResult::NotFound},
        {"number of 2 bytes", registry->SetValue(key, u"n", registry_type::Number, &number, 2),
         RegistryResult::InvalidArgument},
        {"odd text size", registry->SetValue(key, u"t", registry_type::String, "abc", 3),
         RegistryResult::InvalidArgument},
        {"unknown type", registry->SetValue(key, u"t", 7, &number, 4), RegistryResult::InvalidArgument},
        {"null data", registry->SetValue(key, u"t", registry_type::Binary, nullptr, 4),
         RegistryResult::InvalidArgument},
        {"oversized data",
         registry->SetValue(key, u"t", registry_type::Binary, huge.data(),
                            static_cast<uint32_t>(huge.size())),
         RegistryResult::InvalidArgument},
        {"long value name", SetNumber(*registry, key, hugeValueName, 1), RegistryResult::InvalidArgument},
        {"null size", registry->QueryValue(key, u"n", nullptr, &number, nullptr),
         RegistryResult::InvalidArgument},
        {"query unknown handle", registry->QueryValue(999, u"n", nullptr, &number, &size),
         RegistryResult::InvalidHandle},
        {"delete nothing", registry->DeleteKey(key, u""), RegistryResult::InvalidArgument},
        {"enumerate to null", registry->EnumerateKey(key, 0, nullptr), RegistryResult::InvalidArgument},
        {"close unknown", registry->CloseKey(4242), RegistryResult::InvalidHandle},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result, c.expected) << c.what;
    }
    EXPECT_EQ(registry->CloseKey(key), RegistryResult::Success);
    // The handle is released by the first close, so the second one is told that it is unknown.
    EXPECT_EQ(registry->CloseKey(key), RegistryResult::InvalidHandle);
    // A root key may be passed to CloseKey and gives Success, though it was not opened by a call.
    EXPECT_EQ(registry->CloseKey(registry_root::CurrentUser), RegistryResult::Success);
    // Also shows that none of the refused calls left a handle behind.
    EXPECT_EQ(registry->OpenHandleCount(), 0u);
}

// The open handle belongs to a key below the deleted one, so the deletion has to reach the handles
// of the whole subtree.
TEST_F(RegistryTest, DeletingAKeyRemovesItsSubtreeAndInvalidatesItsHandles) {
    RegistryKey deep = 0;
    ASSERT_EQ(registry->CreateKey(registry_root::ClassesRoot, u"CLSID\\{X}\\InprocServer32", &deep),
              RegistryResult::Success);
    RegistryKey sibling = 0;
    ASSERT_EQ(registry->CreateKey(registry_root::ClassesRoot, u"CLSID\\{Y}", &sibling),
              RegistryResult::Success);
    EXPECT_EQ(registry->DeleteKey(registry_root::ClassesRoot, u"clsid\\{x}"), RegistryResult::Success);
    // InvalidHandle, not NotFound: the key is gone, so the handle no longer leads anywhere. The
    // sibling under the same CLSID key has to keep working.
    EXPECT_EQ(SetNumber(*registry, deep, u"n", 1), RegistryResult::InvalidHandle);
    EXPECT_EQ(SetNumber(*registry, sibling, u"n", 1), RegistryResult::Success);
    RegistryKey out = 0;
    EXPECT_EQ(registry->OpenKey(registry_root::ClassesRoot, u"CLSID\\{X}", &out), RegistryResult::NotFound);
    EXPECT_EQ(registry->DeleteKey(registry_root::ClassesRoot, u"CLSID\\{X}"), RegistryResult::NotFound);
    // Closing a handle of a deleted key still releases it.
    EXPECT_EQ(registry->CloseKey(deep), RegistryResult::Success);
    registry->CloseKey(sibling);
}

TEST_F(RegistryTest, ContentsSurviveARestart) {
    RegistryKey key = 0;
    ASSERT_EQ(registry->CreateKey(registry_root::CurrentUser, u"Software\\Norvane\\Quillet", &key),
              RegistryResult::Success);
    // As the registry sees it, the text holds one backslash, a quote, two backslashes in a row,
    // accented letters and a character that takes two UTF-16 units. In the file, backslashes and
    // quotes also have a meaning of their own, so this fails if escaping and reading back don't
    // match.
    Text awkward = u"C:\\quote\" and \\\\ slashes, ünïcode \U0001F600";
    ASSERT_EQ(SetText(*registry, key, u"install_path", awkward), RegistryResult::Success);
    // The name of the value needs the same care as its text, and the line break must not end the
    // line in the file early.
    ASSERT_EQ(SetText(*registry, key, u"line\\name \"q\"", u"two\nlines"), RegistryResult::Success);
    ASSERT_EQ(SetNumber(*registry, key, u"Count", 42), RegistryResult::Success);
    const uint8_t blob[] = {9, 8, 7};
    ASSERT_EQ(registry->SetValue(key, u"", registry_type::Binary, blob, 3), RegistryResult::Success);
    RegistryKey empty = 0;
    // A key with no values must have a section in the file too, or it would be lost on the
    // restart.
    ASSERT_EQ(registry->CreateKey(registry_root::LocalMachine, u"Empty\\Key", &empty),
              RegistryResult::Success);
    registry->CloseKey(key);
    registry->CloseKey(empty);
    std::string before = registry->SaveText();

    Restart();
    // Equal texts mean that keys, values, types and order came back. The reads below check the
    // contents through the calls as well, where a fault made alike in writing and reading the text
    // would show.
    EXPECT_EQ(registry->SaveText(), before);
    EXPECT_EQ(registry->ReadText(registry_root::CurrentUser, u"Software\\Norvane\\Quillet", u"install_path"),
              awkward);
    EXPECT_EQ(
        registry->ReadText(registry_root::CurrentUser, u"Software\\Norvane\\Quillet", u"LINE\\NAME \"Q\""),
        u"two\nlines");
    ASSERT_EQ(registry->OpenKey(registry_root::CurrentUser, u"Software\\Norvane\\Quillet", &key),
              RegistryResult::Success);
    uint32_t type = 0;
    EXPECT_EQ(Query(*registry, key, u"", &type), std::vector<uint8_t>(blob, blob + 3));
    EXPECT_EQ(type, registry_type::Binary);
    EXPECT_EQ(registry->OpenKey(registry_root::LocalMachine, u"empty\\key", &empty), RegistryResult::Success);
    // The file is readable text.
    auto file = device->files().ReadFile(u"\\registry.reg");
    ASSERT_TRUE(file);
    EXPECT_NE(file->find("[HKEY_CURRENT_USER\\Software\\Norvane\\Quillet]\n"), std::string::npos);
    // 42 is 2a in hexadecimal, written with eight digits. The default value, whose name is empty,
    // is written as @.
    EXPECT_NE(file->find("\"Count\"=dword:0000002a\n"), std::string::npos);
    EXPECT_NE(file->find("@=hex:09,08,07\n"), std::string::npos);
}

// The registry file is complete here and only the leftover beside it is broken, so the next start
// has to ignore the leftover.
TEST_F(RegistryTest, AnInterruptedWriteLeavesTheOldContents) {
    RegistryKey key = 0;
    ASSERT_EQ(registry->CreateKey(registry_root::CurrentUser, u"Kept", &key), RegistryResult::Success);
    ASSERT_EQ(SetNumber(*registry, key, u"n", 1), RegistryResult::Success);
    registry->CloseKey(key);
    std::string saved = registry->SaveText();
    device.reset();
    // A crash while writing leaves a half-written temporary beside the file.
    std::ofstream(root / ".quillet-tmp-AbCdEf") << "[HKEY_CURRENT_USER\\Ke";
    device = MakeDevice();
    registry = &device->registry();
    EXPECT_EQ(registry->SaveText(), saved);
    // The wildcard finds a single file in the root, so the leftover no longer shows beside
    // registry.reg.
    EXPECT_EQ(device->files().FindFiles(u"\\*").size(), 1u);
}

// Outside a batch each change is written before its call returns. If that write fails, the call
// reports Failure and the change is undone in memory, so that memory and file don't drift apart.
TEST_F(RegistryTest, AChangeTheFileCannotHoldIsTakenBackAndReported) {
    RegistryKey key = 0;
    ASSERT_EQ(registry->CreateKey(registry_root::CurrentUser, u"Kept", &key), RegistryResult::Success);
    ASSERT_EQ(SetNumber(*registry, key, u"n", 1), RegistryResult::Success);
    ASSERT_EQ(SetNumber(*registry, key, u"gone", 2), RegistryResult::Success);
    std::string saved = registry->SaveText();
    // A folder where the file goes makes every write fail.
    fs::remove(root / "registry.reg");
    fs::create_directory(root / "registry.reg");

    RegistryKey added = 0;
    // This would create two levels, and both have to go again. That New is not left behind is
    // checked further down.
    EXPECT_EQ(registry->CreateKey(registry_root::CurrentUser, u"New\\Deeper", &added),
              RegistryResult::Failure);
    EXPECT_EQ(SetNumber(*registry, key, u"n", 5), RegistryResult::Failure);
    EXPECT_EQ(SetNumber(*registry, key, u"fresh", 3), RegistryResult::Failure);
    EXPECT_EQ(registry->DeleteValue(key, u"gone"), RegistryResult::Failure);
    // The key was not deleted in the end, so the handle opened on it must stay usable; the query
    // and the later change go through it.
    EXPECT_EQ(registry->DeleteKey(registry_root::CurrentUser, u"Kept"), RegistryResult::Failure);
    EXPECT_EQ(registry->SaveText(), saved);
    uint32_t type = 0;
    EXPECT_EQ(Query(*registry, key, u"n", &type), std::vector<uint8_t>({1, 0, 0, 0}));
    EXPECT_EQ(registry->OpenKey(registry_root::CurrentUser, u"New", &added), RegistryResult::NotFound);

    // Once the file can be written again, changes go through and last.
    fs::remove(root / "registry.reg");
    EXPECT_EQ(SetNumber(*registry, key, u"n", 7), RegistryResult::Success);
    registry->CloseKey(key);
    Restart();
    ASSERT_EQ(registry->OpenKey(registry_root::CurrentUser, u"Kept", &key), RegistryResult::Success);
    EXPECT_EQ(Query(*registry, key, u"n", &type), std::vector<uint8_t>({7, 0, 0, 0}));
}

// An injected failure is bound to an operation and to the full path of a key, in any case. It
// strikes once, at the first matching call or at the one whose number is given, and later calls go
// through again.
TEST_F(RegistryTest, InjectedFailuresHitTheChosenCallOnly) {
    // Every device starts with the CLSID key.
    RegistryKey clsid = 0;
    ASSERT_EQ(registry->OpenKey(registry_root::ClassesRoot, u"CLSID", &clsid), RegistryResult::Success);
    registry->InjectFailure(RegistryOperation::Open, u"hkey_classes_root\\clsid");
    RegistryKey key = 0;
    EXPECT_EQ(registry->OpenKey(registry_root::ClassesRoot, u"CLSID", &key), RegistryResult::Failure);
    EXPECT_EQ(registry->OpenKey(registry_root::ClassesRoot, u"CLSID", &key), RegistryResult::Success);
    registry->CloseKey(key);

    // The second create of the subkey fails, and creates nothing.
    registry->InjectFailure(RegistryOperation::Create, u"HKEY_CLASSES_ROOT\\CLSID\\{A}\\InprocServer32", 2);
    // The call passes a path relative to clsid, while the failure was set for the full path from
    // the root. This first matching create goes through; the key is then deleted so that the
    // second has something to create.
    EXPECT_EQ(registry->CreateKey(clsid, u"{A}\\InprocServer32", &key), RegistryResult::Success);
    registry->CloseKey(key);
    EXPECT_EQ(registry->DeleteKey(clsid, u"{A}"), RegistryResult::Success);
    EXPECT_EQ(registry->CreateKey(clsid, u"{A}\\InprocServer32", &key), RegistryResult::Failure);
    // The missing parent {A} must not stay behind when the create below it fails.
    EXPECT_EQ(registry->OpenKey(clsid, u"{A}", &key), RegistryResult::NotFound);

    ASSERT_EQ(registry->CreateKey(clsid, u"{B}", &key), RegistryResult::Success);
    registry->InjectFailure(RegistryOperation::Set, u"HKEY_CLASSES_ROOT\\CLSID\\{B}");
    // A second failure waits beside the first, for a path that no call here uses. It must not
    // strike for {B}, and it is still waiting when the failures are cleared below.
    registry->InjectFailure(RegistryOperation::Set, u"HKEY_CLASSES_ROOT\\CLSID\\{Other}");
    EXPECT_EQ(SetNumber(*registry, key, u"n", 1), RegistryResult::Failure);
    uint32_t size = 0;
    EXPECT_EQ(registry->QueryValue(key, u"n", nullptr, nullptr, &size), RegistryResult::NotFound);
    EXPECT_EQ(SetNumber(*registry, key, u"n", 1), RegistryResult::Success);
    registry->ClearInjectedFailures();
    registry->CloseKey(key);
    registry->CloseKey(clsid);
}

TEST_F(RegistryTest, ADamagedFileLoadsWhatCanBeRead) {
    // Good is opened by a line with a carriage return, which is accepted. Of its values a, d and f
    // are taken; b and c have digits that aren't hexadecimal, e lacks its closing quote and g has
    // nine digits where eight fit. The last three key lines are rejected, for an unknown root, an
    // empty part and a missing bracket.
    registry->LoadText("garbage line\n"
                       "\"orphan\"=dword:1\n"
                       "[HKEY_CURRENT_USER\\Good]\r\n"
                       "\"a\"=\"text\"\n"
                       "\"b\"=dword:zz\n"
                       "\"c\"=hex:01,0g\n"
                       "\"d\"=hex(4):01,02\n"
                       "\"e\"=\"unterminated\n"
                       "\"f\"=hex(1):41,00,42,00\n"
                       "\"g\"=dword:123456789\n"
                       "[HKEY_NOWHERE\\Bad]\n"
                       "\"lost\"=dword:1\n"
                       "[HKEY_CURRENT_USER\\a\\\\b]\n"
                       "\"lost\"=dword:1\n"
                       "[HKEY_CURRENT_USER\\Good\n"
                       "\"h\"=dword:00000010\n");
    // A number value of two bytes is kept as its bytes.
    EXPECT_EQ(registry->SaveText(), "Windows Registry Editor Version 5.00\n"
                                    "\n[HKEY_CURRENT_USER\\Good]\n"
                                    "\"a\"=\"text\"\n"
                                    "\"d\"=hex(4):01,02\n"
                                    "\"f\"=\"AB\"\n");
    // Every line that was not taken is named.
    std::vector<std::string> problems = registry->LoadProblems();
    ASSERT_EQ(problems.size(), 9u);
    EXPECT_EQ(problems[0], "line 1: a line outside any key");
    EXPECT_EQ(problems[1], "line 2: a line outside any key");
    EXPECT_EQ(problems[2], "line 5: the value b cannot be read");
    EXPECT_EQ(problems[5], "line 10: the value g cannot be read");
    EXPECT_EQ(problems[6], "line 11: no root key HKEY_NOWHERE");
    EXPECT_EQ(problems[7], "line 13: a key path with an empty or unreadable name");
    EXPECT_EQ(problems[8], "line 15: a key line without its closing bracket");
}

// Values of every type and keys of any name length survive a change and a
// restart exactly as the file held them.
TEST_F(RegistryTest, EveryValueAndKeyOfTheFileIsKeptWhenItIsWrittenAgain) {
    // CreateKey refuses a name of 256 characters, but one of 300 that comes from a file has to be
    // kept.
    const std::string longName(300, 'k');
    const std::string file = "Windows Registry Editor Version 5.00\n"
                             "\n[HKEY_CURRENT_USER\\Kinds]\n"
                             "\"expand\"=hex(2):25,00,41,00,25,00,00,00\n"
                             "\"multi\"=hex(7):61,00,00,00,62,00,00,00,00,00\n"
                             "\"quad\"=hex(b):01,02,03,04,05,06,07,08\n"
                             "\"none\"=hex(0):\n"
                             "\"inner zero\"=hex(1):41,00,00,00,42,00,00,00\n"
                             "\"odd\"=hex(1):41,00,42\n"
                             "\"short number\"=hex(4):01,02\n"
                             "\n[HKEY_CURRENT_USER\\Kinds\\" +
                             longName + "]\n\"x\"=dword:00000001\n";
    // Written while the first device still runs, whose contents then have to give way to this file
    // at the restart.
    std::ofstream(root / "registry.reg", std::ios::binary) << file;
    Restart();
    EXPECT_EQ(registry->LoadReport(), "");
    RegistryKey key = 0;
    // Any change makes the registry write the whole file again. Without it the second restart
    // would only read the file as the test wrote it and prove nothing about writing.
    ASSERT_EQ(registry->CreateKey(registry_root::CurrentUser, u"Other", &key), RegistryResult::Success);
    registry->CloseKey(key);
    Restart();
    std::string saved = registry->SaveText();
    // The comparison starts at the Kinds section, since other keys may stand between it and the
    // heading. From there on the text must match to the byte, including the texts with an inner
    // zero and with an odd number of bytes, which SetValue would not take in that form or which
    // can't be written as plain quoted text.
    EXPECT_NE(saved.find(file.substr(file.find("\n[HKEY_CURRENT_USER\\Kinds]"))), std::string::npos) << saved;
    ASSERT_EQ(registry->OpenKey(registry_root::CurrentUser, u"Kinds", &key), RegistryResult::Success);
    uint32_t type = 0;
    EXPECT_EQ(Query(*registry, key, u"QUAD", &type), std::vector<uint8_t>({1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(type, 0xbu);
    Text name;
    ASSERT_EQ(registry->EnumerateKey(key, 0, &name), RegistryResult::Success);
    EXPECT_EQ(name, FromUtf8(longName));
    registry->CloseKey(key);
}

// What a file holds that cannot be kept (here a key below the deepest level
// the registry allows) is reported, and the file as it was is kept aside
// before the registry writes it again.
TEST_F(RegistryTest, AFileThatCannotBeReadWholeIsKeptAsItWas) {
    std::string deep = "[HKEY_CURRENT_USER";
    for (int i = 0; i < 600; ++i) {
        deep += "\\d";
    }
    const std::string file = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Kept]\n"
                             "\"n\"=dword:00000002\n\n" +
                             deep + "]\n\"lost\"=dword:00000001\n";
    std::ofstream(root / "registry.reg", std::ios::binary) << file;
    Restart();
    EXPECT_EQ(registry->LoadReport(),
              "registry.reg: 1 line(s) could not be read (line 6: a key deeper than 512 "
              "levels); the file as it was is kept in registry.reg.damaged");
    EXPECT_EQ(device->files().ReadFile(u"\\registry.reg.damaged"), file);
    RegistryKey key = 0;
    ASSERT_EQ(registry->OpenKey(registry_root::CurrentUser, u"Kept", &key), RegistryResult::Success);
    // This writes registry.reg again, now without the deep key. The copy kept aside must still
    // hold the file as it was, which is checked after the change.
    EXPECT_EQ(SetNumber(*registry, key, u"n", 3), RegistryResult::Success);
    registry->CloseKey(key);
    EXPECT_EQ(device->files().ReadFile(u"\\registry.reg.damaged"), file);
}

// A FIFO in place of the registry file does not hold up the device's start:
// it reads as no file (and the device starts with the fresh registry).
TEST_F(RegistryTest, AFifoAsTheRegistryFileDoesNotBlockTheStart) {
    // The device has to be gone before its file is replaced. The folder is created if it isn't
    // there, since mkfifo doesn't make the folders above.
    device.reset();
    fs::create_directories(root);
    ASSERT_EQ(::mkfifo((root / "registry.reg").c_str(), 0644), 0);
    // Opening a FIFO to read normally waits until someone opens it to write. The start therefore
    // runs on a thread of its own, so that the test can give it five seconds and report a failure
    // instead of hanging at this point.
    auto started = std::async(std::launch::async, [&] { return MakeDevice(); });
    if (started.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        ADD_FAILURE() << "the start blocked on the FIFO";
        int writer = ::open((root / "registry.reg").c_str(), O_WRONLY | O_NONBLOCK);
        started.wait();
        ::close(writer);
    }
    device = started.get();
    registry = &device->registry();
    RegistryKey key = 0;
    // The CLSID key is what a device starts with when there is no file to read.
    EXPECT_EQ(registry->OpenKey(registry_root::ClassesRoot, u"CLSID", &key), RegistryResult::Success);
    registry->CloseKey(key);
}

// A registry file above the size limit is not read: the device starts
// with a fresh registry and the file is moved aside unread.
TEST_F(RegistryTest, ARegistryFileTooLargeToReadIsMovedAside) {
    device.reset();
    fs::create_directories(root);
    std::ofstream(root / "registry.reg").close();
    // Sets the length to 8 GiB without writing any data, so on file systems with sparse files it
    // takes next to no space.
    fs::resize_file(root / "registry.reg", uint64_t{8} << 30);
    device = MakeDevice();
    registry = &device->registry();
    EXPECT_EQ(registry->LoadReport(),
              "registry.reg is too large to be read; the file as it was is kept in registry.reg.damaged");
    // The full length shows that the file was moved as a whole and not cut short.
    EXPECT_EQ(fs::file_size(root / "registry.reg.damaged"), uint64_t{8} << 30);
    RegistryKey key = 0;
    EXPECT_EQ(registry->OpenKey(registry_root::ClassesRoot, u"CLSID", &key), RegistryResult::Success);
    registry->CloseKey(key);
}

// A batch writes the file once, at its end; a batch whose write fails takes
// all its changes back, and handles opened before it stay usable.
TEST_F(RegistryTest, ABatchOfChangesIsWrittenOnceOrTakenBackWhole) {
    RegistryKey kept = 0;
    ASSERT_EQ(registry->CreateKey(registry_root::CurrentUser, u"Kept", &kept), RegistryResult::Success);
    ASSERT_EQ(SetNumber(*registry, kept, u"n", 1), RegistryResult::Success);
    const std::string before = registry->SaveText();

    registry->BeginBatch();
    RegistryKey added = 0;
    ASSERT_EQ(registry->CreateKey(registry_root::CurrentUser, u"Added\\Deeper", &added),
              RegistryResult::Success);
    ASSERT_EQ(SetNumber(*registry, added, u"m", 2), RegistryResult::Success);
    ASSERT_EQ(SetNumber(*registry, kept, u"n", 5), RegistryResult::Success);
    registry->BeginBatch(); // nested batches end with the outer one
    // The inner batch deletes the value that the outer one has just set to 5, so n is absent once
    // the outer batch has ended. The query near the end of the test relies on this.
    ASSERT_EQ(registry->DeleteValue(kept, u"n"), RegistryResult::Success);
    EXPECT_TRUE(registry->EndBatch());
    // The inner EndBatch reports success, but the file on disk still has the contents from before
    // the outer batch.
    EXPECT_EQ(device->files().ReadFile(u"\\registry.reg"), before);
    const std::string during = registry->SaveText();
    EXPECT_TRUE(registry->EndBatch());
    EXPECT_EQ(device->files().ReadFile(u"\\registry.reg"), during);
    // The variable is used for another key below, so this handle has to be closed here, or it
    // would still count as open at the end.
    registry->CloseKey(added);

    // A folder where the file goes makes the batch's one write fail.
    const std::string committed = registry->SaveText();
    fs::remove(root / "registry.reg");
    fs::create_directory(root / "registry.reg");
    registry->BeginBatch();
    // Within a batch a change reports Success although the file can't be written. Callers learn of
    // the failure only from EndBatch, so its result must not be ignored.
    ASSERT_EQ(SetNumber(*registry, kept, u"n", 9), RegistryResult::Success);
    ASSERT_EQ(registry->CreateKey(registry_root::LocalMachine, u"Fresh", &added), RegistryResult::Success);
    EXPECT_FALSE(registry->EndBatch());
    EXPECT_EQ(registry->SaveText(), committed);
    // Fresh was created in the batch that was taken back, so its handle is dead. The handle kept
    // is older than the batch and goes on working.
    EXPECT_EQ(registry->SetValue(added, u"x", registry_type::Binary, nullptr, 0),
              RegistryResult::InvalidHandle);
    uint32_t size = 0;
    // Neither 9 nor an older number: the state returned to is that of the last batch written, in
    // which n had been deleted.
    EXPECT_EQ(registry->QueryValue(kept, u"n", nullptr, nullptr, &size), RegistryResult::NotFound);
    fs::remove(root / "registry.reg");
    EXPECT_EQ(SetNumber(*registry, kept, u"n", 4), RegistryResult::Success);
    registry->CloseKey(kept);
    EXPECT_EQ(registry->OpenHandleCount(), 0u); // the handle to the taken-back key is gone
}

} // namespace
} // namespace platform
