// Reading the loans of a CSV file as spreadsheets write it: what the bytes are (UTF-8, else
// Windows-1252; text at all), the separator of the header line, then the rows a piece at a time.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "editing/editing.h"
#include "editing/importloans.h"
#include "engine/amortize.h"
#include "storage/filesystem.h"
#include "text/cp1252.h"
#include "text/exactnumber.h"
#include "text/quoting.h"
#include "text/textconv.h"

namespace ferrow {
namespace {

constexpr std::size_t kMostErrors = 20;
// The record editor's year list.
constexpr int kFirstYear = kFirstListYear, kLastYear = kFirstListYear + kYearEntryCount - 1;
constexpr int kMostMonths = 999;  // the editor's term box: "###"
constexpr int kMostPaymentNumber = 32767;
constexpr std::size_t kPieceBytes = std::size_t{1} << 20;
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// --- What the bytes are ------------------------------------------------------------------------

// One pass over the file's bytes, a piece at a time: whether they are UTF-8 (a character may
// straddle two pieces), whether a NUL byte or a workbook's signature shows it is no text at
// all, and the separator of the header line (the one of comma and semicolon it has more of
// outside quotes).
class TextScan {
  public:
    void Feed(std::string_view bytes) {
        if (head_.size() < 8) head_ += bytes.substr(0, 8 - head_.size());
        for (const char ch : bytes) {
            const auto c = static_cast<unsigned char>(ch);
            if (c == 0) nul_ = true;
            if (utf8_) CheckUtf8(c);
            if (!headerDone_) ScanHeader(ch);
        }
    }
    bool Utf8() const { return utf8_ && pending_ == 0; }
    bool Binary() const {
        return nul_ || head_.rfind("PK\x03\x04", 0) == 0 ||
               head_.rfind("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 0) == 0;
    }
    char Separator() const { return semicolons_ > commas_ ? ';' : ','; }

  private:
    void CheckUtf8(unsigned char c) {
        if (pending_ > 0) {
            if (c < low_ || c > high_) {
                utf8_ = false;
                return;
            }
            low_ = 0x80;
            high_ = 0xBF;
            --pending_;
            return;
        }
        if (c < 0x80) return;
        low_ = 0x80;
        high_ = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            pending_ = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            pending_ = 2;
            if (c == 0xE0) low_ = 0xA0;   // no overlong form
            if (c == 0xED) high_ = 0x9F;  // no surrogate
        } else if (c >= 0xF0 && c <= 0xF4) {
            pending_ = 3;
            if (c == 0xF0) low_ = 0x90;
            if (c == 0xF4) high_ = 0x8F;  // nothing beyond U+10FFFF
        } else {
            utf8_ = false;
        }
    }
    void ScanHeader(char c) {
        if (c == '"') {
            quoted_ = !quoted_;
        } else if (!quoted_) {
            if (c == ',') ++commas_;
            if (c == ';') ++semicolons_;
            // A line end before any field is a blank line, not the header.
            if ((c == '\n' || c == '\r') && (commas_ + semicolons_ > 0 || seen_))
                headerDone_ = true;
            if (c != '\n' && c != '\r' && c != ' ' && c != '\t') seen_ = true;
        }
    }

    std::string head_;
    bool nul_ = false;
    bool utf8_ = true;
    int pending_ = 0;
    unsigned char low_ = 0x80, high_ = 0xBF;
    bool headerDone_ = false, quoted_ = false, seen_ = false;
    std::size_t commas_ = 0, semicolons_ = 0;
};

// --- RFC 4180, a piece at a time ----------------------------------------------------------------

// Splits text into rows of fields as it comes: a field in quotes may hold separators, line ends
// and doubled quotes; CR LF, LF and CR end a row. Each row goes to `row` with its number (from
// 1, blank lines counted).
class CsvRows {
  public:
    using RowSink = std::function<void(const std::vector<std::string>& fields, int line)>;
    CsvRows(char separator, RowSink row) : separator_(separator), row_(std::move(row)) {}

    void Feed(std::string_view text) {
        for (const char c : text) Put(c);
    }
    // The last row, when the text does not end with a line end. False when a quote is open.
    bool Finish(std::string& error) {
        if (state_ == State::Quoted) {
            error = "Nothing was imported: a quoted field of row " + std::to_string(line_ + 1) +
                    " is never closed.";
            return false;
        }
        if (started_) EndRow();
        return true;
    }

