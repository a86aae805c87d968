#pragma once

#include <QLabel>
#include <QPalette>

namespace scrivio {

// Text in a colour worked out from the palette (a warning's orange, say), again whenever the
// desktop's theme changes.
class ToneLabel : public QLabel {
    Q_OBJECT
public:
    using Tone = QColor (*)(const QPalette&);
    ToneLabel(const QString& text, Tone tone, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyTone();

    Tone m_tone;
};

} // namespace scrivio
