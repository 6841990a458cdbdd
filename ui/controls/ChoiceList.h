#pragma once

#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include "model/Enums.h"

#include <optional>

namespace tevra {

// The chips a ChoiceSelector shows for some values of an enumeration: each
// value's stored name, label and icon, and whether it is the chosen one.
template <typename Enum>
QVariantList choiceList(const QList<Enum> &values, const std::optional<Enum> &chosen, QString (*glyph)(Enum))
{
    QVariantList choices;
    choices.reserve(values.size());
    for (const Enum value : values) {
        choices.append(QVariantMap{
            {QStringLiteral("name"), nameOf(value)},
            {QStringLiteral("label"), labelOf(value)},
            {QStringLiteral("glyph"), glyph(value)},
            {QStringLiteral("selected"), chosen == value},
        });
    }
    return choices;
}

} // namespace tevra
