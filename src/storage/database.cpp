// The database operations of a run: opening the Working file, saving Ferrow.dat, the Pointer
// file, loading and building prepayment detail files and purging. All file access goes through
// db.Fs; all messages through the Prompter.
#include "storage/database.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <limits>
#include <vector>

#include "text/textfields.h"
#include "text/textconv.h"
#include "storage/datafiles.h"
#include "storage/detailfile.h"
#include "storage/diskerror.h"
#include "storage/filesystem.h"
#include "storage/loandatafile.h"
#include "storage/prepayments.h"
#include "storage/recordfile.h"

namespace ferrow {

namespace {

// Records moved per read and write when whole files are copied (about 850 KB).
constexpr std::int32_t kCopyChunk = 8192;

const char* const kGoingToCreate = "Ferrow.dat does not exist....going to create";
const char* const kBuildingNew = "Building New Loan Data Base";
const char* const kPointerError = "Error in the creation of QFEN.PTR....";
const char* const kDetailWriteError = "Problem with writing out detail file..ERR Code:";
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
const char* const kWorkingNotOpened =
    "The Working file Ferrow.tmp could not be opened, so the program cannot go on. Ferrow.dat "
    "has not been changed.";
const char* const kErrorTitle = "ERROR";

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return Lower(x) == Lower(y); });
}

bool EndsWithNoCase(std::string_view name, std::string_view suffix) {
    return name.size() >= suffix.size() &&
           EqualsNoCase(name.substr(name.size() - suffix.size()), suffix);
}

std::filesystem::path Resolve(const LoanDatabase& db, std::string_view name) {
    return ResolveDataFile(*db.Fs, db.Dir, name);
}

std::int32_t DetailLinesOf(const LoanRecord& loan) {
    return std::clamp<std::int32_t>(loan.TermMonths, 0, PrepaymentTable::kSize);
}

Message NotFoundMessage(const LoanRecord& loan) {
    return Message::Plain("File " + loan.PrepayFileName.Utf8() + " can not be found?? ");
}

// The number shown after "ERR Code:": the errno of the failure.
int ErrorNumber(const std::error_code& ec) {
    if (ec.category() == std::generic_category() || ec.category() == std::system_category())
        return ec.value();
    return EIO;
}

enum class StepResult { Done, GiveUp, PassOn };

// Runs `step` until it succeeds, asking the user after each failure. However the questions are
// answered, one step is retried at most kDiskRetryLimit times.
template <typename Step>
StepResult Attempt(Prompter& prompter, std::error_code& ec, Step&& step) {
    for (int retries = 0;; ++retries) {
        if (step(ec)) return StepResult::Done;
        if (retries >= kDiskRetryLimit) return StepResult::GiveUp;
        switch (DiskErrorPrompt(prompter, ec)) {
            case DiskErrorResult::Retry:
                continue;
            case DiskErrorResult::GiveUp:
                return StepResult::GiveUp;
            case DiskErrorResult::PassOn:
                return StepResult::PassOn;
        }
    }
}

StepResult CopyRecordFiles(LoanDatabase& db, Prompter& prompter, std::string_view from,
                           std::string_view to, std::error_code& ec) {
    if (from.empty() || to.empty()) return StepResult::GiveUp;
    RecordFile source =
        OpenNumberedFile(*db.Fs, prompter, Resolve(db, from), kModeRandom, kRecordSize);
    if (!source.IsOpen()) return StepResult::GiveUp;
    RecordFile dest = OpenNumberedFile(*db.Fs, prompter, Resolve(db, to), kModeRandom, kRecordSize);
    if (!dest.IsOpen()) return StepResult::GiveUp;

    std::int32_t count = 0;
    StepResult r = Attempt(prompter, ec, [&](std::error_code& e) {
        count = source.RecordCount(e);
        return !e;
    });
    if (r != StepResult::Done) return r;

    std::vector<char> buffer(static_cast<std::size_t>(std::min(count, kCopyChunk)) * kRecordSize);
    for (std::int32_t first = 1; first <= count; first += kCopyChunk) {
        std::int32_t n = std::min(kCopyChunk, count - first + 1);
        r = Attempt(prompter, ec, [&](std::error_code& e) {
            return source.ReadRecords(first, n, buffer.data(), e);
        });
        if (r != StepResult::Done) return r;
        r = Attempt(prompter, ec, [&](std::error_code& e) {
            return dest.WriteRecords(first, n, buffer.data(), e);
        });
        if (r != StepResult::Done) return r;
    }
    std::error_code closeEc;
    source.Close(closeEc);
    if (!dest.Close(closeEc)) {
        ec = closeEc;
        return StepResult::GiveUp;
    }
    return StepResult::Done;
}

