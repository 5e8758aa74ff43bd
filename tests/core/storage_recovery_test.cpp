// A recovery never loses the database it replaces: the leftover Working file is looked at
// before the question, and Yes keeps the Ferrow.dat it puts the leftover in place of.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "faulty_filesystem.h"
#include "scripted_prompter.h"
#include "storage/database.h"
#include "storage/datafiles.h"
#include "storage/filesystem.h"
#include "storage/loanrecord.h"
#include "storage_fixture.h"

namespace ferrow {
namespace {

using testing::DataFileBytes;
using testing::FaultyFileSystem;
using testing::FileNames;
using testing::FsOp;
using testing::MakeLoan;
using testing::ReadBytes;
using testing::Session;
using testing::WriteBytes;
using Names = std::vector<std::string>;

// The tests here look at which table files exist, never at what is in them, so every table can
// share this one short body.
const char* const kTable = " 1,0.0,\r\n";

// --- Which records look stored ---------------------------------------------------------------

struct RecordCase {
    // Becomes the last part of the test's name through the lambda that ends the instantiation, so
    // it must be unique in the list and hold only letters, digits and underscores, as GoogleTest
    // demands.
    const char* name;
    // A plain function pointer: the lambdas in the table convert to it only while they capture
    // nothing.
    void (*change)(LoanRecord&);
    bool stored;
};

class StoredRecordCheck : public ::testing::TestWithParam<RecordCase> {};

// Each case starts from the same record and alters at most one field, so a refusal can be put down
// to that field. The unaltered as_stored case shows that the starting record is accepted by
// itself.
TEST_P(StoredRecordCheck, TellsARecordTheProgramCouldHaveStored) {
    LoanRecord loan = MakeLoan("House", "Det4.Dat");
    GetParam().change(loan);
    EXPECT_EQ(LooksLikeStoredRecord(loan), GetParam().stored);
}

// Replaces the fourth byte and leaves the others as they were. FromBytes is handed a bare pointer
// without a length, so the buffer has to hold the whole field, which is why the existing bytes are
// copied first.
void SetTitleByte(LoanRecord& l, char c) {
    std::string bytes(l.Title.Bytes().begin(), l.Title.Bytes().end());
    bytes[3] = c;
    l.Title = FixedText<25>::FromBytes(bytes.data());
}

// Fills the name up with blanks to the 12 bytes of the field: "Mine.Dat" has 8 and gets 4 more,
// and an empty name becomes 12 blanks. A name longer than 12 must not be passed, since the
// unsigned subtraction would wrap to a huge count.
void SetNameBytes(LoanRecord& l, const std::string& name) {
    std::string bytes = name + std::string(12 - name.size(), ' ');
    l.PrepayFileName = FixedText<12>::FromBytes(bytes.data());
}

// Limits are tested from both sides where it matters: a principal of 1,000,000,000,000 units
// passes and one unit more does not, a term passes at 1 and 999 but not at 0 and 1000, and month
// 12 passes while 0 and 13 do not.
INSTANTIATE_TEST_SUITE_P(
    Fields, StoredRecordCheck,
    ::testing::Values(
        RecordCase{"as_stored", [](LoanRecord&) {}, true},
        RecordCase{"accented_title", [](LoanRecord& l) { SetTitleByte(l, '\xe9'); }, true},
        RecordCase{"control_byte_in_title", [](LoanRecord& l) { SetTitleByte(l, '\x01'); }, false},
        RecordCase{"undefined_byte_in_title", [](LoanRecord& l) { SetTitleByte(l, '\x81'); },
                   false},
        RecordCase{"nul_in_comment",
                   [](LoanRecord& l) {
                       // Blanks everywhere but in the first byte, so that the nul is the one thing
                       // that can get the comment refused.
                       std::string b(25, ' ');
                       b[0] = '\0';
                       l.Comments = FixedText<25>::FromBytes(b.data());
                   },
                   false},
        RecordCase{"principal_zero", [](LoanRecord& l) { l.Principal = Money{}; }, true},
        RecordCase{"principal_a_trillion",
                   [](LoanRecord& l) { l.Principal = Money::FromUnits(1'000'000'000'000); }, true},
        RecordCase{"principal_past_a_trillion",
                   [](LoanRecord& l) { l.Principal = Money::FromUnits(1'000'000'000'001); }, false},
        RecordCase{"principal_negative", [](LoanRecord& l) { l.Principal = Money::FromTicks(-1); },
                   false},
        RecordCase{"rate_zero", [](LoanRecord& l) { l.AnnualRate = 0; }, true},
        RecordCase{"rate_100", [](LoanRecord& l) { l.AnnualRate = 100; }, true},
        RecordCase{"rate_past_100", [](LoanRecord& l) { l.AnnualRate = 100.5f; }, false},
        RecordCase{"rate_negative", [](LoanRecord& l) { l.AnnualRate = -0.5f; }, false},
        RecordCase{"rate_not_a_number",
                   [](LoanRecord& l) { l.AnnualRate = std::numeric_limits<float>::quiet_NaN(); },
                   false},
        RecordCase{"term_1", [](LoanRecord& l) { l.TermMonths = 1; }, true},
        RecordCase{"term_999", [](LoanRecord& l) { l.TermMonths = 999; }, true},
        RecordCase{"term_0", [](LoanRecord& l) { l.TermMonths = 0; }, false},
        RecordCase{"term_1000", [](LoanRecord& l) { l.TermMonths = 1000; }, false},
        RecordCase{"month_0", [](LoanRecord& l) { l.StartMonth = 0; }, false},
        RecordCase{"month_12", [](LoanRecord& l) { l.StartMonth = 12; }, true},
        RecordCase{"month_13", [](LoanRecord& l) { l.StartMonth = 13; }, false},
        RecordCase{"a_users_table_name", [](LoanRecord& l) { SetNameBytes(l, "Mine.Dat"); }, true},
        RecordCase{"no_table_name", [](LoanRecord& l) { SetNameBytes(l, ""); }, false},
        RecordCase{"a_path", [](LoanRecord& l) { SetNameBytes(l, "../Det1.Dat"); }, false},
        RecordCase{"the_data_file", [](LoanRecord& l) { SetNameBytes(l, "Ferrow.dat"); }, false},
        RecordCase{"blank_inside", [](LoanRecord& l) { SetNameBytes(l, "Det 1.Dat"); }, false},
        RecordCase{"control_in_name", [](LoanRecord& l) { SetNameBytes(l, "Det\x02.Dat"); },
                   false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The question ----------------------------------------------------------------------------

// The case: 1040 bytes of noise as Ferrow.tmp beside a database of two loans.
struct NoiseLeftover {
    Session s;
    // The bytes of Ferrow.dat before the start, to compare with the file after a save.
    std::string data;
    NoiseLeftover() {
        data = DataFileBytes({MakeLoan("One", "Det1.Dat"), MakeLoan("Two", "Det2.Dat")});
        WriteBytes(s.dir / kLoanDataFile, data);
        WriteBytes(s.dir / "Det1.Dat", kTable);
        WriteBytes(s.dir / "Det2.Dat", kTable);
        WriteBytes(s.dir / kPointerFile, " 2\r\n");
        // A fixed seed gives the same bytes in every run, because the standard lays down the
        // output of mt19937. The test needs that: it expects these bytes to count as 10 records,
        // every one of them damaged.
        std::mt19937 noise(1040);
        std::string bytes(1040, '\0');
        for (char& c : bytes) c = static_cast<char>(noise() & 0xff);
        WriteBytes(s.dir / kWorkingFile, bytes);
    }
};

TEST(StorageRecovery, ALeftoverOfNoiseIsOnlyKeptNeverUsed) {
    NoiseLeftover run;
    run.s.prompter.QueueAnswer(Answer::Yes);  // whatever is pressed, Yes is not offered
    ASSERT_TRUE(run.s.Start());
    ASSERT_EQ(run.s.prompter.questions.size(), 1u);
    // This refers into the prompter's own list, so it is read before the save below, which has the
    // same prompter to ask through.
    const Question& q = run.s.prompter.questions[0];
    EXPECT_EQ(q.buttons, Buttons::Ok);
    // Ten damaged records are still all listed by number; the next test shows that an eleventh
    // turns into "and 1 more".
    EXPECT_NE(q.text.find(" 10 of the 10 records in the leftover look damaged (records 1, 2, 3, "
                          "4, 5, 6, 7, 8, 9 and 10)."),
              std::string::npos)
        << q.text;
    EXPECT_EQ(q.text.find("Yes:"), std::string::npos) << q.text;
    EXPECT_EQ(run.s.db.RecordCount, 2);
    ASSERT_TRUE(SaveDataFile(run.s.db, run.s.prompter));
    // Loading the two loans and saving them again must give back the same bytes, which also shows
    // that nothing of the noise got in.
    EXPECT_EQ(ReadBytes(run.s.dir / kLoanDataFile), run.data);
    const Names names = FileNames(run.s.dir.Path());
    // Two tables, the kept leftover, Ferrow.dat and the pointer file make five, which leaves no
    // place for Ferrow.tmp. The index 2 below relies on sorted names: the copy comes after
    // Det2.Dat and before Ferrow.dat.
    EXPECT_EQ(names.size(), 5u);
    EXPECT_TRUE(std::filesystem::exists(run.s.dir / "Det1.Dat"));
    EXPECT_TRUE(std::filesystem::exists(run.s.dir / "Det2.Dat"));
    EXPECT_TRUE(IsUnsavedCopyName(names[2])) << names[2];
}

TEST(StorageRecovery, TheQuestionCountsAndNamesTheDamagedRecords) {
    struct Case {
        std::vector<int> damaged;  // records of 12 given a term of 0
        std::string said;
    };
    for (const Case& c : {
             // The blank in front of the count matters: without it "1 of the 12" would also be
             // found inside "11 of the 12". The closing bracket and full stop make sure that no
             // further record is listed.
             Case{{2}, " 1 of the 12 records in the leftover looks damaged (record 2)."},
             Case{{3, 9}, " 2 of the 12 records in the leftover look damaged (records 3 and 9)."},
             Case{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
                  " 11 of the 12 records in the leftover look damaged (records 1, 2, 3, 4, 5, 6, "
                  "7, 8, 9, 10 and 1 more)."},
         }) {
        Session s;
        WriteBytes(s.dir / kLoanDataFile, DataFileBytes({MakeLoan("One")}));
        std::vector<LoanRecord> leftover = testing::NumberedLoans(12);
        // Records are numbered from 1 but the vector from 0, so record 3 is leftover[2]. A term of
        // 0 is one of the values the record check refuses.
        for (int n : c.damaged) leftover[static_cast<std::size_t>(n - 1)].TermMonths = 0;
        WriteBytes(s.dir / kWorkingFile, DataFileBytes(leftover));
        s.prompter.QueueAnswer(Answer::No);
        ASSERT_TRUE(s.Start());
        ASSERT_EQ(s.prompter.questions.size(), 1u);
        const Question& q = s.prompter.questions[0];
        EXPECT_NE(q.text.find(c.said), std::string::npos) << q.text;
        // Even with 11 of 12 damaged Yes is still offered; in the noise test, where no record is
        // sound, only Ok is.
        EXPECT_EQ(q.buttons, Buttons::YesNo) << "some records are sound";
    }
}

// --- Yes keeps what it replaces -------------------------------------------------------------

struct EditedLeftover {
    Session s;
    std::string data;
    // Ferrow.dat names Det1 and Det2; the killed run replaced loan 2's table by Det3.
    EditedLeftover() {
        data = DataFileBytes({MakeLoan("One", "Det1.Dat"), MakeLoan("Two", "Det2.Dat")});
        WriteBytes(s.dir / kLoanDataFile, data);
        WriteBytes(s.dir / kWorkingFile,
                   DataFileBytes({MakeLoan("One", "Det1.Dat"), MakeLoan("Two", "Det3.Dat")}));
        for (const char* name : {"Det1.Dat", "Det2.Dat", "Det3.Dat"})
            WriteBytes(s.dir / name, kTable);
        WriteBytes(s.dir / kPointerFile, " 3\r\n");
    }
    // Finds the copy made of the replaced Ferrow.dat. The unsaved-copy names, which the noise test
    // expects for a leftover put aside, are ruled out so that such a file is not taken for it.
    // Gives an empty string when there is no such copy.
    std::string Replaced() const {
        for (const std::string& name : FileNames(s.dir.Path()))
            if (IsKeptCopyName(name) && !IsUnsavedCopyName(name)) return name;
        return {};
    }
};

TEST(StorageRecovery, YesKeepsTheReplacedDatabaseWithItsTables) {
    EditedLeftover run;
    run.s.prompter.QueueAnswer(Answer::Yes);
    ASSERT_TRUE(run.s.Start());
    const std::string replaced = run.Replaced();
    // With an empty name the search below would match on its fixed words alone, and the read after
    // it would be aimed at the folder.
    ASSERT_FALSE(replaced.empty());
    EXPECT_NE(run.s.prompter.questions[0].text.find("keep Ferrow.dat as it was last saved in " +
                                                    replaced),
              std::string::npos);
    EXPECT_EQ(ReadBytes(run.s.dir / replaced), run.data);
    ASSERT_TRUE(SaveDataFile(run.s.db, run.s.prompter));
    // Det2.Dat is named only by the kept copy now: it stays while the copy does.
    EXPECT_EQ(FileNames(run.s.dir.Path()),
              (Names{"Det1.Dat", "Det2.Dat", "Det3.Dat", replaced, "Ferrow.dat", "Qfen.Ptr"}));
    // A purge, asked for by name, takes the loans but never a kept copy or what it names.
    run.s.prompter.QueueAnswer(Answer::Ok);
    ASSERT_TRUE(run.s.Start());
    ASSERT_TRUE(PurgeAllData(run.s.db, run.s.prompter));
    EXPECT_EQ(ReadBytes(run.s.dir / replaced), run.data);
    EXPECT_TRUE(std::filesystem::exists(run.s.dir / "Det1.Dat"));
    EXPECT_TRUE(std::filesystem::exists(run.s.dir / "Det2.Dat"));
    // Only the purged loans named Det3.Dat, so it goes with them. Det1.Dat was named by the loans
    // and by the kept copy, and the copy is enough to hold it.
    EXPECT_FALSE(std::filesystem::exists(run.s.dir / "Det3.Dat"));
}

// When the copy cannot be made, Yes does not go on: the start stops with nothing changed.
TEST(StorageRecovery, YesStopsWhenTheReplacedDatabaseCannotBeKept) {
    // Declared before the fixture so that it is destroyed after it: the session's database holds a
    // plain pointer to this object.
    FaultyFileSystem files;
    EditedLeftover run;
    files.FailAlways(FsOp::Write, "Ferrow.dat.tmp", std::errc::no_space_on_device);
    // Set before the start, so that the start's own file work meets the fault; the fixture has
    // already put its files in place by now.
    run.s.db.Fs = &files;
    run.s.prompter.QueueAnswer(Answer::Yes);
    EXPECT_FALSE(run.s.Start());
    const std::vector<std::string> texts = run.s.prompter.MessageTexts();
    // Calling back() on an empty vector is undefined, so the test has to end here if no message
    // was shown.
    ASSERT_FALSE(texts.empty());
    EXPECT_NE(texts.back().find("Ferrow.dat could not be kept as a copy"), std::string::npos)
        << texts.back();
    EXPECT_EQ(ReadBytes(run.s.dir / kLoanDataFile), run.data);
    EXPECT_EQ(run.Replaced(), "");
    // Ferrow.tmp is still under its own name, so the leftover survives as well as the database,
    // and the failed copy has left no partial file behind.
    EXPECT_EQ(FileNames(run.s.dir.Path()),
              (Names{"Det1.Dat", "Det2.Dat", "Det3.Dat", "Ferrow.dat", "Ferrow.tmp", "Qfen.Ptr"}));
}

}  // namespace
}  // namespace ferrow
