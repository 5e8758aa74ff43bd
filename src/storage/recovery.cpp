// Recovery of a Working file a run left behind: used again or kept under a name of its own.
#include <algorithm>
#include <ctime>
#include <vector>

#include "storage/database.h"
#include "storage/database_internal.h"
#include "storage/datafiles.h"
#include "storage/filesystem.h"
#include "storage/loanrecord.h"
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
std::string KeptCopyName(const char* prefix, const char* ending, std::int64_t modified,
                         std::int64_t tries) {
    std::string name = prefix + LocalTime(modified, "%Y%m%d-%H%M%S");
    if (tries > 1) name += "-" + std::to_string(tries);
    return name + ending;
}

std::string UnsavedCopyName(std::int64_t modified, std::int64_t tries) {
    return KeptCopyName(kUnsavedPrefix, ".tmp", modified, tries);
}

// The first free name of a kept copy; copies of the same second take a counter, however many.
std::int64_t FirstFreeTry(FileSystem& fs, const std::filesystem::path& dir, const char* prefix,
                          const char* ending, std::int64_t modified) {
    std::int64_t tries = 1;
    while (fs.Exists(dir / KeptCopyName(prefix, ending, modified, tries))) ++tries;
    return tries;
}

// What a look at every record of the leftover found: how many fail the checks of a stored
// record (LooksLikeStoredRecord), the first of them, and the bytes after the last whole record.
struct LeftoverSurvey {
    std::int32_t records = 0;
    std::int32_t damaged = 0;
    std::vector<std::int32_t> firstDamaged;
    std::uint64_t tailBytes = 0;
    // Nothing but damage: going on with it would only put garbage in place of the loans.
    bool AllDamaged() const { return records > 0 ? damaged == records : tailBytes > 0; }
};

constexpr std::size_t kDamagedListed = 10;

LeftoverSurvey SurveyLeftover(const RecordFile& leftover, std::uint64_t size) {
    LeftoverSurvey survey;
    std::error_code ec;
    survey.records = leftover.RecordCount(ec);
    survey.tailBytes = size % kRecordSize;
    // A record that cannot be read is not known to be sound.
    const bool read = ReadRecordBlocks(
        leftover, 1, survey.records,
        [&survey](const RecordBlock& block) {
            for (std::int32_t i = 0; i < block.Count(); ++i) {
                RecordBytes bytes;
                std::copy_n(block.Record(i), kRecordSize, bytes.data());
                if (LooksLikeStoredRecord(DecodeRecord(bytes))) continue;
                ++survey.damaged;
                if (survey.firstDamaged.size() < kDamagedListed)
                    survey.firstDamaged.push_back(block.First() + i);
            }
            return true;
        },
        ec);
    if (!read) survey.damaged = survey.records;
    return survey;
}

// "2 of the 10 records in the leftover look damaged (records 3 and 7)."
std::string DamageText(const LeftoverSurvey& s) {
    std::string text;
    if (s.damaged > 0) {
        text += " " + std::to_string(s.damaged) + " of the " + std::to_string(s.records) +
                (s.records == 1 ? " record" : " records") + " in the leftover " +
                (s.damaged == 1 ? "looks" : "look") + " damaged (record" +
                (s.damaged == 1 ? " " : "s ");
        for (std::size_t i = 0; i < s.firstDamaged.size(); ++i) {
            const bool last = i + 1 == s.firstDamaged.size();
            text += (i == 0                                                  ? ""
                     : last && s.damaged == static_cast<std::int32_t>(i + 1) ? " and "
                                                                             : ", ") +
                    std::to_string(s.firstDamaged[i]);
        }
        if (s.damaged > static_cast<std::int32_t>(s.firstDamaged.size()))
            text += " and " + std::to_string(s.damaged - s.firstDamaged.size()) + " more";
        text += ").";
    }
    if (s.tailBytes > 0)
        text += " It ends in " + std::to_string(s.tailBytes) +
                (s.tailBytes == 1 ? " byte that makes" : " bytes that make") + " no whole record.";
    return text;
}

struct RecoveryNames {
    std::string leftover;    // the Working file as the folder spells it
    std::string keptAs;      // the kept copy of the leftover, for No
    std::string replacedAs;  // the kept copy of Ferrow.dat, for Yes; empty when it holds nothing
    std::int64_t keptTry = 1, replacedTry = 1;
};

// The first free names of both kept copies; `savedModified` -1 when Ferrow.dat holds nothing.
RecoveryNames NamesForRecovery(FileSystem& fs, const std::filesystem::path& dir,
                               const std::string& leaf, std::int64_t modified,
                               std::int64_t savedModified) {
    RecoveryNames names;
    names.leftover = leaf;
    names.keptTry = FirstFreeTry(fs, dir, kUnsavedPrefix, ".tmp", modified);
    names.keptAs = UnsavedCopyName(modified, names.keptTry);
    if (savedModified >= 0) {
        names.replacedTry = FirstFreeTry(fs, dir, kReplacedPrefix, ".dat", savedModified);
        names.replacedAs = KeptCopyName(kReplacedPrefix, ".dat", savedModified, names.replacedTry);
    }
    return names;
}

