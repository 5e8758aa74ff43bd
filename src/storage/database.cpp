// The database operations of a run: opening the Working file, saving Ferrow.dat, the Pointer
// file, loading and building prepayment detail files and purging. All file access goes through
// db.Fs; all messages through the Prompter.
#include "storage/database.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <ctime>
#include <limits>
#include <vector>

#include "storage/datafiles.h"
#include "storage/datalock.h"  // kLockFile
#include "storage/detailfile.h"
#include "storage/dirnames.h"
#include "storage/diskerror.h"
#include "storage/filesystem.h"
#include "storage/loandatafile.h"
#include "storage/prepayments.h"
#include "storage/recordfile.h"
#include "text/textconv.h"
#include "text/textfields.h"

namespace ferrow {

namespace {

// Records moved per read and write when whole files are copied (about 850 KB).
constexpr std::int32_t kCopyChunk = 8192;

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

std::filesystem::path Resolve(const LoanDatabase& db, std::string_view name) {
    return ResolveDataFile(*db.Fs, db.Dir, name);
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

// Which file failed and how, for a message that names both: "Ferrow.dat could not be read
// (Permission denied)."
struct Failure {
    std::string file;
    const char* operation = "read";
    std::error_code ec;
};

std::string FailureText(const Failure& f) {
    return f.file + " could not be " + f.operation + " (" + f.ec.message() + ").";
}

std::string LeafOf(const std::filesystem::path& path) { return path.filename().string(); }

std::string LowerCase(std::string_view name) {
    std::string lower;
    lower.reserve(name.size());
    for (char c : name) lower += Lower(c);
    return lower;
}

// Where PrepayFileName lies in a record's bytes.
constexpr std::size_t kDetailNameOffset = 92;

// The lower-case detail file name a record's bytes name (trailing blanks dropped), to compare
// with the folder's names.
std::string DetailNameKey(const char* record) {
    return LowerCase(FixedText<12>::FromBytes(record + kDetailNameOffset).Trimmed());
}

void AddDetailNameKeys(const char* records, std::int32_t count, NameSet& out) {
    for (std::int32_t i = 0; i < count; ++i)
        out.insert(DetailNameKey(records + static_cast<std::size_t>(i) * kRecordSize));
}

bool Contains(const NameSet& names, const std::string& name) { return names.count(name) != 0; }

// The number of a generated detail file name exactly ("Det12.Dat" in any letter case gives
// 12); 0 for any other name, temporary files included.
int DetailNumberOf(std::string_view name) {
    if (name.size() < 8 || name.size() > 12 || !EqualsNoCase(name.substr(0, 3), "Det") ||
        !EndsWithNoCase(name, ".Dat"))
        return 0;
    int n = 0;
    for (char c : name.substr(3, name.size() - 7)) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
        n = n * 10 + (c - '0');
    }
    return n;
}

// The lower-case detail names every whole record of the record file at `path` names; false
// when it cannot be read to its end.
bool ReadDetailNameKeys(FileSystem& fs, const std::filesystem::path& path, NameSet& out) {
    std::error_code ec;
    const int fd = fs.Open(path, OpenMode::ReadOnly, ec);
    if (fd < 0) return false;
    const RecordFile file(fs, fd, path);
    const std::int32_t count = file.RecordCount(ec);
    if (ec) return false;
    std::vector<char> buffer(static_cast<std::size_t>(std::min(count, kCopyChunk)) * kRecordSize);
    for (std::int32_t first = 1; first <= count; first += kCopyChunk) {
        const std::int32_t n = std::min(kCopyChunk, count - first + 1);
        if (!file.ReadRecords(first, n, buffer.data(), ec)) return false;
        AddDetailNameKeys(buffer.data(), n, out);
    }
    return true;
}

// The detail names the kept copies of unsaved changes in the folder name; false when the
// folder or one of them cannot be read, so that nothing they might name is deleted.
bool KeptCopyNameKeys(FileSystem& fs, const std::filesystem::path& dir,
                      const std::vector<std::string>& entries, NameSet& out) {
    for (const std::string& name : entries) {
        if (!IsUnsavedCopyName(name)) continue;
        const std::filesystem::path path = dir / name;
        if (!fs.IsRegularFile(path))
            continue;  // a link or a folder of that name is no copy of ours
        if (!ReadDetailNameKeys(fs, path, out)) return false;
    }
    return true;
}

// Copies every whole record of `source` to the same positions in `dest`; a failure names the
// file as the user knows it (`destName`: the Working file, not the temporary it is built as).
StepResult CopyOpenRecordFiles(Prompter& prompter, const RecordFile& source, RecordFile& dest,
                               const std::string& destName, Failure& failure) {
    std::error_code ec;
    auto failed = [&](const RecordFile& file, const char* operation, StepResult r) {
        failure = Failure{&file == &dest ? destName : LeafOf(file.Path()), operation, ec};
        return r;
    };
    std::int32_t count = 0;
    StepResult r = Attempt(prompter, ec, [&](std::error_code& e) {
        count = source.RecordCount(e);
        return !e;
    });
    if (r != StepResult::Done) return failed(source, "read", r);

    std::vector<char> buffer(static_cast<std::size_t>(std::min(count, kCopyChunk)) * kRecordSize);
    for (std::int32_t first = 1; first <= count; first += kCopyChunk) {
        std::int32_t n = std::min(kCopyChunk, count - first + 1);
        r = Attempt(prompter, ec, [&](std::error_code& e) {
            return source.ReadRecords(first, n, buffer.data(), e);
        });
        if (r != StepResult::Done) return failed(source, "read", r);
        r = Attempt(prompter, ec, [&](std::error_code& e) {
            return dest.WriteRecords(first, n, buffer.data(), e);
        });
        if (r != StepResult::Done) return failed(dest, "written", r);
    }
    return StepResult::Done;
}

// One attempt at writing the new Ferrow.dat: records 1..RecordCount go to a new temporary file
// beside `target`, which is synced and then renamed over `target`. Until the rename the old
// file is untouched; the rename replaces it at once. `last` receives the bytes of the last
// record.
bool WriteDataFileOnce(LoanDatabase& db, const std::filesystem::path& target, RecordBytes& last,
                       bool& renamed, NameSet& names, std::error_code& ec) {
    FileSystem& fs = *db.Fs;
    names.clear();
    std::filesystem::path temp;
    int fd = fs.CreateTemporary(target, temp, ec);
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
        if (ok) {
            std::copy_n(buffer.data() + bytes - kRecordSize, kRecordSize, last.data());
            AddDetailNameKeys(buffer.data(), n, names);
        }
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
    const std::filesystem::path dir = target.parent_path();
    return fs.SyncDirectory(dir.empty() ? std::filesystem::path(".") : dir, ec);
}

// Whether the leftover Working file holds exactly the whole records of Ferrow.dat (a missing
// Ferrow.dat holds none). Anything that cannot be read counts as a difference.
bool SameRecords(FileSystem& fs, const RecordFile& leftover, const std::filesystem::path& data) {
    std::error_code ec;
    const std::int32_t count = leftover.RecordCount(ec);
    if (ec) return false;
    int fd = fs.Open(data, OpenMode::ReadOnly, ec);
    if (fd < 0) return ec == std::errc::no_such_file_or_directory && count == 0;
    RecordFile other(fs, fd, data);
    if (other.RecordCount(ec) != count || ec) return false;
    std::vector<char> a(static_cast<std::size_t>(std::min(count, kCopyChunk)) * kRecordSize);
    std::vector<char> b(a.size());
    for (std::int32_t first = 1; first <= count; first += kCopyChunk) {
        const std::int32_t n = std::min(kCopyChunk, count - first + 1);
        const std::size_t bytes = static_cast<std::size_t>(n) * kRecordSize;
        if (!leftover.ReadRecords(first, n, a.data(), ec) ||
            !other.ReadRecords(first, n, b.data(), ec) ||
            !std::equal(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(bytes), b.begin()))
            return false;
    }
    return true;
}

std::string LocalTime(std::int64_t seconds, const char* format) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm parts{};
    if (::localtime_r(&t, &parts) == nullptr) return "00000000-000000";
    char text[64];
    std::size_t n = std::strftime(text, sizeof text, format, &parts);
    return std::string(text, n);
}

// "Ferrow-unsaved-20240305-140312.tmp", or with "-2", "-3"... when that name is taken.
std::string UnsavedCopyName(std::int64_t modified, std::int64_t tries) {
    std::string name = kUnsavedPrefix + LocalTime(modified, "%Y%m%d-%H%M%S");
    if (tries > 1) name += "-" + std::to_string(tries);
    return name + ".tmp";
}

// `saved` is the record count of Ferrow.dat, or -1 when it cannot be read.
Question RecoveryQuestion(const std::string& leftover, std::int32_t records, std::int32_t saved,
                          std::int64_t modified, const std::string& keptAs) {
    Question q;
    q.title = "Recover Unsaved Changes?";
    q.text =
        "The last run of the program on this data folder did not end normally. Its changes "
        "are in " +
        leftover + " (" + std::to_string(records) +
        (records == 1 ? " loan record" : " loan records") + ", last changed " +
        LocalTime(modified, "%Y-%m-%d %H:%M") + ").";
    // Yes on a leftover that lost its records would put an empty or short database in place.
    if (records == 0) {
        q.text += " It holds no loan records at all.";
    } else if (saved > records) {
        q.text += " It holds fewer loan records than " + std::string(kLoanDataFile) + " (" +
                  std::to_string(saved) + ").";
    }
    q.text += "\r\rYes: go on with these changes.\rNo: start from " + std::string(kLoanDataFile) +
              " as it was last saved, and keep the changes in " + keptAs + ".";
    q.buttons = Buttons::YesNo;
    q.icon = MessageIcon::Question;
    // The leftover is kept either way, so Enter alone takes the safe side.
    q.defaultButton = Answer::No;
    return q;
}

enum class Leftover { None, Recovered, SetAside, Failed };

// Whole records in the file at `path`; -1 when it cannot be read, 0 when it is missing.
std::int32_t RecordsIn(FileSystem& fs, const std::filesystem::path& path) {
    std::error_code ec;
    const int fd = fs.Open(path, OpenMode::ReadOnly, ec);
    if (fd < 0) return ec == std::errc::no_such_file_or_directory ? 0 : -1;
    const RecordFile file(fs, fd, path);
    const std::int32_t count = file.RecordCount(ec);
    return ec ? -1 : count;
}

// A Working file that is still here was left by a run that did not end normally (the running
// program holds the folder's lock). It describes that run's database exactly, so it is used
// again when the user says so and otherwise kept under a name of its own; it is never emptied.
Leftover TakeLeftoverWorkingFile(LoanDatabase& db, Prompter& prompter,
                                 const std::filesystem::path& workPath,
                                 const std::filesystem::path& dataPath) {
    FileSystem& fs = *db.Fs;
    if (!fs.Exists(workPath)) return Leftover::None;
    const std::string leaf = LeafOf(workPath);
    if (!fs.IsRegularFile(workPath)) {
        prompter.Show(Message::Stop(
            leaf + " in the data folder is not a regular file (it is a link, a folder, a FIFO or "
                   "a device), so it cannot be the Working file. The program cannot go on; "
                   "nothing has been changed. Remove or rename it, then start again.",
            kErrorTitle));
        return Leftover::Failed;
    }
    std::error_code ec;
    int fd = -1;
    StepResult r = Attempt(prompter, ec, [&](std::error_code& e) {
        fd = fs.Open(workPath, OpenMode::Existing, e);
        return fd >= 0;
    });
    if (r != StepResult::Done) {
        prompter.Show(Message::Stop(FailureText(Failure{leaf, "opened", ec}) +
                                        " The program cannot go on; nothing has been changed.",
                                    kErrorTitle));
        return Leftover::Failed;
    }
    RecordFile leftover(fs, fd, workPath);
    if (SameRecords(fs, leftover, dataPath)) {
        db.Working = std::move(leftover);  // nothing to recover: it is the saved database
        return Leftover::Recovered;
    }
    FileStatus status;
    if (!fs.Status(fd, status, ec)) status.modified = 0;
    const std::int32_t records = leftover.RecordCount(ec);
    // The first free name of the copy; copies of the same second take a counter, however many.
    std::int64_t tries = 1;
    while (fs.Exists(db.Dir / UnsavedCopyName(status.modified, tries))) ++tries;
    const std::string keptAs = UnsavedCopyName(status.modified, tries);
    if (prompter.Ask(RecoveryQuestion(leaf, records, RecordsIn(fs, dataPath), status.modified,
                                      keptAs)) == Answer::Yes) {
        db.Working = std::move(leftover);
        return Leftover::Recovered;
    }
    leftover.Close(ec);
    for (;; ++tries) {
        if (fs.RenameNoReplace(workPath, db.Dir / UnsavedCopyName(status.modified, tries), ec)) {
            // The copy must still be there after a power cut, or the detail files it names
            // could go at the next save.
            fs.SyncDirectory(db.Dir, ec);
            return Leftover::SetAside;
        }
        if (ec != std::errc::file_exists) break;
    }
    prompter.Show(Message::Stop(FailureText(Failure{leaf, "renamed", ec}) +
                                    " The program cannot go on; nothing has been changed.",
                                kErrorTitle));
    return Leftover::Failed;
}

// Ferrow.dat for reading; `missing` when there is none, which is an empty database.
StepResult OpenDataFileForCopy(LoanDatabase& db, Prompter& prompter,
                               const std::filesystem::path& path, RecordFile& out, bool& missing,
                               std::error_code& ec) {
    int fd = -1;
    missing = false;
    StepResult r = Attempt(prompter, ec, [&](std::error_code& e) {
        fd = db.Fs->Open(path, OpenMode::ReadOnly, e);
        if (e == std::errc::no_such_file_or_directory) {
            missing = true;
            e.clear();
            return true;
        }
        return fd >= 0;
    });
    if (r == StepResult::Done && !missing) out = RecordFile(*db.Fs, fd, path);
    return r;
}

// A fresh Working file holding the records of Ferrow.dat. It is built under a temporary name
// and renamed to Ferrow.tmp only when complete, so a Ferrow.tmp on disk is always a whole
// database.
bool MakeWorkingFile(LoanDatabase& db, Prompter& prompter, const std::filesystem::path& workPath,
                     const std::filesystem::path& dataPath) {
    FileSystem& fs = *db.Fs;
    std::error_code ec;
    RecordFile source;
    bool missing = false;
    Failure failure;
    StepResult copied = OpenDataFileForCopy(db, prompter, dataPath, source, missing, ec);
    if (copied != StepResult::Done) failure = Failure{LeafOf(dataPath), "opened", ec};
    if (missing) {
        // A first start leaves an empty Ferrow.dat behind, as the program always did.
        int fd = fs.Open(dataPath, OpenMode::CreateNew, ec);
        if (fd >= 0) fs.Close(fd, ec);
    }

    std::filesystem::path temp;
    int fd = -1;
    StepResult made = Attempt(prompter, ec, [&](std::error_code& e) {
        fd = fs.CreateTemporary(workPath, temp, e);
        return fd >= 0;
    });
    if (made != StepResult::Done) {
        prompter.Show(Message::Stop(FailureText(Failure{LeafOf(workPath), "created", ec}) +
                                        " The program cannot go on; " + kLoanDataFile +
                                        " has not been changed.",
                                    kErrorTitle));
        return false;
    }
    RecordFile dest(fs, fd, temp);
    auto drop = [&] {
        std::error_code ignored;
        dest.Close(ignored);
        fs.Remove(temp, ignored);
    };
    if (copied == StepResult::Done && source.IsOpen())
        copied = CopyOpenRecordFiles(prompter, source, dest, LeafOf(workPath), failure);
    if (copied == StepResult::Done) {
        copied = Attempt(prompter, ec, [&](std::error_code& e) { return dest.Sync(e); });
        if (copied != StepResult::Done) failure = Failure{LeafOf(workPath), "written", ec};
    }
    std::error_code closeEc;
    source.Close(closeEc);
    if (copied == StepResult::PassOn) {
        prompter.Show(Message::Stop(FailureText(failure) + " The program cannot go on; " +
                                        kLoanDataFile + " has not been changed.",
                                    kErrorTitle));
        drop();
        return false;
    }
    if (copied == StepResult::GiveUp) {
        // The user chose to go on with a new database: drop whatever part was copied, and never
        // let that new database take the place of the unread file at the end.
        db.KeepDataFile = !missing;
        prompter.Show(Message::Plain(FailureText(failure) +
                                     " The program starts with an empty database and leaves " +
                                     kLoanDataFile + " as it is."));
        if (!dest.SetRecordCount(0, ec)) {
            prompter.Show(Message::Stop(FailureText(Failure{LeafOf(workPath), "emptied", ec}) +
                                            " The program cannot go on.",
                                        kErrorTitle));
            drop();
            return false;
        }
    }
    if (!fs.Rename(temp, workPath, ec)) {
        prompter.Show(Message::Stop(FailureText(Failure{LeafOf(workPath), "created", ec}) +
                                        " The program cannot go on; " + kLoanDataFile +
                                        " has not been changed.",
                                    kErrorTitle));
        drop();
        return false;
    }
    dest.Renamed(workPath);
    // Stores are synced into this file; it must itself survive a power cut to keep them.
    const std::filesystem::path folder = workPath.parent_path();
    fs.SyncDirectory(folder.empty() ? std::filesystem::path(".") : folder, ec);
    db.Working = std::move(dest);
    return true;
}

// Whether Ferrow.dat, when there is one, can be a data file at all: a folder, a FIFO or a
// device of that name gets one message instead of a disk error box for every retry.
bool DataFileIsUsable(LoanDatabase& db, Prompter& prompter, const std::filesystem::path& path) {
    std::error_code ec;
    const int fd = db.Fs->Open(path, OpenMode::ReadOnly, ec);
    if (fd >= 0) {
        db.Fs->Close(fd, ec);
        return true;
    }
    if (ec != std::errc::is_a_directory && ec != StorageErrc::NotRegularFile) return true;
    prompter.Show(Message::Stop(
        LeafOf(path) + " in the data folder is not a regular file (" +
            (ec == std::errc::is_a_directory ? std::string("it is a folder")
                                             : std::string("it is a FIFO, a socket or a device")) +
            "), so it cannot hold the loans. The program cannot go on; nothing has been changed. "
            "Remove or rename it, then start again.",
        kErrorTitle));
    return false;
}

}  // namespace

