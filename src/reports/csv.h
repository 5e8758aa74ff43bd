// CSV export of the active loan's monthly schedule and of the loans (RFC 4180: a header row,
// fields separated by commas, every row ended by CR LF, UTF-8). Amounts are plain numbers with a
// period and two decimals ("1234.50", "-0.25"), without "$" or thousands separators; dates are
// YYYY-MM. The same texts go to a file from the desktop program and to standard output from the
// command line.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "storage/loanrecord.h"
#include "storage/recordblocks.h"

namespace ferrow {

// One field: quoted (with doubled quotes) when it holds a comma, a quote, CR or LF. A text that
// starts with "=", "+", "-", "@", a tab or CR gets an apostrophe in front, so that a spreadsheet
// shows it as the text it is instead of running it as a formula.
std::string CsvText(std::string_view text);

// Where a CSV text goes a piece at a time (standard output, an export file being written):
// false when a piece could not be written, and then nothing more is written.
using CsvWriter = std::function<bool(std::string_view piece)>;

// "payment,date,prepayment,payment_amount,principal,interest,balance" and one row per payment
// of the term, with the figures of the yearly schedule's lines (prepayments of both kinds
// included, the balance 0 after the last payment).
std::string ScheduleCsv(const LoanRecord& loan, const PrepaymentTable& prepayments);
// The same text through `write`, in pieces of about 256 KB, so that it is never held whole.
bool WriteScheduleCsv(const LoanRecord& loan, const PrepaymentTable& prepayments,
                      const CsvWriter& write);

// "number,title,comment,principal,annual_rate,term_months,start_month,start_year,payment,
// detail_file,recurring_prepayment,recurring_from,recurring_to" and one row per record, numbered
// from 1. Texts lose their padding blanks; the rate keeps every digit it has, with at least two
// decimals ("7.50", "8.375").
std::string LoansCsv(const std::vector<LoanRecord>& loans);

// The same text for an export that writes its rows as it reads the records: the header row,
// then the rows of each block of records in turn, numbered by their positions in the file. The
// rows are made straight from the records' stored bytes into one buffer of about 256 KB that
// goes to `write` each time it fills, so time and memory stay flat however many records there
// are. The text of the last rate is kept, as most loans of a database share a few rates.
class LoansCsvWriter {
  public:
    explicit LoansCsvWriter(CsvWriter write);
    LoansCsvWriter(const LoansCsvWriter&) = delete;
    LoansCsvWriter& operator=(const LoansCsvWriter&) = delete;
    ~LoansCsvWriter();

    // The rows of the block's records; false once a piece could not be written.
    bool Add(const RecordBlock& block);
    // The row of one record's 104 stored bytes, numbered `number` (from 1).
    bool Add(std::int64_t number, const char* record);
    // Writes what is still held, the header row at least; false when any piece failed.
    bool Finish();

  private:
    void Flush();
    void SetRate(std::uint32_t bits, float rate);

    CsvWriter write_;
    std::unique_ptr<char[]> buffer_;
    char* p_ = nullptr;        // where the next row goes
    char* flushAt_ = nullptr;  // a row starting past here might not fit
    bool ok_ = true;
    // The decimal text of the last row's number, counted up in place for the next.
    std::int64_t number_ = -1;
    std::size_t numberLength_ = 0;
    std::array<char, 24> numberText_{};
    // The rate whose text is kept.
    std::uint32_t rateBits_ = 0;
    std::string rateText_;  // its first rateLength_ characters, then spare room
    std::size_t rateLength_ = 0;
};

}  // namespace ferrow
