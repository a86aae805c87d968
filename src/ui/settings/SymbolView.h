#pragma once

#include <QPalette>
#include <QWidget>

namespace scrivio {

// A symbol drawn at the density it is painted at, in a colour taken from the palette each time, so
// it stays sharp on dense displays and follows a change of theme.
class SymbolView : public QWidget {
    Q_OBJECT
public:
    using Tint = QColor (*)(const QPalette&);
    SymbolView(const QString& symbol, double pointSize, Tint tint, QWidget* parent = nullptr);

    QString symbol() const { return m_symbol; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    double m_pointSize;
    Tint m_tint;
};

} // namespace scrivio
