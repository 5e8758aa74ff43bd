// Starts the desktop program on a data directory and runs it until the user ends it.
#pragma once

#include <filesystem>
#include <string>

namespace ferrow::ui {

// How a run ended: the process exit status and, when the program could not start (no display
// to show it on, a data directory that is none), the one line that says why; the caller
// tells the user.
struct DesktopRun {
    int status = 0;
    std::string problem;
};

DesktopRun RunDesktop(int& argc, char** argv, const std::filesystem::path& dataDir);

}  // namespace ferrow::ui
