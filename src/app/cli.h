// The command line of ferrowick: parses the arguments and runs one report, the time value of
// money calculator or the record listing on a data directory, without changing any file; with
// no subcommand it hands over to the desktop program. It reads only what the command needs: a
// report reads its one record, the listing streams the file.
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
    // Runs the desktop program with the arguments given (already checked: --dir and the
    // toolkit's own options); empty in a build without one.
    std::function<int(const std::vector<std::string>&)> runDesktop;
};

inline constexpr int kExitOk = 0;
inline constexpr int kExitRefused = 1;  // the program's own message refused, or a data failure
inline constexpr int kExitUsage = 2;

// `args` without the program name. Report text goes to `out` byte for byte; messages and
// diagnostics go to `err`, one line each. Returns the exit status.
int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const CliEnvironment& env);

}  // namespace ferrow::app
