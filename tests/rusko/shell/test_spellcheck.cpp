// Spell Check: the dictionaries it reads and writes, and corrections made in the field.
#include "rusko/shell/spellcheck.h"

#include "platform/forms/richtext.h"
#include "tests/support/dialogscript.h"
#include "tests/support/modal.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextCursor>

#include <gtest/gtest.h>

using namespace rusko;

namespace {

void writeFile(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path;
    f.write(text);
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class Spelling : public ::testing::Test {
protected:
    void SetUp() override {
        dictionaries = SpellDictionaries::standard();
        // No check runs without the main dictionary: say so rather than pass on nothing.
        ASSERT_TRUE(QFile::exists(dictionaries.words))
            << dictionaries.words << " is missing: install hunspell-en-us (scripts/setup)";
        ASSERT_TRUE(folder.isValid());
        dictionaries.user = folder.filePath("Rusko.dct");
        dictionaries.suite = folder.filePath("Corvane.dct");
        writeFile(dictionaries.suite, "Fennic\nTovan\n");
        writeFile(dictionaries.user, "Lurra"); // last line without its break
    }
    QTemporaryDir folder;
    SpellDictionaries dictionaries;
};

// Clicks a button of the correction dialog once it is up, after checking what it shows.
void answer(const char* button, const QString& word, const QString& changeTo = {}) {
    testsupport::whenModal([=](QDialog* d) {
        auto* spell = dynamic_cast<frmSpell*>(d);
        if (!spell) {
            ADD_FAILURE() << "not the spelling dialog: " << d->windowTitle();
            d->reject();
            return;
        }
        EXPECT_TRUE(spell->txtContext->toPlainText().contains(word)) << spell->txtContext->toPlainText();
        if (!changeTo.isEmpty()) spell->txtChangeTo->setText(changeTo);
        spell->findChild<QPushButton*>(button)->click();
    });
}

} // namespace

TEST_F(Spelling, KnowsTheMainTheSuitesAndTheUsersWords) {
    SpellChecker checker(dictionaries);
    ASSERT_EQ(checker.loadError(), "");
    const struct {
        const char* word;
        bool known;
    } cases[] = {{"weather", true},   {"WEATHER", true}, {"Weather", true}, {"wether", true},
                 {"wheather", false}, {"Fennic", true},  {"Tovan", true},   {"Lurra", true},
                 {"Dalvo", false},    {"don't", true}};
    for (const auto& c : cases)
        EXPECT_EQ(checker.isKnown(c.word), c.known) << c.word;
    EXPECT_TRUE(checker.suggestions("recieve").contains("receive"));

    // Words holding digits are passed over; positions count the text's characters.
    const QString text = "Div A12 2nd\ncrew wheather Dalvo";
    const auto first = checker.nextUnknown(text, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(text.mid(first->start, first->length), "wheather");
    const auto second = checker.nextUnknown(text, first->start + first->length);
    ASSERT_TRUE(second);
    EXPECT_EQ(text.mid(second->start, second->length), "Dalvo");
    EXPECT_FALSE(checker.nextUnknown(text, second->start + second->length));

    checker.ignoreAll("Dalvo");
    EXPECT_TRUE(checker.isKnown("Dalvo"));
    EXPECT_EQ(SpellChecker(dictionaries).isKnown("Dalvo"), false); // for the session only
}

TEST_F(Spelling, AddPersistsInTheUsersDictionary) {
    {
        SpellChecker checker(dictionaries);
        EXPECT_TRUE(checker.add("Keystead"));
        EXPECT_TRUE(checker.isKnown("Keystead"));
    }
    EXPECT_EQ(readFile(dictionaries.user), "Lurra\nKeystead\n");
    EXPECT_TRUE(SpellChecker(dictionaries).isKnown("Keystead"));

    // A user dictionary that cannot be written: the word is known now, false tells the caller.
    dictionaries.user = folder.filePath("no/such/folder/Rusko.dct");
    SpellChecker checker(dictionaries);
    EXPECT_FALSE(checker.add("Scrivo"));
    EXPECT_TRUE(checker.isKnown("Scrivo"));
}

TEST_F(Spelling, AMissingMainDictionaryIsReportedAndKnowsNothingToCorrect) {
    dictionaries.words = folder.filePath("en_XX.dic");
    SpellChecker checker(dictionaries);
    EXPECT_TRUE(checker.loadError().contains("en_XX.dic")) << checker.loadError();
    EXPECT_FALSE(checker.nextUnknown("wheather", 0));
}

TEST_F(Spelling, CorrectionsAreMadeInTheFieldKeepingItsFormatting) {
    forms::RichTextBox field, second;
    field.setText("Check the ");
    QTextCursor c(field.document());
    c.movePosition(QTextCursor::End);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.insertText("wheather", bold);
    c.insertText(" teh zzqx teh", QTextCharFormat());
    second.setText("untouched wheather");

    SpellChecker checker(dictionaries);
    testsupport::ModalGuard guard;
    answer("cmdChange", "wheather", "weather");
    answer("cmdIgnoreAll", "teh"); // the second "teh" is not asked
    answer("cmdAdd", "zzqx");
    answer("cmdCancel", "wheather"); // the second field: the check ends
    EXPECT_FALSE(CheckSpelling({&field, &second}, checker));

    EXPECT_EQ(field.text(), "Check the weather teh zzqx teh");
    field.setSelStart(10);
    field.setSelLength(7);
    EXPECT_EQ(field.selText(), "weather");
    EXPECT_EQ(field.selBold(), true);
    field.setSelStart(17);
    field.setSelLength(4);
    EXPECT_EQ(field.selBold(), false);
    EXPECT_EQ(second.text(), "untouched wheather");
    EXPECT_EQ(readFile(dictionaries.user), "Lurra\nzzqx\n");
}

TEST_F(Spelling, IgnoreAsksAgainAtTheNextOccurrence) {
    forms::RichTextBox field;
    field.setText("zzqx and zzqx");
    SpellChecker checker(dictionaries);
    testsupport::ModalGuard guard;
    answer("cmdIgnore", "zzqx");
    answer("cmdIgnore", "zzqx");
    EXPECT_TRUE(CheckSpelling({&field}, checker));
    EXPECT_EQ(field.text(), "zzqx and zzqx");
}

TEST_F(Spelling, TheDialogOffersTheSuggestions) {
    frmSpell dialog("recieve", "we recieve it", 3, {"receive", "relieve"});
    EXPECT_EQ(dialog.txtChangeTo->text(), "receive");
    dialog.lstSuggestions->setCurrentRow(1);
    EXPECT_EQ(dialog.changeTo(), "relieve");
    dialog.txtChangeTo->clear();
    EXPECT_FALSE(dialog.cmdChange->isEnabled());
    frmSpell none("zzqx", "zzqx", 0, {});
    EXPECT_EQ(none.txtChangeTo->text(), "zzqx");
}

TEST(SpellCheckCommand, CompletesAlsoWithoutFieldsAndDoesNothingWithoutAnEditor) {
    testsupport::TestDialogScript script;
    script.answer(forms::Answer::OK);
    SpellCheckFields({}, nullptr); // an ICS 203, 205 or 220: no field to examine
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text, "Spell Check Complete");
    SpellCheck(nullptr);
    EXPECT_EQ(script.shown().size(), 1u);
}
