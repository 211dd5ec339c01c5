/*
 * Binding compiles a template and the program's settings into a Bound; preparing then turns a list
 * of its rows into an Instance with an order, group starts and summary values. Bind works through
 * formulas, groups, sorts and sections, settles how sums are rounded, and then binds the
 * subreports, whose rounding may depend on the holder's. Prepare sorts and finds the group starts
 * before it summarises, because the summaries close on those starts. Extend does the same work
 * block by block for rows that are still arriving, and subInstance does it for a subreport at one
 * row of its holder. Formula failures leave here as report::Error naming the template.
 */
#include "platform/report/binder.h"

#include "platform/report/error.h"
#include "platform/report/textformat.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace report::detail {

namespace {

[[noreturn]] void formulaFail(const Bound& b, const QString& what, const FormulaError& e) {
    QString msg = QStringLiteral("%1 in the report template %2 is not valid: %3")
                      .arg(what, shortName(b.origin), e.message());
    // Positions count from 0 and are shown from 1; a negative position means the error has no
    // place in the text.
    if (e.position() >= 0) msg += QStringLiteral(" (at character %1)").arg(e.position() + 1);
    throw Error(ErrorCode::FormulaInvalid, msg);
}

// Turns names in formula text into the indexes that Ctx later reads by: source columns, template
// formulas and template parameters. An index of -1 means the name is unknown.
class BindScope : public FormulaScope {
public:
    BindScope(const Bound& b)
        : m_b(b) {}
    int resolveField(const QString& table, const QString& column) override {
        // The table name is checked when both the formula and the template give one, so an
        // unqualified field matches on its column alone.
        if (!table.isEmpty() && !m_b.t->tableName().isEmpty() &&
            table.compare(m_b.t->tableName(), Qt::CaseInsensitive) != 0)
            return -1;
        return m_b.rows ? m_b.rows->findColumn(column) : -1;
    }
    int resolveFormula(const QString& name) override {
        // Names are looked up in the template and not in the compiled list, so a formula may refer
        // to one that is compiled after it. The index stays right because bind fills
        // Bound::formulas in template order.
        const auto& fs = m_b.t->formulas();
        for (int i = 0; i < static_cast<int>(fs.size()); ++i)
            if (fs[i].name == name) return i;
        // An exact match wins over one that differs in case, so formulas named "Total" and "total"
        // can both be reached.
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

// Parses the text and resolves its names against what b holds so far, so b's template and rows
// must be set first. Both parse and name errors become a report::Error that starts with `what`.
Formula compile(const Bound& b, const QString& text, const QString& what) {
    try {
        Formula f = Formula::parse(text);
        BindScope scope(b);
        f.bind(scope);
        return f;
    } catch (const FormulaError& e) {
        // Without rows, every field lookup gives -1, so the message adds the likelier cause. The
        // test relies on the wording of the FormulaError message.
        if (!b.rows && e.message().startsWith(QLatin1String("The field")))
            formulaFail(
                b, what,
                FormulaError(e.message() + QStringLiteral(" (the report was given no rows)"), e.position()));
        formulaFail(b, what, e);
    }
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
        // Numbers and currency share one prefix, so 5 as a number and 5 as currency link to each
        // other. Seventeen significant digits keep different doubles apart.
        return QStringLiteral("#") + QString::number(v.toDouble(), 'g', 17);
    case Value::Type::String:
        return QStringLiteral("S") + v.toString().toLower();
    case Value::Type::Date:
    case Value::Type::DateTime:
        // Dates and date-times share a prefix too and are compared to the second, as Qt::ISODate
        // writes no milliseconds.
        return QStringLiteral("D") + v.toDateTime().toString(Qt::ISODate);
    }
    return QString();
}

// Running state of one summary for the group instance being read. The total is kept both as double
// and as currency; the currency one is used while each added value was currency, and a single
// plain number switches the result to the double.
struct Acc {
    bool any = false, currency = true;
    double dsum = 0;
    vb::Currency csum;
    int count = 0;
    Value min, max;
};

// Touches the totals alone. Count, minimum and maximum are kept by the row loop in summarise, so
// sums fed from inner groups do not change them.
void add(Acc& a, const Value& v) {
    if (v.type() != Value::Type::Currency) a.currency = false;
    a.dsum += v.toDouble();
    a.csum += v.toCurrency();
    a.any = true;
}

// Which printed lines each sum adds (see SummaryRt).
void settleSums(Bound& b) {
    const auto& secs = b.t->sections();
    for (std::size_t s = 0; s < b.summaries.size(); ++s) {
        SummaryRt& sr = b.summaries[s];
        const ReportObject& o = secs[sr.section].objects[sr.object];
        // Other operations and sums marked exact keep the defaults and so add the values as they
        // are.
        if (sr.op != SummaryOp::Sum || o.exact) continue;
        for (int d : b.d) {
            // The first printing detail section with a field of the same source decides the
            // format. With two decimals, rows of 1.234 and 1.234 print as 1.23 each and total
            // 2.46, where the unrounded sum 2.468 would print as 2.47.
            if (!sectionPrints(b, d)) continue;
            for (const ReportObject& f : secs[d].objects)
                if (f.kind == ReportObject::Kind::Field && sameSource(f.source, o.source)) {
                    sr.rowsPrinted = true;
                    sr.rowFormat = f.format;
                    break;
                }
            if (sr.rowsPrinted) break;
        }
        if (sr.rowsPrinted) continue;
        // It adds the sums of the same source in a group inside this one: the innermost that
        // prints; when none prints (a category total hides every group), the outermost adding its
        // lines as they print, which are the lines its totals by group print.
        int printing = -1, hidden = -1;
        for (std::size_t t = 0; t < b.summaries.size(); ++t) {
            const SummaryRt& inner = b.summaries[t];
            const ReportObject& io = secs[inner.section].objects[inner.object];
            // A feeder must lie at a strictly deeper level, so feeder links cannot form a circle
            // and a feeder's group has ended by the time its outer sum is finished.
            if (inner.op != SummaryOp::Sum || inner.level <= sr.level || !sameSource(io.source, o.source))
                continue;
            if (sectionPrints(b, inner.section)) {
                // The deepest printing level wins: for a report total over printing sums of groups
                // 1 and 2, group 2 is the feeder. On equal levels the first one found stays.
                if (printing < 0 || inner.level > b.summaries[printing].level) printing = static_cast<int>(t);
            } else if (!io.exact && (hidden < 0 || inner.level < b.summaries[hidden].level)) {
                hidden = static_cast<int>(t);
            }
        }
        // A hidden feeder is taken when this sum's own section prints. With -1 the sum reads the
        // rows itself.
        sr.feeder = printing >= 0 ? printing : sectionPrints(b, sr.section) ? hidden : -1;
    }
    // Reverses the links once all feeders are settled, because summarise pushes a finished sum
    // outwards through `feeds`.
    for (std::size_t s = 0; s < b.summaries.size(); ++s)
        if (b.summaries[s].feeder >= 0)
            b.summaries[b.summaries[s].feeder].feeds.push_back(static_cast<int>(s));
}

// A subreport's sum of its holder's rows with no line of its own beneath it adds the holder's lines
// of the same source, so that a total per code agrees with the code's total above it.
void settleHolderSums(Bound& sub, const Bound& holder) {
    // A plain pointer: the holder owns this subreport through its `subs`, so it outlives it, but
    // it must stay at the same address.
    sub.holder = &holder;
    const auto& secs = sub.t->sections();
    for (SummaryRt& sr : sub.summaries) {
        const ReportObject& o = secs[sr.section].objects[sr.object];
        // Sums that already foot with lines of their own, by rows or by a feeder, are left alone.
        if (sr.op != SummaryOp::Sum || o.exact || sr.rowsPrinted || sr.feeder >= 0) continue;
        for (const SummaryRt& h : holder.summaries) {
            const ReportObject& ho = holder.t->sections()[h.section].objects[h.object];
            if (h.op != SummaryOp::Sum || ho.exact || !sameSource(ho.source, o.source)) continue;
            // The holder prints the rows themselves, so the subreport rounds each row the same
            // way. This overrides a holder level picked earlier in the loop, hence the reset to 0.
            if (h.rowsPrinted) {
                sr.rowsPrinted = true;
                sr.rowFormat = h.rowFormat;
                sr.holderLevel = 0;
                break;
            }
            // Otherwise the deepest printing group of the holder is used. Starting from 0 leaves
            // out the holder's report totals, so a holderLevel of 0 means that no group was found.
            if (sectionPrints(holder, h.section) && h.level > sr.holderLevel) {
                sr.holderLevel = h.level;
                sr.holderFormat = ho.format;
            }
        }
    }
}

} // namespace

// The index serves both the bound sections and the template's, which bind keeps in the same order.
// A section of zero height counts as not printing.
bool sectionPrints(const Bound& b, int section) {
    return !b.sections[section].suppressed && b.t->sections()[section].height > 0;
}

// Compares the texts, not their meaning: "{T.Amount}" equals "{ t.amount }", but "a+b" differs
// from "b+a".
bool sameSource(const QString& a, const QString& b) {
    const auto bare = [](const QString& t) {
        QString out;
        for (QChar c : t)
            if (!c.isSpace()) out += c.toLower();
        return out;
    };
    return bare(a) == bare(b);
}

// Drops the folders and keeps everything from the first "#": "/forms/a.rpt#Lines" becomes
// "a.rpt#Lines", and a nested "#Lines#Notes" stays whole.
QString shortName(const QString& origin) {
    const int hash = origin.indexOf(QLatin1Char('#'));
    const QString file = hash >= 0 ? origin.left(hash) : origin;
    return QFileInfo(file).fileName() + (hash >= 0 ? origin.mid(hash) : QString());
}

QString objectLabel(const Section& s, const ReportObject& o) {
    const QString kind =
        o.kind == ReportObject::Kind::Summary ? QStringLiteral("The summary") : QStringLiteral("The field");
    const QString name = o.name.isEmpty() ? o.source : o.name;
    return QStringLiteral("%1 %2 in section %3").arg(kind, name, s.name);
}

Value evaluate(const Bound& b, const Formula& f, Ctx& c, const QString& what) {
    try {
        return f.evaluate(c);
    } catch (const FormulaError& e) {
        throw Error(ErrorCode::FormulaInvalid, QStringLiteral("%1 in the report template %2 fails: %3")
                                                   .arg(what, shortName(b.origin), e.message()));
    }
}

std::unique_ptr<Bound> Binder::bind(const DocumentInput& in, const QString& origin) const {
    auto b = std::make_unique<Bound>();
    b->t = in.definition;
    b->origin = origin;
    b->rows = in.rows;
    const Template& t = *b->t;
    // The program's values are fitted to the template's parameter count, so each parameter index
    // is valid. A null value takes the default, even when the program passed the null itself.
    b->params = in.parameters;
    b->params.resize(t.parameters().size());
    for (std::size_t i = 0; i < t.parameters().size(); ++i)
        if (b->params[i].isNull()) b->params[i] = t.parameters()[i].defaultValue;
    for (std::size_t i = 0; i < t.formulas().size(); ++i) {
        // A program may replace the first few formula texts; those past the end of its list keep
        // the template's text. Suppression flags below work the same way.
        const QString text = i < in.formulaTexts.size() ? in.formulaTexts[i] : t.formulas()[i].text;
        b->formulas.push_back(
            compile(*b, text, QStringLiteral("The formula {@%1}").arg(t.formulas()[i].name)));
    }
    for (std::size_t g = 0; g < t.groups().size(); ++g)
        b->groupBy.push_back(
            compile(*b, t.groups()[g].on, QStringLiteral("The condition of group %1").arg(g + 1)));
    for (std::size_t s = 0; s < t.sorts().size(); ++s)
        b->sortBy.push_back(compile(*b, t.sorts()[s].on, QStringLiteral("Record sort field %1").arg(s + 1)));
    const int groups = static_cast<int>(t.groups().size());
    b->gh.resize(groups);
    b->gf.resize(groups);
    for (std::size_t si = 0; si < t.sections().size(); ++si) {
        const Section& s = t.sections()[si];
        SectionRt rt;
        rt.suppressed = si < in.suppressed.size() ? in.suppressed[si] : s.suppress;
        rt.suppressIf =
            compile(*b, s.suppressIf, QStringLiteral("The suppression condition of section %1").arg(s.name));
        for (std::size_t oi = 0; oi < s.objects.size(); ++oi) {
            const ReportObject& o = s.objects[oi];
            ObjectRt ort;
            // Other kinds of object keep an empty source formula, which must not be relied on for
            // a value.
            if (o.kind == ReportObject::Kind::Field || o.kind == ReportObject::Kind::Summary)
                ort.source = compile(*b, o.source, objectLabel(s, o));
            ort.suppressIf =
                compile(*b, o.suppressIf,
                        QStringLiteral("The suppression condition of an object in section %1").arg(s.name));
            if (o.kind == ReportObject::Kind::Summary) {
                SummaryRt sr;
                sr.section = static_cast<int>(si);
                sr.object = static_cast<int>(oi);
                // A summary without a group of its own totals the group of the section it stands
                // in.
                sr.level = o.summaryGroup >= 0 ? o.summaryGroup : s.group;
                sr.op = o.op;
                ort.summary = static_cast<int>(b->summaries.size());
                b->summaries.push_back(sr);
            }
            if (o.kind == ReportObject::Kind::Subreport) rt.subObject = static_cast<int>(oi);
            if (o.grow && o.kind == ReportObject::Kind::Field) rt.grows = true;
            rt.objects.push_back(std::move(ort));
        }
        // A section with a subreport does not grow by its fields, whichever object came first.
        if (rt.subObject >= 0) rt.grows = false;
        b->sections.push_back(std::move(rt));
        switch (s.area) {
        case Area::ReportHeader:
            b->rh.push_back(static_cast<int>(si));
            break;
        case Area::PageHeader:
            b->ph.push_back(static_cast<int>(si));
            break;
        case Area::GroupHeader:
            // Section groups count from 1 while the lists count from 0.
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
    // Needs all sections, summaries and the detail list, and must run before the subreports are
    // bound, since settleHolderSums reads what it decided.
    settleSums(*b);
    for (std::size_t k = 0; k < t.subreports().size(); ++k) {
        const SubreportSpec& spec = t.subreports()[k];
        SubBinding sb;
        sb.name = spec.name;
        sb.input = k < in.subreports.size() ? in.subreports[k] : DocumentInput{};
        // Where the program gave no definition or connection for the subreport, the template's own
        // report and the holder's connection are used.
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
                // A parameter that is named but not found is an error here, at bind time; a link
                // without a parameter keeps -1 and filters by its field alone.
                if (sl.subParam < 0)
                    throw Error(
                        ErrorCode::ParameterNotFound,
                        QStringLiteral("The subreport %1 of the report template %2 has no parameter field %3")
                            .arg(spec.name, shortName(origin), l.parameter));
            }
            sb.links.push_back(std::move(sl));
        }
        if (!spec.statement.isEmpty()) {
            // Finds {?Name} and leaves out blanks around the name. "where a = {?Id} and b = {? Day
            // }" becomes "where a = ? and b = ?", with the indexes of Id and Day in
            // statementParams in that order. A parameter named twice is listed twice, once for
            // each "?".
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
                    throw Error(
                        ErrorCode::ParameterNotFound,
                        QStringLiteral("The statement of subreport %1 in the report template %2 names the "
                                       "parameter field %3, which the subreport lacks")
                            .arg(spec.name, shortName(origin), m.captured(1)));
                sb.statementParams.push_back(idx);
            }
            // A statement-fed subreport is not bound here: its columns are known only after a run,
            // so `bound` stays null until subInstance has run the statement.
            sb.statement = sql + spec.statement.mid(last);
        } else if (spec.holderRows) {
            // The subreport gets the holder's own row source, so a row number means the same row
            // in both. Summarise relies on this when it evaluates the holder's groups for a
            // subreport's row.
            bindSub(sb, origin + QLatin1Char('#') + spec.name, in.rows);
            settleHolderSums(*sb.bound, *b);
        } else {
            bindSub(sb, origin + QLatin1Char('#') + spec.name, sb.input.rows);
        }
        b->subs.push_back(std::move(sb));
    }
    return b;
}

