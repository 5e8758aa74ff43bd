#include "reports/csv.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "engine/schedule.h"
#include "text/cp1252.h"
#include "text/linewriter.h"
#include "text/quoting.h"
#include "text/textconv.h"

namespace ferrow {
namespace {

std::string Amount(Money value) { return FormatMask(value, "0.00"); }

std::string Whole(int value) { return std::to_string(value); }

std::string Rate(float percent) {
    return FormatMask(Decimal::FromFloat(percent).RoundedToSignificant(7), "0.00#####");
}

std::string Date(int year, int month) {
    return FormatMask(year, "0000") + "-" + FormatMask(month, "00");
}

// A row is a line of its own, ended by CR LF like every report line.
void AddRow(LineWriter& out, std::initializer_list<std::string> fields) {
    bool first = true;
    for (const std::string& f : fields) {
        if (!first) out.Text(',');
        out.Text(f);
        first = false;
    }
    out.Line();
}

// The schedule's last row clears the balance whatever the arithmetic left; in the file the row
// pays exactly what was owed, so that every row's balance is the one before less its principal
// and prepayment: the principal part first, up to what is owed, then the prepayment, and what
// both leave falls to the principal.
void SettleLastRow(Money owed, ScheduleRow& row) {
    if (row.principal >= owed) {
        row.principal = owed;
        row.prepayment = Money{};
    } else if (row.principal + row.prepayment >= owed) {
        row.prepayment = owed - row.principal;
    } else {
        row.principal = owed - row.prepayment;
    }
}

// Field writers for the loans' rows: each writes at `p`, with room enough, and returns the end.

// Amount(): the nearest cent, halves away from zero, "-" before any amount that is not zero.
char* PutAmount(char* p, Money value) {
    const bool negative = value.ticks < 0;
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value.ticks)
                                             : static_cast<std::uint64_t>(value.ticks);
    const std::uint64_t cents = magnitude / 100 + (magnitude % 100 >= 50 ? 1 : 0);
    if (negative && cents != 0) *p++ = '-';
    const std::uint64_t units = cents / 100;
    p = units <= UINT32_MAX ? std::to_chars(p, p + 10, static_cast<std::uint32_t>(units)).ptr
                            : std::to_chars(p, p + 20, units).ptr;
    *p++ = '.';
    *p++ = static_cast<char>('0' + cents % 100 / 10);
    *p++ = static_cast<char>('0' + cents % 10);
    return p;
}

char* PutWhole(char* p, std::int64_t value) {
    // Most figures fit 32 bits, which convert faster.
    if (value >= INT32_MIN && value <= INT32_MAX)
        return std::to_chars(p, p + 11, static_cast<std::int32_t>(value)).ptr;
    return std::to_chars(p, p + 20, value).ptr;
}

// Whether any of the 8 bytes of `word` equals `c`.
constexpr bool HasByte(std::uint64_t word, unsigned char c) {
    const std::uint64_t x = word ^ (0x0101010101010101ULL * c);
    return ((x - 0x0101010101010101ULL) & ~x & 0x8080808080808080ULL) != 0;
}

// Whether `bytes` are ASCII without a comma, a quote, CR or LF: a field that needs no quotes.
bool PlainField(const char* bytes, std::size_t n) {
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w = 0;
        std::memcpy(&w, bytes + i, 8);
        if ((w & 0x8080808080808080ULL) != 0 || HasByte(w, ',') || HasByte(w, '"') ||
            HasByte(w, '\r') || HasByte(w, '\n'))
            return false;
    }
    for (; i < n; ++i) {
        const char c = bytes[i];
        if ((static_cast<unsigned char>(c) & 0x80) != 0 || c == ',' || c == '"' || c == '\r' ||
            c == '\n')
            return false;
    }
    return true;
}

