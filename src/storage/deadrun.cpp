// The detail files a run that did not end normally made and nothing names, removed at the
// next start from the note of the numbers it took (docs/design/saving.md, section 5.3).
#include <string>
#include <vector>

#include "storage/database.h"
#include "storage/database_internal.h"
#include "storage/datafiles.h"
#include "storage/detailnote.h"
#include "storage/dirnames.h"
#include "storage/filesystem.h"
#include "storage/loanrecord.h"
#include "storage/newdetailfiles.h"

namespace ferrow {

using namespace detail;

namespace {

// Every detail name the saved database, the open Working file and the kept copies name; false
// when one of them cannot be read to its end.
bool NamesOfEveryState(LoanDatabase& db, const std::vector<std::string>& entries, NameSet& out) {
    FileSystem& fs = *db.Fs;
    DirectoryNames names(fs, db.Dir);
    const std::filesystem::path data = names.Resolve(kLoanDataFile);
    if (fs.Exists(data) && !ReadDetailNameKeys(fs, data, out)) return false;
    if (db.Working.IsOpen()) {
        std::error_code ec;
        if (!ReadWorkingDetailNames(db, out, ec)) return false;
    } else if (const std::filesystem::path work = names.Resolve(kWorkingFile);
               fs.Exists(work) && !ReadDetailNameKeys(fs, work, out)) {
        return false;
    }
    return KeptCopyNameKeys(fs, db.Dir, entries, out);
}

}  // namespace

void RemoveDeadRunDetailFiles(LoanDatabase& db) {
    FileSystem& fs = *db.Fs;
    std::error_code ec;
    DetailNumberSet noted;
    if (!ReadDetailNote(fs, db.Dir, noted, ec) || noted.empty()) return;
    const std::vector<std::string> entries = fs.ListDirectory(db.Dir, ec);
    if (ec) return;
    NameSet named;
    if (!NamesOfEveryState(db, entries, named)) return;
    DetailNumberSet still;
    bool removed = false;
    for (const std::string& entry : entries) {
        const int number = DetailNumberOf(entry);
        // Only the spelling the program gives its files was made by it.
        if (number == 0 || !noted.Contains(number) || entry != DetailFileName(number)) continue;
        const std::filesystem::path path = db.Dir / entry;
        std::error_code removeEc;
        if (named.Contains(LowerCase(entry)) || !fs.IsRegularFile(path) ||
            !fs.Remove(path, removeEc)) {
            still.Add(number);
            continue;
        }
        removed = true;
    }
    // The removals are durable before the note forgets them.
    if (removed && !fs.SyncDirectory(db.Dir, ec)) return;
    for (const DetailNumberRange& range : still.Ranges())
        db.HandedOut.AddRange(range.first, range.last);
    RewriteDetailNote(fs, db.Dir, still, ec);
}

}  // namespace ferrow
