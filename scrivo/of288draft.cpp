// A DRAFT's rows a block of persons at a time: the layout and final column of each block are
// written with its rows read in one transaction.

#include "scrivo/of288draft.h"

#include "corvane/dberror.h"
#include "platform/ado/recordset.h"
#include "platform/ado/transaction.h"
#include "platform/report/adosource.h"
#include "platform/report/error.h"
#include "scrivo/guard.h"
#include "scrivo/invoicequeries.h"
#include "scrivo/invoicesql.h"

#include <algorithm>

namespace scrivo {

namespace {

Of288Selection selectionOf(const RunState& s) {
    if (s.gResourceID > 0) return {Of288Selection::Kind::Resource, s.gResourceID};
    if (s.gPersonID > 0) return {Of288Selection::Kind::Person, s.gPersonID};
    return {};
}

} // namespace

Of288DraftRows::Of288DraftRows(const RunState& s, int firstBlock, int block)
    : m_state(s)
    , m_sel(selectionOf(s))
    , m_final(s.gFinalFlag == QLatin1String("F"))
    , m_persons(SelectionPersons(s, m_sel))
    , m_firstBlock(std::max(1, firstBlock))
    , m_block(std::max(1, block)) {
    // The columns come with the first block, even an empty one.
    m_state.gReport.reset();
    m_state.gReportRS1.reset();
    m_state.gReportRS2.reset();
    m_state.gSubreport = nullptr;
    if (m_persons.empty()) {
        const BoundSql q = Of288Rows(m_state);
        const ado::RecordsetPtr none = invoicesql::Rows(q.sql + QStringLiteral(" LIMIT 0"), q.params);
        for (int i = 0; i < none->Fields().Count(); ++i)
            m_names << none->Fields().Item(i).Name();
        return;
    }
    fetchMore();
}

bool Of288DraftRows::fetchMore() {
    if (complete()) return false;
    const std::size_t count = static_cast<std::size_t>(m_next == 0 ? m_firstBlock : m_block);
    const std::size_t last = std::min(m_persons.size(), m_next + count) - 1;
    Of288Selection block = m_sel;
    block.fromPerson = m_persons[m_next];
    block.toPerson = m_persons[last];
    ado::RecordsetPtr rows;
    try {
        const ado::ConnectionPtr c = State().connection();
        ado::Transaction tx(c);
        if (!tx.ok()) corvane::raiseDbError(c);
        std::vector<Of288Posting> posts = SelectUninvoicedPosts(m_state, block);
        LayOutColumns(posts);
        SaveLayout(posts);
        SetFinalColumn(m_state, block, m_final);
        const BoundSql q = Of288Rows(m_state, block.fromPerson, block.toPerson);
        rows = invoicesql::Rows(q.sql, q.params);
        if (!tx.commit()) corvane::raiseDbError(c);
    } catch (const report::Error&) {
        throw;
    } catch (const std::exception& e) {
        throw report::Error(report::ErrorCode::DataSourceFailed,
                            QStringLiteral("The draft's next persons cannot be read: %1").arg(ErrorText(e)));
    }
    m_next = last + 1;
    if (m_names.isEmpty())
        for (int i = 0; i < rows->Fields().Count(); ++i)
            m_names << rows->Fields().Item(i).Name();
    const int n = static_cast<int>(rows->RecordCount());
    if (n > 0) {
        m_starts.push_back(m_rows);
        m_blocks.push_back(report::recordsetRows(rows));
        m_rows += n;
    }
    return true;
}

report::Value Of288DraftRows::value(int row, int column) const {
    const auto it = std::upper_bound(m_starts.begin(), m_starts.end(), row);
    const std::size_t b = static_cast<std::size_t>(it - m_starts.begin()) - 1;
    return m_blocks[b]->value(row - m_starts[b], column);
}

} // namespace scrivo