// --- Names -----------------------------------------------------------------------------------

std::filesystem::path ResolveDataFile(FileSystem& fs, const std::filesystem::path& dir,
                                      std::string_view name) {
    return DirectoryNames(fs, dir).Resolve(name);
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

bool IsUnsavedCopyName(std::string_view name) {
    const std::string_view prefix = kUnsavedPrefix;
    return name.size() > prefix.size() && EqualsNoCase(name.substr(0, prefix.size()), prefix) &&
           EndsWithNoCase(name, ".tmp");
}

bool IsOwnFileName(std::string_view name) {
    if (IsUnsavedCopyName(name)) return true;
    const std::string target = TemporaryTarget(name);
    for (const char* own : {kLoanDataFile, kWorkingFile, kPointerFile, kLockFile}) {
        if (EqualsNoCase(name, own) || EqualsNoCase(name, std::string(own) + ".tmp") ||
            EqualsNoCase(target, own))
            return true;
    }
    return false;
}

bool IsDetailFileName(std::string_view name) {
    std::string_view base = name;
    if (const std::string target = TemporaryTarget(name); !target.empty()) {
        return IsDetailFileName(target);
    }
    if (EndsWithNoCase(base, ".tmp")) base.remove_suffix(4);
    if (base.size() < 8 || !EqualsNoCase(base.substr(0, 3), "Det") || !EndsWithNoCase(base, ".Dat"))
        return false;
    const std::string_view digits = base.substr(3, base.size() - 7);
    return !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
    });
}

