#include "editing/importloans.h"

#include <array>
#include <optional>

#include "editing/editing.h"
#include "engine/amortize.h"
#include "storage/detailfile.h"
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

// --- RFC 4180 ----------------------------------------------------------------------------------

struct CsvRow {
    std::vector<std::string> fields;
    int line = 0;  // the row's number, from 1
};

// The rest of a quoted field from text[i], just after its opening quote, up to and past its
// closing quote: "" is one quote, and commas and line ends are the field's own. False when the
// field is never closed.
bool ReadQuotedField(std::string_view text, std::size_t& i, std::string& field) {
    for (;;) {
        if (i >= text.size()) return false;
        if (text[i] == '"') {
            if (i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                i += 2;
                continue;
            }
            ++i;
            return true;
        }
        field += text[i++];
    }
}

// The fields of the row at text[i], up to its line end (where i is left). `any` tells whether
// the line holds anything, a lone comma or "" included. False for a quote left open.
bool ReadRowFields(std::string_view text, std::size_t& i, CsvRow& row, bool& any) {
    std::string field;
    for (;;) {
        if (i < text.size() && text[i] == '"') {
            ++i;
            if (!ReadQuotedField(text, i, field)) return false;
            any = true;
        }
        while (i < text.size() && text[i] != ',' && text[i] != '\n' && text[i] != '\r') {
            field += text[i++];
            any = true;
        }
        if (i < text.size() && text[i] == ',') {
            row.fields.push_back(std::move(field));
            field.clear();
            any = true;
            ++i;
            continue;
        }
        break;
    }
    row.fields.push_back(std::move(field));
    return true;
}

// The rows of `text`; an empty line is no row. False with `error` for a quote left open.
bool SplitCsv(std::string_view text, std::vector<CsvRow>& rows, std::string& error) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte order mark
    std::size_t i = 0;
    int number = 0;
    while (i < text.size()) {
        CsvRow row;
        row.line = ++number;
        bool any = false;
        if (!ReadRowFields(text, i, row, any)) {
            error = "Nothing was imported: a quoted field of row " + std::to_string(row.line) +
                    " is never closed.";
            return false;
        }
        if (i < text.size() && text[i] == '\r') ++i;
        if (i < text.size() && text[i] == '\n') ++i;
        if (any) rows.push_back(std::move(row));  // an empty line is skipped
    }
    return true;
}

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

