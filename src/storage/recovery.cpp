// Recovery of a Working file a run left behind: used again or kept under a name of its own.
#include <algorithm>
#include <ctime>
#include <vector>

#include "storage/database.h"
#include "storage/database_internal.h"
#include "storage/datafiles.h"
#include "storage/filesystem.h"
#include "storage/recordfile.h"

namespace ferrow {

using namespace detail;

namespace {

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
    std::vector<char> otherBytes;
    bool same = true;
    const bool read = ReadRecordBlocks(
        leftover, 1, count,
        [&](const RecordBlock& block) {
            otherBytes.resize(block.Size());
            same = other.ReadRecords(block.First(), block.Count(), otherBytes.data(), ec) &&
                   std::equal(otherBytes.begin(), otherBytes.end(), block.Bytes());
            return same;
        },
        ec);
    return read && same;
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

// Whole records in the file at `path`; -1 when it cannot be read, 0 when it is missing.
std::int32_t RecordsIn(FileSystem& fs, const std::filesystem::path& path) {
    std::error_code ec;
    const int fd = fs.Open(path, OpenMode::ReadOnly, ec);
    if (fd < 0) return ec == std::errc::no_such_file_or_directory ? 0 : -1;
    const RecordFile file(fs, fd, path);
    const std::int32_t count = file.RecordCount(ec);
    return ec ? -1 : count;
}

}  // namespace

namespace detail {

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

}  // namespace detail

}  // namespace ferrow
