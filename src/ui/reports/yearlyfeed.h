// The yearly schedule built on a thread of its own while the window shows the years made so far:
// the builder is a function of its inputs alone, so it may run beside the event loop, and the
// window spends its time putting the text in the workspace instead of waiting for each year.
// Only the window's thread touches the workspace and the widgets; the builder's thread only
// hands over text.
#pragma once

#include <QString>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "reports/yearly.h"

namespace ferrow::ui {

class YearlyFeed {
  public:
    // One year as the builder made it.
    struct Year {
        std::string text;            // the workspace whole (one year): it replaces what is there
        QString shown;               // or the text to append (continuous), in the document's form
        bool replace = false;        // `text` replaces the workspace
        std::string processingYear;  // empty for the end of the report after the last year
    };
    // What came since the last Take, in order.
    struct Batch {
        std::vector<Year> years;
        bool done = false;  // the builder has finished; Output() holds its result
    };

    // Starts the builder. The arguments must live until Wait or the destructor.
    YearlyFeed(const ReportContext& context, const PrepaymentLoad& load,
               const YearlySelection& selection);
    ~YearlyFeed();
    YearlyFeed(const YearlyFeed&) = delete;
    YearlyFeed& operator=(const YearlyFeed&) = delete;

    // Waits at most `wait` for text or the end, and takes what came.
    Batch Take(std::chrono::milliseconds wait);
    // After `done`: the builder's output (its exception, if it threw, is thrown here), and the
    // size of the text already handed over.
    YearlyOutput& Output();
    std::size_t HandedOver() const { return handedOver_; }

  private:
    void Build(const ReportContext& context, const PrepaymentLoad& load,
               const YearlySelection& selection);
    void Put(std::string_view text, bool replace, const std::string& year);

    std::mutex mutex_;
    std::condition_variable changed_;
    Batch batch_;
    YearlyOutput output_;
    std::exception_ptr failure_;
    std::size_t handedOver_ = 0;  // written by the builder's thread before `done`
    std::thread builder_;
};

}  // namespace ferrow::ui
