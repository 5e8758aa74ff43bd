// The state the windows of one run share: the loan database, the owner name and the platform
// layer, plus the few windows that others reach. One AppState lives in RunDesktop (tests build
// their own) and is handed to every window by reference.
#pragma once

#include <filesystem>
#include <string>

#include "storage/database.h"
#include "storage/datalock.h"
#include "ui/platform/platform.h"

namespace ferrow::ui {

class MainMenu;
class DataRec;

struct AppState {
    AppState(Platform& platform, const std::filesystem::path& dataDir) : platform(platform) {
        db.Dir = dataDir;
    }
    AppState(const AppState&) = delete;
    AppState& operator=(const AppState&) = delete;

    Platform& platform;
    LoanDatabase db;
    // The lock of db.Dir while this run works on it (not held in a run that chose to go on
    // without one, or that has not opened its folder yet).
    DataLock dataLock;
    // For whom the reports are produced; empty when none is set.
    std::string ownerName;
    // The workspace and its printout in a monospaced face (Options, Fixed-width Workspace).
    bool fixedWidthWorkspace = false;

    // Set by MainMenu while it exists; windows reach the workspace and the editor through them.
    MainMenu* mainMenu = nullptr;
    DataRec* dataRec = nullptr;
};

}  // namespace ferrow::ui
