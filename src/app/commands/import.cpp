// ferrowick import loans FILE: File > Import Loans from CSV... without the windows, the one
// command that changes files.
#include <signal.h>

#include <array>
#include <csignal>
#include <cstring>
#include <ostream>

#include "app/commands/command.h"
#include "app/commands/folder.h"
#include "editing/editorstate.h"
#include "editing/folderrun.h"
#include "editing/importloans.h"
#include "storage/database.h"
#include "storage/datafiles.h"
#include "storage/datalock.h"
#include "storage/filesystem.h"

namespace ferrow::app {
namespace {

// The messages of a run that works on the database, to standard error. No question has anyone
// to answer it: each gets its cancelling answer.
class StderrPrompter : public Prompter {
  public:
    explicit StderrPrompter(std::ostream& err) : err_(err) {}
    void Show(const Message& message) override { err_ << message.text << '\n'; }
    Answer Ask(const Question& question) override {
        err_ << question.text << '\n';
        switch (question.buttons) {
            case Buttons::YesNo:
            case Buttons::YesNoCancel:
                return Answer::No;
            case Buttons::AbortRetryIgnore:
                return Answer::Abort;
            default:
                return Answer::Cancel;
        }
    }
    std::optional<std::string> Input(const std::string&, const std::string&,
                                     const std::string&) override {
        return std::nullopt;
    }

  private:
    std::ostream& err_;
};

// The signal that asked the import to stop (SIGINT, SIGTERM, SIGHUP), 0 for none: set by the
// handler, looked at between the import's files.
volatile std::sig_atomic_t importSignal = 0;

extern "C" void NoteImportSignal(int signal) { importSignal = signal; }

// While it lives, SIGINT, SIGTERM and SIGHUP ask the import to stop instead of ending the
// process, so that it can take back what it made.
class ImportSignals {
  public:
    ImportSignals() {
        importSignal = 0;
        struct sigaction action {};
        action.sa_handler = NoteImportSignal;
        sigemptyset(&action.sa_mask);
        for (std::size_t k = 0; k < kSignals.size(); ++k)
            sigaction(kSignals[k], &action, &before_[k]);
    }
    ImportSignals(const ImportSignals&) = delete;
    ImportSignals& operator=(const ImportSignals&) = delete;
    ~ImportSignals() {
        for (std::size_t k = 0; k < kSignals.size(); ++k)
            sigaction(kSignals[k], &before_[k], nullptr);
    }

  private:
    static constexpr std::array<int, 3> kSignals = {SIGINT, SIGTERM, SIGHUP};
    std::array<struct sigaction, 3> before_{};
};

// Why the run of the folder did not start, in one line on `err`: another program has the
// folder, or a desktop run left changes that only the desktop program recovers.
void SayRefused(const FolderRun& run, FolderRunStart start, const std::filesystem::path& dir,
                std::ostream& err) {
    switch (start) {
        case FolderRunStart::InUse:
            err << "Another import or a desktop program has " << Where(dir).string()
                << " open: let it end, then import again; nothing was imported.\n";
            break;
        case FolderRunStart::LeftoverWork:
            err << "ferrowick: " << kWorkingFile << " in " << Where(dir)
                << " holds the changes of a run that did not end normally; start the desktop "
                   "program on the folder to recover them, then import\n";
            break;
        default:
            err << DataLockRefusal(run.Lock(), dir).text << '\n';
            break;
    }
}

}  // namespace

// File > Import Loans from CSV... without the windows: the whole file is checked first, then,
// under the folder's lock, the detail files are made and Ferrow.dat replaced in one step.
int RunImport(const ParsedArgs& parsed, std::ostream& out, std::ostream& err,
              const CliEnvironment& env) {
    if (parsed.positional.empty() || parsed.positional.front() != "loans") {
        throw UsageError{"import needs loans FILE"};
    }
    if (parsed.positional.size() != 2) throw UsageError{"import loans needs one FILE"};
    RequireOnly(parsed, kDirOption, "import loans");
    CheckDirValue(parsed);
    const std::filesystem::path file = parsed.positional[1];
    const std::optional<std::filesystem::path> found = DataDir(parsed, env, err);
    if (!found) return kExitRefused;
    const std::filesystem::path& dir = *found;
    if (!CheckDataDir(dir, err)) return kExitRefused;

    FileSystem& fs = RealFileSystem();
    std::error_code ec;
    LoanImport loans = ReadLoanImportFile(fs, file, kMostImportLoans, ec);
    if (ec) {
        err << "ferrowick: cannot read " << Shown(file) << ": " << ImportReadFailure(ec) << '\n';
        return kExitRefused;
    }
    if (!loans.error.empty()) {
        err << loans.error << '\n';
        return kExitRefused;
    }
    StderrPrompter prompter(err);
    LoanDatabase db = UnopenedDatabase(dir, fs);
    FolderRun run(db, prompter);
    if (const FolderRunStart start = run.Begin(); start != FolderRunStart::Held) {
        SayRefused(run, start, dir, err);
        return kExitRefused;
    }
    // From here on a signal stops the import between two of its steps, so that nothing it made
    // stays (Qfen.Ptr, when it is written anew, included).
    const ImportSignals signals;
    const FolderImport done =
        run.Import(std::move(loans.loans), loans.rows, [] { return importSignal != 0; });
    if (done.stopped) {
        err << "The import was stopped by a signal (" << ::strsignal(importSignal)
            << "): nothing was imported.\n";
        return 128 + importSignal;
    }
    if (!done.imported) {
        err << done.message << '\n';
        return kExitRefused;
    }
    if (!done.message.empty()) err << "ferrowick: " << done.message << '\n';
    out << ImportedText(loans.rows, loans.windows1252) << '\n';
    return kExitOk;
}

}  // namespace ferrow::app
