#pragma once

#include <QObject>
#include <QString>

#include "model/StepForms.h"

#include <map>

namespace tevra {

// The texts and numbers of the step fields that carry over from one step
// editor to the next (the tap location's X and Y), as last typed; every
// editor starts from them.
class TapLocationMemory : public QObject {
    Q_OBJECT
public:
    struct Entry {
        QString text;
        double number = 0.0;
    };

    explicit TapLocationMemory(QObject *parent = nullptr) : QObject(parent) {}

    // What the field holds: as last typed, or as it starts out.
    Entry entry(const StepFieldSpec &field) const
    {
        const auto it = m_entries.find(field.id);
        if (it != m_entries.end())
            return it->second;
        return {QString::fromLatin1(field.initialText), field.initialNumber};
    }
    void remember(StepFieldId field, QString text, double number)
    {
        m_entries.insert_or_assign(field, Entry{std::move(text), number});
    }

private:
    std::map<StepFieldId, Entry> m_entries;
};

} // namespace tevra