  private:
    enum class State { FieldStart, Plain, Quoted, QuoteSeen, AfterCr };

    void Put(char c) {
        if (state_ == State::AfterCr) {
            state_ = State::FieldStart;
            if (c == '\n') return;
        }
        if (state_ == State::Quoted) {
            if (c == '"')
                state_ = State::QuoteSeen;
            else
                field_ += c;
            return;
        }
        if (state_ == State::QuoteSeen) {
            if (c == '"') {
                field_ += '"';
                state_ = State::Quoted;
                return;
            }
            state_ = State::Plain;  // the text after a closing quote belongs to the field
        }
        if (c == separator_) {
            EndField();
            state_ = State::FieldStart;
        } else if (c == '\n' || c == '\r') {
            EndRow();
            state_ = c == '\r' ? State::AfterCr : State::FieldStart;
        } else if (c == '"' && state_ == State::FieldStart) {
            started_ = true;
            state_ = State::Quoted;
        } else {
            started_ = true;
            field_ += c;
            state_ = State::Plain;
        }
        if (c == separator_) started_ = true;
    }
    void EndField() {
        if (count_ == fields_.size()) fields_.emplace_back();
        fields_[count_].swap(field_);
        field_.clear();
        ++count_;
    }
    void EndRow() {
        EndField();
        ++line_;
        fields_.resize(count_);
        row_(fields_, line_);
        count_ = 0;
        started_ = false;
    }

    char separator_;
    RowSink row_;
    State state_ = State::FieldStart;
    std::string field_;
    std::vector<std::string> fields_;
    std::size_t count_ = 0;
    bool started_ = false;
    int line_ = 0;
};

// --- The columns -------------------------------------------------------------------------------

enum Column {
    kTitle,
    kComment,
    kPrincipal,
    kRate,
    kTerm,
    kStartMonth,
    kStartYear,
    kPayment,
    kRecurring,
    kRecurringFrom,
    kRecurringTo,
    kColumnCount,
};
constexpr std::array<std::string_view, kColumnCount> kNames = {
    "title",       "comment",    "principal", "annual_rate",          "term_months",
    "start_month", "start_year", "payment",   "recurring_prepayment", "recurring_from",
    "recurring_to"};
constexpr std::array<bool, kColumnCount> kRequired = {true, false, true,  true,  true, true,
                                                      true, false, false, false, false};

bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t") == std::string::npos; }

std::string Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

std::string LowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// A text as the export wrote it: the apostrophe it puts before a text that a spreadsheet would
// take for a formula goes again.
std::string Unguarded(const std::string& text) {
    if (text.size() >= 2 && text[0] == '\'' &&
        std::string_view("=+-@\t\r").find(text[1]) != std::string_view::npos) {
        return text.substr(1);
    }
    return text;
}

// Digits with `mark` between groups of three ("1.234.567"), the mark dropped; nullopt when the
// groups are not of three (the first of one to three).
std::optional<std::string> Ungrouped(std::string_view digits, char mark) {
    std::string out;
    std::size_t group = 0;
    bool first = true;
    for (const char c : digits) {
        if (c == mark) {
            if (group == 0 || group > 3 || (!first && group != 3)) return std::nullopt;
            first = false;
            group = 0;
        } else {
            out += c;
            ++group;
        }
    }
    if (!first && group != 3) return std::nullopt;
    return out;
}

// A number of a semicolon file as the exact reader takes it: a decimal comma becomes a point,
// and the dots or blanks between thousands go ("1.234,56", "1 234,56" are 1234.56). A single
// dot without a comma stays the decimal point ("7.5"). nullopt for groups that are not of three.
std::optional<std::string> SemicolonNumber(std::string text) {
    for (const std::string_view space : {"\xC2\xA0", "\xE2\x80\xAF"}) {
        for (std::size_t at; (at = text.find(space)) != std::string::npos;)
            text.replace(at, space.size(), " ");
    }
    text = Trimmed(text);
    std::size_t lead = 0;
    while (lead < text.size() && (text[lead] == '-' || text[lead] == '$')) ++lead;
    std::string whole = text.substr(lead), fraction;
    const std::size_t comma = whole.find(',');
    const bool decimalComma = comma != std::string::npos;
    if (decimalComma) {
        fraction = whole.substr(comma + 1);
        whole.resize(comma);
    }
    const bool dots = std::count(whole.begin(), whole.end(), '.') > (decimalComma ? 0 : 1);
    const char mark = whole.find(' ') != std::string::npos ? ' ' : dots ? '.' : '\0';
    if (mark != '\0') {
        const std::optional<std::string> plain = Ungrouped(whole, mark);
        if (!plain) return std::nullopt;
        whole = *plain;
    }
    return text.substr(0, lead) + whole + (decimalComma ? "." + fraction : std::string());
}

// Collects the bad fields of the rows; each check gives the value or nullopt after noting why.
class Checker {
  public:
    void Note(int line, std::string_view column, const std::string& why) {
        ++count_;
        if (notes_.size() < kMostErrors) {
            notes_.push_back("Row " + std::to_string(line) + ", " + std::string(column) + ": " +
                             why);
        }
    }
    bool Bad() const { return count_ > 0; }
    std::string Message() const {
        std::string text = "Nothing was imported: " + std::to_string(count_) +
                           (count_ == 1 ? " field is" : " fields are") + " not right.";
        for (const std::string& n : notes_) text += "\n" + n;
        if (count_ > notes_.size()) {
            text += "\n(" + std::to_string(count_ - notes_.size()) + " more not shown)";
        }
        return text;
    }

