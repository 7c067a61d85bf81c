#include "datafiles/data_files.h"

#include "platform/process.h"

#include <algorithm>
#include <system_error>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zorkan {
namespace fs = std::filesystem;

namespace {

constexpr const char* kTzFolderName = "tzdata";

bool present(const fs::path& p) {
    std::error_code ec;
    return fs::exists(p, ec);
}

// Present and to be trusted; a planted one is noted in `skipped`.
bool usable(const fs::path& p, std::vector<std::string>* skipped) {
    if (!present(p)) return false;
    if (!plantedInSharedFolder(p)) return true;
    if (skipped && std::find(skipped->begin(), skipped->end(), p.string()) == skipped->end())
        skipped->push_back(p.string());
    return false;
}

std::string joined(const fs::path& folder, const std::string& name) {
    return folder.empty() ? name : (folder / name).string();
}

} // namespace

bool plantedInSharedFolder(const fs::path& candidate) {
#ifdef _WIN32
    (void)candidate; // no sticky folders whose entries keep their owners'
    return false;
#else
    struct stat entry {};
    if (lstat(candidate.c_str(), &entry) != 0) return false;
    const fs::path parent = candidate.parent_path();
    struct stat folder {};
    if (stat(parent.empty() ? "." : parent.c_str(), &folder) != 0) return false;
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    return shared && entry.st_uid != geteuid() && entry.st_uid != folder.st_uid;
#endif
}

DataLocations processDataLocations() {
    DataLocations where;
    where.executableFolder = platform::executableFolder();
#ifdef _WIN32
    // A Windows copy keeps its data beside the program (tzdata too): there is no system folder.
    where.systemFolder.clear();
    where.systemTzSource.clear();
#endif
    return where;
}

std::vector<fs::path> dataFolders(const DataLocations& where) {
    std::vector<fs::path> folders{where.workingFolder};
    if (!where.executableFolder.empty()) {
        folders.push_back(where.executableFolder);
        folders.push_back((where.executableFolder / ".." / "share" / "zorkan").lexically_normal());
    }
    if (!where.systemFolder.empty()) folders.push_back(where.systemFolder);
    // The same folder reached twice (the program started in its own folder) is searched once.
    std::vector<fs::path> unique;
    for (const fs::path& f : folders) {
        std::error_code ec;
        const fs::path key = f.empty() ? fs::current_path(ec) : f;
        const bool seen = std::any_of(unique.begin(), unique.end(), [&](const fs::path& u) {
            std::error_code same;
            return fs::equivalent(u.empty() ? fs::current_path(same) : u, key, same);
        });
        if (!seen) unique.push_back(f);
    }
    return unique;
}

std::string findDataFile(const std::string& name, const DataLocations& where, std::vector<std::string>* skipped) {
    for (const fs::path& folder : dataFolders(where)) {
        const std::string candidate = joined(folder, name);
        if (usable(candidate, skipped)) return candidate;
    }
    return name;
}

std::string findDataFolder(std::initializer_list<const char*> names, const DataLocations& where,
                           std::vector<std::string>* skipped) {
    for (const fs::path& folder : dataFolders(where)) {
        if (std::all_of(names.begin(), names.end(), [&](const char* n) { return usable(joined(folder, n), skipped); }))
            return folder.string();
    }
    return {};
}

std::string findTzSource(const DataLocations& where, std::vector<std::string>* skipped) {
    for (const fs::path& folder : dataFolders(where)) {
        const std::string candidate = joined(folder, kTzFolderName);
        std::error_code ec;
        if (fs::is_directory(candidate, ec) && usable(candidate, skipped)) return candidate;
    }
    if (!where.systemTzSource.empty() && present(where.systemTzSource)) return where.systemTzSource.string();
    return kTzFolderName;
}

} // namespace zorkan
