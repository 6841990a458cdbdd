/*
 * Joins four random 32-bit words, each zero-padded to eight digits, into one id.
 */
#include "telemetry/RandomId.h"

#include <QRandomGenerator>

namespace tevra {

QString randomHexId()
{
    QString id;
    for (int i = 0; i < 4; ++i)
        id += QStringLiteral("%1").arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
    return id;
}

} // namespace tevra
