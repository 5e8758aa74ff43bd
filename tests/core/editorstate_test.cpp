// The record editor's state: where each step leads, that nothing moves when the store before a
// move fails, when Add mode starts and ends, the counters after a delete, and another folder.
#include "editing/editorstate.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "faulty_filesystem.h"
#include "scripted_prompter.h"
#include "storage/datafiles.h"
#include "storage_fixture.h"

namespace ferrow {
namespace {

using testing::DataFileBytes;
using testing::NumberedLoans;
using testing::ReadBytes;
using testing::ScriptedPrompter;
using testing::TempDir;
using testing::WriteBytes;

constexpr std::optional<std::int32_t> kNowhere = std::nullopt;

// A folder of `records` loans titled "Loan 1" ... opened as at start-up, on `fs`.
struct Folder {
    TempDir dir;
    ScriptedPrompter prompter;
    LoanDatabase db;
    EditorState editor{db, prompter};

    explicit Folder(int records, FileSystem& fs = RealFileSystem()) {
        if (records > 0) WriteBytes(dir / kLoanDataFile, DataFileBytes(NumberedLoans(records)));
        db = UnopenedDatabase(dir.Path(), fs);
        EXPECT_TRUE(OpenLoanDatabase(db, prompter));
        prompter.Clear();
    }
    std::string LoadedTitle() const { return db.CurrentLoan.Title.Trimmed(); }
};

// Fields a store takes as a complete new loan.
EditorFields NewLoanFields(const std::string& title) {
    EditorFields f = ClearedFields();
    f.title = title;
    f.principal = "10000";
    f.interest = "6";
    f.term = "12";
    f.recurring = RecurringFields{};
    return f;
}

TEST(EditorStateNavigation, EachStepLeadsWhereTheCountersSay) {
    struct Case {
        std::int32_t active, count;
        std::optional<std::int32_t> first, previous, next, last;
    };
    const std::vector<Case> cases = {
        {0, 0, kNowhere, kNowhere, kNowhere, kNowhere},  // an empty database
        {1, 1, kNowhere, kNowhere, kNowhere, kNowhere},  // the only record
        {1, 3, kNowhere, kNowhere, 2, 3},
        {2, 3, 1, 1, 3, 3},
        {3, 3, 1, 2, kNowhere, kNowhere},
        {7, 10, 1, 6, 8, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("record " + std::to_string(c.active) + " of " + std::to_string(c.count));
        const std::vector<std::pair<Step, std::optional<std::int32_t>>> steps = {
            {Step::First, c.first},
            {Step::Previous, c.previous},
            {Step::Next, c.next},
            {Step::Last, c.last}};
        for (const auto& [step, target] : steps) {
            LoanDatabase db;
            ScriptedPrompter prompter;
            db.ActiveRecNo = c.active;
            db.RecordCount = c.count;
            EditorState editor(db, prompter);
            EXPECT_EQ(editor.Target(step), target);
            int stores = 0;
            const MoveResult result = editor.Go(step, [&] {
                ++stores;
                return true;
            });
            // At an end nothing is stored: there is no move the store would be for.
            EXPECT_EQ(result, target ? MoveResult::Moved : MoveResult::Stayed);
            EXPECT_EQ(stores, target ? 1 : 0);
            EXPECT_EQ(db.ActiveRecNo, target.value_or(c.active));
        }
    }
}

TEST(EditorStateNavigation, GoToStaysWithinTheRecords) {
    struct Case {
        std::int32_t count, asked, active;
        MoveResult result;
    };
    const std::vector<Case> cases = {
        {4, 3, 3, MoveResult::Moved},  {4, 4, 4, MoveResult::Moved}, {4, 0, 1, MoveResult::Moved},
        {4, -5, 1, MoveResult::Moved}, {4, 9, 4, MoveResult::Moved}, {0, 1, 0, MoveResult::Stayed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("record " + std::to_string(c.asked) + " of " + std::to_string(c.count));
        LoanDatabase db;
        ScriptedPrompter prompter;
        db.RecordCount = c.count;
        db.ActiveRecNo = c.count > 0 ? 2 : 0;
        EditorState editor(db, prompter);
        EXPECT_EQ(editor.GoTo(c.asked, [] { return true; }), c.result);
        EXPECT_EQ(db.ActiveRecNo, c.active);
    }
}

// Every move and " Add New  Record" leave the record on screen; when its store fails, the
// counters and Add mode stay as they were, so what was typed is not dropped.
TEST(EditorStateStoreThenMove, NothingMovesWhenTheStoreFails) {
    struct Case {
        const char* name;
        std::function<bool(EditorState&, const EditorState::StoreFirst&)> leave;
    };
    const std::vector<Case> cases = {
        {"Next", [](EditorState& e,
                    const auto& store) { return e.Go(Step::Next, store) == MoveResult::Moved; }},
        {"Previous",
         [](EditorState& e, const auto& store) {
             return e.Go(Step::Previous, store) == MoveResult::Moved;
         }},
        {"First", [](EditorState& e,
                     const auto& store) { return e.Go(Step::First, store) == MoveResult::Moved; }},
        {"Last", [](EditorState& e,
                    const auto& store) { return e.Go(Step::Last, store) == MoveResult::Moved; }},
        {"Go To",
         [](EditorState& e, const auto& store) { return e.GoTo(4, store) == MoveResult::Moved; }},
        {"Add", [](EditorState& e, const auto& store) { return e.StartAdding(store); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoanDatabase db;
        ScriptedPrompter prompter;
        db.RecordCount = 4;
        db.ActiveRecNo = db.LoadedRecNo = 2;
        db.CurrentLoan.PrepayFileName.Assign("Det2.Dat");
        EditorState editor(db, prompter);
        int stores = 0;
        EXPECT_FALSE(c.leave(editor, [&] {
            ++stores;
            return false;
        }));
        EXPECT_EQ(stores, 1);
        EXPECT_EQ(db.ActiveRecNo, 2);
        EXPECT_EQ(db.LoadedRecNo, 2);
        EXPECT_FALSE(db.AddMode);
        EXPECT_EQ(db.CurrentLoan.PrepayFileName.Trimmed(), "Det2.Dat");
        // The same step with a store that succeeds does move.
        EXPECT_TRUE(c.leave(editor, [] { return true; }));
    }
}

// The store a window runs before a move, on a disk that refuses the write: the edited record is
// not written, and the editor stays on it.
TEST(EditorStateStoreThenMove, ADiskThatRefusesTheStoreKeepsTheEditorOnItsRecord) {
    testing::FaultyFileSystem fs;
    Folder f(3, fs);
    ASSERT_TRUE(f.editor.LoadActive());
    const std::string before = ReadBytes(f.dir / kWorkingFile);
    fs.FailAlways(testing::FsOp::Write, kWorkingFile, std::errc::no_space_on_device);

    EditorFields fields = FieldsOfRecord(f.editor.Loan());
    fields.title = "Renamed";
    const auto store = [&] { return f.editor.Store(fields) != SaveResult::Failed; };
    EXPECT_EQ(f.editor.Go(Step::Next, store), MoveResult::StoreFailed);
    EXPECT_EQ(f.editor.GoTo(3, store), MoveResult::StoreFailed);
    EXPECT_FALSE(f.editor.StartAdding(store));
    EXPECT_EQ(f.db.ActiveRecNo, 1);
    EXPECT_EQ(f.db.LoadedRecNo, 1);
    EXPECT_FALSE(f.db.AddMode);
    EXPECT_EQ(ReadBytes(f.dir / kWorkingFile), before);
    // Each store asked whether to retry the write, and was given up.
    EXPECT_EQ(f.prompter.questions.size(), 3u);
}

// A step from a new record stores it first; it is then the last record, and the step goes on
// from there.
TEST(EditorStateStoreThenMove, AStepFromANewRecordGoesOnFromWhereItWasStored) {
    struct Case {
        Step step;
        MoveResult result;
        std::int32_t active;
    };
    const std::vector<Case> cases = {
        {Step::Next, MoveResult::Stayed, 4},  // the new record 4 is the last
        {Step::Previous, MoveResult::Moved, 3},
        {Step::First, MoveResult::Moved, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.step));
        Folder f(3);
        f.db.ActiveRecNo = 2;
        ASSERT_TRUE(f.editor.LoadActive());
        ASSERT_TRUE(f.editor.StartAdding({}));
        EditorFields fields = NewLoanFields("Boat");
        EXPECT_EQ(
            f.editor.Go(c.step, [&] { return f.editor.Store(fields) == SaveResult::Appended; }),
            c.result);
        EXPECT_EQ(f.db.RecordCount, 4);
        EXPECT_EQ(f.db.ActiveRecNo, c.active);
        EXPECT_FALSE(f.db.AddMode);
    }
}

TEST(EditorStateAddMode, StartsOnRequestAndEndsWhenAStoredRecordTakesOver) {
    Folder f(2);
    ASSERT_TRUE(f.editor.LoadActive());
    ASSERT_TRUE(f.editor.StartAdding({}));
    EXPECT_TRUE(f.editor.Adding());
    // The new record names no detail file until its store makes one.
    EXPECT_EQ(f.editor.Loan().PrepayFileName.Utf8(), std::string(12, ' '));
    // The reports still use the record on file, which stays the active one.
    EXPECT_EQ(f.editor.ActiveRecord(), 1);
    EXPECT_TRUE(f.editor.HasActiveRecord());

    // Showing a stored record abandons the new one: the next store updates record 2.
    ASSERT_EQ(f.editor.GoTo(2, {}), MoveResult::Moved);
    ASSERT_TRUE(f.editor.LoadActive());
    EXPECT_FALSE(f.editor.Adding());
    EXPECT_EQ(f.editor.LoadedRecord(), 2);
    EXPECT_EQ(f.LoadedTitle(), "Loan 2");
    EditorFields fields = FieldsOfRecord(f.editor.Loan());
    EXPECT_EQ(f.editor.Store(fields), SaveResult::Updated);
    EXPECT_EQ(f.db.RecordCount, 2);

    // A new record stored becomes the active one, and Add mode ends with it.
    ASSERT_TRUE(f.editor.StartAdding({}));
    fields = NewLoanFields("Boat");
    EXPECT_EQ(f.editor.Store(fields), SaveResult::Appended);
    EXPECT_FALSE(f.editor.Adding());
    EXPECT_EQ(f.editor.ActiveRecord(), 3);
    EXPECT_EQ(f.editor.RecordCount(), 3);
}

TEST(EditorStateAddMode, AnEmptyDatabaseStaysAddingUntilItsFirstRecordIsStored) {
    Folder f(0);
    EXPECT_TRUE(f.editor.Adding());
    EXPECT_FALSE(f.editor.HasActiveRecord());
    // Nothing to load: the editor's boxes stay for the first record.
    EXPECT_FALSE(f.editor.LoadActive());
    EXPECT_TRUE(f.editor.Adding());
    EXPECT_EQ(f.editor.PlanDelete(), DeleteAction::Nothing);
    EXPECT_EQ(f.editor.PlanLeave(ClearedFields(), LeaveBy::Moving), LeaveAction::Drop);

    EditorFields fields = NewLoanFields("House");
    EXPECT_EQ(f.editor.Store(fields), SaveResult::Appended);
    EXPECT_FALSE(f.editor.Adding());
    EXPECT_EQ(f.editor.ActiveRecord(), 1);
    EXPECT_TRUE(f.editor.HasActiveRecord());
    EXPECT_EQ(f.editor.PlanDelete(), DeleteAction::AskPurge);
}

TEST(EditorStateDelete, TheCountersAfterADelete) {
    struct Case {
        int count, active;
        bool deleted;
        std::int32_t countAfter, activeAfter;
        const char* titleAfter;  // the record the editor then shows
    };
    const std::vector<Case> cases =
        {
            {3, 1, true, 2, 1, "Loan 2"},  {4, 2, true, 3, 2, "Loan 3"},
            {4, 4, true, 3, 3, "Loan 3"},  {2, 2, true, 1, 1, "Loan 1"},
            {1, 1, false, 1, 1, "Loan 1"},  // the only record goes only with a purge
        };
    for (const Case& c : cases) {
        SCOPED_TRACE("record " + std::to_string(c.active) + " of " + std::to_string(c.count));
        Folder f(c.count);
        ASSERT_EQ(f.editor.GoTo(c.active, {}), MoveResult::Moved);
        ASSERT_TRUE(f.editor.LoadActive());
        EXPECT_EQ(f.editor.DeleteActive(), c.deleted);
        EXPECT_EQ(f.editor.RecordCount(), c.countAfter);
        EXPECT_EQ(f.editor.ActiveRecord(), c.activeAfter);
        EXPECT_EQ(ReadBytes(f.dir / kWorkingFile).size(),
                  static_cast<std::size_t>(c.countAfter) * kRecordSize);
        ASSERT_TRUE(f.editor.LoadActive());
        EXPECT_EQ(f.editor.LoadedRecord(), c.activeAfter);
        EXPECT_EQ(f.LoadedTitle(), c.titleAfter);
        EXPECT_FALSE(f.editor.Adding());
    }
}

TEST(EditorStateFolder, AnotherFolderStartsAsAtStartUp) {
    struct Case {
        int records;
        std::int32_t active;
        bool adding;
    };
    for (const Case& c : {Case{2, 1, false}, Case{0, 0, true}}) {
        SCOPED_TRACE(c.records);
        testing::FaultyFileSystem fs;
        Folder f(3, fs);
        ASSERT_EQ(f.editor.GoTo(3, {}), MoveResult::Moved);
        ASSERT_TRUE(f.editor.StartAdding({}));
        TempDir other;
        if (c.records > 0)
            WriteBytes(other / kLoanDataFile, DataFileBytes(NumberedLoans(c.records)));
        WriteBytes(other / kPointerFile, " 7\r\n");

        ASSERT_TRUE(f.editor.OpenFolder(other.Path()));
        EXPECT_EQ(f.db.Dir, other.Path());
        EXPECT_EQ(f.db.Fs, &fs);  // the same file system
        EXPECT_EQ(f.editor.RecordCount(), c.records);
        EXPECT_EQ(f.editor.ActiveRecord(), c.active);
        EXPECT_EQ(f.editor.LoadedRecord(), c.active);
        EXPECT_EQ(f.editor.Adding(), c.adding);
        EXPECT_EQ(f.db.LastDetailNo, 7);
        EXPECT_TRUE(std::filesystem::exists(other / kWorkingFile));
    }
}

}  // namespace
}  // namespace ferrow
