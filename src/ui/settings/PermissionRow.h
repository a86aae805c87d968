#pragma once

#include "ui/settings/FormPage.h"

class QPushButton;

namespace scrivio {

// What a feature needs of the system: "Allowed" with a green check while it has it, else a button
// that tells how to give it.
class PermissionRow : public FormRow {
    Q_OBJECT
public:
    PermissionRow(const QString& title, const QString& detail, QWidget* parent = nullptr);

    void setGranted(bool granted);
    bool isGranted() const { return m_granted; }
    QPushButton* allowButton() const { return m_allow; }

Q_SIGNALS:
    void allowRequested();

private:
    bool m_granted = false;
    QWidget* m_allowed;
    QPushButton* m_allow;
};

} // namespace scrivio
