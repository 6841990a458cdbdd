/*
 * Walks the JSON value recursively and appends to one string, so {"a": [1, "x"], "b": null} reads
 * {a: [1, x], b: null}. Texts are neither quoted nor escaped, so the result cannot in general be
 * parsed back.
 */
#include "connection/DartText.h"

#include "model/NumberText.h"

namespace tevra {

namespace {

void append(QString &out, const nlohmann::ordered_json &value)
{
    using Type = nlohmann::ordered_json::value_t;
    switch (value.type()) {
    case Type::null:
    case Type::discarded:
        out += QStringLiteral("null");
        return;
    case Type::boolean:
        out += value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
        return;
    case Type::number_integer:
        out += QString::number(value.get<qint64>());
        return;
    // Kept apart from the signed case so that values above the qint64 range keep their digits.
    case Type::number_unsigned:
        out += QString::number(value.get<quint64>());
        return;
    case Type::number_float:
        out += numberText(value.get<double>());
        return;
    case Type::string:
        out += QString::fromStdString(value.get_ref<const std::string &>());
        return;
    case Type::binary:
        out += QStringLiteral("[binary]");
        return;
    case Type::array: {
        out += QLatin1Char('[');
        bool first = true;
        for (const auto &element : value) {
            // exchange() returns the old value, so the first element gets no separator and later
            // ones do.
            if (!std::exchange(first, false))
                out += QStringLiteral(", ");
            append(out, element);
        }
        out += QLatin1Char(']');
        return;
    }
    case Type::object: {
        out += QLatin1Char('{');
        bool first = true;
        // ordered_json iterates in insertion order, so members are not sorted by key.
        for (const auto &[key, member] : value.items()) {
            if (!std::exchange(first, false))
                out += QStringLiteral(", ");
            out += QString::fromStdString(key) + QStringLiteral(": ");
            append(out, member);
        }
        out += QLatin1Char('}');
        return;
    }
    }
}

} // namespace

QString dartTextForm(const nlohmann::ordered_json &value)
{
    QString out;
    append(out, value);
    return out;
}

} // namespace tevra
