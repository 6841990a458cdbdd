#pragma once

#include <QString>

#include <optional>

namespace tevra {

// The application's animations beyond the logo and the splash; each plays
// the artboard and state machine that carry the value's name.
enum class TevraTestsAnimations {
    splashbg,
    tevratestsbanner2,
    apptesting,
    morviklogoerror,
    tevratestsm,
    tevratestsmbw,
    dataanalytics,
    sparkle,
    testbuilder,
    wizardmagic,
    tevratestsbanner4,
    tevratestsconnectionbanner,
};

QString animationName(TevraTestsAnimations animation);
std::optional<TevraTestsAnimations> animationNamed(const QString &name);

} // namespace tevra
