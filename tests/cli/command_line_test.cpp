// The command line as a user meets it: refusals of bad input with one short line and a non-zero
// exit, output errors, and the help of every subcommand from its option table.
#include <gtest/gtest.h>
#include <unistd.h>
#include <fstream>
#include <filesystem>

#include <cstdio>
#include <string>
#include <sys/wait.h>

#include "cli/command_line.h"
#include "support/cli_runner.h"

namespace zorkan::cli {
namespace {

using test_support::cli;
using test_support::CliRun;

const std::string kTz = std::string(" --tzdata '") + ZORKAN_STAGED_TZDATA_DIR + "'";
const std::string kMoment = " --date 2021-01-16 --time 10:05";

TEST(CommandLine, BadInputIsRefusedWithOneLine) {
    const struct {
        std::string args;
        int status;
        const char* text;
    } cases[] = {
        // Numbers that used to wrap around or overflow.
        {"calendar --date 2021-4294967297-16 --time 10:00" + kTz, 2, "bad --date '2021-4294967297-16'"},
        {"calendar --date 2021-01-16 --time 10:4294967301" + kTz, 2, "bad --time '10:4294967301'"},
        {"calendar --date 2147483647-12-31 --time 10:00" + kTz, 2, "bad --date"},
        {"sun --jd 1e300", 1, "outside the supported range"}, // printed -nan
        {"sun --jd nan", 2, "bad --jd 'nan': expected a decimal number"},
        {"calendar --date 10000-01-01 --time 10:00" + kTz, 1, "outside the supported range"},
        {"terms --from 2021 --to 99999999999", 2, "bad --to"},
        // Times with blanks or signs.
        {"calendar --date 2021-01-16 --time ' 10:05'" + kTz, 2, "bad --time"},
        {"calendar --date 2021-01-16 --time +10:+05" + kTz, 2, "bad --time"},
        {"calendar --date ' 2021-01-16' --time 10:05" + kTz, 2, "bad --date"},
        // Zones the database does not know.
        {"calendar" + kMoment + " --zone europe/moscow" + kTz, 2,
         "unknown time zone 'europe/moscow' (did you mean Europe/Moscow?)"},
        {"calendar" + kMoment + " --zone 'Europe/Moscow '" + kTz, 2, "(did you mean Europe/Moscow?)"},
        {"chart" + kMoment + " --zone Mars/Olympus" + kTz, 2, "unknown time zone 'Mars/Olympus'"},
        {"tz --zone europe/berlin --local '2021-01-01 10:00:00'" + kTz, 2, "did you mean Europe/Berlin?"},
        // A missing database where one is needed.
        {"zones --tzdata /nonexistent", 2, "no time zones in the folder '/nonexistent'"},
        {"tz --zone Europe/Moscow --local '2021-01-01 10:00:00' --tzdata /nonexistent", 2, "no time zones"},
        {"calendar" + kMoment + " --zone Europe/Moscow --tzdata /nonexistent", 2, "no time zones"},
        // Reversed ranges.
        {"terms --from 2022 --to 2021", 2, "--from 2022 is after --to 2021"},
        {"lunar --from 2021-03-01 --to 2021-02-01", 2, "--from 2021-03-01 is after --to 2021-02-01"},
        // Options given twice or out of place.
        {"calendar" + kMoment + " --date 2021-01-17" + kTz, 2, "option --date is given twice"},
        {"tz --local '2021-01-01 10:00:00'" + kTz, 2, "--local needs --zone"},
        {"chart" + kMoment + " --ju 19" + kTz, 2, "bad --ju '19'"},
        {"calendar" + kMoment + " --zone-minutes 1e25" + kTz, 2, "bad --zone-minutes '1e25'"},
        {"calendar" + kMoment + " --zone-minutes -1441" + kTz, 2, "bad --zone-minutes"},
        // Texts that are no numbers, which the window would count as 0 or "+".
        {"calendar" + kMoment + " --zone-minutes \u2212180" + kTz, 2, "bad --zone-minutes '\u2212180'"},
        {"calendar" + kMoment + " --zone-minutes abc" + kTz, 2, "bad --zone-minutes 'abc'"},
        {"calendar" + kMoment + " --zone-minutes nan" + kTz, 2, "bad --zone-minutes 'nan'"},
        {"calendar" + kMoment + " --zone-minutes 0x10" + kTz, 2, "bad --zone-minutes '0x10'"},
        {"chart" + kMoment + " --longitude 37.37E" + kTz, 2, "bad --longitude '37.37E'"},
        {"calendar" + kMoment + " --longitude-sign west" + kTz, 2, "bad --longitude-sign 'west'"},
        // Places the gazetteer does not know, or knows several of; a place with a zone of its own.
        {"calendar" + kMoment + " --place Atlantida" + kTz, 2, "unknown place 'Atlantida'"},
        {"chart" + kMoment + " --place Springfield" + kTz, 2,
         "place 'Springfield' is ambiguous: Springfield, United States of America (Missouri); "},
        {"day --date 2021-01-16 --place Novosibirsk --zone Europe/Moscow" + kTz, 2, "leave out --zone"},
        // Refusals name the reason in English.
        {"calendar" + kMoment + " --longitude 400" + kTz, 1, "correction would reach a day"},
        {"chart" + kMoment + " --ju 0" + kTz, 1, "chart not built: no Ju chosen (--ju)"},
    };
    for (const auto& c : cases) {
        const CliRun r = cli(c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
        EXPECT_EQ(r.err.rfind("zorkan-cli: error: ", 0), 0u) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.text), std::string::npos) << c.args << "\n" << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << c.args << "\n" << r.err; // one line
        if (c.status == 2) {
            EXPECT_EQ(r.out, "") << c.args;
        }
    }
    // The empty zone name is the settings' "no zone": the zone minutes apply.
    EXPECT_EQ(cli("calendar" + kMoment + " --zone '' --zone-minutes -180" + kTz).status, 0);
}

TEST(CommandLine, LongArgumentsAreCutInMessages) {
    const std::string huge(100000, '7');
    for (const std::string& args : {"sun --jd " + huge, "calendar --date " + huge + " --time 10:00",
                                    "calendar --" + huge, huge}) {
        const CliRun r = cli(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_LT(r.err.size(), 300u) << r.err.substr(0, 300);
        EXPECT_NE(r.err.find("(100000 bytes)"), std::string::npos) << r.err.substr(0, 300);
    }
}

// Runs zorkan-cli with its standard output on a full disk; gives the exit status and standard error.
CliRun withFullDisk(const std::string& arguments) {
    return zorkan::test_support::runShell(std::string("'") + ZORKAN_CLI_PATH + "' " + arguments + " 2>&1 >/dev/full");
}

TEST(CommandLine, OutputThatCannotBeWrittenFails) {
    // The long listings stop at the first write that fails (here after the first buffer of output,
    // not after some centuries of terms), and the reason is said once.
    for (const std::string& args :
         {std::string("zones") + kTz, std::string("sun --jd 2451545"), "chart" + kMoment + kTz,
          std::string("terms --from 100 --to 9999"), std::string("lunar --from 0100-01-01 --to 9999-12-31"),
          "find --from 2021-01-01 --to 2021-12-31 --door 開" + kTz, "day --from 2021-01-01 --to 2021-01-31" + kTz,
          "day --from 2021-01-01 --to 2021-01-31 --json" + kTz, "tz" + kTz + " < /dev/zero",
          "chart --moments - --zone Europe/Moscow" + kTz + " < '" + std::string(ZORKAN_FIXTURES_DIR) + "/moments.txt'"}) {
        const CliRun r = withFullDisk(args);
        EXPECT_EQ(r.status, 1) << args;
        EXPECT_EQ(r.out, "zorkan-cli: error: cannot write standard output: No space left on device\n") << args;
    }
}

// The questions tz reads from standard input: a line beyond 64 bytes (an endless one from a
// device among them) is answered with an error naming it and ends the questions (exit 1); lines
// before it are answered as they come.
TEST(CommandLine, ZoneQuestionsHaveALineLimit) {
    const std::string tz = std::string("'") + ZORKAN_CLI_PATH + "' tz" + kTz;
    CliRun r = zorkan::test_support::runShell(tz + " < /dev/zero");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "error: line 1 is longer than 64 bytes; no more lines are read\n");
    r = zorkan::test_support::runShell("printf 'Europe/Moscow\\t2021-06-01 12:00:00\\n%070d\\nEurope/Moscow\\t2021-06-01 12:00:00\\n' 0 | " + tz);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "ok 2021-06-01 09:00:00\nerror: line 2 is longer than 64 bytes; no more lines are read\n");
}

