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

namespace ferrow::detail {

// Records moved per read and write when whole files are copied (about 850 KB).
constexpr std::int32_t kCopyChunk = 8192;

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

bool Contains(const NameSet& names, const std::string& name);

// The number of a generated detail file name exactly ("Det12.Dat" in any letter case gives
// 12); 0 for any other name, temporary files included.
int DetailNumberOf(std::string_view name);

// The lower-case detail names every whole record of the record file at `path` names; false
// when it cannot be read to its end.
bool ReadDetailNameKeys(FileSystem& fs, const std::filesystem::path& path, NameSet& out);

// The detail names the kept copies of unsaved changes in the folder name; false when the
// folder or one of them cannot be read, so that nothing they might name is deleted.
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