// --- Opening files ---------------------------------------------------------------------------

RecordFile OpenNumberedFile(FileSystem& fs, Prompter& prompter, const std::filesystem::path& path,
                            int mode, int recordLength, OpenMode access) {
    if (mode != kModeRandom || recordLength != static_cast<int>(kRecordSize)) return RecordFile{};
    int fd = -1;
    std::error_code ec;
    StepResult r = Attempt(prompter, ec, [&](std::error_code& e) {
        fd = fs.Open(path, access, e);
        return fd >= 0;
    });
    if (r != StepResult::Done) return RecordFile{};
    return RecordFile(fs, fd, path);
}

// --- Pointer file ----------------------------------------------------------------------------

void ReadPointerFile(LoanDatabase& db, Prompter& prompter) {
    std::string content;
    std::error_code ec;
    // One short line; anything much longer is no Pointer file of ours.
    bool ok = db.Fs->ReadWholeFile(Resolve(db, kPointerFile), content, ec, kMaxPointerFileBytes);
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
    if (from.empty() || to.empty()) return false;
    const RecordFile source = OpenNumberedFile(*db.Fs, prompter, Resolve(db, from), kModeRandom,
                                               kRecordSize, OpenMode::ReadOnly);
    if (!source.IsOpen()) return false;
    RecordFile dest = OpenNumberedFile(*db.Fs, prompter, Resolve(db, to), kModeRandom, kRecordSize);
    if (!dest.IsOpen()) return false;
    Failure failure;
    if (CopyOpenRecordFiles(prompter, source, dest, std::string(to), failure) != StepResult::Done)
        return false;
    std::error_code ec;
    return dest.Close(ec);
}

