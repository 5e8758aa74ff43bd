// Loaded into the desktop program with LD_PRELOAD, it tells when the program works and when it
// waits, for a driver that presses keys from outside (bench/x11/whole-operations). It stands
// in for poll() and ppoll(), where the main thread's event loop waits for the display, the
// timers and the user. On the file descriptor FERROWICK_OPCLOCK_FD it writes one line per
// event, the monotonic clock and the process's user + system time (all threads) in ns:
//   key WALL CPU            a key press reached the program (once per key press)
//   paint NAME WALL CPU     the window NAME (its objectName) was painted for the first time
//   idle FROM CPU           the main thread begins to wait for more than no time
//   wait FROM TO CPU        the main thread waited from FROM to TO (after each idle, and any
//                           other wait over 0.1 ms); CPU at FROM
//   post WALL CPU           the application object is being destroyed
//   exit WALL CPU           the process is ending (its static objects going)
// An operation ends where the main thread first waits for a long time after its key press.
#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QSet>
#include <QString>
#include <QWidget>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

long long WallNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

long long CpuNs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000000LL +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1000LL;
}

int OutputFd() {
    static const int fd = [] {
        const char* text = std::getenv("FERROWICK_OPCLOCK_FD");
        return text ? std::atoi(text) : -1;
    }();
    return fd;
}

void Say(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Say(const char* format, ...) {
    if (OutputFd() < 0) return;
    char line[160];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (n > 0) [[maybe_unused]]
        ssize_t written = ::write(OutputFd(), line, static_cast<size_t>(n));
}

const pid_t mainThread = static_cast<pid_t>(::syscall(SYS_gettid));

bool OnMainThread() { return static_cast<pid_t>(::syscall(SYS_gettid)) == mainThread; }

// Times a wait of the main thread.
template <typename Call>
int Timed(bool mayWait, Call call) {
    if (!OnMainThread()) return call();
    const long long from = WallNs();
    const long long cpu = CpuNs();
    if (mayWait) Say("idle %lld %lld\n", from, cpu);
    const int result = call();
    const long long to = WallNs();
    if (mayWait || to - from > 100000) Say("wait %lld %lld %lld\n", from, to, cpu);
    return result;
}

class OpClock : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            // A key press goes to the focus widget and then up to its parents: one line each.
            const auto* key = static_cast<const QKeyEvent*>(event);
            if (!key->isAutoRepeat() && key->timestamp() != lastKey_) {
                lastKey_ = key->timestamp();
                Say("key %lld %lld\n", WallNs(), CpuNs());
            }
        } else if (event->type() == QEvent::Paint) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && widget->isWindow() && !painted_.contains(widget->objectName())) {
                painted_.insert(widget->objectName());
                Say("paint %s %lld %lld\n", qPrintable(widget->objectName()), WallNs(), CpuNs());
            }
        }
        return false;
    }

  private:
    quint64 lastKey_ = 0;
    QSet<QString> painted_;
};

void SayPost() { Say("post %lld %lld\n", WallNs(), CpuNs()); }

void Install() {
    QCoreApplication::instance()->installEventFilter(new OpClock);
    qAddPostRoutine(SayPost);
}

struct AtExit {
    ~AtExit() { Say("exit %lld %lld\n", WallNs(), CpuNs()); }
} atExit;

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(Install)

extern "C" int poll(pollfd* fds, nfds_t n, int timeout) {
    using Poll = int (*)(pollfd*, nfds_t, int);
    static const auto real = reinterpret_cast<Poll>(dlsym(RTLD_NEXT, "poll"));
    return Timed(timeout != 0, [&] { return real(fds, n, timeout); });
}

extern "C" int ppoll(pollfd* fds, nfds_t n, const timespec* timeout, const sigset_t* mask) {
    using PPoll = int (*)(pollfd*, nfds_t, const timespec*, const sigset_t*);
    static const auto real = reinterpret_cast<PPoll>(dlsym(RTLD_NEXT, "ppoll"));
    const bool mayWait = !timeout || timeout->tv_sec != 0 || timeout->tv_nsec != 0;
    return Timed(mayWait, [&] { return real(fds, n, timeout, mask); });
}
