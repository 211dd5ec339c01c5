#pragma once
// The language's text functions: positions count from 1, a position or length
// out of range raises 5 where the language raises, and the QVariant forms give
// Null for Null (the language's variant forms), the QString forms never see it.

#include "platform/vb/value.h"

#include <QString>
#include <QStringList>
#include <concepts>

namespace vb {

enum CompareMethod {
    vbBinaryCompare = 0, // character codes
    vbTextCompare = 1,   // ignoring case
};

QString Left(const QString& s, qint64 length);
QString Right(const QString& s, qint64 length);
// From position start (1-based) to the end, or `length` characters; a start past
// the end gives "". start < 1 or length < -1 raises 5 (-1 means "to the end").
QString Mid(const QString& s, qint64 start, qint64 length = -1);
qint64 Len(const QString& s);

// Position (1-based) of `find` in `s` from `start`, 0 when it is not there, when
// `s` is empty or start is past its end; an empty `find` gives start. start < 1 raises 5.
qint64 InStr(qint64 start, const QString& s, const QString& find, int compare = vbBinaryCompare);
qint64 InStr(const QString& s, const QString& find, int compare = vbBinaryCompare);
// Searching backwards from `start` (-1: the end); 0 when not found or start is past the end.
qint64 InStrRev(const QString& s, const QString& find, qint64 start = -1, int compare = vbBinaryCompare);
// Replaces up to `count` (-1: all) occurrences; the result begins at `start`, as the language's does.
QString Replace(const QString& s, const QString& find, const QString& with, qint64 start = 1,
                qint64 count = -1, int compare = vbBinaryCompare);

// Trimming removes blanks (character 32) only.
QString Trim(const QString& s);
QString LTrim(const QString& s);
QString RTrim(const QString& s);
QString UCase(const QString& s);
QString LCase(const QString& s);
QString Space(qint64 n);
// n copies of the first character of `c` (an empty `c` raises 5).
QString String(qint64 n, const QString& c);
QString String(qint64 n, QChar c);
// -1, 0 or 1.
int StrComp(const QString& a, const QString& b, int compare = vbBinaryCompare);
// An empty text gives an empty list; an empty delimiter gives the whole text;
// `limit` (-1: none) caps the number of parts, the last holding the rest.
QStringList Split(const QString& s, const QString& delimiter = QStringLiteral(" "), qint64 limit = -1,
                  int compare = vbBinaryCompare);
QString Join(const QStringList& parts, const QString& delimiter = QStringLiteral(" "));

// Variant forms: Null in, Null out.
template <class V>
requires std::same_as<V, QVariant> QVariant Trim(const V& v) {
    return IsNull(v) ? QVariant() : QVariant(Trim(Text(v)));
}
template <class V>
requires std::same_as<V, QVariant> QVariant LTrim(const V& v) {
    return IsNull(v) ? QVariant() : QVariant(LTrim(Text(v)));
}
template <class V>
requires std::same_as<V, QVariant> QVariant RTrim(const V& v) {
    return IsNull(v) ? QVariant() : QVariant(RTrim(Text(v)));
}
template <class V>
requires std::same_as<V, QVariant> QVariant UCase(const V& v) {
    return IsNull(v) ? QVariant() : QVariant(UCase(Text(v)));
}
template <class V>
requires std::same_as<V, QVariant> QVariant LCase(const V& v) {
    return IsNull(v) ? QVariant() : QVariant(LCase(Text(v)));
}
template <class V>
requires std::same_as<V, QVariant> QVariant Left(const V& v, qint64 length) {
    return IsNull(v) ? QVariant() : QVariant(Left(Text(v), length));
}
template <class V>
requires std::same_as<V, QVariant> QVariant Right(const V& v, qint64 length) {
    return IsNull(v) ? QVariant() : QVariant(Right(Text(v), length));
}
template <class V>
requires std::same_as<V, QVariant> QVariant Mid(const V& v, qint64 start, qint64 length = -1) {
    return IsNull(v) ? QVariant() : QVariant(Mid(Text(v), start, length));
}
template <class V>
requires std::same_as<V, QVariant> QVariant Len(const V& v) {
    return IsNull(v) ? QVariant() : QVariant(Len(Text(v)));
}

} // namespace vb
