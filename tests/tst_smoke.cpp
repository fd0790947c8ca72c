// Start-up with the sample project on the command line.
#include "core/state/grid.h"
#include "support/test_support.h"

#include <QDir>
#include <QTest>

using namespace mokuji;

class tst_smoke : public QObject {
    Q_OBJECT
private slots:
    void sample_opens();
};

void tst_smoke::sample_opens()
{
    QDir::setCurrent(test::sample_folder());
    test::Window_Fixture f(QStringLiteral("Sample.vbp"), QStringList{QStringLiteral("[vb]")});
    f.start();
    // A bare name is made absolute against the current folder, with the
    // platform's separators.
    QCOMPARE(
        f.window().windowTitle(),
        QDir::toNativeSeparators(QDir::currentPath() + QStringLiteral("/Sample.vbp")).toUpper());
    QVERIFY(f.window().Grid_frm->Visible());
    QCOMPARE(
        test::dump(f.window().Grid_frm),
        QStringLiteral("Sample.vbp\nFRMMAIN.FRM\nFORMS\\FRMEDIT.FRM\nFRMABOUT.FRM\nFRM LIST.FRM"));
    QVERIFY(f.messages.entries.isEmpty());
}

QTEST_MAIN(tst_smoke)
#include "tst_smoke.moc"
