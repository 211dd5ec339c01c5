#include "platform/report/document.h"

#include "platform/report/error.h"
#include "platform/report/formula.h"
#include "platform/report/textformat.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <algorithm>
#include <map>

namespace report {

namespace detail {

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
};

struct SummaryRt {
    int section = 0, object = 0;
    int level = 0; // 0 the report, k group k
    SummaryOp op = SummaryOp::Sum;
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

struct Cursor {
    int p = -1, i = 0, part = 0;
    int sp = -1, si = 0;
};

struct Unit {
    const Instance* inst = nullptr;
    std::shared_ptr<const Instance> keep; // holds a subreport's rows while the unit lives
    int section = -1;
    int p = 0;
    int part = 0; // 0 the whole section, 1 the part above its subreport, 2 the part below
    int height = 0;
    int x = 0;
    int holderP = 0;
    bool sub = false;
};

struct Placed {
    Unit u;
    int y = 0;
};

struct PageLayout {
    std::vector<Placed> header, body, footer;
    int firstP = 0, lastP = 0;
};

QString shortName(const QString& origin) {
    const int hash = origin.indexOf(QLatin1Char('#'));
    const QString file = hash >= 0 ? origin.left(hash) : origin;
    return QFileInfo(file).fileName() + (hash >= 0 ? origin.mid(hash) : QString());
}

[[noreturn]] void formulaFail(const Bound& b, const QString& what, const FormulaError& e) {
    QString msg = QStringLiteral("%1 in the report template %2 is not valid: %3")
                      .arg(what, shortName(b.origin), e.message());
    if (e.position() >= 0) msg += QStringLiteral(" (at character %1)").arg(e.position() + 1);
    throw Error(ErrorCode::FormulaInvalid, msg);
}

class BindScope : public FormulaScope {
public:
    BindScope(const Bound& b)
        : m_b(b) {}
    int resolveField(const QString& table, const QString& column) override {
        if (!table.isEmpty() && !m_b.t->tableName().isEmpty() &&
            table.compare(m_b.t->tableName(), Qt::CaseInsensitive) != 0)
            return -1;
        return m_b.rows ? m_b.rows->findColumn(column) : -1;
    }
    int resolveFormula(const QString& name) override {
        const auto& fs = m_b.t->formulas();
        for (int i = 0; i < static_cast<int>(fs.size()); ++i)
            if (fs[i].name == name) return i;
        for (int i = 0; i < static_cast<int>(fs.size()); ++i)
            if (fs[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
        return -1;
    }
    int resolveParameter(const QString& name) override {
        const auto& ps = m_b.t->parameters();
        for (int i = 0; i < static_cast<int>(ps.size()); ++i)
            if (ps[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
        return -1;
    }

private:
    const Bound& m_b;
};

Formula compile(const Bound& b, const QString& text, const QString& what) {
    try {
        Formula f = Formula::parse(text);
        BindScope scope(b);
        f.bind(scope);
        return f;
    } catch (const FormulaError& e) {
        if (!b.rows && e.message().startsWith(QLatin1String("The field")))
            formulaFail(
                b, what,
                FormulaError(e.message() + QStringLiteral(" (the report was given no rows)"), e.position()));
        formulaFail(b, what, e);
    }
}

QString objectLabel(const Section& s, const ReportObject& o) {
    const QString kind =
        o.kind == ReportObject::Kind::Summary ? QStringLiteral("The summary") : QStringLiteral("The field");
    const QString name = o.name.isEmpty() ? o.source : o.name;
    return QStringLiteral("%1 %2 in section %3").arg(kind, name, s.name);
}

// Key of a value for linking rows: the same for values the suite database
// holds equal (texts ignore case).
QString linkKey(const Value& v) {
    switch (v.type()) {
    case Value::Type::Null:
        return QStringLiteral("N");
    case Value::Type::Boolean:
        return v.toBool() ? QStringLiteral("B1") : QStringLiteral("B0");
    case Value::Type::Number:
    case Value::Type::Currency:
        return QStringLiteral("#") + QString::number(v.toDouble(), 'g', 17);
    case Value::Type::String:
        return QStringLiteral("S") + v.toString().toLower();
    case Value::Type::Date:
    case Value::Type::DateTime:
        return QStringLiteral("D") + v.toDateTime().toString(Qt::ISODate);
    }
    return QString();
}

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

struct Acc {
    bool any = false, currency = true;
    double dsum = 0;
    vb::Currency csum;
    int count = 0;
    Value min, max;
};

struct FontEntry {
    QFont font;
    QFontMetricsF metrics;
};

struct Engine {
    std::unique_ptr<Bound> main;
    std::shared_ptr<Instance> mainInst;
    QDateTime now;
    bool landscape = false;
    int pageW = 0, pageH = 0;
    std::vector<Cursor> pages;
    mutable std::map<std::pair<int, int>, std::shared_ptr<const Instance>> subCache;
    mutable QHash<QString, std::shared_ptr<FontEntry>> fonts;
    mutable std::vector<int> seq;

    // ------------------------------------------------------------ binding

    std::unique_ptr<Bound> bind(const DocumentInput& in, const QString& origin) const {
        auto b = std::make_unique<Bound>();
        b->t = in.definition;
        b->origin = origin;
        b->rows = in.rows;
        const Template& t = *b->t;
        b->params = in.parameters;
        b->params.resize(t.parameters().size());
        for (std::size_t i = 0; i < t.parameters().size(); ++i)
            if (b->params[i].isNull()) b->params[i] = t.parameters()[i].defaultValue;
        for (std::size_t i = 0; i < t.formulas().size(); ++i) {
            const QString text = i < in.formulaTexts.size() ? in.formulaTexts[i] : t.formulas()[i].text;
            b->formulas.push_back(
                compile(*b, text, QStringLiteral("The formula {@%1}").arg(t.formulas()[i].name)));
        }
        for (std::size_t g = 0; g < t.groups().size(); ++g)
            b->groupBy.push_back(
                compile(*b, t.groups()[g].on, QStringLiteral("The condition of group %1").arg(g + 1)));
        for (std::size_t s = 0; s < t.sorts().size(); ++s)
            b->sortBy.push_back(
                compile(*b, t.sorts()[s].on, QStringLiteral("Record sort field %1").arg(s + 1)));
        const int groups = static_cast<int>(t.groups().size());
        b->gh.resize(groups);
        b->gf.resize(groups);
        for (std::size_t si = 0; si < t.sections().size(); ++si) {
            const Section& s = t.sections()[si];
            SectionRt rt;
            rt.suppressed = si < in.suppressed.size() ? in.suppressed[si] : s.suppress;
            rt.suppressIf = compile(*b, s.suppressIf,
                                    QStringLiteral("The suppression condition of section %1").arg(s.name));
            for (std::size_t oi = 0; oi < s.objects.size(); ++oi) {
                const ReportObject& o = s.objects[oi];
                ObjectRt ort;
                if (o.kind == ReportObject::Kind::Field || o.kind == ReportObject::Kind::Summary)
                    ort.source = compile(*b, o.source, objectLabel(s, o));
                ort.suppressIf = compile(
                    *b, o.suppressIf,
                    QStringLiteral("The suppression condition of an object in section %1").arg(s.name));
                if (o.kind == ReportObject::Kind::Summary) {
                    SummaryRt sr;
                    sr.section = static_cast<int>(si);
                    sr.object = static_cast<int>(oi);
                    sr.level = o.summaryGroup >= 0 ? o.summaryGroup : s.group;
                    sr.op = o.op;
                    ort.summary = static_cast<int>(b->summaries.size());
                    b->summaries.push_back(sr);
                }
                if (o.kind == ReportObject::Kind::Subreport) rt.subObject = static_cast<int>(oi);
                rt.objects.push_back(std::move(ort));
            }
            b->sections.push_back(std::move(rt));
            switch (s.area) {
            case Area::ReportHeader:
                b->rh.push_back(static_cast<int>(si));
                break;
            case Area::PageHeader:
                b->ph.push_back(static_cast<int>(si));
                break;
            case Area::GroupHeader:
                b->gh[s.group - 1].push_back(static_cast<int>(si));
                break;
            case Area::Detail:
                b->d.push_back(static_cast<int>(si));
                break;
            case Area::GroupFooter:
                b->gf[s.group - 1].push_back(static_cast<int>(si));
                break;
            case Area::ReportFooter:
                b->rf.push_back(static_cast<int>(si));
                break;
            case Area::PageFooter:
                b->pf.push_back(static_cast<int>(si));
                break;
            }
        }
        for (std::size_t k = 0; k < t.subreports().size(); ++k) {
            const SubreportSpec& spec = t.subreports()[k];
            SubBinding sb;
            sb.name = spec.name;
            sb.input = k < in.subreports.size() ? in.subreports[k] : DocumentInput{};
            if (!sb.input.definition) sb.input.definition = spec.report;
            if (!sb.input.statements) sb.input.statements = in.statements;
            for (const SubreportLink& l : spec.links) {
                SubLink sl;
                sl.main =
                    compile(*b, l.mainExpression, QStringLiteral("The link of subreport %1").arg(spec.name));
                sb.linkSubFields.push_back(l.subField);
                if (!l.parameter.isEmpty()) {
                    const auto& ps = spec.report->parameters();
                    for (int i = 0; i < static_cast<int>(ps.size()); ++i)
                        if (ps[i].name.compare(l.parameter, Qt::CaseInsensitive) == 0) sl.subParam = i;
                    if (sl.subParam < 0)
                        throw Error(
                            ErrorCode::ParameterNotFound,
                            QStringLiteral(
                                "The subreport %1 of the report template %2 has no parameter field %3")
                                .arg(spec.name, shortName(origin), l.parameter));
                }
                sb.links.push_back(std::move(sl));
            }
            if (!spec.statement.isEmpty()) {
                static const QRegularExpression param(QStringLiteral("\\{\\?\\s*([^}]+?)\\s*\\}"));
                QString sql;
                int last = 0;
                auto it = param.globalMatch(spec.statement);
                while (it.hasNext()) {
                    const auto m = it.next();
                    sql += spec.statement.mid(last, m.capturedStart() - last) + QLatin1Char('?');
                    last = m.capturedEnd();
                    int idx = -1;
                    const auto& ps = spec.report->parameters();
                    for (int i = 0; i < static_cast<int>(ps.size()); ++i)
                        if (ps[i].name.compare(m.captured(1), Qt::CaseInsensitive) == 0) idx = i;
                    if (idx < 0)
                        throw Error(ErrorCode::ParameterNotFound,
                                    QStringLiteral(
                                        "The statement of subreport %1 in the report template %2 names the "
                                        "parameter field %3, which the subreport lacks")
                                        .arg(spec.name, shortName(origin), m.captured(1)));
                    sb.statementParams.push_back(idx);
                }
                sb.statement = sql + spec.statement.mid(last);
            } else {
                bindSub(sb, origin + QLatin1Char('#') + spec.name, sb.input.rows);
            }
            b->subs.push_back(std::move(sb));
        }
        return b;
    }

    void bindSub(SubBinding& sb, const QString& origin, std::shared_ptr<RowSource> rows) const {
        DocumentInput in = sb.input;
        in.rows = std::move(rows);
        sb.bound = bind(in, origin);
        for (std::size_t i = 0; i < sb.links.size(); ++i) {
            const QString& f = sb.linkSubFields[i];
            if (f.isEmpty()) continue;
            QString body = f.trimmed();
            if (body.startsWith(QLatin1Char('{')) && body.endsWith(QLatin1Char('}')))
                body = body.mid(1, body.size() - 2);
            const QString column =
                body.contains(QLatin1Char('.')) ? body.section(QLatin1Char('.'), -1) : body;
            sb.links[i].subColumn = sb.bound->rows ? sb.bound->rows->findColumn(column.trimmed()) : -1;
            if (sb.links[i].subColumn < 0)
                throw Error(ErrorCode::FieldNotFound,
                            QStringLiteral("The subreport %1 of the report template %2 links on the field "
                                           "%3, which its rows lack")
                                .arg(sb.name, shortName(origin.section(QLatin1Char('#'), 0, 0)), f));
        }
    }

    // ------------------------------------------------------------ preparing

    Value eval(const Bound& b, const Formula& f, Ctx& c, const QString& what) const {
        try {
            return f.evaluate(c);
        } catch (const FormulaError& e) {
            throw Error(ErrorCode::FormulaInvalid, QStringLiteral("%1 in the report template %2 fails: %3")
                                                       .arg(what, shortName(b.origin), e.message()));
        }
    }

    void prepare(Instance& in, std::vector<int> rows) const {
        const Bound& b = *in.b;
        in.order = std::move(rows);
        const int n = in.n();
        const int G = static_cast<int>(b.groupBy.size()), S = static_cast<int>(b.sortBy.size());
        const int K = G + S;
        if (K > 0 && n > 1) {
            std::vector<Value> keys(static_cast<std::size_t>(n) * K);
            for (int p = 0; p < n; ++p) {
                Ctx c(in, in.order[p], now);
                for (int g = 0; g < G; ++g)
                    keys[static_cast<std::size_t>(p) * K + g] =
                        eval(b, b.groupBy[g], c, QStringLiteral("The condition of group %1").arg(g + 1));
                for (int s = 0; s < S; ++s)
                    keys[static_cast<std::size_t>(p) * K + G + s] =
                        eval(b, b.sortBy[s], c, QStringLiteral("Record sort field %1").arg(s + 1));
            }
            std::vector<bool> desc(K);
            for (int g = 0; g < G; ++g)
                desc[g] = b.t->groups()[g].descending;
            for (int s = 0; s < S; ++s)
                desc[G + s] = b.t->sorts()[s].descending;
            std::vector<int> idx(n);
            for (int p = 0; p < n; ++p)
                idx[p] = p;
            std::stable_sort(idx.begin(), idx.end(), [&](int x, int y) {
                for (int k = 0; k < K; ++k) {
                    const int c = Value::compare(keys[static_cast<std::size_t>(x) * K + k],
                                                 keys[static_cast<std::size_t>(y) * K + k]);
                    if (c != 0) return desc[k] ? c > 0 : c < 0;
                }
                return false;
            });
            std::vector<int> order(n);
            for (int p = 0; p < n; ++p)
                order[p] = in.order[idx[p]];
            in.starts.assign(G, {});
            for (int p = 0; p < n; ++p) {
                int changed = G;
                if (p == 0) {
                    changed = 0;
                } else {
                    for (int g = 0; g < G; ++g) {
                        if (Value::compare(keys[static_cast<std::size_t>(idx[p]) * K + g],
                                           keys[static_cast<std::size_t>(idx[p - 1]) * K + g]) != 0) {
                            changed = g;
                            break;
                        }
                    }
                }
                for (int g = changed; g < G; ++g)
                    in.starts[g].push_back(p);
            }
            in.order = std::move(order);
        } else {
            in.starts.assign(G, {});
            if (n > 0)
                for (int g = 0; g < G; ++g)
                    in.starts[g].push_back(0);
        }
        summarise(in);
    }

    void summarise(Instance& in) const {
        const Bound& b = *in.b;
        in.sums.assign(b.summaries.size(), {});
        if (b.summaries.empty()) return;
        const int n = in.n();
        std::vector<Acc> accs(b.summaries.size());
        auto finish = [&](std::size_t s) {
            const Acc& a = accs[s];
            Value v;
            switch (b.summaries[s].op) {
            case SummaryOp::Sum:
                v = !a.any ? Value::number(0) : a.currency ? Value::currency(a.csum) : Value::number(a.dsum);
                break;
            case SummaryOp::Count:
                v = Value::number(a.count);
                break;
            case SummaryOp::Minimum:
                v = a.min;
                break;
            case SummaryOp::Maximum:
                v = a.max;
                break;
            case SummaryOp::Average:
                if (a.count > 0)
                    v = a.currency ? Value::currency(a.csum / vb::Currency::fromUnits(a.count))
                                   : Value::number(a.dsum / a.count);
                break;
            }
            in.sums[s].push_back(v);
            accs[s] = Acc();
        };
        for (int p = 0; p < n; ++p) {
            Ctx c(in, in.order[p], now);
            for (std::size_t s = 0; s < b.summaries.size(); ++s) {
                const SummaryRt& sr = b.summaries[s];
                const Section& sec = b.t->sections()[sr.section];
                const ReportObject& o = sec.objects[sr.object];
                const Value v =
                    eval(b, b.sections[sr.section].objects[sr.object].source, c, objectLabel(sec, o));
                if (v.isNull()) continue;
                Acc& a = accs[s];
                ++a.count;
                if (sr.op == SummaryOp::Sum || sr.op == SummaryOp::Average) {
                    if (!v.isNumeric())
                        throw Error(
                            ErrorCode::FormulaInvalid,
                            QStringLiteral("%1 in the report template %2 adds up values that are not numbers")
                                .arg(objectLabel(sec, o), shortName(b.origin)));
                    if (v.type() != Value::Type::Currency) a.currency = false;
                    a.dsum += v.toDouble();
                    a.csum += v.toCurrency();
                    a.any = true;
                }
                if (a.min.isNull() || Value::compare(v, a.min) < 0) a.min = v;
                if (a.max.isNull() || Value::compare(v, a.max) > 0) a.max = v;
            }
            for (std::size_t s = 0; s < b.summaries.size(); ++s) {
                const int L = b.summaries[s].level;
                if (L == 0) continue;
                if (p + 1 == n || in.startsAt(L, p + 1)) finish(s);
            }
        }
        for (std::size_t s = 0; s < b.summaries.size(); ++s)
            if (b.summaries[s].level == 0) finish(s);
    }

    std::vector<int> allRows(const RowSource* rows) const {
        std::vector<int> r(rows ? rows->rowCount() : 0);
        for (int i = 0; i < static_cast<int>(r.size()); ++i)
            r[i] = i;
        return r;
    }

    // The subreport of a section, prepared for the holding report's row.
    std::shared_ptr<const Instance> subInstance(const Instance& holder, int section, int p) const {
        const auto key = std::make_pair(section, p);
        if (const auto it = subCache.find(key); it != subCache.end()) return it->second;
        const Bound& hb = *holder.b;
        const ReportObject& o = hb.t->sections()[section].objects[hb.sections[section].subObject];
        SubBinding& sb = hb.subs[o.subreport];
        Ctx c(holder, holder.rowAt(p), now);
        std::vector<Value> linkValues;
        for (const SubLink& l : sb.links)
            linkValues.push_back(
                eval(hb, l.main, c, QStringLiteral("The link of subreport %1").arg(sb.name)));
        auto inst = std::make_shared<Instance>();
        std::shared_ptr<RowSource> rows;
        std::vector<Value> params;
        if (!sb.statement.isEmpty()) {
            params = sb.input.parameters;
            params.resize(sb.input.definition->parameters().size());
            for (std::size_t i = 0; i < sb.links.size(); ++i)
                if (sb.links[i].subParam >= 0) params[sb.links[i].subParam] = linkValues[i];
            std::vector<Value> bindValues;
            for (int pi : sb.statementParams)
                bindValues.push_back(params[pi]);
            if (!sb.input.statements)
                throw Error(
                    ErrorCode::DataSourceFailed,
                    QStringLiteral(
                        "The subreport %1 of the report template %2 reads a statement, but the report "
                        "has no connection to run it on")
                        .arg(sb.name, shortName(hb.origin)));
            rows = sb.input.statements->run(sb.statement, bindValues);
            if (!sb.bound) {
                bindSub(sb, hb.origin + QLatin1Char('#') + sb.name, rows);
            } else if (!sb.bound->rows || rows->columnCount() != sb.bound->rows->columnCount()) {
                throw Error(
                    ErrorCode::DataSourceFailed,
                    QStringLiteral(
                        "The statement of subreport %1 gave different columns from one run to the next")
                        .arg(sb.name));
            }
        } else {
            rows = sb.bound->rows;
        }
        inst->b = sb.bound.get();
        inst->rows = rows;
        inst->params = sb.bound->params;
        for (std::size_t i = 0; i < sb.links.size(); ++i)
            if (sb.links[i].subParam >= 0) inst->params[sb.links[i].subParam] = linkValues[i];
        // Rows given up front are narrowed to those whose linked fields match.
        std::vector<int> selected;
        bool filtered = false;
        for (const SubLink& l : sb.links)
            if (l.subColumn >= 0) filtered = true;
        if (filtered && sb.statement.isEmpty()) {
            if (!sb.indexed) {
                for (int r = 0; rows && r < rows->rowCount(); ++r) {
                    QString k;
                    for (const SubLink& l : sb.links)
                        if (l.subColumn >= 0) k += linkKey(rows->value(r, l.subColumn)) + QChar(0x1f);
                    sb.index[k].push_back(r);
                }
                sb.indexed = true;
            }
            QString k;
            for (std::size_t i = 0; i < sb.links.size(); ++i)
                if (sb.links[i].subColumn >= 0) k += linkKey(linkValues[i]) + QChar(0x1f);
            if (const auto it = sb.index.find(k); it != sb.index.end()) selected = it->second;
        } else if (filtered) {
            for (int r = 0; rows && r < rows->rowCount(); ++r) {
                bool ok = true;
                for (std::size_t i = 0; i < sb.links.size(); ++i)
                    if (sb.links[i].subColumn >= 0 &&
                        Value::compare(rows->value(r, sb.links[i].subColumn), linkValues[i]) != 0)
                        ok = false;
                if (ok) selected.push_back(r);
            }
        } else {
            selected = allRows(rows.get());
        }
        prepare(*inst, std::move(selected));
        if (subCache.size() > 64) subCache.clear();
        subCache[key] = inst;
        return inst;
    }

    // ------------------------------------------------------------ the band stream

    bool visible(const Instance& in, int section, int p) const {
        const SectionRt& rt = in.b->sections[section];
        if (rt.suppressed) return false;
        if (rt.suppressIf.isEmpty()) return true;
        Ctx c(in, in.rowAt(p), now);
        const Value v = eval(
            *in.b, rt.suppressIf, c,
            QStringLiteral("The suppression condition of section %1").arg(in.b->t->sections()[section].name));
        return !(v.type() == Value::Type::Boolean && v.toBool());
    }

    void sequence(const Instance& in, int p, std::vector<int>& out) const {
        const Bound& b = *in.b;
        out.clear();
        const int n = in.n();
        if (p < 0) {
            out = b.rh;
            return;
        }
        if (p >= n) {
            out = b.rf;
            return;
        }
        const int G = static_cast<int>(b.gh.size());
        int first = G;
        for (int g = 0; g < G; ++g) {
            if (in.startsAt(g + 1, p)) {
                first = g;
                break;
            }
        }
        for (int g = first; g < G; ++g)
            out.insert(out.end(), b.gh[g].begin(), b.gh[g].end());
        out.insert(out.end(), b.d.begin(), b.d.end());
        int endLevel = G;
        for (int g = 0; g < G; ++g) {
            if (p + 1 == n || in.startsAt(g + 1, p + 1)) {
                endLevel = g;
                break;
            }
        }
        for (int g = G - 1; g >= endLevel; --g)
            out.insert(out.end(), b.gf[g].begin(), b.gf[g].end());
    }

    // Next band of an instance whose sections hold no subreport.
    bool nextPlain(const Instance& in, int& p, int& i, Unit& u) const {
        std::vector<int> local;
        for (;;) {
            sequence(in, p, local);
            if (i >= static_cast<int>(local.size())) {
                if (p >= in.n()) return false;
                ++p;
                i = 0;
                continue;
            }
            const int s = local[i++];
            const Section& sec = in.b->t->sections()[s];
            if (!visible(in, s, p)) continue;
            if (sec.height == 0 && !sec.newPageBefore && !sec.newPageAfter) continue;
            u = Unit();
            u.inst = &in;
            u.section = s;
            u.p = p;
            u.height = sec.height;
            u.holderP = p;
            return true;
        }
    }

    bool next(Cursor& c, Unit& u) const {
        const Instance& in = *mainInst;
        for (;;) {
            sequence(in, c.p, seq);
            if (c.i >= static_cast<int>(seq.size())) {
                if (c.p >= in.n()) return false;
                ++c.p;
                c.i = 0;
                c.part = 0;
                continue;
            }
            const int s = seq[c.i];
            const Section& sec = in.b->t->sections()[s];
            const SectionRt& rt = in.b->sections[s];
            if (c.part == 0 && !visible(in, s, c.p)) {
                ++c.i;
                continue;
            }
            if (rt.subObject < 0) {
                ++c.i;
                if (sec.height == 0 && !sec.newPageBefore && !sec.newPageAfter) continue;
                u = Unit();
                u.inst = &in;
                u.section = s;
                u.p = c.p;
                u.height = sec.height;
                u.holderP = c.p;
                return true;
            }
            const ReportObject& so = sec.objects[rt.subObject];
            if (c.part == 0) {
                c.part = 1;
                c.sp = -1;
                c.si = 0;
                u = Unit();
                u.inst = &in;
                u.section = s;
                u.p = c.p;
                u.part = 1;
                u.height = std::max(0, so.y);
                u.holderP = c.p;
                return true;
            }
            if (c.part == 1) {
                auto sub = subInstance(in, s, c.p);
                if (nextPlain(*sub, c.sp, c.si, u)) {
                    u.keep = sub;
                    u.x = so.x;
                    u.sub = true;
                    u.holderP = c.p;
                    return true;
                }
                c.part = 2;
            }
            // The part below the subreport.
            c.part = 0;
            ++c.i;
            u = Unit();
            u.inst = &in;
            u.section = s;
            u.p = c.p;
            u.part = 2;
            u.height = std::max(0, sec.height - so.y - so.height);
            u.holderP = c.p;
            return true;
        }
    }

    // ------------------------------------------------------------ pages

    int marginLeft() const { return main->t->page().left; }

    PageLayout layoutPage(Cursor& c, int page) const {
        PageLayout pl;
        const Template& t = *main->t;
        const Instance& in = *mainInst;
        const int top = t.page().top;
        // The row the page starts with decides the page header's and footer's conditions.
        {
            Cursor peek = c;
            Unit u;
            pl.firstP =
                next(peek, u) ? std::clamp(u.holderP, 0, std::max(0, in.n() - 1)) : std::max(0, in.n() - 1);
            pl.lastP = pl.firstP;
        }
        int pfHeight = 0;
        for (int s : main->pf)
            if (visible(in, s, pl.firstP)) pfHeight += t.sections()[s].height;
        const int bodyBottom = pageH - t.page().bottom - pfHeight;
        int y = top;
        bool phDone = false, content = false;
        auto placeHeader = [&] {
            for (int s : main->ph) {
                if (!visible(in, s, pl.firstP)) continue;
                Placed pu;
                pu.u.inst = &in;
                pu.u.section = s;
                pu.u.p = pl.firstP;
                pu.u.height = t.sections()[s].height;
                pu.y = y;
                y += pu.u.height;
                pl.header.push_back(pu);
            }
            phDone = true;
        };
        if (page > 0) placeHeader();
        std::pair<int, int> keepChecked(-1, -1);
        for (;;) {
            Cursor save = c;
            Unit u;
            if (!next(c, u)) break;
            const bool inReportHeader = !u.sub && u.p < 0;
            if (!phDone && !inReportHeader) placeHeader();
            const Section& sec = u.inst->b->t->sections()[u.section];
            if (sec.newPageBefore && content && u.part != 2) {
                c = save;
                break;
            }
            if (!u.sub && sec.area == Area::GroupHeader && t.groups()[sec.group - 1].keepTogether &&
                keepChecked != std::make_pair(sec.group, u.p) && content) {
                keepChecked = {sec.group, u.p};
                const int h = groupHeight(save, sec.group, u.p, bodyBottom - top);
                if (h > bodyBottom - y && h <= bodyBottom - top) {
                    c = save;
                    break;
                }
            }
            if (y + u.height > bodyBottom && content) {
                c = save;
                break;
            }
            Placed pu;
            pu.u = u;
            pu.y = y;
            y += u.height;
            pl.body.push_back(pu);
            pl.lastP = std::clamp(u.holderP, 0, std::max(0, in.n() - 1));
            content = true;
            if (sec.newPageAfter && u.part != 1) break;
        }
        if (!phDone) placeHeader();
        int fy = bodyBottom;
        for (int s : main->pf) {
            if (!visible(in, s, pl.firstP)) continue;
            Placed pu;
            pu.u.inst = &in;
            pu.u.section = s;
            pu.u.p = pl.lastP;
            pu.u.height = t.sections()[s].height;
            pu.y = fy;
            fy += pu.u.height;
            pl.footer.push_back(pu);
        }
        return pl;
    }

    // Height of the group of `level` that starts at position p, from cursor c;
    // stops counting once it passes `limit`.
    int groupHeight(Cursor c, int level, int p, int limit) const {
        const Instance& in = *mainInst;
        const auto& st = in.starts[level - 1];
        const auto it = std::upper_bound(st.begin(), st.end(), p);
        const int last = it == st.end() ? in.n() - 1 : *it - 1;
        int h = 0;
        Unit u;
        while (next(c, u)) {
            if (u.holderP > last) break;
            h += u.height;
            if (h > limit) break;
        }
        return h;
    }

    void paginate() {
        pages.clear();
        Cursor c;
        for (int page = 0;; ++page) {
            if (page > 0) {
                Cursor peek = c;
                Unit u;
                if (!next(peek, u)) break;
            }
            pages.push_back(c);
            const Cursor before = c;
            layoutPage(c, page);
            if (c.p == before.p && c.i == before.i && c.part == before.part && c.sp == before.sp &&
                c.si == before.si) {
                // Nothing fitted and nothing moved: the stream is at its end.
                Cursor peek = c;
                Unit u;
                if (!next(peek, u)) break;
                throw Error(ErrorCode::InvalidTemplate,
                            QStringLiteral("The report template %1 cannot be laid out on its page")
                                .arg(shortName(main->origin)));
            }
        }
        if (pages.empty()) pages.push_back(Cursor());
    }

    PageLayout pageLayout(int page) const {
        Cursor c = pages.at(page);
        return layoutPage(c, page);
    }

    // ------------------------------------------------------------ drawing

    const FontEntry& fontFor(const FontSpec& f) const {
        const QString key = f.family + QLatin1Char('|') + QString::number(f.size) + QLatin1Char('|') +
                            QString::number(f.bold) + QString::number(f.italic) +
                            QString::number(f.underline);
        auto it = fonts.find(key);
        if (it != fonts.end()) return **it;
        QFont q(f.family);
        q.setPixelSize(std::max(1, qRound(f.size * 20)));
        q.setBold(f.bold);
        q.setItalic(f.italic);
        q.setUnderline(f.underline);
        q.setHintingPreference(QFont::PreferNoHinting);
        auto e = std::make_shared<FontEntry>(FontEntry{q, QFontMetricsF(q)});
        fonts.insert(key, e);
        return *e;
    }

    struct ObjectVisit {
        const ReportObject* o;
        QRect rect; // page twips
        QString text;
        bool hasText;
    };

    // The objects of a placed band that show, with their texts.
    template <typename F> void visitBand(const Placed& pl, int page, const PageLayout& layout, F&& f) const {
        const Unit& u = pl.u;
        const Instance& in = *u.inst;
        const Bound& b = *in.b;
        const Section& sec = b.t->sections()[u.section];
        const SectionRt& rt = b.sections[u.section];
        int cut = 0, shift = 0;
        if (rt.subObject >= 0) {
            const ReportObject& so = sec.objects[rt.subObject];
            cut = so.y + so.height;
            shift = u.part == 2 ? cut : 0;
        }
        const int row = in.rowAt(u.p);
        Ctx c(in, row, now);
        for (std::size_t oi = 0; oi < sec.objects.size(); ++oi) {
            const ReportObject& o = sec.objects[oi];
            if (o.kind == ReportObject::Kind::Subreport) continue;
            if (rt.subObject >= 0) {
                if (u.part == 1 && o.y >= cut) continue;
                if (u.part == 2 && o.y < cut) continue;
            }
            const ObjectRt& ort = rt.objects[oi];
            if (!ort.suppressIf.isEmpty()) {
                const Value v = eval(
                    b, ort.suppressIf, c,
                    QStringLiteral("The suppression condition of an object in section %1").arg(sec.name));
                if (v.type() == Value::Type::Boolean && v.toBool()) continue;
            }
            ObjectVisit ov;
            ov.o = &o;
            ov.rect = QRect(marginLeft() + u.x + o.x, pl.y + o.y - shift, o.width, o.height);
            ov.hasText = true;
            switch (o.kind) {
            case ReportObject::Kind::Text:
                ov.text = o.text;
                break;
            case ReportObject::Kind::Field:
                ov.text = formatValue(eval(b, ort.source, c, objectLabel(sec, o)), o.format);
                break;
            case ReportObject::Kind::Summary: {
                const SummaryRt& sr = b.summaries[ort.summary];
                const int inst = sr.level == 0 ? 0 : in.instanceOf(sr.level, u.p);
                const auto& vals = in.sums[ort.summary];
                const Value v = inst >= 0 && inst < static_cast<int>(vals.size()) ? vals[inst] : Value();
                ov.text = formatValue(v, o.format);
                break;
            }
            case ReportObject::Kind::Special:
                ov.text = specialText(o, page, u, layout);
                break;
            default:
                ov.hasText = false;
                break;
            }
            f(ov);
        }
    }

    QString specialText(const ReportObject& o, int page, const Unit& u, const PageLayout&) const {
        switch (o.special) {
        case SpecialKind::PageNumber:
            return QString::number(page + 1);
        case SpecialKind::TotalPages:
            return QString::number(pages.size());
        case SpecialKind::PageNofM:
            return QStringLiteral("Page %1 of %2").arg(page + 1).arg(pages.size());
        case SpecialKind::PrintDate:
            return formatValue(Value::date(now.date()),
                               o.format.isEmpty() ? QStringLiteral("MM/dd/yyyy") : o.format);
        case SpecialKind::PrintTime:
            return formatValue(Value::dateTime(now),
                               o.format.isEmpty() ? QStringLiteral("h:mm:ss tt") : o.format);
        case SpecialKind::RecordNumber:
            return QString::number(std::clamp(u.p, 0, std::max(0, u.inst->n() - 1)) + 1);
        }
        return QString();
    }

    template <typename F> void visitPage(int page, F&& f) const {
        const PageLayout layout = pageLayout(page);
        for (const auto* list : {&layout.header, &layout.body, &layout.footer})
            for (const Placed& pl : *list)
                visitBand(pl, page, layout, f);
    }

    void drawObject(QPainter& painter, const ObjectVisit& v) const {
        const ReportObject& o = *v.o;
        const QRect& r = v.rect;
        switch (o.kind) {
        case ReportObject::Kind::Line: {
            if (o.lineWidth <= 0) return;
            painter.setPen(QPen(o.color, o.lineWidth, Qt::SolidLine, Qt::FlatCap));
            painter.drawLine(QPointF(r.x(), r.y()), QPointF(r.x() + o.width, r.y() + o.height));
            return;
        }
        case ReportObject::Kind::Box:
            painter.setPen(o.lineWidth > 0 ? QPen(o.color, o.lineWidth) : QPen(Qt::NoPen));
            painter.setBrush(o.fill.isValid() ? QBrush(o.fill) : QBrush(Qt::NoBrush));
            painter.drawRect(r);
            painter.setBrush(Qt::NoBrush);
            return;
        case ReportObject::Kind::Picture:
            painter.drawImage(QRectF(r), o.image);
            return;
        default:
            break;
        }
        if (v.text.isEmpty()) return;
        const FontEntry& fe = fontFor(o.font);
        painter.setFont(fe.font);
        painter.setPen(o.color);
        if (o.wrap) {
            int flags = Qt::TextWordWrap | Qt::AlignTop;
            flags |= o.align == Align::Right    ? Qt::AlignRight
                     : o.align == Align::Center ? Qt::AlignHCenter
                                                : Qt::AlignLeft;
            painter.drawText(QRectF(r), flags, v.text);
            return;
        }
        // One line, cut to the object's width as the page shows it.
        QString text = v.text;
        const int nl = text.indexOf(QLatin1Char('\n'));
        if (nl >= 0) text.truncate(nl);
        double w = fe.metrics.horizontalAdvance(text);
        if (w > r.width() && r.width() > 0) {
            int lo = 0, hi = text.size();
            while (lo < hi) {
                const int mid = (lo + hi + 1) / 2;
                if (fe.metrics.horizontalAdvance(text.left(mid)) <= r.width())
                    lo = mid;
                else
                    hi = mid - 1;
            }
            text.truncate(lo);
            w = fe.metrics.horizontalAdvance(text);
        }
        double x = r.x();
        if (o.align == Align::Right)
            x = r.x() + r.width() - w;
        else if (o.align == Align::Center)
            x = r.x() + (r.width() - w) / 2;
        painter.drawText(QPointF(x, r.y() + fe.metrics.ascent()), text);
    }
};

} // namespace detail

using namespace detail;

Document::Document()
    : m_engine(std::make_unique<Engine>()) {}
Document::~Document() = default;

std::shared_ptr<Document> Document::create(DocumentInput input) {
    if (!input.definition)
        throw Error(ErrorCode::InvalidArgument, QStringLiteral("No report template was given"));
    std::shared_ptr<Document> doc(new Document());
    Engine& e = *doc->m_engine;
    e.now = input.printTime.isValid() ? input.printTime : QDateTime::currentDateTime();
    e.landscape = input.landscape;
    e.main = e.bind(input, input.definition->origin());
    e.mainInst = std::make_shared<Instance>();
    e.mainInst->b = e.main.get();
    e.mainInst->rows = e.main->rows;
    e.mainInst->params = e.main->params;
    e.prepare(*e.mainInst, e.allRows(e.main->rows.get()));
    const QSizeF pts = input.definition->page().size.size(QPageSize::Point);
    e.pageW = qRound(pts.width() * 20);
    e.pageH = qRound(pts.height() * 20);
    if (e.landscape) std::swap(e.pageW, e.pageH);
    const Template& t = *input.definition;
    if (t.page().left + t.page().right >= e.pageW || t.page().top + t.page().bottom >= e.pageH)
        throw Error(ErrorCode::InvalidTemplate,
                    QStringLiteral("The margins of the report template %1 leave no room on the page")
                        .arg(shortName(t.origin())));
    e.paginate();
    return doc;
}

const QString& Document::templateOrigin() const {
    return m_engine->main->origin;
}
int Document::pageCount() const {
    return static_cast<int>(m_engine->pages.size());
}
QSize Document::pageSizeTwips() const {
    return QSize(m_engine->pageW, m_engine->pageH);
}

QPageLayout Document::pageLayout() const {
    return QPageLayout(m_engine->main->t->page().size,
                       m_engine->landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

void Document::renderPage(QPainter& painter, int page) const {
    if (page < 0 || page >= pageCount())
        throw Error(ErrorCode::InvalidArgument, QStringLiteral("The report has no page %1").arg(page + 1));
    struct Saved {
        QPainter& p;
        explicit Saved(QPainter& painter)
            : p(painter) {
            p.save();
        }
        ~Saved() { p.restore(); }
    } saved(painter);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    m_engine->visitPage(page, [&](const Engine::ObjectVisit& v) { m_engine->drawObject(painter, v); });
}

std::vector<Document::PageText> Document::pageTexts(int page) const {
    std::vector<PageText> out;
    m_engine->visitPage(page, [&](const Engine::ObjectVisit& v) {
        if (v.hasText && !v.text.isEmpty()) out.push_back({v.rect, v.text});
    });
    std::stable_sort(out.begin(), out.end(), [](const PageText& a, const PageText& b) {
        if (a.rect.y() != b.rect.y()) return a.rect.y() < b.rect.y();
        return a.rect.x() < b.rect.x();
    });
    return out;
}

void Document::exportPdf(const QString& path) const {
    // Written beside the target and renamed over it at the end, so a failed export leaves an
    // earlier file whole.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw Error(ErrorCode::ExportFailed,
                    QStringLiteral("The file %1 cannot be written: %2").arg(path, f.errorString()));
    QPdfWriter writer(&f);
    writer.setCreator(QStringLiteral("Corvane"));
    writer.setTitle(QFileInfo(m_engine->main->t->origin()).completeBaseName());
    writer.setResolution(1440); // device units are twips
    writer.setPageLayout(pageLayout());
    QPainter painter;
    if (!painter.begin(&writer))
        throw Error(ErrorCode::ExportFailed, QStringLiteral("The file %1 cannot be written").arg(path));
    try {
        for (int p = 0; p < pageCount(); ++p) {
            if (p > 0) writer.newPage();
            renderPage(painter, p);
        }
    } catch (...) {
        painter.end();
        throw; // the unfinished file goes with f
    }
    if (!painter.end() || !f.commit())
        throw Error(ErrorCode::ExportFailed,
                    QStringLiteral("The file %1 cannot be written: %2").arg(path, f.errorString()));
}

namespace {

void writeAll(QSaveFile& f, const QByteArray& data, const QString& path) {
    if (f.write(data) != data.size())
        throw Error(ErrorCode::ExportFailed,
                    QStringLiteral("The file %1 cannot be written: %2").arg(path, f.errorString()));
}

void openOut(QSaveFile& f, const QString& path) {
    if (!f.open(QIODevice::WriteOnly))
        throw Error(ErrorCode::ExportFailed,
                    QStringLiteral("The file %1 cannot be written: %2").arg(path, f.errorString()));
}

void commit(QSaveFile& f, const QString& path) {
    if (!f.commit())
        throw Error(ErrorCode::ExportFailed,
                    QStringLiteral("The file %1 cannot be written: %2").arg(path, f.errorString()));
}

QString rtfEscape(const QString& s) {
    QString out;
    for (QChar c : s) {
        const ushort u = c.unicode();
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}')) {
            out += QLatin1Char('\\');
            out += c;
        } else if (u == '\t') {
            out += QStringLiteral("\\tab ");
        } else if (u == '\n') {
            out += QStringLiteral("\\line ");
        } else if (u < 0x20) {
            continue;
        } else if (u < 0x80) {
            out += c;
        } else {
            out += QStringLiteral("\\u%1?").arg(static_cast<short>(u));
        }
    }
    return out;
}

} // namespace

void Document::exportDelimited(const QString& path, const DelimitedOptions& options) const {
    const Engine& e = *m_engine;
    QSaveFile f(path);
    openOut(f, path);
    const QString quote(options.quote);
    auto field = [&](const QString& v) -> QString {
        if (v.contains(options.delimiter) || v.contains(options.quote) || v.contains(QLatin1Char('\n')) ||
            v.contains(QLatin1Char('\r')))
            return quote + QString(v).replace(quote, quote + quote) + quote;
        return v;
    };
    QByteArray out;
    PageLayout empty;
    auto line = [&](const Placed& pl) {
        std::vector<std::pair<QRect, QString>> cells;
        e.visitBand(pl, 0, empty, [&](const Engine::ObjectVisit& v) {
            if (v.hasText) cells.emplace_back(v.rect, v.text);
        });
        if (cells.empty()) return;
        std::stable_sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) {
            if (a.first.y() != b.first.y()) return a.first.y() < b.first.y();
            return a.first.x() < b.first.x();
        });
        QStringList parts;
        for (const auto& c : cells)
            parts << field(c.second);
        out += parts.join(options.delimiter).toUtf8() + "\r\n";
        if (out.size() > (1 << 20)) {
            writeAll(f, out, path);
            out.clear();
        }
    };
    // The page header once, then the report's bands in order.
    Cursor c;
    const PageLayout first = e.pageLayout(0);
    bool headerDone = false;
    Unit u;
    while (e.next(c, u)) {
        if (!headerDone && (u.sub || u.p >= 0)) {
            for (const Placed& pl : first.header)
                line(pl);
            headerDone = true;
        }
        Placed pl;
        pl.u = u;
        line(pl);
    }
    if (!headerDone)
        for (const Placed& pl : first.header)
            line(pl);
    writeAll(f, out, path);
    commit(f, path);
}

void Document::exportRichText(const QString& path) const {
    const Engine& e = *m_engine;
    const Template& t = *e.main->t;
    QSaveFile f(path);
    openOut(f, path);
    QString rtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss %1;}}\n")
                      .arg(t.font().family);
    rtf += QStringLiteral("\\paperw%1\\paperh%2\\margl%3\\margr%4\\margt%5\\margb%6%7\n")
               .arg(e.pageW)
               .arg(e.pageH)
               .arg(t.page().left)
               .arg(t.page().right)
               .arg(t.page().top)
               .arg(t.page().bottom)
               .arg(e.landscape ? QStringLiteral("\\landscape") : QString());
    for (int p = 0; p < pageCount(); ++p) {
        if (p > 0) rtf += QStringLiteral("\\page\n");
        const auto texts = pageTexts(p);
        // Texts whose tops lie within a small distance share a line; each goes to a tab stop at its place.
        std::size_t i = 0;
        while (i < texts.size()) {
            std::size_t j = i;
            while (j < texts.size() && texts[j].rect.y() - texts[i].rect.y() < 60)
                ++j;
            std::vector<PageText> line(texts.begin() + i, texts.begin() + j);
            std::stable_sort(line.begin(), line.end(),
                             [](const PageText& a, const PageText& b) { return a.rect.x() < b.rect.x(); });
            rtf += QStringLiteral("\\pard\\plain\\f0\\fs%1").arg(qRound(t.font().size * 2));
            for (const PageText& pt : line)
                if (pt.rect.x() - t.page().left > 0)
                    rtf += QStringLiteral("\\tx%1").arg(pt.rect.x() - t.page().left);
            rtf += QLatin1Char(' ');
            for (const PageText& pt : line) {
                if (pt.rect.x() - t.page().left > 0) rtf += QStringLiteral("\\tab ");
                rtf += rtfEscape(pt.text);
            }
            rtf += QStringLiteral("\\par\n");
            i = j;
        }
    }
    rtf += QStringLiteral("}\n");
    writeAll(f, rtf.toLatin1(), path);
    commit(f, path);
}

} // namespace report
