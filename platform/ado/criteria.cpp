/*
 * Turns a filter text such as "Price > 5 and Name like 'A*'" into a tree of Criteria nodes and
 * tests rows of a Store against it. Parser reads the text with one token of lookahead, by
 * recursive descent from expression through term to factor, and settles each field name to a
 * column index and each literal to the column's kind where it can. matches then walks the tree for
 * one row and leaves the ordering of values to compareValues. A parse failure travels up as a null
 * node, with the first message kept in Parser::error.
 */
#include "platform/ado/criteria.h"
#include "platform/vb/currency.h"

#include <QDateTime>

namespace ado {

namespace detail {

namespace {

bool isNumber(int type) {
    switch (type) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return true;
    default:
        // The id of a registered type is given at run time, so Currency cannot be a case label.
        return type == qMetaTypeId<vb::Currency>();
    }
}

// Types whose values are compared through toLongLong. ULongLong is left out, since its upper half
// does not fit, and is compared as a double.
bool isWhole(int type) {
    return type == QMetaType::Int || type == QMetaType::Short || type == QMetaType::LongLong ||
           type == QMetaType::UInt || type == QMetaType::Bool;
}

// Takes only a Currency or a whole value; toLongLong would lose the fraction of a double.
qint64 currencyRaw(const QVariant& v) {
    if (v.userType() == qMetaTypeId<vb::Currency>()) return v.value<vb::Currency>().raw();
    return v.toLongLong() * vb::Currency::kScale;
}

double asDouble(const QVariant& v) {
    if (v.userType() == qMetaTypeId<vb::Currency>()) return v.value<vb::Currency>().toDouble();
    return v.toDouble();
}

// Needs only operator<, so it serves dates as well as numbers.
template <typename T> int order(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

// Answers -1, 0 or 1. Null sorts before every value and equals another null; matches keeps nulls
// away from here, so that rule does not reach a filter's comparisons.
int compareValues(const QVariant& a, const QVariant& b) {
    const bool an = a.isNull() || !a.isValid(), bn = b.isNull() || !b.isValid();
    if (an || bn) return an && bn ? 0 : (an ? -1 : 1);
    const int ta = a.userType(), tb = b.userType();
    const int currency = qMetaTypeId<vb::Currency>();
    if (isNumber(ta) && isNumber(tb)) {
        if (isWhole(ta) && isWhole(tb)) return order(a.toLongLong(), b.toLongLong());
        // Money against money or a whole number is compared as scaled integers, which keeps it
        // exact. Once a floating value takes part, both sides go through double.
        if ((ta == currency || isWhole(ta)) && (tb == currency || isWhole(tb)))
            return order(currencyRaw(a), currencyRaw(b));
        return order(asDouble(a), asDouble(b));
    }
    if (ta == QMetaType::QDateTime && tb == QMetaType::QDateTime)
        return order(a.toDateTime(), b.toDateTime());
    // Whatever is left, mixed types included, is compared as text without regard to case, so "10"
    // comes before "9".
    return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive) < 0
               ? -1
               : (QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive) > 0 ? 1 : 0);
}

} // namespace detail

namespace {

struct Token {
    enum Type { End, Name, String, Number, Date, Op, Open, Close } type = End;
    QString text;
};

// Holds the current token in m_token, with m_pos just past it. Each parsing method starts on its
// first token and, on success, leaves m_token on the first one it did not use.
class Parser {
public:
    Parser(const QString& text, const detail::Store& store)
        : m_text(text)
        , m_store(store) {
        next();
    }

    std::shared_ptr<Recordset::Criteria> parse() {
        auto c = expression();
        // A complete condition with something behind it is refused: "a = 1)" fails with unexpected
        // ")".
        if (c && m_token.type != Token::End)
            return fail(QStringLiteral("unexpected \"%1\"").arg(m_token.text));
        return c;
    }
    QString error;

private:
    using Crit = Recordset::Criteria;

