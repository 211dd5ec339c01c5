#pragma once
// The started program of the shell's tests with the storage registered and editors that show
// what a test puts in them: real rich-text boxes for the date, time, op date and page, and a
// content of their type whose boxes' RTF a real rich-text box wrote.

#include "tests/rusko/shell/formsfixture.h"

#include "platform/forms/richtext.h"
#include "rusko/shell/content.h"
#include "rusko/store/saveform.h"
#include "rusko/store/templates.h"

#include <QComboBox>

namespace ruskotest {

// What a rich-text box holding the text gives, bold when asked.
inline rusko::RichText rich(const QString& text, bool bold = false) {
    forms::RichTextBox box;
    box.setText(text);
    if (bold) {
        box.selectAll();
        box.setSelBold(true);
    }
    return rusko::RichOf(&box);
}

class FakeEditor : public StubEditor {
public:
    explicit FakeEditor(const QString& type)
        : StubEditor(type) {}

    template <typename C> std::optional<C> with(const C& c, const char* type) const {
        if (typeKey() != QLatin1String(type)) return std::nullopt;
        C out = c;
        out.header = rusko::HeaderOf(*this, nullptr);
        out.header.incidentName = incident;
        return out;
    }
    std::optional<rusko::Ics202Content> content202() const override { return with(c202, "202"); }
    std::optional<rusko::Ics203Content> content203() const override { return with(c203, "203"); }
    std::optional<rusko::Ics204Content> content204() const override { return with(c204, "204"); }
    std::optional<rusko::Ics205Content> content205() const override { return with(c205, "205"); }
    std::optional<rusko::Ics206Content> content206() const override { return with(c206, "206"); }
    std::optional<rusko::Ics220Page1Content> content220Page1() const override { return with(c220a, "220"); }
    std::optional<rusko::Ics220Page2Content> content220Page2() const override { return with(c220b, "220B"); }

    // A date, time and op date the checks accept.
    void dated(const QString& opDate = "07/04/26", const QString& time = "1300") {
        rtfOpDate()->setText(opDate);
        rtfDateP()->setText("07/03/26");
        rtfTimeP()->setText(time);
        rtfPg()->setText("1");
        rtfNumPg()->setText("3");
        strOpDate = opDate;
        strDateP = "07/03/26";
    }

    rusko::RichText incident = rich("Alpha Fire");
    rusko::Ics202Content c202;
    rusko::Ics203Content c203;
    rusko::Ics204Content c204;
    rusko::Ics205Content c205;
    rusko::Ics206Content c206;
    rusko::Ics220Page1Content c220a;
    rusko::Ics220Page2Content c220b;
};

class StoreTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        for (const char* type : {"202", "203", "204", "205", "206"})
            rusko::RegisterEditor(QLatin1String(type), [t = QString(QLatin1String(type))] {
                return QList<QWidget*>{new FakeEditor(t)};
            });
        rusko::RegisterEditor(QStringLiteral("220"), [] {
            return QList<QWidget*>{new FakeEditor(QStringLiteral("220")),
                                   new FakeEditor(QStringLiteral("220B"))};
        });
        rusko::RegisterStoreForms();
    }

    void TearDown() override {
        if (main)
            for (QWidget* w : forms::childForms(main->area()))
                if (auto* t = dynamic_cast<rusko::TemplateForm*>(w)) t->bFormChanged = false;
        FormsTest::TearDown();
    }

    // A new form of the type in front, dated and changed.
    FakeEditor* newForm(const QString& type) {
        main->NewForm(type);
        auto* e = dynamic_cast<FakeEditor*>(main->activeEditor());
        if (!e) return nullptr;
        e->dated();
        e->bFormChanged = true;
        if (type == "220")
            if (auto* p2 = dynamic_cast<FakeEditor*>(rusko::PartnerPage(e))) p2->dated();
        return e;
    }
    // Save as the menu does; the boxes shown recorded.
    bool save() {
        main->TakeStateFromActiveEditor();
        return rusko::SaveForm();
    }
    // Every editor closed without asking.
    void closeAll() {
        for (rusko::IcsFormEditor* e : rusko::OpenEditors())
            e->bFormChanged = false;
        rusko::CloseAllForms();
    }
    QString value(const QString& sql) const { return db.scalar(sql); }
    // The one column of a query's rows, in its order.
    QStringList rows(const QString& sql) const {
        const QString all = db.scalar("SELECT string_agg(v::text, E'\\n') FROM (" + sql + ") q(v)");
        return all.isEmpty() ? QStringList() : all.split('\n');
    }
};

} // namespace ruskotest
