/*
 * Keeps a simulated app's screens, read from JSON, and carries out test commands on them. fromJson
 * parses the screens, checks how they refer to each other and puts a copy of the first on m_route;
 * a tap can push a copy of another screen or pop the top one, so what a command changes lives in
 * those copies and not in m_screens. A command enters through execute, and carryOut picks the
 * method for its action, which looks up its widget and returns an Outcome. While m_pointerTaken is
 * set, taps, scrolls and drags leave the widgets alone and report a Gesture instead. The lookups
 * return pointers into the shown widgets, which must not be used once the route has changed.
 */
#include "WidgetTree.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace demo {

using nlohmann::ordered_json;

namespace {

// Numbers are taken as text too, so 5 reads as "5". A missing member, null, a boolean or a list
// gives an empty string, which callers cannot tell from a member that is really empty.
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

// Text is not converted: "12" counts as no number. Callers choose their own default with value_or
// or report the lack.
std::optional<double> numberMember(const ordered_json &object, const char *name)
{
    if (!object.is_object())
        return std::nullopt;
    const auto it = object.find(name);
    if (it == object.end() || !it->is_number())
        return std::nullopt;
    return it->get<double>();
}

// Needs both dx and dy as numbers; half an offset counts as none.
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

// Gives a shared null for anything missing, so that lookups can be nested without checks between
// them. Otherwise the reference points into `object`, which has to outlive it.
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

// The text reaches the test tool as the "error" of the step's result.
WidgetTree::Outcome failed(const QString &why)
{
    return {false, why};
}

// The name the top-level "widgets" go by as a screen.
constexpr char kHome[] = "home";

// All members but rect are optional and fall back to empty, false or 0. A bad rect throws, so a
// faulty file is refused when it is loaded and not when a step runs.
std::vector<WidgetTree::Widget> parseWidgets(const ordered_json &widgets)
{
    std::vector<WidgetTree::Widget> parsed;
    for (const ordered_json &entry : widgets) {
        WidgetTree::Widget widget;
        widget.key = textMember(entry, "key");
        widget.type = textMember(entry, "type");
        widget.label = textMember(entry, "label");
        widget.text = textMember(entry, "text");
        widget.increments = textMember(entry, "increments");
        widget.opens = textMember(entry, "opens");
        widget.opensWhenFilled = textMember(entry, "opensWhenFilled");
        // Just the JSON value true counts; 1 or "true" leaves the flag off.
        widget.back = member(entry, "back") == true;
        widget.widgetType = textMember(entry, "widgetType");
        // Set just when the member is there, so that an empty keyText in the file differs from
        // none at all.
        if (entry.is_object() && entry.contains("keyText"))
            widget.keyText = textMember(entry, "keyText");
        widget.acceptsDrops = member(entry, "acceptsDrops") == true;
        // Held between 0 and 600000 ms, ten minutes: -5 becomes 0.
        widget.replyDelayMs = int(std::clamp(numberMember(entry, "replyDelayMs").value_or(0), 0.0, 600000.0));
        const ordered_json &rect = member(entry, "rect");
        // The order of the tests matters: the elements are looked at after it is known that there
        // are four of them in a list.
        if (!rect.is_array() || rect.size() != 4 || !std::all_of(rect.begin(), rect.end(), [](const auto &v) { return v.is_number(); }))
            throw std::runtime_error("widget \"" + widget.key.toStdString() + "\" has no rect [x, y, width, height]");
        widget.rect = QRectF(rect[0].get<double>(), rect[1].get<double>(), rect[2].get<double>(), rect[3].get<double>());
        // With no itemCount it is 0, and the lookups and scroll then do not treat the widget as a
        // list.
        widget.itemHeight = numberMember(entry, "itemHeight").value_or(0);
        widget.itemCount = int(numberMember(entry, "itemCount").value_or(0));
        widget.itemKeyPrefix = textMember(entry, "itemKeyPrefix");
        widget.itemLabelPrefix = textMember(entry, "itemLabelPrefix");
        parsed.push_back(widget);
    }
    return parsed;
}

// The {name} parts of a text, in order.
QStringList placeholders(const QString &text)
{
    QStringList names;
    qsizetype from = 0;
    while (true) {
        const qsizetype open = text.indexOf(QLatin1Char('{'), from);
        // In "Hi {name}!" the braces are at 3 and 8, so the name is the 4 characters from 4 on. An
        // opening brace that is never closed ends the search and gives no name.
        const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char('}'), open + 1);
        if (close < 0)
            return names;
        names << text.mid(open + 1, close - open - 1);
        from = close + 1;
    }
}

