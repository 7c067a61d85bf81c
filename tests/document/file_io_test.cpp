// The atomic file writer and the limited reader, on real files in a temporary folder.
#include <gtest/gtest.h>

#include "document/file_io.h"

#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace zorkan::document;

class FileIo : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/zorkan_file_io_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(dir, ignored);
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    static std::string read(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void put(const std::string& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }
    // Every file of the folder: a failed or finished write leaves no temporary file behind.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static fs::perms mode(const std::string& p) { return fs::status(p).permissions() & fs::perms::mask; }

    fs::path dir;
};

TEST_F(FileIo, CreatesAndReplacesKeepingPermissionBitsAndOtherFiles) {
    const std::string target = path("chart.txt");
    put(path("chart.txt.partial"), "the user's own file");
    ASSERT_TRUE(writeFileAtomically(target, "first"));
    EXPECT_EQ(read(target), "first");
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(mode(target), static_cast<fs::perms>(0666 & ~mask));

    fs::permissions(target, static_cast<fs::perms>(0640));
    const FileStatus replaced = writeFileAtomically(target, std::string("second\0bytes", 12));
    ASSERT_TRUE(replaced) << replaced.message;
    EXPECT_EQ(read(target), std::string("second\0bytes", 12));
    EXPECT_EQ(mode(target), static_cast<fs::perms>(0640));
    EXPECT_EQ(read(path("chart.txt.partial")), "the user's own file");
    EXPECT_EQ(entries(), (std::vector<std::string>{"chart.txt", "chart.txt.partial"}));
}

// Content made while it is written: a producer that gives up leaves the old file and no temporary
// file; a failed write is reported as a failure, not as giving up.
TEST_F(FileIo, StreamedContentIsWrittenWholeOrNotAtAll) {
    const std::string target = path("range.txt");
    put(target, "old");
    const StreamStatus written = writeFileAtomically(target, [](const ByteSink& sink) {
        for (int i = 0; i < 1000; ++i)
            if (!sink("line " + std::to_string(i) + "\n")) return false;
        return true;
    });
    ASSERT_TRUE(written.ok) << written.message;
    EXPECT_EQ(read(target).substr(0, 14), "line 0\nline 1\n");
    put(target, "old");
    const StreamStatus abandoned = writeFileAtomically(target, [](const ByteSink& sink) { return sink("half") && false; });
    EXPECT_FALSE(abandoned.ok);
    EXPECT_TRUE(abandoned.abandoned);
    EXPECT_EQ(read(target), "old");
    EXPECT_EQ(entries(), std::vector<std::string>{"range.txt"});
    if (fs::exists("/dev/full")) {
        // A target that is no regular file is refused before anything is made.
        bool made = false;
        const StreamStatus refused = writeFileAtomically("/dev/full", [&](const ByteSink& sink) { return made = sink("x"); });
        EXPECT_FALSE(made);
        EXPECT_FALSE(refused.ok);
        EXPECT_FALSE(refused.abandoned);
    }
}

TEST_F(FileIo, FollowsSymbolicLinksToTheirFinalTarget) {
    fs::create_directory(dir / "sub");
    put(path("sub/real.rtf"), "old");
    fs::create_symlink("sub/real.rtf", dir / "middle");
    fs::create_symlink(path("middle"), dir / "link.rtf"); // absolute, then relative
    ASSERT_TRUE(writeFileAtomically(path("link.rtf"), "new"));
    EXPECT_TRUE(fs::is_symlink(dir / "link.rtf"));
    EXPECT_TRUE(fs::is_symlink(dir / "middle"));
    EXPECT_EQ(read(path("sub/real.rtf")), "new");

    fs::create_symlink("sub/missing.txt", dir / "dangling");
    ASSERT_TRUE(writeFileAtomically(path("dangling"), "created"));
    EXPECT_EQ(read(path("sub/missing.txt")), "created");

    fs::create_symlink("loop", dir / "loop");
    const FileStatus loop = writeFileAtomically(path("loop"), "x");
    EXPECT_FALSE(loop);
    EXPECT_NE(loop.message.find(std::strerror(ELOOP)), std::string::npos) << loop.message;
}

