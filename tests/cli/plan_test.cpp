// `ferrowick plan`, `export plan` and `chart plan` on a folder of three loans: the block and the
// CSV of each order checked row by row against the independent decimal walk
// tests/tools/payoff_walk.py, the refusals and usage errors, and that no file changes.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "cli/cli_run.h"
#include "core/report_check.h"
#include "shared/test_loan.h"

namespace ferrow::testing {
namespace {

// The folder as the walk reads it: a house with 10,000 prepaid with payment 24, a car, and a
// student loan prepaying 100 with every payment.
constexpr const char* kLoansJson = R"([
 {"record": 1, "title": "House", "principal": "250000", "rate": "6.5", "term": 360,
  "start_month": 1, "start_year": 2020, "payment": "1580.17", "prepay": {"24": 10000}},
 {"record": 2, "title": "Car", "principal": "32000", "rate": "7.9", "term": 72,
  "start_month": 6, "start_year": 2024, "payment": "559.50"},
 {"record": 3, "title": "Student loan", "principal": "40000", "rate": "5.25", "term": 120,
  "start_month": 9, "start_year": 2021, "payment": "429.17", "recurring": ["100", 1, 120]}])";

// The three loans exist twice, as records written here and as kLoansJson for the walk. A figure
// changed in one must be changed in the other, for example Cents(158017) and "1580.17", or the
// walk will disagree with the program.
class Plan : public ::testing::Test {
  protected:
    void SetUp() override {
        WriteRecords(dir_ / "Ferrow.dat", {TestLoan("House")
                                               .Serial(1)
                                               .Principal(Units(250000))
                                               .Rate(6.5f)
                                               .Term(360)
                                               .Starting(1, 2020)
                                               .Payment(Cents(158017))
                                               .DetailFile("Det1.Dat"),
                                           TestLoan("Car")
                                               .Serial(2)
                                               .Principal(Units(32000))
                                               .Rate(7.9f)
                                               .Term(72)
                                               .Starting(6, 2024)
                                               .Payment(Cents(55950))
                                               .DetailFile("Det2.Dat"),
                                           TestLoan("Student loan")
                                               .Serial(3)
                                               .Principal(Units(40000))
                                               .Rate(5.25f)
                                               .Term(120)
                                               .Starting(9, 2021)
                                               .Payment(Cents(42917))
                                               .Recurring(Units(100), 1, 120)
                                               .DetailFile("Det3.Dat")});
        for (int file = 1; file <= 3; ++file) {
            std::string detail;
            for (int n = 1; n <= 360; ++n) {
                const bool prepaid = file == 1 && n == 24;
                detail += " " + std::to_string(n) + (prepaid ? ",10000.0," : ",0.0,") +
                          std::string(13, ' ') + "\r\n";
            }
            WriteAll(dir_ / ("Det" + std::to_string(file) + ".Dat"), detail);
        }
    }
    // Puts the same folder, report date and owner between the command and the options of the test,
    // so the output does not depend on the day or the user. Both vectors are taken by value
    // because the command is extended in place.
    std::vector<std::string> Args(std::vector<std::string> command,
                                  std::vector<std::string> options) const {
        command.insert(command.end(), {"--dir", dir_.Path().string(), "--date", "01-03-2027",
                                       "--owner", "Pat Doe"});
        command.insert(command.end(), options.begin(), options.end());
        return command;
    }
    // The walk's verdict on the CSV and the block of one plan.
    int Walk(const std::string& budget, const std::string& order, const std::string& csv,
             const std::string& block) {
        // The order goes in as raw JSON, so the caller supplies the quotes for a name, while a
        // list such as [3, 1] goes in bare. The start is fixed at 01-2027, so a run checked here
        // without --from has to begin its plan in that month too.
        WriteAll(scratch_ / "folder.json",
                 "{\"budget\": \"" + budget + "\", \"order\": " + order +
                     ", \"start\": \"01-2027\", \"loans\": " + kLoansJson + "}");
        WriteAll(scratch_ / "plan.csv", csv);
        WriteAll(scratch_ / "plan.txt", block);
        const std::string command = std::string("python3 ") + FERROWICK_PAYOFF_WALK + " " +
                                    (scratch_ / "folder.json").string() + " " +
                                    (scratch_ / "plan.csv").string() + " " +
                                    (scratch_ / "plan.txt").string();
        // This is the raw status from std::system, which is 0 only when the walk ran and exited
        // with 0. If python3 cannot be started the result is not 0 either, so the test fails and
        // does not pass unchecked.
        return std::system(command.c_str());
    }
    TempDir dir_;
    TempDir scratch_;
};

TEST_F(Plan, EveryOrderAgreesWithTheIndependentWalk) {
    const auto before = FilesBelow(dir_.Path());
    // Each pair holds one order in two spellings: the text for --order and the JSON for the walk.
    // The last one names records 3 and 1 only and leaves out the car.
    const std::pair<const char*, const char*> orders[] = {{"avalanche", "\"avalanche\""},
                                                          {"snowball", "\"snowball\""},
                                                          {"listed", "\"listed\""},
                                                          {"3,1", "[3, 1]"}};
    for (const auto& [option, json] : orders) {
        SCOPED_TRACE(option);
        // The block is asked for with "3,500" and the CSV with "3500". The walk checks both
        // against 3500, so the two spellings must be read as the same amount.
        const CliRun block = RunCli(Args({"plan"}, {"--budget", "3,500", "--order", option}));
        ASSERT_EQ(block.exitCode, 0) << block.err;
        EXPECT_EQ(block.err, "");
        const CliRun csv =
            RunCli(Args({"export", "plan"}, {"--budget", "3500", "--order", option}));
        ASSERT_EQ(csv.exitCode, 0) << csv.err;
        EXPECT_EQ(Walk("3500", json, csv.out, block.out), 0);
    }
    // One comparison after all eight runs, two for each order.
    EXPECT_EQ(FilesBelow(dir_.Path()), before);
}

