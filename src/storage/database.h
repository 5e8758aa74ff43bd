// Layer `storage`: the loan record and its codec, the data files, the FileSystem seam, disk
// errors and the database operations. It uses `text` and the C++ standard library only.
//
// The loan database of one run: the shared counters, the open Working file, the record buffer
// CurrentLoan and the Prepayments table, and the operations on the data files. The data
// directory holds Ferrow.dat (the Loan data file), Ferrow.tmp (the Working file of a run),
// Qfen.Ptr (the Pointer file) and one prepayment detail file per loan. How each operation
// changes them so that a kill or a power cut leaves a whole state: docs/design/saving.md.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "storage/detailnote.h"
#include "storage/loanrecord.h"
#include "storage/recordblocks.h"
#include "storage/recordfile.h"
#include "storage/titles.h"
#include "text/prompter.h"

namespace ferrow {

struct DetailLine;  // storage/detailfile.h
class FileSystem;   // storage/filesystem.h: the seam every file operation goes through
FileSystem& RealFileSystem();

struct LoanDatabase {
    std::filesystem::path Dir = ".";
    FileSystem* Fs = &RealFileSystem();

    LoanRecord CurrentLoan;
    PrepaymentTable Prepayments;
    std::int32_t RecordCount = 0;
    std::int32_t ActiveRecNo = 0;
    std::int32_t LoadedRecNo = 0;
    bool AddMode = false;
    std::int16_t LastDetailNo = 0;
    RecordFile Working;  // the open Working file, from OpenLoanDatabase to SaveDataFile
    // Set when Ferrow.dat exists but could not be copied at the start: the run began empty, so
    // SaveDataFile must not put that empty database in place of the user's file.
    bool KeepDataFile = false;
    // The detail file numbers this run knows it made: those it handed out (NoteDetailNumbers)
    // and those a killed run noted that a record of the recovered database still names (see
    // docs/design/saving.md, section 6).
    DetailNumberSet HandedOut;
};

// LastDetailNo from Qfen.Ptr; a missing or unreadable file gives 0 and is written anew.
void ReadPointerFile(LoanDatabase& db, Prompter& prompter);
// Writes LastDetailNo to Qfen.Ptr (docs/design/saving.md, section 4.6); on failure shows
// "Error in the creation of QFEN.PTR...." and returns false.
bool WritePointerFile(LoanDatabase& db, Prompter& prompter);
// Opens the Working file and sets the counters; reads record 1 into CurrentLoan when there is
// one. The caller holds the folder's lock. What killed runs left goes first (their temporary
// files, then, once the Working file is open, their detail files nothing names), and a leftover
// Ferrow.tmp is offered for recovery, Yes keeping the Ferrow.dat it replaces and No, the
// default, the leftover; without one, Ferrow.dat is copied into a new Working file. The steps:
// docs/design/saving.md, sections 4.1 and 5. False (after a message) when the run cannot start,
// which the start-up treats as fatal.
bool OpenLoanDatabase(LoanDatabase& db, Prompter& prompter);
// Rebuilds Ferrow.dat from records 1..RecordCount of the Working file without ever leaving it
// incomplete, then deletes the detail files nothing names any more (RemoveOrphanDetailFiles)
// and Ferrow.tmp: docs/design/saving.md, sections 4.7 and 6. On failure the old Ferrow.dat and
// Ferrow.tmp both stay, a message is shown and the result is false.
bool SaveDataFile(LoanDatabase& db, Prompter& prompter);
// Copies every whole record of `from` to the same positions in `to` (names in db.Dir).
bool CopyRecords(LoanDatabase& db, Prompter& prompter, std::string_view from, std::string_view to);

// Record n of the Working file into CurrentLoan, or CurrentLoan as record n (RecordCount + 1
// appends; SerialNo becomes n). A written record is synced before the write counts as done
// (docs/design/saving.md, section 4.2). Failures go to DiskErrorPrompt. RecordCount and
// LoadedRecNo are the caller's to change.
bool ReadRecord(LoanDatabase& db, Prompter& prompter, std::int32_t n);
bool WriteRecord(LoanDatabase& db, Prompter& prompter, std::int32_t n);
// Appends `records` as records RecordCount + 1 on (SerialNo following) in one write, synced
// (docs/design/saving.md, sections 2.2 and 4.9). Failures go to DiskErrorPrompt; given up, the
// file is cut back to RecordCount. RecordCount is the caller's.
bool AppendWorkingRecords(LoanDatabase& db, Prompter& prompter,
                          const std::vector<LoanRecord>& records);
// Removes record n (1..RecordCount) of the Working file in one step, those after it one place
// forward with SerialNo following (docs/design/saving.md, section 4.4). The deleted loan's
// detail file stays for the save to remove. RecordCount drops by 1. On failure the Working
// file is as it was, a message says why, and the result is false.
bool DeleteWorkingRecord(LoanDatabase& db, Prompter& prompter, std::int32_t n);
// The titles of records 1..RecordCount of the Working file, read in large blocks through a
// buffer of their own (CurrentLoan is left as it was). A failing read goes to DiskErrorPrompt
// and is tried again at most kDiskRetryLimit times; given up, the titles read so far.
RecordTitles ReadWorkingTitles(LoanDatabase& db, Prompter& prompter);
// The titles of records first..first+count-1 of the Working file appended to `out`, in one read
// and without a question: for a list that reads the rows it shows as they are shown.
bool ReadWorkingTitleBlock(const LoanDatabase& db, std::int32_t first, std::int32_t count,
                           RecordTitles& out, std::error_code& ec);
// How many of records first..last of the Working file can be read, going record by record
// from `first`: a failing read goes to DiskErrorPrompt and is tried again at most
// kDiskRetryLimit times, as in ReadWorkingTitles. The number of the last record before the one
// given up (first - 1 when none), or `last` when all of them were read.
std::int32_t LastReadableRecord(LoanDatabase& db, Prompter& prompter, std::int32_t first,
                                std::int32_t last);
// The records a list of titles can show: 1..RecordCount when the Working file holds them all;
// when it is shorter, the records beyond its end are asked about as ReadWorkingTitles asks,
// and the list ends before the first one given up.
std::int32_t ListableRecordCount(LoanDatabase& db, Prompter& prompter);

// The loan the reports describe: record ActiveRecNo. Outside AddMode that is CurrentLoan; while
// a new record is being typed, CurrentLoan is the editor's buffer (its detail file name blank),
// so the record is read from the Working file instead. With no active record (an empty or
// purged database) shows "No Active Records on File!" and gives nullopt, as a failed read does.
std::optional<LoanRecord> ActiveLoan(LoanDatabase& db, Prompter& prompter);

// Fills db.Prepayments for CurrentLoan and shows the message when the file failed.
void LoadPrepayments(LoanDatabase& db, Prompter& prompter);

// Writes a fresh all-zero detail file for CurrentLoan, then loads it. On failure shows
// "Problem with writing out detail file..ERR Code:" and the error number, returns false.
bool BuildPrepaymentFile(LoanDatabase& db, Prompter& prompter);
// The number for the next appended record's detail file: LastDetailNo + 1, or the next one whose
// file does not exist yet. A Qfen.Ptr lost or left behind when the files were copied from another
// machine must not make a new loan's fresh file overwrite another loan's prepayments. After
// 32767 the search starts again at 1; 0 when every name is taken.
std::int16_t NextDetailNumber(LoanDatabase& db);
// Stores `lines` (at most 360) as the prepayment table of CurrentLoan, stored record
// LoadedRecNo, then loads Prepayments from it. The table goes to a new detail file, which the
// record then names; the file it named before is never changed (docs/design/saving.md,
// section 4.5). On failure shows "Problem with writing out detail file..ERR Code:" and the
// error number, changes no record and returns false.
bool WriteCurrentDetailFile(LoanDatabase& db, Prompter& prompter,
                            const std::vector<DetailLine>& lines);
// The next detail file number (NextDetailNumber), taken: LastDetailNo becomes it and goes to
// Qfen.Ptr, and the number is noted (NoteDetailNumbers), before any file of that number is made.
// 0 when every number is taken.
std::int16_t TakeDetailNumber(LoanDatabase& db, Prompter& prompter);
// Records detail numbers first..last (1 <= first <= last <= 32767) as made by this run: they
// join db.HandedOut and are added to the note in Ferrow.lck (AppendDetailNote), durably, before
// this returns (docs/design/saving.md, section 2.3). Call it, with the folder's lock held,
// before creating any file of these numbers. False when the note could not be written (no
// Ferrow.lck, a failed write or sync): the numbers are this run's all the same, and a file of
// them a kill leaves stays, which loses nothing.
bool NoteDetailNumbers(LoanDatabase& db, int first, int last);
// At the start, with the folder's lock held and the Working file open: deletes each "Det<n>.Dat"
// of a number the note in Ferrow.lck holds that neither Ferrow.dat, nor the Working file, nor a
// kept copy names; those still named join db.HandedOut and stay noted. When any of those files
// cannot be read, nothing is deleted and the note stays as it is (docs/design/saving.md,
// section 5.3).
void RemoveDeadRunDetailFiles(LoanDatabase& db);
// Deletes the detail file of CurrentLoan; a missing file or an unsafe name is ignored.
void DeletePrepaymentFile(LoanDatabase& db);
// Deletes the detail files the program knows it made ("Det<number>.Dat" of a number in
// db.HandedOut, or named by `oldNames`, the last saved Ferrow.dat) that no name of `liveNames`
// and no record of a kept copy names (the orphan rule, docs/design/saving.md, section 6).
// Lower-case names. Nothing is deleted when the folder or a kept copy cannot be read, and the
// result is then false; true when every such file is gone. The numbers of those that stay only
// because a kept copy names them are added to `keptOnly`.
//
// The lower-case detail names, kept compact: a generated "det<n>.dat" is one bit of its number,
// so a million records that each name their own file cost no million strings.
class NameSet {
  public:
    void Add(std::string_view key);
    // The detail name in a record's 12 stored bytes (trailing blanks dropped), lower-cased.
    void AddStored(const char* bytes);
    bool Contains(std::string_view key) const;
    void clear();

