#pragma once

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <functional>

namespace tevra::testing {

// Finds and drives the real QML items of a window, the way a user (or a
// screen reader) meets them: by accessible name, visible and enabled.
class QuickDriver {
public:
    explicit QuickDriver(QQuickWindow *window) : m_window(window) {}

    QQuickWindow *window() const { return m_window; }

    // Every visible item below the window's content (popups included, which
    // live in the window's overlay) that satisfies `match`, in tree order.
    QList<QQuickItem *> findAll(const std::function<bool(QQuickItem *)> &match) const
    {
        QList<QQuickItem *> found;
        collect(m_window->contentItem(), match, found);
        return found;
    }

    QQuickItem *findByObjectName(const QString &name) const
    {
        const auto items = findAll([&](QQuickItem *item) { return item->objectName() == name; });
        return items.isEmpty() ? nullptr : items.constLast();
    }

    // The topmost visible item whose accessible name is `name`.
    QQuickItem *findByAccessibleName(const QString &name) const
    {
        const auto items = findAll([&](QQuickItem *item) { return accessibleName(item) == name; });
        return items.isEmpty() ? nullptr : items.constLast();
    }

    static QString accessibleName(QQuickItem *item)
    {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(item);
        return iface ? iface->text(QAccessible::Name) : QString();
    }

    // Clicks the middle of the item with the given accessible name; false
    // when there is no such item or it is disabled.
    bool click(const QString &name) const
    {
        QQuickItem *item = findByAccessibleName(name);
        if (!item || !item->isEnabled())
            return false;
        clickItem(item);
        return true;
    }

    void clickItem(QQuickItem *item) const
    {
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }

    void clickAt(QPoint point) const { QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, point); }

    void rightClickItem(QQuickItem *item) const
    {
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(m_window, Qt::RightButton, Qt::NoModifier, centre.toPoint());
    }

    // Scrolls every list or flickable that holds the item until the item is
    // in its view, as a user would before clicking it.
    static void ensureVisible(QQuickItem *item)
    {
        for (QQuickItem *ancestor = item->parentItem(); ancestor; ancestor = ancestor->parentItem()) {
            if (!ancestor->inherits("QQuickFlickable"))
                continue;
            QQuickItem *content = ancestor->property("contentItem").value<QQuickItem *>();
            if (!content)
                continue;
            const QRectF box = item->mapRectToItem(content, QRectF(0, 0, item->width(), item->height()));
            const qreal x = ancestor->property("contentX").toReal();
            const qreal y = ancestor->property("contentY").toReal();
            if (box.left() < x || box.right() > x + ancestor->width())
                ancestor->setProperty("contentX", qMax<qreal>(0, box.right() - ancestor->width()));
            if (box.top() < y || box.bottom() > y + ancestor->height())
                ancestor->setProperty("contentY", qMax<qreal>(0, box.bottom() - ancestor->height()));
        }
    }

    // Clicks the item with the given accessible name once it is in view.
    bool clickInView(const QString &name) const
    {
        QQuickItem *item = findByAccessibleName(name);
        if (!item || !item->isEnabled())
            return false;
        ensureVisible(item);
        clickItem(item);
        return true;
    }

    // TEVRA_SCREENSHOT_DIR=<folder> keeps pictures of the screens to look at.
    bool screenshot(const QString &name) const
    {
        const QString folder = qEnvironmentVariable("TEVRA_SCREENSHOT_DIR");
        if (folder.isEmpty())
            return true;
        return m_window->grabWindow().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

private:
    static void collect(QQuickItem *item, const std::function<bool(QQuickItem *)> &match, QList<QQuickItem *> &found)
    {
        if (!item || !item->isVisible())
            return;
        if (match(item))
            found.append(item);
        const auto children = item->childItems();
        for (QQuickItem *child : children)
            collect(child, match, found);
    }

    QQuickWindow *m_window;
};

} // namespace tevra::testing
