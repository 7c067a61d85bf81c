// The interpret subcommand of zorkan-cli, run as a user would run it, with the fixture data files.
#include <gtest/gtest.h>

#include "support/cli_runner.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

using zorkan::test_support::cli;
using zorkan::test_support::CliRun;

using zorkan::test_support::lines;
using zorkan::test_support::readFile;

std::string withoutCarriageReturns(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

const std::string kFixtures = ZORKAN_FIXTURES_DIR;
const std::string kData = "--data '" + kFixtures + "/interpretation'";
const std::string kTz = std::string("--tzdata '") + ZORKAN_STAGED_TZDATA_DIR + "'";
// 甲子 day, 庚午 hour after a solar correction of -00:29:32; yang 2.
const std::string kMoment = "--date 2021-01-16 --time 12:00 --zone Europe/Moscow --longitude 37.37 " + kTz;
const std::string kFixture = kFixtures + "/interpretation/hour_2021-01-16_1200_moscow.txt";
const std::string kSeparator = "　　　　　　　　　　　　　　　　　　　　　　";

// Regression guard: one whole interpretation in hour mode, with gates, doorways and the outer ring.
TEST(InterpretCli, HourModeMatchesTheCommittedText) {
    const std::string saved = (std::filesystem::temp_directory_path() / "zorkan_interpret_cli_out.txt").string();
    std::filesystem::remove(saved);
    const CliRun r = cli("interpret " + kMoment + " --gates --outer-stems " + kData + " --output '" + saved + "'");
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string expected = readFile(kFixture);
    ASSERT_FALSE(expected.empty()) << kFixture;
    EXPECT_EQ(readFile(saved), expected); // the plain-text save: UTF-8, CR LF after every line
    EXPECT_EQ(r.out, withoutCarriageReturns(expected));
    std::filesystem::remove(saved);
}

TEST(InterpretCli, DayModeAndTheDayOption) {
    CliRun r = cli("interpret " + kMoment + " --family 1 " + kData);
    ASSERT_EQ(r.status, 0) << r.out;
    std::vector<std::string> out = lines(r.out);
    // The day chart, two separator lines, the hour chart of the first day option (拆补法), eight blocks.
    ASSERT_EQ(out.size(), 14u + 2 + 14 + 8 * 3 + 2);
    EXPECT_EQ(out[0], "干支：　　　 日甲子 月己丑 年庚子 　　　　　");
    EXPECT_EQ(out[14], kSeparator);
    EXPECT_EQ(out[15], kSeparator);
    EXPECT_EQ(out[16], "干支：时庚午 日甲子 月己丑 年庚子 生年：　　");
    EXPECT_EQ(out[31], "       Первый дом знака Кань:");
    EXPECT_EQ(out[32], "景加休 Врата 景 над вратами 休.");
    EXPECT_EQ(r.out.find("Пятый дом"), std::string::npos);

    // With the hour chart's entries: nine blocks, the centre with its one entry.
    r = cli("interpret " + kMoment + " --family 1 --with-hour --day-option 2 " + kData);
    ASSERT_EQ(r.status, 0) << r.out;
    out = lines(r.out);
    // The outer ring of stems is off: its general text is said once above the palaces, and the
    // centre, whose one entry reads that ring, is not listed.
    EXPECT_EQ(r.out.find("Пятый дом"), std::string::npos);
    EXPECT_EQ(out[31], "       Пустые места схемы:");
    EXPECT_EQ(out[32], "Общее толкование сочетания стволов (строка 0 файла steams.int).");
    EXPECT_EQ(r.out.find("Общее толкование сочетания стволов", r.out.find(out[32]) + 1), std::string::npos);
    EXPECT_EQ(out[34], "       Первый дом знака Кань:");
    EXPECT_EQ(out[35], "惊加休 Врата 惊 над вратами 休."); // the 置闰法 chart's 惊门 in palace 1
    EXPECT_EQ(out[36], "乙加丙 Ствол 乙 над стволом 丙.");

    // The hour family of the day option is the one built: the chart equals the chart subcommand's.
    const CliRun zhiRun = cli("chart " + kMoment + " --family 5");
    EXPECT_EQ(out[16], lines(zhiRun.out)[0]);
    EXPECT_EQ(out[33], "       ");
}

TEST(InterpretCli, SavedChartInterpretsLikeTheBuiltOne) {
    const std::string saved = (std::filesystem::temp_directory_path() / "zorkan_interpret_cli_test.txt").string();
    ASSERT_EQ(cli("chart " + kMoment + " --gates --outer-stems --output '" + saved + "'").status, 0);
    const CliRun r = cli("interpret --input '" + saved + "' " + kData);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, withoutCarriageReturns(readFile(kFixture)));
    std::filesystem::remove(saved);

    EXPECT_EQ(cli("interpret --input '" + saved + "' --gates " + kData).status, 2);
    const CliRun missing = cli("interpret --input '" + saved + "' " + kData);
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, "zorkan-cli: error: cannot read \"" + saved + "\": No such file or directory\n");
}

