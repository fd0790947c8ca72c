// Under a real window manager: once the window is framed, the resize rule
// has run for the framed outer size, so the code view and the line fit it.
// Run by wm/run_with_window_manager.sh; skipped where no manager frames it.
#include "support/test_support.h"

#include "core/platform/twips.h"
#include "gui/grid/line_control.h"

#include <QTest>

using namespace mokuji;
using mokuji::test::view_of;

class tst_window_frame : public QObject {
    Q_OBJECT
private slots:
    void layout_follows_the_framed_size();
};

void tst_window_frame::layout_follows_the_framed_size()
{
    QDir::setCurrent(test::sample_folder());
    test::Window_Fixture f(QStringLiteral("Sample.vbp"), QStringList{QStringLiteral("[vb]")});
    f.start();
    test::Window_Under_Test &w = f.window();
    // A manager frames the window some time after it is shown.
    if (!QTest::qWaitFor([&w] { return w.frameGeometry().size() != w.geometry().size(); }, 5000))
        QSKIP("no window manager framed the window");
    QTest::qWait(200);
    const qreal dpi = w.logicalDpiX();
    const int outer_w = pixels_to_twips(w.frameGeometry().width(), dpi);
    const int outer_h = pixels_to_twips(w.frameGeometry().height(), w.logicalDpiY());
    QCOMPARE(w.Line1->X2(), outer_w);
    QCOMPARE(view_of(w.Grid2)->Height(),
             pixels_to_twips(twips_to_pixels(outer_h - 2595, w.logicalDpiY()), w.logicalDpiY()));
    QCOMPARE(view_of(w.Grid1)->Width(), pixels_to_twips(twips_to_pixels(outer_w - 1900, dpi), dpi));
}

QTEST_MAIN(tst_window_frame)
#include "tst_window_frame.moc"
