// Finding and executing the desktop program relative to the running executable.
#include "app/desktoplauncher.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <system_error>

#ifndef FERROWICK_DESKTOP_NAME
#define FERROWICK_DESKTOP_NAME "ferrowick-desktop"
#endif
// The install's libexec directory as seen from its bin directory.
#ifndef FERROWICK_DESKTOP_FROM_BINDIR
#define FERROWICK_DESKTOP_FROM_BINDIR "../libexec"
#endif

namespace ferrow::app {

// With the default names above, /opt/f/bin gives /opt/f/bin/ferrowick-desktop, then
// /opt/f/libexec/ferrowick-desktop. lexically_normal folds the ".." as text only, without a look
// at the disk.
std::vector<std::filesystem::path> DesktopProgramCandidates(const std::filesystem::path& exeDir) {
    return {exeDir / FERROWICK_DESKTOP_NAME,
            (exeDir / FERROWICK_DESKTOP_FROM_BINDIR / FERROWICK_DESKTOP_NAME).lexically_normal()};
}

std::optional<std::filesystem::path> RunningExecutableDir() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return std::nullopt;
    return exe.parent_path();
}

int ExecDesktopProgram(const std::vector<std::string>& args, std::ostream& err) {
    const std::optional<std::filesystem::path> exeDir = RunningExecutableDir();
    if (!exeDir) {
        err << "ferrowick: cannot find the desktop program: /proc/self/exe is not readable\n";
        return 1;
    }
    const std::vector<std::filesystem::path> candidates = DesktopProgramCandidates(*exeDir);
    for (const std::filesystem::path& program : candidates) {
        // The first candidate that may be executed is the one used; if starting it then fails, the
        // next is not tried.
        if (::access(program.c_str(), X_OK) != 0) continue;
        std::vector<std::string> strings{program.string()};
        strings.insert(strings.end(), args.begin(), args.end());
        std::vector<char*> argv;
        argv.reserve(strings.size() + 1);
        // These pointers lead into strings, so that vector must be complete before the loop and
        // stay unchanged until execv; the null after them ends the list.
        for (std::string& s : strings) argv.push_back(s.data());
        argv.push_back(nullptr);
        // A successful execv discards this process's memory, and with it any text still buffered.
        err.flush();
        ::execv(program.c_str(), argv.data());
        // Reached only when execv failed, since on success it does not return.
        err << "ferrowick: cannot start the desktop program " << program.string() << ": "
            << std::strerror(errno) << '\n';
        return 1;
    }
    err << "ferrowick: the desktop program is not installed (looked for "
        << candidates.front().string() << " and " << candidates.back().string()
        << "); report, tvm and list work without it\n";
    return 1;
}

}  // namespace ferrow::app
