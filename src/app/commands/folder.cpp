// The data folder as the commands read it: they look at the desktop program's lock but never
// take it, and create no Working or Pointer file.
#include "app/commands/folder.h"

#include <charconv>
#include <cstdint>
#include <ostream>
#include <string_view>

#include "storage/datafiles.h"
#include "storage/datafolder.h"
#include "storage/datalock.h"
#include "storage/dirnames.h"
#include "storage/filesystem.h"
#include "storage/loandatafile.h"
#include "text/quoting.h"

namespace ferrow::app {
namespace {

// The data folder a command without --dir works on, or nullopt after a message. The command
// line creates nothing: a default folder that is not there yet holds no loans.
std::optional<std::filesystem::path> DefaultDir(const CliEnvironment& env, std::ostream& err) {
    const DataFolderSources sources = env.dataFolderSources();
    const DataFolder folder = ResolveDataFolder(RealFileSystem(), sources, CreateFolder::No);
    if (folder.dir.empty()) {
        err << "ferrowick: no data folder (neither XDG_DATA_HOME nor HOME names one); use --dir "
               "DIR\n";
        return std::nullopt;
    }
    if (folder.ec) {
        err << "ferrowick: the data folder " << folder.dir;
        if (folder.ec != std::errc::no_such_file_or_directory)
            err << (folder.origin == DataFolderOrigin::Chosen ? " chosen in the desktop program"
                                                              : "")
                << " cannot be used: " << DataFolderProblem(folder, sources);
        else if (folder.origin == DataFolderOrigin::Chosen)
            err << " chosen in the desktop program cannot be found";
        else
            err << " does not exist yet (the desktop program creates it)";
        err << "; use --dir DIR for loans kept elsewhere\n";
        return std::nullopt;
    }
    return folder.dir;
}

constexpr OptionRow kDirRows[] = {{"--dir", "DIR", "", "", OptionScope::AsForReport}};
constexpr OptionRow kLoanFileRows[] = {
    {"--dir", "DIR", "", "", OptionScope::AsForReport},
    {"--record", "N", "", "", OptionScope::AsForReport},
};

}  // namespace

const std::span<const OptionRow> kDirOption = kDirRows;
const std::span<const OptionRow> kLoanFileOptions = kLoanFileRows;

// Messages the desktop program shows in a box, one line each.
void WriteMessages(std::ostream& err, const std::vector<Message>& messages) {
    for (const auto& m : messages) err << m.text << '\n';
}

void WriteText(std::ostream& out, const std::string& text) {
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// A piece of an export's text to standard output; false once the output failed (a full disk,
// a closed pipe: the rest would go nowhere).
bool WritePiece(std::ostream& out, std::string_view piece) {
    out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    return static_cast<bool>(out);
}

// Shows the messages and writes the text; the exit status follows from the refusal.
int Finish(const ReportOutput& output, std::ostream& out, std::ostream& err) {
    WriteMessages(err, output.messages);
    if (output.refused) return kExitRefused;
    WriteText(out, output.workspace);
    return kExitOk;
}

// A path the user gave, as a message repeats it: at most 80 characters of it (Excerpt).
std::filesystem::path Shown(const std::filesystem::path& path) { return Excerpt(path.string()); }

void ReportUnreadable(const std::filesystem::path& dir, const std::error_code& ec,
                      std::ostream& err) {
    err << "ferrowick: cannot read " << kLoanDataFile << " in " << Shown(dir) << ": "
        << ec.message() << '\n';
}

// DIR as the user would look for it in a message: absolute, without "." or "..", cut as Shown.
std::filesystem::path Where(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::path where = std::filesystem::weakly_canonical(dir, ec);
    return Shown(ec ? dir : where);
}

// Whether DIR can be a data folder; when not, one line says why.
bool CheckDataDir(const std::filesystem::path& dir, std::ostream& err) {
    FileSystem& fs = RealFileSystem();
    FileStatus status;
    std::error_code ec;
    if (!fs.PathStatus(dir, status, ec)) {
        if (ec == std::errc::no_such_file_or_directory) {
            err << "ferrowick: the data folder " << Shown(dir) << " does not exist\n";
        } else {
            // A folder on the way that may not be searched is not a missing one.
            err << "ferrowick: cannot reach the data directory " << Shown(dir) << ": "
                << ec.message() << '\n';
        }
        return false;
    }
    if (!fs.IsDirectory(dir)) {
        err << "ferrowick: " << Shown(dir) << " is not a folder\n";
        return false;
    }
    return true;
}

// Opens DIR/Ferrow.dat for reading only; false after a message. A folder without Ferrow.dat is
// most likely not the one the user meant, so it is said rather than shown as an empty list.
bool OpenLoanData(DirectoryNames& names, LoanDataReader& reader, std::ostream& err) {
    const std::filesystem::path& dir = names.Dir();
    if (!CheckDataDir(dir, err)) return false;
    std::error_code ec;
    if (!reader.Open(names, ec)) {
        ReportUnreadable(dir, ec, err);
        return false;
    }
    if (!reader.Exists()) {
        err << "ferrowick: the data folder " << Where(dir) << " holds no loans: there is no "
            << kLoanDataFile << " in it\n";
        return false;
    }
    return true;
}

// Record `recordNo` of DIR/Ferrow.dat, read alone; false after a message. A file without
// records says so, as a folder without the file does.
bool ReadOneLoan(DirectoryNames& names, std::int64_t recordNo, LoanRecord& loan,
                 std::ostream& err) {
    LoanDataReader data;
    if (!OpenLoanData(names, data, err)) return false;
    if (data.RecordCount() == 0) {
        err << "ferrowick: the data folder " << Where(names.Dir()) << " holds no loans: its "
            << kLoanDataFile << " has no records\n";
        return false;
    }
    if (recordNo < 1 || recordNo > data.RecordCount()) {
        err << "Invalid Record Number Entered!\n";
        return false;
    }
    std::error_code ec;
    if (!data.Read(static_cast<std::int32_t>(recordNo), loan, ec)) {
        ReportUnreadable(names.Dir(), ec, err);
        return false;
    }
    return true;
}

// --record N: digits with an optional sign. A number outside the file is the program's own
// refusal; text that is no number at all is a usage error.
std::int64_t ParseRecordNumber(const std::string& text) {
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    std::int64_t n = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (digits.empty() || end != digits.data() + digits.size()) {
        throw UsageError{"--record needs a whole number, not '" + Excerpt(text) + "'"};
    }
    if (ec == std::errc::result_out_of_range) {
        return digits.front() == '-' ? INT64_MIN : INT64_MAX;
    }
    return n;
}

CivilDate ReportDate(const ParsedArgs& parsed, const CliEnvironment& env) {
    auto text = parsed.Get("--date");
    if (!text) return env.today();
    CivilDate date;
    if (!ParseReportDate(*text, date)) {
        throw UsageError{"--date needs MM-DD-YYYY, not '" + Excerpt(*text) + "'"};
    }
    return date;
}

std::string OwnerName(const ParsedArgs& parsed, const CliEnvironment& env) {
    if (auto owner = parsed.Get("--owner")) return *owner;
    return env.savedOwner ? env.savedOwner() : std::string();
}

// A usage error, so it is told before anything else about the run is looked at.
void CheckDirValue(const ParsedArgs& parsed) {
    if (auto dir = parsed.Get("--dir"); dir && dir->empty())
        throw UsageError{"--dir needs a directory name"};
}

std::optional<std::filesystem::path> DataDir(const ParsedArgs& parsed, const CliEnvironment& env,
                                             std::ostream& err) {
    CheckDirValue(parsed);
    if (auto dir = parsed.Get("--dir")) return std::filesystem::path(*dir);
    return DefaultDir(env, err);
}

// The data folder a command that only reads works on, or nullopt after a message. The command
// line reads the last saved Ferrow.dat; while a desktop program works on the folder the loans it
// shows may be older than the window's, so one line says why.
std::optional<std::filesystem::path> ReadingDir(const ParsedArgs& parsed, const CliEnvironment& env,
                                                std::ostream& err) {
    std::optional<std::filesystem::path> dir = DataDir(parsed, env, err);
    if (dir && DataDirectoryLocked(RealFileSystem(), *dir)) {
        err << "ferrowick: note: a desktop program has " << Where(*dir).string()
            << " open; its changes are saved to " << kLoanDataFile << " when it ends\n";
    }
    return dir;
}

// The loan --dir and --record name, with its prepayments read from its detail file (a message
// about that file said first); false after a message.
bool ReadLoanWithPrepayments(const ParsedArgs& parsed, const CliEnvironment& env, std::ostream& err,
                             LoanRecord& loan, PrepaymentLoad& prepayments) {
    CheckDirValue(parsed);
    const std::int64_t recordNo = ParseRecordNumber(parsed.Get("--record").value_or("1"));
    const std::optional<std::filesystem::path> found = ReadingDir(parsed, env, err);
    if (!found) return false;
    DirectoryNames names(RealFileSystem(), *found);
    if (!ReadOneLoan(names, recordNo, loan, err)) return false;
    prepayments = LoadPrepayments(names, loan);
    if (prepayments.message) WriteMessages(err, {*prepayments.message});
    return true;
}

}  // namespace ferrow::app