// A text as the export wrote it: the apostrophe it puts before a text that a spreadsheet would
// take for a formula goes again.
std::string Unguarded(const std::string& text) {
    if (text.size() >= 2 && text[0] == '\'' &&
        std::string_view("=+-@\t\r").find(text[1]) != std::string_view::npos) {
        return text.substr(1);
    }
    return text;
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

struct RowReader {
    Checker& check;
    const CsvRow& row;
    const std::array<int, kColumnCount>& at;  // the field of each column, -1 when absent

    std::string Text(Column c) const {
        return at[c] < 0 ? std::string() : row.fields[static_cast<std::size_t>(at[c])];
    }
    bool Empty(Column c) const { return Text(c).find_first_not_of(" \t") == std::string::npos; }
    std::optional<Decimal> Number(Column c) const {
        const std::string text = Text(c);
        if (Empty(c)) {
            check.Note(row.line, kNames[c], "is empty.");
            return std::nullopt;
        }
        ExactNumber read = ReadExactNumber(text);
        if (!read.value) {
            check.Note(row.line, kNames[c], read.error);
            return std::nullopt;
        }
        return read.value;
    }
    // A field of 25 characters that the data file can hold.
    std::optional<std::string> FixedField(Column c) const {
        const std::string text = Unguarded(Text(c));
        const std::string bytes = Utf8ToCp1252(text);
        if (Cp1252ToUtf8(bytes) != text) {
            check.Note(row.line, kNames[c],
                       "\"" + Excerpt(text) +
                           "\" has characters the data file cannot hold (Windows-1252).");
            return std::nullopt;
        }
        for (unsigned char b : bytes) {
            if (b < 0x20 || b == 0x7f) {
                check.Note(row.line, kNames[c], "holds a control character or a line break.");
                return std::nullopt;
            }
        }
        if (bytes.size() > kTitleWidth) {
            check.Note(row.line, kNames[c],
                       "\"" + Excerpt(text) + "\" is longer than " + std::to_string(kTitleWidth) +
                           " characters.");
            return std::nullopt;
        }
        return text;
    }
    std::optional<Money> Amount(Column c, bool positive) const {
        const std::optional<Decimal> value = Number(c);
        if (!value) return std::nullopt;
        const std::optional<Money> money = Money::TryFromDecimal(*value);
        if (!money || value->negative || (positive && *money < Money::FromUnits(1))) {
            check.Note(row.line, kNames[c],
                       "\"" + Excerpt(Text(c)) + "\" must be an amount " +
                           (positive ? "of at least 1" : "of 0 or more") +
                           " that a loan can hold.");
            return std::nullopt;
        }
        if (money->RoundedToCents() != *money) {
            check.Note(row.line, kNames[c],
                       "\"" + Excerpt(Text(c)) + "\" has more than two decimals.");
            return std::nullopt;
        }
        return money;
    }
    std::optional<int> Whole(Column c, int least, int most) const {
        const std::optional<Decimal> value = Number(c);
        if (!value) return std::nullopt;
        const std::optional<std::int64_t> whole = value->ToScaled(0);
        if (!(value->IsZero() || value->exponent >= 0) || !whole || *whole < least ||
            *whole > most) {
            check.Note(row.line, kNames[c],
                       "\"" + Excerpt(Text(c)) + "\" must be a whole number from " +
                           std::to_string(least) + " to " + std::to_string(most) + ".");
            return std::nullopt;
        }
        return static_cast<int>(*whole);
    }
};

std::optional<LoanRecord> ReadRow(Checker& check, const CsvRow& row,
                                  const std::array<int, kColumnCount>& at) {
    const RowReader r{check, row, at};
    LoanRecord loan;
    const auto title = r.FixedField(kTitle);
    const auto comment = r.FixedField(kComment);
    const auto principal = r.Amount(kPrincipal, true);
    std::optional<float> rate;
    if (const auto value = r.Number(kRate)) {
        const double percent = value->ToDouble();
        if (value->negative || !(percent < 100)) {
            check.Note(
                row.line, "annual_rate",
                "\"" + Excerpt(r.Text(kRate)) + "\" must be a rate from 0 to less than 100.");
        } else {
            rate = ToSingle(percent);
        }
    }
    const auto term = r.Whole(kTerm, 1, kMostMonths);
    const auto month = r.Whole(kStartMonth, 1, 12);
    const auto year = r.Whole(kStartYear, kFirstYear, kLastYear);
    std::optional<Money> payment;
    if (!r.Empty(kPayment)) payment = r.Amount(kPayment, false);
    const bool paymentGood = r.Empty(kPayment) || payment;

    // The recurring prepayment: none when its amount is empty or 0, as the export writes it.
    Money recurring;
    int from = 0, to = 0;
    bool recurringGood = true;
    if (!r.Empty(kRecurring)) {
        const auto amount = r.Amount(kRecurring, false);
        recurringGood = amount.has_value();
        if (amount && *amount > Money{}) {
            recurring = *amount;
            const int most = term.value_or(kMostMonths);
            const auto first = r.Whole(kRecurringFrom, 1, most);
            const auto last = first ? r.Whole(kRecurringTo, *first, most) : std::nullopt;
            recurringGood = first && last;
            from = first.value_or(0);
            to = last.value_or(0);
        }
    }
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
    loan.FixedPrepayment = recurring;
    loan.FixedPrepayFrom = static_cast<std::int16_t>(from);
    loan.FixedPrepayTo = static_cast<std::int16_t>(to);
    loan.MonthlyPayment = payment ? *payment : ComputePayment(loan);
    return loan;
}

// Where each column stands in the header row (-1 for none), into `at`; what is wrong with the
// header (unknown, doubled or missing columns), in the order met.
std::vector<std::string> ReadHeader(const std::vector<std::string>& header,
                                    std::array<int, kColumnCount>& at) {
    at.fill(-1);
    std::vector<std::string> problems;
    for (std::size_t k = 0; k < header.size(); ++k) {
        const std::string& name = header[k];
        if (name == "number" || name == "detail_file") continue;
        bool known = false;
        for (int c = 0; c < kColumnCount; ++c) {
            if (kNames[static_cast<std::size_t>(c)] != name) continue;
            known = true;
            if (at[static_cast<std::size_t>(c)] >= 0) {
                problems.push_back("the column " + name + " is there twice");
            }
            at[static_cast<std::size_t>(c)] = static_cast<int>(k);
        }
        if (!known)
            problems.push_back("the header names an unknown column \"" + Excerpt(name) + "\"");
    }
    for (int c = 0; c < kColumnCount; ++c) {
        if (kRequired[static_cast<std::size_t>(c)] && at[static_cast<std::size_t>(c)] < 0) {
            problems.push_back("the column " + std::string(kNames[static_cast<std::size_t>(c)]) +
                               " is missing");
        }
    }
    return problems;
}

}  // namespace

