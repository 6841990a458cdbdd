#pragma once

#include <QString>
#include <QTest>

#include <nlohmann/json.hpp>

#include "model/JsonText.h"
#include "model/Records.h"

#include <optional>
#include <string>

Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(nlohmann::ordered_json)
Q_DECLARE_METATYPE(tevra::StepSubject)
Q_DECLARE_METATYPE(tevra::TestStep)

// Readable failure output for compared UTF-8 texts and JSON values.
namespace QTest {
template <>
inline char *toString(const std::string &text)
{
    return qstrdup(text.c_str());
}
template <>
inline char *toString(const nlohmann::ordered_json &value)
{
    return qstrdup(value.dump().c_str());
}
} // namespace QTest

// Small builders shared by the model tests.
namespace fixtures {

using Json = nlohmann::ordered_json;
using namespace tevra;

// Short names for the tables of cases.
using A = TevraTestAction;
using E = TevraTestElementType;
using C = TevraTestCriteria;

inline Json json(const char *text)
{
    return Json::parse(text);
}

inline std::string compact(const Json &value)
{
    return writeJson(value, JsonStyle::compact);
}

inline TestStep step(TevraTestAction action, TevraTestElementType elementType, TevraTestCriteria criteria,
                     std::optional<StepSubject> subject, const char *params = nullptr,
                     const QString &stepId = QStringLiteral("s1"))
{
    return TestStep(stepId, action, elementType, criteria, std::move(subject), QStringLiteral("arg"),
                    params ? makeParams(json(params)) : StepParams());
}

// One subject of every kind, in the order of the StepSubject alternatives.
inline std::vector<StepSubject> subjectsOfEveryKind()
{
    return {
        NumericSubject{2.5},
        StringSubject{QStringLiteral("title")},
        WidgetIdSubject{QStringLiteral("submitBtn")},
        TapLocationSubject{{10.0, 12.5}},
        ScrollUntilVisibleSubject{QStringLiteral("list1"), QStringLiteral("row9")},
        ScrollByPixelsSubject{QStringLiteral("list1"), 250.5},
        SourceToTargetSubject{QStringLiteral("a"), QStringLiteral("b")},
        WidgetPositionToPositionSubject{QStringLiteral("card"), {1.0, 2.0}, {3.0, 4.0}},
        PositionToPositionSubject{{10.0, 20.0}, {30.0, 40.0}},
    };
}

} // namespace fixtures
