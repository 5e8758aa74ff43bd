// Opening: the Working file made from Ferrow.dat, numbered files and record copies.
#include <algorithm>
#include <vector>

#include "storage/database.h"
#include "storage/database_internal.h"
#include "storage/datafiles.h"
#include "storage/dirnames.h"
#include "storage/filesystem.h"
#include "storage/recordfile.h"

namespace ferrow {

using namespace detail;

namespace {

const char* const kBuildingNew = "Building New Loan Data Base";
const char* const kWorkingNotOpened =
    "The Working file Ferrow.tmp could not be opened, so the program cannot go on. Ferrow.dat "
    "has not been changed.";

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

    StepResult wrote = StepResult::Done;
    r = ReadRecordBlocks(
        source, 1, count, prompter, BadBlock::Ask,
        [&](const RecordBlock& block) {
            wrote = Attempt(prompter, ec, [&](std::error_code& e) {
                return dest.WriteRecords(block.First(), block.Count(), block.Bytes(), e);
            });
            return wrote == StepResult::Done;
        },
        ec);
    if (r != StepResult::Done) return failed(source, "read", r);
    if (wrote != StepResult::Done) return failed(dest, "written", wrote);
    return StepResult::Done;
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

// The stop after a failure that left Ferrow.dat as it was.
void StopUnchanged(Prompter& prompter, const Failure& failure) {
    prompter.Show(Message::Stop(FailureText(failure) + " The program cannot go on; " +
                                    kLoanDataFile + " has not been changed.",
                                kErrorTitle));
}

// Ferrow.dat opened to copy from; a first start leaves an empty Ferrow.dat behind, as the
// program always did.
StepResult OpenCopySource(LoanDatabase& db, Prompter& prompter,
                          const std::filesystem::path& dataPath, RecordFile& source, bool& missing,
                          Failure& failure, std::error_code& ec) {
    StepResult copied = OpenDataFileForCopy(db, prompter, dataPath, source, missing, ec);
    if (copied != StepResult::Done) failure = Failure{LeafOf(dataPath), "opened", ec};
    if (missing) {
        int fd = db.Fs->Open(dataPath, OpenMode::CreateNew, ec);
        if (fd >= 0) db.Fs->Close(fd, ec);
    }
    return copied;
}

// The temporary the Working file is built as; false, after the stop, when it cannot be made.
bool CreateWorkingTemporary(FileSystem& fs, Prompter& prompter,
                            const std::filesystem::path& workPath, std::filesystem::path& temp,
                            int& fd, std::error_code& ec) {
    StepResult made = Attempt(prompter, ec, [&](std::error_code& e) {
        fd = fs.CreateTemporary(workPath, temp, e);
        return fd >= 0;
    });
    if (made == StepResult::Done) return true;
    StopUnchanged(prompter, Failure{LeafOf(workPath), "created", ec});
    return false;
}

// Copies the records of an open Ferrow.dat and syncs the copy; then Ferrow.dat is closed.
StepResult CopyIntoWorking(Prompter& prompter, StepResult copied, RecordFile& source,
                           RecordFile& dest, const std::filesystem::path& workPath,
                           Failure& failure, std::error_code& ec) {
    if (copied == StepResult::Done && source.IsOpen())
        copied = CopyOpenRecordFiles(prompter, source, dest, LeafOf(workPath), failure);
    if (copied == StepResult::Done) {
        copied = Attempt(prompter, ec, [&](std::error_code& e) { return dest.Sync(e); });
        if (copied != StepResult::Done) failure = Failure{LeafOf(workPath), "written", ec};
    }
    std::error_code closeEc;
    source.Close(closeEc);
    return copied;
}

// The user chose to go on with a new database: drop whatever part was copied, and never let
// that new database take the place of the unread file at the end. False, after the stop, when
// the copy cannot be emptied.
bool StartEmptyInstead(LoanDatabase& db, Prompter& prompter, RecordFile& dest, bool missing,
                       const Failure& failure, const std::filesystem::path& workPath,
                       std::error_code& ec) {
    db.KeepDataFile = !missing;
    prompter.Show(Message::Plain(FailureText(failure) +
                                 " The program starts with an empty database and leaves " +
                                 kLoanDataFile + " as it is."));
    if (dest.SetRecordCount(0, ec)) return true;
    prompter.Show(Message::Stop(
        FailureText(Failure{LeafOf(workPath), "emptied", ec}) + " The program cannot go on.",
        kErrorTitle));
    return false;
}

// The complete copy renamed to Ferrow.tmp; false, after the stop, when it cannot be.
bool PutWorkingInPlace(FileSystem& fs, Prompter& prompter, const std::filesystem::path& temp,
                       const std::filesystem::path& workPath, RecordFile& dest,
                       std::error_code& ec) {
    if (!fs.Rename(temp, workPath, ec)) {
        StopUnchanged(prompter, Failure{LeafOf(workPath), "created", ec});
        return false;
    }
    dest.Renamed(workPath);
    // Stores are synced into this file; it must itself survive a power cut to keep them.
    const std::filesystem::path folder = workPath.parent_path();
    fs.SyncDirectory(folder.empty() ? std::filesystem::path(".") : folder, ec);
    return true;
}

// A fresh Working file holding the records of Ferrow.dat, built under a temporary name and
// renamed to Ferrow.tmp only when complete (docs/design/saving.md, section 4.1).
bool MakeWorkingFile(LoanDatabase& db, Prompter& prompter, const std::filesystem::path& workPath,
                     const std::filesystem::path& dataPath) {
    FileSystem& fs = *db.Fs;
    std::error_code ec;
    RecordFile source;
    bool missing = false;
    Failure failure;
    StepResult copied = OpenCopySource(db, prompter, dataPath, source, missing, failure, ec);

    std::filesystem::path temp;
    int fd = -1;
    if (!CreateWorkingTemporary(fs, prompter, workPath, temp, fd, ec)) return false;
    RecordFile dest(fs, fd, temp);
    auto drop = [&] {
        std::error_code ignored;
        dest.Close(ignored);
        fs.Remove(temp, ignored);
    };
    copied = CopyIntoWorking(prompter, copied, source, dest, workPath, failure, ec);
    if (copied == StepResult::PassOn) {
        StopUnchanged(prompter, failure);
        drop();
        return false;
    }
    if ((copied == StepResult::GiveUp &&
         !StartEmptyInstead(db, prompter, dest, missing, failure, workPath, ec)) ||
        !PutWorkingInPlace(fs, prompter, temp, workPath, dest, ec)) {
        drop();
        return false;
    }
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
    // Every state a killed run may have left is now in its place (docs/design/saving.md,
    // section 5.3).
    RemoveDeadRunDetailFiles(db);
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

}  // namespace ferrow