  private:
    std::size_t count_ = 0;
    std::vector<std::string> notes_;
};

using ColumnPlaces = std::array<int, kColumnCount>;  // the field of each column, -1 when absent

struct RowReader {
    Checker& check;
    const std::vector<std::string>& fields;
    int line;
    const ColumnPlaces& at;
    bool semicolon;

    const std::string& Text(Column c) const {
        static const std::string kNone;
        return at[c] < 0 ? kNone : fields[static_cast<std::size_t>(at[c])];
    }
    bool Empty(Column c) const { return IsBlank(Text(c)); }
    std::optional<Decimal> Number(Column c, bool decimalComma) const {
        const std::string& text = Text(c);
        if (Empty(c)) {
            check.Note(line, kNames[c], "is empty.");
            return std::nullopt;
        }
        const std::optional<std::string> plain =
            semicolon && decimalComma ? SemicolonNumber(text) : std::optional<std::string>(text);
        ExactNumber read = ReadExactNumber(plain.value_or(text));
        if (!plain || !read.value) {
            check.Note(line, kNames[c],
                       plain && *plain == text ? read.error
                                               : "\"" + Excerpt(text) + "\" is not a number.");
            return std::nullopt;
        }
        return read.value;
    }
    // A field of 25 characters that the data file can hold.
    std::optional<std::string> FixedField(Column c) const {
        const std::string text = Unguarded(Text(c));
        const std::string bytes = Utf8ToCp1252(text);
        if (Cp1252ToUtf8(bytes) != text) {
            check.Note(line, kNames[c],
                       "\"" + Excerpt(text) +
                           "\" has characters the data file cannot hold (Windows-1252).");
            return std::nullopt;
        }
        for (const char ch : bytes) {
            const auto b = static_cast<unsigned char>(ch);
            if (b < 0x20 || b == 0x7f) {
                check.Note(line, kNames[c], "holds a control character or a line break.");
                return std::nullopt;
            }
        }
        if (bytes.size() > kTitleWidth) {
            check.Note(line, kNames[c],
                       "\"" + Excerpt(text) + "\" is longer than " + std::to_string(kTitleWidth) +
                           " characters.");
            return std::nullopt;
        }
        return text;
    }
    // An amount of 0 or more in whole cents, as the editor stores it (a principal below 1 too:
    // the editor stores it, with a payment of 0).
    std::optional<Money> Amount(Column c) const {
        const std::optional<Decimal> value = Number(c, true);
        if (!value) return std::nullopt;
        const std::optional<Money> money = Money::TryFromDecimal(*value);
        if (!money || value->negative) {
            check.Note(line, kNames[c],
                       "\"" + Excerpt(Text(c)) +
                           "\" must be an amount of 0 or more that a loan can hold.");
            return std::nullopt;
        }
        if (money->RoundedToCents() != *money) {
            check.Note(line, kNames[c], "\"" + Excerpt(Text(c)) + "\" has more than two decimals.");
            return std::nullopt;
        }
        return money;
    }
    std::optional<int> Whole(Column c, int least, int most) const {
        const std::optional<Decimal> value = Number(c, false);
        if (!value) return std::nullopt;
        const std::optional<std::int64_t> whole = value->ToScaled(0);
        if (!(value->IsZero() || value->exponent >= 0) || !whole || *whole < least ||
            *whole > most) {
            check.Note(line, kNames[c],
                       "\"" + Excerpt(Text(c)) + "\" must be a whole number from " +
                           std::to_string(least) + " to " + std::to_string(most) + ".");
            return std::nullopt;
        }
        return static_cast<int>(*whole);
    }
    // An optional whole number: 0 when empty.
    std::optional<int> WholeOrNone(Column c, int least, int most) const {
        if (Empty(c)) return 0;
        return Whole(c, least, most);
    }
    // Whether the figure of `c` is there and reads as 0 (without a word when it does not).
    bool Zero(Column c) const {
        if (Empty(c)) return c == kPayment || c == kRecurring;
        const std::optional<std::string> plain =
            semicolon ? SemicolonNumber(Text(c)) : std::optional<std::string>(Text(c));
        if (!plain) return false;
        const ExactNumber read = ReadExactNumber(*plain);
        return read.value && read.value->IsZero();
    }
};

// The recurring prepayment of the row into `loan`: with an amount, its payments within the term;
// without one, the payment numbers it may still hold (an older record's), kept as they are.
bool ReadRecurring(const RowReader& r, std::optional<int> term, LoanRecord& loan) {
    std::optional<Money> amount = Money{};
    if (!r.Empty(kRecurring)) amount = r.Amount(kRecurring);
    std::optional<int> from, to;
    if (amount && *amount > Money{}) {
        const int most = term.value_or(kMostMonths);
        from = r.Whole(kRecurringFrom, 1, most);
        // Without a good first payment the last is only held to being a whole number.
        to = from ? r.Whole(kRecurringTo, *from, most)
                  : r.WholeOrNone(kRecurringTo, 0, kMostPaymentNumber);
    } else {
        from = r.WholeOrNone(kRecurringFrom, 0, kMostPaymentNumber);
        to = r.WholeOrNone(kRecurringTo, 0, kMostPaymentNumber);
    }
    if (!amount || !from || !to) return false;
    loan.FixedPrepayment = *amount;
    loan.FixedPrepayFrom = static_cast<std::int16_t>(*from);
    loan.FixedPrepayTo = static_cast<std::int16_t>(*to);
    return true;
}

// A row whose every figure is 0 (year 1964) is the blank record older versions' Add stored.
bool IsBlankRecordRow(const RowReader& r) {
    if (!r.Zero(kPrincipal) || !r.Zero(kRate) || !r.Zero(kTerm) || !r.Zero(kStartMonth) ||
        !r.Zero(kPayment) || !r.Zero(kRecurring))
        return false;
    const ExactNumber year = ReadExactNumber(r.Text(kStartYear));
    return year.value && year.value->ToScaled(0) == 1964 && year.value->exponent >= 0;
}

std::optional<LoanRecord> ReadBlankRecord(const RowReader& r) {
    LoanRecord loan;
    const auto title = r.FixedField(kTitle);
    const auto comment = r.FixedField(kComment);
    if (!ReadRecurring(r, 0, loan) || !title || !comment) return std::nullopt;
    loan.Title.Assign(*title);
    loan.Comments.Assign(*comment);
    return loan;
}

// A rate of 0 or more that the record's single precision holds, as the editor takes it.
std::optional<float> ReadRate(const RowReader& r) {
    const auto value = r.Number(kRate, true);
    if (!value) return std::nullopt;
    const float rate = ToSingle(value->ToDouble());
    if (value->negative || !std::isfinite(rate)) {
        r.check.Note(
            r.line, "annual_rate",
            "\"" + Excerpt(r.Text(kRate)) + "\" must be a rate of 0 or more that a loan can hold.");
        return std::nullopt;
    }
    return rate;
}

// The payment as given, or computed as the editor computes it; the loan's figures held to the
// amounts the program holds.
bool SettlePayment(const RowReader& r, const std::optional<Money>& given, LoanRecord& loan) {
    if (given) {
        loan.MonthlyPayment = *given;
    } else {
        const PaymentCalculation payment =
            CalculatePayment(loan.Principal, loan.AnnualRate, loan.TermMonths);
        if (payment.beyondRange) {
            r.check.Note(r.line, "loan", PaymentBeyondRangeText());
            return false;
        }
        loan.MonthlyPayment = payment.payment;
    }
    if (const std::optional<std::string> beyond = LoanBeyondRange(loan)) {
        r.check.Note(r.line, "loan", *beyond);
        return false;
    }
    return true;
}

std::optional<LoanRecord> ReadRow(const RowReader& r) {
    if (IsBlankRecordRow(r)) return ReadBlankRecord(r);
    LoanRecord loan;
    const auto title = r.FixedField(kTitle);
    const auto comment = r.FixedField(kComment);
    const auto principal = r.Amount(kPrincipal);
    const auto rate = ReadRate(r);
    const auto term = r.Whole(kTerm, 1, kMostMonths);
    const auto month = r.Whole(kStartMonth, 1, 12);
    const auto year = r.Whole(kStartYear, kFirstYear, kLastYear);
    std::optional<Money> payment;
    if (!r.Empty(kPayment)) payment = r.Amount(kPayment);
    const bool paymentGood = r.Empty(kPayment) || payment;
    const bool recurringGood = ReadRecurring(r, term, loan);
    if (!title || !comment || !principal || !rate || !term || !month || !year || !paymentGood ||
        !recurringGood) {
        return std::nullopt;
    }
    loan.Title.Assign(*title);
    loan.Comments.Assign(*comment);
    loan.Principal = *principal;
    loan.AnnualRate = *rate;
    loan.TermMonths = static_cast<std::int16_t>(*term);
    loan.StartMonth = static_cast<std::int16_t>(*month);
    loan.StartYearIndex = static_cast<std::int16_t>(*year - 1964);
    if (!SettlePayment(r, payment, loan)) return std::nullopt;
    return loan;
}

// --- The whole file ---------------------------------------------------------------------------

// The rows in turn: the first that is not blank is the header, the others loans.
class ImportReader {
  public:
    ImportReader(char separator, std::size_t keepAtMost)
        : separator_(separator), keepAtMost_(keepAtMost) {}