LoanImport ReadLoanImport(std::string_view csv) {
    LoanImport result;
    std::vector<CsvRow> rows;
    if (!SplitCsv(csv, rows, result.error)) return result;
    if (rows.empty()) {
        result.error = "Nothing was imported: the file has no header row.";
        return result;
    }
    const std::vector<std::string>& header = rows.front().fields;
    std::array<int, kColumnCount> at;
    const std::vector<std::string> problems = ReadHeader(header, at);
    if (!problems.empty()) {
        result.error = "Nothing was imported: ";
        for (std::size_t k = 0; k < problems.size(); ++k) {
            result.error += (k == 0 ? "" : "; ") + problems[k];
        }
        result.error += ".";
        return result;
    }

    Checker check;
    std::vector<LoanRecord> loans;
    for (std::size_t k = 1; k < rows.size(); ++k) {
        const CsvRow& row = rows[k];
        if (row.fields.size() != header.size()) {
            check.Note(row.line, "row",
                       "has " + std::to_string(row.fields.size()) + " fields, the header " +
                           std::to_string(header.size()) + ".");
            continue;
        }
        if (auto loan = ReadRow(check, row, at)) loans.push_back(*loan);
    }
    if (check.Bad()) {
        result.error = check.Message();
        return result;
    }
    if (loans.empty()) {
        result.error = "Nothing was imported: the file has no loans below its header.";
        return result;
    }
    result.loans = std::move(loans);
    return result;
}

std::optional<std::string> ImportRefusal(const LoanDatabase& db, bool editorOpen) {
    if (!editorOpen || !db.AddMode) return std::nullopt;
    return "A new record is being typed: store or cancel it in the editor, then import.";
}

bool AppendLoans(LoanDatabase& db, Prompter& prompter, const std::vector<LoanRecord>& loans) {
    const LoanRecord current = db.CurrentLoan;
    const PrepaymentTable prepayments = db.Prepayments;
    const std::int32_t count = db.RecordCount;
    std::vector<LoanRecord> added;
    bool ok = true;
    // Every detail file first, each number taken before its file is made, so that no record
    // ever names a file that is not there and every file made lies within Qfen.Ptr's count.
    for (const LoanRecord& loan : loans) {
        const std::int16_t detailNo = TakeDetailNumber(db, prompter);
        if (detailNo == 0) {
            prompter.Show(Message::Plain("No detail file name is free in the data folder."));
            ok = false;
            break;
        }
        db.CurrentLoan = loan;
        db.CurrentLoan.PrepayFileName.Assign(DetailFileName(detailNo));
        if (!BuildPrepaymentFile(db, prompter)) {
            ok = false;
            break;
        }
        added.push_back(db.CurrentLoan);
    }
    // Then the records in one write: a run killed before it leaves only detail files no record
    // names, which the next save removes.
    if (ok) ok = AppendWorkingRecords(db, prompter, added);
    if (ok) {
        db.RecordCount = count + static_cast<std::int32_t>(added.size());
    } else {
        // Back to the database as it was; the detail files made for it go. The numbers taken
        // stay taken, as after any failed append.
        for (const LoanRecord& loan : added) {
            db.CurrentLoan = loan;
            DeletePrepaymentFile(db);
        }
    }
    db.CurrentLoan = current;
    db.Prepayments = prepayments;
    if (ok && count == 0) {
        // The first loans of an empty database: the first of them is the active one, as at the
        // start of a run, and no longer a record still to be added (the editor's next store
        // would append a copy of it).
        if (ReadRecord(db, prompter, 1)) {
            db.ActiveRecNo = db.LoadedRecNo = 1;
            db.AddMode = false;
            LoadPrepayments(db, prompter);
        }
    }
    return ok;
}

std::string ImportedText(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " loan imported." : " loans imported.");
}

}  // namespace ferrow
