// The settings file mokuji.ini: reading it, the first-start defaults and
// writing it from the options dialog.
#pragma once

#include "core/settings/settings.h"

#include <QStringList>
#include <array>
#include <optional>

namespace mokuji {

using Colors = std::array<qint32, 13>;

// The default colours of slots 1 to 13.
const Colors &default_colors();

// The 24 lines of the file made at the first start.
QStringList default_file_lines();

// The 28 lines Ini_Write writes, and "all=1" after them when every kind is
// listed (no other key begins so, and a file without it lists the defined).
QStringList written_file_lines(const QString &editor_path, const QString &editor_option,
                               const QString &vb_path, const QString &vb_option,
                               const QString &start_dir, const Colors &colors,
                               bool all_kinds = false);

// Whether the settings file there says all=1 (its last all= line); false
// when it is missing or cannot be read.
bool file_lists_all_kinds(const QString &ini_File);

// Sets each field whose key occurs in the lines; the last occurrence wins.
void apply_setting_lines(Settings &st, const QStringList &lines);

// What Ini_Read, Ini_Create or Ini_Write did. They show nothing: the window
// shows the texts, the first start's before it calls Ini_Create.
struct Ini_Report {
    enum class Outcome {
        Read,        // Ini_Read: the file's settings are in the state
        First_Start, // Ini_Read: no file to read, the state untouched; Ini_Create makes it
        Created,     // Ini_Create: the default file written, the defaults in the state
        Written,     // Ini_Write: the file replaced
        Failed,      // `failure` says what the user is told
    };
    Outcome outcome = Outcome::Read;
    // A first start's two texts: the greeting, shown under the title
    // "mokuji.ini 作成", then the folder the file is made in. Set for
    // First_Start and by Ini_Create, whether or not the file could be made.
    QStringList first_start;
    // Failed: the message, shown under the program's title.
    QString failure;
    // Failed: why the file could not be read or written (empty where a
    // setting the code page cannot hold was refused before any writing).
    QString cause;
};

// Reads the settings file (or the shared one while the user has none) into
// `st`. Nothing at either name (or nothing a file can be read from: a
// folder, a pipe) is a first start. A file that is there but cannot be read
// is kept as it is: Failed, the default colours set.
[[nodiscard]] Ini_Report Ini_Read(Settings &st);

// The first start: writes the default file and sets the defaults in `st`;
// Created, or Failed when the file cannot be made (the defaults set all
// the same).
[[nodiscard]] Ini_Report Ini_Create(Settings &st);

// The two texts a first start shows for `ini_File`.
QStringList first_start_texts(const QString &ini_File);

// Replaces the file whole: Written, or Failed with nothing written, also
// for a setting the code page cannot hold (refused rather than written as
// something else).
[[nodiscard]] Ini_Report Ini_Write(const QString &ini_File, const QString &editor_path,
                                   const QString &editor_option, const QString &vb_path,
                                   const QString &vb_option, const QString &start_dir,
                                   const Colors &colors, bool all_kinds);

// The options dialog's: the all= line stays as the file it replaces has it,
// since the dialog does not show that setting.
[[nodiscard]] Ini_Report Ini_Write(const QString &ini_File, const QString &editor_path,
                                   const QString &editor_option, const QString &vb_path,
                                   const QString &vb_option, const QString &start_dir,
                                   const Colors &colors);

// The slots c1 .. c13 as colour values; nothing for a slot that is not one.
std::array<std::optional<qint32>, 13> slot_colors(const Settings &st);

} // namespace mokuji