void Binder::bindSub(SubBinding& sb, const QString& origin, std::shared_ptr<RowSource> rows) const {
    // A copy, so the rows of one run do not end up in the stored input.
    DocumentInput in = sb.input;
    in.rows = std::move(rows);
    sb.bound = bind(in, origin);
    for (std::size_t i = 0; i < sb.links.size(); ++i) {
        const QString& f = sb.linkSubFields[i];
        // A link without a field only sets a parameter and does not filter rows.
        if (f.isEmpty()) continue;
        // The braces and the table name are dropped: "{Orders.Code}" is looked up as "Code".
        QString body = f.trimmed();
        if (body.startsWith(QLatin1Char('{')) && body.endsWith(QLatin1Char('}')))
            body = body.mid(1, body.size() - 2);
        const QString column = body.contains(QLatin1Char('.')) ? body.section(QLatin1Char('.'), -1) : body;
        sb.links[i].subColumn = sb.bound->rows ? sb.bound->rows->findColumn(column.trimmed()) : -1;
        // A subreport that has no rows at all fails here too, as no column can be found.
        if (sb.links[i].subColumn < 0)
            throw Error(ErrorCode::FieldNotFound,
                        QStringLiteral("The subreport %1 of the report template %2 links on the field "
                                       "%3, which its rows lack")
                            .arg(sb.name, shortName(origin.section(QLatin1Char('#'), 0, 0)), f));
    }
}

