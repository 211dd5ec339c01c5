#pragma once
// A panel shared by two controls with a bar between them that the user drags. The share of the
// first control is kept as a fraction, so it survives the panel's resizing; a drag keeps it
// between 0.1 and 0.9.

#include <QPointer>
#include <QWidget>

namespace fennic {

class SplitPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBarTwips = 80;
    explicit SplitPanel(QWidget* parent = nullptr);

    bool HorizontalSplit() const { return m_horizontal; }
    void SetHorizontalSplit(bool horizontal);
    QWidget* Control1() const { return m_control1; }
    QWidget* Control2() const { return m_control2; }
    void SetControl1(QWidget* control);
    void SetControl2(QWidget* control);
    // The first control's share in per cent (rounded, halves to even).
    int SplitPercent() const;
    void SetSplitPercent(int percent);
    double fraction() const { return m_fraction; }
    QWidget* splitter() const { return m_bar; }

    // Lays the controls and the bar out for the panel's size (twips inside).
    void Layout();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_horizontal = false;
    float m_fraction = 0.5f;
    QPointer<QWidget> m_control1, m_control2;
    QWidget* m_bar;
};

} // namespace fennic
