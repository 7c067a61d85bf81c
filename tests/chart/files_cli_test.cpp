// Files written by zorkan-cli: the chart as RTF, the twelve charts of a day, and the refusals of
// the atomic writer, run as a user would run them.
#include <gtest/gtest.h>

#include <cstdio>

#include "document/plain_text.h"
#include "document/rtf.h"
#include "support/cli_runner.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using zorkan::test_support::cli;
using zorkan::test_support::CliRun;
using namespace zorkan::document;

const std::string kTz = std::string("--tzdata '") + ZORKAN_STAGED_TZDATA_DIR + "'";
const std::string kMoment = "--date 2021-01-16 --time 12:00 --zone Europe/Moscow --longitude 37.37 " + kTz;
const std::string kDay = "--date 2021-03-21 --zone Europe/Moscow --longitude 37.37 " + kTz;

std::string readFile(const fs::path& path) { return zorkan::test_support::readFile(path.string()); }

void writeFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

class FilesCli : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/zorkan_files_cli_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string at(const std::string& name) const { return (dir / name).string(); }
    fs::path dir;
};

TEST_F(FilesCli, ChartAsRtfHoldsTheTextChartWithItsColours) {
    ASSERT_EQ(cli("chart " + kMoment + " --output '" + at("c.txt") + "'").status, 0);
    const CliRun r = cli("chart " + kMoment + " --output '" + at("c.RTF") + "'");
    ASSERT_EQ(r.status, 0) << r.out;
    RtfReadResult rtf = readRtf(readFile(dir / "c.RTF"));
    ASSERT_TRUE(rtf.text) << rtf.error;
    // The caption first (three lines and an empty one), then the chart as the text file holds it.
    constexpr size_t kCaptionLines = 4;
    const std::vector<std::string> lines = rtf.text->lines();
    ASSERT_GT(lines.size(), kCaptionLines);
    EXPECT_EQ(lines[0], "16.01.2021 12:00 · пояс Europe/Moscow · долгота +37.37");
    EXPECT_EQ(lines[1].rfind("拆补法 · 小寒 · ", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind("格局: ", 0), 0u) << lines[2];
    EXPECT_EQ(std::vector<std::string>(lines.begin() + kCaptionLines, lines.end()), splitLines(readFile(dir / "c.txt")));
    rtf.text->paragraphs.erase(rtf.text->paragraphs.begin(), rtf.text->paragraphs.begin() + kCaptionLines);
    bool highlighted = false, maroon = false;
    for (const Paragraph& p : rtf.text->paragraphs) {
        EXPECT_EQ(p.alignment, Alignment::Centre);
        for (const zorkan::document::Run& run : p.runs) {
            EXPECT_EQ(run.style.family, "SimHei");
            EXPECT_TRUE(run.style.bold);
            EXPECT_EQ(run.style.halfPoints, 36);
            highlighted = highlighted || run.style.background == Colour{255, 255, 0};
            maroon = maroon || run.style.colour == Colour{128, 0, 0};
        }
    }
    EXPECT_TRUE(highlighted);
    EXPECT_TRUE(maroon);
}

TEST_F(FilesCli, DayWritesTheTwelveChartsInOrder) {
    CliRun r = cli("day " + kDay + " --output '" + at("day.rtf") + "'");
    ASSERT_EQ(r.status, 0) << r.out;
    r = cli("day " + kDay + " --output '" + at("day.txt") + "'");
    ASSERT_EQ(r.status, 0) << r.out;
    const RtfReadResult rtf = readRtf(readFile(dir / "day.rtf"));
    ASSERT_TRUE(rtf.text) << rtf.error;
    const std::string text = readFile(dir / "day.txt");
    const std::vector<std::string> lines = splitLines(text);
    // In the RTF each chart follows its caption, which names its time; the text file holds the
    // charts alone, as the loader reads them.
    constexpr size_t kCaptionLines = 4;
    const std::vector<std::string> rtfLines = rtf.text->lines();
    ASSERT_EQ(rtfLines.size(), 12u * (kCaptionLines + 14u));
    for (size_t k = 0; k < 12; ++k) {
        char time[8];
        std::snprintf(time, sizeof time, "%02zu:10", 2 * k);
        EXPECT_NE(rtfLines[k * (kCaptionLines + 14)].find(time), std::string::npos) << rtfLines[k * (kCaptionLines + 14)];
        EXPECT_EQ(std::vector<std::string>(rtfLines.begin() + k * (kCaptionLines + 14) + kCaptionLines,
                                           rtfLines.begin() + (k + 1) * (kCaptionLines + 14)),
                  std::vector<std::string>(lines.begin() + k * 14, lines.begin() + (k + 1) * 14));
    }
    ASSERT_EQ(lines.size(), 12u * 14u);
    EXPECT_EQ(text, plainTextBytes(lines)); // CR LF after each line, nothing else
    std::string pillars;
    for (size_t k = 0; k < 12; ++k) {
        ASSERT_EQ(lines[k * 14].rfind("干支：时", 0), 0u) << lines[k * 14];
        pillars += lines[k * 14].substr(12, 6); // the hour pillar: two ideographs after 干支：时
    }
    EXPECT_EQ(pillars, "壬子癸丑甲寅乙卯丙辰丁巳戊午己未庚申辛酉壬戌癸亥");
    // Printed without --output; a time is refused.
    r = cli("day " + kDay);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, text.empty() ? "" : [&] {
        std::string lf;
        for (const std::string& line : lines) lf += line + "\n";
        return lf;
    }());
    EXPECT_EQ(cli("day " + kDay + " --time 10:00").status, 2);
}

