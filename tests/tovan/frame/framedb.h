#pragma once
// The check-in program started headless on a fresh suite database: two incidents, a crew with
// persons and qualifications, an engine strike team with two components, an overhead person
// and a demobilised engine.

#include "corvane/security.h"
#include "corvane/serverchoice.h"
#include "platform/forms/dialogs.h"
#include "platform/profile/profile.h"
#include "tests/support/dialogscript.h"
#include "tests/support/modal.h"
#include "tests/support/testsupport.h"
#include "tovan/frame/globals.h"
#include "tovan/frame/mainwindow.h"
#include "tovan/frame/startup.h"
#include "tovan/frame/tableview.h"

#include <QApplication>
#include <QFile>
#include <gtest/gtest.h>

namespace tovantest {

inline void writeIni(const QString& key, const QString& value) {
    profile::WritePrivateProfileString(QStringLiteral("Tovan"), key, value, tovan::TovanIniPath());
}

inline QString readIni(const QString& key) {
    return tovan::GetIniString(tovan::TovanIniPath(), QStringLiteral("Tovan"), key, {});
}

// Each test starts the program afresh: no check-in state, connection or settings file left.
inline void resetProgram() {
    tovan::ResetCheckinState();
    corvane::Security().CloseDBConn();
    QFile::remove(tovan::TovanIniPath());
}

// The main window closed and the program reset, as a test ends.
inline void closeProgram() {
    if (tovan::frmMain* main = tovan::MainForm()) {
        main->close();
        delete main;
    }
    resetProgram();
}

class FrameDbTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetProgram();
        // A server picked in an earlier test would be where this one starts.
        corvane::chooseServer({});
        db.exec(
            "INSERT INTO incidents (incidentid, incidentname, incidentnumber, startdate) VALUES "
            "(7, 'Bear Ridge', 'OR-DEF-007', '2024-07-01'), (3, 'O''Hare Fire', 'CA-KNF-003', '2024-08-02')");
        db.exec("INSERT INTO l_kind (kindcode, kinddesc, requestcat) VALUES ('COOK', 'Cook', 'O'), "
                "('FFT1', 'Firefighter Type 1', 'O'), ('ICT5', 'Incident Commander Type 5', 'O') "
                "ON CONFLICT (kindcode) DO UPDATE SET kinddesc = excluded.kinddesc, requestcat = "
                "excluded.requestcat");
        db.exec("INSERT INTO resources (resourceid, incidentid, requestnumber, name, kindcode, agencycode, "
                "status, "
                "numberpersonnel, parentid, homeunitcode, checkindate, checkintime) VALUES "
                "(101, 7, 'C-2', 'Smith Crew', 'HC2', 'USFS', 'C', 20, 0, 'ORDEF', '2024-07-02', '1899-12-30 "
                "07:05'),"
                "(102, 7, 'E-10', 'Engine ST', 'ES3', 'CDF', 'C', 10, -1, 'CAKNF', NULL, NULL),"
                "(103, 7, 'E-10.1', 'Engine 1', 'ENG3', 'CDF', 'C', 5, 102, 'CAKNF', NULL, NULL),"
                "(104, 7, 'E-10.2', 'Engine 2', 'ENG3', 'CDF', 'C', 5, 102, 'CAKNF', NULL, NULL),"
                "(105, 3, 'O-1', 'JONES, AMY', 'COOK', 'BLM', 'F', 1, 0, 'NVELD', NULL, NULL),"
                "(106, 3, 'E-3', 'Old Engine', 'ENG6', 'USFS', 'D', 3, 0, 'ORDEF', NULL, NULL)");
        db.exec(
            "INSERT INTO persons (personid, resourceid, lastname, firstname, ssn, pstatus, leader) VALUES "
            "(201, 101, 'SMITH', 'JOE', '123456789', 'C', 1), (202, 101, 'BROWN', 'ANN', '987654321', 'P', "
            "0),"
            "(203, 105, 'JONES', 'AMY', '555443333', 'F', 0)");
        db.exec("INSERT INTO quals (resourceid, kindcode, trainee) VALUES (101, 'FFT1', 'T'), (101, 'ICT5', "
                "NULL)");
        writeIni(QStringLiteral("SERVER"), QStringLiteral("(local)"));
        writeIni(QStringLiteral("CATALOG"), db.name());
    }
    void TearDown() override { closeProgram(); }
    // Starts the program; fails the test when no window opened.
    tovan::frmTableView* start() {
        EXPECT_TRUE(tovan::StartProgram());
        tovan::frmTableView* view = tovan::OpenTableView();
        EXPECT_NE(view, nullptr);
        return view;
    }
    QString scalar(const char* sql) const { return db.scalar(QString::fromLatin1(sql)); }

    testsupport::TestDatabase db;
};

} // namespace tovantest
