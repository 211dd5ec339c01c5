// A channel picked into a radio row of an ICS 204 or an ICS 220: which other rows count as a
// use of its frequencies, and when the row already shows it.
#include "platform/forms/lists.h"
#include "platform/forms/richtext.h"
#include "rusko/editors/editors.h"
#include "rusko/editors/frequency.h"
#include "rusko/editors/frm204.h"
#include "rusko/editors/frm220.h"
#include "tests/rusko/store/storefixture.h"
#include "tests/support/dialogscript.h"

#include <QComboBox>

#include <functional>

using namespace rusko;

namespace ruskotest {
namespace {

// One editor's radio rows as the test reaches them.
struct RadioForm {
    FormEditor* editor = nullptr;
    std::function<forms::RichTextBox*(bool receive, int row)> cell;
    std::function<QString(int row)> key;
    // Opens the row's list and chooses the entry whose receive frequency reads rx.
    std::function<void(int row, const QString& rx)> pick;
};

class ChannelPickTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        RegisterEditors();
        // A second period named and timed as the Day shift.
        db.exec("INSERT INTO shift (shiftid, name, starttime, endtime, shade, incidentid) VALUES "
                "(13, 'Day', '1899-12-30 06:00', '1899-12-30 18:00', 'Gray', 1)");
        db.exec("INSERT INTO masterfrequency (id, rx, tx, system, channel) VALUES "
                "(5, '155.2050', '', 'VHF', 1), (6, '155.2', '159.0', 'VHF', 2)");
        form("205", 80, 10, "2026-07-04", "1");
        db.exec("INSERT INTO \"205_channels\" (id, formid, \"row\", masterfrequencyid, rx, tx) VALUES "
                "(800, 80, 0, 5, 'RX 155.2050', ''), (801, 80, 1, 6, 'RX 155.2', 'TX 159.0')");
    }

    // A new form of the type on 07/04/26 in the period of the shift.
    RadioForm open(const QString& type, int shift) {
        main->NewForm(type);
        RadioForm f;
        if (type == "204") {
            auto* e = dynamic_cast<frm204*>(main->activeEditor());
            if (!e) return f;
            f.editor = e;
            f.cell = [e](bool receive, int row) { return e->cell(receive ? "rtfRX" : "rtfTX", row); };
            f.key = [e](int row) { return e->lblHiddenCaption(row); };
            f.pick = [e](int row, const QString& rx) {
                e->cmdFrequency_GotFocus(row);
                e->cmdFrequency_Click(row);
                e->cboFrequency()->setText(rx);
                e->cboFrequency_Close(true);
            };
        } else {
            auto* e = dynamic_cast<frm220_1*>(main->activeEditor());
            if (!e) return f;
            f.editor = e;
            f.cell = [e](bool receive, int row) { return e->cell(receive ? "rtfAM" : "rtfFM", row); };
            f.key = [e](int row) { return e->lblHiddenCaption(row); };
            f.pick = [e](int row, const QString& rx) {
                e->cmdFrequency_GotFocus(row);
                e->cmdFrequency_Click(row);
                e->cboFrequency()->setText(rx);
                e->cboFrequency_Close(true);
            };
        }
        f.editor->rtfOpDate()->setText("07/04/26");
        f.editor->strOpDate = "07/04/26";
        f.editor->cboOpPeriod()->setCurrentIndex(f.editor->cboOpPeriod()->findData(shift));
        return f;
    }
};

TEST_F(ChannelPickTest, OnlyAnotherRowOfThePeriodShowingTheFrequencyIsAUse) {
    const struct {
        const char* name;
        QString row0, tx0; // what row 0 shows before the pick
        QString row1;      // what row 1 of the same form shows
        QString elsewhere; // row 0 of a form of the same date in a period of the same name
        QString picked;
        size_t questions;
        QString rxAfter, txAfter, key;
    } cases[] = {
        {"an empty transmit on an empty form", "", "", "", "", "155.2050", 0, "155.2050", "", "5"},
        {"beside a row holding it", "", "", "155.2050", "", "155.2050", 1, "155.2050", "", "5"},
        {"155.2 onto a row showing 155.2050", "155.2050", "159.0", "", "", "155.2", 0, "155.2", "159.0", "6"},
        {"in use in another period of the same name", "", "", "", "155.2050", "155.2050", 0, "155.2050", "",
         "5"},
    };
    for (const char* type : {"204", "220"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(type) + ": " + c.name);
            if (!c.elsewhere.isEmpty()) {
                const RadioForm other = open(type, 13);
                ASSERT_NE(other.editor, nullptr);
                other.cell(true, 0)->setText(c.elsewhere);
            }
            const RadioForm f = open(type, 10);
            ASSERT_NE(f.editor, nullptr);
            f.cell(true, 0)->setText(c.row0);
            f.cell(false, 0)->setText(c.tx0);
            f.cell(true, 1)->setText(c.row1);
            testsupport::TestDialogScript script;
            for (size_t q = 0; q < c.questions; ++q)
                script.answer(forms::Answer::OK);
            f.pick(0, c.picked);
            ASSERT_EQ(script.shown().size(), c.questions);
            if (c.questions > 0) {
                EXPECT_EQ(script.last().text, kFrequencyAssigned);
            }
            EXPECT_EQ(f.cell(true, 0)->text(), c.rxAfter);
            EXPECT_EQ(f.cell(false, 0)->text(), c.txAfter);
            EXPECT_EQ(f.key(0), c.key);
            closeAll();
        }
    }
}

} // namespace
} // namespace ruskotest
