// Finding and loading the source files: a whole folder, one file, or only what one zone needs.
#include <algorithm>
#include <filesystem>
#include <memory>

#include "calendar/tzdb_source.h"
#include "platform/mapped_file.h"

namespace zorkan {
namespace {

// The names `name` leads to through links (through every link of a name, as a full load may settle
// on any of them), at most kMaxLinkChain links away: each name is followed once, so the time is
// linear in the links.
NameSet reachableThroughLinks(const std::unordered_multimap<std::string, std::string>& targets, const std::string& name) {
    NameSet reached{name};
    std::vector<std::string> frontier{name};
    for (int depth = 0; depth < kMaxLinkChain && !frontier.empty(); ++depth) {
        std::vector<std::string> next;
        for (const std::string& from : frontier) {
            const auto [first, last] = targets.equal_range(from);
            for (auto it = first; it != last; ++it) {
                if (reached.insert(it->second).second) next.push_back(it->second);
            }
        }
        frontier = std::move(next);
    }
    return reached;
}

// A source file's bytes, mapped read-only where the system allows (see platform/mapped_file.h).
using SourceFile = platform::MappedFile;

// The regular files of the folder in name order; a missing folder gives none. A single source
// file (the system's tzdata.zi) is read alone.
std::vector<std::unique_ptr<SourceFile>> readFolder(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> files;
    if (fs::is_regular_file(folder, ec)) files.push_back(folder);
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeEc;
        if (it->is_regular_file(typeEc)) files.push_back(it->path());
    }
    std::sort(files.begin(), files.end(),
              [](const fs::path& a, const fs::path& b) { return a.filename() < b.filename(); });
    std::vector<std::unique_ptr<SourceFile>> sources;
    for (const fs::path& file : files) sources.push_back(std::make_unique<SourceFile>(file));
    return sources;
}

} // namespace

TzDatabase TzDatabase::fromSource(const std::string& text) {
    TzDatabase db;
    try {
        db.impl_->parseText(text);
        db.impl_->finish();
    } catch (const std::exception&) {
        db = TzDatabase(); // out of memory on absurd input: an empty database
    }
    return db;
}

TzDatabase TzDatabase::loadFolder(const std::string& folder) {
    TzDatabase db;
    try {
        for (const auto& source : readFolder(folder)) db.impl_->parseText(source->text());
        db.impl_->finish();
    } catch (const std::exception&) {
        db = TzDatabase();
    }
    return db;
}

TzDatabase TzDatabase::loadZone(const std::string& folder, const std::string& name) {
    TzDatabase db;
    try {
        const auto sources = readFolder(folder);
        // Every name the asked one can lead to through links, in one pass over the sources.
        std::unordered_multimap<std::string, std::string> linkTargets;
        for (const auto& source : sources) collectLinks(source->text(), linkTargets);
        const NameSet reachable = reachableThroughLinks(linkTargets, name);
        // Then the zones and links of those names, and last the rule sets their lines name.
        LineFilter zonesAndLinks;
        zonesAndLinks.zones = &reachable;
        zonesAndLinks.links = &reachable;
        for (const auto& source : sources) db.impl_->parseText(source->text(), &zonesAndLinks);
        NameSet ruleNames;
        for (const auto& entry : db.impl_->ruleSetIndex) ruleNames.insert(entry.first);
        LineFilter rules;
        rules.rules = &ruleNames;
        for (const auto& source : sources) db.impl_->parseText(source->text(), &rules);
        db.impl_->finish();
    } catch (const std::exception&) {
        db = TzDatabase();
    }
    return db;
}

} // namespace zorkan
