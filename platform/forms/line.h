#pragma once
// A line drawn on a form from X1,Y1 to X2,Y2 (twips, in the parent's coordinates), in a
// colour and a width in pixels. The widget covers the line's bounding box and moves with the
// ends.

#include <QColor>
#include <QWidget>

namespace forms {

class Line : public QWidget {
    Q_OBJECT
public:
    explicit Line(QWidget* parent = nullptr);
    Line(QWidget* parent, int x1, int y1, int x2, int y2);

    int X1() const { return m_x1; }
    int Y1() const { return m_y1; }
    int X2() const { return m_x2; }
    int Y2() const { return m_y2; }
    void setEnds(int x1, int y1, int x2, int y2);
    void setX1(int v) { setEnds(v, m_y1, m_x2, m_y2); }
    void setY1(int v) { setEnds(m_x1, v, m_x2, m_y2); }
    void setX2(int v) { setEnds(m_x1, m_y1, v, m_y2); }
    void setY2(int v) { setEnds(m_x1, m_y1, m_x2, v); }

    QColor borderColor() const { return m_color; }
    void setBorderColor(const QColor& color);
    int borderWidth() const { return m_width; }
    void setBorderWidth(int pixels);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void place();
    int m_x1 = 0, m_y1 = 0, m_x2 = 0, m_y2 = 0;
    QColor m_color = Qt::black;
    int m_width = 1;
};

} // namespace forms
