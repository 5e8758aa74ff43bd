// Looking data files up without regard to letter case at one directory listing per operation,
// reading Ferrow.dat by record number without reading the rest, the titles of the Working file
// in blocks, and the settings file the desktop program writes.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "faulty_filesystem.h"
#include "scripted_prompter.h"
#include "storage/database.h"
#include "storage/dirnames.h"
#include "storage/diskerror.h"
#include "storage/filesystem.h"
#include "storage/loandatafile.h"
#include "storage/prepayments.h"
#include "storage/settingsfile.h"
#include "storage/titles.h"
#include "storage_fixture.h"

namespace ferrow::testing {
namespace {

// --- NameSet -------------------------------------------------------------------------------

// The detail names a save keeps: a generated name is held as its number, so every other
// spelling of the same number must still be told apart from it.
TEST(NameSetTest, HoldsExactlyTheNamesAdded) {
    NameSet names;
    names.Add("det12.dat");
    names.Add("det012.dat");  // another file than det12.dat
    names.Add("loan.dat");
    // As records store them: 12 bytes, blank-padded, any letter case, code page 1252.
    names.AddStored("DET7.DAT    ");
    // The number 99999 does not fit in 16 bits, yet the name still has to be found again exactly
    // as det99999.dat.
    names.AddStored("Det99999.Dat");
    // Byte E9 is é in code page 1252, while the key looked up below spells it C3 A9 in UTF-8.
    // AddStored therefore has to decode the text, drop the padding blanks and lower the letters
    // before the name can match.
    names.AddStored("Pr\xe9t.dat    ");
    struct Case {
        const char* key;
        bool held;
    };
    // The keys are lower case and in UTF-8. det0012.dat also reads as number 12, but only
    // det12.dat and det012.dat were added, so a match by number alone would wrongly hold it.
    // det1.dat is merely the start of an added number, and the last three keys are not complete
    // generated names.
    for (const Case& c :
         {Case{"det12.dat", true}, Case{"det012.dat", true}, Case{"det0012.dat", false},
          Case{"det13.dat", false}, Case{"det1.dat", false}, Case{"loan.dat", true},
          Case{"det7.dat", true}, Case{"det99999.dat", true}, Case{"pr\xc3\xa9t.dat", true},
          Case{"det7.da", false}, Case{"det.dat", false}, Case{"", false}}) {
        EXPECT_EQ(names.Contains(c.key), c.held) << c.key;
    }
    names.clear();
    // One generated name and one ordinary name are checked, because clear has to empty both kinds
    // of storage.
    EXPECT_FALSE(names.Contains("det12.dat"));
    EXPECT_FALSE(names.Contains("loan.dat"));
}

// --- DirectoryNames ------------------------------------------------------------------------

struct ResolveCase {
    // Becomes the suffix of the test name, so it may hold only letters and digits and must be
    // unique within the suite.
    const char* name;
    std::vector<std::string> files;    // in the directory
    // Looked up in this order through a single DirectoryNames, so a later lookup can profit from
    // the listing an earlier one made.
    std::vector<std::string> lookups;  // in one operation
    std::vector<std::string> found;    // the file name each lookup gives
    // Expected number of directory listings for all the lookups together, not for each one.
    int listings;
};

class DirectoryNamesTest : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(DirectoryNamesTest, ResolvesAndListsAtMostOnce) {
    const ResolveCase& c = GetParam();
    TempDir dir;
    for (const std::string& f : c.files) WriteBytes(dir / f, "x");
    FaultyFileSystem fs;
    DirectoryNames names(fs, dir.Path());
    // The loop indexes found with the positions of lookups, so a case with lists of different
    // lengths has to stop here.
    ASSERT_EQ(c.lookups.size(), c.found.size());
    for (std::size_t i = 0; i < c.lookups.size(); ++i) {
        EXPECT_EQ(names.Resolve(c.lookups[i]), dir / c.found[i]) << c.lookups[i];
    }
    // The count is taken on both sides: the calls that reached the file system and the counter
    // DirectoryNames keeps itself.
    EXPECT_EQ(fs.Calls(FsOp::List), c.listings);
    EXPECT_EQ(names.Listings(), c.listings);
}

// A name present as spelt costs no listing; the first miss costs one, which then serves the rest,
// even the absent Det3.Dat and the repeated Ferrow.dat. With several matches DET1.DAT wins because
// E (45 hex) sorts before e (65 hex) and D before d. That case needs a file system that tells
// letter case apart, or its three files would be one. C3 89 and C3 A9 are É and é, which do not
// match, so the asked spelling comes back.
INSTANTIATE_TEST_SUITE_P(
    Names, DirectoryNamesTest,
    ::testing::Values(
        ResolveCase{"ExactNameNeedsNoListing",
                    {"Ferrow.dat", "Det1.Dat"},
                    {"Ferrow.dat", "Det1.Dat"},
                    {"Ferrow.dat", "Det1.Dat"},
                    0},
        ResolveCase{"OtherCaseIsFound", {"FERROW.DAT"}, {"Ferrow.dat"}, {"FERROW.DAT"}, 1},
        ResolveCase{"MissingKeepsTheSpelling", {"Other.dat"}, {"Det9.Dat"}, {"Det9.Dat"}, 1},
        ResolveCase{"SeveralMatchesGiveTheFirstInByteOrder",
                    {"det1.dat", "DET1.DAT", "Det1.dat"},
                    {"Det1.Dat"},
                    {"DET1.DAT"},
                    1},
        ResolveCase{"OneListingServesEveryName",
                    {"FERROW.DAT", "det1.dat", "DET2.DAT"},
                    {"Ferrow.dat", "Det1.Dat", "Det2.Dat", "Det3.Dat", "Ferrow.dat"},
                    {"FERROW.DAT", "det1.dat", "DET2.DAT", "Det3.Dat", "FERROW.DAT"},
                    1},
        ResolveCase{"OnlyAsciiLettersFoldCase",
                    {"D\xC3\x89T1.DAT"},
                    {"D\xC3\xA9t1.Dat"},
                    {"D\xC3\xA9t1.Dat"},
                    1}),
    [](const auto& info) { return std::string(info.param.name); });

// Before, every name missing as spelt listed and sorted the whole directory once more.
TEST(DirectoryNamesOperations, NextDetailNumberListsTheDirectoryOnce) {
    TempDir dir;
    // The names are lower case while generated ones read Det1.Dat, so on a case-sensitive file
    // system none of the 50 is found by its exact spelling and each has to be matched through the
    // listing.
    for (int n = 1; n <= 50; ++n) WriteBytes(dir / ("det" + std::to_string(n) + ".dat"), "x");
    FaultyFileSystem fs;
    LoanDatabase db;
    db.Dir = dir.Path();
    db.Fs = &fs;
    db.LastDetailNo = 0;
    // Numbers 1 to 50 are taken in another letter case, which makes 51 the first free one.
    EXPECT_EQ(NextDetailNumber(db), 51);
    EXPECT_EQ(fs.Calls(FsOp::List), 1);
}

TEST(DirectoryNamesOperations, StartAndReportListTheDirectoryOnceEach) {
    TempDir dir;
    WriteBytes(dir / "FERROW.DAT", DataFileBytes({MakeLoan("One", "Det1.Dat")}));
    // Two lines for a loan of two months: the month number, a comma, the amount padded with
    // blanks, and CR LF. Only month 1 has an amount, 25.
    WriteBytes(
        dir / "det1.dat",
        std::string(" 1,$25.00,             \r\n").append(std::string(" 2,0.0,             \r\n")));
    FaultyFileSystem fs;
    ScriptedPrompter prompter;
    LoanDatabase db;
    db.Dir = dir.Path();
    db.Fs = &fs;
    db.CurrentLoan = MakeLoan("One", "Det1.Dat", 2);
    LoadPrepayments(db, prompter);
    EXPECT_EQ(db.Prepayments(1), 25);
    // The stored name Det1.Dat differs from det1.dat on disk, which costs this operation its one
    // listing.
    EXPECT_EQ(fs.Calls(FsOp::List), 1);

    // A new DirectoryNames stands for a new operation. It is handed to both the reader and
    // LoadPrepayments so that the two share its listing.
    DirectoryNames names(fs, dir.Path());
    LoanDataReader reader;
    std::error_code ec;
    ASSERT_TRUE(reader.Open(names, ec)) << ec.message();
    EXPECT_EQ(reader.Path(), dir / "FERROW.DAT");
    LoanRecord loan;
    ASSERT_TRUE(reader.Read(1, loan, ec));
    // The record on disk was made without stating a term, so it is set to the two months the
    // detail file covers.
    loan.TermMonths = 2;
    EXPECT_EQ(LoadPrepayments(names, loan).table(1), 25);
    // The count runs on from the first operation: one listing there and one here make 2.
    EXPECT_EQ(fs.Calls(FsOp::List), 2) << "one listing for Ferrow.dat and the detail file";

    fs.ClearLog();
    // Taking the difference from this value keeps the check right whether or not ClearLog resets
    // the call counts.
    const int before = fs.Calls(FsOp::List);
    ASSERT_TRUE(OpenLoanDatabase(db, prompter));
    EXPECT_EQ(db.RecordCount, 1);
    EXPECT_EQ(fs.Calls(FsOp::List) - before, 1);
}

// --- LoanDataReader ----------------------------------------------------------------------------

TEST(LoanDataReader, ReadsOnlyTheRecordAskedFor) {
    TempDir dir;
    // A record takes 104 bytes, so the file has 1000 * 104 + 50 = 104,050 bytes, and dividing by
    // 104 gives 1000 with 50 left over.
    WriteBytes(dir / "Ferrow.dat", DataFileBytes(NumberedLoans(1000)) + std::string(50, 'x'));
    FaultyFileSystem fs;
    DirectoryNames names(fs, dir.Path());
    LoanDataReader reader;
    std::error_code ec;
    ASSERT_TRUE(reader.Open(names, ec));
    EXPECT_EQ(reader.RecordCount(), 1000) << "50 bytes of a partial record are no record";
    EXPECT_EQ(fs.Calls(FsOp::Read), 0) << "the count comes from the length";

    LoanRecord loan;
    // Record numbers start at 1, so record 734 begins at byte 733 * 104 = 76,232. One read has to
    // fetch it without passing through the records before it.
    ASSERT_TRUE(reader.Read(734, loan, ec));
    EXPECT_EQ(loan.Title.Trimmed(), "Loan 734");
    EXPECT_EQ(loan.SerialNo, 734);
    EXPECT_EQ(fs.Calls(FsOp::Read), 1);

    // Valid numbers run from 1 to 1000. These are the two values just below, zero and negative,
    // and the first one above; each must also set the error code, not just return false.
    for (std::int32_t n : {0, -1, 1001}) {
        EXPECT_FALSE(reader.Read(n, loan, ec)) << n;
        EXPECT_TRUE(ec) << n;
    }
    std::vector<char> block(3 * kRecordSize);
    // Records 998, 999 and 1000 are the last three, so this range ends exactly at the count.
    EXPECT_TRUE(reader.ReadRecords(998, 3, block.data(), ec));
    // The range would end at 999 + 3 - 1 = 1001. It is refused as a whole although its first two
    // records exist.
    EXPECT_FALSE(reader.ReadRecords(999, 3, block.data(), ec)) << "beyond the count";
    // Opening and reading must leave no other file behind in the directory.
    EXPECT_EQ(FileNames(dir.Path()), std::vector<std::string>{"Ferrow.dat"});
}

TEST(LoanDataReader, AnAbsentFileIsAnEmptyDatabaseAndStaysAbsent) {
    TempDir dir;
    DirectoryNames names(RealFileSystem(), dir.Path());
    LoanDataReader reader;
    std::error_code ec;
    // A missing file is no error: Open succeeds with a count of 0, and the Read of record 1 then
    // fails because it lies beyond that count.
    ASSERT_TRUE(reader.Open(names, ec));
    EXPECT_EQ(reader.RecordCount(), 0);
    LoanRecord loan;
    EXPECT_FALSE(reader.Read(1, loan, ec));
    EXPECT_TRUE(FileNames(dir.Path()).empty());
}

TEST(LoanDataReader, AFileThatCannotBeOpenedIsAnError) {
    TempDir dir;
    WriteBytes(dir / "Ferrow.dat", DataFileBytes(NumberedLoans(2)));
    FaultyFileSystem fs;
    // The file exists with two records, so the injected failure of the first Open must not be
    // mistaken for an absent file, which would pass as an empty database.
    fs.FailNth(FsOp::Open, 1, std::errc::permission_denied);
    DirectoryNames names(fs, dir.Path());
    LoanDataReader reader;
    std::error_code ec;
    EXPECT_FALSE(reader.Open(names, ec));
    // Error codes are equal only if the category matches as well as the value, so the reader has
    // to hand the file system's error on unchanged.
    EXPECT_EQ(ec, std::make_error_code(std::errc::permission_denied));
}

// --- Titles of the Working file ----------------------------------------------------------------

class WorkingTitles : public ::testing::Test {
  protected:
    // Returns void because ASSERT_TRUE leaves the function with a plain return. Each test calls it
    // first, with the number of records it wants in the file.
    void Start(int records) {
        WriteBytes(dir / "Ferrow.dat", DataFileBytes(NumberedLoans(records)));
        db.Dir = dir.Path();
        db.Fs = &fs;
        ASSERT_TRUE(OpenLoanDatabase(db, prompter));
        fs.ClearLog();
    }
    TempDir dir;
    FaultyFileSystem fs;
    ScriptedPrompter prompter;
    // Declared last and so destroyed first, before the file system that db.Fs points to and before
    // the directory goes.
    LoanDatabase db;
};

TEST_F(WorkingTitles, AreReadInBlocksAndLeaveCurrentLoanAlone) {
    Start(20000);
    const int readsBefore = fs.Calls(FsOp::Read);
    const RecordTitles titles = ReadWorkingTitles(db, prompter);
    ASSERT_EQ(titles.Count(), 20000);
    // Titles keep their padding to the 25 characters of the field: 6 for "Loan 1" plus 19 blanks,
    // and below 10 for "Loan 20000" plus 15.
    EXPECT_EQ(titles.Utf8(1), "Loan 1" + std::string(19, ' '));
    EXPECT_EQ(titles.Utf8(20000), "Loan 20000" + std::string(15, ' '));
    // Titles are numbered from 1 like the records; a number outside 1 to Count gives an empty text
    // instead of failing.
    EXPECT_EQ(titles.Utf8(0), "");
    EXPECT_EQ(titles.Utf8(20001), "");
    // The file is 20,000 * 104 = 2,080,000 bytes, so three reads are enough only if a block holds
    // several thousand records.
    EXPECT_LE(fs.Calls(FsOp::Read) - readsBefore, 3) << "20,000 records in blocks, not one by one";
    // Opening the database left record 1 in CurrentLoan, and reading the titles must not use it as
    // a buffer.
    EXPECT_EQ(db.CurrentLoan.Title.Trimmed(), "Loan 1");
    EXPECT_TRUE(prompter.questions.empty());
}

TEST_F(WorkingTitles, AFailingReadIsRetriedABoundedNumberOfTimes) {
    Start(3);
    // The fault hits the first read, so no title has been gathered when the question is asked; it
    // lasts until Heal removes it below.
    fs.Arm(FaultyFileSystem::Fault{FsOp::Read, 1, std::errc::io_error, false, false, true, {}});
    ScriptedPrompter retrying(Answer::Yes);  // "Internal disk error." answered Yes: pass on
    const RecordTitles none = ReadWorkingTitles(db, retrying);
    EXPECT_EQ(none.Count(), 0);
    EXPECT_EQ(retrying.questions.size(), 1u);

    ScriptedPrompter alwaysRetry(Answer::Retry);
    fs.Heal();
    // No fault is armed now. The count promises five records while the file holds three, so the
    // read of record 4 fails however often it is repeated.
    db.RecordCount = 5;  // two records beyond the end of the file
    const RecordTitles partial = ReadWorkingTitles(db, alwaysRetry);
    EXPECT_EQ(partial.Count(), 3) << "the titles before the bad record are kept";
    // The prompter would answer Retry forever, so only the limit ends the loop, after
    // kDiskRetryLimit questions.
    EXPECT_EQ(alwaysRetry.questions.size(), static_cast<std::size_t>(kDiskRetryLimit));
}

TEST(RecordTitlesText, StoredBytesComeOutAsUtf8) {
    LoanRecord loan = MakeLoan("Caf\xC3\xA9 \xE2\x82\xAC");
    // In UTF-8 é takes two bytes; in the stored title it is the single byte E9 at index 3. Without
    // this check the conversion back could pass with nothing converted.
    ASSERT_EQ(loan.Title.Bytes()[3], '\xE9');
    const RecordBytes bytes = EncodeRecord(loan);
    RecordTitles titles;
    titles.AppendRecords(bytes.data(), 1);
    // Six characters are stored as six bytes, leaving 25 - 6 = 19 blanks, although the same text
    // takes nine bytes in UTF-8.
    EXPECT_EQ(titles.Utf8(1), "Caf\xC3\xA9 \xE2\x82\xAC" + std::string(19, ' '));
}

// --- The settings file -------------------------------------------------------------------------

struct SettingsCase {
    const char* name;
    std::string content;
    // No value means the key is absent or holds something that is not text; an empty string means
    // the key is there with nothing after the equals sign.
    std::optional<std::string> owner;
};

class SettingsFileTest : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(SettingsFileTest, ReadsTheOwnerAsQSettingsWould) {
    TempDir dir;
    WriteBytes(dir / "Ferrowick.conf", GetParam().content);
    EXPECT_EQ(ReadSettingsValue(RealFileSystem(), dir / "Ferrowick.conf", "owner"),
              GetParam().owner);
}

// An escape such as \x20ac ends at the first character that is no hex digit, here the blank, and
// gives U+20AC, the bytes E2 82 AC. An unquoted comma makes a list, which is not text, while
// quotes keep commas and outer blanks. %6F is the letter o, so %6Fwner is the key owner. Lines
// before any section count as [General], whereas [%General] is a separate group.
INSTANTIATE_TEST_SUITE_P(
    Ini, SettingsFileTest,
    ::testing::Values(
        SettingsCase{"Plain", "[General]\nowner=Jane Doe\n", "Jane Doe"},
        SettingsCase{"CrLfLines", "[General]\r\ncalc=x\r\nowner=Jane\r\n", "Jane"},
        SettingsCase{"BlanksAroundAreNotPart", "[General]\nowner =  Jane Doe  \n", "Jane Doe"},
        SettingsCase{"QuotesKeepBlanksAndCommas", "[General]\nowner=\"  Smith, Jane \"\n",
                     "  Smith, Jane "},
        SettingsCase{"Escapes", "[General]\nowner=a\\tb\\\\c\\\"d\\ne\n", "a\tb\\c\"d\ne"},
        SettingsCase{"HexEscapeIsOneCharacter", "[General]\nowner=\\x20ac 5\n", "\xE2\x82\xAC 5"},
        SettingsCase{"Utf8AsIs", "[General]\nowner=Jos\xC3\xA9\n", "Jos\xC3\xA9"},
        SettingsCase{"DoubledAtIsOneAt", "[General]\nowner=@@home\n", "@home"},
        SettingsCase{"AtStringIsText", "[General]\nowner=@String(x)\n", "x"},
        SettingsCase{"OtherTypeIsNoText", "[General]\nowner=@Variant(\\0\\0\\0\\x7f)\n",
                     std::nullopt},
        SettingsCase{"ListIsNoText", "[General]\nowner=a, b\n", std::nullopt},
        SettingsCase{"SemicolonStartsAComment", "[General]\nowner=Jane ; set by hand\n", "Jane"},
        SettingsCase{"CommentLine", "[General]\n;owner=Old\nowner=New\n", "New"},
        SettingsCase{"LaterLineWins", "[General]\nowner=Old\nowner=New\n", "New"},
        SettingsCase{"EmptyValue", "[General]\nowner=\n", ""},
        SettingsCase{"BeforeAnySectionIsGeneral", "owner=Top\n[Other]\nowner=No\n", "Top"},
        SettingsCase{"OtherSectionIgnored", "[Other]\nowner=No\n[General]\nowner=Yes\n", "Yes"},
        SettingsCase{"GroupNamedGeneralIsNotGeneral", "[%General]\nowner=No\n", std::nullopt},
        SettingsCase{"KeyInAGroupIsAnotherKey", "[General]\nsub\\owner=No\n", std::nullopt},
        SettingsCase{"PercentEscapedKey", "[General]\n%6Fwner=Yes\n", "Yes"},
        SettingsCase{"AbsentKey", "[General]\ncalc=x\n", std::nullopt},
        SettingsCase{"EmptyFile", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsFile, AnAbsentFileHasNoValue) {
    TempDir dir;
    // An absent file gives the same answer as an absent key, so a caller need not check for the
    // file first.
    EXPECT_EQ(ReadSettingsValue(RealFileSystem(), dir / "Ferrowick.conf", "owner"), std::nullopt);
}

}  // namespace
}  // namespace ferrow::testing
