// The move of the run to another data folder, without the main window: where the run ends up
// when the editor's store, the save, or the opening of either folder fails.
#include "ui/mainmenu/datafolderswitch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/faulty_filesystem.h"
#include "storage/datafiles.h"
#include "storage/datafolder.h"
#include "storage/datalock.h"
#include "ui/appstate.h"
#include "ui/mainmenu/shutdownsave.h"
#include "ui_fixture.h"

namespace ferrow::ui::testing {
namespace {

using ferrow::testing::FaultyFileSystem;
using ferrow::testing::FsOp;

enum class Where { Chosen, Before, Nowhere };

struct Case {
    const char* name;
    bool editorStores;  // what the editor's store says
    // Prepares the chosen folder and the file system before the switch.
    std::function<void(const TempDir& chosen, FaultyFileSystem& fs)> arrange;
    bool opened;  // what SwitchTo says
    Where where;
    bool windowsClosed;
    bool saved;  // the folder before was saved as on exit
};

void Nothing(const TempDir&, FaultyFileSystem&) {}

// A folder of that name cannot hold the loans: the chosen folder does not open.
void DataFileIsAFolder(const TempDir& chosen, FaultyFileSystem&) {
    std::filesystem::remove(chosen / kLoanDataFile);
    std::filesystem::create_directory(chosen / kLoanDataFile);
}

TEST(DataFolderSwitchTest, EndsOnTheChosenFolderTheOneBeforeOrNone) {
    const std::vector<Case> cases = {
        {"switched", true, Nothing, true, Where::Chosen, true, true},
        {"the editor's store fails", false, Nothing, false, Where::Before, false, false},
        {"the save fails", true,
         [](const TempDir&, FaultyFileSystem& fs) { fs.FailNth(FsOp::Rename, 1); }, false,
         Where::Before, true, false},
        {"the chosen folder does not open", true, DataFileIsAFolder, true, Where::Before, true,
         true},
        {"neither folder opens", true,
         [](const TempDir& chosen, FaultyFileSystem& fs) {
             DataFileIsAFolder(chosen, fs);
             fs.FailNth(FsOp::Lock, 2);  // the first is the chosen folder's, which is taken
         },
         false, Where::Nowhere, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        TempDir chosen;
        WriteBytes(dir / kLoanDataFile, RecordsBytes({"One", "Two"}));
        WriteBytes(chosen / kLoanDataFile, RecordsBytes({"Boat"}));
        FakePlatform platform;
        FaultyFileSystem fs;
        AppState state(platform, dir.Path());
        state.db.Fs = &fs;
        int stores = 0;
        ShutdownSave shutdown(state, [&] { ++stores; });
        DataFolderSwitch folders(state, shutdown);
        ASSERT_TRUE(folders.Lock(dir.Path(), state.dataLock, LockMoment::Start));
        ASSERT_TRUE(state.editor.OpenFolder(dir.Path()));
        platform.messages.clear();
        c.arrange(chosen, fs);
        platform.asker = [](const Question&) { return Answer::Cancel; };  // errors given up

        int closed = 0;
        const DataFolderSwitch::Window window{[&] { return c.editorStores; }, [&] { ++closed; }};
        EXPECT_EQ(folders.SwitchTo(chosen.Path().string(), window), c.opened);

        EXPECT_EQ(closed, c.windowsClosed ? 1 : 0);
        EXPECT_EQ(stores, 0) << "only the end of the run stores the editor itself";
        // Saved as on exit: the Working file is gone once Ferrow.dat holds its records.
        EXPECT_EQ(std::filesystem::exists(dir / kWorkingFile),
                  !c.saved || c.where == Where::Before);
        EXPECT_EQ(TitlesIn(dir / kLoanDataFile), (std::vector<std::string>{"One", "Two"}));
        PosixFileSystem other;
        switch (c.where) {
            case Where::Chosen:
                EXPECT_EQ(state.db.Dir, chosen.Path());
                EXPECT_EQ(state.editor.RecordCount(), 1);
                EXPECT_EQ(platform.Setting(kDataFolderSetting, ""), chosen.Path().string());
                EXPECT_EQ(LockDataDirectory(other, chosen.Path()).status, DataLockStatus::InUse);
                EXPECT_EQ(LockDataDirectory(other, dir.Path()).status, DataLockStatus::Held);
                break;
            case Where::Before:
                EXPECT_EQ(state.db.Dir, dir.Path());
                EXPECT_EQ(state.editor.RecordCount(), 2);
                EXPECT_EQ(platform.Setting(kDataFolderSetting, "unset"), "unset");
                EXPECT_EQ(LockDataDirectory(other, dir.Path()).status, DataLockStatus::InUse);
                EXPECT_EQ(LockDataDirectory(other, chosen.Path()).status, DataLockStatus::Held);
                EXPECT_FALSE(std::filesystem::exists(chosen / kWorkingFile));
                break;
            case Where::Nowhere:
                EXPECT_EQ(platform.endStatuses, std::vector<int>{0});
                break;
        }
        EXPECT_EQ(shutdown.HasEnded(), c.where == Where::Nowhere);
        EXPECT_EQ(platform.endStatuses.empty(), c.where != Where::Nowhere);
        // What failed was said (a failed store by the editor, which said why itself); a switch
        // that went as asked says nothing.
        const bool told = !platform.messages.empty() || !platform.questions.empty();
        EXPECT_EQ(told, c.where != Where::Chosen && c.editorStores);
    }
}

}  // namespace
}  // namespace ferrow::ui::testing