// The text with every {name} replaced by what `value` gives for the name,
// in one pass (a value holding braces stays as it is).
template<typename Lookup>
QString filled(const QString &text, const Lookup &value)
{
    QString result;
    qsizetype from = 0;
    while (true) {
        const qsizetype open = text.indexOf(QLatin1Char('{'), from);
        const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char('}'), open + 1);
        // No further pair of braces: the rest is copied as it is, a lone brace included.
        if (close < 0)
            return result + text.mid(from);
        // For "Hi {name}!" and the value Ann this adds "Hi " and "Ann"; the next round adds "!".
        // The search goes on behind the closing brace in `text`, so the inserted value is never
        // searched.
        result += text.mid(from, open - from) + value(text.mid(open + 1, close - open - 1));
        from = close + 1;
    }
}

} // namespace

// Throws std::runtime_error with a message naming the fault when the description cannot be used,
// so a tree that is returned has passed checkScreens.
WidgetTree WidgetTree::fromJson(const ordered_json &json)
{
    WidgetTree tree;
    const ordered_json &viewport = member(json, "viewport");
    // Width and height fall back separately: with just a width of 300 the viewport is 300 by 800.
    tree.m_viewport = QRectF(0, 0, numberMember(viewport, "width").value_or(400), numberMember(viewport, "height").value_or(800));
    const ordered_json &widgets = member(json, "widgets");
    if (!widgets.is_array())
        throw std::runtime_error("the widget tree has no \"widgets\" list");
    // The home screen has to be the first entry: checkScreens leaves the texts of index 0 alone,
    // and the route starts with it.
    tree.m_screens.push_back({0, QString::fromLatin1(kHome), parseWidgets(widgets), 0});

    const ordered_json &screens = member(json, "screens");
    // A missing "screens" and an explicit null both mean that there is just the home screen.
    if (!screens.is_null() && !screens.is_object())
        throw std::runtime_error("\"screens\" is not an object of screens by name");
    if (screens.is_object()) {
        for (const auto &[name, screen] : screens.items()) {
            if (name.empty())
                throw std::runtime_error("a screen in \"screens\" has an empty name");
            // screenIndex returns the first match, so a second "home" could never be opened.
            if (name == kHome)
                throw std::runtime_error("\"screens\" names a screen \"home\": that is the top-level \"widgets\"");
            const ordered_json &screenWidgets = member(screen, "widgets");
            if (!screenWidgets.is_array())
                throw std::runtime_error("screen \"" + name + "\" has no \"widgets\" list");
            // The size before the push is the index that the new screen gets.
            tree.m_screens.push_back({int(tree.m_screens.size()), QString::fromStdString(name), parseWidgets(screenWidgets), 0});
        }
    }
    // Has to wait until all screens are in, because a widget may open one that stands later in the
    // file.
    tree.checkScreens();
    // A copy, so that steps on the shown screen leave the description untouched.
    tree.m_route.push_back(tree.m_screens.front());
    return tree;
}

