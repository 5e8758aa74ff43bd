// Entry point of the desktop program, which `ferrowick` without a command executes: --dir DIR
// is ours, every other argument is one of the toolkit's options and goes on to it.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/datafolderstart.h"
#include "app/desktopargs.h"
#include "ui/desktop.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const auto parsed = ferrow::app::ParseDesktopArgs(args, error);
    if (!parsed) {
        std::fprintf(stderr, "ferrowick: %s (try 'ferrowick --help')\n", error.c_str());
        return 2;
    }
    // The toolkit sees the program name and its own options only.
    std::vector<std::string> toolkit{argc > 0 ? argv[0] : "ferrowick"};
    toolkit.insert(toolkit.end(), parsed->toolkitArgs.begin(), parsed->toolkitArgs.end());
    std::vector<char*> toolkitArgv;
    toolkitArgv.reserve(toolkit.size() + 1);
    for (std::string& s : toolkit) toolkitArgv.push_back(s.data());
    toolkitArgv.push_back(nullptr);
    // QApplication keeps a reference to the count and the vector for the whole run.
    int toolkitArgc = static_cast<int>(toolkit.size());

    // Asked before the data folder is made, so a start that cannot succeed creates nothing.
    if (const std::string problem = ferrow::ui::DisplayProblem(toolkitArgc, toolkitArgv.data());
        !problem.empty()) {
        std::fprintf(stderr, "ferrowick: %s\n", problem.c_str());
        return 1;
    }
    ferrow::app::DesktopFolder folder;
    if (parsed->dir) {
        folder.dir = *parsed->dir;
    } else {
        auto found =
            ferrow::app::FindDesktopFolder(ferrow::app::SavedDataFolderSources(), std::cerr);
        if (!found) return 1;
        folder = *found;
    }
    const ferrow::ui::DesktopRun run =
        ferrow::ui::RunDesktop(toolkitArgc, toolkitArgv.data(), folder.dir, folder.notice);
    if (!run.problem.empty()) std::fprintf(stderr, "ferrowick: %s\n", run.problem.c_str());
    return run.status;
}
