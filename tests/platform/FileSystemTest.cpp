/*
 * Tests the device's file system against the real host folder behind it. Tests lay out files,
 * links and FIFOs with std::filesystem below device.root() or beside it, reach them through device
 * paths in files, and often check the outcome on the host again. Refusals are expected as false,
 * an empty optional or an error value. What a test puts beside the root it also removes itself.
 */
#include "platform/FileSystem.h"

#include "platform/Device.h"

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

namespace fs = std::filesystem;

// Makes the parent folders first. The stream is a temporary, so the file is flushed and closed
// when the statement ends and the next line of a test can read all of it.
void WriteHostFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

class FileSystemTest : public ::testing::Test {
  protected:
    // Must stay the first member: files and root are references taken from it during construction.
    Device device;
    FileSystem& files = device.files();
    const fs::path& root = device.root();
};

TEST_F(FileSystemTest, DevicePartsMatchHostNamesWithoutRegardToCase) {
    WriteHostFile(root / "a" / "B.txt", "hello");
    // The spellings cover both separators, a doubled one, a "." part, a path without a leading
    // separator and changed case; all must resolve to the name as the host stores it.
    for (TextView path : {u"\\A\\b.TXT", u"/a/B.txt", u"\\a\\\\b.txt", u"a\\.\\b.txt", u"\\A/b.Txt"}) {
        SCOPED_TRACE(ToUtf8(path));
        EXPECT_EQ(files.HostPath(path), root / "a" / "B.txt");
        EXPECT_EQ(files.ReadFile(path), "hello");
    }
    // Missing parts are taken as written, below the last existing one.
    EXPECT_EQ(files.HostPath(u"\\A\\New\\File.dat"), root / "a" / "New" / "File.dat");
    // A lone separator names the root itself, while an empty path is refused (see the bad paths
    // further down).
    EXPECT_EQ(files.HostPath(u"\\"), root);
}

// A folder held open answers for names spelled as stored what Status
// answers, and leaves every other name, and every link, to Status.
TEST_F(FileSystemTest, AnOpenFolderAgreesWithStatusAndNeverPassesALink) {
    WriteHostFile(root / "Skins" / "blue.sip", "table");
    WriteHostFile(root / "Skins" / "Upper.PNG", "picture");
    // A sibling of the root whose full name begins with the root's own, so a containment check
    // that only compared leading characters would take it for a path inside.
    fs::path outside = root.parent_path() / (root.filename().string() + "-elsewhere");
    WriteHostFile(outside / "secret.png", "secret");
    fs::create_symlink(outside / "secret.png", root / "Skins" / "link.png");
    fs::create_symlink(outside, root / "Linked");

    for (TextView folderPath : {u"\\Skins", u"\\skins"}) {
        SCOPED_TRACE(ToUtf8(folderPath));
        std::optional<FileSystem::Folder> folder = files.OpenFolder(folderPath);
        ASSERT_TRUE(folder);
        // The prefix keeps the spelling the folder was opened with, so in the second round the
        // folder is asked through \skins although the host calls it Skins.
        const Text prefix(folderPath);
        const auto held = folder->Status(prefix + u"\\blue.sip");
        const auto resolved = files.Status(prefix + u"\\blue.sip");
        ASSERT_TRUE(held && resolved);
        EXPECT_EQ(held->path, resolved->path);
        // Equal inode numbers show that both answers describe the same host file, not merely the
        // same path text.
        EXPECT_EQ(held->info.st_ino, resolved->info.st_ino);
        // Another spelling, a link, a missing name, a deeper or foreign path.
        for (const Text& other : {prefix + u"\\upper.png", prefix + u"\\link.png", prefix + u"\\none.png",
                                  prefix + u"\\a\\b.png", Text(u"\\Other\\blue.sip"), prefix + u"\\..\\x"}) {
            SCOPED_TRACE(ToUtf8(other));
            // An empty answer from the folder does not mean that the file is absent: upper.png is
            // refused here, yet files.Status finds it as Upper.PNG below. The link fails in both.
            EXPECT_FALSE(folder->Status(other));
        }
        EXPECT_EQ(files.Status(prefix + u"\\upper.png")->path, root / "Skins" / "Upper.PNG");
        EXPECT_FALSE(files.Status(prefix + u"\\link.png"));
    }
    // Only a real folder opens: a link to a folder, a file and a missing name are each refused.
    EXPECT_FALSE(files.OpenFolder(u"\\Linked"));
    EXPECT_FALSE(files.OpenFolder(u"\\Skins\\blue.sip"));
    EXPECT_FALSE(files.OpenFolder(u"\\Missing"));
    fs::remove_all(outside);
}

