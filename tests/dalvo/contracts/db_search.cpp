// The equipment search on both dialects.
#include "contractsdb.h"
#include "dalvo/contracts/equipsearch.h"
#include "platform/forms/grid.h"

using namespace dalvo;
using namespace dalvo::contracts;

namespace {

// Checks which equipment the search window lists for given box texts, and in what order. The
// fixture stores eleven items for incident 1 and one for incident 2, spread over two contractors
// and two statuses so that each filter has rows to drop. Tests call search(), which fills the
// boxes, refreshes and returns the request numbers shown; those are sorted first where the grid's
// order is not the point.
class EquipSearch : public dalvo::test::ContractsDb {
protected:
    void SetUp() override {
        ContractsDb::SetUp();
        if (HasFatalFailure()) return;
        exec("INSERT INTO Contractor (ContractorID, IncidentID, ContractorName, ContractorNum) VALUES "
             "(1, 1, 'O''BRIEN HAULING', '11-1111111'), (2, 1, 'ACME', '22-2222222')");
        exec("INSERT INTO Agreement (AgreementID, ContractorID, AgreementNum) VALUES (5, 1, 'AG-1'), (6, 2, "
             "'AG-2')");
        // Keys run from 100 in this order, and the key decides the rest: odd keys get status C,
        // even ones D; keys divisible by 3 (E-105, E-10, C-12) go to ACME, the others to O'BRIEN
        // HAULING.
        const char* numbers[] = {"E-1",  "E-12",  "E-105", "E-21",   "E-2", "E-10",
                                 "C12A", "C-123", "C-12",  "C-12-1", "C-13"};
        int id = 100;
        for (const char* number : numbers) {
            exec("INSERT INTO Resources (ResourceID, IncidentID, RequestNumber, KindCode, Status) VALUES (?, "
                 "1, ?, "
                 "'DOZ', ?)",
                 {id, QString::fromLatin1(number), id % 2 ? "C" : "D"});
            exec("INSERT INTO Equipment (EquipmentID, ResourceID, AgreementID, UniqueEquipmentName) VALUES "
                 "(?, ?, ?, ?)",
                 {id + 1000, id, id % 3 ? 5 : 6, QStringLiteral("UNIT %1").arg(id)});
            ++id;
        }
        // Another incident's equipment is not listed.
        exec("INSERT INTO Resources (ResourceID, IncidentID, RequestNumber) VALUES (300, 2, 'E-1')");
        exec("INSERT INTO Equipment (EquipmentID, ResourceID, AgreementID) VALUES (1300, 300, 5)");
        form = std::make_unique<frmEquipSearch>();
        form->tbFormOpen();
        grid = form->findChild<forms::Grid*>("dbgEquip");
    }
    void TearDown() override {
        form.reset();
        ContractsDb::TearDown();
    }
    // All seven boxes are cleared first, so no text from an earlier search narrows this one.
    QStringList search(std::initializer_list<std::pair<int, const char*>> boxes) {
        for (int i = 0; i < 7; ++i)
            member(form.get(), "mskEquip", i)->clearText();
        for (const auto& [index, text] : boxes)
            member(form.get(), "mskEquip", index)->setText(QString::fromUtf8(text));
        form->tbRefresh();
        return numbers();
    }
    QStringList numbers() {
        QStringList out;
        for (int r = 0; r < grid->rowCount(); ++r)
            out << grid->cellText(r, 3);
        return out;
    }
    static QStringList sorted(QStringList l) {
        l.sort();
        return l;
    }
    std::unique_ptr<frmEquipSearch> form;
    forms::Grid* grid = nullptr;
};

TEST_P(EquipSearch, PrefixesNarrowTheList) {
    // Empty boxes filter nothing: all eleven items of incident 1 appear.
    EXPECT_EQ(search({}).size(), 11);
    EXPECT_EQ(sorted(search({{3, "E-1"}})), (QStringList{"E-1", "E-10", "E-105", "E-12"}));
    // A second box narrows further; status by its first character; lower case and apostrophes.
    EXPECT_EQ(sorted(search({{3, "E-1"}, {6, "cx"}})), (QStringList{"E-10", "E-12"}));
    EXPECT_EQ(sorted(search({{0, "o'b"}, {3, "E-2"}})), (QStringList{"E-2", "E-21"}));
    // A typed "%" keeps its meaning.
    EXPECT_EQ(search({{0, "%CME"}}).size(), 3);
    EXPECT_TRUE(search({{5, "NOTHING"}}).isEmpty());
}

TEST_P(EquipSearch, RequestNumberBoxOnTheLegacyFileTriesFourForms) {
    // The legacy search also finds C12A, which lacks the dash; C-13 matches on neither dialect.
    const QStringList found = sorted(search({{3, "C-12"}}));
    if (legacy())
        EXPECT_EQ(found, (QStringList{"C-12", "C-12-1", "C-123", "C12A"}));
    else
        EXPECT_EQ(found, (QStringList{"C-12", "C-12-1", "C-123"}));
}

TEST_P(EquipSearch, HeadingSortLastsUntilTheNextSearchAndResetListsAll) {
    search({{3, "E-"}});
    // Column 3 is the one numbers() reads. The order expected is by numeric part: as plain text,
    // E-10 and E-105 would come before E-2.
    form->dbgEquip_HeadClick(3);
    EXPECT_EQ(numbers(), (QStringList{"E-1", "E-2", "E-10", "E-12", "E-21", "E-105"}));
    EXPECT_TRUE(form->searchSQL().contains("ORDER BY"));
    form->tbRefresh();
    EXPECT_FALSE(form->searchSQL().contains("ORDER BY"));
    // Clearing also runs the search again, since the full list is back without a refresh here.
    form->cmdClear_Click();
    EXPECT_EQ(numbers().size(), 11);
    EXPECT_TRUE(member(form.get(), "mskEquip", 3)->isEmpty());
}

CORVANE_BOTH_DIALECTS(EquipSearch);

} // namespace
