// Entry point of the command line. It links no toolkit library: without a command it hands
// over to the desktop program, an executable of its own.
#include <iostream>
#include <string>
#include <vector>

#include "app/cli.h"
#include "app/datafolderstart.h"
#include "app/desktoplauncher.h"
#include "storage/filesystem.h"
#include "storage/settingsfile.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);

    ferrow::app::CliEnvironment env;
    env.dataFolderSources = ferrow::app::SavedDataFolderSources;
#ifdef FERROWICK_HAVE_DESKTOP
    // The owner name the desktop program saved; a build without it has no such setting.
    env.savedOwner = [] {
        return ferrow::ReadSettingsValue(ferrow::RealFileSystem(), ferrow::app::UsersSettingsFile(),
                                         ferrow::kOwnerSetting)
            .value_or("");
    };
    env.runDesktop = [](const std::vector<std::string>& desktopArgs) {
        return ferrow::app::ExecDesktopProgram(desktopArgs, std::cerr);
    };
#endif
    return ferrow::app::RunCommandLine(args, std::cout, std::cerr, env);
}