// CsvText of a stored text without its trailing blanks. Plain ASCII that needs neither quotes
// nor the apostrophe goes in as it is stored.
template <std::size_t W>
char* PutText(char* p, const FixedText<W>& text) {
    const char* bytes = text.Bytes().data();
    std::size_t n = W;
    while (n > 0 && bytes[n - 1] == ' ') --n;
    const char first = n > 0 ? bytes[0] : ' ';
    const bool formula = first == '=' || first == '+' || first == '-' || first == '@' ||
                         first == '\t' || first == '\r';
    const bool plain = n == 0 || (!formula && PlainField(bytes, n));
    if (plain) {
        return std::copy_n(bytes, n, p);
    }
    const std::string field = CsvText(text.Trimmed());
    return std::copy(field.begin(), field.end(), p);
}

// The most a field can take: a text of W stored bytes as 3-byte UTF-8 characters, an
// apostrophe, every character doubled as a quote, and the two quotes around it.
constexpr std::size_t TextRoom(std::size_t width) { return 2 * (3 * width + 1) + 2; }
constexpr std::size_t kNumberRoom = 21;

}  // namespace

std::string CsvText(std::string_view text) {
    std::string field;
    if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos)
        field += '\'';
    field += text;
    if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
    return Quoted(field);
}

std::string ScheduleCsv(const LoanRecord& loan, const PrepaymentTable& prepayments) {
    LineWriter out;
    AddRow(out,
           {"payment", "date", "prepayment", "payment_amount", "principal", "interest", "balance"});
    Money owed = loan.Principal;
    for (ScheduleRow row : MonthlySchedule(loan, prepayments)) {
        if (row.balance == Money{}) SettleLastRow(owed, row);
        owed = row.balance;
        AddRow(out, {Whole(row.number), Date(row.year, row.month), Amount(row.prepayment),
                     Amount(row.principal + row.interest), Amount(row.principal),
                     Amount(row.interest), Amount(row.balance)});
    }
    return std::move(out).Take();
}

void LoansCsvRows::AppendHeader(std::string& out) {
    out +=
        "number,title,comment,principal,annual_rate,term_months,start_month,start_year,payment,"
        "detail_file,recurring_prepayment,recurring_from,recurring_to";
    out += kCrLf;
}

void LoansCsvRows::Append(std::string& out, std::int64_t number, const LoanRecord& loan) {
    // The same bits, so that -0 and 0 (and every NaN) keep texts of their own.
    if (!haveRate_ || rateBits_ != std::bit_cast<std::uint32_t>(loan.AnnualRate)) {
        rateBits_ = std::bit_cast<std::uint32_t>(loan.AnnualRate);
        rateText_ = Rate(loan.AnnualRate);
        haveRate_ = true;
    }
    constexpr std::size_t kRoom = 2 * TextRoom(kTitleWidth) + TextRoom(12) + 9 * kNumberRoom + 14;
    if (row_.size() < kRoom + rateText_.size()) row_.resize(kRoom + rateText_.size());
    char* const start = row_.data();
    char* p = PutWhole(start, number);
    *p++ = ',';
    p = PutText(p, loan.Title);
    *p++ = ',';
    p = PutText(p, loan.Comments);
    *p++ = ',';
    p = PutAmount(p, loan.Principal);
    *p++ = ',';
    p = std::copy(rateText_.begin(), rateText_.end(), p);
    *p++ = ',';
    p = PutWhole(p, loan.TermMonths);
    *p++ = ',';
    p = PutWhole(p, loan.StartMonth);
    *p++ = ',';
    p = PutWhole(p, loan.StartYear());
    *p++ = ',';
    p = PutAmount(p, loan.MonthlyPayment);
    *p++ = ',';
    p = PutText(p, loan.PrepayFileName);
    *p++ = ',';
    p = PutAmount(p, loan.FixedPrepayment);
    *p++ = ',';
    p = PutWhole(p, loan.FixedPrepayFrom);
    *p++ = ',';
    p = PutWhole(p, loan.FixedPrepayTo);
    *p++ = '\r';
    *p++ = '\n';
    out.append(start, p);
}

std::string LoansCsv(const std::vector<LoanRecord>& loans) {
    std::string out;
    LoansCsvRows rows;
    LoansCsvRows::AppendHeader(out);
    for (std::size_t k = 0; k < loans.size(); ++k)
        rows.Append(out, static_cast<std::int64_t>(k + 1), loans[k]);
    return out;
}

}  // namespace ferrow
