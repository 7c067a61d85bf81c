// Many charts in one zorkan-cli process: day --from/--to and chart --moments give what the same
// commands give one moment at a time, and a refused moment leaves no output at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/cli_runner.h"

namespace {

using zorkan::test_support::cli;
using zorkan::test_support::CliRun;
using zorkan::test_support::readFile;
using zorkan::test_support::runShell;

const std::string kTz = std::string("--tzdata '") + ZORKAN_STAGED_TZDATA_DIR + "'";
const std::string kMoscow = "--zone Europe/Moscow --longitude 37.37 " + kTz;
const std::string kBerlin = "--zone Europe/Berlin --longitude 13.24 " + kTz;

// Standard output alone, standard error thrown away.
CliRun cliOut(const std::string& arguments, const std::string& input = "") {
    std::string command = std::string("'") + ZORKAN_CLI_PATH + "' " + arguments + " 2>/dev/null";
    if (!input.empty()) command = "printf '" + input + "' | " + command;
    return runShell(command);
}

std::string tempPath(const std::string& name) { return (std::filesystem::temp_directory_path() / name).string(); }

// 春分 starts on 2021-03-20 at 12:39 Moscow time: the range and the moments cross it.
const std::vector<std::string> kDays = {"2021-03-19", "2021-03-20", "2021-03-21"};
const std::vector<std::string> kMoments = {"2021-03-20 10:30", "2021-03-20 12:30", "2021-03-20 14:30",
                                           "2021-12-31 23:59"};

TEST(DayRange, IsTheDaysOneAfterAnother) {
    for (const std::string form : {"", " --json", " --family 1 --json", " --family 2"}) {
        SCOPED_TRACE(form);
        std::string oneByOne;
        for (const std::string& day : kDays) {
            const CliRun r = cliOut("day --date " + day + " " + kMoscow + form);
            ASSERT_EQ(r.status, 0);
            oneByOne += r.out;
        }
        const CliRun range = cliOut("day --from " + kDays.front() + " --to " + kDays.back() + " " + kMoscow + form);
        ASSERT_EQ(range.status, 0);
        EXPECT_EQ(range.out, oneByOne);
    }
    // One file holds the charts of the whole range: the text files' lines one after another, and an
    // RTF document with the paragraphs of them all.
    const auto paragraphs = [](const std::string& rtf) {
        size_t n = 0;
        for (size_t at = rtf.find("\\par"); at != std::string::npos; at = rtf.find("\\par", at + 1)) ++n;
        return n;
    };
    for (const std::string extension : {".txt", ".rtf"}) {
        std::string oneByOne;
        size_t oneByOneParagraphs = 0;
        for (const std::string& day : kDays) {
            const std::string path = tempPath("zorkan_day_range_one" + extension);
            ASSERT_EQ(cliOut("day --date " + day + " " + kMoscow + " --output '" + path + "'").status, 0);
            oneByOne += readFile(path);
            oneByOneParagraphs += paragraphs(readFile(path));
            std::filesystem::remove(path);
        }
        const std::string path = tempPath("zorkan_day_range_all" + extension);
        const CliRun range =
            cliOut("day --from " + kDays.front() + " --to " + kDays.back() + " " + kMoscow + " --output '" + path + "'");
        ASSERT_EQ(range.status, 0);
        EXPECT_EQ(range.out, "");
        if (extension == std::string(".txt")) {
            EXPECT_EQ(readFile(path), oneByOne);
        }
        EXPECT_EQ(paragraphs(readFile(path)), oneByOneParagraphs);
        std::filesystem::remove(path);
    }
}

TEST(ChartMoments, AreTheChartsOneAfterAnother) {
    std::string input;
    for (const std::string& moment : kMoments) input += moment + "\\n";
    for (const std::string form : {"", " --json", " --family 4 --fly-stars --json"}) {
        SCOPED_TRACE(form);
        std::string oneByOne;
        for (const std::string& moment : kMoments) {
            const CliRun r = cliOut("chart --date " + moment.substr(0, 10) + " --time " + moment.substr(11) + " " +
                                    kMoscow + form);
            ASSERT_EQ(r.status, 0);
            oneByOne += r.out;
        }
        const CliRun batch = cliOut("chart --moments - " + kMoscow + form, input);
        ASSERT_EQ(batch.status, 0);
        EXPECT_EQ(batch.out, oneByOne);
    }
    // From a file, with CR LF and blank lines.
    const std::string list = tempPath("zorkan_moments.txt");
    ASSERT_EQ(runShell("printf '\\n" + kMoments[0] + "\\r\\n\\n" + kMoments[1] + "\\n' > '" + list + "'").status, 0);
    const CliRun fromFile = cliOut("chart --moments '" + list + "' " + kMoscow + " --json");
    EXPECT_EQ(fromFile.status, 0);
    EXPECT_EQ(fromFile.out, cliOut("chart --moments - " + kMoscow + " --json", kMoments[0] + "\\n" + kMoments[1]).out);
    std::filesystem::remove(list);
}

// A refusal inside a batch (a wall-clock time the zone skips among the moments, a date beyond the
// supported ones) names the moment and writes no file; standard output keeps the charts before it.
TEST(Batch, RefusedMomentWritesNoFile) {
    const std::string path = tempPath("zorkan_batch_refused.txt");
    std::filesystem::remove(path);
    struct Case {
        const char* name;
        std::string arguments;
        std::string input;
        std::string named;
        std::string outBefore; // what standard output holds before the refusal
    };
    const std::string firstMoment = cliOut("chart --date 2021-03-27 --time 12:00 " + kBerlin).out;
    const Case cases[] = {
        {"moments", "chart --moments - " + kBerlin, "2021-03-27 12:00\\n2021-03-28 02:30\\n2021-03-29 12:00\\n",
         "line 2, 2021-03-28 02:30", firstMoment},
        {"moments as JSON", "chart --moments - --json " + kBerlin, "2021-03-28 02:30\\n", "line 1, 2021-03-28 02:30", ""},
        {"a single day", "day --date 2021-03-28 --json " + kBerlin, "", "2021-03-28", ""},
        {"beyond the supported dates", "day --from 9999-12-31 --to 10000-01-01 --json " + kMoscow, "", "10000-01-01", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun out = cliOut(c.arguments + " --output '" + path + "'", c.input);
        EXPECT_EQ(out.status, 1);
        if (c.arguments.rfind("chart", 0) == 0) {
            EXPECT_EQ(out.out, c.outBefore);
        } else {
            EXPECT_EQ(out.out, "");
        }
        EXPECT_FALSE(std::filesystem::exists(path));
        const CliRun all = cli(c.arguments, c.input);
        EXPECT_EQ(all.status, 1);
        EXPECT_NE(all.err.find("zorkan-cli: error: " + c.named + ": "), std::string::npos) << all.err;
    }
}

// A range of days across the change to summer time: 2021-03-28 02:10 does not exist in Berlin. The
// other 35 charts are written, the day is named on standard error, and the exit status is 3.
TEST(DayRange, LeavesOutHoursTheZoneSkips) {
    for (const std::string form : {"", " --json"}) {
        SCOPED_TRACE(form);
        const CliRun range = cli("day --from 2021-03-27 --to 2021-03-29 " + kBerlin + form);
        EXPECT_EQ(range.status, 3);
        EXPECT_NE(range.err.find("zorkan-cli: warning: 2021-03-28: the zone skips 02:10; that chart is left out"),
                  std::string::npos)
            << range.err;
        EXPECT_EQ(range.err.find("error"), std::string::npos) << range.err;
        const std::string before = cliOut("day --date 2021-03-27 " + kBerlin + form).out;
        const std::string after = cliOut("day --date 2021-03-29 " + kBerlin + form).out;
        ASSERT_GT(range.out.size(), before.size() + after.size());
        EXPECT_EQ(range.out.substr(0, before.size()), before);
        EXPECT_EQ(range.out.substr(range.out.size() - after.size()), after);
        if (form.empty()) {
            EXPECT_EQ(std::count(range.out.begin(), range.out.end(), '\n'), 35 * 14);
        } else {
            EXPECT_EQ(std::count(range.out.begin(), range.out.end(), '\n'), 35);
            EXPECT_EQ(range.out.find("2021-03-28T02:10"), std::string::npos);
        }
    }
    // Into a file as well; the single day keeps its refusal.
    const std::string path = tempPath("zorkan_day_range_dst.rtf");
    EXPECT_EQ(cliOut("day --from 2021-03-27 --to 2021-03-29 " + kBerlin + " --output '" + path + "'").status, 3);
    EXPECT_TRUE(std::filesystem::exists(path));
    std::filesystem::remove(path);
    EXPECT_EQ(cliOut("day --date 2021-03-28 " + kBerlin + " --output '" + path + "'").status, 1);
    EXPECT_FALSE(std::filesystem::exists(path));
}

// --json --output writes the JSON lines into the file, for every command that has both.
TEST(Batch, JsonOutputWritesJsonIntoTheFile) {
    const std::string path = tempPath("zorkan_json_output.jsonl");
    const std::string at = " --date 2021-03-21 --time 15:30 ";
    struct Case {
        std::string arguments;
        std::string printed; // what standard output holds
    };
    const Case cases[] = {
        {"chart" + at + kMoscow + " --json", cliOut("chart" + at + kMoscow + " --json").out},
        {"day --date 2021-03-21 " + kMoscow + " --json", ""},
        {"day --from 2021-03-21 --to 2021-03-22 " + kMoscow + " --json", ""},
        {"chart --moments - " + kMoscow + " --json", cliOut("chart" + at + kMoscow + " --json").out},
        {"interpret --data '" + std::string(ZORKAN_RESOURCES_DIR) + "'" + at + kMoscow + " --json",
         cliOut("interpret --data '" + std::string(ZORKAN_RESOURCES_DIR) + "'" + at + kMoscow + " --json").out},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        std::filesystem::remove(path);
        const CliRun r = cliOut(c.arguments + " --output '" + path + "'", "2021-03-21 15:30\\n");
        ASSERT_EQ(r.status, 0);
        EXPECT_EQ(r.out, c.printed);
        const std::string saved = readFile(path);
        ASSERT_FALSE(saved.empty());
        EXPECT_EQ(saved.front(), '{');
        EXPECT_EQ(saved.back(), '\n');
        if (!c.printed.empty()) EXPECT_EQ(saved, c.printed);
    }
    std::filesystem::remove(path);
}

// Errors of the command line are English whatever the form.
TEST(Batch, RefusedBuildIsWordedInEnglish) {
    for (const std::string command : {"chart", "interpret"}) {
        const CliRun r = cli(command + " --date 2021-03-21 --time 15:30 --ju 0 --json " + kMoscow);
        EXPECT_EQ(r.status, 1) << command;
        EXPECT_EQ(r.err, "zorkan-cli: error: chart not built: no Ju chosen (--ju)\n") << command;
    }
}

// Every option that shapes a single chart shapes each chart of --moments alike.
TEST(ChartMoments, TakeTheOptionsOfASingleChart) {
    for (const std::string form : {" --formations", " --stem-pairs", " --formations --stem-pairs", " --colour",
                                   " --no-stars --outer-stems"}) {
        SCOPED_TRACE(form);
        std::string oneByOne;
        for (const std::string& moment : kMoments)
            oneByOne += cliOut("chart --date " + moment.substr(0, 10) + " --time " + moment.substr(11) + " " + kMoscow + form).out;
        std::string input;
        for (const std::string& moment : kMoments) input += moment + "\\n";
        const CliRun batch = cliOut("chart --moments - " + kMoscow + form, input);
        EXPECT_EQ(batch.status, 0);
        EXPECT_EQ(batch.out, oneByOne);
    }
}

TEST(Batch, BadArgumentsAndLinesAreRefused) {
    const std::string directory = std::filesystem::temp_directory_path().string();
    const struct {
        std::string arguments;
        std::string input;
        int status;
        std::string message; // a part of standard error
    } cases[] = {
        {"day --from 2021-03-01 " + kMoscow, "", 2, "go together"},
        {"day --to 2021-03-01 --date 2021-03-01 " + kMoscow, "", 2, "go together"},
        {"day --from 2021-03-02 --to 2021-03-01 " + kMoscow, "", 2, "is after"},
        {"day --from 2021-03-01 --to 2021-03-02 --date 2021-03-01 " + kMoscow, "", 2, "take no --date"},
        {"chart --moments - --date 2021-03-01 " + kMoscow, "2021-03-01 10:00\\n", 2, "takes no --date"},
        {"chart --moments - --ju 3 " + kMoscow, "2021-03-01 10:00\\n", 2, "takes no --ju"},
        {"chart --moments - " + kMoscow, "2021-03-01 25:00\\n", 2, "line 1"},
        {"chart --moments - " + kMoscow, "2021-03-01T10:00\\n", 2, "line 1"},
        {"chart --moments - " + kMoscow, "2021-03-01 10:00:00:00:00:00:00:00:00:00:00:00:00:00:00:00:00:00:00\\n", 2,
         "moment on line 1 is longer than 64 bytes"},
        // Named inputs: regular files and pipes only; what cannot be read is a refusal (1).
        {"chart --moments /nonexistent/moments.txt " + kMoscow, "", 1, "No such file"},
        {"chart --moments '" + directory + "' " + kMoscow, "", 1, "Is a directory"},
        {"chart --moments /dev/zero " + kMoscow, "", 1, "no regular file or pipe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const CliRun out = cli(c.arguments, c.input);
        EXPECT_EQ(out.status, c.status);
        EXPECT_EQ(out.out, "");
        EXPECT_NE(out.err.find(c.message), std::string::npos) << out.err;
    }
    EXPECT_NE(cli("chart --moments - " + kMoscow, "2021-03-01 10:00\\nbad\\n").err.find("line 2"), std::string::npos);
    // Endless input: one line without an end is refused at once, without holding it.
    const CliRun zeros = runShell("head -c 100000000 /dev/zero | '" + std::string(ZORKAN_CLI_PATH) + "' chart --moments - " +
                                  kMoscow + " 2>&1 >/dev/null");
    EXPECT_EQ(zeros.status, 2);
    EXPECT_NE(zeros.out.find("longer than 64 bytes"), std::string::npos) << zeros.out;
    // A byte-order mark before the first moment is no part of it.
    EXPECT_EQ(cliOut("chart --moments - " + kMoscow, "\\357\\273\\277" + kMoments[0] + "\\n").out,
              cliOut("chart --moments - " + kMoscow, kMoments[0] + "\\n").out);
}

// More moments than a batch takes are refused with a clear message; the output started long before.
TEST(Batch, CountOfMomentsIsLimited) {
    const CliRun r = runShell("yes '2021-03-21 15:30' | head -n 100001 | '" + std::string(ZORKAN_CLI_PATH) +
                              "' chart --moments - --formations " + kMoscow + " 2>&1 >/dev/null");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("more than 100000 moments (line 100001)"), std::string::npos) << r.out;
}

} // namespace
