#include "reports/csv.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/schedule.h"
#include "text/cp1252.h"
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
void AddRow(std::string& out, std::initializer_list<std::string> fields) {
    bool first = true;
    for (const std::string& f : fields) {
        if (!first) out += ',';
        out += f;
        first = false;
    }
    out += kCrLf;
}

// Field writers for the loans' rows: each writes at `p`, with room enough, and returns the end.
// Some copy a few bytes more than they keep; the room of a row allows for that.

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Two digits of `v` (below 100).
[[gnu::always_inline]] inline char* PutPair(char* p, std::uint32_t v) {
    std::memcpy(p, kDigitPairs + 2 * static_cast<std::size_t>(v), 2);
    return p + 2;
}

// The digits of `v` below 10000, without leading zeros.
[[gnu::always_inline]] inline char* PutShort(char* p, std::uint32_t v) {
    if (v < 10) {
        *p = static_cast<char>('0' + v);
        return p + 1;
    }
    if (v < 100) return PutPair(p, v);
    if (v < 1000) {
        *p++ = static_cast<char>('0' + v / 100);
    } else {
        p = PutPair(p, v / 100);
    }
    return PutPair(p, v % 100);
}

// Exactly four digits of `v` (below 10000), leading zeros included.
[[gnu::always_inline]] inline char* PutFour(char* p, std::uint32_t v) {
    return PutPair(PutPair(p, v / 100), v % 100);
}

// The decimal digits of `v`: four at a time, short figures (months, years, most amounts) at
// once.
[[gnu::always_inline]] inline char* PutUnsigned(char* p, std::uint64_t v) {
    if (v < 10000) return PutShort(p, static_cast<std::uint32_t>(v));
    if (v < 100000000) {
        const auto u = static_cast<std::uint32_t>(v);
        return PutFour(PutShort(p, u / 10000), u % 10000);
    }
    if (v <= UINT32_MAX) {
        const auto u = static_cast<std::uint32_t>(v);
        const std::uint32_t low = u % 100000000;
        return PutFour(PutFour(PutShort(p, u / 100000000), low / 10000), low % 10000);
    }
    return std::to_chars(p, p + 20, v).ptr;
}

[[gnu::always_inline]] inline char* PutWhole(char* p, std::int64_t value) {
    if (value < 0) {
        *p++ = '-';
        return PutUnsigned(p, 0 - static_cast<std::uint64_t>(value));
    }
    return PutUnsigned(p, static_cast<std::uint64_t>(value));
}

// Amount(): the nearest cent, halves away from zero, "-" before any amount that is not zero.
[[gnu::always_inline]] inline char* PutAmount(char* p, Money value) {
    if (value.ticks > -50 && value.ticks < 50) {  // no cent either way: no minus either
        constexpr std::array<char, 4> kZero = {'0', '.', '0', '0'};
        return std::copy(kZero.begin(), kZero.end(), p);
    }
    const bool negative = value.ticks < 0;
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value.ticks)
                                             : static_cast<std::uint64_t>(value.ticks);
    // Half a cent up, then cut: the nearest cent with halves away from zero, in one division.
    const std::uint64_t cents = (magnitude + 50) / 100;
    if (negative) *p++ = '-';  // not zero: that went above
    const std::uint64_t units = cents / 100;
    p = PutUnsigned(p, units);
    *p = '.';
    PutPair(p + 1, static_cast<std::uint32_t>(cents - units * 100));
    return p + 3;
}

// Whether `bytes` are ASCII without a comma, a quote, CR or LF: a field that needs no quotes.
bool PlainField(const char* bytes, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        const char c = bytes[i];
        if ((static_cast<unsigned char>(c) & 0x80) != 0 || c == ',' || c == '"' || c == '\r' ||
            c == '\n')
            return false;
    }
    return true;
}

// CsvText of a stored text without its trailing blanks, `n` bytes long once trimmed. Plain
// ASCII that needs neither quotes nor the apostrophe goes in as it is stored; the text is
// looked at byte by byte only when `doubtful` says a byte may need quotes.
template <std::size_t W>
[[gnu::always_inline]] inline char* PutTrimmed(char* p, const char* bytes, std::size_t n,
                                               bool doubtful) {
    const char first = bytes[0];
    const bool formula = first == '=' || first == '+' || first == '-' || first == '@' ||
                         first == '\t' || first == '\r';
    if (!formula && (!doubtful || PlainField(bytes, n))) {
        std::memcpy(p, bytes, W);
        return p + n;
    }
    const std::string field = CsvText(FixedText<W>::FromBytes(bytes).Trimmed());
    return std::copy(field.begin(), field.end(), p);
}

