/*
 * Checks KeyCodeTable, which maps between the program's key codes and X keycodes in both
 * directions. A fixed list of pairs must translate each way, and the two lookups must invert each
 * other over their whole ranges. Every key that KeyNames can name, as a special key or as a
 * US-layout character, must have an X keycode.
 */
#include "platform/x11/KeyCodeTable.h"

#include "core/hotkeys/KeyNames.h"

#include <gtest/gtest.h>

namespace scrivio {
namespace {

TEST(KeyCodeTableTest, TranslatesPhysicalPositions)
{
    const struct {
        quint32 keyCode;
        quint8 xKeycode;
    } rows[] = {
        {0, 38},    {12, 24},   {13, 25},   {6, 52},    {46, 58},   {18, 10},   {29, 19},  {53, 9},    {36, 36},
        {48, 23},   {49, 65},   {51, 22},   {117, 119}, {122, 67},  {120, 68},  {99, 69},  {118, 70},  {96, 71},
        {97, 72},   {98, 73},   {100, 74},  {101, 75},  {109, 76},  {103, 95},  {111, 96}, {126, 111}, {125, 116},
        {123, 113}, {124, 114}, {115, 110}, {119, 115}, {116, 112}, {121, 117}, {76, 104},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(KeyCodeTable::xKeycode(row.keyCode), row.xKeycode) << row.keyCode;
        // The quint8 is widened to int so a failing row prints as a number rather than a
        // character.
        EXPECT_EQ(KeyCodeTable::keyCode(row.xKeycode), row.keyCode) << int(row.xKeycode);
    }
}

TEST(KeyCodeTableTest, IsOneToOneAndCoversEveryNamedKey)
{
    // Each key code from 0 to 127 that maps must map back to itself, so no two key codes share an
    // X keycode.
    for (quint32 keyCode = 0; keyCode < 128; ++keyCode) {
        if (const auto x = KeyCodeTable::xKeycode(keyCode)) {
            EXPECT_EQ(KeyCodeTable::keyCode(*x), keyCode) << keyCode;
        }
    }
    // The reverse pass covers every X keycode a quint8 can hold, from 0 to 255.
    for (int x = 0; x < 256; ++x) {
        if (const auto keyCode = KeyCodeTable::keyCode(static_cast<quint8>(x))) {
            EXPECT_EQ(KeyCodeTable::xKeycode(*keyCode), x) << x;
        }
    }
    // Whatever the recorder can name, the grabber can grab.
    for (const auto& key : KeyNames::special())
        EXPECT_TRUE(KeyCodeTable::xKeycode(key.keyCode)) << key.keyCode;
    for (quint16 keyCode = 0; keyCode < 128; ++keyCode) {
        if (KeyNames::usLayoutCharacter(keyCode)) {
            EXPECT_TRUE(KeyCodeTable::xKeycode(keyCode)) << keyCode;
        }
    }
    // These two have no entry, so both lookups come back empty.
    EXPECT_FALSE(KeyCodeTable::xKeycode(127));
    EXPECT_FALSE(KeyCodeTable::keyCode(0));
}

} // namespace
} // namespace scrivio
