#pragma once
// The outside ordering system's export file: one incident line and its resource orders, "|"
// between fields. The whole file is read and checked before anything reaches the database;
// what comes out are the staging tables' values in their column order.

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>

namespace keystead::import {

// Fields of a resource order, in the file's and the staging table's order.
enum OrderField {
    ImportResID,
    Name,
    AgencyCode,
    RequestNumber,
    HomeUnitCode,
    KindCode,
    KindDesc,
    ContractorName,
    JetPort,
    MobDate,
    RootRequestFlag,
    AgreementNum,
    CatID,
    OrderFieldCount
};

struct ExportFile {
    // ImportIncID, IncidentName, IncidentNumber, IncidentState, StartDate.
    QVariantList incident;
    // One list per order, OrderFieldCount values. An empty field is Null (the flag then 0),
    // a date a QDateTime, the ids qint64; other texts exactly as in the file.
    QList<QVariantList> orders;
};

// Largest file taken, and most orders: the grids count rows in 16 bits.
constexpr qint64 kMaxExportBytes = 32 * 1024 * 1024;
constexpr int kMaxExportOrders = 32767;

// Reads and checks the whole file; false with the message that names what is wrong.
bool ReadExportFile(const QString& path, ExportFile* out, QString* message);
// The same for the file's bytes.
bool ParseExport(const QByteArray& bytes, ExportFile* out, QString* message);

// "1 character", "4 characters": a column's width in the length messages.
QString characters(int count);

// A typed date to m/d/yyyy: six or eight digits get their slashes, four digits (mmdd) this
// year; empty when the text is no date.
QString NormalizeDate(const QString& text, const QDate& today = QDate::currentDate());

} // namespace keystead::import