TEST_F(FileSystemTest, NamesMatchWithoutRegardToCaseInEveryScript) {
    WriteHostFile(root / "\xCE\xA9mega \xE2\x9C\x93.txt", "omega");                       // Ωmega ✓.txt
    WriteHostFile(root / "\xD0\x96\xD1\x83\xD0\xBA" / "\xF0\x90\x90\x80.ini", "deseret"); // Жук/𐐀.ini
    // The host names are UTF-8 bytes and the device paths UTF-16, so a match needs both conversion
    // and case folding beyond ASCII: U+03C9 has to find the stored U+03A9.
    EXPECT_EQ(files.ReadFile(u"\\\u03C9MEGA \u2713.TXT"), "omega");
    EXPECT_EQ(files.ReadFile(u"\\\u0436\u0423\u041A\\\U00010428.INI"), "deseret");
    // The stored letter takes two UTF-16 units, yet a single ? has to match it, so wildcards count
    // whole characters.
    EXPECT_EQ(files.FindFiles(u"\\\u0436\u0443\u043A\\?.ini").size(), 1u);
    EXPECT_EQ(files.FindFiles(u"\\\u03C9*").size(), 1u);
    EXPECT_TRUE(files.DeleteFile(u"\\\u03C9MEGA \u2713.TXT"));
    EXPECT_FALSE(fs::exists(root / "\xCE\xA9mega \xE2\x9C\x93.txt"));
}

TEST_F(FileSystemTest, PathsThatCouldLeaveTheRootFailWithoutAccess) {
    fs::path outside = root.parent_path() / (root.filename().string() + "-outside");
    WriteHostFile(outside / "secret.txt", "secret");
    fs::create_directories(root / "inside");
    fs::create_symlink(outside, root / "inside" / "link");
    fs::create_symlink(outside / "secret.txt", root / "file-link");
    Text absolute = FromUtf8((outside / "secret.txt").string());
    Text rootSpelled = FromUtf8((root / "inside").string());
    // Any ".." is refused, even in \inside\..\file, which would stay below the root. Links are
    // refused both on the way and as the last part. The text with the zero needs its explicit
    // length of 4, or it would end at \a. A name of 300 characters is longer than the 255 bytes
    // common host file systems allow.
    const Text bad[] = {u"..\\" + FromUtf8(outside.filename().string()) + u"\\secret.txt",
                        u"\\inside\\..\\..\\x",
                        u"\\inside\\..\\file",
                        u"\\inside\\link\\secret.txt",
                        u"\\INSIDE\\LINK",
                        u"\\file-link",
                        u"C:\\secret.txt",
                        u"\\a:b",
                        u"\\a*b",
                        Text(u"\\a\0b", 4),
                        rootSpelled,
                        Text(300, u'x'),
                        u""};
    // Each path goes through lookups, reads and changes alike, so no single operation can skip the
    // path check. Some of these calls would overwrite or delete secret.txt if they followed a
    // link.
    for (const Text& path : bad) {
        SCOPED_TRACE(ToUtf8(path));
        EXPECT_FALSE(files.HostPath(path));
        EXPECT_FALSE(files.ReadFile(path));
        EXPECT_FALSE(files.WriteFile(path, "x"));
        EXPECT_FALSE(files.Exists(path));
        EXPECT_FALSE(files.DeleteFile(path));
        EXPECT_FALSE(files.CreateDirectory(path));
    }
    // An absolute host path is read as a device path inside the root.
    EXPECT_FALSE(files.ReadFile(absolute));
    // rfind with position 0 finds only a match at the start, so this asks whether the resolved
    // path begins with the root.
    EXPECT_EQ(files.HostPath(absolute).value().string().rfind(root.string(), 0), 0u);
    EXPECT_TRUE(files.FindFiles(u"\\inside\\link\\*").empty());
    // Read through the host, not the device, to prove that the writes and deletes tried above
    // never reached the file outside.
    std::ifstream secret(outside / "secret.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(secret), {}), "secret");
    fs::remove_all(outside);
}

TEST_F(FileSystemTest, WriteReplacesWholeFilesAndLeavesNoTemporaries) {
    ASSERT_TRUE(files.CreateDirectory(u"\\Data\\Deep"));
    // The count of 7 carries the zero byte into the string; without it the text would end after
    // "one".
    EXPECT_TRUE(files.WriteFile(u"\\data\\deep\\f.bin", std::string("one\0two", 7)));
    // Another spelling must land on the file already there and keep its stored name. That is why
    // the listing below has to be exactly f.bin: a second F.BIN would show up in it just as a
    // leftover temporary would.
    EXPECT_TRUE(files.WriteFile(u"\\DATA\\DEEP\\F.BIN", "new"));
    EXPECT_EQ(files.ReadFile(u"\\Data\\Deep\\f.bin"), "new");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root / "Data" / "Deep")) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"f.bin"});
    // The new contents arrive as a new file renamed over the old one: a
    // reader of the old file still sees all of it, so no moment exists in
    // which the file is half written.
    std::ifstream reader(root / "Data" / "Deep" / "f.bin", std::ios::binary);
    ASSERT_TRUE(files.WriteFile(u"\\Data\\Deep\\f.bin", "replacement"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(reader), {}), "new");
    EXPECT_EQ(files.ReadFile(u"\\Data\\Deep\\f.bin"), "replacement");
    // No folder is made on the way, and a folder is not a file.
    EXPECT_FALSE(files.WriteFile(u"\\Missing\\f.bin", "x"));
    EXPECT_FALSE(files.WriteFile(u"\\Data", "x"));
    EXPECT_FALSE(files.ReadFile(u"\\Data"));
    EXPECT_FALSE(files.WriteFile(u"\\", "x"));
}

