/*
 * Builds a row with two controls in the same place: a green check labelled "Allowed", and an
 * "Allow…" button. setGranted shows exactly one of them, and a press on the button is passed on as
 * allowRequested.
 */
#include "ui/settings/PermissionRow.h"

#include "ui/settings/SettingsLook.h"
#include "ui/settings/SymbolView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace scrivio {

PermissionRow::PermissionRow(const QString& title, const QString& detail, QWidget* parent)
    : FormRow(title, detail, parent), m_allowed(new QWidget(this)),
      m_allow(new QPushButton(QStringLiteral("Allow…"), this))
{
    auto* allowed = new QHBoxLayout(m_allowed);
    // Zero margins keep the check and its label flush with the row's other controls.
    allowed->setContentsMargins(0, 0, 0, 0);
    allowed->setSpacing(5);
    allowed->addWidget(new SymbolView(QStringLiteral("checkmark.circle.fill"), 16, SettingsLook::success, m_allowed));
    allowed->addWidget(new QLabel(QStringLiteral("Allowed"), m_allowed));
    addControl(m_allowed);
    addControl(m_allow);
    connect(m_allow, &QPushButton::clicked, this, &PermissionRow::allowRequested);
    // Starts as not granted, so the button shows until a caller reports the permission.
    setGranted(false);
}

void PermissionRow::setGranted(bool granted)
{
    m_granted = granted;
    m_allowed->setVisible(granted);
    m_allow->setVisible(!granted);
}

} // namespace scrivio
