// The directory window on 1,000,000 records, on the offscreen platform: the time from creating
// the window to its first full paint against the same window on 1,000 records (aim: at most 2),
// against the start of a bare Qt program (a process that shows one empty window), against a
// bare window in this process and against the same window on one record; the longest stall of
// a running event loop while the window opens and while "Display Selected" fills it again (aim:
// none over 100 ms); and the peak memory of a process that opens the window on 1,000,000
// records against one on 1,000 (aim: at most 1.3). For comparison, the list filled the old way
// (one QListWidget item per title), on the 1,000 records. Prints medians of interleaved runs.
#include "ui/dirform/dirform.h"

#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "shared/temp_dir.h"
#include "storage/database.h"
#include "storage/loanrecord.h"
#include "ui/appstate.h"
#include "ui/platform/qtplatform.h"
#include "ui/twips.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
constexpr int kRecords = 1000000;
constexpr int kFewRecords = 1000;
constexpr int kRuns = 15;

void FillDataDir(const fs::path& dir, int records) {
    std::ofstream data(dir / "Ferrow.dat", std::ios::binary);
    ferrow::LoanRecord loan;
    loan.TermMonths = 360;
    std::string block;
    for (int i = 1; i <= records; ++i) {
        loan.SerialNo = i;
        loan.Title.Assign("Loan number " + std::to_string(i));
        const auto bytes = ferrow::EncodeRecord(loan);
        block.append(bytes.data(), bytes.size());
        if (block.size() > (1 << 20) || i == records) {
            data.write(block.data(), static_cast<std::streamsize>(block.size()));
            block.clear();
        }
    }
}

// The peak resident memory in KB of this process so far.
long PeakKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

// Milliseconds from before `open` to the end of the first full paint of the window it returns.
double OpenAndPaint(const std::function<QWidget*()>& open) {
    QElapsedTimer timer;
    timer.start();
    QWidget* window = open();
    window->show();
    QCoreApplication::processEvents();
    window->grab();  // lays out and paints every child, list rows included
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    delete window;
    QCoreApplication::processEvents();
    return ms;
}

// The longest gap between two turns of a running event loop while `action` runs inside it.
double LongestStall(const std::function<void()>& action) {
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    qint64 longest = 0;
    QTimer tick;
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    tick.start();
    QTimer::singleShot(20, action);
    QTimer stop;
    QObject::connect(&stop, &QTimer::timeout, [] { QCoreApplication::exit(0); });
    stop.setSingleShot(true);
    stop.start(300);
    QCoreApplication::exec();
    return static_cast<double>(longest) / 1e6;
}