// One attempt at writing the new Ferrow.dat: records 1..RecordCount go to a temporary file,
// which is synced and then renamed over `target`. Until the rename the old file is untouched;
// the rename replaces it at once. `last` receives the bytes of the last record.
bool WriteDataFileOnce(LoanDatabase& db, const std::filesystem::path& target, RecordBytes& last,
                       bool& renamed, std::error_code& ec) {
    FileSystem& fs = *db.Fs;
    const std::filesystem::path temp = TemporaryFor(target);
    int fd = fs.Open(temp, OpenMode::Truncate, ec);
    if (fd < 0) return false;

    const std::int32_t count = std::max<std::int32_t>(db.RecordCount, 0);
    std::vector<char> buffer(static_cast<std::size_t>(std::min(count, kCopyChunk)) * kRecordSize);
    bool ok = true;
    for (std::int32_t first = 1; ok && first <= count; first += kCopyChunk) {
        std::int32_t n = std::min(kCopyChunk, count - first + 1);
        std::size_t bytes = static_cast<std::size_t>(n) * kRecordSize;
        ok = db.Working.ReadRecords(first, n, buffer.data(), ec) &&
             fs.WriteFully(fd, buffer.data(), bytes,
                           static_cast<std::uint64_t>(first - 1) * kRecordSize, ec);
        if (ok) std::copy_n(buffer.data() + bytes - kRecordSize, kRecordSize, last.data());
    }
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
    return fs.SyncDirectory(db.Dir, ec);
}

}  // namespace

// --- Names -----------------------------------------------------------------------------------

std::filesystem::path ResolveDataFile(FileSystem& fs, const std::filesystem::path& dir,
                                      std::string_view name) {
    std::filesystem::path exact = dir / std::filesystem::path(std::string(name));
    if (name.empty() || fs.Exists(exact)) return exact;
    std::error_code ec;
    std::vector<std::string> names = fs.ListDirectory(dir, ec);
    std::sort(names.begin(), names.end());  // the same file every time when several match
    for (const std::string& entry : names) {
        if (EqualsNoCase(entry, name)) return dir / entry;
    }
    return exact;
}

bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name.find("..") != std::string_view::npos) return false;
    for (char c : name) {
        // A colon makes a drive letter ("C:x") or a stream name; control bytes (NUL above all)
        // would cut or bend the name on its way to the system.
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
    }
    return true;
}

bool IsOwnFileName(std::string_view name) {
    for (const char* own : {kLoanDataFile, kWorkingFile, kPointerFile}) {
        if (EqualsNoCase(name, own) || EqualsNoCase(name, std::string(own) + ".tmp")) return true;
    }
    return false;
}

// --- Opening files ---------------------------------------------------------------------------

RecordFile OpenNumberedFile(FileSystem& fs, Prompter& prompter, const std::filesystem::path& path,
                            int mode, int recordLength) {
    if (mode != kModeRandom || recordLength != static_cast<int>(kRecordSize)) return RecordFile{};
    int fd = -1;
    std::error_code ec;
    StepResult r = Attempt(prompter, ec, [&](std::error_code& e) {
        fd = fs.Open(path, OpenMode::ReadWrite, e);
        return fd >= 0;
    });
    if (r != StepResult::Done) return RecordFile{};
    return RecordFile(fs, fd, path);
}

