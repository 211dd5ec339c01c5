#pragma once
// What the import window's tests share: the console's session on the test cluster, a fresh
// database, the window on it, the scripted boxes, and the sample files.

#include "keystead/import/frmimport.h"
#include "platform/forms/grid.h"
#include "platform/forms/widgets.h"
#include "tests/keystead/console/consoletest.h"
#include "tests/support/dialogscript.h"
#include "tests/support/qstringprint.h"
#include "tests/support/testsupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

namespace importtest {

inline QString sampleFile(const QString& name) {
    return testsupport::sourceDir() + QStringLiteral("/tests/data/import/") + name;
}

inline QByteArray sampleBytes(const QString& name) {
    QFile f(sampleFile(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// A column of an array as text ("<null>" for Null).
inline QStringList column(const forms::XArray& a, int c) {
    QStringList out;
    for (int r = 0; r < a.rowCount(); ++r)
        out << (a.value(r, c).isNull() ? "<null>" : a.value(r, c).toString());
    return out;
}

class Import : public ::testing::Test {
protected:
    void SetUp() override {
        consoletest::signIn(m_dir.path());
        open();
    }
    void open() {
        w = std::make_unique<keystead::frmImport>(db.name());
        ASSERT_TRUE(w->isConnected());
        w->resize(1200, 800);
        w->show();
    }
    // Writes bytes to a file of the test's folder.
    QString write(const QByteArray& bytes, const QString& name = QStringLiteral("export.txt")) {
        QFile f(m_dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    void load(const QString& path) {
        w->txtFileName->setText(path);
        ASSERT_TRUE(w->cmdLoad->isEnabled()) << path.toStdString();
        w->cmdLoad_Click();
        settle();
    }
    // Lets queued grid work run.
    static void settle() { QCoreApplication::processEvents(); }
    QString sql(const QString& q) const { return db.scalar(q); }
    void exec(const QString& q) const { db.exec(q); }
    // The texts of the boxes shown since the last call.
    QStringList boxes() {
        QStringList out;
        for (const auto& b : script.shown())
            out << b.text;
        script.clearShown();
        return out;
    }
    void expectBox() { script.answer(forms::Answer::OK); }
    void selectRows(forms::Grid* g, std::initializer_list<int> rows) {
        g->clearSelectedRows();
        for (int r : rows)
            g->selectBookmark(g->rowBookmark(r));
    }
    // An incident linked to the sample's, and resources of it: id, request number, name, link.
    void linkedIncident(qint64 importIncId = 9000123456LL) {
        exec(QStringLiteral(
                 "INSERT INTO incidents (incidentid, incidentname, incidentnumber, incidentstate, "
                 "startdate, importincid, parentincident) VALUES (70, 'Bear Den', 'CA-XYZ-123', 'CA', "
                 "'2004-07-15', %1, 0)")
                 .arg(importIncId));
    }
    void resource(int id, const QString& request, const QString& name, const QString& link,
                  int incident = 70) {
        exec(
            QStringLiteral("INSERT INTO resources (resourceid, incidentid, requestnumber, name, importresid, "
                           "kindcode, parentid) VALUES (%1, %2, '%3', '%4', %5, 'ENG3', 0)")
                .arg(id)
                .arg(incident)
                .arg(request, name, link));
    }
    void syncKeys() { exec(QStringLiteral("SELECT usp_syncnextnumber()")); }

    QTemporaryDir m_dir;
    testsupport::TestDatabase db;
    testsupport::TestDialogScript script;
    std::unique_ptr<keystead::frmImport> w;
};

} // namespace importtest
