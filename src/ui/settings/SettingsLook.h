#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

// The colours and type of the settings window, taken from the desktop's palette and font so that it
// looks at home in light and dark themes alike.
namespace scrivio::SettingsLook {

inline constexpr int kWindowWidth = 800;
inline constexpr int kWindowHeight = 600;
inline constexpr int kSidebarWidth = 220;

// The page's margins, the space between sections and a row's padding inside its card.
inline constexpr int kPageMargin = 24;
inline constexpr int kSectionSpacing = 18;
inline constexpr int kRowPaddingX = 12;
inline constexpr int kRowPaddingY = 7;
inline constexpr int kRowMinHeight = 38;
inline constexpr double kCardRadius = 8;

bool isDark(const QPalette& palette);
// The filled box a section's rows sit in.
QColor card(const QPalette& palette);
QColor cardBorder(const QPalette& palette);
QColor separator(const QPalette& palette);
QColor sidebar(const QPalette& palette);
// Descriptions, footers, values beside sliders.
QColor secondaryText(const QPalette& palette);
// The colour a warning reads in.
QColor warning(const QPalette& palette);
QColor success(const QPalette& palette);

// The text colour at an opacity: hairlines and faint fills that follow the theme.
QColor primaryAt(const QPalette& palette, double alpha);

QFont captionFont(const QFont& base);
QFont sectionHeaderFont(const QFont& base);
QFont pageTitleFont(const QFont& base);
QFont headlineFont(const QFont& base);

} // namespace scrivio::SettingsLook
