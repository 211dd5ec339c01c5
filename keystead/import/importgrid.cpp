// The grids' own operations: emptying, sorting by heading, and the checks of a local cell.

#include "keystead/import/frmimport.h"
#include "keystead/import/importparts.h"

namespace keystead {

using forms::XArray;
using namespace importparts;

void frmImport::CopyStepStartArrays() {
    if (grdCorvane->rowCount() > 0) localCopy = local;
    outsideCopy = outside;
}

void frmImport::EmptyLocalGrid() {
    if (grdCorvane->rowCount() == 0) return;
    grdCorvane->cancelUpdate();
    emptyRows(local);
    redisplay(grdCorvane);
}

void frmImport::EmptyOutsideGrid() {
    if (grdSendra->rowCount() == 0) return;
    emptyRows(outside);
    redisplay(grdSendra);
}

void frmImport::UnmarkOutsideRow(const QString& id) {
    for (int r = 0; r < outside.rowCount(); ++r) {
        if (text(outside.value(r, 1)) != id) continue;
        outside.setValue(r, 0, QString());
        redisplay(grdSendra);
        grdSendra->column(0)->setAlignment(forms::GridColumn::Align::Center);
    }
}

std::optional<QString> frmImport::AskShorterValue(const QString& value, int limit, const QString& caption,
                                                  const QString& row) {
    const QString prompt = QStringLiteral("The ") + caption + QStringLiteral(" '") + value +
                           QStringLiteral("' for ") + row + QStringLiteral(" is longer than ") +
                           import::characters(limit) + QStringLiteral(".") + kCrLf +
                           QStringLiteral("Please re-enter.");
    for (;;) {
        const std::optional<QString> answer = forms::inputBoxOrCancel(prompt, QStringLiteral("Import"));
        if (!answer) return std::nullopt; // Cancel gives up the whole move
        if (!answer->isEmpty() && answer->size() <= limit) return answer->toUpper();
    }
}

void frmImport::HeadClick(forms::Grid* grid, int column) {
    const bool resource = !isIncidentStep();
    const bool isLocal = grid == grdCorvane;
    XArray& array = isLocal ? local : outside;
    const int requestColumn = isLocal ? 1 : 2;
    grid->update();
    if (resource && column == requestColumn) {
        import::SortByRequestNumber(array, column);
        grid->setRowSource(isLocal ? m_localSource : m_outsideSource);
        redisplay(grid);
        return;
    }
    if (grid->rowCount() == 0) return;
    import::SortAs as = import::SortAs::Text;
    if (column == (isLocal ? 0 : 1))
        as = import::SortAs::Numbers;
    else if ((!resource && column == (isLocal ? 4 : 5)) || (resource && column == (isLocal ? 8 : 9)))
        as = import::SortAs::Dates;
    import::SortRows(array, column, as);
    redisplay(grid);
}

void frmImport::settleLater() {
    QMetaObject::invokeMethod(
        this,
        [this] {
            grdCorvane->update();
            redisplay(grdCorvane);
            redisplay(grdSendra);
            if (isIncidentStep()) UpdateNextButton();
        },
        Qt::QueuedConnection);
}

void frmImport::ValidateLocalCell(forms::ColumnUpdate& u) {
    const int row = grdCorvane->row();
    if (row < 0 || row >= local.rowCount()) return;
    const bool incident = isIncidentStep();
    const bool manual = ImportStep == QLatin1String("Manually Match/Add");
    const QString value = text(u.newValue).trimmed();
    auto refuse = [&](const QString& message) {
        forms::msgBox(message);
        u.cancel = true;
    };
    // Looks the value up; false (refused with the database's error) when the lookup failed.
    auto lookup = [&](const QString& sql, QVariant* found) {
        XArray rows;
        if (!fetch(sql, {value}, rows)) {
            u.cancel = true;
            return false;
        }
        *found = rows.rowCount() > 0 ? QVariant(text(rows.value(0, 0))) : QVariant();
        return true;
    };
    auto checked = [&](const QString& sql, const QString& message) {
        if (value.isEmpty()) return true;
        QVariant found;
        if (!lookup(sql, &found)) return false;
        if (found.isNull()) {
            refuse(message);
            return false;
        }
        return true;
    };
    auto date = [&](const QString& message) {
        if (value.isEmpty()) return true;
        const QString normal = import::NormalizeDate(value);
        if (normal.isEmpty()) {
            refuse(message);
            return false;
        }
        u.newValue = normal;
        return true;
    };
    const int flagCol = flagColumn();
    switch (u.column) {
    case 0: {
        if (manual) {
            for (int r = 0; r < outside.rowCount(); ++r)
                if (sameId(outside.value(r, 1), u.oldValue)) outside.setValue(r, 0, QString());
            redisplay(grdSendra);
        }
        const auto id = idOf(value);
        if (!id) {
            // The cell shows its former value again: an emptied id would be written with the row.
            refuse(QStringLiteral("Numeric input required."));
            return;
        }
        const QString flag = text(local.value(row, flagCol));
        if (*id == 0 && flag == QLatin1String("A")) {
            // Back to the outside grid as it was when the step began; the 0 is written nowhere.
            u.cancel = true;
            const QVariant rowNumber = local.value(row, rowNumberColumn());
            QMetaObject::invokeMethod(
                this,
                [this, rowNumber] {
                    grdCorvane->cancelUpdate();
                    for (int r = 0; r < local.rowCount(); ++r)
                        if (text(local.value(r, flagColumn())) == QLatin1String("A") &&
                            sameId(local.value(r, rowNumberColumn()), rowNumber)) {
                            local.deleteRows(r, 1);
                            break;
                        }
                    if (const int c = outsideCopyRowOf(rowNumber); c >= 0) appendOutsideFromCopy({c}, false);
                    redisplay(grdCorvane);
                    redisplay(grdSendra);
                    if (isIncidentStep()) UpdateNextButton();
                },
                Qt::QueuedConnection);
            return;
        }
        if (*id == 0 && flag == QLatin1String("E")) {
            // Back to the start of the step, paired with nothing.
            if (const int c = localCopyRowOf(local.value(row, localKeyColumn())); c >= 0)
                for (int col = 1; col < local.columnCount(); ++col)
                    local.setValue(row, col, localCopy.value(c, col));
            local.setValue(row, flagCol, QStringLiteral("E"));
            u.newValue = QStringLiteral("0");
            settleLater();
            return;
        }
        if (*id != 0) {
            if (!sameId(u.oldValue, *id))
                for (int r = 0; r < local.rowCount(); ++r)
                    if (r != row && sameId(local.value(r, 0), *id)) {
                        refuse(incident ? QStringLiteral("The Sendra Incident ID is already in use.")
                                        : QStringLiteral("The Sendra Resource ID is already in use."));
                        return;
                    }
            if (manual) {
                for (int r = 0; r < outside.rowCount(); ++r)
                    if (sameId(outside.value(r, 1), *id)) outside.setValue(r, 0, QStringLiteral("X"));
                redisplay(grdSendra);
            }
        }
        // An untouched row given 0 is unmatched, as by the button.
        u.newValue = QString::number(*id);
        break;
    }
    case 1:
        if (incident || value.isEmpty()) break;
        {
            XArray found;
            if (!fetch(QStringLiteral("SELECT Code FROM L_RequestCat WHERE Code = ?"), {value.left(1)},
                       found)) {
                u.cancel = true;
                return;
            }
            if (found.rowCount() == 0) {
                refuse(QStringLiteral("Invalid Request Category, enter A, C, E, I, O, or S"));
                return;
            }
            QString v = value;
            if (v.size() < 2 || v[1] != QLatin1Char('-')) v = v.left(1) + QLatin1Char('-') + v.mid(1);
            v = import::RemoveLeadingZeroes(v);
            if (v.trimmed().size() > 2)
                for (qsizetype i = 2; i < v.size(); ++i)
                    if (!(v[i] >= QLatin1Char('0') && v[i] <= QLatin1Char('9')) && v[i] != QLatin1Char('.')) {
                        refuse(QStringLiteral(
                            "Characters entered after the hypen must be a number or a decimal."));
                        return;
                    }
            u.newValue = v;
        }
        break;
    case 3:
        if (incident ? !checked(QStringLiteral("SELECT Code FROM L_State WHERE Code = ?"),
                                QStringLiteral("Invalid state"))
                     : !checked(QStringLiteral("SELECT AgencyCode FROM L_Agency WHERE AgencyCode = ?"),
                                QStringLiteral("Invalid agency code")))
            return;
        break;
    case 4:
        if (incident ? !date(QStringLiteral("Invalid Start Date"))
                     : !checked(QStringLiteral("SELECT HomeUnitCode FROM L_HomeUnit WHERE HomeUnitCode = ?"),
                                QStringLiteral("Invalid home unit code")))
            return;
        break;
    case 5:
        if (incident || value.isEmpty()) break;
        {
            XArray rows;
            if (!fetch(QStringLiteral("SELECT KindCode, KindDesc FROM L_Kind WHERE KindCode = ?"), {value},
                       rows)) {
                u.cancel = true;
                return;
            }
            if (rows.rowCount() == 0) {
                refuse(QStringLiteral("Invalid Kind Code"));
                return;
            }
            local.setValue(row, 6, rows.value(0, 1));
        }
        break;
    case 7:
        if (!incident && !checked(QStringLiteral("SELECT Code FROM L_Jetport WHERE Code = ?"),
                                  QStringLiteral("Invalid jetport code")))
            return;
        break;
    case 8:
        if (!incident && !date(QStringLiteral("Invalid Mobilization Date"))) return;
        break;
    default:
        break;
    }
    // The common end: the row is marked edited unless it was added in this step.
    if (text(local.value(row, flagCol)) != QLatin1String("A"))
        local.setValue(row, flagCol, QStringLiteral("E"));
    grdSendra->update();
    settleLater();
}

} // namespace keystead
