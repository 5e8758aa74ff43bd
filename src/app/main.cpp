// Entry point: the command line's subcommands, or the desktop program when none is given.
#include <iostream>
#include <string>
#include <vector>

#include "app/cli.h"

#ifdef FERROWICK_HAVE_UI
#include "ui/desktop.h"
#include "ui/platform/qtplatform.h"  // SavedSetting, kOwnerSetting
#endif

namespace {

// The owner name the desktop program saved; a build without it has no such setting.
std::string SavedOwnerName() {
#ifdef FERROWICK_HAVE_UI
    return ferrow::ui::SavedSetting(ferrow::ui::kOwnerSetting);
#else
    return {};
#endif
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);

    ferrow::app::CliEnvironment env;
    env.savedOwner = SavedOwnerName;
#ifdef FERROWICK_HAVE_UI
    env.runDesktop = [argv](const std::filesystem::path& dir) {
        // Qt sees only the program name: our own arguments are no business of its parser.
        static int qtArgc = 1;
        const ferrow::ui::DesktopRun run = ferrow::ui::RunDesktop(qtArgc, argv, dir);
        if (!run.problem.empty()) std::cerr << "ferrowick: " << run.problem << '\n';
        return run.status;
    };
#else
    (void)argc;
#endif
    return ferrow::app::RunCommandLine(args, std::cout, std::cerr, env);
}
