#include "cli/option_table.h"

#include "calendar/solar_time.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>

namespace zorkan::cli {

std::string shown(const std::string& text) {
    constexpr size_t kShownBytes = 60;
    size_t cut = text.size();
    if (cut > kShownBytes) {
        cut = kShownBytes;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut; // inside a character
    }
    std::string out;
    for (size_t i = 0; i < cut; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        out += c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c);
    }
    if (cut < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}

namespace {

std::string rangeText(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

// Why a value is not of its option's kind, or none when it is.
std::optional<std::string> valueProblem(const OptionDescription& description, const std::string& value) {
    switch (description.kind) {
    case OptionKind::Flag:
    case OptionKind::Text:
    case OptionKind::TextList:
        return std::nullopt;
    case OptionKind::Date:
        if (parseIsoDate(value)) return std::nullopt;
        return "expected a date YYYY-MM-DD";
    case OptionKind::Time:
        if (parseTimeOfDay(value)) return std::nullopt;
        return "expected a time HH:MM or HH:MM:SS";
    case OptionKind::DateTime:
        if (parseIsoDateTime(value)) return std::nullopt;
        return "expected \"YYYY-MM-DD HH:MM:SS\"";
    case OptionKind::Integer: {
        int n = 0;
        const char* end = value.data() + value.size();
        const auto [ptr, ec] = std::from_chars(value.data(), end, n);
        if (ec == std::errc() && ptr == end && n >= description.low && n <= description.high) return std::nullopt;
        return "expected a whole number from " + rangeText(description.low) + " to " + rangeText(description.high);
    }
    case OptionKind::Number: {
        const auto n = parseFixedNumber(value); // finite numbers only
        if (n && *n >= description.low && *n <= description.high) return std::nullopt;
        if (description.low == -std::numeric_limits<double>::max() && description.high == std::numeric_limits<double>::max())
            return std::string("expected a decimal number");
        return "expected a decimal number from " + rangeText(description.low) + " to " + rangeText(description.high);
    }
    }
    return std::nullopt;
}

} // namespace

std::string helpText(const CommandDescription& description) {
    std::string out = "usage: zorkan-cli " + description.name + (description.options.empty() ? "" : " [OPTIONS]") + "\n";
    out += description.summary + "\n";
    if (description.options.empty()) return out;
    out += "options:\n";
    std::vector<std::string> heads;
    size_t width = 0;
    for (const OptionDescription& o : description.options) {
        heads.push_back("--" + o.name + (o.value.empty() ? "" : " " + o.value));
        width = std::max(width, heads.back().size());
    }
    for (size_t i = 0; i < heads.size(); ++i)
        out += "  " + heads[i] + std::string(width - heads[i].size() + 2, ' ') + description.options[i].help + "\n";
    out += "  --help" + std::string(width > 6 ? width - 6 + 2 : 2, ' ') + "this help\n";
    return out;
}

Options::Options(const Args& args, const CommandDescription& description) {
    for (const OptionDescription& option : description.options) declared_.insert(option.name);
    parse(args, description);
}

bool Options::declares(const std::string& name) const { return declared_.count(name) != 0; }

void Options::parse(const Args& args, const CommandDescription& description) {
    for (const std::string& a : args)
        if (a == "--help") throw HelpRequested{helpText(description)};
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.rfind("--", 0) != 0) throw UsageError("unexpected argument '" + shown(a) + "'");
        const std::string name = a.substr(2);
        const auto option = std::find_if(description.options.begin(), description.options.end(),
                                         [&](const OptionDescription& o) { return o.name == name; });
        if (option == description.options.end())
            throw UsageError("unknown option --" + shown(name) + " (see zorkan-cli " + description.name + " --help)");
        if (has(name) && option->kind != OptionKind::TextList) throw UsageError("option --" + name + " is given twice");
        if (option->kind == OptionKind::Flag) {
            flags_.insert(name);
            continue;
        }
        if (i + 1 >= args.size()) throw UsageError("option --" + name + " needs a value " + option->value);
        const std::string& value = args[++i];
        if (const auto problem = valueProblem(*option, value))
            throw UsageError("bad --" + name + " '" + shown(value) + "': " + *problem);
        if (option->kind == OptionKind::TextList) {
            lists_[name].push_back(value);
        } else {
            values_[name] = value;
        }
    }
}

bool Options::has(const std::string& name) const {
    return flags_.count(name) || values_.count(name) || lists_.count(name);
}

std::vector<std::string> Options::values(const std::string& name) const {
    const auto it = lists_.find(name);
    return it == lists_.end() ? std::vector<std::string>{} : it->second;
}

std::optional<std::string> Options::value(const std::string& name) const {
    auto it = values_.find(name);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

std::string Options::required(const std::string& name) const {
    auto v = value(name);
    if (!v) throw UsageError("option --" + name + " is required");
    return *v;
}

int Options::integer(const std::string& name, int fallback, int lo, int hi) const {
    auto v = value(name);
    if (!v) return fallback;
    int n = 0;
    const char* end = v->data() + v->size();
    const auto [ptr, ec] = std::from_chars(v->data(), end, n);
    if (ec == std::errc() && ptr == end && n >= lo && n <= hi) return n;
    throw UsageError("bad --" + name + " '" + shown(*v) + "': expected a whole number from " + std::to_string(lo) +
                     " to " + std::to_string(hi));
}

std::optional<double> Options::number(const std::string& name) const {
    auto v = value(name);
    if (!v) return std::nullopt;
    return parseFixedNumber(*v);
}

std::optional<CivilDate> Options::date(const std::string& name) const {
    auto v = value(name);
    if (!v) return std::nullopt;
    return parseIsoDate(*v);
}

const OptionDescription& jsonOption() {
    static const OptionDescription kOption{"json", OptionKind::Flag, "",
                                           "JSON lines instead of text, one record each (zorkan-cli.schema.json)", 0, 0};
    return kOption;
}

} // namespace zorkan::cli
