/*
 * Builds the options dialog in code, fills it from the shared Main_State and writes it back on OK.
 * The constructor makes the text rows and the colour rows, chains the tab order and calls
 * Form_Load last, since loading needs every box and swatch to exist. Until OK, edits live in the
 * widgets alone: each swatch holds its slot's colour as a number. cmd_ok_Click gathers them, saves
 * the settings file first, and only then changes the state and the panes, so a failed save leaves
 * both untouched.
 */
#include "gui/dialogs/f_option.h"

#include "core/platform/failure.h"
#include "core/platform/message_service.h"
#include "core/settings/settings_file.h"
#include "core/state/main_state.h"
#include "gui/panes/pane_colors.h"
#include "gui/services/color_picker_service.h"
#include "gui/services/fonts.h"
#include "gui/services/win_color.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace mokuji {

namespace {

// The classic frame: an etched line at the caption's mid-height that the
// caption breaks near its left end. QGroupBox's own look draws the line
// below the caption, through a first row placed as on the classic frame.
QString classic_frame_style(const QFontMetrics &metrics)
{
    // Half the caption's height as top margin puts the border behind the caption's middle: a 16
    // pixel caption gives 8. The title is placed from the margin's edge, so it covers the line
    // there.
    return QStringLiteral("QGroupBox { border: 2px groove palette(mid); margin-top: %1px; }"
                          "QGroupBox::title { subcontrol-origin: margin; left: 6px;"
                          " padding: 0 1px; }")
        .arg(metrics.height() / 2);
}

} // namespace

Swatch::Swatch(QWidget *parent, const QString &name) : QLabel(parent)
{
    setObjectName(name);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    // A label does not fill its own background by default; without this the palette colour set in
    // setBackColor would not show.
    setAutoFillBackground(true);
    setBackColor(0);
}

void Swatch::setBackColor(qint32 value)
{
    // The conversion may throw, so it runs before the palette and value_ change, and the two stay
    // in step. value_ keeps the number as given, so BackColor() returns exactly that and not one
    // converted back from the palette.
    const QColor color = windows_color(value);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, color);
    setPalette(pal);
    value_ = value;
}

F_option::F_option(QWidget *owner, Main_State &st, const Panes &panes, Message_Service &messages,
                   Color_Picker_Service &colors)
    : Form_Dialog(owner, QStringLiteral("F_option"), QStringLiteral("option"), 9765, 6405), st_(st),
      panes_(panes), messages_(messages), colors_(colors)
{
    // Set before any row is added: the example and colour captions take font(), and the frames
    // inherit it for the metrics their style is made from.
    setFont(japanese_font(9));

    T_editor_path =
        add_text_row(QStringLiteral("editor"), 360, 120, QStringLiteral("T_editor_path"), 120,
                     QStringLiteral("例) c:\\wz\\wzeditor.exe"), 600);
    T_edit_op = add_text_row(QStringLiteral("editor option"), 120, 840, QStringLiteral("T_edit_op"),
                             840, QStringLiteral("例) /j"), 1320);
    T_vb_path =
        add_text_row(QStringLiteral("vb path"), 360, 1680, QStringLiteral("T_vb_path"), 1560,
                     QStringLiteral("例) c:\\progra~1\\devstudio\\vb\\vb5.exe"), 2040);
    T_vb_option =
        add_text_row(QStringLiteral("vb option"), 360, 2520, QStringLiteral("T_vb_option"), 2400,
                     QStringLiteral("例) /runexit"), 2880);
    // The box cannot be edited, but Form_Load still fills it and OK writes its text back, so the
    // stored option survives a save.
    T_vb_option->setEnabled(false);
    T_start_dir = add_text_row(QStringLiteral("start dir"), 360, 3120,
                               QStringLiteral("T_start_dir"), 3120, QString(), 0);

    add_color_row(this, QStringLiteral("Main"), 720, 1440, 3840, 1);
    const int frame_lefts[3] = {360, 3360, 6240};
    for (int f = 0; f < 3; ++f) {
        auto *frame = new QGroupBox(QStringLiteral("View%1").arg(f + 1), this);
        frame->setObjectName(QStringLiteral("Frame%1").arg(f + 1));
        frame->setStyleSheet(classic_frame_style(frame->fontMetrics()));
        place(frame, frame_lefts[f], 4320, 2655, 1815);
        // Slot 1 is the main window's; each frame takes the next four: 2 to 5, 6 to 9 and 10 to
        // 13. Rows are placed relative to their frame, so the three frames can share the same
        // offsets.
        const int base = 2 + 4 * f;
        add_color_row(frame, QStringLiteral("Title Bk"), 240, 1080, 240, base);
        add_color_row(frame, QStringLiteral("Title Fore"), f < 2 ? 120 : 240, 1080, 600, base + 1);
        add_color_row(frame, QStringLiteral("Back"), 360, 1080, 960, base + 2);
        add_color_row(frame, QStringLiteral("Fore"), 360, 1080, 1320, base + 3, f < 2 ? 255 : 300);
    }

    cmd_ok =
        add_button(this, QStringLiteral("cmd_ok"), QStringLiteral("O  K"), 7080, 1560, 1575, 495);
    Command1 = add_button(this, QStringLiteral("Command1"), QStringLiteral("cancel"), 7080, 2400,
                          1575, 495);
    connect(cmd_ok, &QPushButton::clicked, this, &F_option::cmd_ok_Click);
    connect(Command1, &QPushButton::clicked, this, &F_option::Command1_Click);

    // Each frame's buttons from the bottom one up.
    QList<QWidget *> order = {T_editor_path, T_edit_op, T_vb_path, T_vb_option,
                              T_start_dir,   cmd_ok,    Command1,  cmd[1]};
    for (int base : {2, 6, 10}) {
        for (int k = base + 3; k >= base; --k)
            order.append(cmd[k]);
    }
    // Each call puts one widget directly after its predecessor, so the pairs have to be linked
    // from the front of the list to its end.
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);

    if (owner)
        centre_on(owner->frameGeometry());
    Form_Load();
}

