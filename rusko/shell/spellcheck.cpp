#include "rusko/shell/spellcheck.h"

#include "corvane/suitefolder.h"
#include "platform/forms/controls.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/mdi.h"
#include "platform/forms/richtext.h"
#include "platform/profile/profile.h"
#include "rusko/shell/editor.h"

#include <hunspell.hxx>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace rusko {

namespace {

// Letters, with apostrophes inside ("don't"); digits join a word so that "2nd" or "A12" is one
// token, then passed over.
const QRegularExpression& wordPattern() {
    static const QRegularExpression re(QStringLiteral("[\\p{L}\\p{N}]+(?:['\\x{2019}][\\p{L}\\p{N}]+)*"));
    return re;
}

// The context shown: the word's line, cut to some forty characters either side.
struct Context {
    QString text;
    int wordStart = 0;
};

Context contextOf(const QString& text, int start, int length) {
    constexpr int kAround = 40;
    int from = text.lastIndexOf(QLatin1Char('\n'), start - 1) + 1;
    int to = text.indexOf(QLatin1Char('\n'), start + length);
    if (to < 0) to = static_cast<int>(text.size());
    from = std::max(from, start - kAround);
    to = std::min(to, start + length + kAround);
    return {text.mid(from, to - from), start - from};
}

} // namespace

SpellDictionaries SpellDictionaries::standard() {
    SpellDictionaries d;
    d.affix = QStringLiteral("/usr/share/hunspell/en_US.aff");
    d.words = QStringLiteral("/usr/share/hunspell/en_US.dic");
    d.user = QFileInfo(profile::resolvePath(QStringLiteral("rusko.ini")))
                 .dir()
                 .filePath(QStringLiteral("Rusko.dct"));
    d.suite = QDir(corvane::SuiteFolder()).filePath(QStringLiteral("bin/Corvane.dct"));
    return d;
}

SpellChecker::SpellChecker(SpellDictionaries dictionaries)
    : m_dictionaries(std::move(dictionaries)) {
    // hunspell takes missing files quietly and then knows no word at all.
    for (const QString& path : {m_dictionaries.affix, m_dictionaries.words}) {
        if (!QFileInfo(path).isReadable()) {
            m_error = QStringLiteral("The spelling dictionary %1 could not be read.")
                          .arg(QDir::toNativeSeparators(path));
            return;
        }
    }
    m_hunspell = std::make_unique<Hunspell>(QFile::encodeName(m_dictionaries.affix).constData(),
                                            QFile::encodeName(m_dictionaries.words).constData());
    addWordsOf(m_dictionaries.suite);
    addWordsOf(m_dictionaries.user);
}

SpellChecker::~SpellChecker() = default;

void SpellChecker::addWordsOf(const QString& path) {
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text)) return;
    while (!file.atEnd()) {
        const QString word = QString::fromUtf8(file.readLine()).trimmed();
        if (!word.isEmpty()) m_hunspell->add(word.toStdString());
    }
}

bool SpellChecker::isKnown(const QString& word) const {
    if (!m_hunspell || m_ignored.contains(word)) return true;
    return m_hunspell->spell(word.toStdString());
}

QStringList SpellChecker::suggestions(const QString& word) const {
    QStringList out;
    if (!m_hunspell) return out;
    for (const std::string& s : m_hunspell->suggest(word.toStdString()))
        out << QString::fromStdString(s);
    return out;
}

void SpellChecker::ignoreAll(const QString& word) {
    m_ignored.insert(word);
}

bool SpellChecker::add(const QString& word) {
    if (m_hunspell) m_hunspell->add(word.toStdString());
    QFile file(m_dictionaries.user);
    if (!file.open(QIODevice::Append | QIODevice::Text)) return false;
    // A file that does not end its last line gets its break first.
    if (file.size() > 0) {
        QFile read(m_dictionaries.user);
        if (read.open(QIODevice::ReadOnly) && read.seek(read.size() - 1) && read.read(1) != "\n")
            file.write("\n");
    }
    return file.write(word.toUtf8() + '\n') > 0;
}

std::optional<SpellChecker::Word> SpellChecker::nextUnknown(const QString& text, int from) const {
    auto it = wordPattern().globalMatch(text, from);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString word = m.captured();
        if (std::any_of(word.begin(), word.end(), [](QChar c) { return c.isDigit(); })) continue;
        if (!isKnown(word))
            return Word{static_cast<int>(m.capturedStart()), static_cast<int>(m.capturedLength())};
    }
    return std::nullopt;
}

