// The 204 template's shipped titles through the rich-text box: what the template window loads
// and saves back.

#include "platform/forms/richtext.h"
#include "tests/support/testsupport.h"

#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

TEST(ShippedTitles, The204TemplateTitlesComeBackUnchanged) {
    const testsupport::TestDatabase db;
    const QStringList columns{"opchiefrtf",      "divgroupsuprtf", "opchief2rtf",
                              "airattacksuprtf", "branchdirrtf",   "safetyofficerrtf"};
    const QStringList titles{"Operations Chief",      "Division/Group Supervisor", "Operations Chief",
                             "Air Attack Supervisor", "Branch Director",           "Safety Officer"};
    for (int i = 0; i < columns.size(); ++i) {
        const QString shipped = db.scalar("SELECT " + columns[i] + " FROM \"204_template\"");
        ASSERT_TRUE(shipped.startsWith("{\\rtf1")) << columns[i].toStdString();
        forms::RichTextBox box;
        box.setTextRTF(shipped);
        // The blank before each title keeps it off the box's edge.
        EXPECT_EQ(box.text(), " " + titles[i]) << columns[i].toStdString();
        const QTextCharFormat format = box.document()->begin().begin().fragment().charFormat();
        EXPECT_EQ(format.fontFamilies().toStringList().value(0), "Arial") << columns[i].toStdString();
        EXPECT_EQ(format.fontPointSize(), 8.5) << columns[i].toStdString();
        EXPECT_NE(format.fontWeight(), QFont::Bold) << columns[i].toStdString();

        // Saved and loaded again: the same title, and the same text written the second time.
        const QString saved = box.textRTF();
        forms::RichTextBox again;
        again.setTextRTF(saved);
        EXPECT_EQ(again.text(), box.text()) << columns[i].toStdString();
        EXPECT_EQ(again.textRTF(), saved) << columns[i].toStdString();
    }
}
