// A loan's prepayment table read from its detail file, as a value: what every report that
// uses prepayments needs, without the database session.
#pragma once

#include <filesystem>
#include <optional>

#include "storage/loanrecord.h"
#include "text/prompter.h"

namespace ferrow {

class DirectoryNames;  // storage/dirnames.h
class FileSystem;

struct PrepaymentLoad {
    PrepaymentTable table;
    std::optional<Message> message;  // "File <name> can not be found?? " when it failed
};
// Reads the detail file of `loan` (payments 1..min(term, 360)) without touching any state.
PrepaymentLoad LoadPrepayments(FileSystem& fs, const std::filesystem::path& dir,
                               const LoanRecord& loan);
// The same over the names an operation has already looked up, so it lists the directory once.
PrepaymentLoad LoadPrepayments(DirectoryNames& names, const LoanRecord& loan);

}  // namespace ferrow
