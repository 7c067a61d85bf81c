// The platform layer on the system it was built for: the same cases run on Linux and, cross-built,
// on Windows (under Wine), so that both sides of the file writer, the clock and the process agree.
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/mapped_file.h"
#include "platform/process.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>

namespace fs = std::filesystem;
using zorkan::platform::FileError;
using Kind = zorkan::platform::FileError::Kind;

namespace {

class PlatformFiles : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device seed;
        folder_ = fs::temp_directory_path() / ("zorkan-platform-" + std::to_string(seed()));
        fs::create_directories(folder_);
    }
    void TearDown() override {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(folder_, ec))
            fs::permissions(entry.path(), fs::perms::owner_all, ec);
        fs::remove_all(folder_, ec);
    }
    // A name in the test folder as UTF-8, the form the program passes around.
    std::string path(const std::string& utf8Name) const {
        return zorkan::platform::utf8Path(folder_) + "/" + utf8Name;
    }
    std::optional<std::string> read(const std::string& p, size_t max = 1 << 20) const {
        return zorkan::platform::readRegularFile(p, max).bytes;
    }
    // Entries of the folder: a save leaves nothing but its target behind.
    size_t entries() const {
        return static_cast<size_t>(std::distance(fs::directory_iterator(folder_), fs::directory_iterator{}));
    }
    fs::path folder_;
};

TEST_F(PlatformFiles, WritesNewAndReplacesExistingFilesWithExactBytesAndNoLeftovers) {
    const std::string bytes("line\r\nsecond\n\0end", 17);
    const std::string target = path("chart.txt");
    EXPECT_FALSE(zorkan::platform::replaceFile(target, "old"));
    EXPECT_FALSE(zorkan::platform::replaceFile(target, bytes));
    EXPECT_EQ(read(target), bytes);
    EXPECT_EQ(entries(), 1u);
    EXPECT_FALSE(zorkan::platform::replaceFile(target, ""));
    EXPECT_EQ(read(target), "");
}

TEST_F(PlatformFiles, NamesInCyrillicAndChineseReachTheSystemIntact) {
    const std::string name = "Расклад 奇門 2024.txt";
    ASSERT_FALSE(zorkan::platform::replaceFile(path(name), "x"));
    EXPECT_EQ(read(path(name)), "x");
    const fs::directory_entry only = *fs::directory_iterator(folder_);
    EXPECT_EQ(zorkan::platform::utf8Path(only.path().filename()), name);
    EXPECT_EQ(zorkan::platform::utf8Path(zorkan::platform::pathFromUtf8(path(name))), path(name));
}

TEST_F(PlatformFiles, RefusesWhatNoSaveMayReplace) {
    const std::string folderTarget = path("sub");
    fs::create_directory(folderTarget);
    auto failure = zorkan::platform::replaceFile(folderTarget, "x");
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->error, EISDIR);

    const std::string missing = path("no-such-folder/a.txt");
    failure = zorkan::platform::replaceFile(missing, "x");
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->error, ENOENT);

    const std::string readOnly = path("read-only.txt");
    ASSERT_FALSE(zorkan::platform::replaceFile(readOnly, "keep"));
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    failure = zorkan::platform::replaceFile(readOnly, "x");
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, Kind::ReadOnly);
    EXPECT_EQ(read(readOnly), "keep");

    const std::string linked = path("linked.txt");
    ASSERT_FALSE(zorkan::platform::replaceFile(linked, "shared"));
    std::error_code ec;
    fs::create_hard_link(linked, path("second-name.txt"), ec);
    if (!ec) {
        failure = zorkan::platform::replaceFile(linked, "x");
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->kind, Kind::HardLinks);
        EXPECT_EQ(failure->count, 2u);
        EXPECT_EQ(read(path("second-name.txt")), "shared");
    }
}

// A link the saver made itself: followed on POSIX systems (the link stays, its target gets the
// content); refused on Windows, which has no sticky folders to tell whose link it is.
TEST_F(PlatformFiles, SymbolicLinkToTheTarget) {
    const std::string target = path("target.txt");
    const std::string link = path("link.txt");
    ASSERT_FALSE(zorkan::platform::replaceFile(target, "old"));
    std::error_code ec;
    fs::create_symlink(target, link, ec);
    if (ec) GTEST_SKIP() << "no symbolic links here: " << ec.message();
    const auto failure = zorkan::platform::replaceFile(link, "new");
#ifdef _WIN32
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind, Kind::ReparsePoint);
    EXPECT_EQ(read(target), "old");
