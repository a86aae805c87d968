#pragma once

#include <QFont>
#include <QList>
#include <QRectF>
#include <QRegion>
#include <QString>
#include <QWidget>

namespace scrivio {

// The keyboard shortcuts of annotation mode on a dark card: a header, then three columns of
// sections, each row a key chip and what it does. The layout is worked out once, from font metrics
// alone, so the size does not depend on a layout pass or a window being shown.
class CheatSheetView : public QWidget {
    Q_OBJECT
public:
    struct Row {
        QString key;
        QString description;
    };
    struct Section {
        QString title;
        QList<Row> rows;
    };
    using Column = QList<Section>;

    // What the sheet shows, column by column. In-program shortcuts name the keys pressed on Linux.
    static QList<Column> columns();
    static QList<Row> rowsOf(const Column& column);

    // The width every key chip of these rows is given, so that the chips of a column line up.
    static double keyWidth(const QList<Row>& rows);

    explicit CheatSheetView(QWidget* parent = nullptr);

    // The size that fits the card and its transparent margin, in whole points.
    QSize sizeHint() const override;
    // The card, in widget coordinates.
    QRectF card() const;
    // The pixels the card covers, for a window that cannot be translucent.
    QRegion cardRegion() const;

    // The frame each key chip of a column sits in, and the column's whole width.
    double keyFrameWidth(qsizetype column) const;
    double columnWidth(qsizetype column) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    enum class TextRole { title, hint, section, description };
    struct PlacedText {
        QRectF rect;
        QString text;
        TextRole role;
    };
    struct Chip {
        QRectF rect;
        QString text;
    };

    void layOut();
    const QFont& fontOf(TextRole role) const;

    QFont m_titleFont;
    QFont m_hintFont;
    QFont m_sectionFont;
    QFont m_chipFont;
    QFont m_descriptionFont;
    QList<PlacedText> m_texts;
    QList<Chip> m_chips;
    QList<double> m_keyFrameWidths;
    QList<double> m_columnWidths;
    QSizeF m_size;
};

} // namespace scrivio