bool OpenLoanDatabase(LoanDatabase& db, Prompter& prompter) {
    std::error_code ec;
    db.Working.Close(ec);
    db.RecordCount = 0;
    db.KeepDataFile = false;

    // One look at the folder's names serves both files and the killed runs' temporary files.
    DirectoryNames names(*db.Fs, db.Dir);
    RemoveOwnTemporaries(db, names.Entries());
    const std::filesystem::path workPath = names.Resolve(kWorkingFile);
    const std::filesystem::path dataPath = names.Resolve(kLoanDataFile);
    if (!DataFileIsUsable(db, prompter, dataPath)) return false;
    switch (TakeLeftoverWorkingFile(db, prompter, workPath, dataPath)) {
        case Leftover::Failed:
            return false;
        case Leftover::Recovered:
            break;
        case Leftover::None:
        case Leftover::SetAside:
            if (!MakeWorkingFile(db, prompter, db.Dir / kWorkingFile, dataPath)) return false;
            break;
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
    // A Ferrow.dat that is a symbolic link is saved through it: the new file goes beside the
    // link's target and replaces that, so the link keeps naming the user's file.
    const std::filesystem::path named = Resolve(db, kLoanDataFile);
    // The detail files the file being replaced names are the program's to delete once the new
    // one no longer names them; one that cannot be read names none.
    NameSet oldNames;
    if (!ReadDetailNameKeys(*db.Fs, named, oldNames)) oldNames.clear();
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

    // Ferrow.dat is complete and durable; only now may the files it no longer names go, and
    // then the run's own copy. A kill in between leaves files no record names, which the next
    // save or purge removes.
    RemoveOrphanDetailFiles(db, newNames, oldNames);
    db.HandedOut.clear();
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
               return db.Working.Write(n, db.CurrentLoan, e) && db.Working.Sync(e);
           }) == StepResult::Done;
}

