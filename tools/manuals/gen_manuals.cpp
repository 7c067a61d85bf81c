// Writes the manual pages of zorkan-cli and zorkan and the bash completion of zorkan-cli from the
// command line's own subcommand and option tables, so that they list exactly what the program
// accepts. Run at build time:
//   zorkan_gen_manuals cli VERSION > zorkan-cli.1
//   zorkan_gen_manuals gui VERSION > zorkan.1
//   zorkan_gen_manuals bash-completion > zorkan-cli
#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>

#include "cli/command_line.h"
#include "document/utf8.h"

namespace {

using zorkan::cli::CommandDescription;
using zorkan::cli::OptionDescription;
using zorkan::cli::OptionKind;

// Text for roff: backslashes escaped, every character beyond ASCII as a \[uXXXX] escape (groff's
// default input is Latin-1), and a line never starts with a control character.
std::string roff(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (static_cast<unsigned char>(c) >= 0x80) {
            char escape[16];
            std::snprintf(escape, sizeof escape, "\\[u%04X]", static_cast<unsigned>(zorkan::document::nextCodePoint(text, i)));
            out += escape;
            continue;
        }
        ++i;
        if (c == '\\') out += "\\e";
        else if (c == '-') out += "\\-";
        else out += c;
        if (c == '\n') out += "\\&";
    }
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}

// Help texts are written to be read after the option; the manual page starts them with a capital.
std::string sentence(std::string text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
    if (!text.empty() && text.back() != '.') text += '.';
    return text;
}

void header(const std::string& name, const std::string& version, const std::string& title) {
    std::cout << ".TH " << roff(name == "zorkan-cli" ? "ZORKAN-CLI" : "ZORKAN") << " 1 \"\" \"Zorkan " << version
              << "\" \"" << title << "\"\n";
}

void dataFilesSection() {
    std::cout << ".SH FILES\n"
                 "The time\\-zone sources \\fBtzdata/\\fR, the interpretation texts \\fBmen.int\\fR and "
                 "\\fBsteams.int\\fR and the splash animation \\fBdragon.gif\\fR are looked for, in this order, in the "
                 "working folder, beside the executable, in \\fB../share/zorkan\\fR relative to it and in "
                 "\\fB/usr/share/zorkan\\fR. Where no \\fBtzdata/\\fR folder is found, the time zones are read from "
                 "\\fB/usr/share/zoneinfo/tzdata.zi\\fR of the system.\n";
}

int cliPage(const std::string& version) {
    header("zorkan-cli", version, "User Commands");
    std::cout << ".SH NAME\nzorkan-cli \\- Qi Men Dun Jia charts and their calendar on the command line\n"
                 ".SH SYNOPSIS\n.B zorkan-cli\n.I command\n.RI [ options ]\n.br\n.B zorkan-cli\n"
                 ".I command\n.B \\-\\-help\n.br\n.B zorkan-cli \\-\\-version\n"
                 ".SH DESCRIPTION\n"
                 "\\fBzorkan-cli\\fR is the command-line face of \\fBzorkan\\fR(1): it recomputes the calendar of a "
                 "moment (solar time, solar term, four pillars, Yuan and Ju) and builds the chart as the desktop "
                 "program does, saves the twelve double-hour charts of a day, prints the interpretation of a chart, "
                 "and answers questions about the solar terms, the Sun, the Chinese date and the time zones.\n"
                 ".PP\nOutput is plain \\fIkey\\fB: \\fIvalue\\fR lines, and the chart grid exactly as the window's "
                 "plain-text save writes it.\n"
                 ".SH COMMANDS\n";
    for (const zorkan::cli::Subcommand& command : zorkan::cli::subcommands()) {
        const CommandDescription& d = command.description();
        std::cout << ".SS \"" << roff(d.name) << (d.options.empty() ? "" : " [options]") << "\"\n"
                  << roff(d.summary) << "\n";
        for (const OptionDescription& o : d.options) {
            if (o.value.empty()) std::cout << ".TP\n.B \\-\\-" << roff(o.name) << "\n";
            else std::cout << ".TP\n.BI \"\\-\\-" << roff(o.name) << " \" \"" << roff(o.value) << "\"\n";
            std::cout << roff(sentence(o.help)) << "\n";
        }
    }
    std::cout << ".SH EXIT STATUS\n.TP\n.B 0\nSuccess.\n"
                 ".TP\n.B 1\nThe computation was refused (for example a wall-clock time that the zone skips), or an "
                 "output file could not be written; the output says \\fBerror:\\fR and why.\n"
                 ".TP\n.B 2\nA bad argument: a one-line message on standard error.\n"
                 ".SH EXAMPLES\n"
                 ".nf\n"
                 "zorkan-cli chart \\-\\-date 2021\\-03\\-21 \\-\\-time 15:30 \\-\\-zone Europe/Moscow \\-\\-longitude 37.37\n"
                 "zorkan-cli chart \\-\\-now \\-\\-zone Europe/Moscow \\-\\-output chart.rtf\n"
                 "zorkan-cli day \\-\\-date 2021\\-03\\-21 \\-\\-zone Europe/Moscow \\-\\-output day.rtf\n"
                 "zorkan-cli calendar \\-\\-date 2021\\-02\\-12 \\-\\-time 10:00 \\-\\-zone Europe/Moscow\n"
                 "zorkan-cli terms \\-\\-from 2024 \\-\\-to 2024\n"
                 "zorkan-cli zones\n"
                 ".fi\n";
    dataFilesSection();
    std::cout << ".SH SEE ALSO\n\\fBzorkan\\fR(1); the Russian user guide \\fB/usr/share/doc/zorkan/guide.ru.md\\fR.\n";
    return 0;
}

