#pragma once

#include "core/settings/SettingsPage.h"

#include <QListWidget>

#include <optional>

namespace scrivio {

// The list of pages on the left of the settings window: the groups with their headers, each page
// with its tinted icon. Headers cannot be chosen; the arrow keys step over them.
class SettingsSidebar : public QListWidget {
    Q_OBJECT
public:
    explicit SettingsSidebar(QWidget* parent = nullptr);

    void selectPage(SettingsPage page);
    std::optional<SettingsPage> selectedPage() const;
    // Where a page's row is, in the list's viewport.
    QRect rowRect(SettingsPage page) const;
    // The header texts, in order.
    QStringList headers() const;

Q_SIGNALS:
    void pageChosen(scrivio::SettingsPage page);

protected:
    void changeEvent(QEvent* event) override;

private:
    QListWidgetItem* itemOf(SettingsPage page) const;
    void applyPalette();
};

} // namespace scrivio
