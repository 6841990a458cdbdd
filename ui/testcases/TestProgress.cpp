/*
 * Holds two counts and derives the bar's fraction and caption from them on each read; a setter
 * signals only when its value really changes.
 */
#include "ui/testcases/TestProgress.h"

#include <algorithm>

namespace tevra {

TestProgress::TestProgress(QObject *parent) : QObject(parent) {}

void TestProgress::setFinished(int finished)
{
    if (m_finished == finished)
        return;
    m_finished = finished;
    Q_EMIT changed();
}

void TestProgress::setTotal(int total)
{
    if (m_total == total)
        return;
    m_total = total;
    Q_EMIT changed();
}

double TestProgress::fraction() const
{
    if (m_total <= 0)
        return 0.0;
    // 3 of 4 gives 0.75; 5 of 4 would give 1.25 and is held at 1.0.
    return std::clamp(m_finished * (1.0 / m_total), 0.0, 1.0);
}

QString TestProgress::text() const
{
    return QStringLiteral("%1 of %2 Tests completed").arg(m_finished).arg(m_total);
}

} // namespace tevra