// Every screen a widget opens is there, a widget that waits for a text field
// names one of its screen, and a text that is filled names text fields.
void WidgetTree::checkScreens()
{
    const auto isTextFieldKey = [](const std::vector<Widget> &widgets, const QString &key) {
        return std::any_of(widgets.begin(), widgets.end(), [&key](const Widget &widget) { return widget.key == key && widget.isTextField(); });
    };
    for (size_t index = 0; index < m_screens.size(); ++index) {
        Screen &screen = m_screens[index];
        for (Widget &widget : screen.widgets) {
            const std::string name = "widget \"" + widget.key.toStdString() + "\" of screen \"" + screen.name.toStdString() + "\"";
            // This check is what lets tap pass the result of screenIndex to open without looking
            // for -1.
            if (!widget.opens.isEmpty() && screenIndex(widget.opens) < 0)
                throw std::runtime_error(name + " opens an unknown screen \"" + widget.opens.toStdString() + "\"");
            if (!widget.opensWhenFilled.isEmpty()) {
                if (widget.opens.isEmpty())
                    throw std::runtime_error(name + " has \"opensWhenFilled\" but opens no screen");
                // The field has to be on the same screen, since tap looks it up among the widgets
                // that are shown.
                if (!isTextFieldKey(screen.widgets, widget.opensWhenFilled))
                    throw std::runtime_error(name + " waits for \"" + widget.opensWhenFilled.toStdString() + "\", which is no text field of its screen");
            }
            // The first screen is shown before anything is entered: its
            // texts stay as written.
            if (index == 0)
                continue;
            const QStringList fields = placeholders(widget.text);
            for (const QString &field : fields) {
                // Here a field of any screen will do. Whether that screen is open when the text is
                // filled turns out later, in fillTemplates.
                const bool known = std::any_of(m_screens.begin(), m_screens.end(),
                                               [&](const Screen &other) { return isTextFieldKey(other.widgets, field); });
                if (!known)
                    throw std::runtime_error(name + " fills {" + field.toStdString() + "} from no text field");
            }
            // The original text is kept as the template, because filling overwrites `text`. An
            // empty template marks a text without placeholders, which is never filled.
            if (!fields.isEmpty())
                widget.textTemplate = widget.text;
        }
    }
}

// Gives -1 for an unknown name; checkScreens turns that into an error while loading.
int WidgetTree::screenIndex(const QString &name) const
{
    for (size_t index = 0; index < m_screens.size(); ++index) {
        if (m_screens[index].name == name)
            return int(index);
    }
    return -1;
}

bool WidgetTree::Widget::isTextField() const
{
    return type == QLatin1StringView("textField") || type == QLatin1StringView("textArea");
}

// Wraps carryOut with what holds for each action: the reply delay of the named widget and the
// select-mode flag.
WidgetTree::Outcome WidgetTree::execute(const ordered_json &command, bool pointerTaken)
{
    // The widget the command names, before the command may take its screen away.
    int replyDelayMs = 0;
    // A list item has no widget of its own and so no delay. The pointer is not kept, as a tap may
    // pop the screen it points into.
    if (const auto found = findBy(member(command, "subject")); found && found->widget)
        replyDelayMs = found->widget->replyDelayMs;
    m_pointerTaken = pointerTaken;
    Outcome outcome = carryOut(command);
    // The flag holds for this one command and must not reach a later one.
    m_pointerTaken = false;
    // Written over whatever carryOut returned, so failed steps wait as well.
    outcome.replyDelayMs = replyDelayMs;
    return outcome;
}

// For a gesture that went to the select layer while the step itself counts as done.
WidgetTree::Outcome WidgetTree::taken(Gesture gesture)
{
    return taken(gesture, ok());
}

// Lets a failed step report its gesture too; scrollUntilVisible needs that.
WidgetTree::Outcome WidgetTree::taken(Gesture gesture, Outcome outcome)
{
    outcome.gesture = gesture;
    return outcome;
}

// Navigator.push: the screen opens on top as the file describes it, its
// texts filled from the fields as they are now.
void WidgetTree::open(int screen)
{
    // Copied from the description at each opening, so a screen that was left and is opened again
    // has its first texts, boxes and scroll positions back.
    Screen opened = m_screens[size_t(screen)];
    // m_screensShown grows with each push and each pop, so two openings of the same screen get
    // different numbers.
    opened.opening = m_screensShown;
    // Comes before the push: the search for field values must see the screens below, not the empty
    // fields of the one being opened.
    fillTemplates(opened);
    m_route.push_back(std::move(opened));
    ++m_screensShown;
}

void WidgetTree::fillTemplates(Screen &screen)
{
    // Goes through the route from the top down, so with the same field key on two open screens the
    // upper one's text is used.
    const auto fieldText = [this](const QString &key) {
        // The nearest open screen's field: the one opening it first.
        for (auto open = m_route.rbegin(); open != m_route.rend(); ++open) {
            for (const Widget &widget : open->widgets) {
                if (widget.key == key && widget.isTextField())
                    return widget.text;
            }
        }
        // No open screen has the field: the placeholder becomes empty text.
        return QString();
    };
    for (Widget &widget : screen.widgets) {
        // Fills from the template and not from `text`, where the placeholders are gone after the
        // first filling.
        if (!widget.textTemplate.isEmpty())
            widget.text = filled(widget.textTemplate, fieldText);
    }
}

