#pragma once

namespace scrivio {

// Rows of the settings pages that show only while another setting allows them.
enum class ConditionalRow {
    toolbarPosition,      // with "Show the toolbar"
    toolbarCollapse,      // with "Show the toolbar"
    interactiveKey,       // with interactive mode
    autoEraseDelay,       // with auto-erase
    highlightBorderStyle, // with the highlight's border
    clickColors,          // with a click animation other than none
    countdownDuration,    // in countdown mode
    noIconWarning,        // while no icon leads back to the program
};

namespace ConditionalRows {

// Whether the row shows, from the settings as they are stored now.
bool isShown(ConditionalRow row);

} // namespace ConditionalRows
} // namespace scrivio
