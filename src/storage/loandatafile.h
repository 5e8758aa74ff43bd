// Read-only access to the Loan data file, for the command line: nothing is created or changed.
#pragma once

#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "storage/loanrecord.h"

namespace ferrow {

class FileSystem;

// Every whole record of Ferrow.dat in `dir`, without creating or changing any file. nullopt
// with `ec` set when the file cannot be read; an absent file gives no records.
std::optional<std::vector<LoanRecord>> ReadLoanDataFile(FileSystem& fs, const std::filesystem::path& dir,
                                                         std::error_code& ec);

}  // namespace ferrow
