#include "reports/csv.h"

#include "engine/schedule.h"
#include "text/linewriter.h"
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

}  // namespace

std::string CsvText(std::string_view text) {
    std::string field;
    if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos)
        field += '\'';
    field += text;
    if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
    std::string quoted = "\"";
    for (char c : field) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string ScheduleCsv(const LoanRecord& loan, const PrepaymentTable& prepayments) {
    LineWriter out;
    AddRow(out,
           {"payment", "date", "prepayment", "payment_amount", "principal", "interest", "balance"});
    for (const ScheduleRow& row : MonthlySchedule(loan, prepayments)) {
        AddRow(out, {Whole(row.number), Date(row.year, row.month), Amount(row.prepayment),
                     Amount(row.payment), Amount(row.principal), Amount(row.interest),
                     Amount(row.balance)});
    }
    return std::move(out).Take();
}

void AppendLoansCsvHeader(std::string& out) {
    LineWriter line;
    AddRow(line, {"number", "title", "comment", "principal", "annual_rate", "term_months",
                  "start_month", "start_year", "payment", "detail_file", "recurring_prepayment",
                  "recurring_from", "recurring_to"});
    out += line.str();
}

void AppendLoansCsvRow(std::string& out, std::int64_t number, const LoanRecord& loan) {
    LineWriter line;
    AddRow(line,
           {std::to_string(number), CsvText(loan.Title.Trimmed()), CsvText(loan.Comments.Trimmed()),
            Amount(loan.Principal), Rate(loan.AnnualRate), Whole(loan.TermMonths),
            Whole(loan.StartMonth), Whole(loan.StartYear()), Amount(loan.MonthlyPayment),
            CsvText(loan.PrepayFileName.Trimmed()), Amount(loan.FixedPrepayment),
            Whole(loan.FixedPrepayFrom), Whole(loan.FixedPrepayTo)});
    out += line.str();
}

std::string LoansCsv(const std::vector<LoanRecord>& loans) {
    std::string out;
    AppendLoansCsvHeader(out);
    for (std::size_t k = 0; k < loans.size(); ++k)
        AppendLoansCsvRow(out, static_cast<std::int64_t>(k + 1), loans[k]);
    return out;
}

}  // namespace ferrow
