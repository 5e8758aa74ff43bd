// The save at the end of the run, and the ending itself.
#include "ui/mainmenu/shutdownsave.h"

#include "storage/database.h"
#include "ui/appstate.h"
#include "ui/exitform/exitform.h"

namespace ferrow::ui {

bool ShutdownSave::SaveOnce() {
    if (saved_) return true;
    busy_ = true;
    if (storeEditor_) storeEditor_();
    {
        HourglassScope hourglass(state_.platform);
        saved_ = state_.folder.Save();
    }
    busy_ = false;
    return saved_;
}

bool ShutdownSave::ConfirmEndAfterFailedSave() {
    const Question question{
        "End the program anyway?\n\nThe changes of this run are kept in Ferrow.tmp only until the "
        "program is started again. Choose No to stay, make room or fix the folder, and end again.",
        kProgramTitle, Buttons::YesNo, MessageIcon::Exclamation, Answer::No};
    return state_.platform.Ask(question) == Answer::Yes;
}

void ShutdownSave::Finish() {
    // Set before the exit form opens, so that an End or EndWithoutAsking arriving meanwhile
    // returns at once.
    ending_ = true;
    ExitForm(state_.platform).Open();
}

bool ShutdownSave::End() {
    if (ending_) return true;
    if (busy_) {
        endWaiting_ = true;
        return false;
    }
    // An ending that cannot be refused (a signal during the save's boxes) ends it anyway.
    if (!SaveOnce() && !endWaiting_ && !ConfirmEndAfterFailedSave()) return false;
    Finish();
    return true;
}

void ShutdownSave::EndWithoutAsking() {
    if (ending_) return;
    if (busy_) {
        endWaiting_ = true;
        return;
    }
    SaveOnce();
    Finish();
}

void ShutdownSave::FolderOpened() {
    busy_ = false;
    saved_ = false;
    if (endWaiting_) EndWithoutAsking();
}

void ShutdownSave::EndWithNothingOpen() {
    saved_ = true;  // nothing is open that could be saved
    Finish();
}

}  // namespace ferrow::ui
