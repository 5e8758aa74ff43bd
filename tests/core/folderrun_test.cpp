// A run of a folder without windows: the lock is its own while it runs and is let go again by
// every refusal, so that the desktop program or the next import can have the folder.
#include "editing/folderrun.h"

#include <gtest/gtest.h>

#include <fstream>

#include "editing/editorstate.h"
#include "scripted_prompter.h"
#include "shared/temp_dir.h"
#include "storage/datafiles.h"
#include "storage/datalock.h"

namespace ferrow {
namespace {

TEST(FolderRun, HoldsTheLockUntilItEnds) {
    testing::TempDir dir;
    testing::ScriptedPrompter prompter;
    {
        LoanDatabase db = UnopenedDatabase(dir.Path());
        FolderRun run(db, prompter);
        ASSERT_EQ(run.Begin(), FolderRunStart::Held);
        LoanDatabase other = UnopenedDatabase(dir.Path());
        FolderRun second(other, prompter);
        EXPECT_EQ(second.Begin(), FolderRunStart::InUse);
        EXPECT_TRUE(DataDirectoryLocked(RealFileSystem(), dir.Path()));
    }
    EXPECT_FALSE(DataDirectoryLocked(RealFileSystem(), dir.Path()));
}

TEST(FolderRun, ALeftoverWorkingFileRefusesAndLetsTheLockGo) {
    testing::TempDir dir;
    std::ofstream(dir.Path() / kWorkingFile) << "changes of a run that did not end";
    testing::ScriptedPrompter prompter;
    LoanDatabase db = UnopenedDatabase(dir.Path());
    FolderRun run(db, prompter);
    EXPECT_EQ(run.Begin(), FolderRunStart::LeftoverWork);
    // The desktop program that recovers the changes can lock the folder at once.
    EXPECT_FALSE(DataDirectoryLocked(RealFileSystem(), dir.Path()));
    EXPECT_FALSE(run.Lock().lock.IsHeld());
}

}  // namespace
}  // namespace ferrow