// A time-zone folder another user planted in a shared sticky folder (the working folder here) is
// skipped with a warning naming it; the program's own one answers. Needs root to plant as another.
TEST(CommandLine, PlantedTimeZonesAreSkippedWithAWarning) {
    if (geteuid() != 0) GTEST_SKIP() << "planting as another user needs root";
    namespace fs = std::filesystem;
    const fs::path shared = fs::temp_directory_path() / "zorkan_planted_tzdata";
    fs::remove_all(shared);
    fs::create_directories(shared / "tzdata");
    fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
    std::ofstream((shared / "tzdata" / "tzdata.zi").string()) << "# version evil\nZ Europe/Moscow 7 - XXX\n";
    for (const fs::path& p : {shared / "tzdata", shared / "tzdata" / "tzdata.zi"}) ASSERT_EQ(lchown(p.c_str(), 54321, 54321), 0);
    const CliRun r = zorkan::test_support::runShell("cd '" + shared.string() + "' && '" + ZORKAN_CLI_PATH +
                                                    "' calendar --date 2021-03-21 --time 15:30 --zone Europe/Moscow 2>&1");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("zorkan-cli: warning: skipped \"tzdata\": it lies in a shared folder and belongs to another user"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("utc: 2021-03-21 12:30:00"), std::string::npos) << r.out;
    fs::remove_all(shared);
}

