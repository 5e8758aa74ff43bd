// What the commands share: the data folder they read, the loan --dir and --record name, the
// report date and owner, and how a builder's output reaches standard output and error.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "app/commands/command.h"
#include "reports/reports.h"
#include "storage/prepayments.h"

namespace ferrow {
class DirectoryNames;
class LoanDataReader;
}  // namespace ferrow

namespace ferrow::app {

// Messages the desktop program shows in a box, one line each.
void WriteMessages(std::ostream& err, const std::vector<Message>& messages);
void WriteText(std::ostream& out, const std::string& text);
// A piece of an export's text; false once the output failed (a full disk, a closed pipe).
bool WritePiece(std::ostream& out, std::string_view piece);
// Shows the messages and writes the text; the exit status follows from the refusal.
int Finish(const ReportOutput& output, std::ostream& out, std::ostream& err);

// A path the user gave, as a message repeats it: at most 80 characters of it.
std::filesystem::path Shown(const std::filesystem::path& path);
// DIR as the user would look for it in a message: absolute, without "." or "..", cut as Shown.
std::filesystem::path Where(const std::filesystem::path& dir);
void ReportUnreadable(const std::filesystem::path& dir, const std::error_code& ec,
                      std::ostream& err);

// Whether DIR can be a data folder; when not, one line says why.
bool CheckDataDir(const std::filesystem::path& dir, std::ostream& err);
// Opens DIR/Ferrow.dat for reading only; false after a message.
bool OpenLoanData(DirectoryNames& names, LoanDataReader& reader, std::ostream& err);

CivilDate ReportDate(const ParsedArgs& parsed, const CliEnvironment& env);
std::string OwnerName(const ParsedArgs& parsed, const CliEnvironment& env);
std::int64_t ParseRecordNumber(const std::string& text);
// An empty --dir is a usage error, so it is told before anything else about the run.
void CheckDirValue(const ParsedArgs& parsed);
// The folder --dir names, else the data folder; nullopt after a message.
std::optional<std::filesystem::path> DataDir(const ParsedArgs& parsed, const CliEnvironment& env,
                                             std::ostream& err);
// DataDir for a command that only reads; a note when a desktop program has the folder open.
std::optional<std::filesystem::path> ReadingDir(const ParsedArgs& parsed, const CliEnvironment& env,
                                                std::ostream& err);

// Record `recordNo` of DIR/Ferrow.dat, read alone; false after a message.
bool ReadOneLoan(DirectoryNames& names, std::int64_t recordNo, LoanRecord& loan, std::ostream& err);
// The loan --dir and --record name, with its prepayments; false after a message.
bool ReadLoanWithPrepayments(const ParsedArgs& parsed, const CliEnvironment& env, std::ostream& err,
                             LoanRecord& loan, PrepaymentLoad& prepayments);

}  // namespace ferrow::app
