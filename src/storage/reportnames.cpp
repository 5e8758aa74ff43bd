// Report file names refused because they would overwrite one of the program's own files.
#include <algorithm>
#include <filesystem>
#include <vector>

#include "storage/database.h"
#include "storage/datafiles.h"
#include "storage/filesystem.h"
#include "text/quoting.h"

namespace ferrow {

// Returns the refusal message, or nullopt when nothing here objects to the name, which includes
// names it does not judge: empty, holding a NUL, without a usable last part, or outside the data
// folder. Fixed names are tested first, then those the loans give, so the working records are read
// only when nothing earlier has matched.
std::optional<Message> RefuseReportFileName(const LoanDatabase& db, const std::string& typed) {
    if (typed.empty() || typed.find('\0') != std::string::npos) return std::nullopt;
    const std::filesystem::path path(typed);
    // A relative name is taken from the data folder, not from the process's current directory.
    const std::filesystem::path full = path.is_absolute() ? path : db.Dir / path;
    const std::string leaf = full.filename().string();
    if (leaf.empty() || leaf == "." || leaf == "..") return std::nullopt;

    if (!IsInDataFolder(*db.Fs, db.Dir, full)) return std::nullopt;

    // "Det2.Dat", "Det2.Dat.tmp" and "Det2.Dat.3f9a1c2e.tmp" all stand for Det2.Dat.
    std::vector<std::string> forms = {leaf};
    // Cuts the four characters of the suffix: "Det2.Dat.tmp" (12) leaves "Det2.Dat" (8).
    if (EndsWithNoCase(leaf, ".tmp")) forms.push_back(leaf.substr(0, leaf.size() - 4));
    if (const std::string target = TemporaryTarget(leaf); !target.empty()) forms.push_back(target);
    auto refuse = [&] {
        return Message::Plain(Excerpt(typed) +
                              " is one of the program's own files in the data folder, so the "
                              "report cannot be saved under that name. Please choose another "
                              "name.");
    };
    for (const std::string& form : forms) {
        if (IsOwnFileName(form) || IsDetailFileName(form)) return refuse();
    }
    auto names = [&](const LoanRecord& loan) {
        const std::string detail = loan.PrepayFileName.Trimmed();
        // The empty test matters: a leaf of just ".tmp" adds an empty form, which would otherwise
        // match a loan that names no detail file.
        return !detail.empty() && std::any_of(forms.begin(), forms.end(), [&](const auto& f) {
            return EqualsNoCase(f, detail);
        });
    };
    // Tested before the IsOpen check, so the loan in memory counts even with no Working file open.
    if (names(db.CurrentLoan)) return refuse();
    if (!db.Working.IsOpen()) return std::nullopt;
    bool named = false;
    std::error_code ec;
    ForEachWorkingRecord(
        db,
        [&](const LoanRecord& loan) {
            // Assigned afresh for each record, so the callback returns false on a match; a later
            // record would otherwise reset it.
            named = names(loan);
            return !named;
        },
        ec);
    if (named) return refuse();
    return std::nullopt;
}

}  // namespace ferrow
