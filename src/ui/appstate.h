// The state the windows of one run share: the loan database, the owner name, the report
// workspace and the platform layer. One AppState lives in RunDesktop (tests build their own)
// and is handed to every window by reference; windows tell each other what happened through
// signals, never through pointers kept here.
#pragma once

#include <filesystem>
#include <string>

#include "editing/editorstate.h"
#include "editing/folderrun.h"
#include "storage/database.h"
#include "storage/datalock.h"
#include "ui/platform/platform.h"
#include "ui/workspace.h"

namespace ferrow::ui {

struct AppState {
    AppState(Platform& platformLayer, const std::filesystem::path& dataDir)
        : platform(platformLayer), db(UnopenedDatabase(dataDir)) {}
    AppState(const AppState&) = delete;
    AppState& operator=(const AppState&) = delete;

    Platform& platform;
    LoanDatabase db;
    // The record editor's state over db: the windows move between records, add, store and
    // delete through it, and read the counters from it.
    EditorState editor{db, platform};
    // The run of db's folder: its lock, its opening and its save as on exit.
    FolderRun folder{db, platform};
    // The lock of db.Dir while this run works on it (not held in a run that chose to go on
    // without one, or that has not opened its folder yet).
    DataLock dataLock;
    // For whom the reports are produced; empty when none is set.
    std::string ownerName;
    // The workspace and its printout in a monospaced face (Options, Fixed-width Workspace).
    bool fixedWidthWorkspace = false;
    // The report workspace the main window shows.
    Workspace workspace;
};

}  // namespace ferrow::ui
