// Test driver for the kill sweep (kill_sweep.py): one session of the desktop program without
// its windows. It locks the folder and opens the loans as the program's start does, then takes
// the steps given, each through the calls the record editor, the prepayment window, the main
// menu and the exit make, in the order those windows make them.
//
//   session_driver DIR yes|no STEP...
//
//   yes|no              the answer to the question about a Working file a run left behind
//   update K TEXT       the editor on record K: TEXT typed as its comment, then "* OK *"
//   detail K P=A,...    the editor on record K, "Prepayments" (which stores the record), the
//                       amount A (whole units) for payment P and none for the others, "Exit"
//                       and Yes to saving, then "* OK *"
//   delete K            the editor on record K, "Delete Record" and Yes, then "* OK *"
//   add TITLE TEXT      the editor, " Add New  Record", TITLE and the comment TEXT with a
//                       loan's figures typed, then "* OK *"
//   purge               "Delete All" and OK
//   exit                the exit save
//   quit                ends without the exit save, as a run that was killed
//
// Before each step it prints "step NAME" (so a tracer can tell the steps apart), at the end
// "done". Messages and questions go to standard error; a question other than the two above is
// answered Cancel, which gives up a disk error. Exit status 0 when every step succeeded, 1 when
// one failed (the steps after it are not taken), 2 for a wrong command line.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editing/editing.h"
#include "editing/editorstate.h"
#include "storage/database.h"
#include "storage/datalock.h"
#include "text/prompter.h"

namespace {

using namespace ferrow;

bool Offers(Buttons buttons, Answer answer) {
    switch (buttons) {
        case Buttons::YesNo:
        case Buttons::YesNoCancel:
            return answer == Answer::Yes || answer == Answer::No ||
                   (buttons == Buttons::YesNoCancel && answer == Answer::Cancel);
        case Buttons::Ok:
            return answer == Answer::Ok;
        case Buttons::OkCancel:
            return answer == Answer::Ok || answer == Answer::Cancel;
        default:
            return false;
    }
}

class DriverPrompter : public Prompter {
  public:
    explicit DriverPrompter(Answer recovery) : recovery_(recovery) {}

    void Show(const Message& message) override {
        std::fprintf(stderr, "message: %s\n", message.text.c_str());
    }
    Answer Ask(const Question& question) override {
        std::fprintf(stderr, "question: %s\n", question.text.c_str());
        // The purge question names the folder; its title is its own.
        if (question.title == PurgeQuestion({}).title) return Answer::Ok;
        if (question.title.find("Recover") != std::string::npos) {
            if (Offers(question.buttons, recovery_)) return recovery_;
            return question.defaultButton.value_or(Answer::Cancel);
        }
        return Answer::Cancel;
    }
    std::optional<std::string> Input(const std::string&, const std::string&,
                                     const std::string&) override {
        return std::nullopt;
    }

  private:
    Answer recovery_;
};

// The record editor as its window holds it: the boxes, and the database under them.
class Session {
  public:
    Session(LoanDatabase& db, Prompter& prompter)
        : db_(db), prompter_(prompter), editor_(db, prompter) {}

    bool Start() {
        lock_ = LockDataDirectory(*db_.Fs, db_.Dir).lock;
        if (!lock_.IsHeld()) {
            std::fprintf(stderr, "the folder is locked\n");
            return false;
        }
        return editor_.OpenFolder(db_.Dir);
    }

    bool Update(std::int32_t n, const std::string& text) {
        if (!OpenEditorOn(n)) return false;
        fields_.comments = text;
        return Ok();
    }

    bool Detail(std::int32_t n, const std::string& amounts) {
        if (!OpenEditorOn(n) || !Store()) return false;
        std::vector<DetailRow> rows = ReadDetailRows(*db_.Fs, db_.Dir, editor_.Loan());
        for (DetailRow& row : rows) row.amount = DetailAmountText("0");
        std::string_view rest = amounts;
        while (!rest.empty()) {
            const std::string_view item = rest.substr(0, rest.find(','));
            rest.remove_prefix(std::min(rest.size(), item.size() + 1));
            const std::size_t eq = item.find('=');
            const int payment = std::atoi(std::string(item.substr(0, eq)).c_str());
            if (eq == std::string_view::npos || payment < 1 ||
                payment > static_cast<int>(rows.size()))
                return false;
            rows[static_cast<std::size_t>(payment - 1)].amount =
                DetailAmountText(item.substr(eq + 1));
        }
        if (!SaveDetailRows(db_, prompter_, rows)) return false;
        return Ok();
    }