#if defined(__SSE2__)
// Of the W stored bytes of a text (bit i for byte i): those that are not blanks, and those that
// may need more than a plain copy (beyond ASCII, or below '-' but the blank). Sixteen bytes at
// a time, the last sixteen overlapping the first; a text narrower than that is read with the
// record's bytes before it, which every stored text of a record has.
template <std::size_t W>
[[gnu::always_inline]] inline void ClassifyText(const char* bytes, std::uint32_t& kept,
                                                std::uint32_t& doubtful) {
    static_assert(W >= 4 && W <= 32);
    const __m128i blank = _mm_set1_epi8(' ');
    const __m128i dash = _mm_set1_epi8('-');
    // As signed bytes those beyond ASCII are below '-' too.
    const auto classify = [&](const char* at, std::uint32_t& k, std::uint32_t& d) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));  // NOLINT
        const auto blanks = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, blank)));
        k = ~blanks & 0xFFFFu;
        d = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmplt_epi8(v, dash))) & ~blanks;
    };
    std::uint32_t k = 0, d = 0;
    classify(bytes + W - 16, k, d);
    if constexpr (W <= 16) {
        kept = k >> (16 - W);
        doubtful = d >> (16 - W);
    } else {
        std::uint32_t k0 = 0, d0 = 0;
        classify(bytes, k0, d0);
        kept = k0 | (k << (W - 16));
        doubtful = d0 | (d << (W - 16));
    }
}

template <std::size_t W>
[[gnu::always_inline]] inline char* PutText(char* p, const char* bytes) {
    std::uint32_t kept = 0, doubtful = 0;
    ClassifyText<W>(bytes, kept, doubtful);
    if (kept == 0) return p;
    const auto n = static_cast<std::size_t>(std::bit_width(kept));
    return PutTrimmed<W>(p, bytes, n, doubtful != 0);
}
#else
// Without SSE2 the trailing blanks are counted back and every byte kept is looked at.
template <std::size_t W>
inline char* PutText(char* p, const char* bytes) {
    std::size_t n = W;
    while (n > 0 && bytes[n - 1] == ' ') --n;
    if (n == 0) return p;
    return PutTrimmed<W>(p, bytes, n, true);
}
#endif

// The most a text field can take: W stored bytes as 3-byte UTF-8 characters, an apostrophe,
// every character doubled as a quote, and the two quotes around it.
constexpr std::size_t TextRoom(std::size_t width) { return 2 * (3 * width + 1) + 2; }
constexpr std::size_t kNumberRoom = 21;
// A row but its rate: three texts, nine numbers and amounts, the commas and CR LF.
constexpr std::size_t kRowRoom = 2 * TextRoom(kTitleWidth) + TextRoom(12) + 9 * kNumberRoom + 14;
// A rate text this short is copied in one fixed-size move.
constexpr std::size_t kRateCopy = 16;
// The text that goes out in one write, and what a row may need beyond it.
constexpr std::size_t kWriteBytes = std::size_t{256} * 1024;
constexpr std::size_t kBufferBytes = kWriteBytes + 4096;

constexpr std::string_view kLoansHeader =
    "number,title,comment,principal,annual_rate,term_months,start_month,start_year,payment,"
    "detail_file,recurring_prepayment,recurring_from,recurring_to\r\n";

}  // namespace

std::string CsvText(std::string_view text) {
    std::string field;
    if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos)
        field += '\'';
    field += text;
    if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
    return Quoted(field);
}

bool WriteScheduleCsv(const LoanRecord& loan, const PrepaymentTable& prepayments,
                      const CsvWriter& write) {
    std::string out;
    AddRow(out,
           {"payment", "date", "prepayment", "payment_amount", "principal", "interest", "balance"});
    Money owed = loan.Principal;
    for (ScheduleRow row : MonthlySchedule(loan, prepayments)) {
        // The last row clears the balance: in the file it pays exactly what was owed, so that
        // every row's balance is the one before less its principal and prepayment.
        if (row.balance == Money{}) PayWhatIsOwed(owed, row);
        owed = row.balance;
        AddRow(out, {Whole(row.number), Date(row.year, row.month), Amount(row.prepayment),
                     Amount(row.principal + row.interest), Amount(row.principal),
                     Amount(row.interest), Amount(row.balance)});
        if (out.size() >= kWriteBytes) {
            if (!write(out)) return false;
            out.clear();
        }
    }
    return write(out);
}