TEST_F(FileSystemTest, ReadOnlyFilesRefuseWritesAndDeletesUntilCleared) {
    ASSERT_TRUE(files.WriteFile(u"\\locked.txt", "keep"));
    EXPECT_EQ(files.GetAttributes(u"\\locked.txt"), file_attribute::Normal);
    ASSERT_TRUE(files.SetAttributes(u"\\LOCKED.TXT", file_attribute::ReadOnly));
    EXPECT_EQ(files.GetAttributes(u"\\locked.txt"), file_attribute::ReadOnly);
    EXPECT_FALSE(files.WriteFile(u"\\locked.txt", "lost"));
    EXPECT_FALSE(files.DeleteFile(u"\\locked.txt"));
    EXPECT_TRUE(files.WriteFile(u"\\source.txt", "s"));
    // The last argument false allows overwriting, so the copy fails because the target is
    // read-only, not because it exists.
    EXPECT_FALSE(files.CopyFile(u"\\source.txt", u"\\locked.txt", false));
    EXPECT_EQ(files.ReadFile(u"\\locked.txt"), "keep");

    // Hidden and 0 are refused and do not clear the read-only state; Normal is what makes the file
    // deletable again.
    EXPECT_FALSE(files.SetAttributes(u"\\locked.txt", file_attribute::Hidden));
    EXPECT_FALSE(files.SetAttributes(u"\\locked.txt", 0));
    ASSERT_TRUE(files.SetAttributes(u"\\locked.txt", file_attribute::Normal));
    EXPECT_TRUE(files.DeleteFile(u"\\locked.txt"));
    EXPECT_FALSE(files.Exists(u"\\locked.txt"));
}