// Every subcommand answers --help with every option of its table (the ring flags of the chart
// among them); the general help lists every subcommand.
TEST(CommandLine, HelpListsEveryOptionOfEverySubcommand) {
    const CliRun general = cli("--help");
    EXPECT_EQ(general.status, 0);
    for (const Subcommand& command : subcommands()) {
        const CommandDescription& description = command.description();
        EXPECT_NE(general.out.find("  " + description.name + " "), std::string::npos) << description.name;
        const CliRun help = cli(description.name + " --help");
        EXPECT_EQ(help.status, 0) << description.name;
        EXPECT_EQ(help.out.rfind("usage: zorkan-cli " + description.name, 0), 0u) << help.out;
        for (const OptionDescription& option : description.options) {
            const std::string head = "  --" + option.name + (option.value.empty() ? "" : " " + option.value) + "  ";
            EXPECT_NE(help.out.find(head), std::string::npos) << description.name << " " << option.name << "\n" << help.out;
        }
        EXPECT_THROW(parseCommandLine({description.name, "--date", "x", "--help"}), HelpRequested);
    }
    const CliRun chart = cli("chart --help");
    for (const char* flag : {"--no-earth-stems", "--outer-pillars", "--fly-stars", "--no-highlight"})
        EXPECT_NE(chart.out.find(flag), std::string::npos) << flag;
}

// --place sets the zone and the longitude as the city's, on every calendar command, and the
// calendar names the place it took.
TEST(CommandLine, PlaceGivesZoneAndLongitude) {
    const struct {
        const char* place;
        const char* same;
        const char* named;
    } cases[] = {
        {"Новосибирск", "--zone Asia/Novosibirsk --longitude 82.56", "Novosibirsk, Russia (Asia/Novosibirsk, longitude +82.56)"},
        {"Novosibirsk", "--zone Asia/Novosibirsk --longitude 82.56", "Novosibirsk, Russia"},
        {"Санкт-Петербург", "--zone Europe/Moscow --longitude 30.19", "Saint Petersburg, Russia"},
        {"'New York'", "--zone America/New_York --longitude 74.00 --longitude-sign -", "New York, United States of America"},
        {"'Springfield, Illinois'", "--zone America/Chicago --longitude 89.39 --longitude-sign -", "(Illinois)"},
    };
    for (const auto& c : cases) {
        for (const char* command : {"calendar", "chart", "interpret --data " ZORKAN_STAGED_TZDATA_DIR "/.."}) {
            const CliRun byPlace = cli(std::string(command) + kMoment + " --place " + c.place + kTz);
            const CliRun byHand = cli(std::string(command) + kMoment + " " + c.same + kTz);
            ASSERT_EQ(byPlace.status, 0) << command << " " << c.place << "\n" << byPlace.err;
            std::string out = byPlace.out;
            if (std::string(command) == "calendar") {
                const size_t line = out.find("\nplace: ");
                ASSERT_NE(line, std::string::npos) << out;
                EXPECT_NE(out.find(c.named, line), std::string::npos) << out.substr(line);
                out.erase(line + 1);
            }
            EXPECT_EQ(out, byHand.out) << command << " " << c.place;
        }
    }
}

// --version gives the version the package carries, the one CMake's project() names.
TEST(CommandLine, VersionIsThePackageVersion) {
    const CliRun version = cli("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("zorkan-cli ") + ZORKAN_PROJECT_VERSION + "\n");
    EXPECT_EQ(version.err, "");
}

TEST(CommandLine, ParsingInProcessChecksEveryValue) {
    const ParsedCommandLine parsed = parseCommandLine({"chart", "--date", "2021-01-16", "--ju", "3", "--gates"});
    EXPECT_EQ(parsed.description->name, "chart");
    EXPECT_EQ(parsed.options.integer("ju", 0, 0, 18), 3);
    EXPECT_TRUE(parsed.options.has("gates"));
    EXPECT_THROW(parseCommandLine({"chart", "--family", "8"}), UsageError);
    EXPECT_THROW(parseCommandLine({"chart", "--gates", "x"}), UsageError);
    // The calendar options, --exact-terms among them, and the ring flags reach every subcommand
    // that builds charts.
    for (const char* name : {"calendar", "chart", "day", "interpret"}) {
        const ParsedCommandLine withTerms = parseCommandLine({name, "--date", "2021-01-16", "--exact-terms"});
        EXPECT_TRUE(withTerms.options.has("exact-terms")) << name;
        EXPECT_EQ(termClockOf(withTerms.options), TermClock::DynamicalTime) << name;
    }
    EXPECT_TRUE(parseCommandLine({"terms", "--from", "2021", "--to", "2021", "--exact-terms"}).options.has("exact-terms"));
    EXPECT_TRUE(parseCommandLine({"day", "--date", "2021-01-16", "--no-doors"}).options.has("no-doors"));
    EXPECT_THROW(parseCommandLine({"day", "--date", "2021-01-16", "--ju", "3"}), UsageError);
    EXPECT_THROW(parseCommandLine({"interpret", "--day-option", "4"}), UsageError);
    EXPECT_THROW(parseCommandLine({"nothing"}), UsageError);
    EXPECT_THROW(parseCommandLine({}), UsageError);
}

} // namespace
} // namespace zorkan::cli
