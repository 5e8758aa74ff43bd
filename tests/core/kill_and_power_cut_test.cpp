// A run killed, or the power cut, at every file-system call of each operation that changes the
// loans, then a new start answering the recovery question Yes and No: the loans found must be
// those of one moment (before the operation, after it, or as last saved), every loan with the
// prepayments it had at that moment, and the kept copies of unsaved changes whole as well.
// Ferrow.dat with the tables it names, what the command line reads meanwhile, is always one
// saved state. The exit after that start removes what the killed run left and nothing anybody
// still names.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/faulty_filesystem.h"
#include "core/scripted_prompter.h"
#include "core/storage_fixture.h"
#include "editing/editing.h"
#include "editing/editorstate.h"
#include "editing/importloans.h"
#include "storage/database.h"
#include "storage/datafiles.h"
#include "storage/detailfile.h"
#include "storage/filesystem.h"
#include "storage/prepayments.h"

namespace ferrow::testing {
namespace {

namespace fs = std::filesystem;

// One loan as a start finds it: title, comment and the prepayments its table holds, or
// "(table lost)" when the table cannot be read whole.
std::string Describe(FileSystem& files, const fs::path& dir, const LoanRecord& loan) {
    std::string text = loan.Title.Trimmed() + "|" + loan.Comments.Trimmed() + "|";
    const PrepaymentLoad load = LoadPrepayments(files, dir, loan);
    if (load.message) return text + "(table lost)";
    for (int i = 1; i <= PrepaymentTable::kSize; ++i) {
        if (load.table(i) != 0)
            text += std::to_string(i) + ":" + std::to_string(load.table(i)) + " ";
    }
    return text;
}

using State = std::vector<std::string>;

std::string Show(const State& state) {
    std::string text = "{";
    for (const std::string& loan : state) text += " [" + loan + "]";
    return text + " }";
}

// The loans a record file holds, each with its table.
State StateOfFile(const fs::path& dir, const fs::path& file) {
    const std::string bytes = ReadBytes(file);
    State state;
    for (std::size_t at = 0; at + kRecordSize <= bytes.size(); at += kRecordSize) {
        RecordBytes record;
        std::copy_n(bytes.data() + at, kRecordSize, record.data());
        state.push_back(Describe(RealFileSystem(), dir, DecodeRecord(record)));
    }
    return state;
}

std::string Table(const std::map<int, int>& amounts, int term = 12) {
    std::string text;
    for (int i = 1; i <= term; ++i) {
        auto it = amounts.find(i);
        text += FormatDetailLine(i, it == amounts.end() ? "$.00" : "$" + std::to_string(it->second),
                                 "");
    }
    return text;
}

std::vector<DetailLine> Lines(const std::map<int, int>& amounts, int term = 12) {
    std::vector<DetailLine> lines;
    for (int i = 1; i <= term; ++i) {
        auto it = amounts.find(i);
        lines.push_back(DetailLine{std::to_string(i),
                                   it == amounts.end() ? "$.00" : std::to_string(it->second), ""});
    }
    return lines;
}

const char* const kKeptBefore = "Ferrow-unsaved-20200101-000000.tmp";

// The folder as the last save left it: four loans (one with a table under a name of the
// user's), Qfen.Ptr at 9, an older kept copy of unsaved changes naming Det9.Dat, a table no
// record names that a killed run noted as its own (Det7.Dat, a killed save's orphan), one no
// record names and no run noted (Det8.Dat, a copy of the user's) and a file of the user's.
// Ferrow.lck is there, as for every run that holds the folder's lock.
void MakeSavedFolder(const fs::path& dir) {
    WriteBytes(dir / kLoanDataFile,
               DataFileBytes({MakeLoan("Loan 1", "Det1.Dat"), MakeLoan("Loan 2", "Det2.Dat"),
                              MakeLoan("Loan 3", "Mine.Dat"), MakeLoan("Loan 4", "Det4.Dat")}));
    WriteBytes(dir / "Det1.Dat", Table({{2, 100}}));
    WriteBytes(dir / "Det2.Dat", Table({{3, 250}, {7, 1500}}));
    WriteBytes(dir / "Mine.Dat", Table({{1, 5}}));
    WriteBytes(dir / "Det4.Dat", Table({}));
    WriteBytes(dir / kPointerFile, " 9\r\n");
    WriteBytes(dir / kKeptBefore, DataFileBytes({MakeLoan("Kept", "Det9.Dat")}));
    WriteBytes(dir / "Det9.Dat", Table({{4, 40}}));
    WriteBytes(dir / "Det7.Dat", Table({{1, 1}}));
    WriteBytes(dir / kLockFile, "7 7 14\n");
    WriteBytes(dir / "Det8.Dat", Table({{8, 8}}));
    WriteBytes(dir / "Notes.txt", "the user's");
}

const State kSaved = {"Loan 1|test|2:100 ", "Loan 2|test|3:250 7:1500 ", "Loan 3|test|1:5 ",
                      "Loan 4|test|"};
// After the run's first edits: loan 4 retitled, loan 2's table changed.
const State kEdited = {"Loan 1|test|2:100 ", "Loan 2|test|3:250 7:1500 9:99 ", "Loan 3|test|1:5 ",
                       "Loan 4 retitled|test|"};
const State kEmpty = {};

// The run's first edits, stored as the record editor and the detail editor store them.
void EditFirst(LoanDatabase& db, ScriptedPrompter& prompter) {
    ASSERT_TRUE(ReadRecord(db, prompter, 4));
    db.LoadedRecNo = db.ActiveRecNo = 4;
    db.CurrentLoan.Title.Assign("Loan 4 retitled");
    ASSERT_TRUE(WriteRecord(db, prompter, 4));
    ASSERT_TRUE(ReadRecord(db, prompter, 2));
    db.LoadedRecNo = db.ActiveRecNo = 2;
    ASSERT_TRUE(WriteCurrentDetailFile(db, prompter, Lines({{3, 250}, {7, 1500}, {9, 99}})));
}

// Where the operation starts from.
enum class Start { Edited, Fresh, Leftover };

struct Operation {
    const char* name;
    Start start;
    // Readies the operation on the open run (nothing counted), then runs it once `arm` is
    // called.
    std::function<void(LoanDatabase&, ScriptedPrompter&, const std::function<void()>& arm)> run;
    State after;
    // The states a start may find, asked or not, for each answer.
    std::function<std::vector<State>(bool asked, bool yes)> allowed;
    // What Ferrow.dat and the tables it names may hold at that moment: what the command line
    // reads while the run goes on.
    std::vector<State> saved = {kSaved};
};

// In-run operations: the Working file holds the run's loans before or after the operation;
// No gives the saved ones.
std::function<std::vector<State>(bool, bool)> InRun(const State& after) {
    return [after](bool asked, bool yes) {
        if (!asked) return std::vector<State>{};
        return yes ? std::vector<State>{kEdited, after} : std::vector<State>{kSaved};
    };
}

const State kStored = {"Loan 1 stored|test|2:100 ", kEdited[1], kEdited[2], kEdited[3]};
const State kDeleted = {kEdited[0], kEdited[2], kEdited[3]};
const State kDetailSaved = {"Loan 1|test|2:100 5:500 ", kEdited[1], kEdited[2], kEdited[3]};
const State kAppended = {kEdited[0], kEdited[1], kEdited[2], kEdited[3], "Loan 5|added|"};
const State kImported = {kEdited[0], kEdited[1],      kEdited[2],
                         kEdited[3], "Loan 5|added|", "Loan 6|added|"};

const Operation kOperations[] = {
    {"record_store", Start::Edited,
     [](LoanDatabase& db, ScriptedPrompter& p, const std::function<void()>& arm) {
         ASSERT_TRUE(ReadRecord(db, p, 1));
         db.LoadedRecNo = db.ActiveRecNo = 1;
         db.CurrentLoan.Title.Assign("Loan 1 stored");
         arm();
         WriteRecord(db, p, 1);
     },
     kStored, InRun(kStored)},
    {"delete", Start::Edited,
     [](LoanDatabase& db, ScriptedPrompter& p, const std::function<void()>& arm) {
         db.ActiveRecNo = db.LoadedRecNo = 2;
         ASSERT_TRUE(ReadRecord(db, p, 2));
         arm();
         EditorState(db, p).DeleteActive();
     },
     kDeleted, InRun(kDeleted)},
    {"purge",
     Start::Edited,
     [](LoanDatabase& db, ScriptedPrompter& p, const std::function<void()>& arm) {
         p.QueueAnswer(Answer::Ok);
         arm();
         PurgeAllData(db, p);
     },
     kEmpty,
     [](bool asked, bool yes) {
         if (!asked) return std::vector<State>{kEmpty};
         return yes ? std::vector<State>{kEdited} : std::vector<State>{kSaved, kEmpty};
     },
     {kSaved, kEmpty}},
    {"detail_editor_save", Start::Edited,
     [](LoanDatabase& db, ScriptedPrompter& p, const std::function<void()>& arm) {
         ASSERT_TRUE(ReadRecord(db, p, 1));
         db.LoadedRecNo = db.ActiveRecNo = 1;
         arm();
         WriteCurrentDetailFile(db, p, Lines({{2, 100}, {5, 500}}));
     },
     kDetailSaved, InRun(kDetailSaved)},
    {"append", Start::Edited,
     [](LoanDatabase& db, ScriptedPrompter& p, const std::function<void()>& arm) {
         db.AddMode = true;
         db.CurrentLoan.PrepayFileName.Assign(std::string(8, ' '));
         EditorFields fields = ClearedFields();
         fields.title = "Loan 5";
         fields.principal = "50000";
         fields.interest = "6";
         fields.term = "12";
         fields.comments = "added";
         fields.yearEntry = 29;
         arm();
         EditorState(db, p).Store(fields);
     },
     kAppended, InRun(kAppended)},
    // Two loans at once: both or neither, never the first alone.
    {"import", Start::Edited,
     [](LoanDatabase& db, ScriptedPrompter& p, const std::function<void()>& arm) {
         std::vector<LoanRecord> loans;
         for (const char* title : {"Loan 5", "Loan 6"}) {
             LoanRecord loan;
             loan.Title.Assign(title);
             loan.Comments.Assign("added");
             loan.Principal = Money::FromUnits(50000);
             loan.AnnualRate = 6;
             loan.TermMonths = 12;
             loan.StartMonth = 1;
             loan.StartYearIndex = 30;
             loans.push_back(loan);
         }
         arm();
         AppendLoans(db, p, loans);
     },
     kImported, InRun(kImported)},
    {"exit_save",
     Start::Edited,
     [](LoanDatabase& db, ScriptedPrompter& p, const std::function<void()>& arm) {
         arm();
         SaveDataFile(db, p);
     },
     kEdited,
     [](bool asked, bool yes) {
         if (!asked) return std::vector<State>{kEdited};
         return yes ? std::vector<State>{kEdited} : std::vector<State>{kSaved};
     },
     {kSaved, kEdited}},
    {"startup_copy", Start::Fresh,
     [](LoanDatabase& db, ScriptedPrompter& p, const std::function<void()>& arm) {
         arm();
         ReadPointerFile(db, p);
         OpenLoanDatabase(db, p);
     },
     kSaved,
     [](bool asked, bool) { return asked ? std::vector<State>{} : std::vector<State>{kSaved}; }},
    {"recovery_yes", Start::Leftover,
     [](LoanDatabase& db, ScriptedPrompter& p, const std::function<void()>& arm) {
         p.QueueAnswer(Answer::Yes);
         arm();
         ReadPointerFile(db, p);
         OpenLoanDatabase(db, p);
     },
     kEdited,
     [](bool asked, bool yes) {
         if (!asked) return std::vector<State>{kSaved};
         return yes ? std::vector<State>{kEdited} : std::vector<State>{kSaved};
     }},
    {"recovery_no", Start::Leftover,
     [](LoanDatabase& db, ScriptedPrompter& p, const std::function<void()>& arm) {
         p.QueueAnswer(Answer::No);
         arm();
         ReadPointerFile(db, p);
         OpenLoanDatabase(db, p);
     },
     kSaved,
     [](bool asked, bool yes) {
         if (!asked) return std::vector<State>{kSaved};
         return yes ? std::vector<State>{kEdited} : std::vector<State>{kSaved};
     }},
};

enum class Cut { Kill, Power };

struct Row {
    const Operation* op;
    Cut cut;
};
void PrintTo(const Row& row, std::ostream* os) {
    *os << row.op->name << (row.cut == Cut::Kill ? " killed" : " power cut");
}

// What the kills of one row gave, for the record.
struct Tally {
    int steps = 0;
    std::map<std::string, int> outcomes;
};

std::string NameOf(const State& state) {
    if (state == kSaved) return "saved";
    if (state == kEdited) return "before";
    if (state == kEmpty) return "empty";
    return "after";
}

fs::path CopyFolder(const fs::path& from, const fs::path& to) {
    for (const auto& entry : fs::directory_iterator(from))
        if (entry.is_regular_file()) fs::copy_file(entry.path(), to / entry.path().filename());
    return to;
}

// The generated detail files in the folder, lower case.
std::set<std::string> DetailFiles(const fs::path& dir) {
    std::set<std::string> names;
    for (const std::string& name : FileNames(dir)) {
        if (!IsDetailFileName(name) || !TemporaryTarget(name).empty()) continue;
        std::string lower;
        for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        names.insert(lower);
    }
    return names;
}

// The detail names the records of a record file name, lower case.
void NamedBy(const fs::path& file, std::set<std::string>& names) {
    const std::string bytes = ReadBytes(file);
    for (std::size_t at = 0; at + kRecordSize <= bytes.size(); at += kRecordSize) {
        RecordBytes record;
        std::copy_n(bytes.data() + at, kRecordSize, record.data());
        std::string lower;
        for (char c : DecodeRecord(record).PrepayFileName.Trimmed())
            lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        names.insert(lower);
    }
}

// The next start on `dir`, answering the recovery question `yes` or not, and its exit.
// `completed`: the operation ran to its end before the cut, so Yes must find what it made.
void RestartAndCheck(const Row& row, const fs::path& dir, bool yes, bool completed, Tally& tally) {
    SCOPED_TRACE(yes ? "the next start answers Yes" : "the next start answers No");
    ScriptedPrompter prompter;
    prompter.QueueAnswer(yes ? Answer::Yes : Answer::No);
    LoanDatabase db;
    db.Dir = dir;
    ReadPointerFile(db, prompter);
    ASSERT_TRUE(OpenLoanDatabase(db, prompter)) << Show(prompter.MessageTexts());
    const bool asked = !prompter.questions.empty();
    const State found = StateOfFile(dir, dir / kWorkingFile);
    const std::vector<State> allowed = row.op->allowed(asked, yes);
    EXPECT_NE(std::find(allowed.begin(), allowed.end(), found), allowed.end())
        << (asked ? "asked, " : "not asked, ") << "found " << Show(found);
    if (completed && yes) {
        EXPECT_EQ(found, row.op->after) << "a completed operation was lost";
    }
    if (!completed) ++tally.outcomes[NameOf(found) + (asked ? (yes ? " (Yes)" : " (No)") : "")];

    // Every kept copy is a whole state too.
    auto checkKept = [&](const char* when) {
        for (const std::string& name : FileNames(dir)) {
            // Yes keeps the Ferrow.dat it replaces: one saved state, with its tables.
            if (IsKeptCopyName(name) && !IsUnsavedCopyName(name)) {
                const State kept = StateOfFile(dir, dir / name);
                EXPECT_NE(std::find(row.op->saved.begin(), row.op->saved.end(), kept),
                          row.op->saved.end())
                    << name << " " << when << ": " << Show(kept);
            }
            if (!IsUnsavedCopyName(name)) continue;
            const State kept = StateOfFile(dir, dir / name);
            if (name == kKeptBefore) {
                EXPECT_EQ(kept, State{"Kept|test|4:40 "}) << when;
            } else {
                EXPECT_TRUE(kept == kEdited || kept == row.op->after)
                    << name << " " << when << ": " << Show(kept);
            }
        }
    };
    checkKept("after the start");

    ASSERT_TRUE(SaveDataFile(db, prompter)) << Show(prompter.MessageTexts());
    EXPECT_EQ(StateOfFile(dir, dir / kLoanDataFile), found) << "the exit saved another state";
    checkKept("after the exit");
    // Nothing left over: no temporary file, and no detail file that no record names.
    std::set<std::string> named;
    for (const std::string& name : FileNames(dir)) {
        EXPECT_TRUE(TemporaryTarget(name).empty()) << name << " left behind";
        if (IsKeptCopyName(name)) NamedBy(dir / name, named);
    }
    NamedBy(dir / kLoanDataFile, named);
    for (const std::string& file : DetailFiles(dir))
        EXPECT_TRUE(named.count(file) == 1 || file == "det8.dat")
            << file << " is named by no record";
    // A file no run noted is not the program's, whatever its name and number; only a purge,
    // asked for by name, takes every Det<n>.Dat.
    if (std::string(row.op->name) != "purge") {
        EXPECT_EQ(ReadBytes(dir / "Det8.Dat"), Table({{8, 8}}));
    }
    EXPECT_EQ(ReadBytes(dir / "Notes.txt"), "the user's");
}

class KillAndPowerCut : public ::testing::TestWithParam<Row> {};

std::map<std::string, Tally>& Tallies() {
    static std::map<std::string, Tally> tallies;
    return tallies;
}

TEST_P(KillAndPowerCut, EveryLoanKeepsThePrepaymentsOfItsMoment) {
    const Row& row = GetParam();
    Tally& tally =
        Tallies()[std::string(row.op->name) + (row.cut == Cut::Kill ? " / kill" : " / power cut")];
    tally = Tally{};
    for (int step = 1; step < 1000; ++step) {
        SCOPED_TRACE("cut at call " + std::to_string(step));
        TempDir work;
        const fs::path dir = work / "data";
        fs::create_directory(dir);
        MakeSavedFolder(dir);
        if (row.op->start == Start::Leftover) {
            // A run that made the edits and was killed before it ended.
            ScriptedPrompter quiet;
            LoanDatabase killed;
            killed.Dir = dir;
            ReadPointerFile(killed, quiet);
            ASSERT_TRUE(OpenLoanDatabase(killed, quiet));
            EditFirst(killed, quiet);
        }
        FaultyFileSystem files;
        files.TrackDurability(dir);
        {
            ScriptedPrompter prompter;
            LoanDatabase db;
            db.Dir = dir;
            db.Fs = &files;
            if (row.op->start == Start::Edited) {
                ReadPointerFile(db, prompter);
                ASSERT_TRUE(OpenLoanDatabase(db, prompter));
                EditFirst(db, prompter);
                if (::testing::Test::HasFatalFailure()) return;
            }
            row.op->run(db, prompter, [&] { files.CrashAtCall(step); });
        }
        files.Heal();
        // Past the last call the cut comes after the operation ended.
        const bool completed = files.FailuresInjected() == 0;
        if (row.cut == Cut::Power) files.CutPower();
        const State saved = StateOfFile(dir, dir / kLoanDataFile);
        EXPECT_NE(std::find(row.op->saved.begin(), row.op->saved.end(), saved), row.op->saved.end())
            << "Ferrow.dat and its tables hold " << Show(saved);
        const fs::path second = work / "second";
        fs::create_directory(second);
        CopyFolder(dir, second);
        RestartAndCheck(row, dir, false, completed, tally);
        RestartAndCheck(row, second, true, completed, tally);
        if (::testing::Test::HasFailure()) return;
        if (completed) {
            tally.steps = step - 1;
            break;
        }
    }
    EXPECT_GT(tally.steps, 0);
}

std::vector<Row> AllRows() {
    std::vector<Row> rows;
    for (const Operation& op : kOperations)
        for (Cut cut : {Cut::Kill, Cut::Power}) rows.push_back(Row{&op, cut});
    return rows;
}

INSTANTIATE_TEST_SUITE_P(StepsTimesOperations, KillAndPowerCut, ::testing::ValuesIn(AllRows()),
                         [](const auto& info) {
                             return std::string(info.param.op->name) +
                                    (info.param.cut == Cut::Kill ? "_killed" : "_power_cut");
                         });

// The table of what the cuts gave, once all rows ran.
class CutTable : public ::testing::Environment {
  public:
    void TearDown() override {
        for (const auto& [name, tally] : Tallies()) {
            std::cout << "[ cut       ] " << name << ": " << tally.steps << " steps;";
            for (const auto& [outcome, n] : tally.outcomes) std::cout << " " << outcome << " " << n;
            std::cout << "\n";
        }
    }
};
[[maybe_unused]] ::testing::Environment* const kCutTable =
    ::testing::AddGlobalTestEnvironment(new CutTable);

}  // namespace
}  // namespace ferrow::testing