bool DeleteWorkingRecord(LoanDatabase& db, Prompter& prompter, std::int32_t n) {
    const std::int32_t count = db.RecordCount;
    if (n < 1 || n > count || !db.Working.IsOpen()) return false;
    FileSystem& fs = *db.Fs;
    const std::filesystem::path workPath = db.Working.Path();
    RecordFile next;
    std::error_code ec;
    // One attempt: every record but n into a new file beside the Working file, synced, then
    // renamed over it. Until the rename the Working file is untouched.
    auto attempt = [&](std::error_code& e) {
        std::filesystem::path temp;
        const int fd = fs.CreateTemporary(workPath, temp, e);
        if (fd < 0) return false;
        RecordFile dest(fs, fd, temp);
        auto fail = [&] {
            std::error_code ignored;
            dest.Close(ignored);
            fs.Remove(temp, ignored);
            return false;
        };
        std::vector<char> buffer(static_cast<std::size_t>(std::min(count, kCopyChunk)) *
                                 kRecordSize);
        // Records 1..n-1 stay where they are; n+1..count move one place forward.
        for (const auto& [from, to] : {std::pair{1, n - 1}, std::pair{n + 1, count}}) {
            for (std::int32_t first = from; first <= to; first += kCopyChunk) {
                const std::int32_t k = std::min(kCopyChunk, to - first + 1);
                if (!db.Working.ReadRecords(first, k, buffer.data(), e)) return fail();
                const std::int32_t at = from > n ? first - 1 : first;
                if (from > n) {
                    for (std::int32_t i = 0; i < k; ++i) {
                        // SerialNo, the record's own position, little-endian.
                        const std::uint32_t serial = static_cast<std::uint32_t>(at + i);
                        char* p = buffer.data() + static_cast<std::size_t>(i) * kRecordSize;
                        for (int b = 0; b < 4; ++b)
                            p[b] = static_cast<char>((serial >> (8 * b)) & 0xFF);
                    }
                }
                if (!dest.WriteRecords(at, k, buffer.data(), e)) return fail();
            }
        }
        if (!dest.Sync(e) || !fs.Rename(temp, workPath, e)) return fail();
        dest.Renamed(workPath);
        next = std::move(dest);
        return true;
    };
    if (Attempt(prompter, ec, attempt) != StepResult::Done) {
        prompter.Show(Message::Stop("Loan " + std::to_string(n) + " could not be deleted (" +
                                        ec.message() + "). Nothing has been changed.",
                                    kErrorTitle));
        return false;
    }
    // The rename is done: the new file is the Working file, whether or not the folder's sync
    // confirms it.
    const std::filesystem::path folder = workPath.parent_path();
    fs.SyncDirectory(folder.empty() ? std::filesystem::path(".") : folder, ec);
    db.Working = std::move(next);
    db.RecordCount = count - 1;
    return true;
}