    std::shared_ptr<Crit> fail(const QString& message) {
        // The first message is kept, as it lies closest to the cause. The null result lets callers
        // write "return fail(...)".
        if (error.isEmpty()) error = message;
        return nullptr;
    }

    bool isKeyword(const char* word) const {
        // Only a Name token counts, so the quoted text 'or' is never taken for the operator.
        return m_token.type == Token::Name &&
               m_token.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    // Or binds loosest, because each of its sides is a whole term: "a=1 or b=2 and c=3" becomes
    // Or(a=1, And(b=2, c=3)). Repeated operators group from the left.
    std::shared_ptr<Crit> expression() {
        auto left = term();
        while (left && isKeyword("or")) {
            next();
            auto right = term();
            if (!right) return nullptr;
            auto node = std::make_shared<Crit>();
            node->op = Crit::Op::Or;
            node->left = left;
            node->right = right;
            left = node;
        }
        return left;
    }

    std::shared_ptr<Crit> term() {
        auto left = factor();
        while (left && isKeyword("and")) {
            next();
            auto right = factor();
            if (!right) return nullptr;
            auto node = std::make_shared<Crit>();
            node->op = Crit::Op::And;
            node->left = left;
            node->right = right;
            left = node;
        }
        return left;
    }

    // Reads either a bracketed expression, which starts again at the loosest level, or one
    // comparison of the form field, operator, value. The field must stand on the left.
    std::shared_ptr<Crit> factor() {
        if (m_token.type == Token::Open) {
            next();
            auto inner = expression();
            if (!inner) return nullptr;
            if (m_token.type != Token::Close) return fail(QStringLiteral("missing \")\""));
            next();
            return inner;
        }
        if (m_token.type != Token::Name) return fail(QStringLiteral("a field name is missing"));
        auto node = std::make_shared<Crit>();
        QString name = m_token.text;
        // byName is searched in lower case, so field names match in any case. An unknown name
        // fails here, before any row is tested.
        auto it = m_store.byName.constFind(name.toLower());
        if (it == m_store.byName.constEnd()) return fail(QStringLiteral("no field \"%1\"").arg(name));
        node->column = it.value();
        next();
        if (isKeyword("is")) {
            next();
            bool negate = false;
            if (isKeyword("not")) {
                negate = true;
                next();
            }
            if (!isKeyword("null")) return fail(QStringLiteral("Null expected after Is"));
            next();
            node->op = negate ? Crit::Op::IsNotNull : Crit::Op::IsNull;
            return node;
        }
        if (isKeyword("like")) {
            node->op = Crit::Op::Like;
        } else if (m_token.type == Token::Op) {
            static const QHash<QString, Crit::Op> ops = {
                {QStringLiteral("="), Crit::Op::Eq},  {QStringLiteral("<>"), Crit::Op::Ne},
                {QStringLiteral("<"), Crit::Op::Lt},  {QStringLiteral(">"), Crit::Op::Gt},
                {QStringLiteral("<="), Crit::Op::Le}, {QStringLiteral(">="), Crit::Op::Ge}};
            if (!ops.contains(m_token.text))
                return fail(QStringLiteral("unknown operator \"%1\"").arg(m_token.text));
            node->op = ops.value(m_token.text);
        } else {
            return fail(QStringLiteral("an operator is missing after \"%1\"").arg(name));
        }
        next();
        // Copied, because next() overwrites m_token.
        const Token value = m_token;
        next();
        // "= Null" and "<> Null" become the null tests, since matches answers false to an ordinary
        // comparison on a null field. Any other operator, Like included, is refused.
        if (value.type == Token::Name &&
            value.text.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0) {
            if (node->op == Crit::Op::Eq)
                node->op = Crit::Op::IsNull;
            else if (node->op == Crit::Op::Ne)
                node->op = Crit::Op::IsNotNull;
            else
                return fail(QStringLiteral("Null compares only with = and <>"));
            return node;
        }
        if (node->op == Crit::Op::Like) {
            if (value.type != Token::String) return fail(QStringLiteral("LIKE takes a text"));
            // Builds the pattern one character at a time, escaping all but the wildcards: "a.b*"
            // becomes a\.b.* and the dot stays a dot. Anchoring makes the pattern cover the whole
            // value, so "a*" finds "Abc" but not "cab".
            QString re;
            for (const QChar ch : value.text) {
                if (ch == QLatin1Char('*') || ch == QLatin1Char('%'))
                    re += QLatin1String(".*");
                else if (ch == QLatin1Char('_') || ch == QLatin1Char('?'))
                    re += QLatin1Char('.');
                else
                    re += QRegularExpression::escape(QString(ch));
            }
            node->pattern = QRegularExpression(QRegularExpression::anchoredPattern(re),
                                               QRegularExpression::CaseInsensitiveOption |
                                                   QRegularExpression::DotMatchesEverythingOption);
            return node;
        }
        QVariant literal;
        switch (value.type) {
        case Token::String:
            literal = value.text;
            break;
        case Token::Number: {
            bool ok = false;
            // Digits without a point become a whole number. If they overflow, ok stays false and
            // the branch below takes them.
            if (!value.text.contains(QLatin1Char('.'))) literal = value.text.toLongLong(&ok);
            if (!ok) {
                const auto c = vb::Currency::parse(value.text);
                // Up to four decimals fit Currency exactly, so 1.25 becomes money, while 0.12345
                // with its five becomes a double.
                if (c && value.text.section(QLatin1Char('.'), 1).size() <= 4)
                    literal = QVariant::fromValue(*c);
                else
                    literal = value.text.toDouble(&ok);
            }
            break;
        }
        case Token::Date: {
            QVariant dt;
            if (!detail::coerce(value.text, detail::Kind::DateTime, &dt)) {
                // A time alone is placed on 30 December 1899, day zero of the platform's dates:
                // #2:30:00 PM# becomes 14:30 on that day.
                const QTime t = QTime::fromString(value.text.simplified(), QStringLiteral("h:mm:ss AP"));
                if (!t.isValid()) return fail(QStringLiteral("not a date: #%1#").arg(value.text));
                dt = QDateTime(QDate(1899, 12, 30), t);
            }
            literal = dt;
            break;
        }
        default:
            return fail(QStringLiteral("a value is missing"));
        }
        // Converting once here spares matches a conversion per row. Text and Variant columns keep
        // the literal as read, and so does a literal that will not convert. On a text column "Code
        // > 9" is therefore a comparison of texts, and "10" does not pass.
        const detail::Kind kind = m_store.columns[static_cast<size_t>(node->column)].kind;
        QVariant converted;
        node->literal = kind != detail::Kind::Variant && kind != detail::Kind::Text &&
                                detail::coerce(literal, kind, &converted)
                            ? converted
                            : literal;
        return node;
    }

    // Moves to the next token. At the end of the text the token stays End, however often this is
    // called.
    void next() {
        const qsizetype n = m_text.size();
        while (m_pos < n && m_text[m_pos].isSpace())
            ++m_pos;
        m_token = Token();
        if (m_pos >= n) return;
        const QChar c = m_text[m_pos];
        if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
            m_token.type = c == QLatin1Char('(') ? Token::Open : Token::Close;
            m_token.text = c;
            ++m_pos;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('#')) {
            m_token.type = c == QLatin1Char('#') ? Token::Date : Token::String;
            qsizetype j = m_pos + 1;
            while (j < n) {
                if (m_text[j] == c) {
                    // A doubled quote stands for one, so 'O''Brien' reads as O'Brien. Dates have
                    // no such rule: the next # ends them.
                    if (c != QLatin1Char('#') && j + 1 < n && m_text[j + 1] == c) {
                        m_token.text += c;
                        j += 2;
                        continue;
                    }
                    break;
                }
                m_token.text += m_text[j++];
            }
            // Without a closing mark the token takes the rest of the text and m_pos ends one past
            // n, which the >= test at the top allows for.
            m_pos = j + 1;
        } else if (c == QLatin1Char('[')) {
            // Brackets let a name hold spaces or other signs: [Unit Price] gives Unit Price.
            const qsizetype close = m_text.indexOf(QLatin1Char(']'), m_pos);
            const qsizetype stop = close < 0 ? n : close;
            m_token.type = Token::Name;
            m_token.text = m_text.mid(m_pos + 1, stop - m_pos - 1);
            m_pos = stop + 1;
        } else if (c.isDigit() || c == QLatin1Char('.') ||
                   (c == QLatin1Char('-') && m_pos + 1 < n && (m_text[m_pos + 1].isDigit()))) {
            qsizetype j = m_pos + 1;
            while (j < n && (m_text[j].isDigit() || m_text[j] == QLatin1Char('.')))
                ++j;
            m_token.type = Token::Number;
            m_token.text = m_text.mid(m_pos, j - m_pos);
            m_pos = j;
        } else if (c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('=')) {
            qsizetype j = m_pos + 1;
            // Takes any pair of these signs, even "==" or "=>"; factor refuses those that are not
            // in its table.
            if (j < n && (m_text[j] == QLatin1Char('=') || m_text[j] == QLatin1Char('>'))) ++j;
            m_token.type = Token::Op;
            m_token.text = m_text.mid(m_pos, j - m_pos);
            m_pos = j;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            qsizetype j = m_pos + 1;
            while (j < n && (m_text[j].isLetterOrNumber() || m_text[j] == QLatin1Char('_')))
                ++j;
            m_token.type = Token::Name;
            m_token.text = m_text.mid(m_pos, j - m_pos);
            m_pos = j;
        } else {
            // Any other character becomes an operator of its own, so that factor can name it in
            // its message.
            m_token.type = Token::Op;
            m_token.text = c;
            ++m_pos;
        }
    }

