// Starting the desktop program from the command line. The desktop program is an executable of
// its own, so that `ferrowick report`, `list` and the other commands never load the toolkit's
// libraries; `ferrowick` without a command replaces itself with it.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace ferrow::app {

// Where the desktop program is looked for, given the directory of the running executable:
// beside it (a build tree), then where an install puts it relative to the bin directory.
std::vector<std::filesystem::path> DesktopProgramCandidates(const std::filesystem::path& exeDir);

// The directory of the running executable, from /proc/self/exe, so a moved install still finds
// its parts; nullopt when the system does not say.
std::optional<std::filesystem::path> RunningExecutableDir();

// Replaces this process with the desktop program, passing `args` (without the program name)
// as they are. Returns only when that failed, after one line on `err`, with exit status 1.
int ExecDesktopProgram(const std::vector<std::string>& args, std::ostream& err);

}  // namespace ferrow::app
