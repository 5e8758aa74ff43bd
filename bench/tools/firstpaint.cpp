// Loaded into a Qt program with LD_PRELOAD: when the window named by FERROWICK_FIRSTPAINT_WINDOW
// (its objectName; any window when empty) has been painted for the first time, writes
// "WALL_NS CPU_NS" (the monotonic clock, and the process's user + system time) to the file
// descriptor FERROWICK_FIRSTPAINT_FD and ends the process at once. A program that paints and
// returns from main without an event loop reports when its application is destroyed.
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

bool reported = false;

void Report() {
    if (reported) return;
    reported = true;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const long long wall = now.tv_sec * 1000000000LL + now.tv_nsec;
    const long long cpu = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000000LL +
                          (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1000LL;
    const char* fdText = std::getenv("FERROWICK_FIRSTPAINT_FD");
    const int fd = fdText ? std::atoi(fdText) : 2;
    char line[64];
    const int n = std::snprintf(line, sizeof line, "%lld %lld\n", wall, cpu);
    [[maybe_unused]] ssize_t written = ::write(fd, line, static_cast<size_t>(n));
    std::fflush(nullptr);
    ::_exit(0);
}

class FirstPaint : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !queued_) {
            auto* widget = qobject_cast<QWidget*>(watched);
            const char* name = std::getenv("FERROWICK_FIRSTPAINT_WINDOW");
            if (widget && widget->isWindow() &&
                (!name || !*name || widget->objectName() == QLatin1String(name))) {
                // After this paint and its children's: the next turn of the event loop.
                queued_ = true;
                QMetaObject::invokeMethod(this, &Report, Qt::QueuedConnection);
            }
        }
        return false;
    }

  private:
    bool queued_ = false;
};

void Install() {
    QCoreApplication::instance()->installEventFilter(new FirstPaint);
    qAddPostRoutine(Report);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(Install)
