#pragma once

#include <QStringList>
#include <QWidget>

namespace scrivio {

// One choice out of a few, side by side in one rounded box at its natural width; the chosen
// segment is filled with the accent colour. Arrow keys move the choice.
class SegmentedControl : public QWidget {
    Q_OBJECT
public:
    explicit SegmentedControl(QStringList labels, QWidget* parent = nullptr);

    int currentIndex() const { return m_current; }
    // Shows the choice without telling anyone; -1 chooses none.
    void setCurrentIndex(int index);
    QStringList labels() const { return m_labels; }
    // Where a segment is drawn, for tests and for a pointer that should press it.
    QRect segmentRect(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    // The user chose a segment.
    void activated(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void choose(int index);
    QList<int> segmentWidths() const;

    QStringList m_labels;
    int m_current = -1;
};

} // namespace scrivio
