#pragma once
// Spell Check: the engine (hunspell with the en_US dictionary, the user's own words in
// Rusko.dct beside rusko.ini, the suite's words in Corvane.dct under the suite's bin folder)
// and the dialog that corrects each unknown word inside its field, keeping its formatting.

#include <QDialog>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class Hunspell;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextEdit;

namespace forms {
class RichTextBox;
}

namespace rusko {

class IcsFormEditor;

struct SpellDictionaries {
    QString affix; // the main dictionary's .aff and .dic
    QString words;
    QString user;  // a word a line; "Add" appends to it
    QString suite; // a word a line, read when present
    // en_US from the system's hunspell folder, Rusko.dct beside rusko.ini, Corvane.dct in the
    // suite's bin folder.
    static SpellDictionaries standard();
};

class SpellChecker {
public:
    explicit SpellChecker(SpellDictionaries dictionaries);
    ~SpellChecker();
    SpellChecker(const SpellChecker&) = delete;
    SpellChecker& operator=(const SpellChecker&) = delete;

    const SpellDictionaries& dictionaries() const { return m_dictionaries; }
    // Empty when the main dictionary loaded; else what went wrong.
    QString loadError() const { return m_error; }

    bool isKnown(const QString& word) const;
    QStringList suggestions(const QString& word) const;
    // Known for the rest of the session.
    void ignoreAll(const QString& word);
    // Known from now on, and in the user dictionary; false when the file could not be written.
    bool add(const QString& word);

    struct Word {
        int start = 0;
        int length = 0;
    };
    // The first unknown word at or after from; words holding digits are not checked.
    std::optional<Word> nextUnknown(const QString& text, int from) const;

private:
    void addWordsOf(const QString& path);

    SpellDictionaries m_dictionaries;
    std::unique_ptr<Hunspell> m_hunspell;
    QSet<QString> m_ignored;
    QString m_error;
};

// The correction dialog for one unknown word.
class frmSpell : public QDialog {
public:
    enum class Choice { Ignore, IgnoreAll, Change, Add, Cancel };
    frmSpell(const QString& word, const QString& context, int wordStart, const QStringList& suggestions,
             QWidget* parent = nullptr);
    Choice choice() const { return m_choice; }
    // The replacement Change takes.
    QString changeTo() const;

    QLabel* lblNotFound;
    QTextEdit* txtContext;
    QLineEdit* txtChangeTo;
    QListWidget* lstSuggestions;
    QPushButton* cmdIgnore;
    QPushButton* cmdIgnoreAll;
    QPushButton* cmdChange;
    QPushButton* cmdAdd;
    QPushButton* cmdCancel;

private:
    void choose(Choice choice);
    Choice m_choice = Choice::Cancel;
};

// Checks the fields in order, each unknown word through the dialog; false when cancelled.
bool CheckSpelling(const QList<forms::RichTextBox*>& fields, SpellChecker& checker,
                   QWidget* parent = nullptr);

// The Spell Check command on fields: each in order, then "Spell Check Complete" (also with no
// fields, or after Cancel). A main dictionary that cannot be loaded gives one message and no
// check. The checker (and the words ignored) lasts for the session.
void SpellCheckFields(const QList<forms::RichTextBox*>& fields, QWidget* parent);
// The same on an editor's spell-check fields; nothing without an editor.
void SpellCheck(IcsFormEditor* editor);
// Sets the shell's Spell Check service to SpellCheck.
void InstallSpellCheck();

} // namespace rusko
