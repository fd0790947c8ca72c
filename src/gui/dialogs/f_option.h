// The options dialog: the editor and Visual Basic settings, the start folder
// and the thirteen colours, saved and applied at once by OK.
#pragma once

#include "gui/services/form_dialog.h"

#include <QColor>
#include <QLabel>
#include <array>

class QLineEdit;
class QPushButton;

namespace mokuji {

struct Main_State;
struct Panes;
class Message_Service;
class Color_Picker_Service;

// A colour swatch: a bordered label showing a colour in the Windows form.
class Swatch : public QLabel {
    Q_OBJECT
public:
    Swatch(QWidget *parent, const QString &name);
    qint32 BackColor() const { return value_; }
    // Throws Failure for a value no colour answers to; the colour then stays.
    void setBackColor(qint32 value);

private:
    qint32 value_ = 0;
};

// `F_option`: the options dialog (ﾂｰﾙ → ｵﾌﾟｼｮﾝ).
class F_option : public Form_Dialog {
    Q_OBJECT
public:
    // Built and loaded from `st`; OK writes the settings file, updates `st`
    // and applies the colours to `panes`.
    F_option(QWidget *owner, Main_State &st, const Panes &panes, Message_Service &messages,
             Color_Picker_Service &colors);

    void Form_Load();
    void cmd1_Click() { cmd_Click(1); }
    void cmd2_Click() { cmd_Click(2); }
    void cmd3_Click() { cmd_Click(3); }
    void cmd4_Click() { cmd_Click(4); }
    void cmd5_Click() { cmd_Click(5); }
    void cmd6_Click() { cmd_Click(6); }
    void cmd7_Click() { cmd_Click(7); }
    void cmd8_Click() { cmd_Click(8); }
    void cmd9_Click() { cmd_Click(9); }
    void cmd10_Click() { cmd_Click(10); }
    void cmd11_Click() { cmd_Click(11); }
    void cmd12_Click() { cmd_Click(12); }
    void cmd13_Click() { cmd_Click(13); }
    void cmd_ok_Click();
    void Command1_Click();

    QLineEdit *T_editor_path = nullptr; // editor=: the editor's command line
    QLineEdit *T_edit_op = nullptr;     // option=: the editor's line option
    QLineEdit *T_vb_path = nullptr;     // vb_path=: Visual Basic's command line
    QLineEdit *T_vb_option = nullptr;   // vb_option=
    QLineEdit *T_start_dir = nullptr;   // start=: the open dialog's first folder
    // The colour swatches and the buttons that pick them, slots 1 to 13;
    // index 0 is unused.
    std::array<Swatch *, 14> L{};
    std::array<QPushButton *, 14> cmd{};
    QPushButton *cmd_ok = nullptr;   // OK: writes the file and applies it
    QPushButton *Command1 = nullptr; // cancel: closes it, nothing changed

    // The colour picker shared by the thirteen buttons; it keeps its colour
    // from one use to the next.
    struct Common_Dialog {
        QColor Color = Qt::black;
        int Flags = 0;
    } CommonDialog1;

private:
    void cmd_Click(int k);
    QLineEdit *add_text_row(const QString &caption, int caption_left, int caption_top,
                            const QString &name, int top, const QString &example, int example_top);
    // The button stands 720 twips right of the swatch, on every row.
    void add_color_row(QWidget *parent, const QString &caption, int caption_left, int swatch_left,
                       int top, int k, int button_height = 255);

    Main_State &st_;
    const Panes &panes_;
    Message_Service &messages_;
    Color_Picker_Service &colors_;
};

} // namespace mokuji
