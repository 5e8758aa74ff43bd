// Entry point: the command line's subcommands, or the desktop program when none is given.
#include <iostream>
#include <string>
#include <vector>

#include "app/cli.h"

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

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);

    ferrow::app::CliEnvironment env;
    env.savedOwner = SavedOwnerName;
#ifdef FERROWICK_HAVE_UI
    env.runDesktop = [argv](const std::filesystem::path& dir) {
        // Qt sees only the program name: our own arguments are no business of its parser.
        static int qtArgc = 1;
        return ferrow::ui::RunDesktop(qtArgc, argv, dir);
    };
#else
    (void)argc;
#endif
    return ferrow::app::RunCommandLine(args, std::cout, std::cerr, env);
}
