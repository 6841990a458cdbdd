#include "WidgetTree.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace demo {

using nlohmann::ordered_json;

namespace {

QString textMember(const ordered_json &object, const char *name)
{
    if (!object.is_object())
        return {};
    const auto it = object.find(name);
    if (it == object.end())
        return {};
    if (it->is_string())
        return QString::fromStdString(it->get<std::string>());
    if (it->is_number())
        return QString::number(it->get<double>());
    return {};
}

std::optional<double> numberMember(const ordered_json &object, const char *name)
{
    if (!object.is_object())
        return std::nullopt;
    const auto it = object.find(name);
    if (it == object.end() || !it->is_number())
        return std::nullopt;
    return it->get<double>();
}

std::optional<QPointF> offsetMember(const ordered_json &object, const char *name)
{
    if (!object.is_object() || !object.contains(name))
        return std::nullopt;
    const ordered_json &offset = object.at(name);
    const auto dx = numberMember(offset, "dx");
    const auto dy = numberMember(offset, "dy");
    if (!dx || !dy)
        return std::nullopt;
    return QPointF(*dx, *dy);
}

const ordered_json &member(const ordered_json &object, const char *name)
{
    static const ordered_json none;
    if (!object.is_object())
        return none;
    const auto it = object.find(name);
    return it == object.end() ? none : *it;
}

WidgetTree::Outcome ok()
{
    return {true, {}};
}

WidgetTree::Outcome failed(const QString &why)
{
    return {false, why};
}

} // namespace

WidgetTree WidgetTree::fromJson(const ordered_json &json)
{
    WidgetTree tree;
    const ordered_json &viewport = member(json, "viewport");
    tree.m_viewport = QRectF(0, 0, numberMember(viewport, "width").value_or(400), numberMember(viewport, "height").value_or(800));
    const ordered_json &widgets = member(json, "widgets");
    if (!widgets.is_array())
        throw std::runtime_error("the widget tree has no \"widgets\" list");
    for (const ordered_json &entry : widgets) {
        Widget widget;
        widget.key = textMember(entry, "key");
        widget.type = textMember(entry, "type");
        widget.label = textMember(entry, "label");
        widget.text = textMember(entry, "text");
        widget.increments = textMember(entry, "increments");
        widget.widgetType = textMember(entry, "widgetType");
        if (entry.is_object() && entry.contains("keyText"))
            widget.keyText = textMember(entry, "keyText");
        widget.acceptsDrops = member(entry, "acceptsDrops") == true;
        widget.replyDelayMs = int(std::clamp(numberMember(entry, "replyDelayMs").value_or(0), 0.0, 600000.0));
        const ordered_json &rect = member(entry, "rect");
        if (!rect.is_array() || rect.size() != 4 || !std::all_of(rect.begin(), rect.end(), [](const auto &v) { return v.is_number(); }))
            throw std::runtime_error("widget \"" + widget.key.toStdString() + "\" has no rect [x, y, width, height]");
        widget.rect = QRectF(rect[0].get<double>(), rect[1].get<double>(), rect[2].get<double>(), rect[3].get<double>());
        widget.itemHeight = numberMember(entry, "itemHeight").value_or(0);
        widget.itemCount = int(numberMember(entry, "itemCount").value_or(0));
        widget.itemKeyPrefix = textMember(entry, "itemKeyPrefix");
        widget.itemLabelPrefix = textMember(entry, "itemLabelPrefix");
        tree.m_widgets.push_back(widget);
    }
    return tree;
}

WidgetTree::Outcome WidgetTree::execute(const ordered_json &command)
{
    Outcome outcome = carryOut(command);
    if (const auto found = findBy(member(command, "subject")); found && found->widget)
        outcome.replyDelayMs = found->widget->replyDelayMs;
    return outcome;
}