// Milliseconds of a whole run of the bare Qt program.
double BareProgramStart() {
    QElapsedTimer timer;
    timer.start();
    char* argv[] = {const_cast<char*>(FERROWICK_BAREWINDOW), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, FERROWICK_BAREWINDOW, nullptr, nullptr, argv, environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// The peak memory in KB of a run of this program that opens the data directory `dir`, shows
// the directory window on it and paints it (`--peak DIR`, below).
long PeakOfOpening(const char* self, const fs::path& dir) {
    const fs::path out = dir / "peak.txt";
    std::string a = self, b = "--peak", c = dir.string();
    char* argv[] = {a.data(), b.data(), c.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, self, nullptr, nullptr, argv, environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    long kb = -1;
    std::ifstream(out) >> kb;
    fs::remove(out);
    return kb;
}

int PeakRun(const fs::path& dir) {
    ferrow::ui::QtPlatform platform;
    ferrow::ui::AppState state(platform, dir);
    if (!ferrow::OpenLoanDatabase(state.db, platform)) return 1;
    auto* form = new ferrow::ui::DirForm(state);
    form->show();
    QCoreApplication::processEvents();
    form->grab();
    std::ofstream(dir / "peak.txt") << PeakKb() << '\n';
    delete form;
    std::error_code ec;
    state.db.Working.Close(ec);
    fs::remove(dir / "Ferrow.tmp", ec);
    return 0;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

QWidget* BareWindow() {
    auto* window = new QWidget;
    window->resize(ferrow::ui::Px(6855), ferrow::ui::Px(3705));
    return window;
}

// The list as it was built before: one item object per title, added one at a time.
QWidget* ItemByItemList(ferrow::LoanDatabase& db) {
    auto* window = BareWindow();
    auto* list = new QListWidget(window);
    ferrow::ui::Place(list, 600, 720, 2895, 2565);
    ferrow::LoanRecord record;
    for (std::int32_t n = 1; n <= db.RecordCount; ++n) {
        std::error_code ec;
        db.Working.Read(n, record, ec);
        list->addItem(QString::fromStdString(record.Title.Utf8()));
    }
    return window;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 3 && std::string(argv[1]) == "--peak") return PeakRun(argv[2]);
    const ferrow::testing::TempDir scratch, fewScratch;
    const fs::path& dir = scratch.Path();
    FillDataDir(dir, kRecords);
    FillDataDir(fewScratch.Path(), kFewRecords);
    {
        ferrow::ui::QtPlatform platform;
        ferrow::ui::AppState state(platform, dir);
        if (!ferrow::OpenLoanDatabase(state.db, platform)) return 1;
        ferrow::ui::AppState few(platform, fewScratch.Path());
        if (!ferrow::OpenLoanDatabase(few.db, platform)) return 1;

        std::vector<double> program, bare, oneRecord, dirForm, fewForm, items;
        for (int i = 0; i < kRuns; ++i) {
            program.push_back(BareProgramStart());
            bare.push_back(OpenAndPaint(BareWindow));
            state.db.RecordCount = 1;
            oneRecord.push_back(OpenAndPaint([&] { return new ferrow::ui::DirForm(state); }));
            state.db.RecordCount = kRecords;
            fewForm.push_back(OpenAndPaint([&] { return new ferrow::ui::DirForm(few); }));
            dirForm.push_back(OpenAndPaint([&] { return new ferrow::ui::DirForm(state); }));
            items.push_back(OpenAndPaint([&] { return ItemByItemList(few.db); }));
        }

        ferrow::ui::DirForm* form = nullptr;
        const double openStall = LongestStall([&] {
            form = new ferrow::ui::DirForm(state);
            form->show();
        });
        QTableView* list = form->list();
        list->selectionModel()->setCurrentIndex(list->model()->index(kRecords / 2, 0),
                                                QItemSelectionModel::ClearAndSelect);
        const double displayStall = LongestStall([&] { form->DisplaySelected(); });
        delete form;

        const double open = Median(dirForm);
        std::printf("records                         %d\n", kRecords);
        std::printf("directory window open, ms       %.2f\n", open);
        std::printf("same window on %d records, ms %.2f (ratio %.2f)\n", kFewRecords,
                    Median(fewForm), open / Median(fewForm));
        std::printf("bare Qt program start, ms       %.2f (ratio %.2f)\n", Median(program),
                    open / Median(program));
        std::printf("bare window open, ms            %.2f (ratio %.2f)\n", Median(bare),
                    open / Median(bare));
        std::printf("same window on 1 record, ms     %.2f (ratio %.2f)\n", Median(oneRecord),
                    open / Median(oneRecord));
        std::printf("longest stall opening, ms       %.2f\n", openStall);
        std::printf("longest stall Display Selected  %.2f\n", displayStall);
        std::printf("item-by-item list, %d, ms     %.2f (ratio to the program start %.2f)\n",
                    kFewRecords, Median(items), Median(items) / Median(program));
        std::error_code ec;
        state.db.Working.Close(ec);
        few.db.Working.Close(ec);
    }
    // Each run copies Ferrow.dat to a Working file of its own, as the desktop program does.
    std::error_code ec;
    fs::remove(dir / "Ferrow.tmp", ec);
    fs::remove(fewScratch.Path() / "Ferrow.tmp", ec);
    std::vector<double> small, large;
    for (int i = 0; i < 5; ++i) {
        small.push_back(static_cast<double>(PeakOfOpening("/proc/self/exe", fewScratch.Path())));
        large.push_back(static_cast<double>(PeakOfOpening("/proc/self/exe", dir)));
    }
    std::printf("peak memory, %d records, KB   %.0f\n", kFewRecords, Median(small));
    std::printf("peak memory, %d records, KB %.0f (ratio %.2f)\n", kRecords, Median(large),
                Median(large) / Median(small));
    return 0;
}
