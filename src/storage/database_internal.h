// What the database operations share: the retry loop, failure texts and name helpers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "storage/database.h"
#include "storage/diskerror.h"
#include "storage/recordblocks.h"

namespace ferrow::detail {

const char* const kErrorTitle = "ERROR";

char Lower(char c);

std::filesystem::path Resolve(const LoanDatabase& db, std::string_view name);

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

// What the block reader does with a block that cannot be read, when there is a user to ask.
enum class BadBlock {
    // The "Disk Error" question, and the whole block again as the answer says.
    Ask,
    // The block again record by record, the question asked about each record that fails: the
    // records before the one given up are visited, as a block of their own.
    ByRecord,
};
// ReadRecordBlocks (storage/recordblocks.h) with a block that cannot be read handled as `onBad`
// says: Done when every record was read (or `visit` stopped the reading), else how the
// question about the block or record given up was answered.
StepResult ReadRecordBlocks(const RecordFile& file, std::int32_t first, std::int32_t last,
                            Prompter& prompter, BadBlock onBad, const RecordBlockVisitor& visit,
                            std::error_code& ec);

// How far a record-by-record read got: the records read, and Done or how the question about the
// next one was answered.
struct RecordsRead {
    std::int32_t count;
    StepResult result;
};
// Records first..last one at a time into `out` (room for all of them; nullptr to read them
// only), each failing read asked about (Attempt); stops at the first one given up.
RecordsRead ReadEachRecord(const RecordFile& file, Prompter& prompter, std::int32_t first,
                           std::int32_t last, char* out, std::error_code& ec);

// Which file failed and how, for a message that names both: "Ferrow.dat could not be read
// (Permission denied)."
struct Failure {
    std::string file;
    const char* operation = "read";
    std::error_code ec;
};

std::string FailureText(const Failure& f);

std::string LeafOf(const std::filesystem::path& path);

std::string LowerCase(std::string_view name);

void AddDetailNameKeys(const char* records, std::int32_t count, NameSet& out);

// The number of a generated detail file name exactly ("Det12.Dat" in any letter case gives
// 12); 0 for any other name, temporary files included.
int DetailNumberOf(std::string_view name);

// Whether the detail file `name` (as the folder spells it) is known as the program's without
// the old Ferrow.dat's names: "Det<n>.Dat" exactly, n handed out in this run or carried over
// from a killed run's note.
bool IsCountedDetailNumber(const LoanDatabase& db, std::string_view name);

// The lower-case detail names every whole record of the record file at `path` names; false
// when it cannot be read to its end.
bool ReadDetailNameKeys(FileSystem& fs, const std::filesystem::path& path, NameSet& out);

// The detail names the kept copies in the folder name (of unsaved changes, and of a Ferrow.dat
// a recovery replaced); false when the folder or one of them cannot be read, so that nothing
// they might name is deleted.
bool KeptCopyNameKeys(FileSystem& fs, const std::filesystem::path& dir,
                      const std::vector<std::string>& entries, NameSet& out);

enum class Leftover { None, Recovered, SetAside, Failed };

// A Working file that is still here was left by a run that did not end normally (the running
// program holds the folder's lock). It describes that run's database exactly, so it is used
// again when the user says so and otherwise kept under a name of its own; it is never emptied.
Leftover TakeLeftoverWorkingFile(LoanDatabase& db, Prompter& prompter,
                                 const std::filesystem::path& workPath,
                                 const std::filesystem::path& dataPath);

}  // namespace ferrow::detail