  private:
    std::vector<bool> numbers_;
    std::unordered_set<std::string> others_;
};
bool RemoveOrphanDetailFiles(LoanDatabase& db, const NameSet& liveNames, const NameSet& oldNames,
                             DetailNumberSet* keptOnly = nullptr);
// Deletes the temporary files killed runs of the program left among the folder's `entries`
// (docs/design/saving.md, section 5.1). Call only with the folder's lock held.
void RemoveOwnTemporaries(LoanDatabase& db, const std::vector<std::string>& entries);
// The "Delete All ?" question about the folder `dir`, Cancel its default button.
Question PurgeQuestion(const std::filesystem::path& dir);
// Asks PurgeQuestion; on OK goes from the database to an empty one in one step, then deletes
// the other files of the loans: the temporary files of the program's names, the detail file
// each live record names (a plain name that is none of the program's other files) and every
// Det<number>.Dat in any letter case, except those a kept copy names. Every other file stays,
// Ferrow.lck included. The steps: docs/design/saving.md, section 4.8. Then opens an empty
// database and writes Qfen.Ptr with 0. True when it purged.
bool PurgeAllData(LoanDatabase& db, Prompter& prompter);

// Records 1..RecordCount of the open Working file in blocks, as ReadRecordBlocks
// (storage/recordblocks.h) reads them: false with `ec` set when a block could not be read.
bool ReadWorkingBlocks(const LoanDatabase& db, const RecordBlockVisitor& visit,
                       std::error_code& ec);
// Calls `visit` with records 1..RecordCount of the open Working file in order, read in large
// blocks, until it returns false. False with `ec` set when a block could not be read (the
// records before it have been visited).
bool ForEachWorkingRecord(const LoanDatabase& db,
                          const std::function<bool(const LoanRecord&)>& visit, std::error_code& ec);

// Qfen.Ptr holds one short line.
inline constexpr std::uint64_t kMaxPointerFileBytes = 4096;

// The reason a report may not be saved as `typed` (the name as the user typed it; a relative
// name lives in db.Dir): it names, in any letter case, one of the program's own files in the
// data folder (Ferrow.dat, Ferrow.tmp, Qfen.Ptr, the lock, their temporary names, a kept copy
// of unsaved changes, any Det<number>.Dat or the detail file of any record), also when the path
// reaches the data folder another way. nullopt when it may be written.
std::optional<Message> RefuseReportFileName(const LoanDatabase& db, const std::string& typed);

}  // namespace ferrow
