#include "gui/services/help_service.h"

#include "core/text/text_file.h"

#include <QTextBrowser>
#include <QTextCursor>

namespace mokuji {

Browser_Help_Service::~Browser_Help_Service()
{
    delete viewer_.data();
}

void Browser_Help_Service::show_help(QWidget *owner, const QString &path, int)
{
    const QString html = QString::fromUtf8(read_file_bytes(path));
    if (!viewer_) {
        // A window of its own, not modal, that belongs to the owner's window:
        // it does not keep the program running once that window is closed,
        // and goes with it.
        QWidget *window = owner ? owner->window() : nullptr;
        viewer_ = new QTextBrowser(window);
        viewer_->setWindowFlag(Qt::Window);
        viewer_->setObjectName(QStringLiteral("help_viewer"));
        viewer_->setWindowTitle(QStringLiteral("MOKUJIﾍﾙﾌﾟ"));
        viewer_->setOpenExternalLinks(false);
        viewer_->resize(640, 560);
    }
    viewer_->setHtml(html);
    viewer_->moveCursor(QTextCursor::Start);
    viewer_->show();
    viewer_->raise();
    viewer_->activateWindow();
}

} // namespace mokuji
