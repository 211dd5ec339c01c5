#pragma once
// A suite database with filled code tables beside the shipped rows, and the editors opened on
// it with their message boxes scripted.

#include "fennic/codetables/codetableeditor.h"
#include "tests/fennic/frame/framedb.h"
#include "tests/support/dialogscript.h"

#include "platform/forms/controls.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QStringList>

namespace fennictest {

class CodeTablesDb : public FrameDb {
public:
    void exec(const QString& sql) const { db.exec(sql); }
    QString value(const QString& sql) const { return scalar(sql); }
    // The server goes away under the program (testsupport::endSessions) until serverBack().
    void loseServer() const {
        testsupport::endSessions(db);
        testsupport::takeSessions(db, false);
    }
    using FrameDb::serverBack;

protected:
    void SetUp() override {
        FrameDb::SetUp();
        // These rows stand in for the shipped groups and agencies, so the lists hold known rows.
        db.exec("DELETE FROM l_kindgrouprpt; DELETE FROM l_agency; DELETE FROM l_agencygroup");
        db.exec(
            "INSERT INTO l_kindgrouprpt (kindluid, kindrptgroup, groupcode, kdescription, standard) VALUES "
            "(101, 'KindGroup', 'ENG', 'ENGINES', 0), (102, 'Graph', 'EQP', 'EQUIPMENT', 0), "
            "(103, 'CAT1A', 'A1', 'CAT A ONE', 0), (104, 'CAT1B', 'B1', 'CAT B ONE', 0), "
            "(105, 'KindLike', '', 'NO CODE', 0)");
        db.exec("INSERT INTO l_agencygroup (agencygroupid, agencygroupcode, description, standard) VALUES "
                "(1, 'F', 'Federal', 0), (2, 'S', 'State', 0)");
        db.exec("INSERT INTO l_agency (agencycode, agencygroupid, rategroupid, agencydesc, contracting, "
                "standard) "
                "VALUES ('USFS', 1, 1, 'Forest Service', 0, 1), ('CDF', 2, 2, 'Calif', 1, 0)");
        db.exec("INSERT INTO l_nvctype (nvctypeid, nvctypecode, description, standard) VALUES (1, 3, "
                "'Timber', 0)");
        db.exec("INSERT INTO incidents (incidentid, incidentnumber, incidentname) VALUES (1, 'CA-ABC-001', "
                "'Alpha'), "
                "(2, 'CA-XYZ-002', 'Bravo')");
    }

public:
    // A window shown offscreen, as the window manager shows it: loaded on first show.
    template <typename W> std::unique_ptr<W> open() {
        auto w = std::make_unique<W>();
        w->show();
        return w;
    }
    static QStringList column(const forms::FlexGrid* grid, int col) {
        QStringList out;
        for (int r = 0; r < grid->Rows(); ++r)
            out << grid->TextMatrix(r, col);
        return out;
    }
    // The rows of a query, each row's columns joined by "|", rows in the query's order.
    QStringList rows(const QString& sql) const {
        const QString all =
            scalar("SELECT string_agg(r, ';' ORDER BY n) FROM (SELECT row_number() OVER () AS n, "
                   "concat_ws('|', VARIADIC ARRAY(SELECT coalesce(v, '~') FROM "
                   "json_each_text(to_json(q)) AS j(k, v))) AS r FROM (" +
                   sql + ") q) z");
        return all.isEmpty() ? QStringList() : all.split(';');
    }
    static void savePng(QWidget* w, const QString& name) {
        w->grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(name + ".png"));
    }
    // Clicks a list row as the user does.
    static void clickRow(fennic::frmCodeTable* w, int row) { w->msFlex->clickCell(row, 1); }
};

} // namespace fennictest