// The action name decides alone. Each method checks its own members, and an unknown or missing
// action is a failed step, not an exception.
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
    // Nothing changes by itself in this tree, so there is nothing to wait for; a replyDelayMs of
    // the subject still applies.
    if (action == QLatin1StringView("wait"))
        return ok();
    return failed(QStringLiteral("Unsupported action: %1").arg(action.isEmpty() ? QStringLiteral("(none)") : action));
}

// A Found holds either a widget, or a list with the index of one of its items, and the other
// pointer is null. Callers test `widget` to tell them apart. The first match in file order wins.
std::optional<WidgetTree::Found> WidgetTree::findByKey(const QString &key)
{
    for (Widget &widget : shown()) {
        if (widget.key == key)
            return Found{&widget, nullptr, -1};
        // Items are not stored; their keys are taken apart. With the prefix "item_" and 20 items,
        // "item_7" gives index 7, while "item_20" and "item_x" match nothing. An empty prefix is
        // left out, or any plain number would name an item.
        if (widget.itemCount > 0 && key.startsWith(widget.itemKeyPrefix) && !widget.itemKeyPrefix.isEmpty()) {
            bool isNumber = false;
            const int index = key.mid(widget.itemKeyPrefix.size()).toInt(&isNumber);
            if (isNumber && index >= 0 && index < widget.itemCount)
                return Found{nullptr, &widget, index};
        }
    }
    return std::nullopt;
}

// Works as findByKey does, on labels: the whole label has to match, and with the prefix "Item "
// the label "Item 3" is the item with index 3. The widget's text plays no part.
std::optional<WidgetTree::Found> WidgetTree::findByLabel(const QString &label)
{
    for (Widget &widget : shown()) {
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
    // Any other criteria, or none, is taken as a search by key.
    if (textMember(subject, "criteria") == QLatin1StringView("withLabel"))
        return findByLabel(argument);
    return findByKey(argument);
}

// Item 2 of a list at y 100, with items 50 high and scrolled by 30, starts at 100 + 100 - 30 =
// 170. The box is not cut to the list, so it may lie outside it.
QRectF WidgetTree::Widget::itemRect(int item) const
{
    return QRectF(rect.x(), rect.y() + item * itemHeight - scrollOffset, rect.width(), itemHeight);
}

// The range of items that show at least in part, the end excluded. In a box 200 high with items of
// 50, scrolled by 30, it runs from floor(0.6) = 0 to ceil(4.6) = 5, so items 0 to 4.
std::pair<int, int> WidgetTree::Widget::builtItems() const
{
    // Keeps the divisions below away from a height of 0.
    if (!isList() || itemHeight <= 0)
        return {0, 0};
    const int first = std::clamp(int(std::floor(scrollOffset / itemHeight)), 0, itemCount);
    // The lower bound is `first`, so the range can be empty but never runs backwards.
    const int end = std::clamp(int(std::ceil((scrollOffset + rect.height()) / itemHeight)), first, itemCount);
    return {first, end};
}

QString WidgetTree::keyAt(QPointF point) const
{
    if (!m_viewport.contains(point))
        return {};
    // From the last widget to the first, since later ones are drawn on top.
    for (auto it = widgets().rbegin(); it != widgets().rend(); ++it) {
        if (!it->rect.contains(point))
            continue;
        if (it->isList()) {
            const auto [first, end] = it->builtItems();
            // A point on the line between two items goes to the upper one, because
            // QRectF::contains counts the edges in.
            for (int item = first; item < end; ++item) {
                if (it->itemRect(item).contains(point))
                    return it->itemKeyPrefix + QString::number(item);
            }
        }
        // Reached for a plain widget, and for a list when the point is on none of its items, such
        // as the space below the last one.
        return it->key;
    }
    return {};
}

// Exactly one of the two pointers is set, so without a widget the list is there.
QRectF WidgetTree::rectOf(const Found &found) const
{
    if (found.widget)
        return found.widget->rect;
    return found.list->itemRect(found.item);
}

// Part of the box is enough. An item has to overlap both its list's box and the viewport, so one
// that is scrolled away is not visible even if its place is on the screen. Boxes that just touch
// do not overlap.
bool WidgetTree::isVisible(const Found &found) const
{
    const QRectF rect = rectOf(found);
    if (found.list && !found.list->rect.intersects(rect))
        return false;
    return m_viewport.intersects(rect);
}

// A widget without text shows its label instead. An item's text is made from the prefix and the
// index, as "Item 3".
QString WidgetTree::textOf(const Found &found) const
{
    if (found.widget)
        return found.widget->text.isEmpty() ? found.widget->label : found.widget->text;
    return found.list->itemLabelPrefix + QString::number(found.item);
}

// Returns the top widget under the point, or null. A point on a list item gives the list, and a
// point outside the viewport hits nothing even if a widget reaches that far.
WidgetTree::Widget *WidgetTree::hitTest(QPointF point)
{
    // Later widgets are drawn above earlier ones.
    std::vector<Widget> &widgets = shown();
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it) {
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
    // Not found and not visible are told apart, so a test can see whether scrolling could help.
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
        const QPointF point(*x, *y);
        // What covers the app in select mode takes a tap anywhere on the screen.
        if (m_pointerTaken && m_viewport.contains(point))
            return taken({false, point, point});
        if (!hitTest(point))
            return failed(QStringLiteral("Nothing to tap at %1, %2").arg(*x).arg(*y));
        return ok();
    }
    const auto found = findBy(subject);
    if (!found || !isVisible(*found))
        return failed(QStringLiteral("No visible widget matches \"%1\"").arg(textMember(subject, "argument")));
    // A tap goes to the middle of the widget's box.
    if (m_pointerTaken)
        return taken({false, rectOf(*found).center(), rectOf(*found).center()});
    // List items have no effects of their own, so the tap is done once the item is known to be
    // visible.
    if (!found->widget)
        return ok();
    Widget &widget = *found->widget;
    if (!widget.increments.isEmpty()) {
        // A text of "9" becomes "10"; text that is no number counts as 0 and becomes "1". The
        // counter is sought on the shown screen, so this has to come before the route changes
        // below.
        if (const auto counter = findByKey(widget.increments); counter && counter->widget)
            counter->widget->text = QString::number(counter->widget->text.toLongLong() + 1);
    }
    if (widget.back) {
        // The first screen is never popped, so the route cannot become empty; a back tap there
        // succeeds and does nothing.
        if (m_route.size() > 1) {
            // `widget` belongs to the screen removed here and must not be used after this line.
            m_route.pop_back();
            ++m_screensShown;
        }
    } else if (!widget.opens.isEmpty()) {
        // An app that checks a field first opens nothing while it is empty.
        const auto field = widget.opensWhenFilled.isEmpty() ? std::nullopt : findByKey(widget.opensWhenFilled);
        // An empty field is no failure: the tap counts as done, and the screen stays as it is.
        if (widget.opensWhenFilled.isEmpty() || (field && field->widget && !field->widget->text.isEmpty()))
            open(screenIndex(widget.opens));
    }
    return ok();
}

