#pragma once

#include <QString>
#include <QStringList>

namespace scrivio {

// A scripted check of annotation mode on the current display, through its real windows: it draws with
// several tools, types a text, undoes and redoes, opens and closes the toolbar's drawers, collapses and
// expands the bar, and checks items, tool state, window frames and the pixels on the screen; then it
// changes settings through the settings window's own controls. The settings it depends on or changes
// are put back afterwards.
class SelfCheck {
public:
    // Writes report.txt and screenshots into dir.
    explicit SelfCheck(QString dir);

    // Runs every check; 0 when all passed, 1 otherwise.
    int run();

    QString reportPath() const;

private:
    void check(const QString& name, bool ok, const QString& detail = {});
    void checkSettings();
    void writeReport() const;

    QString m_dir;
    QStringList m_lines;
    QStringList m_failures;
};

} // namespace scrivio
