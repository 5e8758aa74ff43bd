// The Loan record codec: its fixed-width texts, and records to and from their 104 bytes.
#include "storage/loanrecord.h"

#include <bit>
#include <cstring>

#include "text/cp1252.h"

namespace ferrow {

template <std::size_t W>
void FixedText<W>::Assign(std::string_view utf8) {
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
    std::size_t end = v.find_last_not_of(' ');
    return Cp1252ToUtf8(end == std::string_view::npos ? std::string_view{} : v.substr(0, end + 1));
}

template class FixedText<12>;
template class FixedText<25>;

namespace {

template <typename T>
void Put(RecordBytes& out, std::size_t offset, T value) {
    using U = std::make_unsigned_t<T>;
    auto u = static_cast<U>(value);
    for (std::size_t i = 0; i < sizeof(T); ++i)
        out[offset + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

template <typename T>
T Get(const RecordBytes& in, std::size_t offset) {
    using U = std::make_unsigned_t<T>;
    U u = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        u |= static_cast<U>(static_cast<U>(static_cast<unsigned char>(in[offset + i])) << (8 * i));
    return static_cast<T>(u);
}

template <std::size_t W>
void PutText(RecordBytes& out, std::size_t offset, const FixedText<W>& text) {
    std::memcpy(out.data() + offset, text.Bytes().data(), W);
}

}  // namespace

RecordBytes EncodeRecord(const LoanRecord& r) {
    RecordBytes out{};
    Put<std::int32_t>(out, 0, r.SerialNo);
    PutText(out, kTitleOffset, r.Title);
    Put<std::int64_t>(out, 29, r.Principal.ticks);
    Put<std::uint32_t>(out, 37, std::bit_cast<std::uint32_t>(r.AnnualRate));
    Put<std::int16_t>(out, 41, r.TermMonths);
    Put<std::int16_t>(out, 43, r.StartMonth);
    Put<std::int16_t>(out, 45, r.StartYearIndex);
    PutText(out, 47, r.Comments);
    Put<std::int64_t>(out, 72, r.FixedPrepayment.ticks);
    Put<std::int16_t>(out, 80, r.FixedPrepayFrom);
    Put<std::int16_t>(out, 82, r.FixedPrepayTo);
    Put<std::int64_t>(out, 84, r.MonthlyPayment.ticks);
    PutText(out, 92, r.PrepayFileName);
    return out;
}

LoanRecord DecodeRecord(const RecordBytes& in) {
    LoanRecord r;
    r.SerialNo = Get<std::int32_t>(in, 0);
    r.Title = FixedText<25>::FromBytes(in.data() + kTitleOffset);
    r.Principal = Money::FromTicks(Get<std::int64_t>(in, 29));
    r.AnnualRate = std::bit_cast<float>(Get<std::uint32_t>(in, 37));
    r.TermMonths = Get<std::int16_t>(in, 41);
    r.StartMonth = Get<std::int16_t>(in, 43);
    r.StartYearIndex = Get<std::int16_t>(in, 45);
    r.Comments = FixedText<25>::FromBytes(in.data() + 47);
    r.FixedPrepayment = Money::FromTicks(Get<std::int64_t>(in, 72));
    r.FixedPrepayFrom = Get<std::int16_t>(in, 80);
    r.FixedPrepayTo = Get<std::int16_t>(in, 82);
    r.MonthlyPayment = Money::FromTicks(Get<std::int64_t>(in, 84));
    r.PrepayFileName = FixedText<12>::FromBytes(in.data() + 92);
    return r;
}

std::string DetailFileName(int number) { return "Det" + std::to_string(number) + ".Dat"; }

}  // namespace ferrow
