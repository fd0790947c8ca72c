// For the process benchmarks: runs a step once a widget has been painted,
// the moment a user sees it.
#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>

#include <functional>
#include <utility>

class After_Paint : public QObject {
public:
    After_Paint(QWidget *widget, std::function<void()> step) : step_(std::move(step))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Queued, so the step runs once the whole paint is done and flushed.
        if (event->type() == QEvent::Paint && step_) {
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(this, std::exchange(step_, nullptr), Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::function<void()> step_;
};
