// The procedure list's rows as the index found them, held once: Grid1 reads
// its texts from them, and Proc_Head its header lines.
#pragma once

#include "core/state/grid.h"
#include "core/vb/source_indexer.h"

#include <QList>
#include <QString>

#include <memory>

namespace mokuji {

// One row per entry, its line number and the text the list shows.
class Procedure_Rows final : public Grid_Rows {
public:
    explicit Procedure_Rows(QList<Source_Entry> entries) : entries_(std::move(entries)) {}

    int count() const override { return int(entries_.size()); }
    QString text(int row, int col) const override;

    const QList<Source_Entry> &entries() const { return entries_; }

private:
    QList<Source_Entry> entries_;
};

// Proc_Head: slot r is the whole header line of the procedure list's row r,
// read from the same rows the list shows; slot 0 and the slots past the
// last row are empty. It has at least 101 slots, as the list it stands for.
class Procedure_Heads {
public:
    Procedure_Heads() = default;
    explicit Procedure_Heads(std::shared_ptr<const Procedure_Rows> rows) : rows_(std::move(rows)) {}

    qsizetype size() const { return qMax<qsizetype>(101, (rows_ ? rows_->count() : 0) + 1); }
    const QString &operator[](qsizetype slot) const
    {
        if (!rows_ || slot < 1 || slot > rows_->count())
            return empty_;
        return rows_->entries()[slot - 1].head;
    }

    friend bool operator==(const Procedure_Heads &a, const Procedure_Heads &b);
    friend bool operator!=(const Procedure_Heads &a, const Procedure_Heads &b) { return !(a == b); }

private:
    std::shared_ptr<const Procedure_Rows> rows_;
    QString empty_;
};

} // namespace mokuji
