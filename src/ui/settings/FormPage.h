#pragma once

#include "core/settings/ConditionalRows.h"

#include <QList>
#include <QScrollArea>
#include <QString>

#include <functional>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace scrivio {

class AnnotateState;

// One row of a section: a title (with an optional description under it) on the left and its
// controls on the right.
class FormRow : public QWidget {
    Q_OBJECT
public:
    explicit FormRow(const QString& title, const QString& description = {}, QWidget* parent = nullptr);

    // Adds a control at the right end, after the ones added before.
    void addControl(QWidget* control, int spacingBefore = 8);
    void addControlSpacing(int points);
    // Puts a widget beside the title (a key cap after a name), or before it (a symbol).
    void addTitleAccessory(QWidget* accessory, int spacingBefore = 6);
    void addTitleLeading(QWidget* leading, int spacingAfter = 6);
    QLabel* titleLabel() const { return m_title; }
    QString title() const;

private:
    QLabel* m_title = nullptr;
    QHBoxLayout* m_titleLine = nullptr;
    QHBoxLayout* m_controls = nullptr;
};

// The rounded box that holds a section's rows, with a hairline between each two shown rows.
class FormCard : public QWidget {
    Q_OBJECT
public:
    explicit FormCard(QWidget* parent = nullptr);
    void addRow(QWidget* row);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QVBoxLayout* m_rows;
};

// A section of a page: an optional header, the card of rows and an optional footer.
class FormSection : public QWidget {
    Q_OBJECT
public:
    explicit FormSection(const QString& header, QWidget* parent = nullptr);

    template <typename Row> Row* add(Row* row)
    {
        m_card->addRow(row);
        return row;
    }
    // A footer in caption size and the secondary colour.
    QLabel* setFooter(const QString& text);
    // A footer made of widgets (a tip with a key cap).
    void setFooterWidget(QWidget* footer);
    FormCard* card() const { return m_card; }

private:
    QVBoxLayout* m_layout;
    FormCard* m_card;
};

// A settings page: its title over a scrolling column of sections. Controls register how to read
// their value again; the page runs them whenever the settings or the annotation state change, so a
// reset or a change made elsewhere shows at once.
class FormPage : public QScrollArea {
    Q_OBJECT
public:
    explicit FormPage(const QString& title, QWidget* parent = nullptr);

    FormSection* addSection(const QString& header = {});
    // Runs now and after every change of the settings.
    void addRefresher(std::function<void()> refresh);
    // The row shows only while the condition holds.
    void showWhen(QWidget* row, ConditionalRow condition);
    // Refreshes also when the annotation state changes.
    void followState(AnnotateState& state);
    void refresh();

    QString title() const { return m_title; }

private:
    QString m_title;
    QVBoxLayout* m_column;
    QList<std::function<void()>> m_refreshers;
};

// Text in the secondary colour (descriptions, footers), in caption size when asked.
QLabel* secondaryLabel(const QString& text, bool caption, QWidget* parent = nullptr);

} // namespace scrivio
