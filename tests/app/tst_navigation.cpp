/*
 * Checks the window width classes, the list of main pages and the side options without opening a
 * window, so an application object without a GUI is enough. The lists are read through their model
 * roles, as a view would read them, while a QAbstractItemModelTester watches for breaches of the
 * model rules. Selection is tested both by its result and by the change signals it sends.
 */
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include "ui/sheets/DocumentationLinks.h"
#include "ui/shell/NavItemList.h"
#include "ui/shell/Navigation.h"
#include "ui/shell/RootNavigator.h"
#include "ui/shell/SideNavOptionList.h"

using namespace tevra;

namespace {

// Returns the flags in row order, so one comparison shows both which entry is selected and that no
// other is.
QList<bool> selection(const NavItemList &list)
{
    QList<bool> out;
    for (const auto &item : list.items())
        out << item.selected;
    return out;
}

} // namespace

class NavigationTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void windowWidthClasses_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("type");
        // The rows sit just below and exactly on each limit: 300, 600 and 950 already belong to
        // the wider class. The 949.5 row shows that a fractional width is not rounded up to 950
        // first.
        QTest::newRow("299") << 299.0 << int(DeviceScreenType::watch);
        QTest::newRow("300") << 300.0 << int(DeviceScreenType::mobile);
        QTest::newRow("599") << 599.0 << int(DeviceScreenType::mobile);
        QTest::newRow("600") << 600.0 << int(DeviceScreenType::tablet);
        QTest::newRow("949.5") << 949.5 << int(DeviceScreenType::tablet);
        QTest::newRow("950") << 950.0 << int(DeviceScreenType::desktop);
        QTest::newRow("1200") << 1200.0 << int(DeviceScreenType::desktop);
    }

    void windowWidthClasses()
    {
        QFETCH(double, width);
        QFETCH(int, type);
        QCOMPARE(int(deviceScreenTypeOf(width)), type);
    }

    void startsWithTestCasesSelected()
    {
        NavItemList nav(nullptr);
        QAbstractItemModelTester tester(&nav, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(nav.rowCount(), 3);
        QCOMPARE(nav.index(0).data(NavItemList::TitleRole).toString(), QStringLiteral("Test Cases"));
        QCOMPARE(nav.index(1).data(NavItemList::RouteRole).toString(), QStringLiteral("/logs"));
        QCOMPARE(nav.index(2).data(NavItemList::IconSourceRole).toString(),
                 QStringLiteral("qrc:/TevraTests/assets/imgs/settings.svg"));
        QCOMPARE(selection(nav), (QList<bool>{true, false, false}));
    }

    void selectingLeavesExactlyOneEntrySelected()
    {
        NavItemList nav(nullptr);
        QAbstractItemModelTester tester(&nav, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy changed(&nav, &NavItemList::dataChanged);

        QCOMPARE(nav.select(1), QStringLiteral("/logs"));
        QCOMPARE(selection(nav), (QList<bool>{false, true, false}));
        // Going from row 0 to row 1 clears one flag and sets another, which gives two signals.
        // Selecting row 2 twice gives none the second time.
        QCOMPARE(changed.count(), 2); // the old and the new entry, nothing else

        QCOMPARE(nav.select(2), QStringLiteral("/settings"));
        QCOMPARE(selection(nav), (QList<bool>{false, false, true}));

        // The selected entry again: its route again, nothing changes.
        changed.clear();
        QCOMPARE(nav.select(2), QStringLiteral("/settings"));
        QCOMPARE(changed.count(), 0);

        // Row 7 lies beyond the three entries: the route is empty and the selection stays on row
        // 2.
        QCOMPARE(nav.select(7), QString());
        QCOMPARE(selection(nav), (QList<bool>{false, false, true}));
    }

    void sideOptionsOfferInfoAndHideAi()
    {
        RootNavigator navigator(nullptr);
        DocumentationLinks documentation(nullptr);
        // Declared after the two objects it is built from, so it is destroyed before them.
        SideNavOptionList options(navigator, documentation);
        QAbstractItemModelTester tester(&options, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(options.rowCount(), 2);
        QCOMPARE(options.index(0).data(SideNavOptionList::OptionNameRole).toString(), QStringLiteral("info"));
        QVERIFY(options.index(0).data(SideNavOptionList::EnabledRole).toBool());
        QVERIFY(options.index(0).data(SideNavOptionList::VisibleRole).toBool());
        QCOMPARE(options.index(1).data(SideNavOptionList::OptionNameRole).toString(), QStringLiteral("ai"));
        // The entry stays in the model and counts towards the two rows; it is only marked as
        // disabled and invisible.
        QVERIFY(!options.index(1).data(SideNavOptionList::EnabledRole).toBool());
        QVERIFY(!options.index(1).data(SideNavOptionList::VisibleRole).toBool());
    }
};

QTEST_GUILESS_MAIN(NavigationTest)
#include "tst_navigation.moc"