// --- Pointer file ----------------------------------------------------------------------------

void ReadPointerFile(LoanDatabase& db, Prompter& prompter) {
    std::string content;
    std::error_code ec;
    bool ok = db.Fs->ReadWholeFile(Resolve(db, kPointerFile), content, ec);
    long value = 0;
    if (ok) {
        std::size_t pos = content.find_first_not_of(" \t\r\n");
        std::size_t start = pos;
        if (pos != std::string::npos && (content[pos] == '-' || content[pos] == '+')) ++pos;
        std::size_t digits = pos;
        while (pos < content.size() && pos - digits < 6 &&
               std::isdigit(static_cast<unsigned char>(content[pos])))
            ++pos;
        ok = start != std::string::npos && pos > digits;
        if (ok) {
            value = std::stol(content.substr(start, pos - start));
            ok = value >= INT16_MIN && value <= INT16_MAX;
        }
    }
    if (ok) {
        db.LastDetailNo = static_cast<std::int16_t>(value);
        return;
    }
    db.LastDetailNo = 0;
    WritePointerFile(db, prompter);
}

bool WritePointerFile(LoanDatabase& db, Prompter& prompter) {
    std::string content = NumberToText(static_cast<int>(db.LastDetailNo)) + std::string(kCrLf);
    std::error_code ec;
    if (db.Fs->ReplaceFile(Resolve(db, kPointerFile), content, ec)) return true;
    prompter.Show(Message::Plain(kPointerError));
    return false;
}

// --- Opening and saving the database ---------------------------------------------------------

bool CopyRecords(LoanDatabase& db, Prompter& prompter, std::string_view from, std::string_view to) {
    std::error_code ec;
    return CopyRecordFiles(db, prompter, from, to, ec) == StepResult::Done;
}

bool OpenLoanDatabase(LoanDatabase& db, Prompter& prompter) {
    std::error_code ec;
    db.Working.Close(ec);
    db.RecordCount = 0;
    db.KeepDataFile = false;
    FileSystem& fs = *db.Fs;

    // A Working file that is still here was left by a run that did not end normally. Copying
    // over it would keep its records beyond the length of Ferrow.dat (records that run had
    // deleted among them), so it starts empty; if it cannot be emptied the run cannot start.
    const std::filesystem::path workPath = Resolve(db, kWorkingFile);
    auto emptyWorkingFile = [&] {
        int fd = -1;
        if (Attempt(prompter, ec, [&](std::error_code& e) {
                fd = fs.Open(workPath, OpenMode::Truncate, e);
                return fd >= 0;
            }) != StepResult::Done)
            return false;
        return fs.Close(fd, ec);
    };
    if (!emptyWorkingFile()) {
        prompter.Show(Message::Stop(kWorkingNotOpened, kErrorTitle));
        return false;
    }

    const bool dataFileExisted = fs.Exists(Resolve(db, kLoanDataFile));
    switch (CopyRecordFiles(db, prompter, kLoanDataFile, kWorkingFile, ec)) {
        case StepResult::Done:
            break;
        case StepResult::GiveUp:
            // The user chose to go on with a new database: drop whatever part was copied, and
            // never let that new database take the place of the unread file at the end.
            db.KeepDataFile = dataFileExisted;
            prompter.Show(Message::Plain(kGoingToCreate));
            if (!emptyWorkingFile()) {
                prompter.Show(Message::Stop(kWorkingNotOpened, kErrorTitle));
                return false;
            }
            break;
        case StepResult::PassOn:
            prompter.Show(Message::Stop("Ferrow.dat could not be read (" + ec.message() +
                                            "). The program cannot go on; Ferrow.dat has not "
                                            "been changed.",
                                        kErrorTitle));
            return false;
    }

    db.Working = OpenNumberedFile(fs, prompter, workPath, kModeRandom, kRecordSize);
    if (!db.Working.IsOpen()) {
        prompter.Show(Message::Stop(kWorkingNotOpened, kErrorTitle));
        return false;
    }
    db.RecordCount = db.Working.RecordCount(ec);
    if (ec) {
        prompter.Show(Message::Stop(kWorkingNotOpened, kErrorTitle));
        db.Working.Close(ec);
        db.RecordCount = 0;
        return false;
    }
    if (db.RecordCount == 0) {
        db.AddMode = true;
        db.ActiveRecNo = 0;
        db.LoadedRecNo = 0;
        prompter.Show(Message::Plain(kBuildingNew));
        return true;
    }
    db.AddMode = false;
    db.ActiveRecNo = 1;
    db.LoadedRecNo = 1;
    if (!ReadRecord(db, prompter, 1)) {
        prompter.Show(Message::Stop(kWorkingNotOpened, kErrorTitle));
        db.Working.Close(ec);
        db.RecordCount = db.ActiveRecNo = db.LoadedRecNo = 0;
        return false;
    }
    return true;
}

