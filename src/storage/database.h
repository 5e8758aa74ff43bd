// The loan database of one run: the shared counters, the open Working file, the record buffer
// CurrentLoan and the Prepayments table, and the operations on the data files. The data
// directory holds Ferrow.dat (the Loan data file), Ferrow.tmp (the Working file of a run),
// Qfen.Ptr (the Pointer file) and one prepayment detail file per loan.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "storage/loanrecord.h"
#include "storage/prompter.h"
#include "storage/titles.h"

namespace ferrow {

struct DetailLine;  // below
class DirectoryNames;  // storage/dirnames.h
class FileSystem;  // storage/filesystem.h: the seam every file operation goes through
FileSystem& RealFileSystem();

inline constexpr const char* kLoanDataFile = "Ferrow.dat";
inline constexpr const char* kWorkingFile = "Ferrow.tmp";
inline constexpr const char* kPointerFile = "Qfen.Ptr";

// A random-access file of 104-byte Loan records, open for reading and writing.
class RecordFile {
public:
    RecordFile() = default;
    RecordFile(FileSystem& fs, int fd, std::filesystem::path path) : fs_(&fs), fd_(fd), path_(std::move(path)) {}
    RecordFile(RecordFile&& other) noexcept;
    RecordFile& operator=(RecordFile&& other) noexcept;
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;
    ~RecordFile();

    bool IsOpen() const { return fd_ >= 0; }
    const std::filesystem::path& Path() const { return path_; }
    // Whole records in the file (length / 104, a partial tail ignored).
    std::int32_t RecordCount(std::error_code& ec) const;
    // Record n counts from 1; writing at count + 1 appends.
    bool Read(std::int32_t n, LoanRecord& record, std::error_code& ec) const;
    bool Write(std::int32_t n, const LoanRecord& record, std::error_code& ec);
    bool Sync(std::error_code& ec);
    bool Close(std::error_code& ec);
    // `count` whole records from record `first` on, as raw bytes (count * 104 of them), so
    // copies move large blocks instead of one record per call.
    bool ReadRecords(std::int32_t first, std::int32_t count, char* out, std::error_code& ec) const;
    bool WriteRecords(std::int32_t first, std::int32_t count, const char* data, std::error_code& ec);

private:
    FileSystem* fs_ = nullptr;
    int fd_ = -1;
    std::filesystem::path path_;
};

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
};

// --- Names in the data directory ---------------------------------------------------------

// The file meant by `name` in `dir`: an existing file whose name matches without regard to
// letter case (FERROW.DAT for Ferrow.dat), else dir / name as spelt.
std::filesystem::path ResolveDataFile(FileSystem& fs, const std::filesystem::path& dir,
                                      std::string_view name);
// A name read from a data file is outside input: only a plain, non-empty file name without
// slashes, backslashes, "..", or a drive letter may be opened, created or deleted.
bool IsPlainFileName(std::string_view name);
// Ferrow.dat, Ferrow.tmp, Qfen.Ptr and the temporary files they are written through, in any
// letter case: a damaged record naming one of them as its detail file must not overwrite or
// delete it.
bool IsOwnFileName(std::string_view name);

// --- Disk errors -----------------------------------------------------------------------------

enum class DiskErrorKind {
    DeviceUnavailable,
    DiskNotReady,
    DeviceIoError,
    DiskFull,
    BadFileName,
    PathNotFound,
    BadFileMode,
    FileAlreadyOpen,
    InputPastEnd,
    Other,
};
enum class DiskErrorResult { Retry, GiveUp, PassOn };

DiskErrorKind ClassifyDiskError(const std::error_code& ec);
// Asks the user in a box titled "Disk Error"; an error that will not go away can always be
// given up (a box that would only have OK offers Retry and Cancel).
DiskErrorResult DiskErrorPrompt(Prompter& prompter, const std::error_code& ec);

// --- The database operations -------------------------------------------------------------

// LastDetailNo from Qfen.Ptr; a missing or unreadable file gives 0 and is written anew.
void ReadPointerFile(LoanDatabase& db, Prompter& prompter);
// Writes LastDetailNo to Qfen.Ptr (through a temporary file and a rename); on failure shows
// "Error in the creation of QFEN.PTR...." and returns false.
bool WritePointerFile(LoanDatabase& db, Prompter& prompter);
// Copies Ferrow.dat into a fresh Working file, opens it and sets the counters; reads record 1
// into CurrentLoan when there is one. False (after a message) when the Working file cannot be
// opened, which the start-up treats as fatal.
bool OpenLoanDatabase(LoanDatabase& db, Prompter& prompter);
// Rebuilds Ferrow.dat from records 1..RecordCount of the Working file without ever leaving it
// incomplete: the new content goes to a temporary file that is synced and renamed over it, and
// only then is Ferrow.tmp deleted. On failure the old Ferrow.dat and Ferrow.tmp both stay, a
// message is shown and the result is false.
bool SaveDataFile(LoanDatabase& db, Prompter& prompter);
// Copies every whole record of `from` to the same positions in `to` (names in db.Dir).
bool CopyRecords(LoanDatabase& db, Prompter& prompter, std::string_view from, std::string_view to);