WidgetTree::Outcome WidgetTree::carryOut(const ordered_json &command)
{
    const QString action = textMember(command, "action");
    if (action == QLatin1StringView("find"))
        return find(command);
    if (action == QLatin1StringView("tap"))
        return tap(command);
    if (action == QLatin1StringView("enterText"))
        return enterText(command, false);
    if (action == QLatin1StringView("clearText"))
        return enterText(command, true);
    if (action == QLatin1StringView("scroll"))
        return scroll(command);
    if (action == QLatin1StringView("verify"))
        return verify(command);
    if (action == QLatin1StringView("dragAndDrop"))
        return dragAndDrop(command);
    if (action == QLatin1StringView("wait"))
        return ok();
    return failed(QStringLiteral("Unsupported action: %1").arg(action.isEmpty() ? QStringLiteral("(none)") : action));
}

std::optional<WidgetTree::Found> WidgetTree::findByKey(const QString &key)
{
    for (Widget &widget : m_widgets) {
        if (widget.key == key)
            return Found{&widget, nullptr, -1};
        if (widget.itemCount > 0 && key.startsWith(widget.itemKeyPrefix) && !widget.itemKeyPrefix.isEmpty()) {
            bool isNumber = false;
            const int index = key.mid(widget.itemKeyPrefix.size()).toInt(&isNumber);
            if (isNumber && index >= 0 && index < widget.itemCount)
                return Found{nullptr, &widget, index};
        }
    }
    return std::nullopt;
}

std::optional<WidgetTree::Found> WidgetTree::findByLabel(const QString &label)
{
    for (Widget &widget : m_widgets) {
        if (widget.label == label)
            return Found{&widget, nullptr, -1};
        if (widget.itemCount > 0 && !widget.itemLabelPrefix.isEmpty() && label.startsWith(widget.itemLabelPrefix)) {
            bool isNumber = false;
            const int index = label.mid(widget.itemLabelPrefix.size()).toInt(&isNumber);
            if (isNumber && index >= 0 && index < widget.itemCount)
                return Found{nullptr, &widget, index};
        }
    }
    return std::nullopt;
}

std::optional<WidgetTree::Found> WidgetTree::findBy(const ordered_json &subject)
{
    const QString argument = textMember(subject, "argument");
    if (textMember(subject, "criteria") == QLatin1StringView("withLabel"))
        return findByLabel(argument);
    return findByKey(argument);
}

QRectF WidgetTree::Widget::itemRect(int item) const
{
    return QRectF(rect.x(), rect.y() + item * itemHeight - scrollOffset, rect.width(), itemHeight);
}

std::pair<int, int> WidgetTree::Widget::builtItems() const
{
    if (!isList() || itemHeight <= 0)
        return {0, 0};
    const int first = std::clamp(int(std::floor(scrollOffset / itemHeight)), 0, itemCount);
    const int end = std::clamp(int(std::ceil((scrollOffset + rect.height()) / itemHeight)), first, itemCount);
    return {first, end};
}

QString WidgetTree::keyAt(QPointF point) const
{
    if (!m_viewport.contains(point))
        return {};
    for (auto it = m_widgets.rbegin(); it != m_widgets.rend(); ++it) {
        if (!it->rect.contains(point))
            continue;
        if (it->isList()) {
            const auto [first, end] = it->builtItems();
            for (int item = first; item < end; ++item) {
                if (it->itemRect(item).contains(point))
                    return it->itemKeyPrefix + QString::number(item);
            }
        }
        return it->key;
    }
    return {};
}

QRectF WidgetTree::rectOf(const Found &found) const
{
    if (found.widget)
        return found.widget->rect;
    return found.list->itemRect(found.item);
}

bool WidgetTree::isVisible(const Found &found) const
{
    const QRectF rect = rectOf(found);
    if (found.list && !found.list->rect.intersects(rect))
        return false;
    return m_viewport.intersects(rect);
}

