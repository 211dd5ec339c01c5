#pragma once
// The texts a label paints while it is shown: what the user sees of a line that a long
// operation on the window's own thread writes before it starts.

#include <QEvent>
#include <QLabel>
#include <QStringList>

namespace testsupport {

class PaintedTexts : public QObject {
public:
    explicit PaintedTexts(QLabel* label)
        : m_label(label) {
        label->installEventFilter(this);
    }
    // Whether a painted text held `part`.
    bool painted(const QString& part) const { return !texts.filter(part).isEmpty(); }
    QStringList texts;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_label && event->type() == QEvent::Paint && m_label->isVisible())
            texts << m_label->text();
        return false;
    }

private:
    QLabel* m_label;
};

} // namespace testsupport
