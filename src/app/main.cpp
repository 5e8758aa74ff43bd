// Entry point: the command line's subcommands, or the desktop program when none is given.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/cli.h"
#include "storage/database.h"  // RealFileSystem
#include "storage/datafolder.h"
#include "storage/settingsfile.h"

#ifdef FERROWICK_HAVE_UI
#include <QSettings>
#include <QString>

#include "ui/desktop.h"
#include "ui/platform/platform.h"  // kOwnerSetting
#endif

namespace {

// The owner name the desktop program saved; a build without it has no such setting.
std::string SavedOwnerName() {
#ifdef FERROWICK_HAVE_UI
    QSettings settings(QStringLiteral("Ferrowick"), QStringLiteral("Ferrowick"));
    return settings.value(QString::fromUtf8(ferrow::ui::kOwnerSetting)).toString().toStdString();
#else
    return {};
#endif
}

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Read from the settings file itself, so the command line needs no Qt for it.
ferrow::DataFolderSources DataFolderSources() {
    ferrow::DataFolderSources sources;
    sources.chosen = ferrow::ReadSettingsValue(ferrow::RealFileSystem(), ferrow::SettingsFilePath(),
                                               ferrow::kDataFolderSetting)
                         .value_or("");
    sources.xdgDataHome = Env("XDG_DATA_HOME");
    sources.home = Env("HOME");
    return sources;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);

    ferrow::app::CliEnvironment env;
    env.savedOwner = SavedOwnerName;
    env.dataFolderSources = DataFolderSources;
#ifdef FERROWICK_HAVE_UI
    env.desktopProblem = ferrow::ui::DisplayProblem;
    env.runDesktop = [argv](const ferrow::app::DesktopStart& start) {
        // Qt sees only the program name: our own arguments are no business of its parser.
        static int qtArgc = 1;
        return ferrow::ui::RunDesktop(qtArgc, argv, start.dataDir, start.notice);
    };
#else
    (void)argc;
#endif
    return ferrow::app::RunCommandLine(args, std::cout, std::cerr, env);
}
