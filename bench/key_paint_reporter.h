// For the row change under a real X server: tells the benchmark on standard
// output when a key press reached the program and when the repaint it caused
// has reached the X server. One line each:
//   painted PRESS_NS END_NS ROW   the watched widget repainted after a key
//   released                      the key's release arrived
#pragma once

#include "monotonic_clock.h"

#include <QApplication>
#include <QByteArray>
#include <QEvent>
#include <QObject>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <cstdio>
#include <functional>
#include <utility>
#include <xcb/xcb.h>

class Key_Paint_Reporter : public QObject {
public:
    Key_Paint_Reporter(QWidget *painted, std::function<int()> current_row)
        : painted_(painted), current_row_(std::move(current_row))
    {
        qApp->installEventFilter(this);
    }

    static void say(const QByteArray &line)
    {
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
        std::fflush(stdout);
    }

    // A round trip to the X server: every request sent before it, the
    // window's new pixels included, has been carried out when it returns.
    static void sync_with_server()
    {
        auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        if (!x11)
            qFatal("not on an X server");
        xcb_connection_t *connection = x11->connection();
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A key event goes through the window and then up from the focus
        // widget; it is counted once, at the focus widget.
        const bool at_focus = watched == QApplication::focusWidget();
        if (event->type() == QEvent::KeyPress && at_focus && pressed_ns_ == 0) {
            pressed_ns_ = monotonic_ns();
        } else if (event->type() == QEvent::KeyRelease && at_focus) {
            say("released\n");
        } else if (event->type() == QEvent::Paint && watched == painted_ && pressed_ns_ != 0
                   && !queued_) {
            // Queued, so it runs once the whole repaint is done and flushed.
            queued_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    sync_with_server();
                    const int64_t end = monotonic_ns();
                    say("painted " + QByteArray::number(qint64(pressed_ns_)) + ' '
                        + QByteArray::number(qint64(end)) + ' ' + QByteArray::number(current_row_())
                        + '\n');
                    pressed_ns_ = 0;
                    queued_ = false;
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget *painted_;
    std::function<int()> current_row_;
    int64_t pressed_ns_ = 0;
    bool queued_ = false;
};
