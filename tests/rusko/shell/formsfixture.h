#pragma once
// A started program on a suite database holding two incidents with shifts, the stub editors
// registered, and helpers that store forms as the editors would.

#include "corvane/security.h"
#include "platform/forms/mdi.h"
#include "platform/forms/widgets.h"
#include "platform/profile/profile.h"
#include "rusko/shell/editor.h"
#include "rusko/shell/formregistry.h"
#include "rusko/shell/mainwindow.h"
#include "rusko/shell/settings.h"
#include "rusko/shell/state.h"
#include "tests/rusko/support/stubeditor.h"
#include "tests/support/dialogscript.h"
#include "tests/support/modal.h"
#include "tests/support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>

namespace ruskotest {

// Incident 1 "Alpha" (shifts 10 Day 0600-1800 Gray, 11 Night 1800-0600, 12 "FINAL OPS" 0600-1400),
// incident 2 "Bravo" (shift 20 Day 0600-1800), incident 3 "Charlie" without shifts.
class FormsTest : public ::testing::Test {
protected:
    void SetUp() override {
        rusko::ResetState();
        rusko::RegisterShellForms();
        RegisterStubEditors();
        corvane::Security().CloseDBConn();
        QDir().mkpath(QFileInfo(rusko::SettingsFilePath()).path());
        QFile::remove(rusko::SettingsFilePath());
        db.exec("INSERT INTO incidents (incidentid, incidentname, startdate) VALUES "
                "(1, 'Alpha', '2026-07-01'), (2, 'Bravo', NULL), (3, 'Charlie', NULL)");
        db.exec("INSERT INTO shift (shiftid, name, starttime, endtime, shade, incidentid) VALUES "
                "(10, 'Day', '1899-12-30 06:00', '1899-12-30 18:00', 'Gray', 1), "
                "(11, 'Night', '1899-12-30 18:00', '1899-12-30 06:00', '', 1), "
                "(12, 'FINAL OPS', '1899-12-30 06:00', '1899-12-30 14:00', NULL, 1), "
                "(20, 'Day', '1899-12-30 06:00', '1899-12-30 18:00', 'White', 2)");
        put("ServerName", "(local)");
        put("DBName", db.name());
        put("IncidentID", "1");
        main = rusko::StartRusko();
        ASSERT_NE(main, nullptr);
        main->resize(1400, 900);
    }
    void TearDown() override {
        if (main) {
            for (rusko::IcsFormEditor* e : rusko::OpenEditors())
                e->bFormChanged = false;
            rusko::CloseAllForms();
        }
        main.reset();
        UnregisterStubEditors();
        rusko::Services() = {};
        corvane::Security().CloseDBConn();
        rusko::ResetState();
        QFile::remove(rusko::SettingsFilePath());
    }
    static void put(const QString& key, const QString& value) {
        profile::WritePrivateProfileString(rusko::kSettingsSection, key, value, rusko::SettingsFilePath());
    }

    // A form row of the type (table lower case: "ics204") for incident 1 unless told.
    void form(const QString& type, int id, int shift, const QString& opDate, const QString& page = {},
              const QString& more = {}, int incident = 1) const {
        const bool paged = type != QLatin1String("220");
        QString columns = "formid, incidentid, shiftid, opdate, incidentname";
        QString values = QStringLiteral("%1, %2, %3, %4, 'Name %1'")
                             .arg(id)
                             .arg(incident)
                             .arg(shift)
                             .arg(opDate.isEmpty() ? QStringLiteral("NULL") : "'" + opDate + "'");
        if (paged) {
            columns += ", pagenumber";
            values += page.isNull() ? QStringLiteral(", NULL") : ", '" + page + "'";
        }
        if (!more.isEmpty()) {
            const QStringList pair = more.split('=');
            columns += ", " + pair[0];
            values += ", " + pair[1];
        }
        db.exec("INSERT INTO ics" + type + " (" + columns + ") VALUES (" + values + ")");
    }
    // A detail row of the form in the type's first child table.
    void line(const QString& type, int id, int formID, int row) const {
        const rusko::FormType* t = rusko::FormTypeOf(type);
        const QString table = t->children.first().toLower();
        const QString key = table == "204_resources"     ? "resourcesid"
                            : table == "220_helicopters" ? "helicoptersid"
                                                         : "id";
        db.exec(QStringLiteral("INSERT INTO \"%1\" (%2, formid, \"row\") VALUES (%3, %4, %5)")
                    .arg(table, key)
                    .arg(id)
                    .arg(formID)
                    .arg(row));
    }
    int count(const QString& sql) const { return db.scalar(sql).toInt(); }
    // The tree's nodes as "key|text", children indented by two blanks.
    QStringList treeLines() const {
        QStringList out;
        std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* node, int depth) {
            out << QString(depth * 2, ' ') + main->tree()->keyOf(node) + "|" + node->text(0);
            for (int i = 0; i < node->childCount(); ++i)
                walk(node->child(i), depth + 1);
        };
        for (int i = 0; i < main->tree()->topLevelItemCount(); ++i)
            walk(main->tree()->topLevelItem(i), 0);
        return out;
    }
    StubEditor* active() const { return dynamic_cast<StubEditor*>(main->activeEditor()); }
    // Clicks a tree node as the user does.
    void click(const QString& key) const {
        ASSERT_TRUE(main->tree()->selectNode(key)) << key.toStdString();
        main->TreFormView_Click();
    }
    QStringList openKeys() const {
        QStringList keys;
        for (rusko::IcsFormEditor* e : rusko::OpenEditors())
            keys << e->typeKey() + ":" + e->formKey();
        return keys;
    }

    testsupport::TestDatabase db;
    testsupport::ModalGuard guard;
    std::unique_ptr<rusko::mdiMain> main;
};

} // namespace ruskotest
