// The running program: its own folder, and its arguments as UTF-8.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zorkan::platform {

// The folder of the running executable; empty when the system does not say.
std::filesystem::path executableFolder();

// The command line's arguments (the program's name first) in UTF-8. On POSIX systems they are
// argv as given; on Windows they come from the UTF-16 command line, since argv is in the ANSI code
// page, where a Cyrillic or Chinese file name may have no spelling.
std::vector<std::string> utf8Arguments(int argc, char** argv);

// A path as UTF-8 bytes, and back (on POSIX systems the bytes as they are).
std::string utf8Path(const std::filesystem::path& path);
std::filesystem::path pathFromUtf8(const std::string& utf8);

// Makes a console show the program's UTF-8 output as text: on Windows the console's code pages
// become UTF-8 (the C library's text mode still ends each line with CR LF there, as Windows
// programs do); elsewhere nothing changes.
void useUtf8Console();

} // namespace zorkan::platform
