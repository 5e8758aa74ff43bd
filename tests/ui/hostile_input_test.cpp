// Hostile typed input through the real windows: the texts of the core's hostile-input table
// typed into the record editor's boxes, the Go To box, the balloon, remaining balance and equity
// dialogs and the calculator. Each must end in a sound record, a report without NaN or inf, or
// a message; never a crash or a window left in a state it cannot leave.
#include <gtest/gtest.h>

#include <QPointer>
#include <cmath>
#include <string>
#include <vector>

#include "commands_fixture.h"
#include "editor_fixture.h"
#include "fuzz/fuzz_check.h"

namespace ferrow::ui::testing {
namespace {

// One row of the table. The name ends up in the test's own name, so it must be unique and hold
// only letters, digits and underscores, which is all GoogleTest accepts there.
struct Hostile {
    const char* name;
    // A std::string and not a char pointer, because one row holds a NUL byte in its middle and its
    // length must be kept.
    std::string text;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Printing the name
// alone keeps ten thousand characters or broken UTF-8 out of the test log.
void PrintTo(const Hostile& row, std::ostream* os) { *os << row.name; }

// Shared by both suites below. As a function-local static the table is built at the first call, so
// it does not depend on the order in which globals are initialised.
const std::vector<Hostile>& Table() {
    // In the NUL_byte row the literal is split because "\07" would be read as one octal escape,
    // and the length 3 is given because the constructor would otherwise stop at the NUL. Of the
    // exponents, 1e308 still fits a double but overflows when multiplied by 100, while 1e-400 lies
    // below the smallest double.
    static const std::vector<Hostile> table = {
        {"empty", ""},
        {"one_blank", " "},
        {"ten_thousand_nines", std::string(10000, '9')},
        {"ten_thousand_letters", std::string(10000, 'x')},
        {"lone_minus", "-"},
        {"double_minus", "--5"},
        {"large_exponent", "1e308"},
        {"tiny_exponent", "1e-400"},
        {"NaN", "NaN"},
        {"inf", "inf"},
        {"negative_zero_amount", "$-0"},
        {"NUL_byte", std::string("5\0"
                                 "7",
                                 3)},
        {"invalid_UTF_8", "\xff\xfe\xc3("},
        {"non_ASCII_letters", "Größe ½ € 日本"},
        {"twenty_nines", "99999999999999999999"},
        {"forty_nines", std::string(40, '9')},
        {"largest_float", "340282346638528859811704183484516925440"},
    };
    return table;
}

std::string RowName(const ::testing::TestParamInfo<Hostile>& info) { return info.param.name; }

// Passing the byte count carries an embedded NUL through to the box. Bytes that are not valid
// UTF-8 become replacement characters here, so the window receives those and not the raw bytes.
QString Typed(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A text that says "NaN" itself may be shown as typed (as a title, say).
bool MayShowItself(const Hostile& row) { return fuzz::MentionsNonFinite(row.text); }

// Rows whose own text says NaN or inf are skipped, since an echo of the input could not be told
// from a failed calculation. The printed text is cut to 2000 characters because some rows are far
// longer.
void ExpectShowable(const std::string& text, const Hostile& row, const std::string& where) {
    if (MayShowItself(row)) return;
    EXPECT_FALSE(fuzz::HasNonFiniteWord(text)) << where << ":\n" << text.substr(0, 2000);
}

// --- The record editor -------------------------------------------------------------------

class HostileEditor : public EditorTest, public ::testing::WithParamInterface<Hostile> {};

// Puts the text into one box at a time. The data folder is opened once, before the loop, so
// whatever one pass stored in record 1 is what the next pass starts from.
TEST_P(HostileEditor, EveryBoxOfTheRecordEditor) {
    const Hostile& row = GetParam();
    OpenWithTitles({"One", "Two"});
    for (const char* box : {"title", "principal", "interest", "term", "comments"}) {
        SCOPED_TRACE(box);
        GoTo(1);
        Box(box)->setText(Typed(row.text));
        Press("Command1");  // Update Record: the payment is computed and shown
        // Read back while the editor is still open, since these are the values as the update left
        // them on screen.
        for (const char* shown : {"principal", "interest", "term", "payment_amount"})
            ExpectShowable(BoxText(shown), row, shown);
        Press("ExitButton");
        EXPECT_FALSE(Editor().isVisible());

        // The checks read the file and not the screen, and hold whether the text was accepted or
        // refused: the test does not say which, only that the stored record has a finite rate, at
        // least one month and no negative amounts.
        const LoanRecord stored = OnDisk(1);
        EXPECT_TRUE(std::isfinite(stored.AnnualRate)) << stored.AnnualRate;
        EXPECT_GE(stored.TermMonths, 1);
        EXPECT_GE(stored.Principal, Money{});
        EXPECT_GE(stored.MonthlyPayment, Money{});
        // From here on the checks look for damage outside the typed box: the link to the detail
        // file, the neighbouring record and the number of records.
        EXPECT_EQ(stored.PrepayFileName.Trimmed(), "Det1.Dat") << "the record lost its detail file";
        EXPECT_EQ(OnDisk(2).Title.Trimmed(), "Two") << "another record changed";
        EXPECT_EQ(RecordsOnDisk(), 2u);
        for (const Message& m : platform.messages) ExpectShowable(m.text, row, "message");
        // Emptied so that the next box is judged by its own messages only.
        platform.messages.clear();
    }
}

// The answer is queued before the command runs, because the command asks for it at once. Either
// the editor opens on one of the two records, or it stays closed and any message must be the
// refusal.
TEST_P(HostileEditor, GoTo) {
    const Hostile& row = GetParam();
    OpenWithTitles({"One", "Two"});
    platform.inputs.push_back(row.text);
    Trigger("EditGoTo");
    if (Editor().isVisible()) {
        EXPECT_TRUE(state->db.ActiveRecNo == 1 || state->db.ActiveRecNo == 2)
            << state->db.ActiveRecNo;
        Press("ExitButton");
    } else {
        // Nothing (a value of 0) or the program's refusal.
        for (const Message& m : platform.messages)
            EXPECT_EQ(m.text, "Invalid Record Number Entered!");
    }
    EXPECT_EQ(RecordsOnDisk(), 2u);
}

// 17 rows by two tests give 34 tests, named after their rows.
INSTANTIATE_TEST_SUITE_P(Table, HostileEditor, ::testing::ValuesIn(Table()), RowName);

// --- Report dialogs and the calculator -----------------------------------------------------

class HostileDialogs : public CommandsTest, public ::testing::WithParamInterface<Hostile> {
  protected:
    // Types into the dialog's boxes, presses its OK, and closes it when it refused.
    void RunDialog(const char* dialog, const char* item,
                   const std::vector<std::pair<const char*, std::string>>& boxes,
                   const char* ok = "Command1") {
        SCOPED_TRACE(dialog);
        // Without this, a message from an earlier dialog would satisfy the check below that a
        // refusal was explained.
        platform.messages.clear();
        // The handler has to be in place before Trigger, which opens the dialog and returns only
        // when it is finished.
        platform.OnModal(dialog, [&](QWidget& w) {
            for (const auto& [box, text] : boxes) Type(w, box, Typed(text));
            Click(w, ok);
            // Still visible after OK means the input was refused, which needs a message. The
            // dialog is then closed here, or the modal call would go on waiting.
            if (w.isVisible()) {
                EXPECT_FALSE(platform.messages.empty()) << "the dialog stayed open without a word";
                w.close();
            }
        });
        Trigger(item);
        ExpectShowable(Workspace(), GetParam(), dialog);
        for (const Message& m : platform.messages) ExpectShowable(m.text, GetParam(), "message");
        EXPECT_TRUE(platform.modalLeftOpen.empty());
    }
};

// Each run gives one box the hostile text and any other box an ordinary value, so that a refusal
// or a bad result can be traced to that box.
TEST_P(HostileDialogs, BalloonRemainingAndEquity) {
    const std::string& t = GetParam().text;
    OpenHouseAndCar();
    RunDialog("BalloonPymt", "AmortBalloon", {{"NumPymts", t}, {"BalloonAmount", "0.00"}});
    RunDialog("BalloonPymt", "AmortBalloon", {{"NumPymts", "36"}, {"BalloonAmount", t}});
    RunDialog("RemainingBalance", "AmortRemaining", {{"NumPymts", t}}, "okbutton");
    RunDialog("Equity", "ReportsEquity", {{"pymts", t}, {"value", "150000"}});
    RunDialog("Equity", "ReportsEquity", {{"pymts", "60"}, {"value", t}});
}

TEST_P(HostileDialogs, Calculator) {
    const std::string& t = GetParam().text;
    OpenHouseAndCar();
    // The order must match that of the typical values below, which are picked by the same index:
    // PresentValue gets 100000, MonthlyPayment 699.
    constexpr const char* kBoxes[] = {"PresentValue", "InterestRate", "NumPeriods", "FutureValue",
                                      "MonthlyPayment"};
    // Three commands by five boxes make 15 runs for each row. The command names are also box
    // names, so some runs put the text into the very box whose value is to be found.
    for (const char* item : {"FutureValue", "PresentValue", "InterestRate"}) {
        for (const char* hostileBox : kBoxes) {
            SCOPED_TRACE(std::string(item) + ", " + hostileBox);
            state->workspace.SetText("before\r\n");
            platform.messages.clear();
            platform.OnModal("ValueOfMoney", [&](QWidget& w) {
                const std::vector<std::string> typical = {"100000", "7.5", "360", "200000", "699"};
                // The std::string makes this a comparison of characters; two char pointers would
                // be compared by address.
                for (int i = 0; i < 5; ++i)
                    Type(w, kBoxes[i],
                         Typed(kBoxes[i] == std::string(hostileBox) ? t : typical[i]));
                Click(w, "Command2");  // Calculate
                // Calculate leaves the window open whether or not it liked the input, so the
                // handler closes it itself.
                EXPECT_TRUE(w.isVisible());
                w.close();
            });
            Trigger(item);
            // rfind from position 0 can match only at the very start, so 0 means that the earlier
            // text is still in front.
            EXPECT_EQ(Workspace().rfind("before\r\n", 0), 0u) << "the workspace lost its text";
            ExpectShowable(Workspace(), GetParam(), "calculator");
            for (const Message& m : platform.messages)
                ExpectShowable(m.text, GetParam(), "message");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, HostileDialogs, ::testing::ValuesIn(Table()), RowName);

}  // namespace
}  // namespace ferrow::ui::testing
