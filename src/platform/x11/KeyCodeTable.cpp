/*
 * Translates between the program's key codes and X keycodes through one constant table, searched
 * linearly in either direction; a code with no row gives nullopt.
 */
#include "platform/x11/KeyCodeTable.h"

namespace scrivio::KeyCodeTable {
namespace {

// One physical key: the program's code and the X keycode of the same position.
struct Row {
    quint32 keyCode;
    quint8 xKeycode;
};

// Rows are grouped by kind, not sorted, so each lookup scans them in order and the first matching
// row wins.
constexpr Row rows[] = {
    // Letters.
    {0, 38},
    {1, 39},
    {2, 40},
    {3, 41},
    {4, 43},
    {5, 42},
    {6, 52},
    {7, 53},
    {8, 54},
    {9, 55},
    {11, 56},
    {12, 24},
    {13, 25},
    {14, 26},
    {15, 27},
    {16, 29},
    {17, 28},
    {31, 32},
    {32, 30},
    {34, 31},
    {35, 33},
    {37, 46},
    {38, 44},
    {40, 45},
    {45, 57},
    {46, 58},
    // Digits and punctuation.
    {18, 10},
    {19, 11},
    {20, 12},
    {21, 13},
    {23, 14},
    {22, 15},
    {26, 16},
    {28, 17},
    {25, 18},
    {29, 19},
    {27, 20},
    {24, 21},
    {33, 34},
    {30, 35},
    {41, 47},
    {39, 48},
    {50, 49},
    {42, 51},
    {43, 59},
    {47, 60},
    {44, 61},
    {10, 94},
    // Editing and navigation.
    {36, 36},
    {48, 23},
    {49, 65},
    {51, 22},
    {53, 9},
    {117, 119},
    {114, 118},
    {115, 110},
    {119, 115},
    {116, 112},
    {121, 117},
    {123, 113},
    {124, 114},
    {125, 116},
    {126, 111},
    // Modifiers, as pressed: Super is command, Ctrl is control, Alt is option.
    {55, 133},
    {54, 134},
    {56, 50},
    {60, 62},
    {57, 66},
    {58, 64},
    {61, 108},
    {59, 37},
    {62, 105},
    // Function keys.
    {122, 67},
    {120, 68},
    {99, 69},
    {118, 70},
    {96, 71},
    {97, 72},
    {98, 73},
    {100, 74},
    {101, 75},
    {109, 76},
    {103, 95},
    {111, 96},
    {105, 191},
    {107, 192},
    {113, 193},
    {106, 194},
    {64, 195},
    {79, 196},
    {80, 197},
    {90, 198},
    // Keypad; Clear sits where Num Lock is.
    {65, 91},
    {67, 63},
    {69, 86},
    {71, 77},
    {75, 106},
    {76, 104},
    {78, 82},
    {81, 125},
    {82, 90},
    {83, 87},
    {84, 88},
    {85, 89},
    {86, 83},
    {87, 84},
    {88, 85},
    {89, 79},
    {91, 80},
    {92, 81},
    // Volume.
    {72, 123},
    {73, 122},
    {74, 121},
    // Japanese keyboards.
    {93, 132},
    {94, 97},
    {95, 129},
    {102, 102},
    {104, 100},
};

} // namespace

// keyCode 12 finds the row {12, 24} and gives 24; 10 gives 94.
std::optional<quint8> xKeycode(quint32 keyCode)
{
    for (const Row& row : rows)
        if (row.keyCode == keyCode)
            return row.xKeycode;
    return std::nullopt;
}

// xKeycode 24 gives 12 back; one with no row, such as 0, gives nullopt.
std::optional<quint32> keyCode(quint8 xKeycode)
{
    for (const Row& row : rows)
        if (row.xKeycode == xKeycode)
            return row.keyCode;
    return std::nullopt;
}

} // namespace scrivio::KeyCodeTable