QString WidgetTree::textOf(const Found &found) const
{
    if (found.widget)
        return found.widget->text.isEmpty() ? found.widget->label : found.widget->text;
    return found.list->itemLabelPrefix + QString::number(found.item);
}

WidgetTree::Widget *WidgetTree::hitTest(QPointF point)
{
    // Later widgets are drawn above earlier ones.
    for (auto it = m_widgets.rbegin(); it != m_widgets.rend(); ++it) {
        if (it->rect.contains(point) && m_viewport.contains(point))
            return &*it;
    }
    return nullptr;
}

WidgetTree::Outcome WidgetTree::find(const ordered_json &command)
{
    const auto found = findBy(member(command, "subject"));
    if (!found)
        return failed(QStringLiteral("No widget matches \"%1\"").arg(textMember(member(command, "subject"), "argument")));
    if (!isVisible(*found))
        return failed(QStringLiteral("\"%1\" is not visible").arg(textMember(member(command, "subject"), "argument")));
    return ok();
}

WidgetTree::Outcome WidgetTree::tap(const ordered_json &command)
{
    const ordered_json &subject = member(command, "subject");
    if (textMember(subject, "elementType") == QLatin1StringView("location")) {
        const ordered_json &params = member(command, "params");
        const auto x = numberMember(params, "x");
        const auto y = numberMember(params, "y");
        if (!x || !y)
            return failed(QStringLiteral("A location tap needs x and y"));
        if (!hitTest(QPointF(*x, *y)))
            return failed(QStringLiteral("Nothing to tap at %1, %2").arg(*x).arg(*y));
        return ok();
    }
    const auto found = findBy(subject);
    if (!found || !isVisible(*found))
        return failed(QStringLiteral("No visible widget matches \"%1\"").arg(textMember(subject, "argument")));
    if (found->widget && !found->widget->increments.isEmpty()) {
        if (const auto counter = findByKey(found->widget->increments); counter && counter->widget)
            counter->widget->text = QString::number(counter->widget->text.toLongLong() + 1);
    }
    return ok();
}

WidgetTree::Outcome WidgetTree::enterText(const ordered_json &command, bool clear)
{
    const ordered_json &subject = member(command, "subject");
    const auto found = findBy(subject);
    if (!found || !found->widget || !isVisible(*found))
        return failed(QStringLiteral("No visible text field matches \"%1\"").arg(textMember(subject, "argument")));
    Widget &field = *found->widget;
    if (field.type != QLatin1StringView("textField") && field.type != QLatin1StringView("textArea"))
        return failed(QStringLiteral("\"%1\" is not a text field").arg(field.key));
    field.text = clear ? QString() : textMember(member(command, "params"), "text");
    return ok();
}

WidgetTree::Outcome WidgetTree::scroll(const ordered_json &command)
{
    const ordered_json &subject = member(command, "subject");
    const ordered_json &params = member(command, "params");
    const QString goal = textMember(params, "scrollGoal");
    const QString elementType = textMember(subject, "elementType");

    // Which list: a list kind names it in the subject (until visible) or in
    // targetKey (by distance); a widget names it as scrollableKey, or not at
    // all when scrolled by distance (then the first list scrolls).
    QString listKey;
    if (elementType == QLatin1StringView("widget"))
        listKey = textMember(params, "scrollableKey");
    else
        listKey = goal == QLatin1StringView("byDistance") ? textMember(params, "targetKey") : textMember(subject, "argument");
    Widget *list = nullptr;
    for (Widget &widget : m_widgets) {
        if (widget.itemCount > 0 && (listKey.isEmpty() || widget.key == listKey)) {
            list = &widget;
            break;
        }
    }
    if (!list)
        return failed(QStringLiteral("No scrollable matches \"%1\"").arg(listKey));

    if (goal == QLatin1StringView("untilVisible"))
        return scrollUntilVisible(*list, textMember(params, "targetKey"));
    const auto distance = numberMember(params, "distance");
    if (!distance)
        return failed(QStringLiteral("Scrolling by distance needs a distance"));
    const double extent = std::max(0.0, list->itemCount * list->itemHeight - list->rect.height());
    list->scrollOffset = std::clamp(list->scrollOffset + *distance, 0.0, extent);
    return ok();
}

