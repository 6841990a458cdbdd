#pragma once

#include <QObject>
#include <QQmlEngine>

#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "core/Clock.h"

namespace tevra {

// The state container: owns every shared state holder of the run. A holder is
// created the first time something asks for it and then kept until the
// context goes away; holders are destroyed in the reverse order of their
// creation, so a holder may use the ones it read while it was built.
//
// A holder type H is any QObject with a constructor H(AppContext &); one
// that QML uses is a QML_SINGLETON whose create() calls singletonFor<H>().
class AppContext : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    // Not default-constructible on purpose: Qt 6.4 builds a QML singleton with
    // its default constructor when it has one and only falls back to create().
    // A null clock means the system clock.
    explicit AppContext(std::unique_ptr<Clock> clock, QObject *parent = nullptr);
    ~AppContext() override;

    Clock &clock() const { return *m_clock; }

    template<typename Holder>
    Holder &holder()
    {
        const std::type_index key(typeid(Holder));
        if (const auto it = m_holders.find(key); it != m_holders.end())
            return *static_cast<Holder *>(it->second);
        auto created = std::make_unique<Holder>(*this);
        Holder &ref = *created;
        m_holders.emplace(key, created.get());
        m_creationOrder.push_back(std::move(created));
        Q_EMIT holderCreated(&ref);
        return ref;
    }

    // Puts a ready-made holder in place of the one the context would build:
    // for variants chosen at start-up and for tests. Only before first use.
    template<typename Holder>
    Holder &install(std::unique_ptr<Holder> instance)
    {
        const std::type_index key(typeid(Holder));
        Q_ASSERT_X(!m_holders.contains(key), "AppContext::install", "holder already in use");
        Holder &ref = *instance;
        m_holders.emplace(key, instance.get());
        m_creationOrder.push_back(std::move(instance));
        Q_EMIT holderCreated(&ref);
        return ref;
    }

    template<typename Holder>
    bool hasHolder() const
    {
        return m_holders.contains(std::type_index(typeid(Holder)));
    }

    // Makes this context the one that QML singletons of `engine` come from.
    void attachTo(QQmlEngine &engine);
    static AppContext *fromEngine(const QQmlEngine *engine);

    // The create() of every QML singleton holder: hands out the instance the
    // context owns, keeping ownership on the C++ side.
    template<typename Holder>
    static Holder *singletonFor(QQmlEngine *engine)
    {
        AppContext *context = fromEngine(engine);
        if (!context)
            return nullptr;
        Holder *instance = &context->holder<Holder>();
        QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
        return instance;
    }

    static AppContext *create(QQmlEngine *engine, QJSEngine *);

Q_SIGNALS:
    // A holder has been built (or installed) and is ready for use: lets a
    // higher layer follow the reports of parts it does not build itself.
    void holderCreated(QObject *holder);

private:
    std::unique_ptr<Clock> m_clock;
    std::unordered_map<std::type_index, QObject *> m_holders;
    std::vector<std::unique_ptr<QObject>> m_creationOrder;
};

} // namespace tevra