std::optional<LoanRecord> ActiveLoan(LoanDatabase& db, Prompter& prompter) {
    if (db.RecordCount <= 0 || db.ActiveRecNo < 1 || db.ActiveRecNo > db.RecordCount ||
        !db.Working.IsOpen()) {
        prompter.Show(Message::Information("No Active Records on File!", "Attention"));
        return std::nullopt;
    }
    if (!db.AddMode) return db.CurrentLoan;
    LoanRecord record;
    std::error_code ec;
    if (Attempt(prompter, ec, [&](std::error_code& e) {
            return db.Working.Read(db.ActiveRecNo, record, e);
        }) != StepResult::Done)
        return std::nullopt;
    return record;
}

RecordTitles ReadWorkingTitles(LoanDatabase& db, Prompter& prompter) {
    RecordTitles titles;
    const std::int32_t count = std::max<std::int32_t>(db.RecordCount, 0);
    titles.Reserve(count);
    std::vector<char> buffer(static_cast<std::size_t>(std::min(count, kCopyChunk)) * kRecordSize);
    for (std::int32_t first = 1; first <= count; first += kCopyChunk) {
        const std::int32_t n = std::min(kCopyChunk, count - first + 1);
        std::error_code ec;
        if (db.Working.ReadRecords(first, n, buffer.data(), ec)) {
            titles.AppendRecords(buffer.data(), n);
            continue;
        }
        // Record by record, so the titles before a bad record are kept and the user is asked
        // about that one record.
        for (std::int32_t r = first; r < first + n; ++r) {
            if (Attempt(prompter, ec, [&](std::error_code& e) {
                    return db.Working.ReadRecords(r, 1, buffer.data(), e);
                }) != StepResult::Done)
                return titles;
            titles.AppendRecords(buffer.data(), 1);
        }
    }
    return titles;
}

bool ReadWorkingTitleBlock(const LoanDatabase& db, std::int32_t first, std::int32_t count,
                           RecordTitles& out, std::error_code& ec) {
    if (first < 1 || count < 0) {
        ec = std::make_error_code(std::errc::invalid_argument);
        return false;
    }
    std::vector<char> buffer(static_cast<std::size_t>(count) * kRecordSize);
    if (!db.Working.ReadRecords(first, count, buffer.data(), ec)) return false;
    out.AppendRecords(buffer.data(), count);
    return true;
}

std::int32_t LastReadableRecord(LoanDatabase& db, Prompter& prompter, std::int32_t first,
                                std::int32_t last) {
    RecordBytes buffer{};
    for (std::int32_t r = std::max<std::int32_t>(first, 1); r <= last; ++r) {
        std::error_code ec;
        if (Attempt(prompter, ec, [&](std::error_code& e) {
                return db.Working.ReadRecords(r, 1, buffer.data(), e);
            }) != StepResult::Done)
            return r - 1;
    }
    return last;
}

