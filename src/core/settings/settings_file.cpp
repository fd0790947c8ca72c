/*
 * Moves settings between the lines of a text file and a Settings object. Reading goes through one
 * table of keys, while the two line builders spell out the layout for writing, so a new key needs
 * a place in both. When Ini_Read finds no file it answers First_Start and leaves the creation to a
 * later call of Ini_Create. A Failure thrown while reading or writing is caught here and becomes a
 * Failed report, or false in file_lists_all_kinds, so callers of the Ini_ functions must look at
 * the outcome.
 */
#include "core/settings/settings_file.h"

#include "core/platform/failure.h"
#include "core/platform/win_color_value.h"
#include "core/platform/win_path.h"
#include "core/settings/win_dir.h"
#include "core/text/code_page.h"
#include "core/text/text_file.h"

#include <QFileInfo>

namespace mokuji {

namespace {

// Ties the start of a line, its "=" included, to the member of Settings that receives the rest.
struct Key {
    const char *key;
    QString Settings::*field;
};

// The nineteen keys in the order lines are tested against them.
const std::array<Key, 19> &keys()
{
    static const std::array<Key, 19> k = {{
        {"vb_path=", &Settings::Vb_path},
        {"vb_option=", &Settings::Vb_op},
        {"editor=", &Settings::Edit_Path},
        {"option=", &Settings::Edit_Op},
        {"start=", &Settings::Start_dir},
        {"1=", &Settings::c1},
        {"2=", &Settings::c2},
        {"3=", &Settings::c3},
        {"4=", &Settings::c4},
        {"5=", &Settings::c5},
        {"6=", &Settings::c6},
        {"7=", &Settings::c7},
        {"8=", &Settings::c8},
        {"9=", &Settings::c9},
        {"10=", &Settings::c10},
        {"11=", &Settings::c11},
        {"12=", &Settings::c12},
        {"13=", &Settings::c13},
        {"all=", &Settings::All_Kinds},
    }};
    return k;
}

} // namespace

const Colors &default_colors()
{
    // Element k - 1 belongs to slot k. Values are 0x00BBGGRR, so 65535 (0x00FFFF) is full red and
    // green, which is yellow. Slot 11 is negative because its top bit is set: -2147483630 is
    // 0x80000012, system colour index 18.
    static const Colors colors = {16777215, 12648447, 0,        16744576,    16777215, 16777152, 0,
                                  0,        65535,    16761087, -2147483630, 16777215, 0};
    return colors;
}

QStringList default_file_lines()
{
    QStringList lines = {
        QString(),
        QStringLiteral("[vb]"),
        QStringLiteral("vb_path="),
        QStringLiteral("vb_option="),
        QString(),
        QStringLiteral("[editor]"),
        QStringLiteral("editor="),
        QStringLiteral("option="),
        QString(),
        QStringLiteral("[Color]"),
    };
    for (int k = 1; k <= 13; ++k)
        lines.append(QStringLiteral("%1=%2").arg(k).arg(default_colors()[k - 1]));
    lines.append(QString());
    return lines;
}

QStringList written_file_lines(const QString &editor_path, const QString &editor_option,
                               const QString &vb_path, const QString &vb_option,
                               const QString &start_dir, const Colors &colors, bool all_kinds)
{
    QStringList lines = {
        QStringLiteral("mokuji.exe 設定ファイル"),
        QString(),
        QStringLiteral("[vb]"),
        QStringLiteral("vb_path=") + vb_path,
        QStringLiteral("vb_option=") + vb_option,
        QString(),
        QStringLiteral("[editor]"),
        QStringLiteral("editor=") + editor_path,
        QStringLiteral("option=") + editor_option,
        QString(),
        QStringLiteral("[start dir]"),
        QStringLiteral("start=") + start_dir,
        QString(),
        QStringLiteral("[Color]"),
    };
    for (int k = 1; k <= 13; ++k)
        lines.append(QStringLiteral("%1=%2").arg(k).arg(colors[k - 1]));
    lines.append(QString());
    if (all_kinds)
        lines.append(QStringLiteral("all=1"));
    return lines;
}

bool file_lists_all_kinds(const QString &ini_File)
{
    if (!QFileInfo(resolve_path(ini_File)).isFile())
        return false;
    // A fresh object, so the answer comes from this file's lines alone and the program's own state
    // is not touched.
    Settings read;
    try {
        apply_setting_lines(read, read_text_lines(ini_File, ansi_code_page()));
    } catch (const Failure &) {
        return false;
    }
    return read.all_kinds();
}

void apply_setting_lines(Settings &st, const QStringList &lines)
{
    for (const QString &line : lines) {
        for (const Key &key : keys()) {
            const QLatin1String k(key.key);
            // The "=" in the key keeps "1=" from matching "10=255", and matching only at the
            // line's start keeps "option=" from taking a "vb_option=" line. Case counts. Headings
            // such as "[vb]" match no key and are passed over, and a field whose key does not
            // occur keeps its earlier value.
            if (line.startsWith(k)) {
                // Kept exactly as written, blanks and further "=" signs too: "editor=a.exe /x=1"
                // stores "a.exe /x=1".
                st.*key.field = line.mid(k.size());
                break;
            }
        }
    }
}

namespace {

Ini_Report failed(const QString &failure, const QString &cause = QString())
{
    Ini_Report report;
    report.outcome = Ini_Report::Outcome::Failed;
    report.failure = failure;
    report.cause = cause;
    return report;
}

// Stores the defaults as decimal text, the form a slot has when read from the file, so
// color_from_text handles both alike.
void set_default_colors(Settings &st)
{
    for (int k = 1; k <= 13; ++k)
        st.color_slot(k) = QString::number(default_colors()[k - 1]);
}

} // namespace

Ini_Report Ini_Read(Settings &st)
{
    QString file = st.ini_File;
    // Only the local name switches to the shared file. st.ini_File keeps naming the user's own,
    // which is also the one the first-start texts speak of.
    if (!QFileInfo(resolve_path(file)).isFile() && !st.ini_Shared_File.isEmpty())
        file = st.ini_Shared_File;
    if (!QFileInfo(resolve_path(file)).isFile()) {
        Ini_Report report;
        report.outcome = Ini_Report::Outcome::First_Start;
        report.first_start = first_start_texts(st.ini_File);
        return report;
    }
    QStringList lines;
    try {
        // All lines are read before one is applied, so a failure part way leaves no mixture of old
        // and new settings in `st`.
        lines = read_text_lines(file, ansi_code_page());
    } catch (const Failure &reason) {
        // Not replaced by the defaults: the user may mend it.
        set_default_colors(st);
        return failed(QStringLiteral("%1 を読めません。既定の設定で起動します。").arg(file),
                      reason.text());
    }
    apply_setting_lines(st, lines);
    return {};
}

// Cuts the path at its last separator: "/home/u/mokuji.ini" gives "/home/u". Without a separator
// lastIndexOf returns -1, and left(-1) yields the whole name.
QStringList first_start_texts(const QString &ini_File)
{
    // The folder of the file made: the Windows directory, or the user's own.
    const QString folder = ini_File.left(ini_File.lastIndexOf(path_separator()));
    return {QStringLiteral("初めての起動ですね。ダウンロードありがとうございます。"),
            folder + QStringLiteral(" に、MOKUJI.INI ファイルを作成します。")};
}

Ini_Report Ini_Create(Settings &st)
{
    Ini_Report report;
    report.outcome = Ini_Report::Outcome::Created;
    try {
        write_text_lines(st.ini_File, default_file_lines(), ansi_code_page());
    } catch (const Failure &reason) {
        report = failed(
            QStringLiteral("%1 を作成できませんでした。既定の設定で起動します。").arg(st.ini_File),
            reason.text());
    }
    // Set after the try block because failed() returns a new report, which would replace texts set
    // earlier.
    report.first_start = first_start_texts(st.ini_File);
    // The state is brought to what the default file says, where these keys are empty or absent.
    // The two file names in `st` stay.
    st.Vb_path.clear();
    st.Vb_op.clear();
    st.Edit_Path.clear();
    st.Edit_Op.clear();
    st.Start_dir.clear();
    st.All_Kinds.clear();
    set_default_colors(st);
    return report;
}

Ini_Report Ini_Write(const QString &ini_File, const QString &editor_path,
                     const QString &editor_option, const QString &vb_path, const QString &vb_option,
                     const QString &start_dir, const Colors &colors, bool all_kinds)
{
    const int code_page = ansi_code_page();
    const std::pair<const char *, const QString *> settings[] = {{"vb_path=", &vb_path},
                                                                 {"vb_option=", &vb_option},
                                                                 {"editor=", &editor_path},
                                                                 {"option=", &editor_option},
                                                                 {"start=", &start_dir}};
    // Tested before the file is opened for writing, so a refusal leaves the old file intact. The
    // colours need no test, being written as digits and a minus sign. The same code page serves
    // the test and the write.
    for (const auto &[key, text] : settings) {
        if (!encodable(*text, code_page))
            return failed(QStringLiteral("%1 の設定に、この文字コードで書けない文字があります。"
                                         "設定は保存されていません。")
                              .arg(QLatin1String(key)));
    }
    try {
        write_text_lines(ini_File,
                         written_file_lines(editor_path, editor_option, vb_path, vb_option,
                                            start_dir, colors, all_kinds),
                         code_page);
    } catch (const Failure &reason) {
        return failed(
            QStringLiteral("設定ファイル %1 に書き込めませんでした。設定は保存されていません。")
                .arg(ini_File),
            reason.text());
    }
    Ini_Report report;
    report.outcome = Ini_Report::Outcome::Written;
    return report;
}

Ini_Report Ini_Write(const QString &ini_File, const QString &editor_path,
                     const QString &editor_option, const QString &vb_path, const QString &vb_option,
                     const QString &start_dir, const Colors &colors)
{
    // The flag is an argument, so the old file is read before the other overload replaces it.
    return Ini_Write(ini_File, editor_path, editor_option, vb_path, vb_option, start_dir, colors,
                     file_lists_all_kinds(ini_File));
}

// Checks only that each slot is a signed 32-bit number. "16777216" comes back as a value, although
// check_windows_color throws for it; an empty slot gives nullopt.
std::array<std::optional<qint32>, 13> slot_colors(const Settings &st)
{
    std::array<std::optional<qint32>, 13> values;
    for (int k = 1; k <= 13; ++k)
        values[k - 1] = color_from_text(st.color_slot(k));
    return values;
}

} // namespace mokuji