bool SaveDataFile(LoanDatabase& db, Prompter& prompter) {
    if (!db.Working.IsOpen()) {
        prompter.Show(Message::Stop(kSaveFailed, kErrorTitle));
        return false;
    }
    if (db.KeepDataFile) {
        prompter.Show(Message::Stop(kSaveRefused, kErrorTitle));
        return false;
    }
    const std::filesystem::path target = Resolve(db, kLoanDataFile);
    RecordBytes last{};
    bool renamed = false;
    std::error_code ec;
    StepResult r = Attempt(
        prompter, ec, [&](std::error_code& e) {
            renamed = false;
            return WriteDataFileOnce(db, target, last, renamed, e);
        });
    if (r != StepResult::Done) {
        // After the rename Ferrow.dat already holds the new records; only the disk's
        // confirmation is missing, so say that rather than "unchanged".
        prompter.Show(Message::Stop(renamed ? kSaveNotConfirmed : kSaveFailed, kErrorTitle));
        return false;
    }
    if (db.RecordCount > 0) db.CurrentLoan = DecodeRecord(last);

    // Ferrow.dat is complete; only now may the run's own copy go.
    const std::filesystem::path workPath = db.Working.Path();
    std::error_code closeEc, removeEc;
    db.Working.Close(closeEc);
    if (!db.Fs->Remove(workPath, removeEc))
        prompter.Show(Message::Stop(kTmpNotDeleted, kErrorTitle));
    return true;
}

// --- Records ---------------------------------------------------------------------------------

bool ReadRecord(LoanDatabase& db, Prompter& prompter, std::int32_t n) {
    if (n < 1) return false;
    LoanRecord record;
    std::error_code ec;
    if (Attempt(prompter, ec, [&](std::error_code& e) { return db.Working.Read(n, record, e); }) !=
        StepResult::Done)
        return false;
    db.CurrentLoan = record;
    return true;
}

bool WriteRecord(LoanDatabase& db, Prompter& prompter, std::int32_t n) {
    // Beyond count + 1 the file would get a gap of records nobody wrote.
    if (n < 1 || n > db.RecordCount + 1) return false;
    db.CurrentLoan.SerialNo = n;
    std::error_code ec;
    return Attempt(prompter, ec, [&](std::error_code& e) {
               return db.Working.Write(n, db.CurrentLoan, e);
           }) == StepResult::Done;
}

// --- Prepayment detail files -----------------------------------------------------------------

