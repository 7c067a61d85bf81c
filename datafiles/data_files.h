// Where the program finds the files it reads by name ("tzdata", "men.int", "steams.int",
// "dragon.gif"): the working folder first, as a copy started in the build folder expects; then
// beside the executable; then "../share/zorkan" relative to it (an installed prefix); then
// "/usr/share/zorkan". Time zones fall back on the system's "/usr/share/zoneinfo/tzdata.zi".
// Nothing here reads a file: a name found nowhere is given back bare, so that the reader's own
// message about the missing file is shown as before.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace zorkan {

// The places searched, given explicitly so that tests need not move the process.
struct DataLocations {
    std::filesystem::path workingFolder;    // empty: the process's working folder
    std::filesystem::path executableFolder; // empty: not known, skipped with the prefix folder
    std::filesystem::path systemFolder = "/usr/share/zorkan";
    std::filesystem::path systemTzSource = "/usr/share/zoneinfo/tzdata.zi";
};

// The places of this process: its working folder and the folder of its executable.
DataLocations processDataLocations();

// The folders searched, in order, without repeats (the working folder as an empty path).
std::vector<std::filesystem::path> dataFolders(const DataLocations& where);

// Data planted by another user is not trusted: in a folder that every user may write into and
// that keeps each entry its owner's (sticky and world-writable, as /tmp), a file or folder is used
// only when it belongs to the user running the program or to the folder's owner, as the kernel's
// protected_symlinks rule treats links there. Otherwise the search goes on to the next place, and
// the skipped path is added to `skipped` (when given) for the face to name in a warning.
bool plantedInSharedFolder(const std::filesystem::path& candidate);

// The first existing "<folder>/<name>" (file or folder), or the bare name when none exists.
std::string findDataFile(const std::string& name, const DataLocations& where = processDataLocations(),
                         std::vector<std::string>* skipped = nullptr);

// The first folder that holds every one of the names; empty (the working folder) when none does.
std::string findDataFolder(std::initializer_list<const char*> names,
                           const DataLocations& where = processDataLocations(),
                           std::vector<std::string>* skipped = nullptr);

// The time-zone source to read: the first staged "tzdata" folder, else the system's tzdata.zi
// when it exists, else the bare "tzdata".
std::string findTzSource(const DataLocations& where = processDataLocations(),
                         std::vector<std::string>* skipped = nullptr);

} // namespace zorkan
