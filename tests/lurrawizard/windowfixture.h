#pragma once
// The wizard window on the test cluster, driven as a user would, with the held password.

#include "lurrawizard/wizard.h"
#include "tests/lurrawizard/wizardfixture.h"

#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

namespace lurratest {

// The lines of a list, top to bottom.
inline QStringList lines(const QTreeWidget* list) {
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << list->topLevelItem(i)->text(0);
    return out;
}

class WindowTest : public WizardTest {
protected:
    // The instruction and help files from programFolder, the source's own when empty.
    std::unique_ptr<lurra::Wizard> open(const QString& programFolder = {}) {
        lurra::Wizard::Options o;
        o.programFolder = programFolder.isEmpty() ? context.programFolder : programFolder;
        o.workFolder = work.path();
        o.workA = workA;
        o.workB = workB;
        o.derivePassword = [](const QString& typed) { return typed; };
        auto w = std::make_unique<lurra::Wizard>(o);
        w->show();
        return w;
    }
    // Page 1 with the held password, then page 2 (or 7 for a split).
    void login(lurra::Wizard& w, bool split = false) {
        if (split) w.optSplit->setChecked(true);
        w.next();
        ASSERT_EQ(w.stepIndex(), 1);
        w.txtPassword->setText(context.loginPassword);
        w.next();
        ASSERT_EQ(w.stepIndex(), split ? 7 : 2) << w.lblMessage->text().toStdString();
    }
    // What a box held replaced by keys, as a user retypes it.
    static void type(QLineEdit* box, const QString& text) {
        box->clear();
        QTest::keyClicks(box, text);
    }
};

} // namespace lurratest
