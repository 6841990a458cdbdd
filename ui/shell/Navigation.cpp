/*
 * Turns a logical width into a window class, and an icon enumerator into its name and resource
 * URL.
 */
#include "ui/shell/Navigation.h"

#include <array>
#include <cstddef>

namespace tevra {

namespace {

// Indexed by the enumerator's value, so the order and length must match TevraTestsIcons.
constexpr std::array<const char *, 7> kIconNames{"morvik", "testcases", "steps", "logs", "settings", "info", "ai"};

} // namespace

DeviceScreenType deviceScreenTypeOf(double logicalWidth)
{
    // Tested widest first with inclusive bounds: 600 gives tablet, 599.5 gives mobile.
    if (logicalWidth >= 950)
        return DeviceScreenType::desktop;
    if (logicalWidth >= 600)
        return DeviceScreenType::tablet;
    if (logicalWidth >= 300)
        return DeviceScreenType::mobile;
    return DeviceScreenType::watch;
}

QString iconName(TevraTestsIcons icon)
{
    return QString::fromLatin1(kIconNames[std::size_t(icon)]);
}

QString iconSource(TevraTestsIcons icon)
{
    return QStringLiteral("qrc:/TevraTests/assets/imgs/%1.svg").arg(iconName(icon));
}

} // namespace tevra