    QString m_text;
    // A reference, so the store must outlive the parser.
    const detail::Store& m_store;
    qsizetype m_pos = 0;
    Token m_token;
};

} // namespace

// Answers null on failure and only then writes error. An empty text fails too, as a field name is
// missing. The tree holds column indexes, not names, so it must be matched against a store with
// the same columns in the same order.
std::shared_ptr<Recordset::Criteria> Recordset::Criteria::parse(const QString& text,
                                                                const detail::Store& store, QString* error) {
    Parser p(text, store);
    auto c = p.parse();
    if (!c && error) *error = p.error;
    return c;
}

bool Recordset::Criteria::matches(const detail::Store& store, int row) const {
    switch (op) {
    // And and Or nodes carry no column of their own, so they are settled before a value is
    // fetched. The parser gives them both sides, and the right one is skipped when the left
    // decides.
    case Op::And:
        return left->matches(store, row) && right->matches(store, row);
    case Op::Or:
        return left->matches(store, row) || right->matches(store, row);
    default:
        break;
    }
    const QVariant v = store.value(row, column);
    const bool isNull = v.isNull() || !v.isValid();
    switch (op) {
    case Op::IsNull:
        return isNull;
    case Op::IsNotNull:
        return !isNull;
    case Op::Like:
        return !isNull && pattern.match(v.toString()).hasMatch();
    default:
        break;
    }
    // A null field passes no comparison, not even <>: "Price <> 5" leaves out rows without a
    // price. The null tests had to come earlier for this reason.
    if (isNull) return false;
    const int c = detail::compareValues(v, literal);
    switch (op) {
    case Op::Eq:
        return c == 0;
    case Op::Ne:
        return c != 0;
    case Op::Lt:
        return c < 0;
    case Op::Gt:
        return c > 0;
    case Op::Le:
        return c <= 0;
    case Op::Ge:
        return c >= 0;
    default:
        return false;
    }
}

} // namespace ado
