/*
 * Builds a small box with the program's picture, name, version and contact lines, which its one
 * button closes. The constructor lays out the controls, centres the box on its owner if it has
 * one, and calls Form_Load last to put in the version number.
 */
#include "gui/dialogs/info.h"

#include "core/platform/version.h"
#include "gui/dialogs/program_picture.h"
#include "gui/services/fonts.h"

#include <QLabel>
#include <QPushButton>

namespace mokuji {

info::info(QWidget *owner)
    : Form_Dialog(owner, QStringLiteral("info"), QStringLiteral("バージョン情報"), 4395, 3270)
{
    setFont(japanese_font(9));
    setWindowIcon(QIcon(program_picture()));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setPixmap(program_picture());
    place(Image1, 480, 240, 540, 540);

    Label1 = add_label(this, QStringLiteral("Label1"), QStringLiteral("MOKUJI.EXE"), 1560, 600,
                       japanese_font(14.25));
    L_ver = add_label(this, QStringLiteral("L_ver"), QStringLiteral("Ver"), 2520, 960,
                      japanese_font(12));
    Label3 = add_label(this, QStringLiteral("Label3"),
                       QStringLiteral("ご意見ご感想は、こちらまで。"), 1200, 1440, font());
    Label4 = add_label(this, QStringLiteral("Label4"), QStringLiteral("mokuji@example.jp"), 960,
                       1800, japanese_font(9.75));
    Label5 = add_label(this, QStringLiteral("Label5"), QStringLiteral("https://example.jp/mokuji/"),
                       840, 2160, japanese_font(9.75));

    Command1 =
        add_button(this, QStringLiteral("Command1"), QStringLiteral("O K"), 3240, 2640, 735, 375);
    connect(Command1, &QPushButton::clicked, this, &info::Command1_Click);

    if (owner)
        centre_on(owner->frameGeometry());
    // Form_Load writes to L_ver, so it has to follow the layout.
    Form_Load();
}

void info::Form_Load()
{
    L_ver->setText(
        QStringLiteral("Ver%1.%2.%3").arg(version_major).arg(version_minor).arg(version_revision));
    // The label was made for the short text "Ver"; version parts 1, 2 and 3 would give "Ver1.2.3",
    // which needs more width.
    L_ver->adjustSize();
}

void info::Command1_Click()
{
    accept();
}

} // namespace mokuji
