#pragma once
// The report's binder: a template and what the program set (formulas, parameters, section
// flags, rows, subreports) compiled into a bound report, and a bound report's rows put in
// order, grouped and summarised into an instance. Subreport instances are made on demand
// for a row of the holding report. The paginator and the painter read what it makes.

#include "platform/report/document.h"
#include "platform/report/formula.h"
#include "platform/report/rowsource.h"
#include "platform/report/template.h"
#include "platform/report/value.h"

#include <QDateTime>
#include <QString>
#include <algorithm>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace report::detail {

struct ObjectRt {
    Formula source;
    Formula suppressIf;
    int summary = -1;
};

struct SectionRt {
    bool suppressed = false;
    Formula suppressIf;
    std::vector<ObjectRt> objects;
    int subObject = -1; // the section's subreport object, if any
    bool grows = false; // it holds a growing field (and no subreport)
};

struct SummaryRt {
    int section = 0, object = 0;
    int level = 0; // 0 the report, k group k
    SummaryOp op = SummaryOp::Sum;
    // What a sum adds, so that it foots with the lines it totals: each row's value rounded as the
    // details print it (rowFormat, when rowsPrinted); or the sums of the summary `feeder` of a
    // group inside it, rounded as they print; else the values as they are.
    bool rowsPrinted = false;
    QString rowFormat;
    int feeder = -1;
    std::vector<int> feeds; // the summaries this one is the feeder of
    // A subreport reading its holder's rows totals the holder's printed lines: the sums of the
    // holder's groups 1..holderLevel, rounded as the holder prints them (holderFormat).
    int holderLevel = 0;
    QString holderFormat;
};

struct Bound;

struct SubLink {
    Formula main;       // on the holding report's row
    int subColumn = -1; // column of the subreport's rows
    int subParam = -1;  // parameter of the subreport
};

struct SubBinding {
    QString name;
    DocumentInput input;
    std::unique_ptr<Bound> bound; // null until bound (statement-fed: at the first run)
    std::vector<SubLink> links;
    std::vector<QString> linkSubFields;
    QString statement;                         // with "?" for each parameter
    std::vector<int> statementParams;          // subreport parameter of each "?"
    std::map<QString, std::vector<int>> index; // link key -> rows, for rows given up front
    bool indexed = false;
};

struct Bound {
    std::shared_ptr<const Template> t;
    QString origin; // for messages
    std::shared_ptr<RowSource> rows;
    std::vector<Formula> formulas;
    std::vector<Formula> groupBy, sortBy;
    std::vector<SectionRt> sections;
    std::vector<SummaryRt> summaries;
    std::vector<Value> params;
    std::vector<int> rh, ph, d, rf, pf;
    std::vector<std::vector<int>> gh, gf;
    mutable std::vector<SubBinding> subs; // statement-fed subreports bind at their first run
    const Bound* holder = nullptr;        // a subreport reading its holder's rows: the holder
};

struct Instance {
    const Bound* b = nullptr;
    std::shared_ptr<RowSource> rows;
    std::vector<Value> params;
    std::vector<int> order;
    std::vector<std::vector<int>> starts; // per group level: positions where an instance starts
    std::vector<std::vector<Value>> sums; // per summary: one value per instance of its level

    int n() const { return static_cast<int>(order.size()); }
    int rowAt(int p) const {
        if (order.empty()) return -1;
        return order[std::clamp(p, 0, n() - 1)];
    }
    // Instance number of the group at `level` (1-based) that holds position p.
    int instanceOf(int level, int p) const {
        const auto& s = starts[level - 1];
        if (s.empty()) return -1;
        const auto it = std::upper_bound(s.begin(), s.end(), std::clamp(p, 0, n() - 1));
        return static_cast<int>(it - s.begin()) - 1;
    }
    bool startsAt(int level, int p) const {
        const auto& s = starts[level - 1];
        return std::binary_search(s.begin(), s.end(), p);
    }
};

// Whether a section prints (the program's flags and the template's; a condition may still hide it).
bool sectionPrints(const Bound& b, int section);
// Whether two object sources are the same expression, written with other spacing or case.
bool sameSource(const QString& a, const QString& b);
// The template's file name (with "#subreport" when it is one), for messages.
QString shortName(const QString& origin);
// "The field X in section Y", "The summary X in section Y".
QString objectLabel(const Section& s, const ReportObject& o);

// A formula's context: one row of an instance, its formulas, parameters and print time.
class Ctx : public EvalContext {
public:
    Ctx(const Instance& in, int row, const QDateTime& now)
        : m_in(in)
        , m_row(row)
        , m_now(now) {}
    Value fieldValue(int i) override { return m_row < 0 ? Value() : m_in.rows->value(m_row, i); }
    Value formulaValue(int i) override {
        if (m_active.empty()) m_active.assign(m_in.b->formulas.size(), 0);
        const QString& name = m_in.b->t->formulas()[i].name;
        if (m_active[i]) throw FormulaError(QStringLiteral("the formula {@%1} refers to itself").arg(name));
        m_active[i] = 1;
        try {
            const Value v = m_in.b->formulas[i].evaluate(*this);
            m_active[i] = 0;
            return v;
        } catch (const FormulaError& e) {
            m_active[i] = 0;
            if (e.message().startsWith(QLatin1String("the formula {@"))) throw;
            throw FormulaError(QStringLiteral("the formula {@%1} fails: %2").arg(name, e.message()));
        }
    }
    Value parameterValue(int i) override { return m_in.params[i]; }
    QDateTime now() override { return m_now; }

private:
    const Instance& m_in;
    int m_row;
    QDateTime m_now;
    std::vector<char> m_active;
};

// Evaluates a bound formula; a failure raises report::Error naming `what` and the template.
Value evaluate(const Bound& b, const Formula& f, Ctx& c, const QString& what);

struct Binder {
    QDateTime now; // the print time

    // Compiles the input; raises report::Error naming the formula, field or section at fault.
    std::unique_ptr<Bound> bind(const DocumentInput& in, const QString& origin) const;
    // Sorts and groups the rows (positions in the bound report's rows) and sums them.
    void prepare(Instance& in, std::vector<int> rows) const;
    static std::vector<int> allRows(const RowSource* rows);
    // Whether the report can be laid out while its rows still come: nothing in it needs every
    // row first (a summary over the whole report, a subreport reading the report's own rows).
    static bool canGrow(const Bound& b);
    // Takes what the instance's source has read since the last call (reading blocks as needed):
    // while more may follow, only the groups of the first level that have ended. False when no
    // row is left to come. Throws report::Error when a block breaks the report's order.
    bool extend(Instance& in) const;
    // The subreport of a section, prepared for the holding report's row.
    std::shared_ptr<const Instance> subInstance(const Instance& holder, int section, int p) const;

private:
    Value firstGroupKey(const Instance& in, int row) const;
    void bindSub(SubBinding& sb, const QString& origin, std::shared_ptr<RowSource> rows) const;
    void summarise(Instance& in) const;

    mutable std::map<std::pair<int, int>, std::shared_ptr<const Instance>> subCache;
};

} // namespace report::detail