// Serves both enterText and clearText. Select mode does not get in the way, as text does not come
// through the pointer.
WidgetTree::Outcome WidgetTree::enterText(const ordered_json &command, bool clear)
{
    const ordered_json &subject = member(command, "subject");
    const auto found = findBy(subject);
    if (!found || !found->widget || !isVisible(*found))
        return failed(QStringLiteral("No visible text field matches \"%1\"").arg(textMember(subject, "argument")));
    Widget &field = *found->widget;
    if (!field.isTextField())
        return failed(QStringLiteral("\"%1\" is not a text field").arg(field.key));
    // Replaces the whole content and does not add to it. Without a "text" parameter the field ends
    // up empty.
    field.text = clear ? QString() : textMember(member(command, "params"), "text");
    // Set by clearing as well, so a field that was emptied differs from one never touched.
    field.edited = true;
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
    for (Widget &widget : shown()) {
        // An empty listKey matches the first list on the screen.
        if (widget.itemCount > 0 && (listKey.isEmpty() || widget.key == listKey)) {
            list = &widget;
            break;
        }
    }
    if (!list)
        return failed(QStringLiteral("No scrollable matches \"%1\"").arg(listKey));

    // Any other goal, or none, is treated as scrolling by distance.
    if (goal == QLatin1StringView("untilVisible"))
        return scrollUntilVisible(*list, textMember(params, "targetKey"));
    const auto distance = numberMember(params, "distance");
    if (!distance)
        return failed(QStringLiteral("Scrolling by distance needs a distance"));
    // A scroll is a drag on the list, against the way the content moves.
    if (m_pointerTaken)
        return taken({true, list->rect.center(), list->rect.center() - QPointF(0, *distance)});
    // The furthest the content can move: 20 items of 50 in a box of 200 give 1000 - 200 = 800.
    // Content shorter than the box gives 0, so such a list stays put.
    const double extent = std::max(0.0, list->itemCount * list->itemHeight - list->rect.height());
    // A positive distance moves towards later items and a negative one back. From 700 a distance
    // of 200 stops at 800, and the step still succeeds.
    list->scrollOffset = std::clamp(list->scrollOffset + *distance, 0.0, extent);
    return ok();
}

