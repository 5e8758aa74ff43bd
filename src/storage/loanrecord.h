// The Loan record: the one record type of the data files, 104 bytes packed little-endian with
// no gaps, and its codec. Field names are those of the file layout.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "text/money.h"

namespace ferrow {

// A blank-padded text of exactly W Windows-1252 bytes, as stored. Assigning cuts a longer text
// to its first W characters and pads a shorter one; characters the file cannot hold become "?"
// at once, so what a report shows right after typing is what the file will hold.
template <std::size_t W>
class FixedText {
  public:
    FixedText() { bytes_.fill(' '); }
    FixedText(std::string_view utf8) { Assign(utf8); }  // NOLINT: implicit on purpose

    FixedText& operator=(std::string_view utf8) {
        Assign(utf8);
        return *this;
    }
    void Assign(std::string_view utf8);
    static FixedText FromBytes(const char* bytes);

    // All W characters, trailing blanks included, as UTF-8.
    std::string Utf8() const;
    // Without its trailing blanks, as UTF-8.
    std::string Trimmed() const;
    const std::array<char, W>& Bytes() const { return bytes_; }

    friend bool operator==(const FixedText&, const FixedText&) = default;

  private:
    std::array<char, W> bytes_;
};

// The record's two widths, instantiated once in loanrecord.cpp beside the members' definitions.
extern template class FixedText<12>;
extern template class FixedText<25>;

struct LoanRecord {
    std::int32_t SerialNo = 0;
    FixedText<25> Title;
    Money Principal;
    float AnnualRate = 0;  // percent a year
    std::int16_t TermMonths = 0;
    std::int16_t StartMonth = 0;      // 1..12
    std::int16_t StartYearIndex = 0;  // calendar year - 1964
    FixedText<25> Comments;
    Money FixedPrepayment;
    std::int16_t FixedPrepayFrom = 0;
    std::int16_t FixedPrepayTo = 0;
    Money MonthlyPayment;
    FixedText<12> PrepayFileName;

    int StartYear() const { return StartYearIndex + 1964; }
    friend bool operator==(const LoanRecord&, const LoanRecord&) = default;
};

inline constexpr std::size_t kRecordSize = 104;
using RecordBytes = std::array<char, kRecordSize>;
// Where each field lies in a record's bytes, little-endian numbers and texts as stored.
struct RecordLayout {
    static constexpr std::size_t SerialNo = 0, Title = 4, Principal = 29, AnnualRate = 37,
                                 TermMonths = 41, StartMonth = 43, StartYearIndex = 45,
                                 Comments = 47, FixedPrepayment = 72, FixedPrepayFrom = 80,
                                 FixedPrepayTo = 82, MonthlyPayment = 84, PrepayFileName = 92;
};
// Where the title lies in a record, for readers that want only the titles.
inline constexpr std::size_t kTitleOffset = RecordLayout::Title;
inline constexpr std::size_t kTitleWidth = 25;

// The fields of one record read in place from its 104 bytes, for readers that go through many
// records: only the field asked for is read, nothing is copied. The texts are the stored
// Windows-1252 bytes, blanks included.
class RecordView {
  public:
    explicit RecordView(const char* bytes) : p_(bytes) {}

    std::int32_t SerialNo() const { return Load<std::int32_t>(RecordLayout::SerialNo); }
    const char* Title() const { return p_ + RecordLayout::Title; }  // 25 bytes
    Money Principal() const {
        return Money::FromTicks(Load<std::int64_t>(RecordLayout::Principal));
    }
    float AnnualRate() const {
        return std::bit_cast<float>(Load<std::uint32_t>(RecordLayout::AnnualRate));
    }
    std::int16_t TermMonths() const { return Load<std::int16_t>(RecordLayout::TermMonths); }
    std::int16_t StartMonth() const { return Load<std::int16_t>(RecordLayout::StartMonth); }
    std::int16_t StartYearIndex() const { return Load<std::int16_t>(RecordLayout::StartYearIndex); }
    const char* Comments() const { return p_ + RecordLayout::Comments; }  // 25 bytes
    Money FixedPrepayment() const {
        return Money::FromTicks(Load<std::int64_t>(RecordLayout::FixedPrepayment));
    }
    std::int16_t FixedPrepayFrom() const {
        return Load<std::int16_t>(RecordLayout::FixedPrepayFrom);
    }
    std::int16_t FixedPrepayTo() const { return Load<std::int16_t>(RecordLayout::FixedPrepayTo); }
    Money MonthlyPayment() const {
        return Money::FromTicks(Load<std::int64_t>(RecordLayout::MonthlyPayment));
    }
    const char* PrepayFileName() const { return p_ + RecordLayout::PrepayFileName; }  // 12 bytes

  private:
    template <typename T>
    T Load(std::size_t offset) const {
        using U = std::make_unsigned_t<T>;
        U u = 0;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&u, p_ + offset, sizeof u);
        } else {
            for (std::size_t i = 0; i < sizeof(T); ++i)
                u |= static_cast<U>(static_cast<U>(static_cast<unsigned char>(p_[offset + i]))
                                    << (8 * i));
        }
        return static_cast<T>(u);
    }
    const char* p_;
};

RecordBytes EncodeRecord(const LoanRecord& record);
LoanRecord DecodeRecord(const RecordBytes& bytes);

// Prepayments(1..360): the individual prepayment made with payment i, in whole units. Reads
// outside 1..360 give 0 and writes there are dropped, so a damaged term can never reach
// outside the table.
struct PrepaymentTable {
    static constexpr int kSize = 360;
    std::array<std::int32_t, kSize> values{};

    std::int32_t operator()(int payment) const {
        return payment >= 1 && payment <= kSize ? values[static_cast<std::size_t>(payment - 1)] : 0;
    }
    void Set(int payment, std::int32_t amount) {
        if (payment >= 1 && payment <= kSize)
            values[static_cast<std::size_t>(payment - 1)] = amount;
    }
    void Clear() { values.fill(0); }
    friend bool operator==(const PrepaymentTable&, const PrepaymentTable&) = default;
};

// The payments a loan's detail file and prepayment table hold: its term, at most 360 and never
// below 0, whatever a damaged record says.
inline int DetailLineCount(const LoanRecord& loan) {
    if (loan.TermMonths < 0) return 0;
    return loan.TermMonths < PrepaymentTable::kSize ? loan.TermMonths : PrepaymentTable::kSize;
}

// "Det" + number + ".Dat": the generated name of a detail file (1 gives Det1.Dat).
std::string DetailFileName(int number);

// Whether a record read from a file could be one the program stored: title and comment are
// text (no control bytes, none that code page 1252 leaves undefined), the principal is 0 to a
// trillion, the rate 0 to 100 percent, the term 1 to 999 months, the start month 1 to 12, and
// the detail name is a plain file name of printable characters, none of the program's other
// files. A record of random bytes fails it all but certainly; a stored one never does.
bool LooksLikeStoredRecord(const LoanRecord& loan);

}  // namespace ferrow
