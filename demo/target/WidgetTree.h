#pragma once

#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace demo {

// A tiny stand-in for a Flutter app's screens: widgets with keys, labels,
// texts and rectangles, and one kind of scrollable list whose items are
// generated. Commands act on the screen shown the way a companion package
// would act on a real widget tree, so a session against the demo target
// behaves plausibly. Buttons may open another screen and go back, as
// Navigator.push and Navigator.pop do: an open screen keeps its state while
// others open above it, and a screen opened again starts as written.
class WidgetTree {
public:
    // Throws std::runtime_error when the text is not a usable tree.
    static WidgetTree fromJson(const nlohmann::ordered_json &json);

    // The pointer events of a command whose pointer the app did not get (the
    // inspector's select mode takes it): a tap at `to`, or a drag from
    // `from` to `to`.
    struct Gesture {
        bool drag = false;
        QPointF from;
        QPointF to;
    };
    struct Outcome {
        bool success = false;
        QString error; // set when !success
        // How long the app takes to answer: the replyDelayMs of the widget
        // the command named (a slow screen).
        int replyDelayMs = 0;
        // Set when the command's pointer events were taken.
        std::optional<Gesture> gesture = std::nullopt;
    };
    // Carries out one step command object (action, subject, params). With
    // `pointerTaken` the commands that work by pointer (tap, scroll, drag)
    // find their widgets as usual but change nothing: the outcome carries
    // the gesture instead.
    Outcome execute(const nlohmann::ordered_json &command, bool pointerTaken = false);

    struct Widget {
        QString key;
        QString type;
        QString label;
        QString text;
        // A text with {field_key} in it, filled from those text fields each
        // time its screen opens (screens other than the first only).
        QString textTemplate;
        // How the widget inspector shows it: the runtime type ("" for the
        // one the kind implies) and the key as its description prints it
        // (unset: a ValueKey<String> of the key).
        QString widgetType;
        std::optional<QString> keyText;
        QRectF rect;
        QString increments;
        // A tap opens this screen (Navigator.push) ...
        QString opens;
        // ... but only while this text field of the same screen holds text.
        QString opensWhenFilled;
        // A tap returns to the screen that opened this one (Navigator.pop).
        bool back = false;
        bool acceptsDrops = false;
        int replyDelayMs = 0;
        // Text fields: a step has entered (or cleared) the text, which puts
        // the controller's selection at its end; until then it has none.
        bool edited = false;
        // Lists only.
        double itemHeight = 0;
        int itemCount = 0;
        QString itemKeyPrefix;
        QString itemLabelPrefix;
        double scrollOffset = 0;

        bool isList() const { return itemCount > 0; }
        bool isTextField() const;
        // What the widget shows: its text, or its label when it has none.
        QString shownText() const { return text.isEmpty() ? label : text; }
        // The items of a list that are (partly) inside it at its offset.
        std::pair<int, int> builtItems() const;
        QRectF itemRect(int item) const;
    };

    QRectF viewport() const { return m_viewport; }
    // The widgets of the screen shown.
    const std::vector<Widget> &widgets() const { return m_route.back().widgets; }
    // Which screen is shown: its index in the file (0 is the top-level
    // "widgets", named "home"), its name, and which opening of it (a
    // number of its own for each time a screen opens, the first screen's 0).
    int shownScreen() const { return m_route.back().index; }
    QString shownScreenName() const { return m_route.back().name; }
    quint64 shownOpening() const { return m_route.back().opening; }
    // How many times a screen came into view, the first one included: a
    // screen shown anew is built anew.
    quint64 screensShown() const { return m_screensShown; }
    // The key of the widget (or list item) drawn at a point, for a tap on
    // the window; empty over nothing.
    QString keyAt(QPointF point) const;

private:
    struct Screen {
        int index = 0;
        QString name;
        std::vector<Widget> widgets;
        quint64 opening = 0;
    };
    // A widget, or an item of a list (which has no entry of its own).
    struct Found {
        Widget *widget = nullptr;
        Widget *list = nullptr;
        int item = -1;
    };

    std::vector<Widget> &shown() { return m_route.back().widgets; }
    void checkScreens();
    int screenIndex(const QString &name) const;
    Outcome carryOut(const nlohmann::ordered_json &command);
    std::optional<Found> findByKey(const QString &key);
    std::optional<Found> findByLabel(const QString &label);
    std::optional<Found> findBy(const nlohmann::ordered_json &subject);
    QRectF rectOf(const Found &found) const;
    bool isVisible(const Found &found) const;
    QString textOf(const Found &found) const;
    Widget *hitTest(QPointF point);
    void open(int screen);
    void fillTemplates(Screen &screen);
    // A command whose pointer events were taken: its answer, and what it did.
    static Outcome taken(Gesture gesture);
    static Outcome taken(Gesture gesture, Outcome outcome);

    Outcome find(const nlohmann::ordered_json &command);
    Outcome tap(const nlohmann::ordered_json &command);
    Outcome enterText(const nlohmann::ordered_json &command, bool clear);
    Outcome scroll(const nlohmann::ordered_json &command);
    Outcome verify(const nlohmann::ordered_json &command);
    Outcome dragAndDrop(const nlohmann::ordered_json &command);
    Outcome scrollUntilVisible(Widget &list, const QString &itemKey);

    QRectF m_viewport;
    // The screens as the file describes them.
    std::vector<Screen> m_screens;
    // The screens open, each with its state: the first at the bottom, the
    // one shown on top.
    std::vector<Screen> m_route;
    quint64 m_screensShown = 1;
    // Set while a command runs whose pointer events the app does not get.
    bool m_pointerTaken = false;
};

} // namespace demo