TEST_F(FileSystemTest, FoldersCopiesAndMoves) {
    // One call makes both A and B, unlike WriteFile, which fails when the folder is missing.
    ASSERT_TRUE(files.CreateDirectory(u"\\A\\B"));
    EXPECT_TRUE(files.IsDirectory(u"\\a\\b"));
    EXPECT_EQ(files.GetAttributes(u"\\a"), file_attribute::Directory);
    ASSERT_TRUE(files.WriteFile(u"\\a\\b\\f.txt", "data"));
    EXPECT_FALSE(files.RemoveDirectory(u"\\a\\b")); // not empty
    EXPECT_FALSE(files.DeleteFile(u"\\a\\b"));      // a folder is not a file
    EXPECT_FALSE(files.RemoveDirectory(u"\\"));     // never the root

    // The last argument true means that an existing target is an error: the first copy creates
    // g.txt, the second is refused, and the third overwrites it because it passes false.
    EXPECT_TRUE(files.CopyFile(u"\\a\\b\\f.txt", u"\\a\\g.txt", true));
    EXPECT_FALSE(files.CopyFile(u"\\a\\b\\f.txt", u"\\a\\g.txt", true));
    EXPECT_TRUE(files.CopyFile(u"\\a\\b\\f.txt", u"\\a\\g.txt", false));
    EXPECT_FALSE(files.CopyFile(u"\\a\\missing.txt", u"\\a\\h.txt", false));
    EXPECT_EQ(files.ReadFile(u"\\A\\G.TXT"), "data");

    EXPECT_TRUE(files.MoveFile(u"\\a\\g.txt", u"\\moved.txt"));
    EXPECT_FALSE(files.Exists(u"\\a\\g.txt"));
    EXPECT_FALSE(files.MoveFile(u"\\a\\b\\f.txt", u"\\moved.txt")); // target exists
    // Depends on the refused move above having left its source in place. The folder can go only
    // after this delete, since RemoveDirectory takes empty folders only.
    EXPECT_TRUE(files.DeleteFile(u"\\a\\b\\f.txt"));
    EXPECT_TRUE(files.RemoveDirectory(u"\\A\\B"));
    EXPECT_FALSE(files.IsDirectory(u"\\a\\b"));
}

TEST_F(FileSystemTest, FindFilesMatchesWildcardsWithoutRegardToCase) {
    for (const char* name : {"blue.sip", "Green.SIP", "red.sipx", "README", "a.b.sip"}) {
        WriteHostFile(root / "Skins" / name, "12345");
    }
    fs::create_directories(root / "Skins" / "Folder.sip");
    // The link matches *.sip and points at a real file, but no expected list contains it: searches
    // leave links out.
    fs::create_symlink(root / "Skins" / "blue.sip", root / "Skins" / "link.sip");
    // Keeps the order in which FindFiles returns the entries, so the lists also check sorting
    // without regard to case. Plain byte order would put Folder.sip and Green.SIP ahead of
    // a.b.sip.
    auto names = [&](TextView pattern) {
        std::vector<std::string> out;
        for (const FileEntry& entry : files.FindFiles(pattern)) {
            out.push_back(ToUtf8(entry.name));
        }
        return out;
    };
    using Names = std::vector<std::string>;
    // The pattern has to cover the whole name, so red.sipx does not match *.sip.
    EXPECT_EQ(names(u"\\skins\\*.sip"), (Names{"a.b.sip", "blue.sip", "Folder.sip", "Green.SIP"}));
    // Each ? stands for exactly one character: Green has five, while blue has four, Folder six and
    // a.b three.
    EXPECT_EQ(names(u"\\SKINS\\?????.sip"), (Names{"Green.SIP"}));
    // *.* also matches README, which has no dot, so it means every name.
    EXPECT_EQ(names(u"\\skins\\*.*"),
              (Names{"a.b.sip", "blue.sip", "Folder.sip", "Green.SIP", "README", "red.sipx"}));
    EXPECT_EQ(names(u"\\skins\\readme"), (Names{"README"}));
    EXPECT_EQ(names(u"\\skins\\*x"), (Names{"red.sipx"}));
    EXPECT_TRUE(names(u"\\skins\\*.none").empty());
    EXPECT_TRUE(names(u"\\no-such\\*").empty());
    EXPECT_TRUE(names(u"\\sk*\\*.sip").empty()); // wildcards only in the last part
    EXPECT_TRUE(names(u"\\skins\\").empty());

    auto entries = files.FindFiles(u"\\skins\\*blue*");
    ASSERT_EQ(entries.size(), 1u);
    // The five bytes of "12345" written above.
    EXPECT_EQ(entries[0].size, 5u);
    EXPECT_EQ(entries[0].attributes, file_attribute::Normal);
    auto folder = files.FindFiles(u"\\skins\\folder.sip");
    ASSERT_EQ(folder.size(), 1u);
    EXPECT_EQ(folder[0].attributes, file_attribute::Directory);
}