TEST_F(FileIo, RefusesWithNameAndReasonAndLeavesEverythingAsItWas) {
    put(path("readonly.txt"), "keep me");
    fs::permissions(path("readonly.txt"), static_cast<fs::perms>(0444));
    put(path("linked.txt"), "shared");
    fs::create_hard_link(dir / "linked.txt", dir / "other-name.txt");
    fs::create_directory(dir / "folder");
    ASSERT_EQ(mkfifo(path("fifo").c_str(), 0644), 0);
    const std::vector<std::string> before = entries();

    struct Case {
        std::string name;
        std::string reason; // part of the message besides the name
    };
    const Case cases[] = {
        {"", "имя файла не задано"},
        {path("folder"), std::strerror(EISDIR)},
        {path("folder") + "/", std::strerror(EISDIR)},
        {"/dev/null", "не обычный файл"},
        {path("fifo"), "не обычный файл"},
        {path("readonly.txt"), "только для чтения"},
        {path("linked.txt"), "жёстких ссылок"},
        {path("no-such-folder/chart.txt"), std::strerror(ENOENT)},
    };
    for (const Case& c : cases) {
        const FileStatus status = writeFileAtomically(c.name, "new content");
        EXPECT_FALSE(status) << c.name;
        EXPECT_NE(status.message.find("\"" + c.name + "\""), c.name.empty() ? 0 : std::string::npos) << status.message;
        EXPECT_NE(status.message.find(c.reason), std::string::npos) << status.message;
    }
    EXPECT_EQ(read(path("readonly.txt")), "keep me");
    EXPECT_EQ(read(path("linked.txt")), "shared");
    EXPECT_EQ(fs::hard_link_count(dir / "linked.txt"), 2u);
    EXPECT_EQ(entries(), before);
}

TEST_F(FileIo, UnwritableFolderIsRefusedByName) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
    fs::create_directory(dir / "locked");
    put(path("locked/chart.txt"), "old");
    fs::permissions(dir / "locked", static_cast<fs::perms>(0555));
    const FileStatus status = writeFileAtomically(path("locked/chart.txt"), "new");
    EXPECT_FALSE(status);
    EXPECT_NE(status.message.find(std::strerror(EACCES)), std::string::npos) << status.message;
    EXPECT_NE(status.message.find("папку \"" + path("locked") + "\""), std::string::npos) << status.message;
    EXPECT_NE(status.reason.find("folder \"" + path("locked") + "\""), std::string::npos) << status.reason;
    EXPECT_EQ(read(path("locked/chart.txt")), "old");
}

// Another user's link in a sticky world-writable folder (as in /tmp) is not followed, as the
// kernel's protected_symlinks rule has it; the saver's own link, or the folder owner's, is.
TEST_F(FileIo, PlantedLinkInASharedFolderIsRefused) {
    if (geteuid() != 0) GTEST_SKIP() << "only root can give a link to another user";
    constexpr uid_t kOtherUser = 54321; // a second uid; no account is needed for the rule
    fs::create_directory(dir / "shared");
    ASSERT_EQ(chmod(path("shared").c_str(), 01777), 0);
    put(path("victim.txt"), "the victim's file");
    fs::create_symlink(path("victim.txt"), dir / "shared/chart_evil.txt");
    const std::string link = path("shared/chart_evil.txt");

    ASSERT_EQ(lchown(link.c_str(), kOtherUser, kOtherUser), 0);
    const FileStatus planted = writeFileAtomically(link, "overwritten");
    EXPECT_FALSE(planted);
    EXPECT_NE(planted.reason.find("belongs to another user"), std::string::npos) << planted.reason;
    EXPECT_EQ(read(path("victim.txt")), "the victim's file");
    EXPECT_TRUE(fs::is_symlink(link));

    // The folder's owner planted it: followed.
    ASSERT_EQ(chown(path("shared").c_str(), kOtherUser, kOtherUser), 0);
    ASSERT_TRUE(writeFileAtomically(link, "by the folder's owner"));
    EXPECT_EQ(read(path("victim.txt")), "by the folder's owner");
    // The saver's own link in someone else's sticky folder: followed.
    ASSERT_EQ(lchown(link.c_str(), 0, 0), 0);
    ASSERT_TRUE(writeFileAtomically(link, "by the saver"));
    EXPECT_EQ(read(path("victim.txt")), "by the saver");
    // Not sticky: the rule does not apply.
    ASSERT_EQ(lchown(link.c_str(), kOtherUser, kOtherUser), 0);
    ASSERT_EQ(chown(path("shared").c_str(), 0, 0), 0);
    ASSERT_EQ(chmod(path("shared").c_str(), 0777), 0);
    ASSERT_TRUE(writeFileAtomically(link, "not sticky"));
    EXPECT_EQ(read(path("victim.txt")), "not sticky");
}