frmSpell::frmSpell(const QString& word, const QString& context, int wordStart, const QStringList& suggestions,
                   QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("frmSpell"));
    setWindowTitle(QStringLiteral("Spell Check"));
    setModal(true);

    lblNotFound =
        forms::named(new QLabel(QStringLiteral("Not in dictionary:"), this), QStringLiteral("lblNotFound"));
    txtContext = forms::named(new QTextEdit(this), QStringLiteral("txtContext"));
    txtContext->setReadOnly(true);
    txtContext->setPlainText(context);
    {
        // The word stands out in its context.
        QTextCursor c(txtContext->document());
        c.setPosition(wordStart);
        c.setPosition(wordStart + static_cast<int>(word.size()), QTextCursor::KeepAnchor);
        QTextCharFormat f;
        f.setFontWeight(QFont::Bold);
        f.setForeground(Qt::red);
        c.mergeCharFormat(f);
    }
    txtContext->setFixedHeight(txtContext->fontMetrics().lineSpacing() * 4);

    auto* lblChangeTo =
        forms::named(new QLabel(QStringLiteral("Change &to:"), this), QStringLiteral("lblChangeTo"));
    txtChangeTo =
        forms::named(new QLineEdit(suggestions.value(0, word), this), QStringLiteral("txtChangeTo"));
    lblChangeTo->setBuddy(txtChangeTo);
    auto* lblSuggestions =
        forms::named(new QLabel(QStringLiteral("Su&ggestions:"), this), QStringLiteral("lblSuggestions"));
    lstSuggestions = forms::named(new QListWidget(this), QStringLiteral("lstSuggestions"));
    lstSuggestions->addItems(suggestions);
    if (!suggestions.isEmpty()) lstSuggestions->setCurrentRow(0);
    lblSuggestions->setBuddy(lstSuggestions);
    connect(lstSuggestions, &QListWidget::currentTextChanged, txtChangeTo, &QLineEdit::setText);
    connect(lstSuggestions, &QListWidget::itemDoubleClicked, this, [this] { choose(Choice::Change); });

    cmdIgnore = forms::named(new QPushButton(QStringLiteral("&Ignore"), this), QStringLiteral("cmdIgnore"));
    cmdIgnoreAll =
        forms::named(new QPushButton(QStringLiteral("Ignore A&ll"), this), QStringLiteral("cmdIgnoreAll"));
    cmdChange = forms::named(new QPushButton(QStringLiteral("&Change"), this), QStringLiteral("cmdChange"));
    cmdAdd = forms::named(new QPushButton(QStringLiteral("&Add"), this), QStringLiteral("cmdAdd"));
    cmdCancel = forms::named(new QPushButton(QStringLiteral("Cancel"), this), QStringLiteral("cmdCancel"));
    cmdChange->setDefault(true);
    connect(cmdIgnore, &QPushButton::clicked, this, [this] { choose(Choice::Ignore); });
    connect(cmdIgnoreAll, &QPushButton::clicked, this, [this] { choose(Choice::IgnoreAll); });
    connect(cmdChange, &QPushButton::clicked, this, [this] { choose(Choice::Change); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { choose(Choice::Add); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { choose(Choice::Cancel); });
    // Change needs a replacement.
    connect(txtChangeTo, &QLineEdit::textChanged, this,
            [this](const QString& t) { cmdChange->setEnabled(!t.trimmed().isEmpty()); });

    auto* left = new QVBoxLayout;
    left->addWidget(lblNotFound);
    left->addWidget(txtContext);
    left->addWidget(lblChangeTo);
    left->addWidget(txtChangeTo);
    left->addWidget(lblSuggestions);
    left->addWidget(lstSuggestions);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {cmdIgnore, cmdIgnoreAll, cmdChange, cmdAdd, cmdCancel})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
    resize(460, 300);
}

QString frmSpell::changeTo() const {
    return txtChangeTo->text().trimmed();
}

void frmSpell::choose(Choice choice) {
    m_choice = choice;
    if (choice == Choice::Cancel)
        reject();
    else
        accept();
}

bool CheckSpelling(const QList<forms::RichTextBox*>& fields, SpellChecker& checker, QWidget* parent) {
    for (forms::RichTextBox* field : fields) {
        if (!field) continue;
        int from = 0;
        for (;;) {
            const QString text = field->toPlainText();
            const auto found = checker.nextUnknown(text, from);
            if (!found) break;
            const QString word = text.mid(found->start, found->length);
            field->setSelStart(found->start);
            field->setSelLength(found->length);
            const Context context = contextOf(text, found->start, found->length);
            frmSpell dialog(word, context.text, context.wordStart, checker.suggestions(word), parent);
            dialog.exec();
            from = found->start + found->length;
            switch (dialog.choice()) {
            case frmSpell::Choice::Cancel:
                return false;
            case frmSpell::Choice::Ignore:
                break;
            case frmSpell::Choice::IgnoreAll:
                checker.ignoreAll(word);
                break;
            case frmSpell::Choice::Add:
                if (!checker.add(word))
                    forms::msgBox(QStringLiteral("The word could not be added to %1.")
                                      .arg(QDir::toNativeSeparators(checker.dictionaries().user)),
                                  forms::Buttons::OK, forms::Icon::Exclamation);
                break;
            case frmSpell::Choice::Change: {
                // Typed over the selection, the replacement takes the word's formatting.
                const QString replacement = dialog.changeTo();
                field->setSelText(replacement);
                from = found->start + static_cast<int>(replacement.size());
                break;
            }
            }
        }
        field->setSelStart(0);
    }
    return true;
}

void SpellCheckFields(const QList<forms::RichTextBox*>& fields, QWidget* parent) {
    static std::unique_ptr<SpellChecker> checker;
    const SpellDictionaries wanted = SpellDictionaries::standard();
    {
        forms::Hourglass wait;
        // A new settings folder (another user, a test) gets its own user dictionary.
        const SpellDictionaries* held = checker ? &checker->dictionaries() : nullptr;
        if (!held || held->user != wanted.user || held->suite != wanted.suite ||
            !checker->loadError().isEmpty())
            checker = std::make_unique<SpellChecker>(wanted);
    }
    if (!checker->loadError().isEmpty()) {
        forms::msgBox(checker->loadError(), forms::Buttons::OK, forms::Icon::Critical);
        return;
    }
    CheckSpelling(fields, *checker, parent);
    forms::msgBox(QStringLiteral("Spell Check Complete"));
}

void SpellCheck(IcsFormEditor* editor) {
    if (editor) SpellCheckFields(editor->spellCheckFields(), editor->window());
}

void InstallSpellCheck() {
    Services().spellCheck = &SpellCheck;
}

} // namespace rusko
