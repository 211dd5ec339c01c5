#pragma once
// A row source that refuses new rows whose first field reads "BAD", with the text given.

#include "platform/forms/rowsource.h"

#include <QString>
#include <QVariant>

namespace formstest {

struct RefusingSource : forms::ArrayRowSource {
    using forms::ArrayRowSource::ArrayRowSource;
    int insertRow(const forms::RowValues& values, QString* error) override {
        if (values.count(0) && values.at(0) == QVariant("BAD")) {
            *error = refusal;
            return -1;
        }
        return forms::ArrayRowSource::insertRow(values, error);
    }
    QString refusal = QStringLiteral("refused");
};

} // namespace formstest
