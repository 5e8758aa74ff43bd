// The command line of ferrowick: parses the arguments and runs one report, the time value of
// money calculator or the record listing on a data directory, without changing any file; with
// no subcommand it hands over to the desktop program.
#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "text/textconv.h"  // CivilDate

namespace ferrow::app {

// What the command line takes from outside its arguments, so tests can run it in process.
struct CliEnvironment {
    // The owner name when --owner is not given (the desktop program's saved setting).
    std::function<std::string()> savedOwner = [] { return std::string(); };
    // The report date when --date is not given.
    std::function<CivilDate()> today = [] { return Today(); };
    // Runs the desktop program on a data directory; empty in a build without one.
    std::function<int(const std::filesystem::path&)> runDesktop;
};

inline constexpr int kExitOk = 0;
inline constexpr int kExitRefused = 1;  // the program's own message refused, or a data failure
inline constexpr int kExitUsage = 2;

// `args` without the program name. Report text goes to `out` byte for byte; messages and
// diagnostics go to `err`, one line each. Returns the exit status.
int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const CliEnvironment& env);

}  // namespace ferrow::app
