#pragma once
// Find and Filter criteria, as the platform writes them:
//   Name = 'O''Neil' AND (Amount >= 10.5 OR PostDate < #3/1/2024#) AND Code LIKE 'A*'
// Text compares without regard to case.

#include "platform/ado/backend.h"
#include "platform/ado/recordset.h"

#include <QRegularExpression>

namespace ado {

namespace detail {
// Orders two values: Null first, numbers by value, text without regard to case.
int compareValues(const QVariant& a, const QVariant& b);
} // namespace detail

struct Recordset::Criteria {
    enum class Op { Eq, Ne, Lt, Gt, Le, Ge, Like, IsNull, IsNotNull, And, Or };
    Op op = Op::Eq;
    int column = -1;
    QVariant literal;
    QRegularExpression pattern;
    std::shared_ptr<Criteria> left, right;

    // No criteria (and the reason in error) when the text does not parse or names no field.
    static std::shared_ptr<Criteria> parse(const QString& text, const detail::Store& store, QString* error);
    bool matches(const detail::Store& store, int row) const;
};

// The comparison the sort and the criteria use, for callers in this layer.
using detail::compareValues;

} // namespace ado
