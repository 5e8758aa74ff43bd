// Prepayment detail files: the writer, the field-stream reader, their round trip, building a
// fresh file, loading Prepayments, and names from a data file that must not be followed.
#include <gtest/gtest.h>

#include <cerrno>

#include "faulty_filesystem.h"
#include "report_check.h"
#include "scripted_prompter.h"
#include "storage/database.h"
#include "storage/datafiles.h"
#include "storage/detailfile.h"
#include "storage/filesystem.h"
#include "storage/prepayments.h"
#include "storage_fixture.h"
#include "text/textconv.h"
#include "text/textfields.h"

namespace ferrow {
namespace {

using testing::ReadBytes;
using testing::ScriptedPrompter;
using testing::TempDir;
using testing::WriteBytes;

// Thirteen blanks, the comment a freshly built line carries. The writer puts them out without
// quotes, unlike " pad ", and the reader drops blanks around unquoted fields, so this comment
// comes back empty.
const std::string k13 = std::string(13, ' ');

// --- Writing lines -------------------------------------------------------------------------

struct FormatCase {
    // Becomes the suffix of the test's name, so it has to be unique in the suite and hold only
    // characters that googletest accepts in names.
    const char* name;
    int number;
    std::string amount;
    std::string comment;
    std::string line;
};

class DetailLineFormat : public ::testing::TestWithParam<FormatCase> {};

// Compares the whole line byte for byte, the leading blank and the CR LF included, because the
// reader's cases below build on this exact layout.
TEST_P(DetailLineFormat, WritesTheLine) {
    const auto& c = GetParam();
    EXPECT_REPORT_TEXT(c.line, FormatDetailLine(c.number, c.amount, c.comment));
}

// The amount goes out unquoted, so its thousands commas must go or the reader would see extra
// fields: $1,234,567.00 becomes $1234567.00. A comment keeps its commas and gains quotes instead,
// with inner quotes doubled. CR and LF are replaced one for one, which is why "a\r\nb" ends up
// with two blanks and "a\nb" with one.
INSTANTIATE_TEST_SUITE_P(
    Storage, DetailLineFormat,
    ::testing::Values(
        FormatCase{"Fresh", 1, "0.0", std::string(13, ' '), " 1,0.0,             \r\n"},
        FormatCase{"Masked", 7, "$250.00", "bonus", " 7,$250.00,bonus\r\n"},
        FormatCase{"Zero", 8, "$.00", "", " 8,$.00,\r\n"},
        FormatCase{"ThousandsCommaDropped", 12, "$1,500.00", "", " 12,$1500.00,\r\n"},
        FormatCase{"Millions", 13, "$1,234,567.00", "x", " 13,$1234567.00,x\r\n"},
        FormatCase{"CommentWithComma", 3, "$.00", "roof, gutters", " 3,$.00,\"roof, gutters\"\r\n"},
        FormatCase{"CommentWithQuotes", 4, "$5.00", "the \"big\" one",
                   " 4,$5.00,\"the \"\"big\"\" one\"\r\n"},
        FormatCase{"CommentWithOuterBlanks", 5, "$5.00", " pad ", " 5,$5.00,\" pad \"\r\n"},
        FormatCase{"LineBreaksBecomeBlanks", 6, "$5.00", "a\r\nb", " 6,$5.00,a  b\r\n"},
        FormatCase{"BareLineFeedBecomesABlank", 6, "$5.00", "a\nb", " 6,$5.00,a b\r\n"},
        FormatCase{"BareCarriageReturnBecomesABlank", 6, "$5.00", "a\rb", " 6,$5.00,a b\r\n"},
        FormatCase{"NumberThreeSixty", 360, "0.0", std::string(13, ' '),
                   " 360,0.0,             \r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Reading files -------------------------------------------------------------------------

struct ReadCase {
    const char* name;
    // Raw bytes of the file, in Windows-1252; the expected fields in lines are UTF-8.
    std::string content;
    std::vector<DetailLine> lines;
};

class DetailFileRead : public ::testing::TestWithParam<ReadCase> {};

// Writes the bytes untouched and reads them with the limit at 360, well above what these cases
// hold, so the limit plays no part in the result.
TEST_P(DetailFileRead, ReadsTheFields) {
    TempDir dir;
    WriteBytes(dir / "Det1.Dat", GetParam().content);
    std::error_code ec;
    auto lines = ReadDetailFile(RealFileSystem(), dir / "Det1.Dat", 360, ec);
    // Stops here on failure, since the next line dereferences the result.
    ASSERT_TRUE(lines) << ec.message();
    EXPECT_EQ(*lines, GetParam().lines);
}

// Fields are taken in threes from one stream, and a line end merely closes a field. In
// UnquotedCommaShiftsFields the first triple is 1, $1, 500.00; "note" then starts the second,
// which takes 2 and $.00 from the next line, and the empty field left over is too little for a
// third. A last group with fewer than three fields is dropped, as in IncompleteLastLine, and blank
// lines add no fields. Quotes protect commas and outer blanks, and a doubled quote stands for one.
INSTANTIATE_TEST_SUITE_P(
    Storage, DetailFileRead,
    ::testing::Values(
        ReadCase{"CrLf",
                 " 1,0.0,             \r\n 2,$250.00,x\r\n",
                 {{"1", "0.0", ""}, {"2", "$250.00", "x"}}},
        ReadCase{"Lf", " 1,0.0,\n 2,$5.00,y\n", {{"1", "0.0", ""}, {"2", "$5.00", "y"}}},
        ReadCase{
            "NoFinalLineEnd", " 1,0.0,a\r\n 2,$5.00,b", {{"1", "0.0", "a"}, {"2", "$5.00", "b"}}},
        ReadCase{"BlanksAroundFieldsDropped",
                 "  3 ,  $7.00  ,  two words  \r\n",
                 {{"3", "$7.00", "two words"}}},
        ReadCase{"Quoted",
                 " 4,\"$1,500.00\",\"a, \"\"b\"\" c\"\r\n",
                 {{"4", "$1,500.00", "a, \"b\" c"}}},
        ReadCase{"QuotedKeepsBlanks", " 5,$.00,\"  x  \"\r\n", {{"5", "$.00", "  x  "}}},
        // The old writer's thousands comma splits the amount; the fields then shift.
        ReadCase{"UnquotedCommaShiftsFields",
                 " 1,$1,500.00,note\r\n 2,$.00,\r\n",
                 {{"1", "$1", "500.00"}, {"note", "2", "$.00"}}},
        ReadCase{"FieldsSpreadOverLines",
                 " 1,0.0\r\nlate\r\n 2,0.0,x\r\n",
                 {{"1", "0.0", "late"}, {"2", "0.0", "x"}}},
        ReadCase{"EmptyLinesSkipped",
                 "\r\n 1,0.0,a\r\n\r\n   \r\n 2,0.0,b\r\n\r\n",
                 {{"1", "0.0", "a"}, {"2", "0.0", "b"}}},
        ReadCase{"IncompleteLastLine", " 1,0.0,a\r\n 2,0.0", {{"1", "0.0", "a"}}},
        ReadCase{
            "Windows1252", " 1,$.00,caf\xE9 \x80\r\n", {{"1", "$.00", "caf\xC3\xA9 \xE2\x82\xAC"}}},
        ReadCase{"Empty", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The file has 400 lines, more than a detail file may hold, so both bounds show: the caller's
// limit when it is smaller, and the reader's own ceiling of 360 when the caller asks for 100000.
TEST(StorageDetail, ReaderStopsAtTheLimit) {
    TempDir dir;
    std::string content;
    for (int i = 1; i <= 400; ++i) content += " " + std::to_string(i) + ",0.0," + k13 + "\r\n";
    WriteBytes(dir / "d", content);
    std::error_code ec;
    EXPECT_EQ(ReadDetailFile(RealFileSystem(), dir / "d", 12, ec)->size(), 12u);
    EXPECT_EQ(ReadDetailFile(RealFileSystem(), dir / "d", 360, ec)->size(), 360u);
    EXPECT_EQ(ReadDetailFile(RealFileSystem(), dir / "d", 100000, ec)->size(), 360u);
}

// The result is empty and ec tells why. An existing file without content is different: it gives a
// valid list with no lines.
TEST(StorageDetail, MissingFileIsAnError) {
    TempDir dir;
    std::error_code ec;
    EXPECT_FALSE(ReadDetailFile(RealFileSystem(), dir / "none", 360, ec));
    EXPECT_EQ(ec, std::errc::no_such_file_or_directory);
}

// What the detail editor writes reads back as written: amounts to the same value, comments
// exactly, Windows-1252 characters included.
TEST(StorageDetail, RoundTrip) {
    // The comments are picked to need quoting or conversion: commas, inner quotes, a comment that
    // is itself quoted, outer blanks, accented letters and a lone comma. Row 8 is the line of a
    // fresh file.
    const std::vector<DetailLine> written = {
        {"1", "$.00", ""},
        {"2", "$250.00", "bonus"},
        {"3", "$1,500.00", "roof, gutters and paint"},
        {"4", "$12,000.00", "the \"big\" one"},
        {"5", "$9,999.00", "\"quoted\""},
        {"6", "$5.00", "caf\xC3\xA9, cr\xC3\xA8me"},
        {"7", "$5.00", " leading and trailing "},
        {"8", "0.0", k13},
        {"9", "$5.00", ","},
    };
    TempDir dir;
    std::error_code ec;
    ASSERT_TRUE(WriteDetailFile(RealFileSystem(), dir / "Det1.Dat", written, ec)) << ec.message();
    // The writer must not leave a temporary file beside the finished one.
    EXPECT_EQ(testing::FileNames(dir.Path()), std::vector<std::string>{"Det1.Dat"});
    auto read = ReadDetailFile(RealFileSystem(), dir / "Det1.Dat", 360, ec);
    ASSERT_TRUE(read);
    // The loop below indexes both lists by position, so a difference in length has to end the test
    // first.
    ASSERT_EQ(read->size(), written.size());
    for (std::size_t i = 0; i < written.size(); ++i) {
        const DetailLine& w = written[i];
        const DetailLine& r = (*read)[i];
        EXPECT_EQ(r.number, w.number);
        // The texts may differ where the values do not: "$1,500.00" is written and read back as
        // "$1500.00". The comparison therefore goes through the numeric value.
        EXPECT_EQ(NumericValue(NumericChars(r.amount)), NumericValue(NumericChars(w.amount))) << i;
        EXPECT_EQ(r.amount.find(','), std::string::npos);
        // The exception is the comment of thirteen blanks, which the reader trims to nothing.
        EXPECT_EQ(r.comment, w.comment == k13 ? "" : w.comment) << i;
    }
    // é is one byte in the file.
    EXPECT_NE(ReadBytes(dir / "Det1.Dat").find("caf\xE9, cr\xE8me"), std::string::npos);
}

// Of 400 lines the first 360 are kept and the rest are dropped without an error. The check on the
// ending shows that it is the tail that goes.
TEST(StorageDetail, WriterKeepsAtMost360Lines) {
    std::vector<DetailLine> lines;
    for (int i = 1; i <= 400; ++i) lines.push_back({std::to_string(i), "0.0", "x"});
    TempDir dir;
    std::error_code ec;
    ASSERT_TRUE(WriteDetailFile(RealFileSystem(), dir / "d", lines, ec));
    std::string content = ReadBytes(dir / "d");
    EXPECT_EQ(std::count(content.begin(), content.end(), '\n'), 360);
    EXPECT_TRUE(content.ends_with(" 360,0.0,x\r\n"));
}

// Fails the first call of one kind in each pass, up to the final rename. The old content must
// survive and the listing must show no leftover temporary file. The passes share one directory, so
// each relies on the one before having left "old" in place.
TEST(StorageDetail, FailedWriteLeavesTheOldFile) {
    TempDir dir;
    WriteBytes(dir / "Det1.Dat", "old");
    for (testing::FsOp op : {testing::FsOp::Open, testing::FsOp::Write, testing::FsOp::Sync,
                             testing::FsOp::Close, testing::FsOp::Rename}) {
        // A new file system for each pass, so that no count or armed failure carries over from the
        // last one.
        testing::FaultyFileSystem fs;
        fs.FailNth(op, 1, std::errc::no_space_on_device);
        std::error_code ec;
        EXPECT_FALSE(WriteDetailFile(fs, dir / "Det1.Dat", {{"1", "0.0", "x"}}, ec))
            << FsOpName(op);
        EXPECT_EQ(ec, std::errc::no_space_on_device);
        EXPECT_EQ(ReadBytes(dir / "Det1.Dat"), "old") << FsOpName(op);
        EXPECT_EQ(testing::FileNames(dir.Path()), std::vector<std::string>{"Det1.Dat"})
            << FsOpName(op);
    }
}

// A write that takes fewer bytes than asked is not an error; the rest must be sent again. With the
// first two calls cut short, the line needs at least a third.
TEST(StorageDetail, ShortWritesAreCompleted) {
    TempDir dir;
    testing::FaultyFileSystem fs;
    fs.ShortWriteNth(1);
    fs.ShortWriteNth(2);
    std::error_code ec;
    ASSERT_TRUE(WriteDetailFile(fs, dir / "d", {{"1", "$5.00", "abcdef"}}, ec));
    EXPECT_EQ(ReadBytes(dir / "d"), " 1,$5.00,abcdef\r\n");
    EXPECT_GE(fs.Calls(testing::FsOp::Write), 3);
}

// --- Building a fresh file ---------------------------------------------------------------------

struct DbInDir {
    // Declared before db, so that db is destroyed first, while its directory object still exists.
    TempDir dir;
    ScriptedPrompter prompter;
    LoanDatabase db;
    DbInDir() { db.Dir = dir.Path(); }
    // Sets the current loan in memory only. No detail file is created, so a test decides for
    // itself whether one exists.
    void Loan(const std::string& file, std::int16_t term) {
        db.CurrentLoan = testing::MakeLoan("L", file, term);
    }
};

// Building writes one line per month of the term, numbered from 1, and says nothing on success.
TEST(StorageDetail, FreshFileForThreeMonths) {
    DbInDir t;
    t.Loan("Det1.Dat", 3);
    ASSERT_TRUE(BuildPrepaymentFile(t.db, t.prompter));
    EXPECT_REPORT_TEXT(testing::CrLfLines({" 1,0.0,             ", " 2,0.0,             ",
                                           " 3,0.0,             "}),
                       ReadBytes(t.dir / "Det1.Dat"));
    EXPECT_TRUE(t.prompter.messages.empty());
}

TEST(StorageDetail, FreshFileFor360Months) {
    DbInDir t;
    t.Loan("Det1.Dat", 360);
    t.db.Prepayments.Set(5, 99);  // loading the fresh file clears what was there
    ASSERT_TRUE(BuildPrepaymentFile(t.db, t.prompter));
    std::string content = ReadBytes(t.dir / "Det1.Dat");
    EXPECT_EQ(std::count(content.begin(), content.end(), '\n'), 360);
    EXPECT_TRUE(content.ends_with("\r\n 360,0.0,             \r\n"));
    EXPECT_EQ(t.db.Prepayments, PrepaymentTable{});
    EXPECT_TRUE(t.prompter.messages.empty());
}

// The term is a signed 16-bit value from a record and may be anything. It is clamped to 0..360 for
// the line count: 361 and 32767 give 360 lines, while 0 and the negative terms give none and still
// count as success.
TEST(StorageDetail, FreshFileForLongAndDamagedTerms) {
    struct Case {
        std::int16_t term;
        long lines;
    } cases[] = {{361, 360}, {32767, 360}, {0, 0}, {-5, 0}, {-32768, 0}};
    for (const auto& c : cases) {
        DbInDir t;
        t.Loan("Det1.Dat", c.term);
        ASSERT_TRUE(BuildPrepaymentFile(t.db, t.prompter)) << c.term;
        std::string content = ReadBytes(t.dir / "Det1.Dat");
        EXPECT_EQ(std::count(content.begin(), content.end(), '\n'), c.lines) << c.term;
        EXPECT_TRUE(t.prompter.messages.empty()) << c.term;
    }
}

// The message ends in the errno value of the failed call, 28 being "no space left on device" on
// Linux. The faulty file system is declared before the database that points to it, so it outlives
// it.
TEST(StorageDetail, BuildReportsTheErrorNumber) {
    testing::FaultyFileSystem fs;
    DbInDir t;
    t.db.Fs = &fs;
    t.Loan("Det1.Dat", 12);
    fs.FailNth(testing::FsOp::Write, 1, std::errc::no_space_on_device);
    EXPECT_FALSE(BuildPrepaymentFile(t.db, t.prompter));
    EXPECT_EQ(t.prompter.MessageTexts(),
              std::vector<std::string>{"Problem with writing out detail file..ERR Code: 28"});
    // A failed build must not leave a partial file, which a later load would take as a short but
    // valid one.
    EXPECT_FALSE(std::filesystem::exists(t.dir / "Det1.Dat"));
}

// --- Loading Prepayments -----------------------------------------------------------------------

struct AmountCase {
    // Put into the line as it stands, so an amount with a comma has to bring its own quotes.
    const char* amount;
    std::int32_t loaded;
};

// Ties go to the even neighbour: 12.5 loads as 12 and 13.5 as 14, 0.5 as 0 and 1.5 as 2. A minus
// sign is ignored, text without digits counts as zero, and a value too large for 32 bits stops at
// 2147483647.
TEST(StorageDetail, LoadsAmountsRoundedHalfToEven) {
    const AmountCase cases[] = {
        {"$250.00", 250},
        {"0.0", 0},
        {"12.5", 12},
        {"13.5", 14},
        {"$.00", 0},
        {"$1500.00", 1500},
        {"\"$1,500.00\"", 1500},
        {"-5", 5},
        {"", 0},
        {"abc", 0},
        {"2.4999", 2},
        {"0.5", 0},
        {"1.5", 2},
        {"99999999999", 2147483647},
    };
    DbInDir t;
    std::string content;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        content += " " + std::to_string(i + 1) + "," + cases[i].amount + ",c\r\n";
    WriteBytes(t.dir / "Det1.Dat", content);
    // The term equals the number of cases, so the load reaches the last line and finds none
    // missing.
    t.Loan("Det1.Dat", static_cast<std::int16_t>(std::size(cases)));
    LoadPrepayments(t.db, t.prompter);
    EXPECT_TRUE(t.prompter.messages.empty());
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(t.db.Prepayments(static_cast<int>(i + 1)), cases[i].loaded) << cases[i].amount;
}

TEST(StorageDetail, TenLinesForATwelveMonthLoan) {
    DbInDir t;
    std::string content;
    for (int i = 1; i <= 10; ++i)
        content += " " + std::to_string(i) + ",$" + std::to_string(i * 10) + ".00,\r\n";
    WriteBytes(t.dir / "Det1.Dat", content);
    t.Loan("Det1.Dat", 12);
    // A leftover from an earlier loan in a month the file does not cover. The load has to clear
    // it, not just overwrite the ten months it reads.
    t.db.Prepayments.Set(11, 7);
    LoadPrepayments(t.db, t.prompter);
    // The file is there, only shorter than the term: used as it is, and nothing is said.
    EXPECT_TRUE(t.prompter.messages.empty()) << t.prompter.MessageTexts().front();
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(t.db.Prepayments(i), i * 10);
    EXPECT_EQ(t.db.Prepayments(11), 0);
    EXPECT_EQ(t.db.Prepayments(12), 0);
}

TEST(StorageDetail, FileBuiltFor120MonthsLoadedFor180) {
    DbInDir t;
    t.Loan("Det7.Dat", 120);
    ASSERT_TRUE(BuildPrepaymentFile(t.db, t.prompter));
    // Only the term changes; the file keeps its 120 lines. Month 150 then lies inside the term but
    // past the end of the file, so its old value must become zero.
    t.db.CurrentLoan.TermMonths = 180;
    std::string content = ReadBytes(t.dir / "Det7.Dat");
    EXPECT_EQ(std::count(content.begin(), content.end(), '\n'), 120);
    t.db.Prepayments.Set(150, 9);
    LoadPrepayments(t.db, t.prompter);
    EXPECT_TRUE(t.prompter.MessageTexts().empty());
    EXPECT_EQ(t.db.Prepayments(150), 0);
    EXPECT_EQ(ReadBytes(t.dir / "Det7.Dat"), content);  // loading never rewrites it
}

// The table is cleared even though there is nothing to load, so the previous loan's amounts can't
// show up under this one. The message holds the name at its full stored width: "Det3.Dat" is
// followed by four padding blanks and then the message's own blank.
TEST(StorageDetail, MissingFileLeavesEverythingZero) {
    DbInDir t;
    t.Loan("Det3.Dat", 12);
    t.db.Prepayments.Set(1, 5);
    LoadPrepayments(t.db, t.prompter);
    EXPECT_EQ(t.prompter.MessageTexts(),
              std::vector<std::string>{"File Det3.Dat     can not be found?? "});
    EXPECT_EQ(t.db.Prepayments, PrepaymentTable{});
}

TEST(StorageDetail, TermsBeyond360CountZero) {
    DbInDir t;
    std::string content;
    for (int i = 1; i <= 400; ++i) content += " " + std::to_string(i) + ",1.0,\r\n";
    WriteBytes(t.dir / "Det1.Dat", content);
    for (std::int16_t term : {360, 361, 400, 32767}) {
        t.Loan("Det1.Dat", term);
        // This overload returns the table and an optional message instead of changing the database
        // and prompting.
        PrepaymentLoad load = LoadPrepayments(RealFileSystem(), t.dir.Path(), t.db.CurrentLoan);
        EXPECT_FALSE(load.message) << term;
        EXPECT_EQ(load.table(360), 1);
        // Asking for a month past the table's end is allowed and gives zero.
        EXPECT_EQ(load.table(361), 0);
    }
    // With no months to load the table stays zero and there is no message, although the file
    // exists and has amounts.
    for (std::int16_t term : {0, -1, -32768}) {
        t.Loan("Det1.Dat", term);
        PrepaymentLoad load = LoadPrepayments(RealFileSystem(), t.dir.Path(), t.db.CurrentLoan);
        EXPECT_FALSE(load.message) << term;
        EXPECT_EQ(load.table, PrepaymentTable{}) << term;
    }
}

// Loading, building and deleting must all resolve the name in the same way. If building did not, a
// case-sensitive file system would end up with both DET1.DAT and Det1.Dat, and a later load could
// pick the wrong one.
TEST(StorageDetail, NamesAreFoundWithoutRegardToCase) {
    DbInDir t;
    WriteBytes(t.dir / "DET1.DAT", " 1,$8.00,\r\n");
    t.Loan("Det1.Dat", 1);
    LoadPrepayments(t.db, t.prompter);
    EXPECT_TRUE(t.prompter.messages.empty());
    EXPECT_EQ(t.db.Prepayments(1), 8);

    // Rewrites the file found under its existing spelling instead of creating a second one.
    ASSERT_TRUE(BuildPrepaymentFile(t.db, t.prompter));
    EXPECT_EQ(testing::FileNames(t.dir.Path()), std::vector<std::string>{"DET1.DAT"});
    EXPECT_EQ(ReadBytes(t.dir / "DET1.DAT"), " 1,0.0," + k13 + "\r\n");

    DeletePrepaymentFile(t.db);
    EXPECT_TRUE(testing::FileNames(t.dir.Path()).empty());
}

// Deleting is silent when the file is already gone, so callers need not check first.
TEST(StorageDetail, DeleteIgnoresAMissingFile) {
    DbInDir t;
    t.Loan("Det1.Dat", 1);
    DeletePrepaymentFile(t.db);
    EXPECT_TRUE(t.prompter.messages.empty());
}

// A name read from a data file that is not a plain name of the data directory is never
// opened, created or deleted.
TEST(StorageDetail, UnsafeNamesAreNeverFollowed) {
    // Covers parent paths, both kinds of separator, a drive prefix, the dot names and control
    // characters. The name with a NUL is built with its length, 6, because a plain literal would
    // end at "Det1". Passed on as a C string it would open the real file Det1 created below.
    const std::string names[] = {
        "../victim.dat",           "sub/victim", "sub\\victim", "C:victim.dat", "..", ".", "",
        std::string("Det1\0x", 6), "a\tb"};
    for (const std::string& name : names) {
        // The data directory sits one level down, so that "../victim.dat" points at a file still
        // inside the temporary tree.
        TempDir root;
        std::filesystem::create_directory(root / "data");
        std::filesystem::create_directory(root / "data" / "sub");
        // The victims hold a valid line with an amount of 9. If a name were followed, month 1
        // would load as 9 instead of 0.
        WriteBytes(root / "victim.dat", " 1,$9.00,\r\n");
        WriteBytes(root / "data" / "sub" / "victim", " 1,$9.00,\r\n");
        WriteBytes(root / "data" / "Det1", " 1,$9.00,\r\n");
        ScriptedPrompter prompter;
        LoanDatabase db;
        db.Dir = root / "data";
        db.CurrentLoan = testing::MakeLoan("L", "", 1);
        db.CurrentLoan.PrepayFileName.Assign(name);

        LoadPrepayments(db, prompter);
        EXPECT_EQ(db.Prepayments(1), 0) << name;
        ASSERT_EQ(prompter.messages.size(), 1u) << name;
        EXPECT_EQ(prompter.messages[0].text,
                  "File " + db.CurrentLoan.PrepayFileName.Utf8() + " can not be found?? ");

        // Drops the load's message so that the next check sees only what building reports.
        prompter.Clear();
        EXPECT_FALSE(BuildPrepaymentFile(db, prompter)) << name;
        // A refused name is reported like a failed write, with errno 22, "invalid argument" on
        // Linux.
        EXPECT_EQ(prompter.MessageTexts(),
                  std::vector<std::string>{"Problem with writing out detail file..ERR Code: 22"});

        DeletePrepaymentFile(db);
        EXPECT_EQ(ReadBytes(root / "victim.dat"), " 1,$9.00,\r\n") << name;
        EXPECT_EQ(ReadBytes(root / "data" / "sub" / "victim"), " 1,$9.00,\r\n") << name;
        EXPECT_EQ(ReadBytes(root / "data" / "Det1"), " 1,$9.00,\r\n") << name;
        // The listing also catches a file newly created under one of these names, which the
        // content checks above would miss.
        EXPECT_EQ(testing::FileNames(root / "data"), (std::vector<std::string>{"Det1", "sub"}))
            << name;
    }
}

// Blanks and single dots inside a name are fine. Separators of either platform and a colon are
// refused wherever the tests run, and so is "..x", although it does not lead to the parent
// directory.
TEST(StorageDetail, IsPlainFileName) {
    for (const char* good : {"Det1.Dat", "DET32767.DAT", "x", "my file.txt", "a.b.c"})
        EXPECT_TRUE(IsPlainFileName(good)) << good;
    for (const char* bad :
         {"", ".", "..", "../x", "..x", "a/b", "/etc/passwd", "a\\b", "C:x", "c:\\x", "x:"})
        EXPECT_FALSE(IsPlainFileName(bad)) << bad;
}

// A damaged record may name one of the program's own files as its detail file.
TEST(StorageDetail, OwnFilesAreNotDetailFiles) {
    // These names have no separators or dot tricks, so being plain is not enough to refuse them.
    // They are matched without regard to case, and the temporary copy of qfen.ptr is covered too.
    for (const char* name : {"Ferrow.dat", "FERROW.TMP", "qfen.ptr", "Qfen.Ptr.tmp"}) {
        DbInDir t;
        WriteBytes(t.dir / name, "precious");
        t.Loan(name, 3);
        EXPECT_FALSE(BuildPrepaymentFile(t.db, t.prompter)) << name;
        // Deleting gives no result, so the file's content afterwards is the proof that the name
        // was refused.
        DeletePrepaymentFile(t.db);
        EXPECT_EQ(ReadBytes(t.dir / name), "precious") << name;
    }
}

}  // namespace
}  // namespace ferrow
