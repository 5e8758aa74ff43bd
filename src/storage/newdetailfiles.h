// Fresh detail files for many new loans at once (an import): the numbers are taken in one step
// from one listing of the folder, Qfen.Ptr is written once, and each file is created new,
// written and synced, the folder synced once after the last. Until Keep(), the files made are
// the batch's own: a failure, a cancel or the batch's end without Keep() removes them again.
// The steps of the imports that use it: docs/design/saving.md, sections 4.9 and 4.10.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "storage/database.h"
#include "storage/loanrecord.h"

namespace ferrow {

// The generated detail numbers (1..32767) free for new loans: not named by a file of the
// folder's `entries` (any letter case) nor by a record of `liveNames`. Up to `wanted` of them are
// given, going on from `lastDetailNo` and round after 32767, as new loans always took them;
// `freeCount` is how many there are in all.
std::vector<std::int16_t> FreeDetailNumbers(std::int16_t lastDetailNo,
                                            const std::vector<std::string>& entries,
                                            const NameSet& liveNames, std::size_t wanted,
                                            std::size_t& freeCount);

// The file meant by `name` in `dir`, found among the folder's `entries` (its one listing) as
// DirectoryNames finds it: the name as spelt when it is there, else the first entry that matches
// without regard to letter case, else the name as spelt.
std::filesystem::path ResolveAmong(const std::filesystem::path& dir,
                                   const std::vector<std::string>& entries, std::string_view name);

// What a fresh detail file of `lines` payments holds: " n,0.0," and thirteen blanks, CR LF.
std::string FreshDetailContent(std::int32_t lines);

// "Det12.Dat could not be written (No space left on device)" and the like; a full disk is
// always "The disk is full".
std::string NewFileFailureText(const std::string& file, const std::error_code& ec);

class NewDetailFiles {
  public:
    explicit NewDetailFiles(LoanDatabase& db) : db_(db) {}
    NewDetailFiles(const NewDetailFiles&) = delete;
    NewDetailFiles& operator=(const NewDetailFiles&) = delete;
    ~NewDetailFiles();

    // Takes `numbers` (from FreeDetailNumbers): LastDetailNo becomes the last of them and goes
    // to Qfen.Ptr, synced, before any file is made, so every file made lies within its count and
    // a number skipped by a failed batch is never handed out again until the numbers come round.
    // False with `error` set when Qfen.Ptr could not be written (nothing taken).
    // `pointerFile` is Qfen.Ptr as the folder spells it.
    bool Take(std::vector<std::int16_t> numbers, const std::filesystem::path& pointerFile,
              std::string& error);
    const std::vector<std::int16_t>& Numbers() const { return numbers_; }
    std::size_t Made() const { return made_; }
    // The name of the file for the loan at `index` (0 on).
    std::string NameAt(std::size_t index) const { return DetailFileName(numbers_[index]); }

    // Creates the next file (never over one that is there) with `lines` fresh payments, writes
    // and syncs it. False with `error` set when it could not be made (nothing of it stays).
    bool MakeNext(std::int32_t lines, std::string& error);
    // Makes the names of the files made durable: one sync of the folder.
    bool SyncFolder(std::string& error);
    // The files made are records' now: the batch no longer removes them.
    void Keep() { kept_ = true; }
    // Removes the files made so far (unless kept), and syncs the folder.
    void RemoveMade();

  private:
    LoanDatabase& db_;
    std::vector<std::int16_t> numbers_;
    std::size_t made_ = 0;
    bool kept_ = false;
    std::string contentFor_;  // the last fresh content made, and its line count
    std::int32_t contentLines_ = -1;
};

// Ferrow.dat of `dir` replaced in one step by its whole records followed by `added` (SerialNo
// following on): a temporary file written from the old file's records in blocks and the new
// ones, synced and renamed over Ferrow.dat, then the folder synced. nullopt when it is done;
// otherwise why not, and whether the rename had happened (then Ferrow.dat is the new one and
// only the folder's sync failed).
struct DataFileAppend {
    bool replaced = false;
    bool interrupted = false;  // stopRequested said so
    std::string error;         // empty when all went well
};
// `dataFile` is Ferrow.dat as the folder spells it (ResolveAmong).
DataFileAppend AppendToLoanDataFile(FileSystem& fs, const std::filesystem::path& dir,
                                    const std::filesystem::path& dataFile,
                                    const std::vector<LoanRecord>& added,
                                    const std::function<bool()>& stopRequested);

// The whole records of Ferrow.dat at `dataFile`: their number and detail names. A missing file
// holds none. False with `error` set when it cannot be read to its end.
bool ReadLoanDataNames(FileSystem& fs, const std::filesystem::path& dataFile, NameSet& names,
                       std::int32_t& count, std::string& error);

// The detail names the records of the open Working file give their loans; false with `ec` set
// when a block cannot be read.
bool ReadWorkingDetailNames(const LoanDatabase& db, NameSet& names, std::error_code& ec);

}  // namespace ferrow