// Moves the list as little as needed to bring the whole item into its box; an item that is in view
// already leaves the offset alone.
WidgetTree::Outcome WidgetTree::scrollUntilVisible(Widget &list, const QString &itemKey)
{
    const auto item = findByKey(itemKey);
    // For a key that names a plain widget, `list` is null, so it fails here like the item of
    // another list.
    if (!item || item->list != &list)
        return failed(QStringLiteral("\"%1\" is not an item of \"%2\"").arg(itemKey, list.key));
    // Measured from the start of the content, not from the screen, and so directly comparable with
    // scrollOffset.
    const double top = item->item * list.itemHeight;
    if (m_pointerTaken) {
        // The drags reach no list, so the item comes no nearer: done only
        // when it was in view already.
        const double towards = top < list.scrollOffset ? 1.0 : -1.0;
        // One item's height down when the item lies above the visible part, else up, as a finger
        // would pull the content.
        const Gesture drag{true, list.rect.center(), list.rect.center() + QPointF(0, towards * list.itemHeight)};
        if (isVisible(*item))
            return taken(drag);
        return taken(drag, failed(QStringLiteral("\"%1\" is not visible after scrolling \"%2\"").arg(itemKey, list.key)));
    }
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
    // Any other condition asks no more than that the widget is there and visible, which is settled
    // by now.
    if (textMember(params, "condition") == QLatin1StringView("hasContent")) {
        const QString expected = textMember(params, "text");
        const QString actual = textOf(*found);
        // The whole text must be equal. A number expected as 3 matches the shown text "3", as
        // textMember turns it into text.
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
    // Drops one widget on another by key; the other kinds of drag below work with offsets.
    if (criteria == QLatin1StringView("sourceToTarget")) {
        const auto source = findByKey(textMember(params, "sourceKey"));
        const auto target = findByKey(textMember(params, "targetKey"));
        // List items are refused as source and as target, since they have no widget whose box or
        // text could change.
        if (!source || !source->widget || !isVisible(*source))
            return failed(QStringLiteral("No visible drag source \"%1\"").arg(textMember(params, "sourceKey")));
        if (!target || !target->widget || !isVisible(*target))
            return failed(QStringLiteral("No visible drop target \"%1\"").arg(textMember(params, "targetKey")));
        // Checked before select mode, so a target that takes no drops fails the step there too.
        if (!target->widget->acceptsDrops)
            return failed(QStringLiteral("\"%1\" does not accept drops").arg(target->widget->key));
        if (m_pointerTaken)
            return taken({true, source->widget->rect.center(), target->widget->rect.center()});
        target->widget->text = QStringLiteral("Holds %1").arg(source->widget->label);
        // Moves the source onto the target's middle and keeps its size.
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
        // For a widget at 10, 20 a start offset of 5, 5 means the point 15, 25.
        from = dragged->rect.topLeft() + *start; // offsets within the widget
    } else {
        dragged = hitTest(from);
        if (!dragged)
            return failed(QStringLiteral("Nothing to drag at %1, %2").arg(from.x()).arg(from.y()));
    }
    // Measured from the same corner as the start, before the widget moves: an end offset of 105, 5
    // is the point 115, 25 there. In the other case the offset is a point on the screen.
    const QPointF to = textMember(subject, "elementType") == QLatin1StringView("widget") ? dragged->rect.topLeft() + *end : *end;
    if (m_pointerTaken)
        return taken({true, from, to});
    // Moves by the difference of the two points, 100, 0 in that example, so the widget keeps its
    // place under the pointer.
    dragged->rect.translate(to - from);
    return ok();
}

} // namespace demo
