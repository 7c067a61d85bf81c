#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "calendar/tzdb.h"
#include "datafiles/data_files.h"

namespace zorkan {
namespace {

namespace fs = std::filesystem;

// An installed layout in a temporary folder: a working folder, <prefix>/bin (the executable's
// folder), <prefix>/share/zorkan and a stand-in for /usr/share/zorkan.
class DataFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("zorkan-data-files-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        for (const char* f : {"work", "prefix/bin", "prefix/share/zorkan", "system"}) fs::create_directories(root_ / f);
        where_.workingFolder = root_ / "work";
        where_.executableFolder = root_ / "prefix" / "bin";
        where_.systemFolder = root_ / "system";
        where_.systemTzSource = root_ / "none" / "tzdata.zi";
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path put(const std::string& relative) {
        const fs::path p = root_ / relative;
        fs::create_directories(p.parent_path());
        std::ofstream(p) << "x\n";
        return p;
    }

    // A path under the test folder as the lookup gives it: with the system's own separators.
    std::string native(const std::string& relative) const { return (root_ / fs::path(relative).make_preferred()).string(); }

    fs::path root_;
    DataLocations where_;
};

TEST_F(DataFilesTest, FirstFolderHoldingTheFileWinsInSearchOrder) {
    // Each row: the folders that hold "men.int", and which of them must be chosen.
    struct Row {
        std::vector<std::string> holders;
        std::string chosen; // empty: none, the bare name comes back
    };
    const std::vector<Row> rows = {
        {{"work", "prefix/bin", "prefix/share/zorkan", "system"}, "work"},
        {{"prefix/bin", "prefix/share/zorkan", "system"}, "prefix/bin"},
        {{"prefix/share/zorkan", "system"}, "prefix/share/zorkan"},
        {{"system"}, "system"},
        {{}, ""},
    };
    for (const Row& row : rows) {
        for (const char* f : {"work", "prefix/bin", "prefix/share/zorkan", "system"}) fs::remove(root_ / f / "men.int");
        for (const std::string& h : row.holders) put(h + "/men.int");
        const std::string expected = row.chosen.empty() ? "men.int" : native(row.chosen + "/men.int");
        EXPECT_EQ(findDataFile("men.int", where_), expected) << "first holder " << row.chosen;
    }
}

TEST_F(DataFilesTest, TheWorkingFolderIsSearchedByBareNames) {
    // As the process sees it (no working folder given): a file there keeps its relative name.
    where_.workingFolder.clear();
    const fs::path previous = fs::current_path();
    fs::current_path(root_ / "work");
    put("work/dragon.gif");
    put("prefix/bin/dragon.gif");
    put("prefix/bin/steams.int");
    EXPECT_EQ(findDataFile("dragon.gif", where_), "dragon.gif");
    EXPECT_EQ(findDataFile("steams.int", where_), native("prefix/bin/steams.int"));
    // Started in the executable's own folder, that folder is searched once.
    fs::current_path(root_ / "prefix" / "bin");
    EXPECT_EQ(dataFolders(where_).size(), 3u);
    fs::current_path(previous);
}

TEST_F(DataFilesTest, InterpretationFolderMustHoldBothFiles) {
    put("work/men.int");
    put("prefix/share/zorkan/men.int");
    put("prefix/share/zorkan/steams.int");
    EXPECT_EQ(findDataFolder({"men.int", "steams.int"}, where_), native("prefix/share/zorkan"));
    fs::remove(root_ / "prefix/share/zorkan/steams.int");
    EXPECT_EQ(findDataFolder({"men.int", "steams.int"}, where_), ""); // the working folder: its message
}

TEST_F(DataFilesTest, TimeZonesFromAStagedFolderElseTheSystemSourceFile) {
    const fs::path staged = ZORKAN_STAGED_TZDATA_DIR "/tzdata.zi";
    EXPECT_EQ(findTzSource(where_), "tzdata"); // nothing anywhere: the bare name, for its message

    where_.systemTzSource = staged;
    const std::string system = findTzSource(where_);
    EXPECT_EQ(system, staged.string());
    // A single source file is read as a folder of one file, whole or for one zone.
    const TzDatabase one = TzDatabase::loadZone(system, "Europe/Moscow");
    EXPECT_TRUE(one.exists("Europe/Moscow"));
    EXPECT_GT(TzDatabase::loadFolder(system).names().size(), 300u);

    // A staged folder (even an empty one: its own message names it) comes before the system file.
    fs::create_directories(root_ / "prefix/share/zorkan/tzdata");
    EXPECT_EQ(findTzSource(where_), native("prefix/share/zorkan/tzdata"));
    fs::create_directories(root_ / "work/tzdata");
    EXPECT_EQ(findTzSource(where_), native("work/tzdata"));
}

#ifndef _WIN32
// In a sticky world-writable working folder (as /tmp), files and folders another user put there are
// skipped and named; those of the running user or of the folder's owner are used. Needs root to
// give files to other users.
TEST_F(DataFilesTest, DataPlantedByAnotherUserInASharedFolderIsSkipped) {
    if (geteuid() != 0) GTEST_SKIP() << "giving files to another user needs root";
    constexpr uid_t kOther = 54321;
    constexpr uid_t kFolderOwner = 54322;
    const fs::path work = root_ / "work";
    fs::permissions(work, fs::perms::all | fs::perms::sticky_bit);
    put("work/men.int");
    put("work/steams.int");
    put("prefix/bin/men.int");
    put("prefix/bin/steams.int");
    fs::create_directories(work / "tzdata");
    fs::create_directories(root_ / "prefix/bin/tzdata");
    const auto owner = [](const fs::path& p, uid_t uid) { ASSERT_EQ(lchown(p.c_str(), uid, uid), 0) << p; };
    struct Row {
        const char* name;
        uid_t folderOwner;
        uid_t fileOwner;
        bool used;
    };
    const Row rows[] = {
        {"the running user's", 0, 0, true},
        {"another user's", 0, kOther, false},
        {"the folder owner's", kFolderOwner, kFolderOwner, true},
        {"a third user's in another's folder", kFolderOwner, kOther, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        owner(work, row.folderOwner);
        for (const char* entry : {"men.int", "steams.int", "tzdata"}) owner(work / entry, row.fileOwner);
        std::vector<std::string> skipped;
        const std::string menFile = findDataFile("men.int", where_, &skipped);
        const std::string folder = findDataFolder({"men.int", "steams.int"}, where_, &skipped);
        const std::string tz = findTzSource(where_, &skipped);
        const fs::path chosen = row.used ? work : root_ / "prefix/bin";
        EXPECT_EQ(menFile, (chosen / "men.int").string());
        EXPECT_EQ(folder, chosen.string());
        EXPECT_EQ(tz, (chosen / "tzdata").string());
        const std::vector<std::string> named =
            row.used ? std::vector<std::string>{}
                     : std::vector<std::string>{(work / "men.int").string(), (work / "tzdata").string()};
        EXPECT_EQ(skipped, named);
    }
    // Without the sticky bit the folder is nobody's shared place: whatever is there is used.
    fs::permissions(work, fs::perms::owner_all);
    EXPECT_EQ(findDataFile("men.int", where_), (work / "men.int").string());
}
#endif

} // namespace
} // namespace zorkan
