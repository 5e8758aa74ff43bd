// Saving: Ferrow.dat rebuilt from the Working file in one rename, then the cleanup.
#include <algorithm>
#include <vector>

#include "storage/database.h"
#include "storage/database_internal.h"
#include "storage/datafiles.h"
#include "storage/detailnote.h"
#include "storage/filesystem.h"
#include "storage/loanrecord.h"
#include "storage/recordfile.h"

namespace ferrow {

using namespace detail;

namespace {

const char* const kSaveFailed =
    "Ferrow.dat could not be saved. It is unchanged, and the changes of this run are kept in "
    "Ferrow.tmp.";
const char* const kSaveNotConfirmed =
    "Ferrow.dat could not be saved for certain: it holds the new records, but the disk did not "
    "confirm them. The changes of this run are kept in Ferrow.tmp as well.";
const char* const kSaveRefused =
    "Ferrow.dat could not be read when the program started, so it has been left unchanged. "
    "The records of this run are kept in Ferrow.tmp.";
const char* const kTmpNotDeleted =
    "Ferrow.dat has been saved, but Ferrow.tmp could not be deleted.";

// One attempt at writing the new Ferrow.dat: records 1..RecordCount replace `target` by a
// rename (docs/design/saving.md, section 2.1). `last` receives the bytes of the last record.
bool WriteDataFileOnce(LoanDatabase& db, const std::filesystem::path& target, RecordBytes& last,
                       bool& renamed, NameSet& names, std::error_code& ec) {
    FileSystem& fs = *db.Fs;
    names.clear();
    std::filesystem::path temp;
    int fd = fs.CreateTemporary(target, temp, ec);
    if (fd < 0) return false;

    const std::int32_t count = std::max<std::int32_t>(db.RecordCount, 0);
    bool written = true;
    bool ok =
        ReadRecordBlocks(
            db.Working, 1, count,
            [&](const RecordBlock& block) {
                written =
                    fs.WriteFully(fd, block.Bytes(), block.Size(),
                                  static_cast<std::uint64_t>(block.First() - 1) * kRecordSize, ec);
                if (!written) return false;
                // The disk writes this block while the next is copied.
                fs.StartWriteback(fd, static_cast<std::uint64_t>(block.First() - 1) * kRecordSize,
                                  block.Size());
                std::copy_n(block.Record(block.Count() - 1), kRecordSize, last.data());
                AddDetailNameKeys(block.Bytes(), block.Count(), names);
                return true;
            },
            ec) &&
        written;
    if (ok) ok = fs.Sync(fd, ec);
    std::error_code closeEc;
    if (!fs.Close(fd, closeEc) && ok) {
        ec = closeEc;
        ok = false;
    }
    if (ok) ok = fs.Rename(temp, target, ec);
    if (!ok) {
        std::error_code ignored;
        fs.Remove(temp, ignored);
        return false;
    }
    renamed = true;
    const std::filesystem::path dir = target.parent_path();
    return fs.SyncDirectory(dir.empty() ? std::filesystem::path(".") : dir, ec);
}

// The detail names of the Ferrow.dat being replaced, and the generated tables among them,
// which are the program's own. Only a table not handed out in this run needs them to be known
// as ours, so the old file is read only when the folder holds one.
void OldDetailNames(LoanDatabase& db, const std::filesystem::path& named, NameSet& oldNames,
                    DetailNumberSet& oldTables) {
    std::error_code ec;
    const std::vector<std::string> entries = db.Fs->ListDirectory(db.Dir, ec);
    const bool needed = ec || std::any_of(entries.begin(), entries.end(), [&db](const auto& e) {
                            return DetailNumberOf(e) != 0 && !IsCountedDetailNumber(db, e);
                        });
    // One that cannot be read names none.
    if (!needed || !ReadDetailNameKeys(*db.Fs, named, oldNames)) {
        oldNames.clear();
        return;
    }
    for (const std::string& entry : entries) {
        const int number = DetailNumberOf(entry);
        if (number != 0 && entry == DetailFileName(number) && oldNames.Contains(LowerCase(entry)))
            oldTables.Add(number);
    }
}

}  // namespace

bool SaveDataFile(LoanDatabase& db, Prompter& prompter) {
    if (!db.Working.IsOpen()) {
        prompter.Show(Message::Stop(kSaveFailed, kErrorTitle));
        return false;
    }
    if (db.KeepDataFile) {
        prompter.Show(Message::Stop(kSaveRefused, kErrorTitle));
        return false;
    }
    // A Ferrow.dat that is a symbolic link is saved through it: the new file goes beside the
    // link's target and replaces that, so the link keeps naming the user's file.
    const std::filesystem::path named = Resolve(db, kLoanDataFile);
    // The generated tables the replaced file names are noted first: once it is replaced, only
    // the note tells them apart from a user's files (docs/design/saving.md, section 4.7).
    NameSet oldNames;
    DetailNumberSet oldTables;
    OldDetailNames(db, named, oldNames, oldTables);
    std::error_code noteEc;
    AppendDetailNote(*db.Fs, db.Dir, oldTables, noteEc);
    NameSet newNames;
    RecordBytes last{};
    bool renamed = false;
    std::error_code ec;
    StepResult r = Attempt(prompter, ec, [&](std::error_code& e) {
        renamed = false;
        const std::filesystem::path target = db.Fs->FinalTarget(named, e);
        return !e && WriteDataFileOnce(db, target, last, renamed, newNames, e);
    });
    if (r != StepResult::Done) {
        // After the rename Ferrow.dat already holds the new records; only the disk's
        // confirmation is missing, so say that rather than "unchanged".
        prompter.Show(Message::Stop(renamed ? kSaveNotConfirmed : kSaveFailed, kErrorTitle));
        return false;
    }
    if (db.RecordCount > 0) db.CurrentLoan = DecodeRecord(last);

    // Ferrow.dat is complete and durable: the orphans go, then the note keeps only the numbers
    // a kept copy alone holds (all of them when some file could not go), then the run's own copy
    // (docs/design/saving.md, sections 4.7 and 6).
    DetailNumberSet keptOnly;
    if (RemoveOrphanDetailFiles(db, newNames, oldNames, &keptOnly) &&
        db.Fs->SyncDirectory(db.Dir, noteEc))
        RewriteDetailNote(*db.Fs, db.Dir, keptOnly, noteEc);
    db.HandedOut.clear();
    const std::filesystem::path workPath = db.Working.Path();
    std::error_code closeEc, removeEc;
    db.Working.Close(closeEc);
    if (!db.Fs->Remove(workPath, removeEc))
        prompter.Show(Message::Stop(kTmpNotDeleted, kErrorTitle));
    return true;
}

}  // namespace ferrow
