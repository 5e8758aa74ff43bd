// Purging: every file of the loans removed; the user's files and kept copies stay.
#include <algorithm>
#include <vector>

#include "storage/database.h"
#include "storage/database_internal.h"
#include "storage/datafiles.h"
#include "storage/detailnote.h"
#include "storage/filesystem.h"
#include "storage/loandatafile.h"

namespace ferrow {

using namespace detail;

namespace {

// The lower-case names of the detail files the live records name, read before the Working file
// goes. Only plain names count, and never one of the program's other files.
NameSet NamedDetailFiles(LoanDatabase& db) {
    NameSet names;
    auto add = [&names](const LoanRecord& loan) {
        const std::string name = loan.PrepayFileName.Trimmed();
        if (!IsPlainFileName(name) || IsOwnFileName(name)) return;
        names.Add(LowerCase(name));
    };
    if (db.Working.IsOpen()) {
        // A block that cannot be read names no file, so nothing is removed for it.
        std::error_code ec;
        ForEachWorkingRecord(
            db,
            [&add](const LoanRecord& loan) {
                add(loan);
                return true;
            },
            ec);
    } else {
        // A run that could not open its Working file: the records are those of Ferrow.dat.
        std::error_code ec;
        if (auto records = ReadLoanDataFile(*db.Fs, db.Dir, ec))
            for (const LoanRecord& loan : *records) add(loan);
    }
    return names;
}

// The files a purge removes: Ferrow.dat, Ferrow.tmp and their temporary files, the detail files
// the records name, every Det<number>.Dat, and the temporary files detail files are written
// through. Anything else in the folder is the user's, whatever its ending, and so are the kept
// copies of a run's unsaved changes.
bool IsPurgedFile(std::string_view name, const NameSet& detailNames, const NameSet& keptNames) {
    if (IsKeptCopyName(name)) return false;
    // The tables a kept copy names go with it.
    if (keptNames.Contains(LowerCase(name))) return false;
    std::vector<std::string> forms = {std::string(name)};
    const std::string target = TemporaryTarget(name);
    if (!target.empty()) forms.push_back(target);
    if (EndsWithNoCase(name, ".tmp")) forms.emplace_back(name.substr(0, name.size() - 4));
    // A temporary file of the Pointer file is a killed run's; Qfen.Ptr itself is rewritten.
    if (EqualsNoCase(target, kPointerFile)) return true;
    for (const std::string& form : forms) {
        if (EqualsNoCase(form, kLoanDataFile) || EqualsNoCase(form, kWorkingFile) ||
            IsDetailFileName(form))
            return true;
        if (detailNames.Contains(LowerCase(form))) return true;
    }
    return false;
}

// What the folder holds, read before anything goes.
struct PurgeListing {
    NameSet detailNames;
    std::vector<std::string> entries;
    NameSet keptNames;
    bool listed =
        false;  // without the folder's names, or with an unreadable kept copy, no table goes
    std::string listError;
};

PurgeListing ListForPurge(LoanDatabase& db, std::error_code& ec) {
    FileSystem& fs = *db.Fs;
    PurgeListing l;
    l.detailNames = NamedDetailFiles(db);
    l.entries = fs.ListDirectory(db.Dir, ec);
    l.listed = !ec && KeptCopyNameKeys(fs, db.Dir, l.entries, l.keptNames);
    l.listError = ec ? ec.message() : "a kept copy of unsaved changes is unreadable";
    return l;
}

// The one step: Ferrow.dat becomes an empty database (docs/design/saving.md, section 4.8).
// False, after the stop, when it cannot be emptied.
bool EmptyDataFile(FileSystem& fs, Prompter& prompter, const std::filesystem::path& named,
                   std::error_code& ec) {
    const std::filesystem::path target = fs.FinalTarget(named, ec);
    if (!ec && fs.ReplaceFile(target, "", ec)) return true;
    prompter.Show(Message::Stop("The loans could not be deleted: " + LeafOf(named) +
                                    " could not be emptied (" + ec.message() +
                                    "). Nothing has been changed.",
                                kErrorTitle));
    return false;
}

// Closes the Working file and sets the counters of an empty database; the Working file's path.
std::filesystem::path CloseForPurge(LoanDatabase& db, std::error_code& ec) {
    std::filesystem::path workPath =
        db.Working.IsOpen() ? db.Working.Path() : Resolve(db, kWorkingFile);
    db.Working.Close(ec);
    db.RecordCount = 0;
    db.LoadedRecNo = 0;
    db.ActiveRecNo = 0;
    db.KeepDataFile = false;
    return workPath;
}

// Removes a file of the folder; one that cannot be removed is added to `kept`. Only regular
// files: a directory or a symbolic link of such a name is not ours to remove.
bool RemoveRegularFile(FileSystem& fs, const std::filesystem::path& dir, const std::string& name,
                       std::string& kept) {
    const std::filesystem::path path = dir / name;
    std::error_code removeEc;
    if (fs.IsRegularFile(path) && !fs.Remove(path, removeEc)) {
        kept += (kept.empty() ? "" : ", ") + name + " (" + removeEc.message() + ")";
        return false;
    }
    return true;
}

// Removes the Working file, durably, then the tables; the files that could not be removed, told
// rather than reported purged.
std::string RemovePurgedFiles(LoanDatabase& db, const PurgeListing& l,
                              const std::filesystem::path& named,
                              const std::filesystem::path& workPath, std::error_code& ec) {
    FileSystem& fs = *db.Fs;
    std::string kept;
    bool tablesMayGo = l.listed;
    if (fs.IsRegularFile(workPath) && !RemoveRegularFile(fs, db.Dir, LeafOf(workPath), kept))
        tablesMayGo = false;
    fs.SyncDirectory(db.Dir, ec);
    if (!l.listed) kept = db.Dir.string() + " (" + l.listError + ")";
    if (tablesMayGo) {
        for (const std::string& name : l.entries) {
            if (name == LeafOf(named) || name == LeafOf(workPath) ||
                !IsPurgedFile(name, l.detailNames, l.keptNames))
                continue;
            RemoveRegularFile(fs, db.Dir, name, kept);
        }
    }
    return kept;
}

// The generated tables the purge is about to remove, noted as the program's own.
void NoteTablesToPurge(LoanDatabase& db, const PurgeListing& l) {
    DetailNumberSet numbers;
    for (const std::string& name : l.entries) {
        const int number = DetailNumberOf(name);
        if (number != 0 && name == DetailFileName(number) &&
            IsPurgedFile(name, l.detailNames, l.keptNames))
            numbers.Add(number);
    }
    std::error_code ec;
    AppendDetailNote(*db.Fs, db.Dir, numbers, ec);
}

}  // namespace

Question PurgeQuestion(const std::filesystem::path& dir) {
    Question q;
    q.title = "Delete All ?";
    q.buttons = Buttons::OkCancel;
    q.icon = MessageIcon::Information;
    // What IsPurgedFile takes: the folder's other files, whatever their ending, stay.
    q.text = "This will Delete all datafiles for Ferrowick!!\r(in " + dir.string() +
             ": Ferrow.dat, Ferrow.tmp and the prepayment files DetN.Dat; Qfen.Ptr starts "
             "again, and the folder's other files are kept)\r\r"
             "        Choose OK to DELETE";
    // Enter alone must not delete every loan.
    q.defaultButton = Answer::Cancel;
    return q;
}

bool PurgeAllData(LoanDatabase& db, Prompter& prompter) {
    if (prompter.Ask(PurgeQuestion(db.Dir)) != Answer::Ok) return false;

    std::error_code ec;
    const PurgeListing listing = ListForPurge(db, ec);
    const std::filesystem::path named = Resolve(db, kLoanDataFile);
    // Noted before Ferrow.dat is emptied, so a purge killed half-way leaves them to the next
    // start (docs/design/saving.md, section 4.8).
    if (listing.listed) NoteTablesToPurge(db, listing);
    if (!EmptyDataFile(*db.Fs, prompter, named, ec)) return false;
    const std::filesystem::path workPath = CloseForPurge(db, ec);
    const std::string kept = RemovePurgedFiles(db, listing, named, workPath, ec);
    if (!kept.empty()) {
        prompter.Show(Message::Stop("Not every file of the loans could be deleted: " + kept + ".",
                                    kErrorTitle));
    }
    // Every detail file of the loans is gone, or a purge takes it at any time: the note of the
    // numbers taken has nothing left to tell.
    db.HandedOut.clear();
    if (kept.empty() && db.Fs->SyncDirectory(db.Dir, ec))
        RewriteDetailNote(*db.Fs, db.Dir, DetailNumberSet{}, ec);
    // A database that then fails to open has said so itself.
    OpenLoanDatabase(db, prompter);
    db.LastDetailNo = 0;
    WritePointerFile(db, prompter);
    return true;
}

}  // namespace ferrow