    bool Delete(std::int32_t n) {
        if (!OpenEditorOn(n) || editor_.PlanDelete() != DeleteAction::DeleteRecord) return false;
        if (!DeleteQuestion(db_, prompter_) || !editor_.DeleteActive()) return false;
        Show();
        return Ok();
    }

    bool Add(const std::string& title, const std::string& text) {
        if (editor_.HasActiveRecord() && !OpenEditorOn(editor_.ActiveRecord())) return false;
        if (!editor_.StartAdding([this] { return StoreBeforeLeaving(); })) return false;
        fields_ = ClearedFields();
        fields_.title = title;
        fields_.principal = "$100,000.00";
        fields_.interest = "7.500";
        fields_.term = " 12";
        fields_.comments = text;
        fields_.monthEntry = 0;
        fields_.yearEntry = YearEntryFor(2020);
        return Ok();
    }

    bool Purge() { return PurgeAllData(db_, prompter_); }

    bool Exit() { return SaveDataFile(db_, prompter_); }

  private:
    // The main menu's Go To: the editor window opens on record n.
    bool OpenEditorOn(std::int32_t n) {
        if (n < 1 || n > editor_.RecordCount()) return false;
        if (editor_.GoTo(n, {}) != MoveResult::Moved) return false;
        Show();
        return true;
    }
    void Show() {
        if (editor_.LoadActive()) fields_ = FieldsOfRecord(editor_.Loan());
    }
    bool Store() { return editor_.Store(fields_) != SaveResult::Failed; }
    bool StoreBeforeLeaving() {
        if (editor_.PlanLeave(fields_, LeaveBy::Moving) == LeaveAction::Drop) return true;
        return Store();
    }
    // "* OK *": the record on screen is stored and the window closes.
    bool Ok() {
        const bool stored = Store();
        if (stored) Show();
        return stored;
    }

    LoanDatabase& db_;
    Prompter& prompter_;
    EditorState editor_;
    EditorFields fields_;
    DataLock lock_;
};

void Mark(const char* text) {
    std::printf("%s\n", text);
    std::fflush(stdout);
}

// Takes the steps from argv[i] on; false when one failed or the command line is wrong.
bool TakeSteps(Session& session, int argc, char** argv, int i, bool& usage) {
    auto arg = [&](int k) -> std::string { return i + k < argc ? argv[i + k] : ""; };
    while (i < argc) {
        const std::string step = argv[i];
        const int needs = step == "update" || step == "detail" || step == "add" ? 2
                          : step == "delete"                                    ? 1
                                                                                : 0;
        if (i + needs >= argc) {
            usage = true;
            return false;
        }
        Mark(("step " + step).c_str());
        bool ok = false;
        if (step == "update") {
            ok = session.Update(std::atoi(arg(1).c_str()), arg(2));
        } else if (step == "detail") {
            ok = session.Detail(std::atoi(arg(1).c_str()), arg(2));
        } else if (step == "delete") {
            ok = session.Delete(std::atoi(arg(1).c_str()));
        } else if (step == "add") {
            ok = session.Add(arg(1), arg(2));
        } else if (step == "purge") {
            ok = session.Purge();
        } else if (step == "exit") {
            ok = session.Exit();
        } else if (step == "quit") {
            Mark("done");
            std::_Exit(0);
        } else {
            usage = true;
            return false;
        }
        if (!ok) {
            std::fprintf(stderr, "step %s failed\n", step.c_str());
            return false;
        }
        i += needs + 1;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string answer = argc > 2 ? argv[2] : "";
    if (argc < 3 || (answer != "yes" && answer != "no")) {
        std::fprintf(stderr, "usage: session_driver DIR yes|no STEP...\n");
        return 2;
    }
    DriverPrompter prompter(answer == "yes" ? Answer::Yes : Answer::No);
    LoanDatabase db = UnopenedDatabase(argv[1]);
    Session session(db, prompter);
    Mark("step start");
    if (!session.Start()) return 1;
    bool usage = false;
    if (!TakeSteps(session, argc, argv, 3, usage)) {
        if (usage) std::fprintf(stderr, "usage: session_driver DIR yes|no STEP...\n");
        return usage ? 2 : 1;
    }
    Mark("done");
    return 0;
}
