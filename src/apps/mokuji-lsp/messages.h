// The parameters and results of the methods this server answers, as typed
// structs: each read by one from_json() and written by one to_json(), so a
// handler sees values, not JSON, and a parameter that is missing or of the
// wrong type is refused (invalid_params) before any handler runs.
#pragma once

#include "apps/mokuji-lsp/protocol.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace mokuji::lsp {

struct Range {
    Position start;
    Position end;
};

struct Text_Document_Params {
    QString path; // of textDocument.uri
};

struct Text_Document_Position_Params {
    QString path;
    Position position;
};

struct Reference_Params {
    QString path;
    Position position;
    bool include_declaration = true;
};

struct Workspace_Symbol_Params {
    QString query;
};

struct Rename_Params {
    QString path;
    Position position;
    QString new_name;
};

struct Range_Params {
    QString path;
    Range range;
};

struct Did_Open_Params {
    QString path;
    QString text;
    qint64 version = -1;
};

struct Did_Change_Params {
    QString path;
    qint64 version = -1;
    QJsonArray changes; // applied by Drafts, which checks each
};

struct Cancel_Params {
    QJsonValue id;
};

struct File_Change_Params {
    QStringList paths; // of the changes' file: URIs
};

struct Folders_Change_Params {
    QStringList added;
    QStringList removed;
};

// A procedure of the call hierarchy; `data` brings back where it was found.
struct Call_Hierarchy_Item {
    QString name;
    int kind = 12;
    QString detail;
    QString path;
    Range range;
    Range selection;
};

struct Call_Hierarchy_Params {
    Call_Hierarchy_Item item;
};

// Each throws Request_Error{invalid_params} naming what is wrong. A handler
// that reads the raw object (initialize) takes QJsonObject.
void from_json(const QJsonValue &v, QJsonObject &out);
void from_json(const QJsonValue &v, Text_Document_Params &out);
void from_json(const QJsonValue &v, Text_Document_Position_Params &out);
void from_json(const QJsonValue &v, Reference_Params &out);
void from_json(const QJsonValue &v, Workspace_Symbol_Params &out);
void from_json(const QJsonValue &v, Rename_Params &out);
void from_json(const QJsonValue &v, Range_Params &out);
void from_json(const QJsonValue &v, Did_Open_Params &out);
void from_json(const QJsonValue &v, Did_Change_Params &out);
void from_json(const QJsonValue &v, Cancel_Params &out);
void from_json(const QJsonValue &v, File_Change_Params &out);
void from_json(const QJsonValue &v, Folders_Change_Params &out);
void from_json(const QJsonValue &v, Call_Hierarchy_Params &out);

// Results are written as JSON text, appended to `out`.
void to_json(QByteArray &out, const Position &position);
void to_json(QByteArray &out, const Range &range);
void to_json(QByteArray &out, const Call_Hierarchy_Item &item);

} // namespace mokuji::lsp
