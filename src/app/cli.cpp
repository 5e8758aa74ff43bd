// The command line: which command the first argument names, and what every command shares at
// its end: a usage error in one line with a hint, running out of memory, a failed output.
// Each command is a file of its own under commands/, with its table of options.
#include "app/cli.h"

#include <new>  // std::bad_alloc
#include <optional>
#include <ostream>

#include "app/commands/command.h"
#include "app/commands/folder.h"
#include "app/commands/help.h"
#include "app/desktopargs.h"
#include "storage/datafolder.h"
#include "storage/filesystem.h"
#include "text/quoting.h"

namespace ferrow::app {

std::span<const Command> Commands() {
    static const Command kCommands[] = {
        {"report", kReportOptions, RunReport},    {"tvm", kTvmOptions, RunTvm},
        {"solve", kSolveOptions, RunSolve},       {"export", kLoanFileOptions, RunExport},
        {"compare", kCompareOptions, RunCompare}, {"chart", kLoanFileOptions, RunChart},
        {"import", kDirOption, RunImport},        {"list", kDirOption, RunList},
        {"plan", kPlanOptions, RunPlanBlock},
    };
    return kCommands;
}

namespace {

constexpr const char* kVersion = "Ferrowick ver 5.0w";
constexpr const char* kHint = " (try 'ferrowick --help')";

int RunDesktopCommand(const std::vector<std::string>& args, std::ostream& err,
                      const CliEnvironment& env) {
    std::string error;
    const std::optional<DesktopArgs> parsed = ParseDesktopArgs(args, error);
    if (!parsed) throw UsageError{error};
    // Said here in one line rather than as a failure to open the Working file later, and in
    // any build: the folder is wrong whether or not the desktop program is there. A folder
    // not there yet is the desktop program's to offer to make. Without --dir it finds its own
    // folder (and creates it on first use).
    if (parsed->dir && !FolderIsMissing(RealFileSystem(), *parsed->dir) &&
        !CheckDataDir(*parsed->dir, err))
        return kExitRefused;
    if (!env.runDesktop) {
        err << "ferrowick: this build has no desktop program; use report, tvm or list\n";
        return kExitRefused;
    }
    return env.runDesktop(args);
}

int Dispatch(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
             const CliEnvironment& env) {
    if (args.empty()) return RunDesktopCommand(args, err, env);
    const std::string& command = args.front();
    if (command == "--version") {
        if (args.size() > 1) throw UsageError{"--version takes no arguments"};
        out << kVersion << '\n';
        return kExitOk;
    }
    if (command == "--help" || command == "-h") {
        if (args.size() > 1) throw UsageError{"--help takes no arguments"};
        WriteUsage(out, static_cast<bool>(env.runDesktop));
        return kExitOk;
    }
    for (const Command& known : Commands()) {
        if (command == known.name) return known.run(ParseArgs(args, 1), out, err, env);
    }
    // Options without a command are the desktop program's: --dir and the toolkit's own.
    if (command.size() > 1 && command.front() == '-') return RunDesktopCommand(args, err, env);
    throw UsageError{"unknown command '" + Excerpt(command) + "'"};
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const CliEnvironment& env) {
    int status = kExitUsage;
    try {
        status = Dispatch(args, out, err, env);
    } catch (const UsageError& e) {
        err << "ferrowick: " << e.what << kHint << '\n';
        return kExitUsage;
    } catch (const std::bad_alloc&) {
        // Whatever the data files hold, running out of memory is a message, not a crash.
        err << "ferrowick: not enough memory for this command\n";
        return kExitRefused;
    }
    out.flush();
    if (!out) {
        // A report that did not reach its destination is no success (a full disk, a closed pipe).
        err << "ferrowick: cannot write standard output\n";
        return kExitRefused;
    }
    return status;
}

}  // namespace ferrow::app