std::int32_t ListableRecordCount(LoanDatabase& db, Prompter& prompter) {
    const std::int32_t count = std::max<std::int32_t>(db.RecordCount, 0);
    std::error_code ec;
    const std::int32_t whole = db.Working.IsOpen() ? db.Working.RecordCount(ec) : 0;
    const std::int32_t onFile = ec ? 0 : std::min(whole, count);
    if (onFile == count) return count;
    return LastReadableRecord(db, prompter, onFile + 1, count);
}

// --- Prepayment detail files -----------------------------------------------------------------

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
    db.HandedOut.push_back(number);
    return number;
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

void RemoveOrphanDetailFiles(LoanDatabase& db, const NameSet& liveNames, const NameSet& oldNames) {
    FileSystem& fs = *db.Fs;
    std::error_code ec;
    const std::vector<std::string> entries = fs.ListDirectory(db.Dir, ec);
    if (ec) return;
    NameSet kept;
    if (!KeptCopyNameKeys(fs, db.Dir, entries, kept)) return;
    for (const std::string& entry : entries) {
        const int number = DetailNumberOf(entry);
        if (number == 0) continue;
        const std::string key = LowerCase(entry);
        if (Contains(liveNames, key) || Contains(kept, key)) continue;
        const bool made =
            number <= db.LastDetailNo || Contains(oldNames, key) ||
            std::find(db.HandedOut.begin(), db.HandedOut.end(), number) != db.HandedOut.end();
        if (!made) continue;
        const std::filesystem::path path = db.Dir / entry;
        std::error_code ignored;
        if (fs.IsRegularFile(path)) fs.Remove(path, ignored);
    }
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

bool ForEachWorkingRecord(const LoanDatabase& db,
                          const std::function<bool(const LoanRecord&)>& visit,
                          std::error_code& ec) {
    ec.clear();
    const std::int32_t count = std::max<std::int32_t>(db.RecordCount, 0);
    std::vector<char> buffer(static_cast<std::size_t>(std::min(count, kCopyChunk)) * kRecordSize);
    for (std::int32_t first = 1; first <= count; first += kCopyChunk) {
        const std::int32_t n = std::min(kCopyChunk, count - first + 1);
        if (!db.Working.ReadRecords(first, n, buffer.data(), ec)) return false;
        for (std::int32_t i = 0; i < n; ++i) {
            RecordBytes bytes;
            std::copy_n(buffer.data() + static_cast<std::size_t>(i) * kRecordSize, kRecordSize,
                        bytes.data());
            if (!visit(DecodeRecord(bytes))) return true;
        }
    }
    return true;
}

// --- Purge -----------------------------------------------------------------------------------

namespace {

// The lower-case names of the detail files the live records name, read before the Working file
// goes. Only plain names count, and never one of the program's other files.
std::vector<std::string> NamedDetailFiles(LoanDatabase& db) {
    std::vector<std::string> names;
    auto add = [&names](const LoanRecord& loan) {
        const std::string name = loan.PrepayFileName.Trimmed();
        if (!IsPlainFileName(name) || IsOwnFileName(name)) return;
        std::string lower;
        for (char c : name) lower += Lower(c);
        names.push_back(lower);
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
bool IsPurgedFile(std::string_view name, const std::vector<std::string>& detailNames,
                  const NameSet& keptNames) {
    if (IsUnsavedCopyName(name)) return false;
    // The tables a kept copy names go with it.
    if (Contains(keptNames, LowerCase(name))) return false;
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
        std::string lower;
        for (char c : form) lower += Lower(c);
        if (std::find(detailNames.begin(), detailNames.end(), lower) != detailNames.end())
            return true;
    }
    return false;
}

}  // namespace

Question PurgeQuestion() {
    Question q;
    q.title = "Delete All ?";
    q.buttons = Buttons::OkCancel;
    q.icon = MessageIcon::Information;
    q.text =
        "This will Delete all datafiles for Ferrowick!!\r"
        "(all datafiles that end with .DAT)\r\r"
        "        Choose OK to DELETE";
    // Enter alone must not delete every loan.
    q.defaultButton = Answer::Cancel;
    return q;
}

bool PurgeAllData(LoanDatabase& db, Prompter& prompter) {
    if (prompter.Ask(PurgeQuestion()) != Answer::Ok) return false;

    FileSystem& fs = *db.Fs;
    const std::vector<std::string> detailNames = NamedDetailFiles(db);
    std::error_code ec;
    const std::vector<std::string> entries = fs.ListDirectory(db.Dir, ec);
    NameSet keptNames;
    // Without the folder's names, or when a kept copy cannot be read, no table may go.
    const bool listed = !ec && KeptCopyNameKeys(fs, db.Dir, entries, keptNames);
    const std::string listError =
        ec ? ec.message() : "a kept copy of unsaved changes is unreadable";

    // The one step: Ferrow.dat becomes an empty database. Until then nothing has changed; after
    // it a kill leaves an empty database, or the run's Working file to recover with every table
    // it names still there.
    const std::filesystem::path named = Resolve(db, kLoanDataFile);
    const std::filesystem::path target = fs.FinalTarget(named, ec);
    if (ec || !fs.ReplaceFile(target, "", ec)) {
        prompter.Show(Message::Stop("The loans could not be deleted: " + LeafOf(named) +
                                        " could not be emptied (" + ec.message() +
                                        "). Nothing has been changed.",
                                    kErrorTitle));
        return false;
    }
    const std::filesystem::path workPath =
        db.Working.IsOpen() ? db.Working.Path() : Resolve(db, kWorkingFile);
    db.Working.Close(ec);
    db.RecordCount = 0;
    db.LoadedRecNo = 0;
    db.ActiveRecNo = 0;
    db.KeepDataFile = false;

    std::string kept;  // the files that could not be removed, told rather than reported purged
    auto removeFile = [&](const std::string& name) {
        const std::filesystem::path path = db.Dir / name;
        std::error_code removeEc;
        // Only regular files: a directory or a symbolic link of such a name is not ours to remove.
        if (fs.IsRegularFile(path) && !fs.Remove(path, removeEc)) {
            kept += (kept.empty() ? "" : ", ") + name + " (" + removeEc.message() + ")";
            return false;
        }
        return true;
    };
    // The Working file goes, durably, before any table it names.
    bool tablesMayGo = listed;
    if (fs.IsRegularFile(workPath) && !removeFile(LeafOf(workPath))) tablesMayGo = false;
    fs.SyncDirectory(db.Dir, ec);
    if (!listed) kept = db.Dir.string() + " (" + listError + ")";
    if (tablesMayGo) {
        for (const std::string& name : entries) {
            if (name == LeafOf(named) || name == LeafOf(workPath) ||
                !IsPurgedFile(name, detailNames, keptNames))
                continue;
            removeFile(name);
        }
    }
    if (!kept.empty()) {
        prompter.Show(Message::Stop("Not every file of the loans could be deleted: " + kept + ".",
                                    kErrorTitle));
    }
    // A database that then fails to open has said so itself.
    OpenLoanDatabase(db, prompter);
    db.LastDetailNo = 0;
    db.HandedOut.clear();
    WritePointerFile(db, prompter);
    return true;
}

// --- Names in the data folder ------------------------------------------------------------------

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return Lower(x) == Lower(y); });
}