TEST_F(Plan, BlockOpensWithTheReportHeader) {
    const CliRun run = RunCli(Args({"plan"}, {"--budget", "3500", "--from", "01-2027"}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string sep(55, '=');
    // Compares everything before the table's heading, so an added or missing header line fails.
    // Without the heading, find gives npos and the whole output is compared, which fails as well.
    EXPECT_EQ(run.out.substr(0, run.out.find("Rec  Title")),
              CrLfLines({sep, "Payoff Plan Report", "", sep, "", "Report Produced for: Pat Doe",
                         "Report Date: 01-03-2027", "", "Monthly Budget : $3,500.00",
                         "Order          : Avalanche (highest rate first)",
                         "Start          : 01-2027", ""}));
    // The second date is the one that the chart test expects in its "Debt-free 05-2034" label for
    // the same budget, so the two have to change together.
    EXPECT_NE(run.out.find("\r\nDebt-free Date:           01-2047          05-2034\r\n"),
              std::string::npos)
        << run.out;
    // The 61 characters are two line ends (4), the separator (55) and its own line end (2); a
    // longer or shorter separator needs this number changed too.
    EXPECT_EQ(run.out.substr(run.out.size() - 61), "\r\n\r\n" + sep + "\r\n");
}

TEST_F(Plan, RecordsPicksSomeLoans) {
    // The budget of 1500 also tests the selection: it covers the payments of records 2 and 3,
    // 559.50 + 429.17 = 988.67, but not the 2,568.84 of all three loans, so counting the house
    // would end in a refusal.
    const CliRun run = RunCli(Args({"export", "plan"}, {"--budget", "1500", "--records", "2,3"}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.find(",1,House,"), std::string::npos);
    // The leading line end ties the match to the start of a row. The loans keep their record
    // numbers from the folder, 2 and 3, and are not renumbered from 1.
    EXPECT_NE(run.out.find("\r\n2027-01,2,Car,559.50,"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\r\n2027-01,3,Student loan,429.17,"), std::string::npos);
}

TEST_F(Plan, ChartIsAnSvgDocumentWithALinePerLoan) {
    const auto before = FilesBelow(dir_.Path());
    const CliRun run = RunCli(Args({"chart", "plan"}, {"--budget", "3500"}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // rfind with position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(run.out.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0), 0u);
    for (const char* part :
         {"id=\"loan-1\"", "id=\"loan-2\"", "id=\"loan-3\"", "Debt-free 05-2034", "</svg>\n"})
        EXPECT_NE(run.out.find(part), std::string::npos) << part;
    EXPECT_EQ(FilesBelow(dir_.Path()), before);
}

// Each refusal must be the whole of the error output, with exit code 1 and nothing on standard
// output, so a caller who redirects the output gets no partial plan.
TEST_F(Plan, RefusalsNameTheFigures) {
    struct Case {
        std::vector<std::string> command, options;
        std::string err;
    };
    // The payments are 1580.17 + 559.50 + 429.17 = 2568.84, which leaves a budget of 2500 short by
    // 68.84; the recurring 100 is not counted. The folder ends at record 3, so 4 is not in it. By
    // 01-2060 nothing is owed, since the longest loan, 360 months from 01-2020, runs out in 2049.
    const Case cases[] = {
        {{"plan"},
         {"--budget", "2500"},
         "The budget of $2,500.00 is $68.84 short of the loans' monthly payments of "
         "$2,568.84.\n"},
        {{"export", "plan"},
         {"--budget", "3500", "--records", "4"},
         "Record 4 is not in the folder.\n"},
        {{"chart", "plan"},
         {"--budget", "3500", "--from", "2027-01"},
         "Start must be a month as MM-YYYY, not '2027-01'.\n"},
        {{"plan"},
         {"--budget", "3500", "--from", "01-2060"},
         "No loan owes anything at the start: no plan.\n"},
    };
    for (const Case& c : cases) {
        const CliRun run = RunCli(Args(c.command, c.options));
        EXPECT_EQ(run.exitCode, 1) << c.err;
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out, "");
    }
}

// A budget of 1 is far below the payments and would be refused with exit code 1 if a plan were
// tried. Getting 2 shows that the command line is judged first.
TEST_F(Plan, UsageErrors) {
    EXPECT_EQ(RunCli(Args({"plan"}, {})).exitCode, 2);  // no --budget
    // The option for plan is --records; the singular --record is refused.
    EXPECT_EQ(RunCli(Args({"plan"}, {"--budget", "1", "--record", "1"})).exitCode, 2);
    EXPECT_EQ(RunCli(Args({"plan", "soon"}, {"--budget", "1"})).exitCode, 2);
    EXPECT_EQ(RunCli(Args({"export", "plan", "x"}, {"--budget", "1"})).exitCode, 2);
    const CliRun run = RunCli(Args({"plan"}, {"--budget", "1", "--extra", "5"}));
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, "ferrowick: plan does not take --extra (try 'ferrowick --help')\n");
}

}  // namespace
}  // namespace ferrow::testing
