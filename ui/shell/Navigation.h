#pragma once

#include <QString>

namespace tevra {

// Window classes by logical width: desktop from 950, tablet from 600,
// mobile from 300, watch below.
enum class DeviceScreenType { desktop, tablet, mobile, watch };
DeviceScreenType deviceScreenTypeOf(double logicalWidth);

// The application's icons; each is the vector image assets/imgs/<name>.svg.
enum class TevraTestsIcons { morvik, testcases, steps, logs, settings, info, ai };
QString iconName(TevraTestsIcons icon);
// Where the icon's image lives in the application's resources.
QString iconSource(TevraTestsIcons icon);

enum class SideNavBarOptions { info, ai };

} // namespace tevra