PrepaymentLoad LoadPrepayments(FileSystem& fs, const std::filesystem::path& dir,
                               const LoanRecord& loan) {
    PrepaymentLoad result;
    const std::string name = loan.PrepayFileName.Trimmed();
    if (!IsPlainFileName(name)) {
        result.message = NotFoundMessage(loan);
        return result;
    }
    const std::int32_t wanted = DetailLinesOf(loan);
    std::error_code ec;
    auto lines =
        ReadDetailFile(fs, ResolveDataFile(fs, dir, name), static_cast<std::size_t>(wanted), ec);
    if (!lines) {
        result.message = NotFoundMessage(loan);
        return result;
    }
    for (std::int32_t i = 1; i <= wanted; ++i) {
        if (static_cast<std::size_t>(i) > lines->size()) {
            result.message = NotFoundMessage(loan);
            break;
        }
        const std::string digits = NumericChars((*lines)[static_cast<std::size_t>(i - 1)].amount);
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

bool BuildPrepaymentFile(LoanDatabase& db, Prompter& prompter) {
    std::vector<DetailLine> lines;
    const std::int32_t n = DetailLinesOf(db.CurrentLoan);
    lines.reserve(static_cast<std::size_t>(n));
    for (std::int32_t i = 1; i <= n; ++i)
        lines.push_back(DetailLine{std::to_string(i), "0.0", std::string(13, ' ')});
    return WriteCurrentDetailFile(db, prompter, lines);
}

std::int16_t NextDetailNumber(LoanDatabase& db) {
    constexpr int kLast = std::numeric_limits<std::int16_t>::max();
    int n = db.LastDetailNo;
    for (int tries = 0; tries < kLast; ++tries) {
        n = n >= kLast || n < 0 ? 1 : n + 1;
        if (!db.Fs->Exists(Resolve(db, DetailFileName(n)))) return static_cast<std::int16_t>(n);
    }
    return 0;
}

void DeletePrepaymentFile(LoanDatabase& db) {
    const std::string name = db.CurrentLoan.PrepayFileName.Trimmed();
    if (!IsPlainFileName(name) || IsOwnFileName(name)) return;
    const std::filesystem::path path = Resolve(db, name);
    std::error_code ignored;
    if (db.Fs->IsRegularFile(path)) db.Fs->Remove(path, ignored);
}

// --- Purge -----------------------------------------------------------------------------------

bool PurgeAllData(LoanDatabase& db, Prompter& prompter) {
    Question q;
    q.title = "Delete All ?";
    q.buttons = Buttons::OkCancel;
    q.icon = MessageIcon::Information;
    q.text =
        "This will Delete all datafiles for Ferrowick!!\r"
        "(all datafiles that end with .DAT)\r\r"
        "        Choose OK to DELETE";
    if (prompter.Ask(q) != Answer::Ok) return false;

    std::error_code ec;
    db.Working.Close(ec);
    db.RecordCount = 0;
    db.LoadedRecNo = 0;
    db.ActiveRecNo = 0;

    // Only regular files: a directory or a symbolic link named *.dat is not ours to remove.
    FileSystem& fs = *db.Fs;
    for (const std::string& name : fs.ListDirectory(db.Dir, ec)) {
        if (!EndsWithNoCase(name, ".dat") && !EndsWithNoCase(name, ".tmp")) continue;
        const std::filesystem::path path = db.Dir / name;
        std::error_code ignored;
        if (fs.IsRegularFile(path)) fs.Remove(path, ignored);
    }
    // The purge went through; a database that then fails to open has said so itself.
    OpenLoanDatabase(db, prompter);
    db.LastDetailNo = 0;
    WritePointerFile(db, prompter);
    return true;
}

// --- Read-only access ------------------------------------------------------------------------

std::optional<std::vector<LoanRecord>> ReadLoanDataFile(FileSystem& fs,
                                                        const std::filesystem::path& dir,
                                                        std::error_code& ec) {
    ec.clear();
    const std::filesystem::path path = ResolveDataFile(fs, dir, kLoanDataFile);
    std::vector<LoanRecord> records;
    if (!fs.Exists(path)) return records;
    std::string content;
    if (!fs.ReadWholeFile(path, content, ec)) return std::nullopt;
    const std::size_t count = content.size() / kRecordSize;
    records.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        RecordBytes bytes;
        std::copy_n(content.data() + i * kRecordSize, kRecordSize, bytes.data());
        records.push_back(DecodeRecord(bytes));
    }
    return records;
}

}  // namespace ferrow