// Sorts by the group conditions first and the record sort fields after them, so the rows of a
// group lie together. The instance needs its bound report, row source and parameters set
// beforehand, because the keys are evaluated through it.
void Binder::prepare(Instance& in, std::vector<int> rows) const {
    const Bound& b = *in.b;
    in.order = std::move(rows);
    const int n = in.n();
    const int G = static_cast<int>(b.groupBy.size()), S = static_cast<int>(b.sortBy.size());
    const int K = G + S;
    if (K > 0 && n > 1) {
        // One flat table of n by K keys, evaluated once per row and not at each comparison. Row
        // p's key k is at p * K + k, where p is the position before sorting.
        std::vector<Value> keys(static_cast<std::size_t>(n) * K);
        for (int p = 0; p < n; ++p) {
            Ctx c(in, in.order[p], now);
            for (int g = 0; g < G; ++g)
                keys[static_cast<std::size_t>(p) * K + g] =
                    evaluate(b, b.groupBy[g], c, QStringLiteral("The condition of group %1").arg(g + 1));
            for (int s = 0; s < S; ++s)
                keys[static_cast<std::size_t>(p) * K + G + s] =
                    evaluate(b, b.sortBy[s], c, QStringLiteral("Record sort field %1").arg(s + 1));
        }
        std::vector<bool> desc(K);
        for (int g = 0; g < G; ++g)
            desc[g] = b.t->groups()[g].descending;
        for (int s = 0; s < S; ++s)
            desc[G + s] = b.t->sorts()[s].descending;
        std::vector<int> idx(n);
        for (int p = 0; p < n; ++p)
            idx[p] = p;
        // The first key that differs decides, and a descending key turns the result round. Equal
        // rows give false both ways, so the stable sort leaves them in the order they came.
        const auto before = [&](int x, int y) {
            for (int k = 0; k < K; ++k) {
                const int c = Value::compare(keys[static_cast<std::size_t>(x) * K + k],
                                             keys[static_cast<std::size_t>(y) * K + k]);
                if (c != 0) return desc[k] ? c > 0 : c < 0;
            }
            return false;
        };
        // Rows the statement gave in the report's order need one pass, not a sort.
        if (!std::is_sorted(idx.begin(), idx.end(), before)) std::stable_sort(idx.begin(), idx.end(), before);
        std::vector<int> order(n);
        for (int p = 0; p < n; ++p)
            order[p] = in.order[idx[p]];
        in.starts.assign(G, {});
        for (int p = 0; p < n; ++p) {
            // The outermost group whose key changes also restarts all groups inside it. Sorted
            // keys (A,1), (A,2), (B,2) give starts {0, 2} for group 1 and {0, 1, 2} for group 2,
            // although the second key is the same in the last two rows.
            int changed = G;
            if (p == 0) {
                changed = 0;
            } else {
                for (int g = 0; g < G; ++g) {
                    // The keys still stand in their old places, so both positions go through idx.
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
        // Replaced last, since the old order is needed to build the new one.
        in.order = std::move(order);
    } else {
        // With one row, or nothing to sort by, the rows stay as given. One row starts every group;
        // no rows start none, and instanceOf then gives -1.
        in.starts.assign(G, {});
        if (n > 0)
            for (int g = 0; g < G; ++g)
                in.starts[g].push_back(0);
    }
    summarise(in);
}

// Reads the rows once in report order and appends a value to a summary's list each time an
// instance of its level ends. The n-th value therefore belongs to the n-th group start, which is
// the number instanceOf gives.
void Binder::summarise(Instance& in) const {
    const Bound& b = *in.b;
    in.sums.assign(b.summaries.size(), {});
    if (b.summaries.empty()) return;
    const int n = in.n();
    std::vector<Acc> accs(b.summaries.size());
    // Per sum over the holder's lines: each line's rows, by the holder's group values.
    std::vector<std::map<QString, Acc>> lines(b.summaries.size());
    std::unique_ptr<Instance> holder;
    if (b.holder) {
        // Just enough of an instance for Ctx to evaluate the holder's group conditions on a row;
        // its order and starts stay empty.
        holder = std::make_unique<Instance>();
        holder->b = b.holder;
        holder->rows = in.rows;
        holder->params = b.holder->params;
    }
    const auto sumOf = [](const Acc& a) {
        return !a.any ? Value::number(0) : a.currency ? Value::currency(a.csum) : Value::number(a.dsum);
    };
    // Closes one instance of a summary: stores its value, clears the accumulator for the next
    // instance and passes a sum on to the outer sums it feeds.
    auto finish = [&](std::size_t s) {
        Acc& a = accs[s];
        const SummaryRt& sr = b.summaries[s];
        // Each holder line is totalled first and rounded afterwards, as the holder prints it.
        // Rounding the rows instead could give another total.
        for (const auto& [key, line] : lines[s])
            add(a, printedNumber(sumOf(line), sr.holderFormat));
        lines[s].clear();
        Value v;
        switch (sr.op) {
        case SummaryOp::Sum:
            v = sumOf(a);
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
            // Without a non-null value the average stays null, while a sum gives 0 and a count 0.
            if (a.count > 0)
                v = a.currency ? Value::currency(a.csum / vb::Currency::fromUnits(a.count))
                               : Value::number(a.dsum / a.count);
            break;
        }
        in.sums[s].push_back(v);
        accs[s] = Acc();
        // The sums it is a printed line of add it as it prints.
        if (v.isNull() || sr.feeds.empty()) return;
        // The outer sums get the value as it prints, while the unrounded value is the one stored.
        const Value printed = printedNumber(v, b.t->sections()[sr.section].objects[sr.object].format);
        for (int outer : sr.feeds)
            add(accs[outer], printed);
    };
    for (int p = 0; p < n; ++p) {
        Ctx c(in, in.order[p], now);
        for (std::size_t s = 0; s < b.summaries.size(); ++s) {
            const SummaryRt& sr = b.summaries[s];
            // A fed sum takes nothing from the rows; its values come from the inner sum's finish.
            if (sr.feeder >= 0) continue;
            const Section& sec = b.t->sections()[sr.section];
            const ReportObject& o = sec.objects[sr.object];
            Value v = evaluate(b, b.sections[sr.section].objects[sr.object].source, c, objectLabel(sec, o));
            // Nulls are left out of every operation: the average of 10, null and 20 is 15.
            if (v.isNull()) continue;
            Acc& a = accs[s];
            ++a.count;
            if (sr.op == SummaryOp::Sum || sr.op == SummaryOp::Average) {
                // Counts, minimums and maximums accept any type, so the check is for sums and
                // averages.
                if (!v.isNumeric())
                    throw Error(
                        ErrorCode::FormulaInvalid,
                        QStringLiteral("%1 in the report template %2 adds up values that are not numbers")
                            .arg(objectLabel(sec, o), shortName(b.origin)));
                if (sr.holderLevel > 0) {
                    Ctx hc(*holder, in.order[p], now);
                    QString key;
                    // The key joins the holder's group values from the outermost in, each closed
                    // by a separator so that neighbouring values cannot run together. Group values
                    // "A" and 5 give "Sa", separator, "#5", separator.
                    for (int g = 0; g < sr.holderLevel; ++g)
                        key += linkKey(evaluate(*b.holder, b.holder->groupBy[g], hc,
                                                QStringLiteral("The condition of group %1").arg(g + 1))) +
                               QLatin1Char('\x1f');
                    add(lines[s][key], v);
                } else {
                    add(a, sr.rowsPrinted ? printedNumber(v, sr.rowFormat) : v);
                }
            }
            if (a.min.isNull() || Value::compare(v, a.min) < 0) a.min = v;
            if (a.max.isNull() || Value::compare(v, a.max) > 0) a.max = v;
        }
        // Inner groups end first: their sums are lines of the outer ones.
        for (int L = static_cast<int>(in.starts.size()); L >= 1; --L) {
            // A group ends at the last row or where the next position starts a new instance of its
            // level.
            if (p + 1 != n && !in.startsAt(L, p + 1)) continue;
            for (std::size_t s = 0; s < b.summaries.size(); ++s)
                if (b.summaries[s].level == L) finish(s);
        }
    }
    // Report totals are finished once, after all rows and even when there are none, so an empty
    // report still has a count of 0.
    for (std::size_t s = 0; s < b.summaries.size(); ++s)
        if (b.summaries[s].level == 0) finish(s);
}

std::vector<int> Binder::allRows(const RowSource* rows) {
    std::vector<int> r(rows ? rows->rowCount() : 0);
    for (int i = 0; i < static_cast<int>(r.size()); ++i)
        r[i] = i;
    return r;
}

// Extend appends the summaries of each block, which works for groups that are whole within a block
// but not for one total over all blocks.
bool Binder::canGrow(const Bound& b) {
    for (const SummaryRt& s : b.summaries)
        if (s.level == 0) return false;
    for (const SubreportSpec& s : b.t->subreports())
        if (s.holderRows) return false;
    return true;
}

// Takes a row number of the source, not a position in the order, and needs at least one group.
Value Binder::firstGroupKey(const Instance& in, int row) const {
    Ctx c(in, row, now);
    return evaluate(*in.b, in.b->groupBy[0], c, QStringLiteral("The condition of group 1"));
}

bool Binder::extend(Instance& in) const {
    const Bound& b = *in.b;
    RowSource& rows = *in.rows;
    // The instance holds exactly the source's first `from` rows, so the count is also the next row
    // to take. It must have been through prepare before, if only with no rows, so that its lists
    // of starts and sums have their sizes.
    const int from = in.n();
    const int G = static_cast<int>(b.groupBy.size());
    int to = from;
    for (;;) {
        const int have = rows.rowCount();
        if (rows.complete()) {
            to = have;
            break;
        }
        if (G == 0 && have > from) {
            to = have;
            break;
        }
        // A group's end shows only when a row of another group follows, so at least two new rows
        // are needed.
        if (G > 0 && have > from + 1) {
            // The last group of the first level may go on in the next block.
            int last = have - 1;
            const Value tail = firstGroupKey(in, last);
            // Walks back to the start of the last group. If new rows 10 to 14 have the keys A A B
            // B B, last stops at 12: rows 10 and 11 are taken and 12 to 14 wait for the next call.
            while (last > from && Value::compare(firstGroupKey(in, last - 1), tail) == 0)
                --last;
            // If all the new rows are one group, nothing can be released yet and another block is
            // read.
            if (last > from) {
                to = last;
                break;
            }
        }
        // The source has no more to give, so the last group counts as ended.
        if (!rows.fetchMore()) {
            to = rows.rowCount();
            break;
        }
    }
    if (to <= from) return false;
    // The block is prepared as an instance of its own: it is sorted only within itself, and its
    // positions start at 0.
    Instance part;
    part.b = in.b;
    part.rows = in.rows;
    part.params = in.params;
    std::vector<int> range(static_cast<std::size_t>(to - from));
    for (int i = 0; i < to - from; ++i)
        range[i] = from + i;
    prepare(part, std::move(range));
    // Groups and summaries are whole only when each block starts after the one before.
    if (from > 0) {
        bool inOrder = true;
        if (G > 0) {
            // The last row laid out is compared with the first of the new block. Equal keys fail
            // as well, since the group would then be split into two instances.
            const int c =
                Value::compare(firstGroupKey(in, in.order.back()), firstGroupKey(in, part.order.front()));
            inOrder = b.t->groups()[0].descending ? c > 0 : c < 0;
        } else {
            // Without groups, the first sort field that differs decides, and rows equal in all
            // fields are in order.
            for (std::size_t k = 0; k < b.sortBy.size(); ++k) {
                Ctx last(in, in.order.back(), now), first(in, part.order.front(), now);
                const QString what = QStringLiteral("Record sort field %1").arg(k + 1);
                const int c = Value::compare(evaluate(b, b.sortBy[k], last, what),
                                             evaluate(b, b.sortBy[k], first, what));
                if (c == 0) continue;
                inOrder = b.t->sorts()[k].descending ? c > 0 : c < 0;
                break;
            }
        }
        if (!inOrder)
            throw Error(ErrorCode::DataSourceFailed,
                        QStringLiteral("The rows of the report template %1 came out of the report's order")
                            .arg(shortName(b.origin)));
    }
    // Block positions are moved behind the rows already held: starts {0, 2} with `from` at 10
    // become {10, 12}. The sums are appended in the same sequence, so they still match the starts.
    for (int g = 0; g < G; ++g)
        for (int p : part.starts[g])
            in.starts[g].push_back(p + from);
    in.order.insert(in.order.end(), part.order.begin(), part.order.end());
    for (std::size_t s = 0; s < b.summaries.size(); ++s)
        in.sums[s].insert(in.sums[s].end(), part.sums[s].begin(), part.sums[s].end());
    return true;
}

// Gives the subreport prepared for position p of the holder: evaluates the links on that row, gets
// the rows by a statement or from those given up front, narrows them and prepares the result.
std::shared_ptr<const Instance> Binder::subInstance(const Instance& holder, int section, int p) const {
    const auto key = std::make_pair(section, p);
    if (const auto it = subCache.find(key); it != subCache.end()) return it->second;
    const Bound& hb = *holder.b;
    const ReportObject& o = hb.t->sections()[section].objects[hb.sections[section].subObject];
    SubBinding& sb = hb.subs[o.subreport];
    // With no rows in the holder, rowAt gives -1 and the fields in the link expressions read as
    // null.
    Ctx c(holder, holder.rowAt(p), now);
    std::vector<Value> linkValues;
    for (const SubLink& l : sb.links)
        linkValues.push_back(
            evaluate(hb, l.main, c, QStringLiteral("The link of subreport %1").arg(sb.name)));
    auto inst = std::make_shared<Instance>();
    std::shared_ptr<RowSource> rows;
    std::vector<Value> params;
    if (!sb.statement.isEmpty()) {
        params = sb.input.parameters;
        params.resize(sb.input.definition->parameters().size());
        // Link values replace those the program set for the same parameters, and must be in place
        // before the bind values are picked.
        for (std::size_t i = 0; i < sb.links.size(); ++i)
            if (sb.links[i].subParam >= 0) params[sb.links[i].subParam] = linkValues[i];
        std::vector<Value> bindValues;
        for (int pi : sb.statementParams)
            bindValues.push_back(params[pi]);
        if (!sb.input.statements)
            throw Error(
                ErrorCode::DataSourceFailed,
                QStringLiteral("The subreport %1 of the report template %2 reads a statement, but the report "
                               "has no connection to run it on")
                    .arg(sb.name, shortName(hb.origin)));
        rows = sb.input.statements->run(sb.statement, bindValues);
        // The first run supplies the columns that field names are resolved to. Later runs reuse
        // those column indexes, so a result with another number of columns is refused.
        if (!sb.bound) {
            bindSub(sb, hb.origin + QLatin1Char('#') + sb.name, rows);
        } else if (!sb.bound->rows || rows->columnCount() != sb.bound->rows->columnCount()) {
            throw Error(ErrorCode::DataSourceFailed,
                        QStringLiteral(
                            "The statement of subreport %1 gave different columns from one run to the next")
                            .arg(sb.name));
        }
    } else {
        rows = sb.bound->rows;
    }
    // A plain pointer into the holder's bound report, so the instance may not be used after that
    // report is gone.
    inst->b = sb.bound.get();
    inst->rows = rows;
    // Starts from the bound parameters, which have their defaults filled in, and then sets the
    // linked ones for this row.
    inst->params = sb.bound->params;
    for (std::size_t i = 0; i < sb.links.size(); ++i)
        if (sb.links[i].subParam >= 0) inst->params[sb.links[i].subParam] = linkValues[i];
    // Rows given up front are narrowed to those whose linked fields match.
    std::vector<int> selected;
    bool filtered = false;
    for (const SubLink& l : sb.links)
        if (l.subColumn >= 0) filtered = true;
    if (filtered && sb.statement.isEmpty()) {
        // Rows given up front are the same for every holder row, so they are indexed once on first
        // need. After that each holder row costs one lookup, and a key that is not found leaves
        // the subreport empty.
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
        // A statement gives new rows on each run, so an index would not last; the rows are
        // compared with the link values directly, and all linked fields must match.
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
    // The cache is emptied as a whole once it holds more than 64 instances. Callers share
    // ownership of what they were given, so their instances stay valid.
    if (subCache.size() > 64) subCache.clear();
    subCache[key] = inst;
    return inst;
}

} // namespace report::detail
