// The settings file mokuji.ini: reading it, the first-start defaults, writing
// it from the options dialog, and applying its colours.
#pragma once

#include "core/platform/failure.h"

#include <QObject>
#include <QStringList>
#include <array>
#include <optional>

namespace mokuji {

struct Main_State;
struct Panes;
class Message_Service;

using Colors = std::array<qint32, 13>;

// The default colours of slots 1 to 13.
const Colors &default_colors();

// The 24 lines of the file made at the first start.
QStringList default_file_lines();

// The 28 lines Ini_Write writes.
QStringList written_file_lines(const QString &editor_path, const QString &editor_option,
                               const QString &vb_path, const QString &vb_option,
                               const QString &start_dir, const Colors &colors);

// Sets each field whose key occurs in the lines; the last occurrence wins.
void apply_setting_lines(Main_State &st, const QStringList &lines);

// True when the file was read; false when the defaults were set instead.
bool Ini_Read(Main_State &st, Message_Service &messages, QObject *owner = nullptr);

// The first start: two messages, the default file, the defaults in memory.
void Ini_Create(Main_State &st, Message_Service &messages, QObject *owner = nullptr);

// A setting that the code page cannot hold, named by its key ("editor=");
// it is refused rather than written as something else.
class Unwritable_Setting : public Failure {
public:
    explicit Unwritable_Setting(const QString &key)
        : Failure(QStringLiteral("%1 の設定をこの文字コードで書けません。").arg(key)), key_(key)
    {
    }
    QString key() const { return key_; }

private:
    QString key_;
};

// Replaces the file whole; throws Failure when it cannot be written, and
// Unwritable_Setting, before writing anything, for a setting the code page
// cannot hold.
void Ini_Write(const QString &ini_File, const QString &editor_path, const QString &editor_option,
               const QString &vb_path, const QString &vb_option, const QString &start_dir,
               const Colors &colors);

// Applies the colours to the window and the grids. A colour that is missing
// or refused leaves that element's colour as it is.
void Color_Set(const Panes &panes, const std::array<std::optional<qint32>, 13> &colors);
void Color_Set(const Panes &panes, const Colors &colors);

// The slots c1 .. c13 as colour values; nothing for a slot that is not one.
std::array<std::optional<qint32>, 13> slot_colors(const Main_State &st);

} // namespace mokuji
