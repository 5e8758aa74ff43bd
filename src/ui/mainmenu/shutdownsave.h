// Every ending of the run, without the main window: File, Exit, the Exit button and the window's
// close button, a session logout or a signal. Each saves the data file once (FolderRun::Save), a
// modeless editor's typed record first; when that save fails the user may stay, and when
// the run ends the exit form ends the program.
#pragma once

#include <functional>
#include <utility>

namespace ferrow::ui {

struct AppState;

class ShutdownSave {
  public:
    // `storeEditor` stores what a modeless editor on screen holds, as its "* OK *" does, so the
    // save takes it along.
    ShutdownSave(AppState& state, std::function<void()> storeEditor)
        : state_(state), storeEditor_(std::move(storeEditor)) {}

    // File, Exit: saves, then ends. When the save failed the user is asked whether to end
    // anyway; false when they chose to stay (nothing ended).
    bool End();
    // A session logout or any other ending the user cannot refuse: saves unless that was done,
    // then ends.
    void EndWithoutAsking();
    // True once an ending has run (the program is going away).
    bool HasEnded() const { return ending_; }

    // A data folder's loans are about to be opened (the start's, or another folder's). Until
    // FolderOpened, an ending (a signal or a logout during the recovery question) waits: the
    // loans are not open yet, so there is nothing to save, and the start must finish what it
    // promised, such as keeping the leftover Working file.
    void OpeningFolder() { busy_ = true; }
    // The loans are open (or could not be): they are saved at the end like any others. An
    // ending that waited runs now. Before the start's, an ending has nothing to save.
    void FolderOpened();
    // No folder could be opened: the run ends, with nothing that could be saved.
    void EndWithNothingOpen();

  private:
    // Saves the data file unless that was done; false when it failed.
    bool SaveOnce();
    bool ConfirmEndAfterFailedSave();
    void Finish();

    AppState& state_;
    std::function<void()> storeEditor_;
    bool saved_ = true;  // nothing is open yet
    bool ending_ = false;
    // A folder is being opened or saved: an ending that arrives meanwhile (from a box's event
    // loop) waits for it instead of saving a database half opened or closed.
    bool busy_ = false;
    bool endWaiting_ = false;
};

}  // namespace ferrow::ui
