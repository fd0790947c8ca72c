// The options dialog's frames draw their line at the caption's mid-height,
// as the classic frame control does, so their first row sits clear of it.
#include "support/test_support.h"

#include "gui/dialogs/f_option.h"
#include "gui/dialogs/info.h"
#include "gui/services/program_style.h"

#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QStyleFactory>
#include <QTest>

#include <functional>

using namespace mokuji;

class tst_option_frames : public QObject {
    Q_OBJECT
private slots:
    void line_runs_through_the_caption_above_the_rows_data();
    void line_runs_through_the_caption_above_the_rows();
    void program_style_draws_windows_as_fusion();
};

void tst_option_frames::line_runs_through_the_caption_above_the_rows_data()
{
    QTest::addColumn<int>("frame");
    QTest::addColumn<int>("first_swatch");
    QTest::newRow("Frame1") << 1 << 2;
    QTest::newRow("Frame2") << 2 << 6;
    QTest::newRow("Frame3") << 3 << 10;
}

void tst_option_frames::line_runs_through_the_caption_above_the_rows()
{
    QFETCH(int, frame);
    QFETCH(int, first_swatch);
    test::Window_Fixture f;
    f.start();
    F_option dialog(&f.window(), f.window().state(), f.window().panes(),
                    *f.window().services().messages, *f.window().services().colors);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *box = dialog.findChild<QGroupBox *>(QStringLiteral("Frame%1").arg(frame));
    QVERIFY(box);
    // Places stay as laid out in twips, from the frame's outer corner.
    QCOMPARE(box->geometry(), QRect(dialog.pixels(QList<int>{360, 3360, 6240}[frame - 1]),
                                    dialog.pixels(4320), dialog.pixels(2655), dialog.pixels(1815)));
    QCOMPARE(dialog.L[first_swatch]->y(), dialog.pixels(240));

    // The first drawn pixel from the top, right of the caption and the rows.
    const QImage image = box->grab().toImage();
    const QColor background = box->palette().color(QPalette::Window);
    const int x = image.width() - 8;
    int line = -1;
    for (int y = 0; y < image.height() && line < 0; ++y) {
        if (image.pixelColor(x, y) != background)
            line = y;
    }
    const int caption_middle = box->fontMetrics().height() / 2;
    QVERIFY2(qAbs(line - caption_middle) <= 1,
             qPrintable(
                 QStringLiteral("line at %1, caption middle at %2").arg(line).arg(caption_middle)));
    QVERIFY(line + 2 < dialog.L[first_swatch]->y());
}

// The program's style is Fusion but for an icon made late: the window with a
// form open and the dialogs, style-sheeted frames included, draw the same.
void tst_option_frames::program_style_draws_windows_as_fusion()
{
    QDir::setCurrent(test::sample_folder());
    const auto pictures = [] {
        test::Window_Fixture f(QStringLiteral("Sample.vbp"), QStringList{QStringLiteral("[vb]")});
        f.start();
        test::double_click_row(f.window().Grid_frm, 1);
        QCoreApplication::processEvents();
        QList<QImage> images{f.window().grab().toImage()};
        F_option options(&f.window(), f.window().state(), f.window().panes(),
                         *f.window().services().messages, *f.window().services().colors);
        info about(&f.window());
        about.Form_Load();
        for (QWidget *dialog : {static_cast<QWidget *>(&options), static_cast<QWidget *>(&about)}) {
            dialog->show();
            if (!QTest::qWaitForWindowExposed(dialog))
                return QList<QImage>{};
            images.append(dialog->grab().toImage());
        }
        return images;
    };
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const QList<QImage> fusion = pictures();
    QApplication::setStyle(new Program_Style);
    const QList<QImage> program = pictures();
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QCOMPARE(fusion.size(), 3);
    QCOMPARE(program.size(), fusion.size());
    for (int k = 0; k < fusion.size(); ++k)
        QVERIFY2(program[k] == fusion[k], qPrintable(QString::number(k)));
}

QTEST_MAIN(tst_option_frames)
#include "tst_option_frames.moc"
