#pragma once

#include <QString>

namespace scrivio {

// How the "Save to" row names the screenshot folder: its name, and its path with the home folder
// written as "~" for the tooltip. An empty setting is the Desktop.
struct SaveFolderLabel {
    QString name;
    QString tooltip;

    static SaveFolderLabel of(const QString& stored, const QString& home);
};

} // namespace scrivio
