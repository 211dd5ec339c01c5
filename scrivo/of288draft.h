#pragma once
// The rows of a DRAFT OF-288 read a block of persons at a time: each block's postings are laid
// out and saved, then its form rows read, so the preview opens on the first persons while the
// rest are prepared as its pages are needed.

#include "platform/ado/types.h"
#include "platform/report/rowsource.h"
#include "scrivo/of288prep.h"
#include "scrivo/runstate.h"

#include <vector>

namespace scrivo {

class Of288DraftRows : public report::RowSource {
public:
    // The run's choices as they are now (selection, end date, final flag); the first block is
    // read at once. Persons per block: a small first one, then ones short enough that paging
    // does not wait long on the block being prepared.
    explicit Of288DraftRows(const RunState& s, int firstBlock = 20, int block = 100);

    int columnCount() const override { return static_cast<int>(m_names.size()); }
    QString columnName(int column) const override { return m_names.at(column); }
    int rowCount() const override { return m_rows; }
    report::Value value(int row, int column) const override;
    bool complete() const override { return m_next >= m_persons.size(); }
    bool fetchMore() override;

private:
    RunState m_state;
    Of288Selection m_sel;
    bool m_final;
    std::vector<qint32> m_persons;
    std::size_t m_next = 0;
    int m_firstBlock, m_block;
    QStringList m_names;
    std::vector<std::shared_ptr<report::RowSource>> m_blocks;
    std::vector<int> m_starts; // the first row of each block
    int m_rows = 0;
};

} // namespace scrivo
