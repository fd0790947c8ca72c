// The help viewer: the program's own window over the HTML help file.
#pragma once

#include <QPointer>
#include <QString>

#include <QTextBrowser>
class QWidget;

namespace mokuji {

class Help_Service {
public:
    virtual ~Help_Service() = default;
    // Shows the file on the topic `command` names (3: contents); returns at
    // once. Throws Failure when the file is missing or cannot be read.
    virtual void show_help(QWidget *owner, const QString &path, int command) = 0;
};

class Browser_Help_Service : public Help_Service {
public:
    ~Browser_Help_Service() override;
    void show_help(QWidget *owner, const QString &path, int command) override;
    QTextBrowser *viewer() const { return viewer_; }

private:
    QPointer<QTextBrowser> viewer_;
};

} // namespace mokuji
