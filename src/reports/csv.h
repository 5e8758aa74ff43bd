// CSV export of the active loan's monthly schedule and of the loans (RFC 4180: a header row,
// fields separated by commas, every row ended by CR LF, UTF-8). Amounts are plain numbers with a
// period and two decimals ("1234.50", "-0.25"), without "$" or thousands separators; dates are
// YYYY-MM. The same texts go to a file from the desktop program and to standard output from the
// command line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "storage/loanrecord.h"

namespace ferrow {

// One field: quoted (with doubled quotes) when it holds a comma, a quote, CR or LF. A text that
// starts with "=", "+", "-", "@", a tab or CR gets an apostrophe in front, so that a spreadsheet
// shows it as the text it is instead of running it as a formula.
std::string CsvText(std::string_view text);

// "payment,date,prepayment,payment_amount,principal,interest,balance" and one row per payment
// of the term, with the figures of the yearly schedule's lines (prepayments of both kinds
// included, the balance 0 after the last payment).
std::string ScheduleCsv(const LoanRecord& loan, const PrepaymentTable& prepayments);

// "number,title,comment,principal,annual_rate,term_months,start_month,start_year,payment,
// detail_file,recurring_prepayment,recurring_from,recurring_to" and one row per record, numbered
// from 1. Texts lose their padding blanks; the rate keeps every digit it has, with at least two
// decimals ("7.50", "8.375").
std::string LoansCsv(const std::vector<LoanRecord>& loans);
// The same text a piece at a time, for an export that writes its rows in blocks as it reads
// the records: the header row, then the row of each record in turn (`number` counts from 1).
// Each row is written straight into `out`, and the text of the last rate is kept, as most
// loans of a database share a few rates.
class LoansCsvRows {
  public:
    static void AppendHeader(std::string& out);
    void Append(std::string& out, std::int64_t number, const LoanRecord& loan);

  private:
    std::uint32_t rateBits_ = 0;  // of the rate whose text is kept
    bool haveRate_ = false;
    std::string rateText_;
    std::string row_;  // the row being made, kept for its room
};

}  // namespace ferrow