TEST_F(FilesCli, OutputRefusalsKeepFilesAndFail) {
    writeFile(dir / "readonly.txt", "keep");
    fs::permissions(dir / "readonly.txt", static_cast<fs::perms>(0444));
    writeFile(dir / "linked.txt", "shared");
    fs::create_hard_link(dir / "linked.txt", dir / "other.txt");
    fs::create_directory(dir / "folder");
    struct Case {
        std::string output;
        std::string reason;
    };
    const Case cases[] = {
        {at("folder"), "Is a directory"},
        {"", "no file name was given"},
        {"/dev/null", "no regular file"},
        {at("readonly.txt"), "read-only"},
        {at("linked.txt"), "hard links"},
        {at("missing/c.txt"), "No such file or directory"},
    };
    for (const Case& c : cases) {
        for (const std::string& command : {"chart " + kMoment, "day " + kDay}) {
            const CliRun r = cli(command + " --output '" + c.output + "'");
            EXPECT_EQ(r.status, 1) << c.output;
            EXPECT_EQ(r.err.rfind("zorkan-cli: error: cannot save \"" + c.output + "\": ", 0), 0u) << r.err;
            EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        }
    }
    EXPECT_EQ(readFile(dir / "readonly.txt"), "keep");
    EXPECT_EQ(readFile(dir / "linked.txt"), "shared");
    EXPECT_EQ(fs::hard_link_count(dir / "linked.txt"), 2u);
}

// A command that fails writes no file: the one named keeps what it held.
TEST_F(FilesCli, FailedCommandsLeaveTheOutputAlone) {
    writeFile(dir / "keep.txt", "the user's file");
    const std::string data = "--data '" + at("no-data") + "'";
    const struct {
        std::string args;
        std::string error;
    } cases[] = {
        {"chart --date 2021-06-01 --time 12:00 --ju 0 " + kTz, "chart not built: no Ju chosen"},
        {"interpret " + kMoment + " --ju 0 --data '" + std::string(ZORKAN_FIXTURES_DIR) + "/interpretation'",
         "chart not built: no Ju chosen"},
        {"interpret " + kMoment + " " + data, "Unable to open file"},
        {"day --date 10000-01-01 " + kTz, "outside the supported range"},
        {"chart --date 2021-06-01 --time 12:00 --zone-minutes abc " + kTz, "bad --zone-minutes"},
    };
    for (const auto& c : cases) {
        const CliRun r = cli(c.args + " --output '" + at("keep.txt") + "'");
        EXPECT_NE(r.status, 0) << c.args;
        EXPECT_NE(r.err.find(c.error), std::string::npos) << c.args << "\n" << r.err;
        EXPECT_EQ(readFile(dir / "keep.txt"), "the user's file") << c.args;
    }
}

TEST_F(FilesCli, OutputFollowsLinksAndLeavesOtherFilesAlone) {
    writeFile(dir / "target.txt", "old");
    fs::create_symlink("target.txt", dir / "link.txt");
    writeFile(dir / "chart.txt.partial", "the user's file");
    fs::permissions(dir / "target.txt", static_cast<fs::perms>(0604));
    ASSERT_EQ(cli("chart " + kMoment + " --output '" + at("link.txt") + "'").status, 0);
    ASSERT_EQ(cli("chart " + kMoment + " --output '" + at("chart.txt") + "'").status, 0);
    EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
    EXPECT_EQ(readFile(dir / "target.txt"), readFile(dir / "chart.txt"));
    EXPECT_EQ(fs::status(dir / "target.txt").permissions() & fs::perms::mask, static_cast<fs::perms>(0604));
    EXPECT_EQ(readFile(dir / "chart.txt.partial"), "the user's file");
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++entries;
    EXPECT_EQ(entries, 4u); // no temporary file left behind
}

} // namespace
