/*
 * Brings a list of loans into the program's storage, either step by step into an open database or
 * in one call into a folder whose files are not open. Both ways list the folder, take the detail
 * numbers, make the detail files and sync the folder, and only then write the records that name
 * those files. Until the records are written, a failure removes the detail files made so far;
 * afterwards the files are kept. In the stepwise way Start comes first, then Step as often as
 * wanted, then Finish, and one failed flag blocks the later calls.
 */
#include "editing/importloans.h"

#include <optional>

#include "storage/datafiles.h"
#include "storage/detailnote.h"
#include "storage/filesystem.h"

namespace ferrow {

std::optional<std::string> ImportRefusal(const LoanDatabase& db, bool editorOpen) {
    if (!editorOpen || !db.AddMode) return std::nullopt;
    return "A new record is being typed: store or cancel it in the editor, then import.";
}

// Only the count changes the wording: 1 gives "holds 1 loan", 0 or 5 gives "loans".
std::string NoRoomText(std::size_t count, std::size_t room) {
    return "Nothing was imported: the file holds " + std::to_string(count) +
           (count == 1 ? " loan" : " loans") + ", but the data folder has room for " +
           std::to_string(room) + " more (every loan needs a detail file of its own, and their " +
           "numbers run to 32767).";
}

LoanAppend::LoanAppend(LoanDatabase& db, Prompter& prompter, std::vector<LoanRecord> loans,
                       std::size_t wanted)
    : db_(db), prompter_(prompter), loans_(std::move(loans)), wanted_(wanted), files_(db) {}

LoanAppend::~LoanAppend() = default;

// Returns false so that callers can report, take back and leave in one statement. The flag stays
// set, so a later Step or Finish does nothing.
bool LoanAppend::Fail(const std::string& what) {
    files_.RemoveMade();
    failed_ = true;
    prompter_.Show(Message::Plain(what + ": nothing was imported."));
    return false;
}

bool LoanAppend::Start() {
    std::error_code ec;
    const std::vector<std::string> entries = db_.Fs->ListDirectory(db_.Dir, ec);
    if (ec) return Fail("The data folder could not be read (" + ec.message() + ")");
    NameSet live;
    if (!ReadWorkingDetailNames(db_, live, ec))
        return Fail(std::string(kWorkingFile) + " could not be read (" + ec.message() + ")");
    std::size_t room = 0;
    std::vector<std::int16_t> numbers =
        FreeDetailNumbers(db_.LastDetailNo, entries, live, wanted_, room);
    // The second test catches a list cut short while reading: with 40000 loans in the file and
    // 32767 kept, wanted_ is 40000 and the import is refused rather than done in part. No file has
    // been made yet, so there is nothing to remove.
    if (numbers.size() < wanted_ || loans_.size() < wanted_) {
        failed_ = true;
        prompter_.Show(Message::Plain(NoRoomText(wanted_, room)));
        return false;
    }
    std::string error;
    if (!files_.Take(std::move(numbers), ResolveAmong(db_.Dir, entries, kPointerFile), error))
        return Fail(error);
    return true;
}

bool LoanAppend::Step(std::size_t count) {
    if (failed_) return false;
    std::string error;
    // Made() is also the index of the next loan, so calls carry on where the last one ended, and a
    // count beyond the end is harmless.
    for (std::size_t k = 0; k < count && files_.Made() < loans_.size(); ++k) {
        if (!files_.MakeNext(DetailLineCount(loans_[files_.Made()]), error)) return Fail(error);
    }
    return true;
}

bool LoanAppend::Finish() {
    // Makes whatever files remain: with 10 loans and 4 files made, 6 more follow. Step has already
    // told the user of a failure.
    if (failed_ || !Step(loans_.size())) return false;
    std::string error;
    if (!files_.SyncFolder(error)) return Fail(error);
    for (std::size_t k = 0; k < loans_.size(); ++k)
        loans_[k].PrepayFileName.Assign(files_.NameAt(k));
    // Kept from before the append, so that the count set below is old plus new, such as 12 + 3 =
    // 15, whatever the append leaves in db_.
    const LoanRecord current = db_.CurrentLoan;
    const std::int32_t count = db_.RecordCount;
    // The records in one synced write; what a kill before it leaves: docs/design/saving.md,
    // section 4.9.
    if (!AppendWorkingRecords(db_, prompter_, loans_)) {
        // No message here, unlike Fail: the append was handed the prompter itself.
        files_.RemoveMade();
        failed_ = true;
        return false;
    }
    files_.Keep();
    db_.CurrentLoan = current;
    db_.RecordCount = count + static_cast<std::int32_t>(loans_.size());
    if (count == 0 && ReadRecord(db_, prompter_, 1)) {
        // The first loans of an empty database: the first of them is the active one, as at the
        // start of a run, and no longer a record still to be added (the editor's next store
        // would append a copy of it).
        db_.ActiveRecNo = db_.LoadedRecNo = 1;
        db_.AddMode = false;
        LoadPrepayments(db_, prompter_);
    }
    return true;
}

void LoanAppend::Cancel() {
    files_.RemoveMade();
    failed_ = true;
}

bool AppendLoans(LoanDatabase& db, Prompter& prompter, const std::vector<LoanRecord>& loans) {
    LoanAppend append(db, prompter, loans, loans.size());
    return append.Start() && append.Finish();
}

namespace {

// The note of detail numbers in Ferrow.lck as an import found it (after the files of a killed
// run were removed): put back once the import has ended either way, when its numbers are named
// by Ferrow.dat or their files are gone. Left as the import made it only by a kill.
class NoteAsFound {
  public:
    explicit NoteAsFound(LoanDatabase& db) : db_(db) {
        RemoveDeadRunDetailFiles(db_);
        readable_ = ReadDetailNote(*db_.Fs, db_.Dir, noted_, ec_);
    }
    // A note that could not be read is not rewritten, as noted_ would not hold its contents.
    void PutBack() {
        if (readable_) RewriteDetailNote(*db_.Fs, db_.Dir, noted_, ec_);
    }

