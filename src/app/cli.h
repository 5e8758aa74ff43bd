// The command line of ferrowick: parses the arguments and runs one report, the time value of
// money calculator or the record listing on a data directory, without changing any file; with
// no subcommand it hands over to the desktop program.
#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "storage/datafolder.h"
#include "text/textconv.h"  // CivilDate

namespace ferrow::app {

// What the command line takes from outside its arguments, so tests can run it in process.
struct CliEnvironment {
    // The owner name when --owner is not given (the desktop program's saved setting).
    std::function<std::string()> savedOwner = [] { return std::string(); };
    // The report date when --date is not given.
    std::function<CivilDate()> today = [] { return Today(); };
    // The folder last chosen in the desktop program and the environment that name the data
    // folder when --dir is not given.
    std::function<DataFolderSources()> dataFolderSources = [] { return DataFolderSources{}; };
    // Why the desktop program cannot show its windows here (no display), or empty; asked before
    // the data folder is made, so a start that cannot succeed creates nothing.
    std::function<std::string()> desktopProblem = [] { return std::string(); };
    // Runs the desktop program; empty in a build without one.
    std::function<int(const struct DesktopStart&)> runDesktop;
};

// What the desktop program starts on.
struct DesktopStart {
    std::filesystem::path dataDir;
    // Told in a box before the loans are opened: the folder chosen last could not be found and
    // the default folder is opened instead. Empty when there is nothing to tell.
    std::string notice;
};

inline constexpr int kExitOk = 0;
inline constexpr int kExitRefused = 1;  // the program's own message refused, or a data failure
inline constexpr int kExitUsage = 2;

// `args` without the program name. Report text goes to `out` byte for byte; messages and
// diagnostics go to `err`, one line each. Returns the exit status.
int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const CliEnvironment& env);

}  // namespace ferrow::app
