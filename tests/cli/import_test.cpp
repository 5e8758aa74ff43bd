// `ferrowick import loans`: export, import into an empty folder and export again give the same
// rows; a bad file, a locked folder or unrecovered changes change nothing; the usage errors.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <string>

#include "cli/cli_run.h"
#include "shared/test_loan.h"
#include "storage/datalock.h"
#include "storage/filesystem.h"

namespace ferrow::testing {
namespace {

// Builds the text of a detail file with no prepayments: one CRLF line per payment, numbered from
// 1, so a term of 48 gives 48 lines starting with " 1,0.0," and 13 blanks. It serves both as input
// in SetUp and as the expected bytes after an import, so a change to the format here moves both
// sides of the comparison.
std::string ZeroDetail(int term) {
    std::string text;
    for (int n = 1; n <= term; ++n)
        text += " " + std::to_string(n) + ",0.0," + std::string(13, ' ') + "\r\n";
    return text;
}

class Import : public ::testing::Test {
  protected:
    // The first title holds a comma and quotes and the second a non-ASCII letter, so the round
    // trip depends on CSV quoting and on the encoding. The detail files are numbered 5 and 9, not
    // 1 and 2, which makes the renumbering by an import visible.
    void SetUp() override {
        WriteRecords(from_ / "Ferrow.dat", {TestLoan("House, \"the big one\"")
                                                .Serial(1)
                                                .Comments("=not a formula")
                                                .Principal(Units(100000))
                                                .Rate(7.5f)
                                                .Term(360)
                                                .Starting(7, 1994)
                                                .Payment(Cents(69921))
                                                .DetailFile("Det5.Dat"),
                                            TestLoan("Café")
                                                .Serial(2)
                                                .Principal(Cents(1500050))
                                                .Rate(8.375f)
                                                .Term(48)
                                                .Starting(12, 2020)
                                                .Recurring(Units(100), 2, 12)
                                                .Payment(Cents(36938))
                                                .DetailFile("Det9.Dat")});
        WriteAll(from_ / "Det5.Dat", ZeroDetail(360));
        WriteAll(from_ / "Det9.Dat", ZeroDetail(48));
    }
    // Checks with EXPECT, not ASSERT: a fatal gtest assertion returns without a value and so does
    // not compile in a function that returns a string. After a failed export the caller still goes
    // on with whatever was printed.
    std::string Export(const TempDir& dir) {
        const CliRun run = RunCli({"export", "loans", "--dir", dir.Path().string()});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return run.out;
    }
    // to_ starts empty, and the CSV files live in files_, outside both data folders, so writing
    // them never disturbs a FilesBelow snapshot.
    TempDir from_, to_, files_;
};

TEST_F(Import, ExportImportExportGivesTheSameRows) {
    const std::string csv = Export(from_);
    WriteAll(files_ / "loans.csv", csv);
    const CliRun run =
        RunCli({"import", "loans", (files_ / "loans.csv").string(), "--dir", to_.Path().string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "2 loans imported.\n");
    // Only the detail file names may differ after the round trip, because the import numbers its
    // files afresh: Det5.Dat becomes Det1.Dat and Det9.Dat becomes Det2.Dat, in row order. The
    // commas around each name make the search match a whole field.
    std::string expected = csv;
    for (const auto& [was, now] :
         {std::pair{",Det5.Dat,", ",Det1.Dat,"}, {",Det9.Dat,", ",Det2.Dat,"}}) {
        const auto at = expected.find(was);
        // Must stop the test here, since replace with a position of npos would throw.
        ASSERT_NE(at, std::string::npos);
        expected.replace(at, std::string(was).size(), now);
    }
    EXPECT_EQ(Export(to_), expected);
    // Empty detail files of the terms' length, the pointer at the last number, no Working file.
    EXPECT_EQ(ReadAll(to_ / "Det1.Dat"), ZeroDetail(360));
    EXPECT_EQ(ReadAll(to_ / "Det2.Dat"), ZeroDetail(48));
    EXPECT_EQ(ReadAll(to_ / "Qfen.Ptr"), " 2\r\n");
    EXPECT_FALSE(std::filesystem::exists(to_ / "Ferrow.tmp"));
    // The note of the numbers taken is empty again: every file is a record's.
    EXPECT_EQ(ReadAll(to_ / "Ferrow.lck"), "");

    // Once more into the same folder: appended after the loans there, with new detail files.
    const CliRun again =
        RunCli({"import", "loans", (files_ / "loans.csv").string(), "--dir", to_.Path().string()});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    const CliRun list = RunCli({"list", "--dir", to_.Path().string()});
    // Cuts the list from its last "4\t" to the end, so the comparison also shows that record 4 is
    // the last line: two loans from the first import, two from the second.
    EXPECT_EQ(list.out.substr(list.out.rfind("4\t")), "4\tCafé                     \r\n");
    EXPECT_EQ(ReadAll(to_ / "Det4.Dat"), ZeroDetail(48));
    EXPECT_EQ(ReadAll(to_ / "Qfen.Ptr"), " 4\r\n");
}

// The three refusals run one after the other on from_, which already holds two loans, and each
// compares the whole folder with a snapshot taken just before its import.
TEST_F(Import, ABadFileLockedFolderOrUnrecoveredRunChangesNothing) {
    WriteAll(files_ / "good.csv", Export(from_));
    // The header counts as row 1, so the good loan is row 2 and the faulty ones are rows 3 and 4.
    // Row 3 has a four-byte UTF-8 character in its title. In row 4 the quotes keep "6,5" in one
    // field, so the rate itself is refused and not the number of columns.
    WriteAll(files_ / "bad.csv",
             "title,principal,annual_rate,term_months,start_month,start_year\r\n"
             "Fine,1000,5,12,1,2020\r\n"
             "\"Haus \xF0\x9F\x8F\xA0\",1000,5,12,1,2020\r\n"
             "Rate,1000,\"6,5\",12,1,2020\r\n");
    const std::string target = from_.Path().string();
    const auto before = FilesBelow(from_.Path());

    const CliRun bad = RunCli({"import", "loans", (files_ / "bad.csv").string(), "--dir", target});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.err.find("Nothing was imported: 2 fields are not right."), std::string::npos)
        << bad.err;
    EXPECT_NE(bad.err.find("Row 3, title: "), std::string::npos) << bad.err;
    EXPECT_NE(bad.err.find("Row 4, annual_rate: "), std::string::npos) << bad.err;
    EXPECT_EQ(FilesBelow(from_.Path()), before);

    {
        // A desktop program holding the folder.
        DataLockResult held = LockDataDirectory(RealFileSystem(), from_.Path());
        // The lock has to be held for the import below to be refused for this reason. It also has
        // to be gone after this block, because the last import expects a different message.
        ASSERT_EQ(held.status, DataLockStatus::Held);
        // Taken while the lock is held, so anything that locking itself puts in the folder is on
        // both sides of the comparison.
        const auto locked = FilesBelow(from_.Path());
        const CliRun run =
            RunCli({"import", "loans", (files_ / "good.csv").string(), "--dir", target});
        EXPECT_EQ(run.exitCode, 1);
        // A line of the command line's own, not the desktop program's box about its window.
        EXPECT_EQ(run.err, "Another import or a desktop program has " +
                               std::filesystem::canonical(from_.Path()).string() +
                               " open: let it end, then import again; nothing was imported.\n");
        EXPECT_EQ(FilesBelow(from_.Path()), locked);
    }

    // A Ferrow.tmp beside Ferrow.dat is enough for the refusal, even with the same bytes as here.
    WriteAll(from_ / "Ferrow.tmp", ReadAll(from_ / "Ferrow.dat"));
    const auto unrecovered = FilesBelow(from_.Path());
    const CliRun run = RunCli({"import", "loans", (files_ / "good.csv").string(), "--dir", target});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("did not end normally"), std::string::npos) << run.err;
    EXPECT_EQ(FilesBelow(from_.Path()), unrecovered);
}

// Exit code 2 stands for a command line that is wrong in itself: no kind, no file, an unknown
// kind, two files, or an option that import does not take. A well-formed command whose file cannot
// be read ends with 1.
TEST_F(Import, UsageErrors) {
    const std::string dir = to_.Path().string();
    const std::vector<std::vector<std::string>> usages = {
        {"import"},
        {"import", "loans"},
        {"import", "schedule", "x.csv"},
        {"import", "loans", "a.csv", "b.csv", "--dir", dir},
        {"import", "loans", "a.csv", "--record", "1", "--dir", dir},
    };
    for (const auto& args : usages) {
        const CliRun run = RunCli(args);
        EXPECT_EQ(run.exitCode, 2) << args.size() << run.err;
    }
    const CliRun missing =
        RunCli({"import", "loans", (files_ / "none.csv").string(), "--dir", dir});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err,
              "ferrowick: cannot read \"" + (files_ / "none.csv").string() + "\": no such file\n");
    const CliRun folder = RunCli({"import", "loans", files_.Path().string(), "--dir", dir});
    EXPECT_EQ(folder.exitCode, 1);
    EXPECT_EQ(folder.err,
              "ferrowick: cannot read \"" + files_.Path().string() + "\": not a regular file\n");
    // A finished import leaves Ferrow.lck behind, so an empty folder shows that no run given this
    // folder got as far as leaving even that.
    EXPECT_TRUE(std::filesystem::is_empty(to_.Path()));
}

}  // namespace
}  // namespace ferrow::testing