WidgetTree::Outcome WidgetTree::scrollUntilVisible(Widget &list, const QString &itemKey)
{
    const auto item = findByKey(itemKey);
    if (!item || item->list != &list)
        return failed(QStringLiteral("\"%1\" is not an item of \"%2\"").arg(itemKey, list.key));
    const double top = item->item * list.itemHeight;
    if (top < list.scrollOffset)
        list.scrollOffset = top;
    else if (top + list.itemHeight > list.scrollOffset + list.rect.height())
        list.scrollOffset = top + list.itemHeight - list.rect.height();
    return ok();
}

WidgetTree::Outcome WidgetTree::verify(const ordered_json &command)
{
    const ordered_json &subject = member(command, "subject");
    const auto found = findBy(subject);
    const QString name = textMember(subject, "argument");
    if (!found)
        return failed(QStringLiteral("No widget matches \"%1\"").arg(name));
    if (!isVisible(*found))
        return failed(QStringLiteral("\"%1\" is not visible").arg(name));
    const ordered_json &params = member(command, "params");
    if (textMember(params, "condition") == QLatin1StringView("hasContent")) {
        const QString expected = textMember(params, "text");
        const QString actual = textOf(*found);
        if (actual != expected)
            return failed(QStringLiteral("\"%1\" shows \"%2\", not \"%3\"").arg(name, actual, expected));
    }
    return ok();
}

WidgetTree::Outcome WidgetTree::dragAndDrop(const ordered_json &command)
{
    const ordered_json &subject = member(command, "subject");
    const ordered_json &params = member(command, "params");
    const QString criteria = textMember(subject, "criteria");
    if (criteria == QLatin1StringView("sourceToTarget")) {
        const auto source = findByKey(textMember(params, "sourceKey"));
        const auto target = findByKey(textMember(params, "targetKey"));
        if (!source || !source->widget || !isVisible(*source))
            return failed(QStringLiteral("No visible drag source \"%1\"").arg(textMember(params, "sourceKey")));
        if (!target || !target->widget || !isVisible(*target))
            return failed(QStringLiteral("No visible drop target \"%1\"").arg(textMember(params, "targetKey")));
        if (!target->widget->acceptsDrops)
            return failed(QStringLiteral("\"%1\" does not accept drops").arg(target->widget->key));
        target->widget->text = QStringLiteral("Holds %1").arg(source->widget->label);
        source->widget->rect.moveCenter(target->widget->rect.center());
        return ok();
    }
    const auto start = offsetMember(params, "startOffsets");
    const auto end = offsetMember(params, "targetOffsets");
    if (!start || !end)
        return failed(QStringLiteral("Dragging needs startOffsets and targetOffsets"));
    Widget *dragged = nullptr;
    QPointF from = *start;
    if (textMember(subject, "elementType") == QLatin1StringView("widget")) {
        const auto found = findByKey(textMember(params, "widgetKey"));
        if (!found || !found->widget || !isVisible(*found))
            return failed(QStringLiteral("No visible widget \"%1\"").arg(textMember(params, "widgetKey")));
        dragged = found->widget;
        from = dragged->rect.topLeft() + *start; // offsets within the widget
    } else {
        dragged = hitTest(from);
        if (!dragged)
            return failed(QStringLiteral("Nothing to drag at %1, %2").arg(from.x()).arg(from.y()));
    }
    const QPointF to = textMember(subject, "elementType") == QLatin1StringView("widget") ? dragged->rect.topLeft() + *end : *end;
    dragged->rect.translate(to - from);
    return ok();
}

} // namespace demo
