// The record editor's store and the Money range: a principal beyond it, or one whose payment or
// balances would leave it, is refused and nothing is written; a record stored without a payment
// says why.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "editing/editing.h"
#include "editing/editorstate.h"
#include "scripted_prompter.h"
#include "storage/datafiles.h"
#include "storage_fixture.h"

namespace ferrow {
namespace {

using testing::DataFileBytes;
using testing::ReadBytes;
using testing::ScriptedPrompter;
using testing::TempDir;
using testing::WriteBytes;

EditorFields Typed(const char* principal, const char* rate, const char* term) {
    EditorFields f;
    f.title = "House";
    f.principal = principal;
    f.interest = rate;
    f.term = term;
    return f;
}

const std::string kLargest = "the largest amount the program holds (922,337,203,685,477.58).";

TEST(EditorAmounts, TheMoneyRangeIsChecked) {
    // At 7.5 % over 360 months the interest is 1.517 times the principal (360 x 699.21 per
    // 100000), so 5e14 keeps it in the range and 7e14 does not.
    struct Row {
        const char* principal;
        const char* rate;
        const char* term;
        std::string refusal;  // "" when the amounts may be stored
    } rows[] = {
        {"$500,000,000,000,000.00", "7.5", "360", ""},
        {"1000000", "7.5", "360", ""},
        // The largest amount itself fits the box, but the walk of its balance in binary
        // floating point rounds it above the limit: no report could show it.
        {"922,337,203,685,477.58", "0", "1",
         "Record not stored: the interest and balances of this loan would go beyond " + kLargest},
        {"922,337,203,685,477.59", "0", "1",
         "Record not stored: the principal 922337203685477.59 is beyond " + kLargest},
        {"999999999999999999", "7.5", "360",
         "Record not stored: the principal 999999999999999999 is beyond " + kLargest},
        {"999999999999999", "7.5", "360",
         "Record not stored: the principal 999999999999999 is beyond " + kLargest},
        {"700000000000000", "7.5", "360",
         "Record not stored: the interest and balances of this loan would go beyond " + kLargest},
        // 9e14 at 100 % over one month would pay 9.75e14.
        {"900000000000000", "100", "1",
         "Record not stored: the payment of this principal, rate and term would be beyond " +
             kLargest},
    };
    for (const Row& r : rows) {
        std::optional<Message> refused =
            CheckEditorAmounts(Typed(r.principal, r.rate, r.term), LoanRecord{});
        EXPECT_EQ(refused ? refused->text : "", r.refusal) << r.principal;
    }
}

struct Store {
    TempDir dir;
    LoanDatabase db;
    ScriptedPrompter prompter;
    Store() {
        LoanRecord stored = testing::TestLoan("House");
        stored.PrepayFileName.Assign("Det1.Dat");
        WriteBytes(dir / kLoanDataFile, DataFileBytes({stored}));
        db.Dir = dir.Path();
        EXPECT_TRUE(OpenLoanDatabase(db, prompter));
    }
};

TEST(EditorAmounts, ARefusedAmountStoresNothing) {
    Store s;
    const std::string before = ReadBytes(s.dir / kWorkingFile);
    EditorFields fields = Typed("999999999999999999", "7.5", "360");
    EXPECT_EQ(EditorState(s.db, s.prompter).Store(fields), SaveResult::Failed);
    EXPECT_EQ(s.prompter.MessageTexts(),
              (std::vector<std::string>{"Record not stored: the principal 999999999999999999 is "
                                        "beyond " +
                                        kLargest}));
    EXPECT_EQ(ReadBytes(s.dir / kWorkingFile), before);
    EXPECT_EQ(fields.principal, "999999999999999999") << "the editor keeps what was typed";
}

TEST(EditorAmounts, ARecordWithoutAPaymentSaysWhy) {
    const std::string fortyNines(40, '9');
    struct Row {
        const char* principal;
        const char* rate;
        std::vector<std::string> said;
        std::int64_t paymentTicks;
    } rows[] = {
        {".5", "7.5", {"Payment not computed: the principal is less than 1."}, 0},
        {"100000",
         fortyNines.c_str(),
         {"Payment not computed: the annual rate is beyond what the record can hold."},
         0},
        // Rates below 1 % and 0 % have a payment and nothing is said.
        {"10000", ".5", {}, 8'355'900},
        {"10000", "0", {}, 8'333'300},
        // A recurring prepayment refused as well: both in one box, before the move it precedes.
        {"",
         "",
         {"Recurring prepayment not stored: \"1e3\" is not a number: only digits, one decimal "
          "point and commas between thousands are read.\n\nPayment not computed: the principal "
          "is less than 1."},
         0},
    };
    for (const Row& r : rows) {
        Store s;
        EditorFields fields = Typed(r.principal, r.rate, "12");
        if (*r.principal == '\0') fields.recurring = RecurringFields{"1e3", "1", "12"};
        EXPECT_EQ(EditorState(s.db, s.prompter).Store(fields), SaveResult::Updated) << r.principal;
        EXPECT_EQ(s.prompter.MessageTexts(), r.said) << r.principal;
        ASSERT_TRUE(ReadRecord(s.db, s.prompter, 1));
        EXPECT_EQ(s.db.CurrentLoan.MonthlyPayment.ticks, r.paymentTicks) << r.principal;
    }
}

}  // namespace
}  // namespace ferrow
