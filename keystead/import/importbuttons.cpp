// The buttons between the grids: moving rows to the local grid, taking them back, Match and
// Unmatch.

#include "keystead/import/frmimport.h"
#include "keystead/import/importparts.h"

namespace keystead {

using forms::XArray;
using namespace importparts;

QList<int> frmImport::selectedRows(forms::Grid* grid) const {
    QList<int> rows;
    for (const QVariant& b : grid->selectedBookmarks()) {
        const int r = grid->rowOfBookmark(b);
        if (r >= 0) rows << r;
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

bool frmImport::isDuplicate(const QVariant& id) const {
    for (int r = 0; r < local.rowCount(); ++r)
        if (sameId(local.value(r, 0), id)) return true;
    return false;
}

int frmImport::outsideCopyRowOf(const QVariant& id) const {
    for (int r = 0; r < outsideCopy.rowCount(); ++r)
        if (sameId(outsideCopy.value(r, 1), id)) return r;
    return -1;
}

int frmImport::localCopyRowOf(const QVariant& key) const {
    const int keyCol = localCopy.columnCount() - 3;
    if (key.isNull() || text(key).isEmpty()) return -1;
    for (int r = 0; r < localCopy.rowCount(); ++r)
        if (text(localCopy.value(r, keyCol)) == text(key)) return r;
    return -1;
}

void frmImport::deleteById(XArray& array, int idColumn, const QList<QVariant>& ids) {
    for (const QVariant& id : ids)
        for (int r = 0; r < array.rowCount(); ++r)
            if (sameId(array.value(r, idColumn), id) ||
                (!idOf(id) && text(array.value(r, idColumn)) == text(id))) {
                array.deleteRows(r, 1);
                break;
            }
}

void frmImport::appendOutsideFromCopy(const QList<int>& copyRows, bool withMatched) {
    if (copyRows.isEmpty()) return;
    const int cols = std::max(outsideCopy.columnCount(), grdSendra->columnCount());
    int at = outside.rowCount();
    if (grdSendra->rowCount() == 0) {
        outside.clear();
        outside.redim(0, static_cast<int>(copyRows.size()) - 1, 0, cols - 1);
        at = 0;
    } else {
        outside.insertRows(outside.upperBound(1) + 1, static_cast<int>(copyRows.size()));
    }
    for (const int c : copyRows) {
        for (int col = withMatched ? 0 : 1; col < outsideCopy.columnCount(); ++col)
            outside.setValue(at, col, text(outsideCopy.value(c, col)));
        if (!withMatched) outside.setValue(at, 0, QString());
        ++at;
    }
}

void frmImport::moveToLocal(const QList<int>& rows, bool all) {
    const bool incident = isIncidentStep();
    // The longest value taken over unchanged, by outside column.
    auto limitOf = [incident](int c) {
        if (incident) return c == 2 ? 20 : c == 3 ? 13 : 0;
        return c == 3 ? 53 : c == 4 ? 4 : c == 5 ? 6 : c == 6 ? 4 : 0;
    };
    QStringList duplicates;
    QList<int> movedRows;
    QList<QStringList> moved;
    // The local ids once, and those moved in this pass (">>" sees its own earlier rows).
    QSet<qint64> taken, passed;
    for (int r = 0; r < local.rowCount(); ++r)
        if (const auto id = idOf(local.value(r, 0))) taken.insert(*id);
    for (const int r : rows) {
        const QVariant id = outside.value(r, 1);
        const auto n = idOf(id);
        if (n && (taken.contains(*n) || (all && passed.contains(*n)))) {
            duplicates << text(id);
            continue;
        }
        QStringList values;
        for (int c = 1; c < outside.columnCount(); ++c) {
            QString v = text(outside.value(r, c));
            if (const int limit = limitOf(c); limit > 0 && v.size() > limit) {
                const auto shorter =
                    AskShorterValue(v, limit, grdSendra->column(c)->caption(),
                                    text(outside.value(r, 2)) + QLatin1Char(' ') + text(outside.value(r, 3)));
                if (!shorter) return; // nothing moves
                v = *shorter;
            }
            values << v;
        }
        if (n) passed.insert(*n);
        movedRows << r;
        moved << values;
    }
    if (!moved.isEmpty()) {
        // The moved rows leave the outside grid in one pass.
        const QSet<int> gone(movedRows.cbegin(), movedRows.cend());
        XArray kept(0, outside.rowCount() - static_cast<int>(gone.size()) - 1, 0, outside.columnCount() - 1);
        for (int r = 0, k = 0; r < outside.rowCount(); ++r) {
            if (gone.contains(r)) continue;
            for (int c = 0; c < outside.columnCount(); ++c)
                kept.setValue(k, c, outside.value(r, c));
            ++k;
        }
        outside = std::move(kept);
        redisplay(grdSendra);
        grdCorvane->update();
        int at = local.rowCount();
        if (grdCorvane->rowCount() == 0) {
            local.clear();
            local.redim(0, static_cast<int>(moved.size()) - 1, 0, grdCorvane->columnCount() - 1);
            at = 0;
        } else {
            local.insertRows(local.upperBound(1) + 1, static_cast<int>(moved.size()));
        }
        for (int i = 0; i < moved.size(); ++i, ++at) {
            for (int c = 0; c < moved[i].size() && c < local.columnCount(); ++c)
                local.setValue(at, c, moved[i][c]);
            local.setValue(at, flagColumn(), QStringLiteral("A"));
            local.setValue(at, rowNumberColumn(), local.value(at, 0));
        }
        redisplay(grdCorvane);
    }
    if (incident) UpdateNextButton();
    if (!duplicates.isEmpty()) {
        QString list;
        for (const QString& d : duplicates)
            list += d + QLatin1Char(' ');
        forms::msgBox(
            (all ? QStringLiteral("The following Sendra records were not added to the Corvane grid ")
                 : QStringLiteral("The following Sendra IDs were not added to the Corvane grid ")) +
            kCrLf + QStringLiteral("because they are duplicates: ") + list);
    }
}

void frmImport::cmdAdd_Click() {
    const QList<int> rows = selectedRows(grdSendra);
    if (rows.isEmpty()) return;
    moveToLocal(rows, false);
}

void frmImport::cmdAddAll_Click() {
    QList<int> rows;
    for (int r = 0; r < outside.rowCount(); ++r)
        rows << r;
    moveToLocal(rows, true);
}

QVariant frmImport::prepareMoveBack(int localRow, QList<int>* copyRows) {
    if (const int c = outsideCopyRowOf(local.value(localRow, rowNumberColumn())); c >= 0) *copyRows << c;
    return local.value(localRow, 0);
}

QStringList frmImport::takeBackLocalRows(bool unmatch) {
    const QList<int> rows = selectedRows(grdCorvane);
    QStringList untouched;
    if (rows.isEmpty()) return untouched;
    grdCorvane->update();
    const bool manual = ImportStep == QLatin1String("Manually Match/Add");
    QList<QVariant> back;
    QList<int> copyRows;
    for (const int r : rows) {
        if (manual) UnmarkOutsideRow(text(local.value(r, 0)));
        const QString flag = text(local.value(r, flagColumn()));
        if (flag == QLatin1String("A")) {
            back << prepareMoveBack(r, &copyRows);
        } else if (flag == QLatin1String("E")) {
            // Unpaired, the row stays edited: its flag is kept and its Sendra ID becomes 0.
            const int first = unmatch ? 1 : 0, last = unmatch ? rowNumberColumn() : flagColumn();
            if (const int c = localCopyRowOf(local.value(r, localKeyColumn())); c >= 0)
                for (int col = first; col <= last; ++col)
                    local.setValue(r, col, localCopy.value(c, col));
            if (unmatch) local.setValue(r, 0, QStringLiteral("0"));
        } else if (unmatch) {
            local.setValue(r, 0, QStringLiteral("0"));
            local.setValue(r, flagColumn(), QStringLiteral("E"));
        } else {
            untouched << text(local.value(r, 0));
        }
    }
    if (!back.isEmpty()) {
        deleteById(local, 0, back);
        appendOutsideFromCopy(copyRows, false);
    }
    grdCorvane->clearSelectedRows();
    redisplay(grdCorvane);
    redisplay(grdSendra);
    if (isIncidentStep()) UpdateNextButton();
    return untouched;
}

void frmImport::cmdRemove_Click() {
    const QStringList kept = takeBackLocalRows(false);
    if (kept.isEmpty()) return;
    QString list;
    for (const QString& k : kept)
        list += k + QLatin1Char(' ');
    forms::msgBox(QStringLiteral("The following Sendra IDs were not removed from the Corvane grid ") + kCrLf +
                  QStringLiteral("because they were not added from the Sendra grid: ") + list);
}

void frmImport::cmdRemoveAll_Click() {
    if (grdCorvane->rowCount() == 0) return;
    grdCorvane->update();
    const bool manual = ImportStep == QLatin1String("Manually Match/Add");
    QList<QVariant> back;
    QList<int> copyRows;
    for (int r = 0; r < local.rowCount(); ++r) {
        if (text(local.value(r, flagColumn())) != QLatin1String("A")) continue;
        if (manual) UnmarkOutsideRow(text(local.value(r, 0)));
        back << prepareMoveBack(r, &copyRows);
    }
    appendOutsideFromCopy(copyRows, true);
    deleteById(local, 0, back);
    grdCorvane->clearSelectedRows();
    redisplay(grdSendra);
    redisplay(grdCorvane);
    if (isIncidentStep()) UpdateNextButton();
}

void frmImport::cmdMatch_Click() {
    const QList<int> s = selectedRows(grdSendra), l = selectedRows(grdCorvane);
    auto done = [this] {
        grdSendra->clearSelectedRows();
        grdCorvane->clearSelectedRows();
        if (isIncidentStep()) UpdateNextButton();
    };
    if (s.size() != 1 || l.size() != 1) {
        forms::msgBox(QStringLiteral("To match an ID from the Sendra grid to the Corvane grid:") + kCrLf +
                      QStringLiteral("Select a row in the Sendra grid and a row in the Corvane grid.") +
                      kCrLf + QStringLiteral("Press the match button."));
        done();
        return;
    }
    const QVariant id = outside.value(s[0], 1);
    if (isDuplicate(id)) {
        forms::msgBox(QStringLiteral("The selected ID cannot be added to the Corvane ") + kCrLf +
                      QStringLiteral("grid because it is already in use."));
        done();
        return;
    }
    grdCorvane->update();
    local.setValue(l[0], 0, text(id));
    if (text(local.value(l[0], flagColumn())) != QLatin1String("A"))
        local.setValue(l[0], flagColumn(), QStringLiteral("E"));
    outside.setValue(s[0], 0, QStringLiteral("X"));
    grdSendra->column(0)->setAlignment(forms::GridColumn::Align::Center);
    redisplay(grdCorvane);
    redisplay(grdSendra);
    done();
}

void frmImport::cmdUnmatch_Click() {
    takeBackLocalRows(true);
}

} // namespace keystead
