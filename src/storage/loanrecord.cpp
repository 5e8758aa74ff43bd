// The Loan record codec: its fixed-width texts, and records to and from their 104 bytes.
#include "storage/loanrecord.h"

#include <bit>
#include <cstring>

#include "storage/datafiles.h"
#include "text/cp1252.h"

namespace ferrow {

template <std::size_t W>
void FixedText<W>::Assign(std::string_view utf8) {
    // Converted before the cut, so W counts stored bytes and not UTF-8 bytes: an accented letter
    // takes two bytes in UTF-8 but one here, and the cut cannot split it.
    std::string bytes = Utf8ToCp1252(utf8);
    bytes_.fill(' ');
    std::memcpy(bytes_.data(), bytes.data(), bytes.size() < W ? bytes.size() : W);
}

template <std::size_t W>
FixedText<W> FixedText<W>::FromBytes(const char* bytes) {
    FixedText t;
    std::memcpy(t.bytes_.data(), bytes, W);
    return t;
}

template <std::size_t W>
std::string FixedText<W>::Utf8() const {
    return Cp1252ToUtf8(std::string_view(bytes_.data(), W));
}

template <std::size_t W>
std::string FixedText<W>::Trimmed() const {
    std::string_view v(bytes_.data(), W);
    // Only trailing blanks go; leading ones stay. A text of blanks alone has no last non-blank and
    // gives an empty string.
    std::size_t end = v.find_last_not_of(' ');
    return Cp1252ToUtf8(end == std::string_view::npos ? std::string_view{} : v.substr(0, end + 1));
}

// The member bodies exist only in this file, so another width would need its own instantiation
// here to link.
template class FixedText<12>;
template class FixedText<25>;

namespace {

// Goes through the unsigned type so that a negative value is shifted as a plain bit pattern,
// lowest byte first whatever the machine's own order: the 16-bit 360 is 0x0168 and is written as
// 68 01.
template <typename T>
void Put(RecordBytes& out, std::size_t offset, T value) {
    using U = std::make_unsigned_t<T>;
    auto u = static_cast<U>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i)
        out[offset + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

template <std::size_t W>
void PutText(RecordBytes& out, std::size_t offset, const FixedText<W>& text) {
    std::memcpy(out.data() + offset, text.Bytes().data(), W);
}

}  // namespace

// The type given to each Put fixes how many bytes it writes, so it must match the distance to the
// next offset in RecordLayout: Principal takes 8 bytes from 29 and ends where AnnualRate starts at
// 37.
RecordBytes EncodeRecord(const LoanRecord& r) {
    using L = RecordLayout;
    RecordBytes out{};
    Put<std::int32_t>(out, L::SerialNo, r.SerialNo);
    PutText(out, L::Title, r.Title);
    Put<std::int64_t>(out, L::Principal, r.Principal.ticks);
    // The shifts in Put need an integer, so the float goes in as its bit pattern.
    Put<std::uint32_t>(out, L::AnnualRate, std::bit_cast<std::uint32_t>(r.AnnualRate));
    Put<std::int16_t>(out, L::TermMonths, r.TermMonths);
    Put<std::int16_t>(out, L::StartMonth, r.StartMonth);
    Put<std::int16_t>(out, L::StartYearIndex, r.StartYearIndex);
    PutText(out, L::Comments, r.Comments);
    Put<std::int64_t>(out, L::FixedPrepayment, r.FixedPrepayment.ticks);
    Put<std::int16_t>(out, L::FixedPrepayFrom, r.FixedPrepayFrom);
    Put<std::int16_t>(out, L::FixedPrepayTo, r.FixedPrepayTo);
    Put<std::int64_t>(out, L::MonthlyPayment, r.MonthlyPayment.ticks);
    PutText(out, L::PrepayFileName, r.PrepayFileName);
    return out;
}

// Takes the values as they come and judges none; LooksLikeStoredRecord does that on the result.
LoanRecord DecodeRecord(const RecordBytes& in) {
    const RecordView v(in.data());
    LoanRecord r;
    r.SerialNo = v.SerialNo();
    r.Title = FixedText<25>::FromBytes(v.Title());
    r.Principal = v.Principal();
    r.AnnualRate = v.AnnualRate();
    r.TermMonths = v.TermMonths();
    r.StartMonth = v.StartMonth();
    r.StartYearIndex = v.StartYearIndex();
    r.Comments = FixedText<25>::FromBytes(v.Comments());
    r.FixedPrepayment = v.FixedPrepayment();
    r.FixedPrepayFrom = v.FixedPrepayFrom();
    r.FixedPrepayTo = v.FixedPrepayTo();
    r.MonthlyPayment = v.MonthlyPayment();
    r.PrepayFileName = FixedText<12>::FromBytes(v.PrepayFileName());
    return r;
}

std::string DetailFileName(int number) { return "Det" + std::to_string(number) + ".Dat"; }

namespace {

// A byte a typed text may hold: no control byte, none code page 1252 leaves undefined.
bool IsTextByte(unsigned char c) {
    return c >= 0x20 && c != 0x7f && c != 0x81 && c != 0x8d && c != 0x8f && c != 0x90 && c != 0x9d;
}

template <std::size_t W>
bool IsText(const FixedText<W>& text) {
    // The cast matters where char is signed: bytes from 0x80 up would turn negative and fail the
    // 0x20 test.
    for (char c : text.Bytes())
        if (!IsTextByte(static_cast<unsigned char>(c))) return false;
    return true;
}

// The padding is trimmed first; a blank left inside the name is then refused, as is anything
// outside ASCII.
bool IsStoredDetailName(const FixedText<12>& name) {
    const std::string trimmed = name.Trimmed();
    for (char c : trimmed)
        if (c < 0x21 || c > 0x7e) return false;
    return IsPlainFileName(trimmed) && !IsOwnFileName(trimmed);
}

}  // namespace

bool LooksLikeStoredRecord(const LoanRecord& loan) {
    constexpr std::int64_t kMostPrincipalUnits = 1'000'000'000'000;
    const std::int64_t principal = loan.Principal.ticks;
    // A NaN rate is refused too, since comparisons with it are false.
    const float rate = loan.AnnualRate;
    return IsText(loan.Title) && IsText(loan.Comments) && principal >= 0 &&
           principal / Money::kScale <= kMostPrincipalUnits && rate >= 0.0f && rate <= 100.0f &&
           loan.TermMonths >= 1 && loan.TermMonths <= 999 && loan.StartMonth >= 1 &&
           loan.StartMonth <= 12 && IsStoredDetailName(loan.PrepayFileName);
}

}  // namespace ferrow