// File modes of OpenNumberedFile. Only random access with 104-byte records is used (text
// files go through their own routines), so every other mode or length gives no handle.
inline constexpr int kModeWriteText = 1, kModeReadText = 2, kModeAppendText = 3, kModeRandom = 4,
                     kModeBinary = 5;
// Opens `path` for random access (created empty when missing); a failure goes to
// DiskErrorPrompt, whose retry repeats the open at most kDiskRetryLimit times. A closed
// RecordFile when nothing was opened.
RecordFile OpenNumberedFile(FileSystem& fs, Prompter& prompter, const std::filesystem::path& path,
                            int mode, int recordLength);
// How often one failing step is tried again before it is given up, whatever the answers.
inline constexpr int kDiskRetryLimit = 10;

// Record n of the Working file into CurrentLoan, or CurrentLoan as record n (RecordCount + 1
// appends; SerialNo becomes n). Failures go to DiskErrorPrompt. RecordCount and LoadedRecNo
// are the caller's to change.
bool ReadRecord(LoanDatabase& db, Prompter& prompter, std::int32_t n);
bool WriteRecord(LoanDatabase& db, Prompter& prompter, std::int32_t n);
// The titles of records 1..RecordCount of the Working file, read in large blocks through a
// buffer of their own (CurrentLoan is left as it was). A failing read goes to DiskErrorPrompt
// and is tried again at most kDiskRetryLimit times; given up, the titles read so far.
RecordTitles ReadWorkingTitles(LoanDatabase& db, Prompter& prompter);

struct PrepaymentLoad {
    PrepaymentTable table;
    std::optional<Message> message;  // "File <name> can not be found?? " when it failed
};
// Reads the detail file of `loan` (payments 1..min(term, 360)) without touching any state.
PrepaymentLoad LoadPrepayments(FileSystem& fs, const std::filesystem::path& dir, const LoanRecord& loan);
// The same over the names an operation has already looked up, so it lists the directory once.
PrepaymentLoad LoadPrepayments(DirectoryNames& names, const LoanRecord& loan);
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
// Writes `lines` as the detail file of CurrentLoan (at most 360), then loads Prepayments from
// it. A name that is not a plain file name, or that names one of the program's own files, is
// refused. On failure shows "Problem with writing out detail file..ERR Code:" and the error
// number, and returns false.
bool WriteCurrentDetailFile(LoanDatabase& db, Prompter& prompter, const std::vector<DetailLine>& lines);
// Deletes the detail file of CurrentLoan; a missing file or an unsafe name is ignored.
void DeletePrepaymentFile(LoanDatabase& db);
// Asks "Delete All ?"; on OK closes the Working file, deletes every regular *.dat and *.tmp
// file of the data directory, opens an empty database and resets LastDetailNo. True when the
// data was purged.
bool PurgeAllData(LoanDatabase& db, Prompter& prompter);

// --- Prepayment detail files ---------------------------------------------------------------

// One line of a detail file, as three raw fields (blanks around each field removed).
struct DetailLine {
    std::string number;
    std::string amount;
    std::string comment;
    friend bool operator==(const DetailLine&, const DetailLine&) = default;
};

// Reads a detail file as a stream of fields, three per line: a field ends at a comma or at the
// end of a line; a field in double quotes may hold commas and doubled quotes. Lines end with
// CR LF or LF; the last may have none. Reads at most `maxLines` lines. Texts are converted from
// Windows-1252 to UTF-8. nullopt with `ec` set when the file cannot be read.
std::optional<std::vector<DetailLine>> ReadDetailFile(FileSystem& fs, const std::filesystem::path& path,
                                                     std::size_t maxLines, std::error_code& ec);
// One line as written: " n,amount,comment" and CR LF. The amount is written without thousands
// commas ("$1500.00") and a comment holding a comma or a double quote is quoted, so every line
// reads back as written.
std::string FormatDetailLine(int number, std::string_view amount, std::string_view comment);
// Writes the lines (Windows-1252) through a temporary file renamed over `path`.
bool WriteDetailFile(FileSystem& fs, const std::filesystem::path& path, const std::vector<DetailLine>& lines,
                     std::error_code& ec);

// --- Read-only access for the command line ------------------------------------------------

// Every whole record of Ferrow.dat in `dir`, without creating or changing any file. nullopt
// with `ec` set when the file cannot be read; an absent file gives no records.
std::optional<std::vector<LoanRecord>> ReadLoanDataFile(FileSystem& fs, const std::filesystem::path& dir,
                                                         std::error_code& ec);

}  // namespace ferrow
