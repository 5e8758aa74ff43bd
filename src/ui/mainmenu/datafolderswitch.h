// Options, Data Folder... without the main window: the lock of a data folder, and the move of
// the run from the folder it works on to another. The new folder is locked before anything of
// the open one changes, the open one is saved as on exit, and only then is the new one opened
// as at start-up; when it cannot be, the run goes back to the folder just saved, and when that
// fails too nothing is open and the run ends.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace ferrow {
class DataLock;
enum class LockMoment;
}  // namespace ferrow

namespace ferrow::ui {

struct AppState;
class ShutdownSave;

class DataFolderSwitch {
  public:
    // What the main window does before the loans of the open folder go.
    struct Window {
        // Stores a modeless editor's typed record; false when that failed (nothing changes).
        std::function<bool()> storeEditor;
        // Closes the windows that show a loan of the open folder.
        std::function<void()> closeLoanWindows;
    };

    DataFolderSwitch(AppState& state, ShutdownSave& shutdown)
        : state_(state), shutdown_(shutdown) {}

    // Takes the lock of `dir` for this run, telling the user when it cannot be had; false when
    // the run may not work on that folder. Where the file system has no locks the user may go
    // on without one.
    bool Lock(const std::filesystem::path& dir, DataLock& lock, LockMoment moment);

    // The folder the user chose (`chosen`, as typed): the same folder is only remembered for
    // the next start; one that is no directory, cannot be locked, or whose switch the editor's
    // store or the save refuses changes nothing. True when a folder was opened (the chosen one,
    // or the one before it again): the window then shows its loans. When neither could be
    // opened the run has ended (false).
    bool SwitchTo(const std::string& chosen, const Window& window);

  private:
    // Reads the Pointer file and opens the database of `dir`, as at start-up.
    bool Open(const std::filesystem::path& dir);
    // The switch from the lock of the new folder on.
    bool Move(const std::filesystem::path& dir, DataLock& lock, const Window& window);

    AppState& state_;
    ShutdownSave& shutdown_;
};

}  // namespace ferrow::ui
