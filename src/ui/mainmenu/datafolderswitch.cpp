// The data folder's lock, and the run's move to another folder.
#include "ui/mainmenu/datafolderswitch.h"

#include <utility>

#include "storage/database.h"
#include "storage/datafolder.h"
#include "storage/datalock.h"
#include "storage/filesystem.h"
#include "text/quoting.h"
#include "ui/appstate.h"
#include "ui/mainmenu/shutdownsave.h"

namespace ferrow::ui {

bool DataFolderSwitch::Lock(const std::filesystem::path& dir, DataLock& lock, LockMoment moment) {
    return state_.folder.TakeLock(dir, lock, moment);
}

bool DataFolderSwitch::Open(const std::filesystem::path& dir) {
    HourglassScope hourglass(state_.platform);
    return state_.folder.Open(dir);
}

bool DataFolderSwitch::SwitchTo(const std::string& chosen, const Window& window) {
    const std::filesystem::path dir = NormalFolder(chosen);
    if (dir == state_.db.Dir) {
        state_.platform.SetSetting(kDataFolderSetting, dir.string());
        return false;
    }
    if (!state_.db.Fs->IsDirectory(dir)) {
        state_.platform.ShowStop("The folder " + Excerpt(dir.string()) + " cannot be opened: " +
                                     FolderProblem(*state_.db.Fs, dir) + ".",
                                 "Data Folder");
        return false;
    }
    // The new folder is locked before anything of the open one changes: when another window
    // holds it, the loans open now stay open as they are.
    DataLock lock;
    if (!Lock(dir, lock, LockMoment::ChangeFolder)) return false;
    return Move(dir, lock, window);
}

bool DataFolderSwitch::Move(const std::filesystem::path& dir, DataLock& lock,
                            const Window& window) {
    if (!window.storeEditor()) return false;
    window.closeLoanWindows();
    // From the save of this folder to the opening of the other, an ending waits (FolderOpened).
    shutdown_.OpeningFolder();
    {
        HourglassScope hourglass(state_.platform);
        // As on exit; a failed save has said so and keeps this folder open, its changes in
        // Ferrow.tmp.
        if (!state_.folder.Save()) {
            shutdown_.FolderOpened();
            return false;
        }
    }
    const std::filesystem::path previous = state_.db.Dir;
    state_.dataLock = std::move(lock);
    if (Open(dir)) {
        state_.platform.SetSetting(kDataFolderSetting, dir.string());
    } else {
        // Back to the folder just saved, as at start-up.
        DataLock previousLock;
        if (!Lock(previous, previousLock, LockMoment::Start) || !Open(previous)) {
            shutdown_.EndWithNothingOpen();
            return false;
        }
        state_.dataLock = std::move(previousLock);
    }
    shutdown_.FolderOpened();
    return true;
}

}  // namespace ferrow::ui