TEST_F(FileSystemTest, ImportHostFileMakesMissingFolders) {
    fs::path host = root.parent_path() / (root.filename().string() + "-import.bin");
    WriteHostFile(host, "payload");
    // The source is a plain host path and may lie outside the root; only the target is a device
    // path with its limits, which is why ..\y.ttf fails. Unlike WriteFile, an import makes the
    // folders on the way.
    EXPECT_TRUE(files.ImportHostFile(host, u"\\Windows\\Fonts\\x.ttf"));
    EXPECT_EQ(files.ReadFile(u"\\windows\\fonts\\X.TTF"), "payload");
    EXPECT_FALSE(files.ImportHostFile(host.string() + "-missing", u"\\y.ttf"));
    EXPECT_FALSE(files.ImportHostFile(host, u"\\..\\y.ttf"));
    fs::remove(host);
}

// An import is a whole copy of the host file, found again by name without
// regard to case (an ASCII name also matches a host name whose letters only
// fold to ASCII, such as the Kelvin sign's "k"), and replacing that file.
TEST_F(FileSystemTest, ImportHostFileCopiesWholeFilesOverNamesOfAnyCase) {
    fs::path host = root.parent_path() / (root.filename().string() + "-import-large.bin");
    std::string large(300000, '\0');
    for (size_t i = 0; i < large.size(); ++i) {
        // The second term keeps the bytes from repeating every 256: at 0 the value is 0, at 256 it
        // is 1792 + 1, which is 1 as a byte. A lost, doubled or swapped block of the copy
        // therefore shows in the comparison.
        large[i] = static_cast<char>(i * 7 + i / 251);
    }
    WriteHostFile(host, large);
    // Starts as true so that the false expected below can only come from the call having written
    // it.
    bool replaced = true;
    ASSERT_TRUE(files.ImportHostFile(host, u"\\Skins\\Large.BIN", nullptr, &replaced));
    EXPECT_FALSE(replaced);
    EXPECT_EQ(files.ReadFile(u"\\skins\\large.bin"), large);
    EXPECT_EQ(files.FileSize(u"\\SKINS\\LARGE.bin"), large.size());

    WriteHostFile(host, "small");
    ASSERT_TRUE(files.ImportHostFile(host, u"\\SKINS\\large.bin", nullptr, &replaced));
    EXPECT_TRUE(replaced);
    // The replaced file keeps its stored spelling Large.BIN, and its size of 5 shows that nothing
    // of the 300000 earlier bytes remains behind "small".
    EXPECT_EQ(fs::file_size(root / "Skins" / "Large.BIN"), 5u);
    EXPECT_FALSE(fs::exists(root / "Skins" / "large.bin"));

    // The name is split into two literals because a hex escape takes in all hex digits that
    // follow: the "e" of "ey" would otherwise become part of \xAA.
    WriteHostFile(root / "Skins" /
                      "\xE2\x84\xAA"
                      "ey.txt",
                  "kelvin"); // Key.txt with the Kelvin sign
    ASSERT_TRUE(files.ImportHostFile(host, u"\\skins\\key.TXT", nullptr, &replaced));
    EXPECT_TRUE(replaced);
    EXPECT_EQ(files.ReadFile(u"\\skins\\\u212Aey.txt"), "small");
    // A folder has no file size: it gives the same empty answer as a missing file.
    EXPECT_EQ(files.FileSize(u"\\skins"), std::nullopt);
    EXPECT_EQ(files.FileSize(u"\\skins\\missing.txt"), std::nullopt);
    fs::remove(host);
}