  private:
    LoanDatabase& db_;
    DetailNumberSet noted_;
    std::error_code ec_;
    bool readable_ = false;
};

}  // namespace

FolderImport ImportIntoFolder(LoanDatabase& db, std::vector<LoanRecord> loans, std::size_t wanted,
                              const std::function<bool()>& stopRequested) {
    FolderImport result;
    NoteAsFound note(db);
    NewDetailFiles files(db);
    // An empty text marks a stop, which leaves the message empty; result.stopped is set before the
    // call and survives, as result is captured by reference.
    const auto fail = [&](const std::string& what) {
        files.RemoveMade();
        note.PutBack();
        result.message = what.empty() ? std::string() : what + ": nothing was imported.";
        return result;
    };
    FileSystem& fs = *db.Fs;
    std::error_code ec;
    const std::vector<std::string> entries = fs.ListDirectory(db.Dir, ec);
    if (ec) return fail("The data folder could not be read (" + ec.message() + ")");
    RemoveOwnTemporaries(db, entries);
    NameSet live;
    std::int32_t count = 0;
    std::string error;
    const std::filesystem::path dataFile = ResolveAmong(db.Dir, entries, kLoanDataFile);
    if (!ReadLoanDataNames(fs, dataFile, live, count, error)) return fail(error);
    std::size_t room = 0;
    std::vector<std::int16_t> numbers =
        FreeDetailNumbers(db.LastDetailNo, entries, live, wanted, room);
    if (numbers.size() < wanted || loans.size() < wanted) {
        result.message = NoRoomText(wanted, room);
        return result;
    }
    if (!files.Take(std::move(numbers), ResolveAmong(db.Dir, entries, kPointerFile), error))
        return fail(error);
    for (std::size_t k = 0; k < loans.size(); ++k) {
        if (stopRequested()) {
            result.stopped = true;
            return fail("");
        }
        if (!files.MakeNext(DetailLineCount(loans[k]), error)) return fail(error);
        loans[k].PrepayFileName.Assign(files.NameAt(k));
    }
    if (!files.SyncFolder(error)) return fail(error);
    // The stop request is passed on, so the append can also end as interrupted, which is reported
    // as a stop and not as an error.
    const DataFileAppend append = AppendToLoanDataFile(fs, db.Dir, dataFile, loans, stopRequested);
    if (!append.replaced) {
        result.stopped = append.interrupted;
        return fail(append.interrupted ? "" : append.error);
    }
    files.Keep();
    note.PutBack();
    result.imported = true;
    // May be non-empty although the loans are in: the file was replaced, so the text is only a
    // warning.
    result.message = append.error;
    return result;
}

std::string ImportedText(std::size_t count, bool windows1252) {
    return std::to_string(count) + (count == 1 ? " loan imported" : " loans imported") +
           (windows1252 ? " (the file is not UTF-8: it was read as Windows-1252)." : ".");
}

}  // namespace ferrow