    void Row(const std::vector<std::string>& fields, int line) {
        if (!headerProblem_.empty()) return;
        if (std::all_of(fields.begin(), fields.end(), IsBlank)) return;
        if (!haveHeader_) {
            Header(fields);
            return;
        }
        std::size_t count = fields.size();
        while (count > width_ && IsBlank(fields[count - 1])) --count;
        if (count != width_) {
            check_.Note(line, "row",
                        "has " + std::to_string(count) + " fields, the header " +
                            std::to_string(width_) + ".");
            return;
        }
        ++rows_;
        const RowReader reader{check_, fields, line, at_, separator_ == ';'};
        std::optional<LoanRecord> loan = ReadRow(reader);
        if (loan && !check_.Bad() && loans_.size() < keepAtMost_) loans_.push_back(*loan);
    }

    LoanImport Result(LoanImport result) && {
        result.separator = separator_;
        if (!haveHeader_) {
            result.error = "Nothing was imported: the file has no header row.";
        } else if (!headerProblem_.empty()) {
            result.error = headerProblem_;
        } else if (check_.Bad()) {
            result.error = check_.Message();
        } else if (rows_ == 0) {
            result.error = "Nothing was imported: the file has no loans below its header.";
        } else {
            result.rows = rows_;
            result.loans = std::move(loans_);
        }
        return result;
    }

