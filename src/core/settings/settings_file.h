// The settings file mokuji.ini: reading it, the first-start defaults and
// writing it from the options dialog.
#pragma once

#include "core/platform/failure.h"
#include "core/settings/settings.h"

#include <QObject>
#include <QStringList>
#include <array>
#include <optional>

namespace mokuji {

class Message_Service;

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

// True when the file was read; false when the defaults were set instead.
bool Ini_Read(Settings &st, Message_Service &messages, QObject *owner = nullptr);

// The first start: two messages, the default file, the defaults in memory.
void Ini_Create(Settings &st, Message_Service &messages, QObject *owner = nullptr);

// A setting that the code page cannot hold, named by its key ("editor=");
// it is refused rather than written as something else.
class Unwritable_Setting : public Failure {
public:
    explicit Unwritable_Setting(const QString &key)
        : Failure(QStringLiteral("%1 の設定をこの文字コードで書けません。").arg(key)), key_(key)
    {}
    QString key() const { return key_; }

private:
    QString key_;
};

// Replaces the file whole; throws Failure when it cannot be written, and
// Unwritable_Setting, before writing anything, for a setting the code page
// cannot hold.
void Ini_Write(const QString &ini_File, const QString &editor_path, const QString &editor_option,
               const QString &vb_path, const QString &vb_option, const QString &start_dir,
               const Colors &colors, bool all_kinds);

// The options dialog's: the all= line stays as the file it replaces has it,
// since the dialog does not show that setting.
void Ini_Write(const QString &ini_File, const QString &editor_path, const QString &editor_option,
               const QString &vb_path, const QString &vb_option, const QString &start_dir,
               const Colors &colors);

// The slots c1 .. c13 as colour values; nothing for a slot that is not one.
std::array<std::optional<qint32>, 13> slot_colors(const Settings &st);

} // namespace mokuji
