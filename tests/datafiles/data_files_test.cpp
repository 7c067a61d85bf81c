#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

} // namespace
} // namespace zorkan
