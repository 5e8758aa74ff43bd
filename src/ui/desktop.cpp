// The desktop program's run: the application, the real platform layer, the shared state and
// the main window. A session logout or a termination signal ends the run through the same
// save as File, Exit.
#include "ui/desktop.h"

#include <dlfcn.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <cstdlib>
#include <new>  // std::bad_alloc
#include <string>
#include <string_view>
#include <thread>

#include "storage/datafolder.h"
#include "storage/filesystem.h"
#include "ui/appstate.h"
#include "ui/mainmenu/mainmenu.h"
#include "ui/platform/qtplatform.h"
#include "ui/startfolder.h"

namespace ferrow::ui {
namespace {

// Qt's own start on a display it cannot reach ends the process with several lines; ask the X
// server first when the X platform will be used. libxcb is loaded only for this question.
bool CanReachXServer(const char* display) {
    void* xcb = ::dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!xcb) return true;  // let Qt say what is missing
    using Connect = void* (*)(const char*, int*);
    using HasError = int (*)(void*);
    using Disconnect = void (*)(void*);
    auto connect = reinterpret_cast<Connect>(::dlsym(xcb, "xcb_connect"));
    auto hasError = reinterpret_cast<HasError>(::dlsym(xcb, "xcb_connection_has_error"));
    auto disconnect = reinterpret_cast<Disconnect>(::dlsym(xcb, "xcb_disconnect"));
    bool reached = true;
    if (connect && hasError && disconnect) {
        void* connection = connect(display, nullptr);
        reached = connection && hasError(connection) == 0;
        if (connection) disconnect(connection);
    }
    ::dlclose(xcb);
    return reached;
}

// The value of a toolkit option such as "-platform NAME" given on the command line, which Qt
// prefers to the environment.
const char* OptionValue(int argc, char** argv, std::string_view name) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (argv[i] == name) return argv[i + 1];
    }
    return nullptr;
}

// The font configuration is a good part of the start: its files are read and parsed when the
// first text is measured. It is read on a thread of its own while the toolkit connects to the
// display, and is ready by the time the windows are built. The library is the one the toolkit
// has loaded already; without it (another font system) there is nothing to do.
class FontConfiguration {
  public:
    FontConfiguration()
        : reader_([] {
              void* fontconfig = ::dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_NOLOAD);
              if (!fontconfig) return;
              using Init = int (*)();
              if (auto init = reinterpret_cast<Init>(::dlsym(fontconfig, "FcInit"))) init();
              ::dlclose(fontconfig);
          }) {}
    ~FontConfiguration() { Wait(); }
    FontConfiguration(const FontConfiguration&) = delete;
    FontConfiguration& operator=(const FontConfiguration&) = delete;

    // Before the first text is measured, so it is never read twice.
    void Wait() {
        if (reader_.joinable()) reader_.join();
    }

  private:
    std::thread reader_;
};

}  // namespace

std::string DisplayProblem(int argc, char** argv) {
    const char* platform = OptionValue(argc, argv, "-platform");
    if (!platform) platform = std::getenv("QT_QPA_PLATFORM");
    const std::string chosen = platform ? platform : "";
    for (const char* windowless : {"offscreen", "minimal", "vnc"}) {
        if (chosen.rfind(windowless, 0) == 0) return {};
    }
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* x = OptionValue(argc, argv, "-display");
    if (!x) x = std::getenv("DISPLAY");
    const bool hasWayland = wayland && *wayland;
    const bool hasX = x && *x;
    if (!hasWayland && !hasX) {
        return "no display to show the desktop program on (DISPLAY and WAYLAND_DISPLAY are not "
               "set); "
               "see 'ferrowick --help' for the command line";
    }
    const bool usesX = chosen.rfind("xcb", 0) == 0 || (chosen.empty() && !hasWayland);
    if (usesX && hasX && !CanReachXServer(x)) {
        return std::string("cannot reach the display ") + x +
               "; see 'ferrowick --help' for the command line";
    }
    return {};
}

namespace {

// SIGTERM, SIGHUP and SIGINT arrive on a socket, so that the save runs in the event loop and
// not inside the signal handler.
int signalSockets[2] = {-1, -1};

void OnSignal(int) {
    const char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(signalSockets[0], &byte, 1);
}

void WatchSignals(QObject* owner, MainMenu& mainMenu) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalSockets) != 0) return;
    auto* notifier = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, owner);
    QObject::connect(notifier, &QSocketNotifier::activated, owner, [notifier, &mainMenu] {
        char byte;
        [[maybe_unused]] ssize_t n = ::read(signalSockets[1], &byte, 1);
        notifier->setEnabled(false);
        mainMenu.SaveOnShutdown();
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) sigaction(sig, &action, nullptr);
}

// Qt lets no exception through its event loop. Running out of memory in one command (a huge
// file, a report too large) ends that command with a message; the program goes on, and its
// data files are as the last completed command left them.
class Application : public QApplication {
  public:
    using QApplication::QApplication;
    Platform* platform = nullptr;

    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::bad_alloc&) {
            if (platform)
                platform->ShowStop("There is not enough memory to finish this command.", "ERROR");
            return false;
        }
    }
};

}  // namespace

DesktopRun RunDesktop(int& argc, char** argv, const std::filesystem::path& dataDir,
                      const std::string& notice) {
    FileSystem& fs = RealFileSystem();
    const std::filesystem::path dir = NormalFolder(dataDir);
    // A folder not there yet is offered to be made once the boxes can be shown.
    const bool missing = FolderIsMissing(fs, dir);
    if (!missing && !fs.IsDirectory(dir)) return {1, dataDir.string() + " is not a folder"};
    FontConfiguration fonts;
    Application app(argc, argv);
    QApplication::setOrganizationName(kSettingsOrganization);
    QApplication::setApplicationName(kSettingsApplication);
    // No display name: the platform would append it to every caption ("QfeN   -  " + owner +
    // " - Ferrowick"), and the captions are the program's own texts.
    QGuiApplication::setDesktopFileName("ferrowick");
    QApplication::setQuitOnLastWindowClosed(false);
    fonts.Wait();

    QtPlatform platform;
    app.platform = &platform;
    if (std::string problem; missing && !MakeFolderIfAsked(platform, fs, dir, problem))
        return {1, problem};
    AppState state(platform, dir);
    platform.UseStorage(state.db);
    state.ownerName = platform.Setting(kOwnerSetting, "");
    if (!notice.empty()) platform.ShowInformation(notice, "Ferrowick");

    MainMenu mainMenu(state);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &mainMenu,
                     [&mainMenu](QSessionManager&) { mainMenu.SaveOnShutdown(); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &mainMenu,
                     [&mainMenu] { mainMenu.SaveOnShutdown(); });
    WatchSignals(&mainMenu, mainMenu);

    try {
        if (!mainMenu.Open()) return {1, {}};
        if (mainMenu.HasEnded()) return {0, {}};  // ended during the start
        return {QApplication::exec(), {}};
    } catch (const std::bad_alloc&) {
        // Outside any event: the start itself ran out of memory. Ferrow.dat has not been
        // touched, and a Working file already made is offered again at the next start.
        platform.ShowStop("There is not enough memory to start the program.", "ERROR");
        return {1, {}};
    }
}

}  // namespace ferrow::ui
