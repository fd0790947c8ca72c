// The row change as a user waits for it: the program on its own X server
// (Xvfb, started here), a real key press sent through XTest, the clock
// running from just before the key is sent to the X server until the
// repaint of the code view it caused has reached that server (the program
// makes a round trip to the server after the repaint's flush, then reads the
// clock; see key_paint_reporter.h). Beside it, on a second Xvfb, in turns
// with it, a bare QTableView window of the same size and rows moving its
// current row with the same keys.
#include "generated_project.h"
#include "monotonic_clock.h"
#include "rows.h"

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <csignal>
#include <fcntl.h>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

// Xvfb on a display number it finds free itself (-displayfd), and a
// connection to it to send keys with.
class X_Server {
public:
    X_Server()
    {
        int number[2];
        if (pipe(number) != 0)
            qFatal("no pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, number[1], 3);
        char program[] = "Xvfb";
        char displayfd[] = "-displayfd", fd[] = "3", screen[] = "-screen", zero[] = "0",
             size[] = "1280x1024x24", nolisten[] = "-nolisten", tcp[] = "tcp";
        char *argv[] = {program, displayfd, fd, screen, zero, size, nolisten, tcp, nullptr};
        if (posix_spawnp(&pid_, program, &actions, nullptr, argv, environ) != 0)
            qFatal("cannot start Xvfb");
        posix_spawn_file_actions_destroy(&actions);
        close(number[1]);
        char text[32] = {};
        const ssize_t n = read(number[0], text, sizeof text - 1);
        close(number[0]);
        if (n <= 0)
            qFatal("Xvfb did not say its display");
        name_ = QStringLiteral(":%1").arg(QByteArray(text, n).trimmed().toInt());
        display_ = XOpenDisplay(name_.toLatin1().constData());
        if (!display_)
            qFatal("cannot open display %s", qPrintable(name_));
        int event = 0, error = 0, major = 0, minor = 0;
        if (!XTestQueryExtension(display_, &event, &error, &major, &minor))
            qFatal("Xvfb has no XTest");
    }
    ~X_Server()
    {
        XCloseDisplay(display_);
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    X_Server(const X_Server &) = delete;
    X_Server &operator=(const X_Server &) = delete;

    const QString &name() const { return name_; }

    void focus(unsigned long window)
    {
        XSetInputFocus(display_, Window(window), RevertToParent, CurrentTime);
        XSync(display_, False);
    }

    // Sends the key's press or release and hands it to the server; returns
    // the time just before.
    int64_t key(KeySym key, bool press)
    {
        const KeyCode code = XKeysymToKeycode(display_, key);
        const int64_t sent = monotonic_ns();
        XTestFakeKeyEvent(display_, code, press ? True : False, CurrentTime);
        XFlush(display_);
        return sent;
    }

private:
    pid_t pid_ = 0;
    QString name_;
    Display *display_ = nullptr;
};

// One window program on its server: started, ready, and read line by line.
class Window_Program {
public:
    Window_Program(X_Server &server, const QString &program, const QStringList &arguments,
                   const QString &folder)
        : server_(server)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", server.name());
        environment.insert("QT_QPA_PLATFORM", "xcb");
        process_.setProcessEnvironment(environment);
        process_.setWorkingDirectory(folder);
        process_.setStandardErrorFile(QProcess::nullDevice());
        process_.start(program, arguments);
        const QList<QByteArray> ready = line().split(' ');
        if (ready.size() != 5 || ready[0] != "ready")
            qFatal("%s did not get ready", qPrintable(program));
        window_ = ready[1].toULong();
        width_ = ready[2].toInt();
        height_ = ready[3].toInt();
        rows_ = ready[4].toInt();
        server.focus(window_);
        // What taking the focus repaints is done before the first key.
        usleep(300000);
    }
    ~Window_Program()
    {
        process_.kill();
        process_.waitForFinished(5000);
    }

    int width() const { return width_; }
    int height() const { return height_; }
    int rows() const { return rows_; }

    struct Move {
        double ms = 0;        // from sending the key to the repaint at the server
        double in_app_ms = 0; // from the key's arrival in Qt to the same end
        int row = -1;         // the current row after it
    };

    // One press and release of `key`; the press timed.
    Move press(KeySym key)
    {
        const int64_t sent = server_.key(key, true);
        const QList<QByteArray> painted = line().split(' ');
        if (painted.size() != 4 || painted[0] != "painted")
            qFatal("no repaint after a key");
        server_.key(key, false);
        if (line() != "released")
            qFatal("the key's release did not arrive");
        const int64_t arrived = painted[1].toLongLong(), end = painted[2].toLongLong();
        return {double(end - sent) / 1e6, double(end - arrived) / 1e6, painted[3].toInt()};
    }

private:
    QByteArray line()
    {
        while (!process_.canReadLine()) {
            if (!process_.waitForReadyRead(10000))
                qFatal("no answer from the window program");
        }
        return process_.readLine().trimmed();
    }

    X_Server &server_;
    QProcess process_;
    unsigned long window_ = 0;
    int width_ = 0, height_ = 0, rows_ = 0;
};

struct Samples {
    std::vector<double> ms, in_app_ms;
    void add(const Window_Program::Move &move)
    {
        ms.push_back(move.ms);
        in_app_ms.push_back(move.in_app_ms);
    }
};

// `shown`: the rows are moved over once before the clock runs, then timed
// up and down again; else timed on the first way down, every row and every
// procedure shown for the first time.
void row_change_x(benchmark::State &state, bool shown)
{
    X_Server program_server, bare_server;
    const QString folder = QFileInfo(project->vbp).absolutePath();
    Samples figure, anchor;
    bool moved_right = true;
    for (auto _ : state) {
        Window_Program mokuji(program_server, MOKUJI_ROW_PROBE,
                              {QFileInfo(project->vbp).fileName()}, folder);
        // The procedure list's row 0 is its header; the table's is not a row.
        const int rows = mokuji.rows() - 1;
        Window_Program bare(bare_server, MOKUJI_BARE_TABLE_WINDOW,
                            {QString::number(mokuji.width()), QString::number(mokuji.height()),
                             QString::number(rows)},
                            folder);
        int turn = 0;
        const auto both = [&](KeySym key, bool timed) {
            Window_Program::Move a, b;
            if (++turn % 2) {
                a = mokuji.press(key);
                b = bare.press(key);
            } else {
                b = bare.press(key);
                a = mokuji.press(key);
            }
            if (a.row - 1 != b.row)
                moved_right = false;
            if (timed) {
                figure.add(a);
                anchor.add(b);
            }
            return b.row;
        };
        const auto pass = [&](KeySym key, int to, bool timed) {
            int row = -1;
            for (int k = 0; k < rows - 1; ++k)
                row = both(key, timed);
            return row == to;
        };
        bool ends_right = bare.width() == mokuji.width() && bare.height() == mokuji.height();
        if (shown) {
            ends_right = ends_right && pass(XK_Down, rows - 1, false) && pass(XK_Up, 0, true)
                         && pass(XK_Down, rows - 1, true);
        } else {
            ends_right = ends_right && pass(XK_Down, rows - 1, true);
        }
        if (!ends_right)
            moved_right = false;
    }
    if (!moved_right)
        state.SkipWithError("the two windows did not move to the same rows");
    report_row(state, figure.ms, "bare QTableView window of the same size, the same keys",
               anchor.ms);
    state.counters["figure_p99_ms"] = percentile(figure.ms, 0.99);
    state.counters["anchor_p99_ms"] = percentile(anchor.ms, 0.99);
    state.counters["figure_in_app_ms"] = median(figure.in_app_ms);
    state.counters["anchor_in_app_ms"] = median(anchor.in_app_ms);
    state.counters["moves"] = double(figure.ms.size());
}
BENCHMARK_CAPTURE(row_change_x, new_rows, false)
    ->Name("row/row_change_x_new_rows")
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(row_change_x, shown_rows, true)
    ->Name("row/row_change_x_shown_rows")
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

} // namespace
