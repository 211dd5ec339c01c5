#include "lurrawizard/model.h"

#include <QFile>
#include <QFileInfo>

namespace lurra {

void PTable::setPrimaryKey(const QString& key) {
    m_autoIncrement = key.contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);
    m_primaryKey = m_autoIncrement ? key.mid(key.lastIndexOf(QLatin1Char('=')) + 1) : key;
}

PTable* Model::table(const QString& name) {
    for (PTable& t : tables)
        if (t.tableName().compare(name, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

namespace {

struct TableLine {
    QString table;
    QString key;
    bool hasDot = false;
};

// After the keyword and one separator: the table up to the first ".", then the key part.
TableLine splitLine(const QString& line, qsizetype keywordLength) {
    const QString rest = line.mid(keywordLength + 1);
    const qsizetype dot = rest.indexOf(QLatin1Char('.'));
    if (dot < 0) return {rest.trimmed(), QStringLiteral("<NONE>"), false};
    return {rest.left(dot).trimmed(), rest.mid(dot + 1).trimmed(), true};
}

// Adds the code field list; false with the reason when a name comes twice. `last` is the
// last field text read, empty once the list was read to its end.
bool addCodeFields(const TableLine& t, QList<CodeField>& fields, QString* last, QString* why) {
    const QStringList pieces = t.hasDot ? t.key.split(QLatin1Char('+')) : QStringList{t.key};
    for (const QString& raw : pieces) {
        const QString piece = raw.trimmed();
        *last = piece;
        if (piece.isEmpty()) {
            fields.append({piece});
            last->clear();
            return true;
        }
        for (const CodeField& f : fields)
            if (!f.fieldName.isEmpty() && f.fieldName.compare(piece, Qt::CaseInsensitive) == 0) {
                *why = QStringLiteral("the field is named twice");
                return false;
            }
        fields.append({piece});
    }
    last->clear();
    return true;
}

bool startsWith(const QString& line, const char* word) {
    return line.startsWith(QLatin1String(word), Qt::CaseInsensitive);
}

} // namespace

bool loadInstructions(const QString& path, Model& model, Context& context) {
    bool result = true;
    context.logCheck(QStringLiteral("Loading processing instructions..."));
    if (!QFileInfo(path).isFile()) {
        context.logCheck(QStringLiteral("Unable to find instructions"));
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        context.logCheck(QStringLiteral("Error, reading processing instructions "));
        context.logCheck(QStringLiteral("Error is the file %1 cannot be read (%2). Install the wizard again.")
                             .arg(path, file.errorString()));
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFile::NoError) {
        context.logCheck(QStringLiteral("Error, reading processing instructions "));
        context.logCheck(QStringLiteral("Error is the file %1 cannot be read (%2). Install the wizard again.")
                             .arg(path, file.errorString()));
        return false;
    }
    QString text = QString::fromLatin1(bytes);
    text.replace(QLatin1String("\r\n"), QLatin1String("\r")).replace(QLatin1Char('\n'), QLatin1Char('\r'));
    QString current;
    for (const QString& line : text.split(QLatin1Char('\r'))) {
        if (startsWith(line, "[INCIDENTDELETE]")) break;
        if (line.isEmpty() || line.startsWith(QLatin1Char(';'))) continue;
        if (startsWith(line, "Version")) {
            model.mergeVersion = line.mid(8).trimmed();
        } else if (startsWith(line, "[CoreTables]")) {
        } else if (startsWith(line, "ParentTable")) {
            const TableLine t = splitLine(line, 11);
            context.logCheck(QStringLiteral("- Adding parent table/key object: ") + t.table +
                                 QLatin1Char('.') + t.key,
                             true);
            current = t.table;
            if (model.table(t.table)) {
                context.logCheck(QStringLiteral("Error, adding parent table/key: ") + t.table +
                                 QLatin1Char('.') + t.key + QStringLiteral(" the table is named twice"));
                result = false;
            } else {
                model.tables.append(PTable(t.table, t.key));
            }
        } else if (startsWith(line, "ChildTable")) {
            const TableLine t = splitLine(line, 10);
            context.logCheck(QStringLiteral("- Adding child table/key object: ") + t.table +
                                 QLatin1Char('.') + t.key,
                             true);
            PTable* parent = t.hasDot ? model.table(current) : nullptr;
            if (!parent) {
                context.currentStep = QStringLiteral(" Loading Lurra Table instructions for: ") + t.table;
                context.logCheck(QStringLiteral("Error, adding child table/key: ") + t.table +
                                 QLatin1Char('.') + t.key +
                                 (t.hasDot ? QStringLiteral(" no parent table before it")
                                           : QStringLiteral(" the line names no key column")));
                result = false;
                break;
            }
            parent->children.append({t.table, t.key});
        } else if (startsWith(line, "LUTable")) {
            const TableLine t = splitLine(line, 7);
            context.logCheck(QStringLiteral("- Adding LU table/key object(s): ") + line);
            model.lookUps.append({t.table, {}, {}});
            current = t.table;
            QString last, why;
            if (!addCodeFields(t, model.lookUps.last().codeFields, &last, &why)) {
                context.logCheck(QStringLiteral("Error, adding Lookup table/key: ") + t.table +
                                 QLatin1Char('.') + last + QLatin1Char(' ') + why);
                result = false;
            }
        } else if (startsWith(line, "RefTable")) {
            const TableLine t = splitLine(line, 8);
            context.logCheck(QStringLiteral("- Adding ref table/key object(s): ") + line);
            QString last, why;
            if (model.lookUps.isEmpty()) {
                context.logCheck(QStringLiteral("Error, adding ref table/key: ") + t.table +
                                 QLatin1Char('.') + QStringLiteral(" no lookup table before it"));
                result = false;
            } else {
                LookUp& lu = model.lookUps.last();
                lu.refTables.append({t.table, {}});
                if (!addCodeFields(t, lu.refTables.last().codeFields, &last, &why)) {
                    context.logCheck(QStringLiteral("Error, adding ref table/key: ") + t.table +
                                     QLatin1Char('.') + last + QLatin1Char(' ') + why);
                    result = false;
                }
            }
        }
        if (context.adoErrorFlag) break;
    }
    return result;
}

} // namespace lurra