// Whatever sits at a path that is not a regular file reads as missing, and
// a FIFO never blocks the reader (if it did, opening the FIFO for writing
// here would free it and the check fails).
TEST_F(FileSystemTest, FilesThatAreNotRegularFilesReadAsMissingWithoutBlocking) {
    fs::create_directories(root / "dir");
    ASSERT_EQ(::mkfifo((root / "fifo.reg").c_str(), 0644), 0);
    WriteHostFile(root / "target.txt", "text");
    fs::create_symlink(root / "target.txt", root / "link.txt");
    struct Case {
        Text path;
        fs::path fifo; // to free a blocked reader
    };
    const Case cases[] = {{u"\\fifo.reg", root / "fifo.reg"}, {u"\\dir", {}}, {u"\\link.txt", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.path));
        // Runs on a thread of its own so that a blocked read can be noticed after five seconds
        // instead of stopping the whole test program.
        auto read = std::async(std::launch::async, [&] { return files.Read(c.path, 1 << 20); });
        if (read.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            ADD_FAILURE() << "the read blocked";
            // Opening the write end lets a reader stuck in open continue. Without that the test
            // could not even end after the failure, since the future from std::async waits for its
            // thread when it is destroyed.
            int writer = ::open(c.fifo.c_str(), O_WRONLY | O_NONBLOCK);
            read.wait();
            ::close(writer);
        }
        HostFileBytes result = read.get();
        EXPECT_FALSE(result.bytes);
        EXPECT_EQ(result.error, HostFileError::Missing);
    }
    std::string reason;
    EXPECT_FALSE(files.ImportHostFile(root / "fifo.reg", u"\\copy.reg", &reason));
    EXPECT_EQ(reason, (root / "fifo.reg").string() + " is missing or not a regular file");
    // /dev/zero never ends, so a copy that started reading it would not finish; it has to be
    // refused by its kind.
    EXPECT_FALSE(files.ImportHostFile("/dev/zero", u"\\zero.bin", &reason));
    EXPECT_EQ(reason, "/dev/zero is missing or not a regular file");
    EXPECT_FALSE(files.Exists(u"\\zero.bin"));
}

// A file above the reader's limit is refused before anything is read, even
// a sparse one far larger than memory.
TEST_F(FileSystemTest, FilesAboveTheLimitAreRefusedUnread) {
    const fs::path huge = root / "huge.ini";
    std::ofstream(huge).close();
    // Sets the length to 8 GiB without writing data. The 64-bit operand is needed because the
    // shift would overflow an int.
    fs::resize_file(huge, uint64_t{8} << 30);
    WriteHostFile(root / "small.ini", std::string(100, 'x'));
    struct Case {
        Text path;
        uint64_t limit;
        HostFileError error;
    };
    // The limit itself is still allowed: 100 bytes pass with a limit of 100 and fail with 99.
    const Case cases[] = {
        {u"\\huge.ini", FileSystem::kDefaultMaxRead, HostFileError::TooLarge},
        {u"\\small.ini", 99, HostFileError::TooLarge},
        {u"\\small.ini", 100, HostFileError::None},
    };
    for (const Case& c : cases) {
        HostFileBytes read = files.Read(c.path, c.limit);
        EXPECT_EQ(read.error, c.error) << ToUtf8(c.path) << " " << c.limit;
        EXPECT_EQ(read.bytes.has_value(), c.error == HostFileError::None);
    }
    // ReadFile is given no limit here, yet it refuses the file as well.
    EXPECT_FALSE(files.ReadFile(u"\\huge.ini"));
}

// Temporary files that an interrupted write left behind go at the next
// write into their folder; a fresh one may belong to a write still running.
TEST_F(FileSystemTest, StaleTemporariesAreRemovedWhenTheFolderIsNextWritten) {
    WriteHostFile(root / "a" / ".quillet-tmp-Old123", "half");
    WriteHostFile(root / "a" / ".quillet-tmp-New456", "half");
    WriteHostFile(root / "b" / ".quillet-tmp-Old789", "half");
    // Dates one file in each folder back by an hour, leaving New456 fresh. After a write into a,
    // only Old123 meets both conditions for removal: old enough and in the folder written.
    fs::last_write_time(root / "a" / ".quillet-tmp-Old123",
                        fs::file_time_type::clock::now() - std::chrono::hours(1));
    fs::last_write_time(root / "b" / ".quillet-tmp-Old789",
                        fs::file_time_type::clock::now() - std::chrono::hours(1));
    ASSERT_TRUE(files.WriteFile(u"\\a\\file.txt", "text"));
    EXPECT_FALSE(fs::exists(root / "a" / ".quillet-tmp-Old123"));
    EXPECT_TRUE(fs::exists(root / "a" / ".quillet-tmp-New456"));
    EXPECT_TRUE(fs::exists(root / "b" / ".quillet-tmp-Old789")) << "only the folder written is cleaned";
}

} // namespace
} // namespace platform