// What no chart or data file can be is refused at once with the reason: a fifo (which would block
// for ever), a data file too large to hold (a sparse 100 GB file), a text of more lines than any
// saved chart (which would freeze a view).
TEST(InterpretCli, HostileFilesAreRefused) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / "zorkan_interpret_hostile";
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const char* name : {"men.int", "steams.int"}) fs::copy_file(kFixtures + "/interpretation/" + name, folder / name);
    const std::string fifo = (folder / "fifo.txt").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    std::ofstream((folder / "breaks.txt").string(), std::ios::binary) << std::string(300000, '\n');
    std::ofstream((folder / "wide.txt").string(), std::ios::binary) << std::string(100, 'x') << "\r\n";
    const std::string data = " --data '" + folder.string() + "'";
    const struct {
        std::string args;
        std::string error;
    } cases[] = {
        {"interpret --input '" + fifo + "'" + data, "cannot read \"" + fifo + "\": it is no regular file"},
        {"interpret --input '" + (folder / "breaks.txt").string() + "'" + data, "it has 300000 lines; a saved chart text has at most 168"},
        {"interpret --input '" + (folder / "wide.txt").string() + "'" + data, "a line of it has 100 characters"},
    };
    for (const auto& c : cases) {
        const CliRun r = cli(c.args);
        EXPECT_EQ(r.status, 1) << c.args;
        EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    // The data files: a fifo, then a sparse file far beyond the limit.
    fs::remove(folder / "men.int");
    ASSERT_EQ(mkfifo((folder / "men.int").c_str(), 0644), 0);
    CliRun r = cli("interpret " + kMoment + data);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("men.int\": it is no regular file"), std::string::npos) << r.err;
    fs::remove(folder / "men.int");
    { std::ofstream((folder / "men.int").string()); }
    fs::resize_file(folder / "men.int", std::uintmax_t{100} << 30);
    r = cli("interpret " + kMoment + data);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("men.int\": the file is larger than 4194304 bytes"), std::string::npos) << r.err;
    fs::remove_all(folder);
}

// The data files are read before anything is written: a missing one leaves no output at all.
TEST(InterpretCli, AMissingDataFileWritesNothing) {
    const std::string empty = (std::filesystem::temp_directory_path() / "zorkan_interpret_cli_empty").string();
    std::filesystem::create_directories(empty);
    const std::string saved = (std::filesystem::temp_directory_path() / "zorkan_interpret_cli_empty.txt").string();
    std::filesystem::remove(saved);
    const CliRun r = cli("interpret " + kMoment + " --data '" + empty + "' --output '" + saved + "'");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(std::filesystem::exists(saved));
    EXPECT_EQ(r.err, "zorkan-cli: error: Unable to open file \"" + empty + "/steams.int\": No such file or directory\n");
    std::filesystem::remove_all(empty);
}

// Bytes that are no UTF-8, NUL bytes and bidirectional controls in a data file reach no output:
// each is U+FFFD on standard output, in the saved text and in JSON alike.
TEST(InterpretCli, UnreadableBytesOfDataFilesBecomeReplacementCharacters) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / "zorkan_interpret_bytes";
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::copy_file(kFixtures + "/interpretation/steams.int", folder / "steams.int");
    std::string men = readFile(kFixtures + "/interpretation/men.int");
    const std::string hostile = std::string("\xFF\0\xE2\x80\xAE", 5);
    for (size_t at = men.find("над"); at != std::string::npos; at = men.find("над", at + hostile.size() + 6))
        men.insert(at, hostile);
    std::ofstream((folder / "men.int").string(), std::ios::binary) << men;
    const std::string data = " --data '" + folder.string() + "'";
    const std::string saved = (folder / "saved.txt").string();
    const CliRun text = cli("interpret " + kMoment + data + " --output '" + saved + "'");
    const CliRun json = cli("interpret " + kMoment + data + " --json");
    for (const std::string& output : {text.out, readFile(saved), json.out}) {
        EXPECT_NE(output.find("\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDнад"), std::string::npos);
        EXPECT_EQ(output.find('\0'), std::string::npos);
        EXPECT_EQ(output.find("\xE2\x80\xAE"), std::string::npos);
        EXPECT_EQ(output.find("\xFF"), std::string::npos);
    }
    fs::remove_all(folder);
}

// --output x.rtf saves RTF, as chart --output does; any other name the plain text.
TEST(InterpretCli, OutputByTheNamesExtension) {
    namespace fs = std::filesystem;
    const std::string rtf = (fs::temp_directory_path() / "zorkan_interpret_output.rtf").string();
    const CliRun r = cli("interpret " + kMoment + " " + kData + " --output '" + rtf + "'");
    ASSERT_EQ(r.status, 0);
    const std::string saved = readFile(rtf);
    EXPECT_EQ(saved.rfind("{\\rtf1", 0), 0u);
    EXPECT_NE(saved.find("\\cf"), std::string::npos);
    // Every line of the text is a paragraph of the document.
    size_t paragraphs = 0;
    for (size_t at = saved.find("\\par\n"); at != std::string::npos; at = saved.find("\\par\n", at + 1)) ++paragraphs;
    EXPECT_EQ(paragraphs, lines(r.out).size());
    fs::remove(rtf);
}

} // namespace
