// The program's one failure type: thrown by the platform layer, caught by the
// handlers that show a fixed message.
#pragma once

#include <QString>
#include <new>
#include <stdexcept>

namespace mokuji {

class Failure : public std::runtime_error {
public:
    explicit Failure(const QString &what) : std::runtime_error(what.toStdString()), text_(what) {}
    // Kept whole: what() has lost the bytes of a file name that is not UTF-8.
    QString text() const { return text_; }

private:
    QString text_;
};

// Runs `work`; memory that cannot be had is a failure like any other.
template <class Work> auto failing_on_bad_alloc(Work &&work) -> decltype(work())
{
    try {
        return work();
    } catch (const std::bad_alloc &) {
        throw Failure(QStringLiteral("メモリが足りません。"));
    }
}

} // namespace mokuji
