#pragma once
// The suite's support box: whom to call, when, and where updates come from.

#include <QDialog>
#include <QString>

namespace corvane {

struct SupportInfo {
    QString contact;
    QString hours;
    QString updates;
};

// The support details from the library's settings, neutral texts where none are set.
SupportInfo supportInfo();

class SupportBox : public QDialog {
    Q_OBJECT
public:
    explicit SupportBox(const SupportInfo& info, QWidget* parent = nullptr);
};

} // namespace corvane