// `saved` is the record count of Ferrow.dat, or -1 when it cannot be read.
Question RecoveryQuestion(const RecoveryNames& names, const LeftoverSurvey& survey,
                          std::int32_t saved, std::int64_t modified) {
    const std::int32_t records = survey.records;
    Question q;
    q.title = "Recover Unsaved Changes?";
    q.text =
        "The last run of the program on this data folder did not end normally. Its changes "
        "are in " +
        names.leftover + " (" + std::to_string(records) +
        (records == 1 ? " loan record" : " loan records") + ", last changed " +
        LocalTime(modified, "%Y-%m-%d %H:%M") + ").";
    // Yes on a leftover that lost its records would put an empty or short database in place.
    if (records == 0) {
        q.text += " It holds no loan records at all.";
    } else if (saved > records) {
        q.text += " It holds fewer loan records than " + std::string(kLoanDataFile) + " (" +
                  std::to_string(saved) + ").";
    }
    q.text += DamageText(survey);
    const std::string no = " as it was last saved, and keep the changes in " + names.keptAs + ".";
    q.icon = MessageIcon::Question;
    if (survey.AllDamaged()) {
        // Nothing in it to go on with: the only choice is to keep it and start from the saved
        // loans.
        q.text += "\r\rOK: start from " + std::string(kLoanDataFile) + no;
        q.buttons = Buttons::Ok;
        q.icon = MessageIcon::Exclamation;
        q.defaultButton = Answer::Ok;
        return q;
    }
    q.text += "\r\rYes: go on with these changes";
    if (!names.replacedAs.empty())
        q.text += ", and keep " + std::string(kLoanDataFile) + " as it was last saved in " +
                  names.replacedAs;
    q.text += ".\rNo: start from " + std::string(kLoanDataFile) + no;
    q.buttons = Buttons::YesNo;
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

// Copies every byte of the open file `from` (of `size` bytes) to the open `to`, then syncs it.
bool CopyBytes(FileSystem& fs, int from, int to, std::uint64_t size, std::error_code& ec) {
    constexpr std::uint64_t kChunk = 1u << 20;
    std::vector<char> buffer(static_cast<std::size_t>(std::min(size, kChunk)));
    for (std::uint64_t at = 0; at < size; at += kChunk) {
        const std::size_t n = static_cast<std::size_t>(std::min(kChunk, size - at));
        if (!fs.ReadFully(from, buffer.data(), n, at, ec) ||
            !fs.WriteFully(to, buffer.data(), n, at, ec))
            return false;
    }
    return fs.Sync(to, ec);
}

// Ferrow.dat copied, whole and durably, to `keptAs` in the folder (a name taken meanwhile gets
// the next counter): docs/design/saving.md, section 5.2.
bool KeepReplacedDataFile(FileSystem& fs, const std::filesystem::path& dir,
                          const std::filesystem::path& data, std::int64_t modified,
                          std::int64_t tries, std::error_code& ec) {
    const int from = fs.Open(data, OpenMode::ReadOnly, ec);
    if (from < 0) return false;
    std::filesystem::path temp;
    std::uint64_t size = 0;
    const int to = fs.Size(from, size, ec) ? fs.CreateTemporary(data, temp, ec) : -1;
    bool ok = to >= 0 && CopyBytes(fs, from, to, size, ec);
    std::error_code closeEc;
    fs.Close(from, closeEc);
    if (to >= 0 && !fs.Close(to, closeEc) && ok) {
        ec = closeEc;
        ok = false;
    }
    for (; ok; ++tries) {
        const std::filesystem::path kept =
            dir / KeptCopyName(kReplacedPrefix, ".dat", modified, tries);
        if (fs.RenameNoReplace(temp, kept, ec)) return fs.SyncDirectory(dir, ec);
        if (ec != std::errc::file_exists) ok = false;
    }
    if (to >= 0) fs.Remove(temp, closeEc);
    return false;
}

// The leftover kept under its own name; Failed after the stop when it cannot be.
Leftover SetLeftoverAside(LoanDatabase& db, Prompter& prompter,
                          const std::filesystem::path& workPath, std::int64_t modified,
                          std::int64_t tries) {
    FileSystem& fs = *db.Fs;
    std::error_code ec;
    for (;; ++tries) {
        if (fs.RenameNoReplace(workPath, db.Dir / UnsavedCopyName(modified, tries), ec)) {
            // The copy must still be there after a power cut, or the detail files it names
            // could go at the next save.
            fs.SyncDirectory(db.Dir, ec);
            return Leftover::SetAside;
        }
        if (ec != std::errc::file_exists) break;
    }
    prompter.Show(Message::Stop(FailureText(Failure{LeafOf(workPath), "renamed", ec}) +
                                    " The program cannot go on; nothing has been changed.",
                                kErrorTitle));
    return Leftover::Failed;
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
    if (!fs.Status(fd, status, ec)) status = FileStatus{};
    const LeftoverSurvey survey = SurveyLeftover(leftover, status.size);
    FileStatus saved;
    std::error_code savedEc;
    const bool hasSaved = fs.PathStatus(dataPath, saved, savedEc) && saved.size > 0;
    const RecoveryNames names =
        NamesForRecovery(fs, db.Dir, leaf, status.modified, hasSaved ? saved.modified : -1);
    const Question question =
        RecoveryQuestion(names, survey, RecordsIn(fs, dataPath), status.modified);
    if (question.buttons == Buttons::YesNo && prompter.Ask(question) == Answer::Yes) {
        // The database the leftover takes the place of at the save is kept first.
        if (hasSaved &&
            !KeepReplacedDataFile(fs, db.Dir, dataPath, saved.modified, names.replacedTry, ec)) {
            prompter.Show(
                Message::Stop(FailureText(Failure{LeafOf(dataPath), "kept as a copy", ec}) +
                                  " The program cannot go on; nothing has been changed.",
                              kErrorTitle));
            return Leftover::Failed;
        }
        db.Working = std::move(leftover);
        return Leftover::Recovered;
    }
    if (question.buttons != Buttons::YesNo) prompter.Ask(question);
    leftover.Close(ec);
    return SetLeftoverAside(db, prompter, workPath, status.modified, names.keptTry);
}

}  // namespace detail

}  // namespace ferrow
