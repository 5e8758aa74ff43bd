// The record editor's and the prepayment detail editor's rules: fields to record and back,
// the store's checks, the delete questions, and the detail grid's reading and writing.
#include "editing/editing.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <limits>
#include <system_error>

#include "engine/amortize.h"
#include "storage/datafiles.h"
#include "storage/detailfile.h"
#include "text/exactnumber.h"
#include "text/textconv.h"
#include "text/textfields.h"

namespace ferrow {

namespace {

constexpr Mask kPaymentMask = "$#,###.##";
constexpr Mask kPrincipalMask = "$###,###.##";
constexpr Mask kRateMask = "##.###";
constexpr Mask kTermMask = "###";
constexpr Mask kDetailAmountMask = "$#,###.00";
constexpr Mask kRecurringMask = "$###,###.00";
// What ClearedFields puts into a text box. HasTypedEntries skips spaces, so a box holding this
// counts as empty.
const char* const kBlank = " ";

// Entry k - 1 of a list of `count` entries shows the value k; anything else selects nothing.
int EntryOf(int value, int count) { return value >= 1 && value <= count ? value - 1 : -1; }

std::string LargestAmount() {
    return "the largest amount the program holds (" + std::string(kLargestAmountText) + ").";
}

// A typed rate beyond the record's single precision is stored as 0 (an infinity must not reach
// the file), but it is no 0 % loan: it gets no payment.
bool RateFits(const EditorFields& fields) {
    // Single precision ends near 3.4e38: a typed 1 followed by 39 zeros is finite as a double but
    // becomes infinity here, and the answer is false.
    return std::isfinite(ToSingle(NumericValue(NumericChars(fields.interest))));
}

// The payment of the record the fields were taken into, or why there is none; the editor then
// keeps the text of its payment box instead of showing 0.
PaymentCalculation PaymentOfTaken(const EditorFields& fields, const LoanRecord& loan) {
    // The typed text has to be asked, not the record: TakeFields has already put 0 into AnnualRate
    // by then, and the calculation would take it for an interest-free loan. With beyondRange
    // false, CheckEditorAmounts does not refuse such a rate as a payment out of range, and
    // TakeFieldsToStore tells the user why there is no payment.
    if (!RateFits(fields))
        return PaymentCalculation{Money{}, "the annual rate is beyond what the record can hold.",
                                  false};
    return CalculatePayment(loan.Principal, loan.AnnualRate, loan.TermMonths);
}

// One row for each date, numbered from 1, with a zero amount and "-" as comment. ReadDetailGrid
// returns these rows as they are when the loan has no detail file yet, and otherwise fills them
// from the file.
std::vector<DetailRow> ResetRows(const std::vector<std::string>& dates) {
    std::vector<DetailRow> rows;
    rows.reserve(dates.size());
    for (std::size_t i = 0; i < dates.size(); ++i) {
        rows.push_back(DetailRow{PaymentNumberText(static_cast<int>(i + 1)), dates[i],
                                 FormatMask(0, kDetailAmountMask), "-"});
    }
    return rows;
}

}  // namespace

// --- The record editor ------------------------------------------------------------------

const std::vector<std::string>& MonthEntries() {
    static const std::vector<std::string> months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return months;
}

const std::vector<std::string>& YearEntries() {
    static const std::vector<std::string> years = [] {
        std::vector<std::string> list;
        list.reserve(kYearEntryCount);
        for (int k = 0; k < kYearEntryCount; ++k) list.push_back(NumberToText(kFirstListYear + k));
        return list;
    }();
    return years;
}

int YearEntryFor(int year) { return std::clamp(year - kFirstListYear, 0, kYearEntryCount - 1); }

bool GuardStartYear(LoanRecord& loan) {
    // The index counts from 1, so kYearEntryCount itself is still the last list entry and is kept.
    // The result tells the caller whether the record was changed.
    if (loan.StartYearIndex <= kYearEntryCount) return false;
    loan.StartYearIndex = kUnknownYearIndex;
    return true;
}

EditorFields FieldsOfRecord(const LoanRecord& loan) {
    EditorFields f;
    f.title = loan.Title.Trimmed();
    f.principal = FormatMask(loan.Principal, kPrincipalMask);
    f.interest = FormatMask(loan.AnnualRate, kRateMask);
    f.term = FormatMask(static_cast<int>(loan.TermMonths), kTermMask);
    f.comments = loan.Comments.Trimmed();
    f.paymentAmount = FormatMask(loan.MonthlyPayment, kPaymentMask);
    // The record counts months and years from 1 and the lists from 0, so March, 3, selects entry
    // 2. A value outside the list gives -1, no selection, which TakeFields turns into 0.
    f.monthEntry = EntryOf(loan.StartMonth, 12);
    f.yearEntry = EntryOf(loan.StartYearIndex, kYearEntryCount);
    f.recurring = RecurringFieldsOf(loan);
    return f;
}

RecurringFields RecurringFieldsOf(const LoanRecord& loan) {
    // The amount decides: with none, the boxes are left empty, whatever range the record holds.
    if (loan.FixedPrepayment == Money{}) return RecurringFields{};
    return RecurringFields{FormatMask(loan.FixedPrepayment, kRecurringMask),
                           FormatMask(static_cast<int>(loan.FixedPrepayFrom), kTermMask),
                           FormatMask(static_cast<int>(loan.FixedPrepayTo), kTermMask)};
}

EditorFields ClearedFields() {
    EditorFields f;
    f.title = f.principal = f.interest = f.term = f.comments = f.paymentAmount = kBlank;
    f.monthEntry = 0;
    f.yearEntry = 0;
    return f;
}

bool HasTypedEntries(const EditorFields& fields) {
    // Payment, month and year are not looked at: the payment is a computed figure, and
    // ClearedFields leaves both lists on their first entry, so none of them shows that the user
    // typed something.
    for (const std::string* box :
         {&fields.title, &fields.principal, &fields.interest, &fields.term, &fields.comments}) {
        if (box->find_first_not_of(' ') != std::string::npos) return true;
    }
    if (!fields.recurring) return false;
    const RecurringFields& r = *fields.recurring;
    for (const std::string* box : {&r.amount, &r.from, &r.to}) {
        if (box->find_first_not_of(' ') != std::string::npos) return true;
    }
    return false;
}

namespace {

std::optional<Message> RecurringRefusal(const std::string& what) {
    return Message::Plain("Recurring prepayment not stored: " + what);
}

void ClearRecurring(LoanRecord& loan) {
    loan.FixedPrepayment = Money{};
    loan.FixedPrepayFrom = loan.FixedPrepayTo = 0;
}

// The typed recurring prepayment for a loan of `term` payments; nullopt when it may be stored.
std::optional<Message> CheckRecurring(std::int64_t from, std::int64_t to, int term) {
    // The order of the checks picks the message: with a term of 360, a range from 24 to 12 passes
    // both limits and is refused as reversed, while 0 to 12 is refused for its first payment.
    const std::string range = "from 1 to the term (" + std::to_string(term) + ").";
    if (from < 1 || from > term) return RecurringRefusal("its first payment must be " + range);
    if (to < 1 || to > term) return RecurringRefusal("its last payment must be " + range);
    if (to < from) {
        return RecurringRefusal("its last payment (" + std::to_string(to) +
                                ") comes before its first (" + std::to_string(from) + ").");
    }
    return std::nullopt;
}

bool IsBlankBox(std::string_view text) {
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

// A recurring box read whole: empty is 0, anything but a number is refused naming the text.
std::optional<Decimal> ReadRecurringBox(const std::string& text, std::string& error) {
    if (IsBlankBox(text)) return Decimal{};
    ExactNumber read = ReadExactNumber(text);
    if (!read.value) error = read.error;
    return read.value;
}

std::optional<Message> TakeRecurring(RecurringFields& typed, LoanRecord& loan) {
    std::string error;
    // All three boxes are read before anything is judged, and they share one error text, set only
    // by a box that fails: if two are wrong, the message is about the later one. With no error,
    // all three values are present, which the code below relies on when it dereferences them.
    const std::optional<Decimal> amountRead = ReadRecurringBox(typed.amount, error);
    const std::optional<Decimal> fromRead = ReadRecurringBox(typed.from, error);
    const std::optional<Decimal> toRead = ReadRecurringBox(typed.to, error);
    std::optional<Money> amount;
    if (amountRead && !amountRead->negative) amount = Money::TryFromDecimal(*amountRead);
    std::optional<Message> refusal;
    if (!error.empty()) {
        refusal = RecurringRefusal(error);
    } else if (amountRead->negative) {
        refusal = RecurringRefusal("its amount must not be negative.");
    } else if (!amount) {
        refusal = RecurringRefusal("its amount " + amountRead->ToPlainText() + " is beyond " +
                                   LargestAmount());
    }
    if (refusal) {
        // The boxes go back to what the record still holds, so the screen agrees with it. The
        // record's recurring fields have not been touched at this point.
        typed = RecurringFieldsOf(loan);
        return refusal;
    }
    // Fractions go to the nearest whole payment, halves to the even one: 12.5 becomes 12 and 13.5
    // becomes 14. An empty box gives 0, which CheckRecurring refuses once there is an amount.
    const std::int64_t from = RoundHalfEven(fromRead->ToDouble());
    const std::int64_t to = RoundHalfEven(toRead->ToDouble());
    // No amount is no recurring prepayment: a range left in the other boxes is dropped with it,
    // as the boxes of a record without one show none.
    if (*amount == Money{}) {
        ClearRecurring(loan);
        typed = RecurringFields{};
        return std::nullopt;
    }
    refusal = CheckRecurring(from, to, loan.TermMonths);
    if (refusal) {
        typed = RecurringFieldsOf(loan);
        return refusal;
    }
    loan.FixedPrepayment = *amount;
    // The casts lose nothing: both values lie between 1 and the term, which was itself rounded
    // into 16 bits.
    loan.FixedPrepayFrom = static_cast<std::int16_t>(from);
    loan.FixedPrepayTo = static_cast<std::int16_t>(to);
    return std::nullopt;
}

}  // namespace

// Moves the boxes into the record, computes the payment, then takes the recurring prepayment,
// which is checked against the term just stored. A message returned concerns only that last part:
// everything else is already in the record. Both arguments may be changed, the boxes too, so
// CheckEditorAmounts calls this on copies.
std::optional<Message> TakeFields(EditorFields& fields, LoanRecord& loan) {
    loan.Title.Assign(fields.title);
    loan.Principal = TypedAmount(fields.principal);
    // A rate beyond the record's single precision reads as 0, as a number too large for a double
    // does; stored as it is it would put an infinity into the file.
    const float rate = ToSingle(NumericValue(NumericChars(fields.interest)));
    loan.AnnualRate = std::isfinite(rate) ? rate : 0.0f;
    double term = NumericValue(fields.term);
    // A term below 1, such as 0, becomes 1, in the box as well, so that screen and record agree.
    if (term < 1) {
        term = 1;
        fields.term = NumberToText(1);
    }
    loan.TermMonths = RoundHalfEvenToInt16(term);
    loan.StartMonth = static_cast<std::int16_t>(fields.monthEntry + 1);
    loan.StartYearIndex = static_cast<std::int16_t>(fields.yearEntry + 1);
    loan.Comments.Assign(fields.comments);

    const PaymentCalculation payment = PaymentOfTaken(fields, loan);
    loan.MonthlyPayment = payment.payment;
    if (payment.whyNone.empty()) fields.paymentAmount = NumberToText(loan.MonthlyPayment);
    if (!fields.recurring) return std::nullopt;
    return TakeRecurring(*fields.recurring, loan);
}

std::string PaymentWillBeText(Money payment) {
    return "Payment will be " + FormatMask(payment, "###,###,##0.00");
}

std::optional<Message> CheckEditorAmounts(const EditorFields& fields, const LoanRecord& loan) {
    const Decimal principal = NumericDecimal(NumericChars(fields.principal));
    if (!Money::TryFromDecimal(principal)) {
        return Message::Plain("Record not stored: the principal " + principal.ToPlainText() +
                              " is beyond " + LargestAmount());
    }
    // The figures the reports will walk, taken as the store takes them.
    EditorFields typed = fields;
    LoanRecord taken = loan;
    TakeFields(typed, taken);
    if (PaymentOfTaken(fields, taken).beyondRange)
        return Message::Plain("Record not stored: " + PaymentBeyondRangeText());
    if (auto beyond = LoanBeyondRange(taken))
        return Message::Plain("Record not stored: " + *beyond);
    return std::nullopt;
}

std::string PaymentBeyondRangeText() {
    return "the payment of this principal, rate and term would be beyond " + LargestAmount();
}

std::optional<std::string> LoanBeyondRange(const LoanRecord& loan) {
    if (loan.TermMonths < 1) return std::nullopt;
    // No balance of the walk exceeds the principal grown by a month's interest every month, nor
    // can the totals of interest, principal and prepayments exceed what that allows: well within
    // the range, the walk itself is not needed (an import checks thousands of loans).
    const double principal = loan.Principal.ToDouble();
    const double monthly = static_cast<double>(loan.AnnualRate) / 1200.0;
    const double months = loan.TermMonths;
    const double highest = principal * std::pow(1.0 + monthly, months);
    const double bound =
        highest * (2.0 + 2.0 * monthly * months) + loan.MonthlyPayment.ToDouble() * months;
    if (principal >= 0 && monthly >= 0 && std::isfinite(bound) && bound < 1e13) return std::nullopt;
    if (AmortizeLoan(loan, PrepaymentTable{}, loan.TermMonths).OverflowAt == 0) return std::nullopt;
    return "the interest and balances of this loan would go beyond " + LargestAmount();
}

bool TakeFieldsToStore(EditorFields& fields, LoanRecord& loan, bool adding, Prompter& prompter) {
    if (auto refused = CheckEditorAmounts(fields, loan)) {
        prompter.Show(*refused);
        return false;
    }
    // What the store has to say comes in one box: a store before a move is one step for the
    // user, and a second box would come up while the move waits.
    std::optional<Message> said = TakeFields(fields, loan);
    if (said && adding) {
        // A new loan must not take over the recurring prepayment of the record shown before.
        ClearRecurring(loan);
        if (fields.recurring) *fields.recurring = RecurringFields{};
    }
    // A record without a payment is stored, but not without a word: every report would show 0.
    const std::string why = PaymentOfTaken(fields, loan).whyNone;
    if (!why.empty()) {
        const std::string text = "Payment not computed: " + why;
        said = said ? Message::Plain(said->text + "\n\n" + text) : Message::Plain(text);
    }
    if (said) prompter.Show(*said);
    return true;
}

// Loan 3 titled House, with prepayments, gives: Delete loan 3, "House", and its prepayments?
Question DeleteQuestion(std::int32_t recordNo, std::string_view title, bool withPrepayments) {
    Question q;
    q.title = "Delete Loan Record";
    q.text = "Delete loan " + std::to_string(recordNo) + ", \"" + std::string(title) + "\"" +
             (withPrepayments ? ", and its prepayments?" : "?");
    q.buttons = Buttons::YesNo;
    q.icon = MessageIcon::Question;
    q.defaultButton = Answer::No;  // Enter alone must not delete a loan
    return q;
}

namespace {

bool HasPrepayments(FileSystem& fs, const std::filesystem::path& dir, const LoanRecord& loan) {
    const DetailGrid grid = ReadDetailGrid(fs, dir, loan);
    // A file that cannot be read may hold amounts, so the question mentions prepayments rather
    // than hide a possible loss. Rows with a zero amount do not count, even if they carry a
    // comment.
    if (!grid.readable) return true;
    return std::any_of(grid.rows.begin(), grid.rows.end(), [](const DetailRow& row) {
        return !NumericValueIsZero(NumericChars(row.amount));
    });
}

}  // namespace

std::optional<Question> DeleteQuestion(LoanDatabase& db, Prompter& prompter) {
    // ReadRecord works through db.CurrentLoan, so the record held there is set aside and put back
    // before the result is looked at; a failed read thus leaves it alone too. The question names
    // the title just read, not the one that was in db.CurrentLoan.
    const LoanRecord shown = db.CurrentLoan;
    const bool read = ReadRecord(db, prompter, db.ActiveRecNo);
    const LoanRecord doomed = db.CurrentLoan;
    db.CurrentLoan = shown;
    if (!read) return std::nullopt;
    return DeleteQuestion(db.ActiveRecNo, doomed.Title.Trimmed(),
                          HasPrepayments(*db.Fs, db.Dir, doomed));
}

Question StoreNewRecordQuestion() {
    Question q;
    q.text = "Store the new loan record?";
    q.title = "Loan Data Record";
    q.buttons = Buttons::YesNoCancel;
    q.icon = MessageIcon::Question;
    q.defaultButton = Answer::Yes;
    return q;
}

Question OnlyRecordQuestion() {
    Question q;
    q.title = "About to delete file!";
    q.text = std::string("This is the Last Record in the file.  Deleting it will Purge") +
             " the whole File." + "Choose OK to destroy file";
    q.buttons = Buttons::OkCancel;
    q.icon = MessageIcon::Information;
    q.defaultButton = Answer::Cancel;  // Enter alone must not start a purge
    return q;
}

// --- The prepayment detail editor ----------------------------------------------------------

std::string PaymentDateText(int month, int year) {
    return NumberToText(month) + "-" + NumberToText(year);
}

std::vector<std::string> PaymentDates(const LoanRecord& loan) {
    std::vector<std::string> dates;
    int month = loan.StartMonth;
    int year = loan.StartYear();
    const int count = DetailLineCount(loan);
    dates.reserve(static_cast<std::size_t>(count));
    // A start in 11-2024 with three lines gives 11-2024, 12-2024 and 1-2025: the month is stepped
    // after its text is made, and passing 12 starts the next year.
    for (int i = 0; i < count; ++i) {
        dates.push_back(PaymentDateText(month, year));
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    return dates;
}

std::string PaymentNumberText(int payment) { return FormatMask(payment, "000"); }

std::optional<Message> CheckDetailAmount(std::string_view typed) {
    // The prepayment table holds whole units in 32 bits; a larger amount would be read back as
    // that limit.
    const Decimal value = NumericDecimal(NumericChars(typed));
    const std::optional<std::int64_t> units = value.ToScaled(0);
    // An absent result, a number that does not fit 64 bits, is refused like one above the limit.
    // 2,147,483,647 itself still passes.
    if (units && *units <= std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return Message::Plain("The prepayment " + value.ToPlainText() +
                          " is beyond the largest one the program holds (2,147,483,647).");
}

std::string DetailAmountText(std::string_view typed) {
    return FormatMask(NumericDecimal(NumericChars(typed)), kDetailAmountMask);
}

namespace {

// "line 7", "lines 3 and 7", "lines 3, 7 and 12"; after ten, "and 40 more".
std::string LineList(const std::vector<std::size_t>& lines) {
    constexpr std::size_t kNamed = 10;
    std::string text = lines.size() == 1 ? "line " : "lines ";
    const std::size_t named = std::min(lines.size(), kNamed);
    for (std::size_t i = 0; i < named; ++i) {
        // Three lines are joined by ", " and then " and ". With more than ten, the named ones are
        // all joined by commas, since the last " and " belongs to the count: 12 lines name ten and
        // end in "and 2 more".
        if (i > 0) text += i + 1 == named && lines.size() <= kNamed ? " and " : ", ";
        text += std::to_string(lines[i]);
    }
    if (lines.size() > kNamed) text += " and " + std::to_string(lines.size() - kNamed) + " more";
    return text;
}

Message SkippedLinesMessage(const std::string& file, const std::vector<std::size_t>& bad,
                            std::size_t cutAtLine) {
    std::string what;
    if (!bad.empty()) what = LineList(bad);
    if (cutAtLine != 0) {
        if (!what.empty()) what += ", and ";
        what += "everything from line " + std::to_string(cutAtLine) + " on";
    }
    // The cut tail counts as one item, so one bad line without a cut, or a cut alone, takes the
    // singular. The caller makes sure there is at least one of the two.
    const bool one = bad.size() + (cutAtLine != 0 ? 1 : 0) == 1;
    return Message::Information(
        file + ": " + what + (one ? " could not be read and is" : " could not be read and are") +
            " left out. The other lines are shown; \"Exit\" writes the file without " +
            (one ? "it." : "them."),
        "Attention");
}

}  // namespace

DetailGrid ReadDetailGrid(FileSystem& fs, const std::filesystem::path& dir,
                          const LoanRecord& loan) {
    DetailGrid grid;
    const std::vector<std::string> dates = PaymentDates(loan);
    const std::string name = loan.PrepayFileName.Trimmed();
    grid.rows = ResetRows(dates);
    // Without a plain file name there is nothing to open, and the zero rows are the answer. The
    // same rows come back for a file that does not exist; any other read error marks the grid
    // unreadable.
    if (!IsPlainFileName(name)) return grid;
    std::error_code ec;
    auto content =
        ReadDetailFileContent(fs, ResolveDataFile(fs, dir, name), PrepaymentTable::kSize, ec);
    if (!content) {
        if (ec != std::errc::no_such_file_or_directory) {
            grid.readable = false;
            grid.message = Message::Stop(
                name + " could not be read (" + ec.message() +
                    "). The prepayment detail window does not open, so the file is left as it is.",
                "ERROR");
        }
        return grid;
    }

    // Rows the file does not mention (a term made longer since it was written) start empty.
    for (DetailRow& row : grid.rows) row.comment.clear();
    std::vector<std::size_t> bad = content->badLines;
    for (std::size_t i = 0; i < content->lines.size(); ++i) {
        const DetailLine& line = content->lines[i];
        // A line finds its row by its own number, not by its place in the file: number 5 fills the
        // row at index 4, and if two lines carry the same number the later one stays.
        const std::int64_t n = RoundHalfEven(NumericValue(line.number));
        if (n < 1) {
            bad.push_back(content->lineNumbers[i]);
            continue;
        }
        if (n > static_cast<std::int64_t>(grid.rows.size())) continue;
        DetailRow& row = grid.rows[static_cast<std::size_t>(n - 1)];
        row.number = PaymentNumberText(static_cast<int>(n));
        row.amount = DetailAmountText(line.amount);
        row.comment = line.comment;
    }
    if (!bad.empty() || content->cutAtLine != 0) {
        std::sort(bad.begin(), bad.end());
        bad.erase(std::unique(bad.begin(), bad.end()), bad.end());
        grid.message = SkippedLinesMessage(name, bad, content->cutAtLine);
    }
    return grid;
}

std::vector<DetailRow> ReadDetailRows(FileSystem& fs, const std::filesystem::path& dir,
                                      const LoanRecord& loan) {
    return ReadDetailGrid(fs, dir, loan).rows;
}

bool SaveDetailRows(LoanDatabase& db, Prompter& prompter, const std::vector<DetailRow>& rows) {
    std::vector<DetailLine> lines;
    lines.reserve(rows.size());
    // The number written is the row's position plus 1, not its number text, so the rows must come
    // in payment order. Rows past the size of the prepayment table are not written.
    for (std::size_t i = 0; i < rows.size() && i < PrepaymentTable::kSize; ++i)
        lines.push_back(DetailLine{std::to_string(i + 1), rows[i].amount, rows[i].comment});
    return WriteCurrentDetailFile(db, prompter, lines);
}

}  // namespace ferrow
