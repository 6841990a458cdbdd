/*
 * Makes random identifiers: a small number for a test case, and a UUID assembled byte by byte for
 * a step.
 */
#include "model/Identifiers.h"

#include <QRandomGenerator>

#include <array>
#include <cstdint>

namespace tevra {

QString newTestCaseId()
{
    return QString::number(QRandomGenerator::global()->bounded(100));
}

QString newStepId()
{
    std::array<quint32, 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), qsizetype(words.size()));

    std::array<std::uint8_t, 16> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = std::uint8_t(words[i / 4] >> (8 * (i % 4)));
    // Each mask keeps the random low bits and fixes the rest: 0xAB becomes 0x4B here, and 0xFF
    // becomes 0xBF below.
    bytes[6] = std::uint8_t((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = std::uint8_t((bytes[8] & 0x3F) | 0x80); // variant 10xx

    static constexpr char hex[] = "0123456789abcdef";
    QString id;
    id.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Gives groups of 8-4-4-4-12 digits.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            id += u'-';
        id += QLatin1Char(hex[bytes[i] >> 4]);
        id += QLatin1Char(hex[bytes[i] & 0x0F]);
    }
    return id;
}

} // namespace tevra
