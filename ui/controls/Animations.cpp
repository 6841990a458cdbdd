/*
 * Converts between animation values and their names through one table. A value's number is its
 * index there, so the table must keep the order of the enumeration.
 */
#include "ui/controls/Animations.h"

#include <array>

namespace tevra {

namespace {

constexpr std::array<const char *, 12> kAnimationNames{
    "splashbg",    "tevratestsbanner2", "apptesting",  "morviklogoerror",   "tevratestsm",      "tevratestsmbw",
    "dataanalytics", "sparkle",         "testbuilder", "wizardmagic",       "tevratestsbanner4", "tevratestsconnectionbanner",
};

} // namespace

QString animationName(TevraTestsAnimations animation)
{
    return QString::fromLatin1(kAnimationNames[std::size_t(animation)]);
}

std::optional<TevraTestsAnimations> animationNamed(const QString &name)
{
    // The match is exact and case-sensitive: "sparkle" is found at index 7, which is
    // TevraTestsAnimations::sparkle, while "Sparkle" gives nullopt.
    for (std::size_t i = 0; i < kAnimationNames.size(); ++i)
        if (name == QLatin1StringView(kAnimationNames[i]))
            return TevraTestsAnimations(i);
    return std::nullopt;
}

} // namespace tevra
