// Standard buttons and dialogs in Japanese, from Qt's own translation.
#include "core/platform/translation.h"

#include <QApplication>
#include <QColorDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace mokuji;

// Installs the Qt translation on the running application, then builds a message box and a colour
// picker and reads their texts back without showing either.
class tst_translation : public QObject {
    Q_OBJECT
private slots:
    void standard_texts_read_in_japanese();
};

void tst_translation::standard_texts_read_in_japanese()
{
    QVERIFY2(install_qt_translation(*qApp), "qtbase_ja.qm is not installed");

    QMessageBox box(QMessageBox::Question, QStringLiteral("/make"),
                    QStringLiteral("Exe を作成しますか？ "), QMessageBox::Yes | QMessageBox::No);
    // Only the start is compared, because a Japanese button text may carry a mnemonic such as
    // "(&Y)" after the word.
    QVERIFY2(box.button(QMessageBox::Yes)->text().startsWith(QStringLiteral("はい")),
             qPrintable(box.button(QMessageBox::Yes)->text()));
    QVERIFY2(box.button(QMessageBox::No)->text().startsWith(QStringLiteral("いいえ")),
             qPrintable(box.button(QMessageBox::No)->text()));

    QColorDialog picker;
    // Checks that the English word is gone, leaving the exact Japanese title open.
    QVERIFY2(!picker.windowTitle().contains(QStringLiteral("Color")),
             qPrintable(picker.windowTitle()));
}

QTEST_MAIN(tst_translation)
#include "tst_translation.moc"
