#include "platform/startup/desktop.h"
#include "platform/program_name.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/runtime.h"
#include "platform/gui/qt/dialogs.h"
#include "platform/gui/qt/layer_shell.h"
#include "platform/gui/qt/qt_backend.h"
#include "platform/startup/standard_streams.h"
#include "platform/startup/start_up.h"
#include "platform/store/file_system.h"
#include "platform/store/store_file.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {

namespace {

bool set(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0';
}

// Whether there is a graphical session for a window: an X display, unless the user
// chose another platform than X11 (QT_QPA_PLATFORM), whose choice stands.
bool haveDisplay() {
    if (set("QT_QPA_PLATFORM") && std::string(std::getenv("QT_QPA_PLATFORM")).rfind("xcb", 0) != 0)
        return true;
    return set("DISPLAY");
}
constexpr const char* kNoDisplay = "no graphical session (DISPLAY is not set)";

// Whether a Brevant started from here would have a desktop for its windows.
bool desktopThere() {
    return haveDisplay() || set("WAYLAND_DISPLAY");
}

// The program places its own windows and keeps them on top, which a Wayland
// client can do only as layer surfaces: where the compositor has none, it runs
// through XWayland unless the user chose a platform. Returns false, after saying
// why, when there is no graphical session to use.
bool chooseDisplay() {
    if (layer_shell::choose()) return true;
    if (!set("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "xcb", 1);
    if (!haveDisplay()) {
        std::fprintf(stderr,
                     PLATFORM_COMMAND_NAME
                     ": %s; run it on a desktop, or try it with: xvfb-run -a " PLATFORM_COMMAND_NAME
                     "\n",
                     kNoDisplay);
        return false;
    }
    return true;
}

// While the toolkit connects to the desktop, its own messages are held back: a
// failure to start ends the program with one line of ours and status 2.
QtMessageHandler g_toolkitHandler = nullptr;
bool g_displayRefused = false;

void duringStartUp(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains(QLatin1String("could not connect to display"))) g_displayRefused = true;
    if (type != QtFatalMsg) return;
    const std::string platform = set("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "";
    if (layer_shell::chosen()) {
        // Qt's Wayland platform did not start, and XWayland was no way out either.
        std::fprintf(stderr, PLATFORM_COMMAND_NAME
                     ": cannot start on this Wayland desktop: Qt's Wayland platform is "
                     "missing (Debian: qt6-wayland), and there is no X display for XWayland\n");
    } else if (g_displayRefused) {
        std::fprintf(stderr,
                     PLATFORM_COMMAND_NAME
                     ": cannot open the display \"%s\"; run it on a desktop, or try it "
                     "with: xvfb-run -a " PLATFORM_COMMAND_NAME "\n",
                     set("DISPLAY") ? std::getenv("DISPLAY") : "");
    } else if (message.contains(QLatin1String("platform plugin"))) {
        std::fprintf(stderr,
                     PLATFORM_COMMAND_NAME
                     ": the desktop platform \"%s\" (QT_QPA_PLATFORM) is not available; "
                     "unset QT_QPA_PLATFORM, or set it to xcb\n",
                     platform.c_str());
    } else {
        std::fprintf(stderr, PLATFORM_COMMAND_NAME ": cannot start on this desktop: %s\n",
                     message.section(QLatin1Char('\n'), 0, 0).toLocal8Bit().constData());
    }
    (void)context;
    std::fflush(stderr);
    std::_Exit(2);
}

AppInfo appInfo() {
    AppInfo info;
    const file_system::Path exe = file_system::programFile();
    if (exe.empty()) {
        info.path = ".";
        info.exeName = kCommandName;
        return info;
    }
    info.path = exe.parent().text();
    // The file's name without its last extension.
    info.exeName = exe.fileName().text();
    if (const std::size_t dot = info.exeName.rfind('.');
        dot != std::string::npos && dot > 0 && info.exeName != "..")
        info.exeName.resize(dot);
    return info;
}

// For start-up measurements: with BREVANT_EXIT_ON_FIRST_PAINT set, the program
// prints "first-paint" once its first window has been painted and ends.
class FirstPaintProbe : public QObject {
protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && !seen_ && o->isWidgetType() &&
            static_cast<QWidget*>(o)->isWindow()) {
            seen_ = true;
            // After this paint has reached the screen.
            QTimer::singleShot(0, [] {
                std::fputs("first-paint\n", stdout);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return false;
    }

private:
    bool seen_ = false;
};

// Starts this program again, with no argument, as a process of its own: in a session
// of its own (no terminal, not in the caller's process group), its standard streams
// on /dev/null, no other descriptor of the caller's, and not a child of this one (the
// middle process is waited for, so that nothing is left as a zombie).
std::string startProgram() {
    // A Wayland session may show it as layer surfaces, without an X display.
    if (!haveDisplay() && !set("WAYLAND_DISPLAY"))
        return "there is no graphical session to show it on: DISPLAY is not set";
    const std::string exe = file_system::programFile().text();
    if (exe.empty()) return std::string("its program file is not known: ") + std::strerror(errno);
    int report[2];  // the error of a failed exec; closed by a successful one
    if (::pipe2(report, O_CLOEXEC) != 0) return std::strerror(errno);
    // Only what may be called after fork in a process with threads, until exec.
    const pid_t middle = ::fork();
    if (middle == 0) {
        ::close(report[0]);
        ::setsid();
        if (const pid_t started = ::fork(); started != 0) {
            const int error = errno;
            if (started < 0) (void)!::write(report[1], &error, sizeof error);
            ::_exit(0);
        }
        const int null = ::open("/dev/null", O_RDWR);
        for (int fd = 0; fd < 3; ++fd) ::dup2(null, fd);
        if (null > 2) ::close(null);
        (void)!::chdir("/");
        ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
        char* const arguments[] = {const_cast<char*>(exe.c_str()), nullptr};
        ::execv(exe.c_str(), arguments);
        const int error = errno;
        (void)!::write(report[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(report[1]);
    if (middle < 0) {
        ::close(report[0]);
        return std::strerror(errno);
    }
    int ignored = 0;
    while (::waitpid(middle, &ignored, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got = 0;
    while ((got = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    return got == sizeof error ? exe + ": " + std::strerror(error) : std::string();
}

void printLine(std::FILE* to, const std::string& text) {
    std::fputs(text.c_str(), to);
    if (!text.ends_with('\n')) std::fputc('\n', to);
    std::fflush(to);
}

Voice voice() {
    Voice v;
    v.say = [](const std::string& text) { printLine(stdout, text); };
    v.explain = [](const std::string& printed, const std::string&) { printLine(stdout, printed); };
    v.complain = [](const std::string& text) { printLine(stderr, text); };
    v.refuse = [](const std::string& text) {
        printLine(stderr, std::string(kCommandName) + ": " + text);
        // A command runs without the toolkit (it shows no window): the line alone.
        if (QCoreApplication::instance() != nullptr)
            showMessageBox(text, std::string(kProgramName));
    };
    v.readInput = [](std::size_t most) -> std::optional<std::string> {
        std::string bytes;
        std::vector<char> buffer(1 << 16);
        while (bytes.size() < most) {
            const ssize_t n =
                ::read(0, buffer.data(), std::min(buffer.size(), most - bytes.size()));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return std::nullopt;
            if (n == 0) break;
            bytes.append(buffer.data(), std::size_t(n));
        }
        return bytes;
    };
    v.writeOutput = [](std::string_view bytes) {
        if (standard_streams::wasClosed(1)) return false;
        std::size_t written = 0;
        while (written < bytes.size()) {
            const ssize_t n = ::write(1, bytes.data() + written, bytes.size() - written);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            written += std::size_t(n);
        }
        return true;
    };
    return v;
}

}  // namespace

int runOnDesktop(int argc, char** argv, const Program& program) {
    const Voice says = voice();
    const Asked asked =
        readArguments(std::vector<std::string>(argv + 1, argv + argc), program.commands, says);
    if (asked.exitStatus) return *asked.exitStatus;
    const AppInfo info = appInfo();
    const file_system::Path store = SettingsStore::defaultPath(info.title);
    // A command that ends the start (--add, --import, --export, --autostart) shows no
    // window: it needs no display, and the toolkit is not started for it.
    if (asked.command != nullptr && asked.command->run != nullptr)
        return asked.command->run(asked.line, Start{says, store, startProgram, desktopThere()});
    if (!chooseDisplay()) return 2;

    // The toolkit sees no argument of ours: all of them were read above.
    int toolkitArgc = 1;
    g_toolkitHandler = qInstallMessageHandler(duringStartUp);
    QApplication app(toolkitArgc, argv);
    layer_shell::start(argv);
    qInstallMessageHandler(g_toolkitHandler);

    // One run per store: a later start hands its request to the first instead.
    int ended = 0;
    const std::unique_ptr<SingleInstance> instance =
        runCommandOrClaim(asked, Start{says, store, startProgram}, ended);
    if (!instance) return ended;
    // Only this run writes the store: what an interrupted save left is nobody's.
    store_file::removeLeftovers(store);
    QApplication::setApplicationName(QString::fromStdString(info.title));
    QApplication::setQuitOnLastWindowClosed(false);
    int status = 0;
    {
        Runtime runtime(std::make_unique<QtBackend>(), info);
        FirstPaintProbe probe;
        if (set("BREVANT_EXIT_ON_FIRST_PAINT")) app.installEventFilter(&probe);
        std::unique_ptr<QSocketNotifier> requests;
        if (instance->requestsWaiting() >= 0) {
            requests = std::make_unique<QSocketNotifier>(instance->requestsWaiting(),
                                                         QSocketNotifier::Read);
            QObject::connect(requests.get(), &QSocketNotifier::activated, [&] {
                instance->answerRequests([&](const channel::Request& request) {
                    return answerLaterStart(
                        request, program,
                        [&](const std::function<void()>& handler) { runtime.dispatch(handler); });
                });
            });
        }
        // The start handler runs before the event loop, and what it posted (layout,
        // polish, updates) is handled before the window's first expose: it is painted once.
        runtime.dispatch(program.start);
        QCoreApplication::sendPostedEvents();
        status = QApplication::exec();
        runtime.commitStores();
    }
    return status;
}

}  // namespace platform
