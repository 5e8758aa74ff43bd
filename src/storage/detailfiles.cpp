// The database's prepayment detail files: loading, writing, numbering and removing them.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <vector>

#include "storage/database.h"
#include "storage/database_internal.h"
#include "storage/datafiles.h"
#include "storage/detailfile.h"
#include "storage/detailnote.h"
#include "storage/dirnames.h"
#include "storage/filesystem.h"
#include "storage/prepayments.h"
#include "text/textconv.h"
#include "text/textfields.h"

namespace ferrow {

using namespace detail;

namespace {

const char* const kDetailWriteError = "Problem with writing out detail file..ERR Code:";

Message NotFoundMessage(const LoanRecord& loan) {
    return Message::Plain("File " + loan.PrepayFileName.Utf8() + " can not be found?? ");
}

// The number shown after "ERR Code:": the errno of the failure.
int ErrorNumber(const std::error_code& ec) {
    if (ec.category() == std::generic_category() || ec.category() == std::system_category())
        return ec.value();
    return EIO;
}

}  // namespace

PrepaymentLoad LoadPrepayments(FileSystem& fs, const std::filesystem::path& dir,
                               const LoanRecord& loan) {
    DirectoryNames names(fs, dir);
    return LoadPrepayments(names, loan);
}

PrepaymentLoad LoadPrepayments(DirectoryNames& names, const LoanRecord& loan) {
    FileSystem& fs = names.Fs();
    PrepaymentLoad result;
    const std::string name = loan.PrepayFileName.Trimmed();
    if (!IsPlainFileName(name)) {
        result.message = NotFoundMessage(loan);
        return result;
    }
    const std::int32_t wanted = DetailLineCount(loan);
    std::error_code ec;
    auto content =
        ReadDetailFileContent(fs, names.Resolve(name), static_cast<std::size_t>(wanted), ec);
    if (!content) {
        // A file that is there but cannot be read is not "not found".
        result.message =
            ec == std::errc::no_such_file_or_directory
                ? NotFoundMessage(loan)
                : Message::Plain("File " + name + " could not be read (" + ec.message() + ").");
        return result;
    }
    // The payments up to the first line that could not be read.
    std::size_t firstBad = content->badLines.empty() ? SIZE_MAX : content->badLines.front();
    if (content->cutAtLine != 0) firstBad = std::min(firstBad, content->cutAtLine);
    std::int32_t have = 0;
    while (have < wanted && static_cast<std::size_t>(have) < content->lines.size() &&
           content->lineNumbers[static_cast<std::size_t>(have)] < firstBad)
        ++have;
    // A file shorter than the term (the term was lengthened after it was written) is used as
    // it is: the payments it has no line for prepay nothing. It was found, so nothing is said,
    // unless a damaged line cut it short.
    if (have < wanted && firstBad != SIZE_MAX) {
        result.message = Message::Plain("File " + name + " could not be read from line " +
                                        std::to_string(firstBad) +
                                        " on; the payments from there prepay nothing.");
    }
    for (std::int32_t i = 1; i <= have; ++i) {
        const std::string digits =
            NumericChars(content->lines[static_cast<std::size_t>(i - 1)].amount);
        result.table.Set(i, RoundHalfEvenToInt32(NumericValue(digits)));
    }
    return result;
}

void LoadPrepayments(LoanDatabase& db, Prompter& prompter) {
    PrepaymentLoad load = LoadPrepayments(*db.Fs, db.Dir, db.CurrentLoan);
    db.Prepayments = load.table;
    if (load.message) prompter.Show(*load.message);
}

bool WriteCurrentDetailFile(LoanDatabase& db, Prompter& prompter,
                            const std::vector<DetailLine>& lines) {
    auto refuse = [&](const std::error_code& ec) {
        prompter.Show(Message::Plain(kDetailWriteError + NumberToText(ErrorNumber(ec))));
        return false;
    };
    // Only a stored record can name its new table.
    if (db.AddMode || db.LoadedRecNo < 1 || db.LoadedRecNo > db.RecordCount)
        return refuse(std::make_error_code(std::errc::invalid_argument));
    const std::int16_t number = TakeDetailNumber(db, prompter);
    if (number == 0) return refuse(std::make_error_code(std::errc::file_exists));
    const std::string name = DetailFileName(number);
    const std::filesystem::path path = db.Dir / name;
    std::error_code ec;
    if (!WriteDetailFile(*db.Fs, path, lines, ec)) return refuse(ec);
    const FixedText<12> oldName = db.CurrentLoan.PrepayFileName;
    db.CurrentLoan.PrepayFileName.Assign(name);
    if (!WriteRecord(db, prompter, db.LoadedRecNo)) {
        // The write may have reached the file before its sync failed: the old record goes back
        // where it can, and the new table stays, whole, for a record that may name it. The save
        // removes it when none does.
        db.CurrentLoan.PrepayFileName = oldName;
        std::error_code ignored;
        if (db.Working.Write(db.LoadedRecNo, db.CurrentLoan, ignored)) db.Working.Sync(ignored);
        return refuse(std::make_error_code(std::errc::io_error));
    }
    LoadPrepayments(db, prompter);
    return true;
}

std::int16_t TakeDetailNumber(LoanDatabase& db, Prompter& prompter) {
    const std::int16_t number = NextDetailNumber(db);
    if (number == 0) return 0;
    db.LastDetailNo = number;
    // A Pointer file that could not be written has said so; the number is still safe to use, as
    // NextDetailNumber never hands out the name of a file that is there.
    WritePointerFile(db, prompter);
    NoteDetailNumbers(db, number, number);
    return number;
}

bool NoteDetailNumbers(LoanDatabase& db, int first, int last) {
    db.HandedOut.AddRange(first, last);
    std::error_code ec;
    return AppendDetailNote(*db.Fs, db.Dir, DetailNumberRange{first, last}, ec);
}

bool BuildPrepaymentFile(LoanDatabase& db, Prompter& prompter) {
    std::vector<DetailLine> lines;
    const std::int32_t n = DetailLineCount(db.CurrentLoan);
    lines.reserve(static_cast<std::size_t>(n));
    for (std::int32_t i = 1; i <= n; ++i)
        lines.push_back(DetailLine{std::to_string(i), "0.0", std::string(13, ' ')});
    const std::string name = db.CurrentLoan.PrepayFileName.Trimmed();
    std::error_code ec;
    bool ok = false;
    if (!IsPlainFileName(name) || IsOwnFileName(name))
        ec = std::make_error_code(std::errc::invalid_argument);
    else
        ok = WriteDetailFile(*db.Fs, Resolve(db, name), lines, ec);
    if (!ok) {
        prompter.Show(Message::Plain(kDetailWriteError + NumberToText(ErrorNumber(ec))));
        return false;
    }
    LoadPrepayments(db, prompter);
    return true;
}

std::int16_t NextDetailNumber(LoanDatabase& db) {
    constexpr int kLast = std::numeric_limits<std::int16_t>::max();
    int n = db.LastDetailNo;
    DirectoryNames names(*db.Fs, db.Dir);
    for (int tries = 0; tries < kLast; ++tries) {
        n = n >= kLast || n < 0 ? 1 : n + 1;
        if (!db.Fs->Exists(names.Resolve(DetailFileName(n)))) return static_cast<std::int16_t>(n);
    }
    return 0;
}

namespace detail {

bool IsCountedDetailNumber(const LoanDatabase& db, std::string_view name) {
    const int number = DetailNumberOf(name);
    // Only the spelling the program gives a file is one it made.
    return number != 0 && db.HandedOut.Contains(number) && name == DetailFileName(number);
}

}  // namespace detail

bool RemoveOrphanDetailFiles(LoanDatabase& db, const NameSet& liveNames, const NameSet& oldNames,
                             DetailNumberSet* keptOnly) {
    FileSystem& fs = *db.Fs;
    std::error_code ec;
    const std::vector<std::string> entries = fs.ListDirectory(db.Dir, ec);
    if (ec) return false;
    NameSet kept;
    if (!KeptCopyNameKeys(fs, db.Dir, entries, kept)) return false;
    bool all = true;
    for (const std::string& entry : entries) {
        if (DetailNumberOf(entry) == 0) continue;
        const std::string key = LowerCase(entry);
        if (liveNames.Contains(key)) continue;
        if (!IsCountedDetailNumber(db, entry) && !oldNames.Contains(key)) continue;
        if (kept.Contains(key)) {
            // Ours, and held only by a kept copy: it goes once the copy has gone.
            const int number = DetailNumberOf(entry);
            if (keptOnly && entry == DetailFileName(number)) keptOnly->Add(number);
            continue;
        }
        const std::filesystem::path path = db.Dir / entry;
        std::error_code removeEc;
        if (fs.IsRegularFile(path) && !fs.Remove(path, removeEc)) all = false;
    }
    return all;
}

void RemoveOwnTemporaries(LoanDatabase& db, const std::vector<std::string>& entries) {
    FileSystem& fs = *db.Fs;
    for (const std::string& entry : entries) {
        const std::string target = TemporaryTarget(entry);
        if (target.empty()) continue;
        if (!EqualsNoCase(target, kLoanDataFile) && !EqualsNoCase(target, kWorkingFile) &&
            !EqualsNoCase(target, kPointerFile) && DetailNumberOf(target) == 0)
            continue;
        const std::filesystem::path path = db.Dir / entry;
        std::error_code ignored;
        if (fs.IsRegularFile(path)) fs.Remove(path, ignored);
    }
}

void DeletePrepaymentFile(LoanDatabase& db) {
    const std::string name = db.CurrentLoan.PrepayFileName.Trimmed();
    if (!IsPlainFileName(name) || IsOwnFileName(name)) return;
    const std::filesystem::path path = Resolve(db, name);
    std::error_code ignored;
    if (db.Fs->IsRegularFile(path)) db.Fs->Remove(path, ignored);
}

}  // namespace ferrow
