#pragma once

#include "ui/settings/FormPage.h"

#include <QStringList>
#include <QWidget>

namespace scrivio {

// A key as it is printed on a keyboard: its name in a small rounded box.
class KeyCap : public QWidget {
    Q_OBJECT
public:
    explicit KeyCap(const QString& text, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};

// A row that explains an action by the keys (or clicks) it takes, 4 points apart.
class KeyHint : public FormRow {
    Q_OBJECT
public:
    KeyHint(const QString& text, const QStringList& keys, QWidget* parent = nullptr);
};

} // namespace scrivio