  private:
    void Header(const std::vector<std::string>& fields) {
        haveHeader_ = true;
        width_ = fields.size();
        while (width_ > 0 && IsBlank(fields[width_ - 1])) --width_;  // a trailing empty column
        at_.fill(-1);
        std::vector<std::string> problems;
        for (std::size_t k = 0; k < width_; ++k) {
            const std::string name = LowerAscii(Trimmed(fields[k]));
            if (name == "number" || name == "detail_file") continue;
            const auto* known = std::find(kNames.begin(), kNames.end(), name);
            if (known == kNames.end()) {
                problems.push_back("the header names an unknown column \"" +
                                   Excerpt(Trimmed(fields[k])) + "\"");
                continue;
            }
            int& place = at_[static_cast<std::size_t>(known - kNames.begin())];
            if (place >= 0) problems.push_back("the column " + name + " is there twice");
            place = static_cast<int>(k);
        }
        for (std::size_t c = 0; c < kColumnCount; ++c) {
            if (kRequired[c] && at_[c] < 0)
                problems.push_back("the column " + std::string(kNames[c]) + " is missing");
        }
        if (problems.empty()) return;
        headerProblem_ = "Nothing was imported: ";
        for (std::size_t k = 0; k < problems.size(); ++k)
            headerProblem_ += (k == 0 ? "" : "; ") + problems[k];
        headerProblem_ += std::string(" (the header line was read with ") +
                          (separator_ == ';' ? "semicolons" : "commas") + " between its fields).";
    }