std::string ScheduleCsv(const LoanRecord& loan, const PrepaymentTable& prepayments) {
    std::string text;
    WriteScheduleCsv(loan, prepayments, [&text](std::string_view piece) {
        text += piece;
        return true;
    });
    return text;
}

LoansCsvWriter::LoansCsvWriter(CsvWriter write)
    : write_(std::move(write)), buffer_(new char[kBufferBytes]) {
    p_ = std::copy(kLoansHeader.begin(), kLoansHeader.end(), buffer_.get());
    SetRate(0, 0.0f);
}

LoansCsvWriter::~LoansCsvWriter() = default;

void LoansCsvWriter::SetRate(std::uint32_t bits, float rate) {
    rateBits_ = bits;
    rateText_ = Rate(rate);
    rateLength_ = rateText_.size();
    // Room for the fixed-size copy of a short rate.
    rateText_.resize(rateLength_ + kRateCopy);
    // A row starting here still fits, whatever its texts hold.
    flushAt_ = buffer_.get() + kBufferBytes -
               std::min(kBufferBytes, kRowRoom + kRateCopy + rateText_.size());
}

void LoansCsvWriter::Flush() {
    if (ok_)
        ok_ = write_(std::string_view(buffer_.get(), static_cast<std::size_t>(p_ - buffer_.get())));
    p_ = buffer_.get();
}

bool LoansCsvWriter::Add(std::int64_t number, const char* record) {
    if (!ok_) return false;
    const RecordView loan(record);
    // The same bits, so that -0 and 0 (and every NaN) keep texts of their own.
    const float rate = loan.AnnualRate();
    if (const auto bits = std::bit_cast<std::uint32_t>(rate); bits != rateBits_)
        SetRate(bits, rate);
    if (p_ > flushAt_) Flush();
    char* p = p_;
    if (number > 0 && number_ < INT64_MAX && number == number_ + 1) {
        // One more than the last row: its text counted up in place.
        std::size_t i = numberLength_;
        while (i > 0 && numberText_[i - 1] == '9') numberText_[--i] = '0';
        if (i == 0) {
            std::memmove(numberText_.data() + 1, numberText_.data(), numberLength_++);
            numberText_[0] = '1';
        } else {
            ++numberText_[i - 1];
        }
    } else {
        numberLength_ =
            static_cast<std::size_t>(PutWhole(numberText_.data(), number) - numberText_.data());
    }
    number_ = number;
    std::memcpy(p, numberText_.data(), numberText_.size());
    p += numberLength_;
    *p++ = ',';
    p = PutText<kTitleWidth>(p, loan.Title());
    *p++ = ',';
    p = PutText<25>(p, loan.Comments());
    *p++ = ',';
    p = PutAmount(p, loan.Principal());
    *p++ = ',';
    if (rateLength_ <= kRateCopy) {
        std::memcpy(p, rateText_.data(), kRateCopy);
        p += rateLength_;
    } else {
        p = std::copy_n(rateText_.data(), rateLength_, p);
    }
    *p++ = ',';
    p = PutWhole(p, loan.TermMonths());
    *p++ = ',';
    p = PutWhole(p, loan.StartMonth());
    *p++ = ',';
    p = PutWhole(p, loan.StartYearIndex() + 1964);
    *p++ = ',';
    p = PutAmount(p, loan.MonthlyPayment());
    *p++ = ',';
    p = PutText<12>(p, loan.PrepayFileName());
    *p++ = ',';
    p = PutAmount(p, loan.FixedPrepayment());
    *p++ = ',';
    p = PutWhole(p, loan.FixedPrepayFrom());
    *p++ = ',';
    p = PutWhole(p, loan.FixedPrepayTo());
    *p++ = '\r';
    *p++ = '\n';
    p_ = p;
    return true;
}

bool LoansCsvWriter::Add(const RecordBlock& block) {
    for (std::int32_t i = 0; i < block.Count(); ++i)
        if (!Add(block.First() + i, block.Record(i))) return false;
    return ok_;
}

bool LoansCsvWriter::Finish() {
    if (p_ != buffer_.get()) Flush();
    return ok_;
}

std::string LoansCsv(const std::vector<LoanRecord>& loans) {
    std::string out;
    LoansCsvWriter rows([&out](std::string_view piece) {
        out += piece;
        return true;
    });
    for (std::size_t k = 0; k < loans.size(); ++k)
        rows.Add(static_cast<std::int64_t>(k + 1), EncodeRecord(loans[k]).data());
    rows.Finish();
    return out;
}

}  // namespace ferrow
