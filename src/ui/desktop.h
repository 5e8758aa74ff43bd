// Starts the desktop program on a data directory and runs it until the user ends it.
#pragma once

#include <filesystem>

namespace ferrow::ui {

// `argv` holds the program name and the toolkit's own options (-platform, -style, ...), which
// Qt reads. Returns the process exit status. Without a display it says so in one line on
// standard error and returns 1 instead of aborting.
int RunDesktop(int& argc, char** argv, const std::filesystem::path& dataDir);

}  // namespace ferrow::ui
