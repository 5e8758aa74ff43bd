/*
 * Puts the question of a missing folder to the user and makes the folder on a Yes; when no folder
 * results, the reason goes back to the caller in `problem`.
 */
#include "ui/startfolder.h"

#include "storage/datafolder.h"
#include "storage/filesystem.h"
#include "ui/platform/platform.h"

namespace ferrow::ui {

Question CreateFolderQuestion(const std::filesystem::path& dir) {
    Question q;
    q.text = "The folder " + dir.string() + " does not exist. Create it?";
    q.title = "Ferrowick";
    q.buttons = Buttons::YesNo;
    q.icon = MessageIcon::Question;
    // A mistyped name must not become a folder by Enter alone.
    q.defaultButton = Answer::No;
    return q;
}

bool MakeFolderIfAsked(Platform& platform, FileSystem& fs, const std::filesystem::path& dir,
                       std::string& problem) {
    // Any answer but Yes is a refusal: `problem` is filled for the caller, but no box follows, as
    // the user has just decided this.
    if (platform.Ask(CreateFolderQuestion(dir)) != Answer::Yes) {
        problem = dir.string() + " does not exist (not created)";
        return false;
    }
    if (const std::error_code ec = MakeFolder(fs, dir)) {
        problem = "the folder " + dir.string() + " could not be created: " + ec.message();
        platform.ShowStop(
            "The folder " + dir.string() + " could not be created (" + ec.message() + ").",
            "ERROR");
        return false;
    }
    // On success `problem` stays as the caller passed it.
    return true;
}

}  // namespace ferrow::ui
