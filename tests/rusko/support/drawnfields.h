#pragma once
// Whether typed text reaches the drawn form: a field filled after the blank grab changes pixels
// inside its own rectangle of the canvas.

#include <QImage>
#include <QList>
#include <QStringList>
#include <QWidget>

namespace ruskotest {

// The names of the fields whose rectangle on the canvas is the same in both grabs.
inline QStringList undrawnFields(const QImage& blank, const QImage& filled, const QWidget* canvas,
                                 const QList<QWidget*>& fields) {
    QStringList undrawn;
    const QImage before = blank.convertToFormat(QImage::Format_RGB32);
    const QImage after = filled.convertToFormat(QImage::Format_RGB32);
    const qreal ratio = filled.devicePixelRatio();
    for (const QWidget* field : fields) {
        const QRect at(field->mapTo(canvas, QPoint(0, 0)), field->size());
        const QRect pixels =
            QRect(at.topLeft() * ratio, (QSizeF(at.size()) * ratio).toSize()).intersected(after.rect());
        bool changed = false;
        for (int y = pixels.top(); y <= pixels.bottom() && !changed && before.size() == after.size(); ++y)
            for (int x = pixels.left(); x <= pixels.right() && !changed; ++x)
                changed = before.pixel(x, y) != after.pixel(x, y);
        if (!changed) undrawn << field->objectName();
    }
    return undrawn;
}

} // namespace ruskotest
