#pragma once

#include "core/annotate/AnnotationModel.h"

#include <QAbstractButton>
#include <QColor>

namespace scrivio {

// A text style to pick: its "Aa" preview in the drawing colour, drawn as the toolbar draws it, on a
// dark box framed in the accent colour while chosen, and the style's name under it.
class TextStyleTile : public QAbstractButton {
    Q_OBJECT
public:
    TextStyleTile(TextStyle style, QWidget* parent = nullptr);

    TextStyle style() const { return m_style; }
    void setPreviewColor(const QColor& color);
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TextStyle m_style;
    QColor m_color = Qt::white;
    bool m_selected = false;
};

} // namespace scrivio