bool EndsWithNoCase(std::string_view name, std::string_view suffix) {
    return name.size() >= suffix.size() &&
           EqualsNoCase(name.substr(name.size() - suffix.size()), suffix);
}

bool IsInDataFolder(FileSystem& fs, const std::filesystem::path& dir,
                    const std::filesystem::path& file) {
    std::filesystem::path parent = file.parent_path();
    if (parent.empty()) parent = ".";
    FileStatus folder, data;
    std::error_code ec;
    return fs.PathStatus(parent, folder, ec) && fs.PathStatus(dir, data, ec) &&
           folder.device == data.device && folder.inode == data.inode;
}

// --- Report files ----------------------------------------------------------------------------

std::optional<Message> RefuseReportFileName(const LoanDatabase& db, const std::string& typed) {
    if (typed.empty() || typed.find('\0') != std::string::npos) return std::nullopt;
    const std::filesystem::path path(typed);
    const std::filesystem::path full = path.is_absolute() ? path : db.Dir / path;
    const std::string leaf = full.filename().string();
    if (leaf.empty() || leaf == "." || leaf == "..") return std::nullopt;

    if (!IsInDataFolder(*db.Fs, db.Dir, full)) return std::nullopt;

    // "Det2.Dat", "Det2.Dat.tmp" and "Det2.Dat.3f9a1c2e.tmp" all stand for Det2.Dat.
    std::vector<std::string> forms = {leaf};
    if (EndsWithNoCase(leaf, ".tmp")) forms.push_back(leaf.substr(0, leaf.size() - 4));
    if (const std::string target = TemporaryTarget(leaf); !target.empty()) forms.push_back(target);
    auto refuse = [&] {
        return Message::Plain(typed +
                              " is one of the program's own files in the data folder, so the "
                              "report cannot be saved under that name. Please choose another "
                              "name.");
    };
    for (const std::string& form : forms) {
        if (IsOwnFileName(form) || IsDetailFileName(form)) return refuse();
    }
    auto names = [&](const LoanRecord& loan) {
        const std::string detail = loan.PrepayFileName.Trimmed();
        return !detail.empty() && std::any_of(forms.begin(), forms.end(), [&](const auto& f) {
            return EqualsNoCase(f, detail);
        });
    };
    if (names(db.CurrentLoan)) return refuse();
    if (!db.Working.IsOpen()) return std::nullopt;
    bool named = false;
    std::error_code ec;
    ForEachWorkingRecord(
        db,
        [&](const LoanRecord& loan) {
            named = names(loan);
            return !named;
        },
        ec);
    if (named) return refuse();
    return std::nullopt;
}

}  // namespace ferrow
