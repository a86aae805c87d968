/*
 * Names keys by code for shortcut text. It tries a fixed table of layout-independent names first,
 * then the character the current layout provider reports, upper-cased, and last "#" plus the
 * number. The provider is a single function object shared by all callers; it starts as the US
 * table and can be replaced at launch.
 */
#include "core/hotkeys/KeyNames.h"

namespace scrivio::KeyNames {
namespace {

// name() searches this table in order. Each code appears once, so the order only affects lookup
// time.
constexpr SpecialKey specialKeys[] = {
    {36, u"↩"},  {48, u"⇥"},   {49, u"Space"}, {51, u"⌫"},    {117, u"⌦"},   {53, u"Esc"},  {123, u"←"},
    {124, u"→"}, {126, u"↑"},  {125, u"↓"},    {115, u"↖"},   {119, u"↘"},   {116, u"⇞"},   {121, u"⇟"},
    {76, u"⌤"},  {122, u"F1"}, {120, u"F2"},   {99, u"F3"},   {118, u"F4"},  {96, u"F5"},   {97, u"F6"},
    {98, u"F7"}, {100, u"F8"}, {101, u"F9"},   {109, u"F10"}, {103, u"F11"}, {111, u"F12"},
};

struct UsKey {
    quint16 keyCode;
    char16_t character;
};

// Several codes share a character, such as the keypad and main-row digits, so this table only maps
// from code to character.
constexpr UsKey usKeys[] = {
    {0, u'a'},  {1, u's'},   {2, u'd'},  {3, u'f'},  {4, u'h'},   {5, u'g'},  {6, u'z'},  {7, u'x'},  {8, u'c'},
    {9, u'v'},  {11, u'b'},  {12, u'q'}, {13, u'w'}, {14, u'e'},  {15, u'r'}, {16, u'y'}, {17, u't'}, {18, u'1'},
    {19, u'2'}, {20, u'3'},  {21, u'4'}, {22, u'6'}, {23, u'5'},  {24, u'='}, {25, u'9'}, {26, u'7'}, {27, u'-'},
    {28, u'8'}, {29, u'0'},  {30, u']'}, {31, u'o'}, {32, u'u'},  {33, u'['}, {34, u'i'}, {35, u'p'}, {37, u'l'},
    {38, u'j'}, {39, u'\''}, {40, u'k'}, {41, u';'}, {42, u'\\'}, {43, u','}, {44, u'/'}, {45, u'n'}, {46, u'm'},
    {47, u'.'}, {50, u'`'},  {65, u'.'}, {67, u'*'}, {69, u'+'},  {75, u'/'}, {78, u'-'}, {81, u'='}, {82, u'0'},
    {83, u'1'}, {84, u'2'},  {85, u'3'}, {86, u'4'}, {87, u'5'},  {88, u'6'}, {89, u'7'}, {91, u'8'}, {92, u'9'},
};

LayoutProvider& provider()
{
    // A function-local static, created on first use. setLayoutProvider assigns through this same
    // reference.
    static LayoutProvider current = usLayoutCharacter;
    return current;
}

} // namespace

std::span<const SpecialKey> special()
{
    return specialKeys;
}

QString name(quint32 keyCode)
{
    for (const auto& key : specialKeys)
        if (key.keyCode == keyCode)
            return QString::fromUtf16(key.name);
    // Codes above 0xFFFF cannot reach the provider, whose parameter is 16 bits, so they go
    // straight to the numbered form: 70000 gives "#70000".
    if (keyCode <= 0xFFFF)
        if (const auto character = layoutCharacter(static_cast<quint16>(keyCode)))
            return character->toUpper();
    return u'#' + QString::number(keyCode);
}

std::optional<QString> layoutCharacter(quint16 keyCode)
{
    auto character = provider()(keyCode);
    // An empty string from the provider counts as no character, so name() falls back to the number
    // instead of showing an empty name.
    if (character && character->isEmpty())
        return std::nullopt;
    return character;
}

std::optional<QString> usLayoutCharacter(quint16 keyCode)
{
    for (const auto& key : usKeys)
        if (key.keyCode == keyCode)
            return QString(QChar(key.character));
    return std::nullopt;
}

void setLayoutProvider(LayoutProvider newProvider)
{
    // An empty std::function would throw when called, so it is replaced by the US lookup.
    provider() = newProvider ? std::move(newProvider) : LayoutProvider(usLayoutCharacter);
}

} // namespace scrivio::KeyNames
