// The record editor's state: navigation, Add mode, the store and the delete, each moving the
// record counters of the database.
#include "editing/editorstate.h"

#include <algorithm>
#include <string>
#include <system_error>

#include "editing/folderrun.h"
#include "storage/loanrecord.h"

namespace ferrow {

LoanDatabase UnopenedDatabase(const std::filesystem::path& dir, FileSystem& fs) {
    LoanDatabase db;
    db.Dir = dir;
    db.Fs = &fs;
    return db;
}

std::optional<std::int32_t> EditorState::Target(Step step) const {
    const std::int32_t active = db_.ActiveRecNo;
    const std::int32_t count = db_.RecordCount;
    switch (step) {
        case Step::First:
            if (count > 0 && active != 1) return 1;
            break;
        case Step::Previous:
            if (active > 1) return active - 1;
            break;
        case Step::Next:
            if (active < count) return active + 1;
            break;
        case Step::Last:
            if (count > 0 && active != count) return count;
            break;
    }
    return std::nullopt;
}

MoveResult EditorState::Go(Step step, const StoreFirst& store) {
    if (!Target(step)) return MoveResult::Stayed;
    if (store && !store()) return MoveResult::StoreFailed;
    // A new record stored just now is the last one: the step goes on from there.
    const std::optional<std::int32_t> target = Target(step);
    if (!target) return MoveResult::Stayed;
    db_.ActiveRecNo = *target;
    return MoveResult::Moved;
}

MoveResult EditorState::GoTo(std::int32_t n, const StoreFirst& store) {
    if (store && !store()) return MoveResult::StoreFailed;
    if (db_.RecordCount <= 0) return MoveResult::Stayed;
    db_.ActiveRecNo = std::clamp(n, 1, db_.RecordCount);
    return MoveResult::Moved;
}

bool EditorState::LoadActive() {
    if (db_.RecordCount <= 0) return false;
    db_.LoadedRecNo = db_.ActiveRecNo;
    ReadRecord(db_, prompter_, db_.LoadedRecNo);
    db_.AddMode = false;
    GuardStartYear(db_.CurrentLoan);
    return true;
}

bool EditorState::StartAdding(const StoreFirst& store) {
    if (store && !store()) return false;
    db_.AddMode = true;
    db_.CurrentLoan.PrepayFileName.Assign(std::string(8, ' '));
    return true;
}

LeaveAction EditorState::PlanLeave(const EditorFields& fields, LeaveBy how) const {
    if (!db_.AddMode) return LeaveAction::Store;
    if (!HasTypedEntries(fields)) return LeaveAction::Drop;
    return how == LeaveBy::ClosingWindow ? LeaveAction::AskToStore : LeaveAction::Store;
}

SaveResult EditorState::Store(EditorFields& fields, const std::function<void()>& onBuilding) {
    if (db_.ActiveRecNo == 0) db_.ActiveRecNo = 1;
    if (!TakeFieldsToStore(fields, db_.CurrentLoan, db_.AddMode, prompter_))
        return SaveResult::Failed;
    if (db_.AddMode) return Append(onBuilding);
    return WriteRecord(db_, prompter_, db_.LoadedRecNo) ? SaveResult::Updated : SaveResult::Failed;
}

SaveResult EditorState::Append(const std::function<void()>& onBuilding) {
    // The counters move only once the new record is in the file, so a failed write leaves the
    // database as it was and the record still waiting to be added. Its fresh table is made
    // before it, so no stored record ever names a file that is not there.
    const std::int32_t n = db_.RecordCount + 1;
    const FixedText<12> oldName = db_.CurrentLoan.PrepayFileName;
    const std::int16_t detailNo = TakeDetailNumber(db_, prompter_);
    db_.CurrentLoan.PrepayFileName.Assign(DetailFileName(detailNo));
    if (onBuilding) onBuilding();
    if (detailNo == 0 || !BuildPrepaymentFile(db_, prompter_)) {
        db_.CurrentLoan.PrepayFileName = oldName;
        return SaveResult::Failed;
    }
    if (!WriteRecord(db_, prompter_, n)) {
        // The record may have reached the file before its sync failed: cut it off again. Its
        // table stays, whole, in case the cut fails too; the save removes it when no record
        // names it.
        std::error_code ignored;
        db_.Working.SetRecordCount(db_.RecordCount, ignored);
        db_.CurrentLoan.PrepayFileName = oldName;
        return SaveResult::Failed;
    }
    db_.RecordCount = n;
    db_.ActiveRecNo = n;
    db_.AddMode = false;
    return SaveResult::Appended;
}

DeleteAction EditorState::PlanDelete() const {
    if (db_.AddMode)
        return db_.RecordCount > 0 ? DeleteAction::DiscardNewRecord : DeleteAction::Nothing;
    if (db_.ActiveRecNo < 1 || db_.ActiveRecNo > db_.RecordCount) return DeleteAction::Nothing;
    if (db_.RecordCount == 1) return DeleteAction::AskPurge;
    return DeleteAction::DeleteRecord;
}

bool EditorState::DeleteActive() {
    const std::int32_t doomed = db_.ActiveRecNo;
    if (db_.RecordCount < 2 || doomed < 1 || doomed > db_.RecordCount) return false;
    if (!DeleteWorkingRecord(db_, prompter_, doomed)) return false;
    if (db_.ActiveRecNo > db_.RecordCount) db_.ActiveRecNo = db_.RecordCount;
    return true;
}

bool EditorState::OpenFolder(const std::filesystem::path& dir) {
    return FolderRun(db_, prompter_).Open(dir);
}

}  // namespace ferrow
