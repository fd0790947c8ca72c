// A dialog window laid out as a form is: a fixed client area and controls
// placed in twips, no minimize or maximize button, and no button bound to
// Enter or Esc.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace mokuji {

class Form_Dialog : public QDialog {
    Q_OBJECT
public:
    Form_Dialog(QWidget *owner, const QString &name, const QString &caption, int width_twips,
                int height_twips);

    int pixels(int twips) const;

    // Places a control of this dialog, or of a frame in it, in twips.
    void place(QWidget *control, int left, int top, int width, int height) const;

    // A label sized to its text, at a place in twips.
    QLabel *add_label(QWidget *parent, const QString &name, const QString &text, int left, int top,
                      const QFont &font);

    // A button that neither Enter nor Esc presses; Space does, as the focus key.
    QPushButton *add_button(QWidget *parent, const QString &name, const QString &caption, int left,
                            int top, int width, int height);

    void centre_on(const QRect &area);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace mokuji