QLineEdit *F_option::add_text_row(const QString &caption, int caption_left, int caption_top,
                                  const QString &name, int top, const QString &example,
                                  int example_top)
{
    QLabel *label =
        add_label(this, QString(), caption, caption_left, caption_top, japanese_font(12));
    // A substitute face wider than the original would run the caption under
    // its box: condensed, it ends before the box.
    const int room = pixels(1440) - pixels(caption_left) - 2;
    if (label->width() > room) {
        QFont condensed = label->font();
        // The stretch is a percentage: room for 60 pixels and a label 80 wide give 75. It stops at
        // 50, half the normal width. The label keeps its old size until adjustSize() is called.
        condensed.setStretch(qMax(50, 100 * room / label->width()));
        label->setFont(condensed);
        label->adjustSize();
    }
    auto *box = new QLineEdit(this);
    box->setObjectName(name);
    box->setFont(japanese_font(12));
    place(box, 1440, top, 4575, 375);
    // An empty example means no example label, and example_top is then ignored, as in the start
    // dir row.
    if (!example.isEmpty())
        add_label(this, QString(), example, 1680, example_top, font());
    return box;
}

void F_option::add_color_row(QWidget *parent, const QString &caption, int caption_left,
                             int swatch_left, int top, int k, int button_height)
{
    add_label(parent, QString(), caption, caption_left, top, font());
    L[k] = new Swatch(parent, QStringLiteral("L%1").arg(k));
    place(L[k], swatch_left, top, 615, 255);
    cmd[k] = add_button(parent, QStringLiteral("cmd%1").arg(k), QStringLiteral("変更"),
                        swatch_left + 720, top, 615, button_height);
    using Handler = void (F_option::*)();
    // Indexed by slot, so k must be 1 to 13. Entry 0 is only a filler that lets slot k find its
    // own handler without subtracting one.
    static const Handler handlers[14] = {
        nullptr,
        &F_option::cmd1_Click,
        &F_option::cmd2_Click,
        &F_option::cmd3_Click,
        &F_option::cmd4_Click,
        &F_option::cmd5_Click,
        &F_option::cmd6_Click,
        &F_option::cmd7_Click,
        &F_option::cmd8_Click,
        &F_option::cmd9_Click,
        &F_option::cmd10_Click,
        &F_option::cmd11_Click,
        &F_option::cmd12_Click,
        &F_option::cmd13_Click,
    };
    connect(cmd[k], &QPushButton::clicked, this, handlers[k]);
}

void F_option::Form_Load()
{
    const Main_State &st = st_;
    T_vb_path->setText(st.Vb_path);
    T_vb_option->setText(st.Vb_op);
    T_editor_path->setText(st.Edit_Path);
    T_edit_op->setText(st.Edit_Op);
    T_start_dir->setText(st.Start_dir);
    // Slots count from 1 but default_colors() and Colors count from 0, so slot k pairs with index
    // k - 1, here and in cmd_ok_Click.
    for (int k = 1; k <= 13; ++k) {
        // A slot that holds no colour shows the slot's default.
        const qint32 fallback = default_colors()[k - 1];
        // Two cases end in the default: value_or covers a slot whose text gives no colour value,
        // and the catch covers a value that setBackColor refuses.
        try {
            L[k]->setBackColor(color_from_text(st.color_slot(k)).value_or(fallback));
        } catch (const Failure &) {
            L[k]->setBackColor(fallback);
        }
    }
}

void F_option::cmd_Click(int k)
{
    // 9 is 1 + 8, and only the 8 is tested below: 9 & 8 is not zero, so pick() gets true as its
    // last argument.
    CommonDialog1.Flags = 9; // open on the current colour, with a Help button
    const std::optional<QColor> chosen =
        colors_.pick(this, CommonDialog1.Color, (CommonDialog1.Flags & 8) != 0);
    if (chosen)
        CommonDialog1.Color = *chosen;
    L[k]->setBackColor(windows_value(CommonDialog1.Color));
}

void F_option::cmd_ok_Click()
{
    Main_State &st = st_;
    Colors colors;
    // Read once into an array that the file, the panes and the state's slots all take, so the
    // three get the same colours.
    for (int k = 1; k <= 13; ++k)
        colors[k - 1] = L[k]->BackColor();
    const Ini_Report written =
        Ini_Write(st.ini_File, T_editor_path->text(), T_edit_op->text(), T_vb_path->text(),
                  T_vb_option->text(), T_start_dir->text(), colors);
    if (written.outcome == Ini_Report::Outcome::Failed) {
        // Nothing changes, so the user can correct the path or cancel.
        messages_.show_message(this, app_title(), written.failure);
        // Returning without accept() keeps the dialog open with the entries as typed.
        return;
    }
    st.Vb_path = T_vb_path->text();
    st.Vb_op = T_vb_option->text();
    st.Edit_Path = T_editor_path->text();
    st.Edit_Op = T_edit_op->text();
    st.Start_dir = T_start_dir->text();
    Color_Set(panes_, colors);
    // The state holds colours as decimal text, the form Form_Load reads back through
    // color_from_text: the value 255 is kept as "255".
    for (int k = 1; k <= 13; ++k)
        st.color_slot(k) = QString::number(colors[k - 1]);
    accept();
}

void F_option::Command1_Click()
{
    reject();
}

} // namespace mokuji
