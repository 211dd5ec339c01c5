#pragma once
// A fresh suite database as the program's connection, and a settings file of the test's own.

#include "fennic/frame/basdatabase.h"
#include "fennic/frame/basfennic.h"
#include "fennic/frame/clstruegrid.h"
#include "fennic/frame/clswindow.h"
#include "platform/ado/ado.h"
#include "platform/ado/connection.h"
#include "tests/support/testsupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace fennictest {

class FrameDb : public ::testing::Test {
protected:
    void SetUp() override {
        Settings().SetFileName(dir.filePath("Fennic.INI"));
        fennic::clsTrueGrid::instance().SetINIPath(dir.filePath("Fennic.INI"));
        connection = ado::Connection::create();
        ASSERT_TRUE(connection->Open(db.adoConnectionString()))
            << connection->Errors().Description().toStdString();
        fennic::UseConnection(connection, "(local)", db.name());
    }
    void TearDown() override {
        fennic::clsWindow::instance().Reset();
        fennic::UseConnection(nullptr, {}, {});
        if (connection->State() == ado::ObjectState::Open) connection->Close();
    }
    static corvane::clsApi& Settings() { return fennic::Settings(); }
    QString scalar(const QString& sql) const { return db.scalar(sql); }
    // A new user action with the link open (opened again when an earlier action lost it).
    void serverBack() {
        testsupport::takeSessions(db, true);
        ado::beginAction();
        if (connection->LinkLost()) connection->Reopen();
    }
    // The server goes away as a new action begins, unknown to the program until it next asks, and
    // stays away until serverBack().
    void serverGone() {
        serverBack();
        testsupport::endSessions(db);
        testsupport::takeSessions(db, false);
        ado::beginAction();
    }

    testsupport::TestDatabase db;
    QTemporaryDir dir;
    ado::ConnectionPtr connection;
};

} // namespace fennictest
