// The Loan record on disk: byte offsets against a hand-made record, the fixed texts, Money,
// record counts of data files, and generated detail file names.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "scripted_prompter.h"
#include "storage/database.h"
#include "storage/filesystem.h"
#include "storage/loandatafile.h"
#include "storage/recordfile.h"
#include "storage_fixture.h"

namespace ferrow {
namespace {

using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// "4E 61 BC 00" -> the four bytes.
std::string Hex(const std::string& text) {
    std::istringstream in(text);
    std::string out;
    // An integer makes the stream parse a whole hex number; with a char type it would take a
    // single character such as the 4 of 4E.
    unsigned int byte;
    while (in >> std::hex >> byte) out += static_cast<char>(byte);
    return out;
}

// One field as it lies on disk. The offset is written out although it follows from the fields
// before it, so that the two can be checked against each other.
struct FieldBytes {
    std::size_t offset;
    std::string bytes;
};

// A record assembled by hand, field by field at the offsets of the file layout.
RecordBytes HandMadeRecord() {
    // Numbers are stored low byte first and amounts as ten-thousandths: 1234.5678 is 12345678, hex
    // BC614E, and so 4E 61 BC. Likewise 360 is hex 168, stored as 68 01. The entries must stay in
    // offset order for the gap check below.
    const std::vector<FieldBytes> fields = {
        {0, Hex("01 00 00 00")},               // SerialNo 1
        {4, "Home" + std::string(21, ' ')},    // Title
        {29, Hex("4E 61 BC 00 00 00 00 00")},  // Principal 1234.5678
        {37, Hex("00 00 F0 40")},              // AnnualRate 7.5
        {41, Hex("68 01")},                    // TermMonths 360
        {43, Hex("03 00")},                    // StartMonth 3
        {45, Hex("17 00")},                    // StartYearIndex 23
        {47, "Note" + std::string(21, ' ')},   // Comments
        {72, Hex("40 42 0F 00 00 00 00 00")},  // FixedPrepayment 100
        {80, Hex("02 00")},                    // FixedPrepayFrom 2
        {82, Hex("05 00")},                    // FixedPrepayTo 5
        {84, Hex("C0 B6 83 00 00 00 00 00")},  // MonthlyPayment 863.20
        {92, "Det1.Dat    "},                  // PrepayFileName
    };
    RecordBytes bytes;
    bytes.fill('\xAA');  // any byte a field does not cover shows up as a gap
    std::size_t covered = 0;
    for (const auto& f : fields) {
        // Each field has to begin where the last one ended: Title at 4 with 25 bytes ends at 29,
        // where Principal begins. EXPECT is used because ASSERT cannot stand in a function that
        // returns a value.
        EXPECT_EQ(f.offset, covered) << "fields must follow each other without gaps";
        std::copy(f.bytes.begin(), f.bytes.end(),
                  bytes.begin() + static_cast<std::ptrdiff_t>(f.offset));
        covered = f.offset + f.bytes.size();
    }
    // The last field begins at 92 and has 12 bytes, which makes 104 for the whole record.
    EXPECT_EQ(covered, kRecordSize);
    return bytes;
}

// The same record as values. It must be changed together with HandMadeRecord, since the encode and
// decode tests compare one with the other.
LoanRecord HandMadeLoan() {
    LoanRecord r;
    r.SerialNo = 1;
    r.Title.Assign("Home");
    r.Principal = Money::FromTicks(12345678);
    r.AnnualRate = 7.5f;
    r.TermMonths = 360;
    r.StartMonth = 3;
    r.StartYearIndex = 23;
    r.Comments.Assign("Note");
    // 100 whole units are 1,000,000 ticks, hex F4240, the bytes 40 42 0F of the hand-made record.
    r.FixedPrepayment = Money::FromUnits(100);
    r.FixedPrepayFrom = 2;
    r.FixedPrepayTo = 5;
    r.MonthlyPayment = Money::FromTicks(8632000);
    r.PrepayFileName.Assign("Det1.Dat");
    return r;
}

TEST(StorageRecord, EncodesEveryFieldAtItsOffset) {
    RecordBytes want = HandMadeRecord();
    RecordBytes got = EncodeRecord(HandMadeLoan());
    // Comparing byte by byte and stopping at the first difference names the offset, which leads
    // straight to the field that is wrong.
    for (std::size_t i = 0; i < kRecordSize; ++i)
        ASSERT_EQ(static_cast<unsigned char>(want[i]), static_cast<unsigned char>(got[i]))
            << "byte " << i;
}

TEST(StorageRecord, DecodesTheHandMadeRecord) {
    LoanRecord r = DecodeRecord(HandMadeRecord());
    EXPECT_EQ(r, HandMadeLoan());
    EXPECT_EQ(r.Principal.ticks, 12345678);
    // The year is stored as an index: 23 + 1964 = 1987.
    EXPECT_EQ(r.StartYear(), 1987);
    EXPECT_EQ(r.PrepayFileName.Trimmed(), "Det1.Dat");
}

TEST(StorageRecord, RoundTripsExtremeValues) {
    LoanRecord r = HandMadeLoan();
    // Written as a subtraction because 2147483648 does not fit in a 32-bit int, so the lowest
    // value cannot be written as one negated int literal.
    r.SerialNo = -2147483647 - 1;
    r.Principal = Money::FromTicks(-1);
    r.AnnualRate = -0.0f;
    r.TermMonths = -32768;
    // 13 is no month, but the record layer stores what it is given and leaves checking ranges to
    // others.
    r.StartMonth = 13;
    r.StartYearIndex = 32767;
    r.MonthlyPayment = Money::FromTicks(INT64_MAX);
    RecordBytes b = EncodeRecord(r);
    // An amount of -1 tick is FF in all eight bytes, so the first and the last byte of the field,
    // 29 and 36, show that the sign reaches the top.
    EXPECT_EQ(b[29], '\xFF');
    EXPECT_EQ(b[36], '\xFF');
    // -32768 is hex 8000, stored low byte first as 00 80.
    EXPECT_EQ(b[41], '\x00');
    EXPECT_EQ(b[42], '\x80');
    EXPECT_EQ(DecodeRecord(b), r);
}

TEST(StorageRecord, AmountIsStoredAsTenThousandths) {
    LoanRecord r;
    // 1234.5678 has no exact binary form, so the conversion has to arrive at the nearest tick,
    // 12345678, and not one below it.
    r.Principal = Money::FromDouble(1234.5678);
    RecordBytes b = EncodeRecord(r);
    EXPECT_EQ(std::string(b.data() + 29, 8), Hex("4E 61 BC 00 00 00 00 00"));
    EXPECT_EQ(DecodeRecord(b).Principal.ticks, 12345678);
    EXPECT_EQ(DecodeRecord(b).Principal.ToDouble(), 1234.5678);
}

TEST(StorageRecord, TitlesAreCutAndPaddedToTwentyFiveBytes) {
    struct Case {
        const char* typed;
        std::string stored;
    } cases[] = {
        {"abcdefghijklmnopqrstuvwxyz1234", "abcdefghijklmnopqrstuvwxy"},
        {"Car", "Car" + std::string(22, ' ')},
        {"", std::string(25, ' ')},
        {"Caf\xC3\xA9", "Caf\xE9" + std::string(21, ' ')},    // é is one Windows-1252 byte
        {"\xE2\x82\xAC 5", "\x80 5" + std::string(22, ' ')},  // so is the euro sign
        {"\xE2\x98\x83", "?" + std::string(24, ' ')},         // a snowman is not there at all
    };
    for (const auto& c : cases) {
        LoanRecord r;
        r.Title.Assign(c.typed);
        RecordBytes b = EncodeRecord(r);
        // The title occupies bytes 4 to 28 of the record.
        EXPECT_EQ(std::string(b.data() + 4, 25), c.stored) << c.typed;
    }
    LoanRecord r;
    r.Title.Assign("Car");
    // Utf8 keeps the padding blanks, while Trimmed, used below, drops them.
    EXPECT_EQ(DecodeRecord(EncodeRecord(r)).Title.Utf8(), "Car" + std::string(22, ' '));
    r.Title.Assign("Caf\xC3\xA9");
    EXPECT_EQ(DecodeRecord(EncodeRecord(r)).Title.Trimmed(), "Caf\xC3\xA9");
}

TEST(StorageRecord, DetailFileNames) {
    EXPECT_EQ(DetailFileName(1), "Det1.Dat");
    std::int16_t lastDetailNo = 9;
    EXPECT_EQ(DetailFileName(lastDetailNo + 1), "Det10.Dat");
    EXPECT_EQ(DetailFileName(32767), "Det32767.Dat");
    // The highest 16-bit number just fills the 12 bytes of PrepayFileName: 3 for Det, 5 digits and
    // 4 for .Dat.
    EXPECT_EQ(DetailFileName(32767).size(), 12u);
}

// --- Record counts of data files -----------------------------------------------------------

struct CountCase {
    const char* name;
    // Length to which the data file is cut, so that a case can end in the middle of a record.
    std::size_t bytes;
    std::size_t records;
};

class DataFileLength : public ::testing::TestWithParam<CountCase> {};

TEST_P(DataFileLength, CountsWholeRecordsOnly) {
    TempDir dir;
    std::string content = testing::DataFileBytes(testing::NumberedLoans(3));
    // Three records are 312 bytes. Cut to 103 the file lacks one byte of its first record and
    // counts 0; cut to 210 it holds two records and 2 stray bytes.
    content.resize(GetParam().bytes, 'x');
    WriteBytes(dir / "Ferrow.dat", content);

    std::error_code ec;
    auto records = ReadLoanDataFile(RealFileSystem(), dir.Path(), ec);
    ASSERT_TRUE(records) << ec.message();
    EXPECT_EQ(records->size(), GetParam().records);
    for (std::size_t i = 0; i < records->size(); ++i)
        EXPECT_EQ((*records)[i].Title.Trimmed(), "Loan " + std::to_string(i + 1));

    // The same file is opened a second time through OpenLoanDatabase, which has to arrive at the
    // same count as ReadLoanDataFile.
    testing::ScriptedPrompter prompter;
    LoanDatabase db;
    db.Dir = dir.Path();
    ASSERT_TRUE(OpenLoanDatabase(db, prompter));
    EXPECT_EQ(static_cast<std::size_t>(db.RecordCount), GetParam().records);
    // Without a complete record there is nothing to show, so the database opens in add mode, even
    // when the file has 103 bytes.
    EXPECT_EQ(db.AddMode, GetParam().records == 0);
}

INSTANTIATE_TEST_SUITE_P(Storage, DataFileLength,
                         ::testing::Values(CountCase{"Empty", 0, 0}, CountCase{"OneShort", 103, 0},
                                           CountCase{"Exactly2", 208, 2},
                                           CountCase{"TwoAndTwoBytes", 210, 2},
                                           CountCase{"Three", 312, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StorageRecord, ReadLoanDataFileCreatesNothing) {
    TempDir dir;
    std::error_code ec;
    auto records = ReadLoanDataFile(RealFileSystem(), dir.Path(), ec);
    // An absent file gives a result that is present but empty, which keeps it apart from the
    // failure tested below.
    ASSERT_TRUE(records);
    EXPECT_TRUE(records->empty());
    EXPECT_TRUE(testing::FileNames(dir.Path()).empty());

    WriteBytes(dir / "FERROW.DAT", testing::DataFileBytes(testing::NumberedLoans(2)));
    records = ReadLoanDataFile(RealFileSystem(), dir.Path(), ec);
    ASSERT_TRUE(records);
    EXPECT_EQ(records->size(), 2u);
    // The file is found in its other letter case, and no second Ferrow.dat may appear beside it.
    EXPECT_EQ(testing::FileNames(dir.Path()), std::vector<std::string>{"FERROW.DAT"});
}

TEST(StorageRecord, ReadLoanDataFileReportsAnUnreadableFile) {
    TempDir dir;
    // A directory under the file's name exists but cannot be read as a file. Unlike permission
    // bits, this also works when the tests run as root.
    std::filesystem::create_directory(dir / "Ferrow.dat");
    std::error_code ec;
    EXPECT_FALSE(ReadLoanDataFile(RealFileSystem(), dir.Path(), ec));
    EXPECT_TRUE(ec);
}

TEST(StorageRecord, RecordFileReadsAndWritesByNumber) {
    TempDir dir;
    std::error_code ec;
    int fd = RealFileSystem().Open(dir / "f", OpenMode::ReadWrite, ec);
    ASSERT_GE(fd, 0);
    RecordFile file(RealFileSystem(), fd, dir / "f");
    LoanRecord a = testing::MakeLoan("A"), b = testing::MakeLoan("B");
    ASSERT_TRUE(file.Write(1, a, ec));
    ASSERT_TRUE(file.Write(2, b, ec));
    // Writing record 1 again replaces it in place, so the count stays at 2 and the read below
    // finds B there.
    ASSERT_TRUE(file.Write(1, b, ec));
    EXPECT_EQ(file.RecordCount(ec), 2);
    LoanRecord got;
    ASSERT_TRUE(file.Read(1, got, ec));
    EXPECT_EQ(got, b);
    EXPECT_FALSE(file.Read(3, got, ec));
    // Record 3 would begin at byte 208, the end of the file, so no bytes come back and the read
    // reports ShortRead.
    EXPECT_EQ(ec, make_error_code(StorageErrc::ShortRead));
    // Numbers begin at 1, and anything lower would lead to a negative file position.
    EXPECT_FALSE(file.Read(0, got, ec));
    EXPECT_FALSE(file.Write(-1, got, ec));
    // Two records of 104 bytes: neither the replaced record nor the refused write made the file
    // longer.
    EXPECT_EQ(ReadBytes(dir / "f").size(), 208u);
}

}  // namespace
}  // namespace ferrow
