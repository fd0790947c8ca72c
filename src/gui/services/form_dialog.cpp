/*
 * Builds a modal dialog of fixed size and fills it with labels and buttons whose places are given
 * in twips. Positions and sizes go through one conversion to pixels, and key presses are filtered
 * before QDialog sees them.
 */
#include "gui/services/form_dialog.h"

#include "core/platform/twips.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace mokuji {

Form_Dialog::Form_Dialog(QWidget *owner, const QString &name, const QString &caption,
                         int width_twips, int height_twips)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                         | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                         | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(name);
    setWindowTitle(caption);
    setModal(true);
    setFixedSize(pixels(width_twips), pixels(height_twips));
}

int Form_Dialog::pixels(int twips) const
{
    // The horizontal DPI also converts tops and heights, so both axes share one scale.
    return twips_to_pixels(twips, logicalDpiX());
}

void Form_Dialog::place(QWidget *control, int left, int top, int width, int height) const
{
    control->setGeometry(pixels(left), pixels(top), pixels(width), pixels(height));
}

QLabel *Form_Dialog::add_label(QWidget *parent, const QString &name, const QString &text, int left,
                               int top, const QFont &font)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(font);
    // Must follow setFont(), or the label would be sized for the wrong font.
    label->adjustSize();
    label->move(pixels(left), pixels(top));
    return label;
}

QPushButton *Form_Dialog::add_button(QWidget *parent, const QString &name, const QString &caption,
                                     int left, int top, int width, int height)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // Inside a QDialog a push button is auto-default unless told otherwise, and Enter would then
    // press it.
    button->setAutoDefault(false);
    button->setDefault(false);
    place(button, left, top, width, height);
    return button;
}

void Form_Dialog::centre_on(const QRect &area)
{
    // For an area of 800 by 600 at 0,0 the centre is 399,299, so a 200 by 100 dialog moves to
    // 299,249.
    move(area.center() - QPoint(width() / 2, height() / 2));
}

void Form_Dialog::keyPressEvent(QKeyEvent *event)
{
    // QDialog closes on Esc; a form without a cancel button does not.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace mokuji
