// Regressions found by fuzzing the record editor's boxes: each row is an input that once put
// something into a record that the file must never hold.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "editing/editing.h"
#include "storage/loanrecord.h"

namespace ferrow {
namespace {

struct RateCase {
    const char* name;
    std::string interest;
    float rate;  // what the record holds afterwards
};

// Beyond the largest float the typed rate became an infinity in the record (and so in
// Ferrow.dat); it reads as 0 now, as a number too large for a double does, and the payment is
// refused. The largest float itself is still a (useless but finite) rate.
TEST(HardeningEditor, RateBeyondSinglePrecisionReadsAsZero) {
    const RateCase cases[] = {
        {"fuzzer's input", "\x04" + std::string(45, '1'), 0.0f},
        {"forty nines", std::string(40, '9'), 0.0f},
        {"largest float", "340282346638528859811704183484516925440",
         std::numeric_limits<float>::max()},
        {"ordinary", "7.5", 7.5f},
    };
    for (const RateCase& c : cases) {
        SCOPED_TRACE(c.name);
        EditorFields fields;
        fields.title = "House";
        fields.principal = "100000";
        fields.interest = c.interest;
        fields.term = "360";
        fields.paymentAmount = "$1.00";
        LoanRecord loan;
        TakeFields(fields, loan);
        EXPECT_EQ(loan.AnnualRate, c.rate);
        const LoanRecord stored = DecodeRecord(EncodeRecord(loan));
        EXPECT_TRUE(std::isfinite(stored.AnnualRate));
        if (c.rate == 0.0f) {
            EXPECT_EQ(loan.MonthlyPayment, Money{});
            EXPECT_EQ(fields.paymentAmount, "$1.00") << "a refused payment keeps the box's text";
        }
    }
}

}  // namespace
}  // namespace ferrow
