// The program's one failure type: thrown by the platform layer, caught by the
// handlers that show a fixed message.
#pragma once

#include <QString>
#include <stdexcept>

namespace mokuji {

class Failure : public std::runtime_error {
public:
    explicit Failure(const QString &what) : std::runtime_error(what.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

} // namespace mokuji