#else
    EXPECT_FALSE(failure);
    EXPECT_EQ(read(target), "new");
    EXPECT_TRUE(fs::is_symlink(link));
#endif
}

TEST_F(PlatformFiles, ReadsRegularFilesUpToTheLimitOnly) {
    const std::string file = path("data.int");
    ASSERT_FALSE(zorkan::platform::replaceFile(file, std::string(100, 'a')));
    EXPECT_EQ(read(file, 100), std::string(100, 'a'));
    const auto tooLarge = zorkan::platform::readRegularFile(file, 99);
    EXPECT_FALSE(tooLarge.bytes);
    EXPECT_EQ(tooLarge.error.kind, Kind::TooLarge);

    const auto missing = zorkan::platform::readRegularFile(path("missing"), 100);
    EXPECT_EQ(missing.error.error, ENOENT);
    const auto folder = zorkan::platform::readRegularFile(zorkan::platform::utf8Path(folder_), 100);
    EXPECT_EQ(folder.error.error, EISDIR);
#ifdef _WIN32
    const std::string device = "NUL";
#else
    const std::string device = "/dev/null";
#endif
    EXPECT_EQ(zorkan::platform::readRegularFile(device, 100).error.kind, Kind::NotRegular);

    const zorkan::platform::MappedFile mapped(zorkan::platform::pathFromUtf8(file));
    EXPECT_EQ(mapped.text(), std::string(100, 'a'));
    EXPECT_TRUE(zorkan::platform::MappedFile(zorkan::platform::pathFromUtf8(path("missing"))).text().empty());
}

// Zones given by TZ in the form both C libraries read ("XYZ-3" is three hours east of Greenwich):
// the offset's sign and size, and local fields that are UTC moved by it.
TEST(PlatformClock, LocalOffsetFollowsTheZone) {
    const char* saved = std::getenv("TZ");
    const std::string restore = saved ? saved : "";
    const auto setZone = [](const std::string& zone) {
#ifdef _WIN32
        _putenv_s("TZ", zone.c_str());
        _tzset();
#else
        setenv("TZ", zone.c_str(), 1);
        tzset();
#endif
    };
    struct Case {
        const char* zone;
        long offsetSeconds;
    };
    for (const Case c : {Case{"MSK-3", 3 * 3600}, Case{"IST-5:30", 5 * 3600 + 1800}, Case{"EST+5", -5 * 3600},
                         Case{"UTC0", 0}}) {
        setZone(c.zone);
        const std::time_t before = std::time(nullptr);
        const zorkan::platform::LocalClock clock = zorkan::platform::localClockNow();
        EXPECT_EQ(clock.utcOffsetSeconds, c.offsetSeconds) << c.zone;
        std::tm utc{};
#ifdef _WIN32
        gmtime_s(&utc, &before);
#else
        gmtime_r(&before, &utc);
#endif
        const int localMinutes = clock.local.tm_hour * 60 + clock.local.tm_min;
        const int expected = ((utc.tm_hour * 60 + utc.tm_min + c.offsetSeconds / 60) % 1440 + 1440) % 1440;
        EXPECT_LE(((localMinutes - expected) % 1440 + 1440) % 1440, 1) << c.zone;
    }
    if (saved) setZone(restore);
    else {
#ifdef _WIN32
        _putenv_s("TZ", "");
        _tzset();
#else
        unsetenv("TZ");
        tzset();
#endif
    }
}

TEST(PlatformProcess, KnowsItsOwnFolderAndArguments) {
    // The tests run from the folder the build stages the time zones into.
    EXPECT_TRUE(fs::is_directory(zorkan::platform::executableFolder() / "tzdata"));
    char name[] = "program";
    char argument[] = "--zone";
    char* argv[] = {name, argument, nullptr};
    const auto arguments = zorkan::platform::utf8Arguments(2, argv);
    ASSERT_FALSE(arguments.empty());
#ifndef _WIN32
    EXPECT_EQ(arguments, (std::vector<std::string>{"program", "--zone"}));
#endif
}

} // namespace
