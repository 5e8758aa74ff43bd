// Starts the desktop program on a data directory and runs it until the user ends it.
#pragma once

#include <filesystem>
#include <string>

namespace ferrow::ui {

// Empty when the program can show its windows, else the one line that says why not. `argv`
// holds the program name and the toolkit's own options, which may name the platform or display.
std::string DisplayProblem(int argc, char** argv);

// How a run ended: the process exit status and, when the program could not start (no display
// to show it on, a data directory that is none), the one line that says why; the caller
// tells the user.
struct DesktopRun {
    int status = 0;
    std::string problem;
};

// `argv` holds the program name and the toolkit's own options (-platform, -style, ...), which
// Qt reads. The caller has asked DisplayProblem first (before making the data folder), so the
// display is not asked again. A `notice` is shown in a box before the loans are opened.
DesktopRun RunDesktop(int& argc, char** argv, const std::filesystem::path& dataDir,
                      const std::string& notice = {});

}  // namespace ferrow::ui
