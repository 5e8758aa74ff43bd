// Starts the desktop program on a data directory and runs it until the user ends it.
#pragma once

#include <filesystem>
#include <string>

namespace ferrow::ui {

// Empty when the program can show its windows, else the one line that says why not. `argv`
// holds the program name and the toolkit's own options, which may name the platform or display.
std::string DisplayProblem(int argc, char** argv);

// `argv` holds the program name and the toolkit's own options (-platform, -style, ...), which
// Qt reads. Returns the process exit status. Without a display it says so in one line on
// standard error and returns 1 instead of aborting. A `notice` is shown in a box before the
// loans are opened.
int RunDesktop(int& argc, char** argv, const std::filesystem::path& dataDir,
               const std::string& notice = {});

}  // namespace ferrow::ui