int guiPage(const std::string& version) {
    header("zorkan", version, "User Commands");
    std::cout << ".SH NAME\nzorkan \\- desktop calculator of Qi Men Dun Jia charts\n"
                 ".SH SYNOPSIS\n.B zorkan\n"
                 ".SH DESCRIPTION\n"
                 "\\fBzorkan\\fR shows the Qi Men Dun Jia (\\[u5947]\\[u9580]\\[u9041]\\[u7532]) chart of a chosen "
                 "moment: it converts the civil time to local solar time, finds the solar term from the Sun's apparent "
                 "longitude, the four pillars, the Yuan and the Ju of the chosen family of methods and lays out the "
                 "nine palaces. Its windows are in Russian, the chart in Chinese characters. Charts can be saved as "
                 "text, coloured RTF or PNG; the twelve charts of a day go into one RTF file.\n"
                 ".PP\nThe program takes no arguments; a second start while it runs shows a message and ends. "
                 "Every computation of the window is also available from \\fBzorkan-cli\\fR(1).\n"
                 ".SH ENVIRONMENT\n.TP\n.B ZORKAN_EXIT_AFTER_FIRST_CHART\n"
                 "When set, the program closes its splash as a click would, prints the first chart's text and ends "
                 "(status 0 when a chart was built): a check that an installed copy works.\n";
    dataFilesSection();
    std::cout << ".TP\n.B ~/.config/Zorkan/calc.conf\nThe settings, written when the program ends.\n"
                 ".SH SEE ALSO\n\\fBzorkan-cli\\fR(1); the Russian user guide "
                 "\\fB/usr/share/doc/zorkan/guide.ru.md\\fR.\n";
    return 0;
}

// The words a value of the option may be completed with, as a bash expression; empty for none.
std::string valueCompletion(const OptionDescription& o) {
    if (o.name == "zone") return "COMPREPLY=($(compgen -W \"$(zorkan-cli zones 2>/dev/null)\" -- \"$cur\"))";
    if (o.kind == OptionKind::Integer && o.high - o.low <= 20) {
        std::string words;
        for (int i = static_cast<int>(o.low); i <= static_cast<int>(o.high); ++i)
            words += (words.empty() ? "" : " ") + std::to_string(i);
        return "COMPREPLY=($(compgen -W \"" + words + "\" -- \"$cur\"))";
    }
    if (o.value == "DIR") return "COMPREPLY=($(compgen -d -- \"$cur\"))";
    if (o.kind == OptionKind::Text && o.value.find("FILE") != std::string::npos) return "COMPREPLY=($(compgen -f -- \"$cur\"))";
    if (o.kind == OptionKind::Text && o.value.find(".txt") != std::string::npos) return "COMPREPLY=($(compgen -f -- \"$cur\"))";
    return "";
}

int bashCompletion() {
    std::string commands;
    for (const zorkan::cli::Subcommand& c : zorkan::cli::subcommands())
        commands += (commands.empty() ? "" : " ") + c.description().name;
    std::cout << "# bash completion for zorkan-cli: subcommands, their options, zone names (zorkan-cli zones).\n"
                 "_zorkan_cli() {\n"
                 "    local cur prev command i\n"
                 "    cur=${COMP_WORDS[COMP_CWORD]}\n"
                 "    prev=${COMP_WORDS[COMP_CWORD-1]}\n"
                 "    if [ \"$COMP_CWORD\" -eq 1 ]; then\n"
                 "        COMPREPLY=($(compgen -W \""
              << commands << " --help --version\" -- \"$cur\"))\n"
                             "        return\n"
                             "    fi\n"
                             "    command=${COMP_WORDS[1]}\n"
                             "    case \"$command\" in\n";
    for (const zorkan::cli::Subcommand& c : zorkan::cli::subcommands()) {
        const CommandDescription& d = c.description();
        std::string options = "--help";
        for (const OptionDescription& o : d.options) options += " --" + o.name;
        std::cout << "    " << d.name << ")\n        case \"$prev\" in\n";
        for (const OptionDescription& o : d.options) {
            if (o.kind == OptionKind::Flag) continue;
            const std::string values = valueCompletion(o);
            std::cout << "        --" << o.name << ") " << (values.empty() ? "COMPREPLY=()" : values) << "; return ;;\n";
        }
        std::cout << "        esac\n"
                     "        COMPREPLY=($(compgen -W \""
                  << options << "\" -- \"$cur\"))\n        ;;\n";
    }
    std::cout << "    esac\n"
                 "}\n"
                 "complete -F _zorkan_cli zorkan-cli\n";
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    const std::string version = argc > 2 ? argv[2] : "";
    if (mode == "cli") return cliPage(version);
    if (mode == "gui") return guiPage(version);
    if (mode == "bash-completion") return bashCompletion();
    std::cerr << "usage: zorkan_gen_manuals cli|gui VERSION | bash-completion\n";
    return 2;
}