TEST_F(FileIo, TemporaryNamesAreShortAndOnlyOurStaleOnesAreRemoved) {
    // The longest name a folder takes: the temporary file's name must not be longer.
    const std::string longest(255, 'n');
    const FileStatus saved = writeFileAtomically(path(longest), "long");
    ASSERT_TRUE(saved) << saved.message;
    EXPECT_EQ(read(path(longest)), "long");

    // What a save killed mid-way left a day ago (ours), today (perhaps a save in progress), and
    // files that only look alike.
    const auto twoDaysOld = [&](const std::string& name) {
        put(path(name), "x");
        const timespec old[2] = {{std::time(nullptr) - 2 * 86400, 0}, {std::time(nullptr) - 2 * 86400, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, path(name).c_str(), old, 0), 0);
    };
    twoDaysOld(".zorkan-a1B2c3");
    twoDaysOld(".zorkan-a1B2c3d");
    twoDaysOld(".chart.txt.Ab12Cd");
    put(path(".zorkan-Zz9Yy8"), "fresh");
    ASSERT_TRUE(writeFileAtomically(path("chart.txt"), "chart"));
    EXPECT_EQ(entries(), (std::vector<std::string>{".chart.txt.Ab12Cd", ".zorkan-Zz9Yy8", ".zorkan-a1B2c3d", "chart.txt",
                                                   longest}));
}

TEST(PrintableName, EscapesWhatWouldBreakOrGarbleAMessage) {
    const struct {
        std::string name;
        std::string shown;
    } cases[] = {
        {"/tmp/Иванов 奇門.txt", "\"/tmp/Иванов 奇門.txt\""},
        {"two\nlines\tand\\", "\"two\\nlines\\tand\\\\\""},
        {"bad\xFF\xC3(\x1B", "\"bad\\xFF\\xC3(\\x1B\""},
        {"\xE0\x80\xAF\xED\xA0\x80", "\"\\xE0\\x80\\xAF\\xED\\xA0\\x80\""}, // overlong '/', a surrogate
        {"cut\xE5\xA5", "\"cut\\xE5\\xA5\""},
    };
    for (const auto& c : cases) EXPECT_EQ(printableName(c.name), c.shown) << c.name;
}

TEST_F(FileIo, ReaderLimitsTheSizeAndReportsFailures) {
    put(path("small.txt"), "\xEF\xBB\xBFok");
    const FileContent small = readFileLimited(path("small.txt"));
    ASSERT_TRUE(small.bytes) << small.message;
    EXPECT_EQ(*small.bytes, "\xEF\xBB\xBFok");

    put(path("limit.txt"), std::string(kMaxLoadedFileBytes, 'x'));
    EXPECT_TRUE(readFileLimited(path("limit.txt")).bytes);
    put(path("big.txt"), std::string(kMaxLoadedFileBytes + 1, 'x'));
    const FileContent big = readFileLimited(path("big.txt"));
    EXPECT_FALSE(big.bytes);
    EXPECT_NE(big.message.find(path("big.txt")), std::string::npos);
    // No regular file is refused before anything is read: a fifo without a writer never blocks.
    ASSERT_EQ(mkfifo(path("fifo").c_str(), 0644), 0);
    for (const std::string& name : {std::string("/dev/zero"), path("fifo")}) {
        const FileContent special = readFileLimited(name);
        EXPECT_FALSE(special.bytes);
        EXPECT_NE(special.reason.find("no regular file"), std::string::npos) << special.reason;
    }

    const FileContent missing = readFileLimited(path("missing.txt"));
    EXPECT_FALSE(missing.bytes);
    EXPECT_NE(missing.message.find(std::strerror(ENOENT)), std::string::npos) << missing.message;
    const FileContent folder = readFileLimited(dir.string());
    EXPECT_NE(folder.message.find(std::strerror(EISDIR)), std::string::npos) << folder.message;
}

} // namespace