    char separator_;
    std::size_t keepAtMost_;
    bool haveHeader_ = false;
    std::string headerProblem_;
    std::size_t width_ = 0;
    ColumnPlaces at_{};
    Checker check_;
    std::size_t rows_ = 0;
    std::vector<LoanRecord> loans_;
};

std::string NotTextMessage(std::string_view name) {
    return std::string(name) +
           " is not a CSV text file (it looks like a spreadsheet workbook): save it as CSV first";
}

// The second pass: the pieces, from Windows-1252 when the file is not UTF-8, into the rows.
class PieceParser {
  public:
    PieceParser(const TextScan& scan, std::size_t keepAtMost)
        : cp1252_(!scan.Utf8()),
          reader_(scan.Separator(), keepAtMost),
          rows_(scan.Separator(), [this](const std::vector<std::string>& fields, int line) {
              reader_.Row(fields, line);
          }) {}

    void Feed(std::string_view piece) {
        if (first_) {
            first_ = false;
            // A byte order mark goes, also in a file that then turns out not to be UTF-8.
            if (piece.substr(0, kBom.size()) == kBom) piece.remove_prefix(kBom.size());
        }
        if (!cp1252_) {
            rows_.Feed(piece);
            return;
        }
        utf8_.clear();
        AppendCp1252AsUtf8(utf8_, piece);
        rows_.Feed(utf8_);
    }
    LoanImport Finish() && {
        LoanImport result;
        result.windows1252 = cp1252_;
        if (!rows_.Finish(result.error)) return result;
        return std::move(reader_).Result(std::move(result));
    }

  private:
    bool cp1252_;
    bool first_ = true;
    std::string utf8_;
    ImportReader reader_;
    CsvRows rows_;
};

// Reads the file at `path` piece by piece into `visit`; false with `ec` set when it cannot.
bool ReadPieces(FileSystem& fs, const std::filesystem::path& path,
                const std::function<void(std::string_view)>& visit, std::error_code& ec) {
    const int fd = fs.Open(path, OpenMode::ReadOnly, ec);
    if (fd < 0) return false;
    std::string piece(kPieceBytes, '\0');
    std::uint64_t offset = 0;
    bool ok = true;
    for (;;) {
        const std::size_t got = fs.ReadAt(fd, piece.data(), piece.size(), offset, ec);
        if (ec) {
            ok = false;
            break;
        }
        if (got == 0) break;
        visit(std::string_view(piece.data(), got));
        offset += got;
    }
    std::error_code ignored;
    fs.Close(fd, ignored);
    return ok;
}

}  // namespace

LoanImport ReadLoanImport(std::string_view csv, std::size_t keepAtMost, std::string_view name) {
    TextScan scan;
    scan.Feed(csv);
    if (scan.Binary()) {
        LoanImport result;
        result.error = NotTextMessage(name);
        return result;
    }
    PieceParser parser(scan, keepAtMost);
    parser.Feed(csv);
    return std::move(parser).Finish();
}

std::string ImportReadFailure(const std::error_code& readError) {
    if (readError == make_error_code(StorageErrc::NotRegularFile)) return "not a regular file";
    if (readError == std::errc::no_such_file_or_directory) return "no such file";
    return readError.message();
}

LoanImport ReadLoanImportFile(FileSystem& fs, const std::filesystem::path& path,
                              std::size_t keepAtMost, std::error_code& readError) {
    readError.clear();
    LoanImport result;
    if (!fs.IsRegularFile(path)) {
        readError = fs.Exists(path) ? make_error_code(StorageErrc::NotRegularFile)
                                    : std::make_error_code(std::errc::no_such_file_or_directory);
        return result;
    }
    TextScan scan;
    if (!ReadPieces(
            fs, path, [&scan](std::string_view piece) { scan.Feed(piece); }, readError))
        return result;
    if (scan.Binary()) {
        result.error = NotTextMessage(path.string());
        return result;
    }
    PieceParser parser(scan, keepAtMost);
    if (!ReadPieces(
            fs, path, [&parser](std::string_view piece) { parser.Feed(piece); }, readError))
        return result;
    return std::move(parser).Finish();
}

}  // namespace ferrow
