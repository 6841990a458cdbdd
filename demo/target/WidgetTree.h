#pragma once

#include <QRectF>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace demo {

// A tiny stand-in for a Flutter app's screen: widgets with keys, labels,
// texts and rectangles, and one kind of scrollable list whose items are
// generated. Commands act on it the way a companion package would act on a
// real widget tree, so a session against the demo target behaves plausibly.
class WidgetTree {
public:
    // Throws std::runtime_error when the text is not a usable tree.
    static WidgetTree fromJson(const nlohmann::ordered_json &json);

    struct Outcome {
        bool success = false;
        QString error; // set when !success
        // How long the app takes to answer: the replyDelayMs of the widget
        // the command named (a slow screen).
        int replyDelayMs = 0;
    };
    // Carries out one step command object (action, subject, params).
    Outcome execute(const nlohmann::ordered_json &command);
    Outcome carryOut(const nlohmann::ordered_json &command);

    struct Widget {
        QString key;
        QString type;
        QString label;
        QString text;
        // How the widget inspector shows it: the runtime type ("" for the
        // one the kind implies) and the key as its description prints it
        // (unset: a ValueKey<String> of the key).
        QString widgetType;
        std::optional<QString> keyText;
        QRectF rect;
        QString increments;
        bool acceptsDrops = false;
        int replyDelayMs = 0;
        // Lists only.
        double itemHeight = 0;
        int itemCount = 0;
        QString itemKeyPrefix;
        QString itemLabelPrefix;
        double scrollOffset = 0;

        bool isList() const { return itemCount > 0; }
        // What the widget shows: its text, or its label when it has none.
        QString shownText() const { return text.isEmpty() ? label : text; }
        // The items of a list that are (partly) inside it at its offset.
        std::pair<int, int> builtItems() const;
        QRectF itemRect(int item) const;
    };

    QRectF viewport() const { return m_viewport; }
    const std::vector<Widget> &widgets() const { return m_widgets; }
    // The key of the widget (or list item) drawn at a point, for a tap on
    // the window; empty over nothing.
    QString keyAt(QPointF point) const;

private:
    // A widget, or an item of a list (which has no entry of its own).
    struct Found {
        Widget *widget = nullptr;
        Widget *list = nullptr;
        int item = -1;
    };

    std::optional<Found> findByKey(const QString &key);
    std::optional<Found> findByLabel(const QString &label);
    std::optional<Found> findBy(const nlohmann::ordered_json &subject);
    QRectF rectOf(const Found &found) const;
    bool isVisible(const Found &found) const;
    QString textOf(const Found &found) const;
    Widget *hitTest(QPointF point);

    Outcome find(const nlohmann::ordered_json &command);
    Outcome tap(const nlohmann::ordered_json &command);
    Outcome enterText(const nlohmann::ordered_json &command, bool clear);
    Outcome scroll(const nlohmann::ordered_json &command);
    Outcome verify(const nlohmann::ordered_json &command);
    Outcome dragAndDrop(const nlohmann::ordered_json &command);
    Outcome scrollUntilVisible(Widget &list, const QString &itemKey);

    QRectF m_viewport;
    std::vector<Widget> m_widgets;
};

} // namespace demo
