/*
 * Checks the JSON writer and the strict parser, mostly through tables of input and expected
 * result. The writer is tested for its two layouts, number forms, escapes, refusals and very deep
 * values; the parser for what it accepts, its depth limit, member order and repeated names. The
 * value type keeps members in insertion order, so the expected texts fix that order too.
 */
#include <QTest>

#include "ModelFixtures.h"
#include "model/JsonText.h"

#include <limits>
#include <string>

using namespace fixtures;

// Lets the style be used as a test column. The macro has to stand outside any namespace and before
// the first use of the type in a column.
Q_DECLARE_METATYPE(tevra::JsonStyle)

namespace {

// Writes all the openers and then all the closers, so a depth of 2 with square brackets gives
// "[[]]". With an empty closer it simply repeats the opener.
std::string nested(std::size_t depth, std::string_view open, std::string_view close)
{
    std::string text;
    for (std::size_t i = 0; i < depth; ++i)
        text += open;
    for (std::size_t i = 0; i < depth; ++i)
        text += close;
    return text;
}

} // namespace

class JsonTextTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void writes_data()
    {
        QTest::addColumn<std::string>("input");
        QTest::addColumn<JsonStyle>("style");
        QTest::addColumn<std::string>("expected");

        QTest::newRow("compact has no spaces")
            << std::string(R"({"a": 1, "b": [1, 2.5, "x"], "c": {}, "d": [], "e": null, "f": true, "g": false})")
            << JsonStyle::compact << std::string(R"({"a":1,"b":[1,2.5,"x"],"c":{},"d":[],"e":null,"f":true,"g":false})");
        QTest::newRow("member order kept") << std::string(R"({"z":1,"a":2})") << JsonStyle::compact
                                           << std::string(R"({"z":1,"a":2})");
        // The output depends on the value and not on its spelling in the input, so 5e0 becomes
        // 5.0. The rows fix where exponents begin: 1e20 is written out in full and 1e21 is not,
        // 0.000001 stays plain and 1e-7 does not.
        QTest::newRow("floats as numberText")
            << std::string("[5.0, 5e0, 1e-7, 1e21, 1e20, -0.0, 0.000001, 1.5e-7]") << JsonStyle::compact
            << std::string("[5.0,5.0,1e-7,1e+21,100000000000000000000.0,-0.0,0.000001,1.5e-7]");
        // The two long numbers are the limits of unsigned and signed 64-bit integers. Passing them
        // through a double would change their digits.
        QTest::newRow("integers stay integers")
            << std::string("[0, -5, 18446744073709551615, -9223372036854775808]") << JsonStyle::compact
            << std::string("[0,-5,18446744073709551615,-9223372036854775808]");
        // Each level adds two spaces, while empty arrays and objects stay on one line at any
        // level.
        QTest::newRow("indented")
            << std::string(R"({"a":1,"b":[1,{}],"c":{"d":[],"e":{"f":"g"}}})") << JsonStyle::indented
            << std::string("{\n"
                           "  \"a\": 1,\n"
                           "  \"b\": [\n"
                           "    1,\n"
                           "    {}\n"
                           "  ],\n"
                           "  \"c\": {\n"
                           "    \"d\": [],\n"
                           "    \"e\": {\n"
                           "      \"f\": \"g\"\n"
                           "    }\n"
                           "  }\n"
                           "}");
        QTest::newRow("indented array of arrays") << std::string("[[1],[]]") << JsonStyle::indented
                                                  << std::string("[\n  [\n    1\n  ],\n  []\n]");
        QTest::newRow("indented empty object") << std::string("{}") << JsonStyle::indented << std::string("{}");
        QTest::newRow("indented empty array") << std::string("[]") << JsonStyle::indented << std::string("[]");
        QTest::newRow("indented scalar") << std::string("2.0") << JsonStyle::indented << std::string("2.0");
    }

    void writes()
    {
        QFETCH(std::string, input);
        QFETCH(JsonStyle, style);
        QFETCH(std::string, expected);
        // The input is read with the library's own parser, so these rows test the writer
        // independently of parseJsonText().
        QCOMPARE(writeJson(Json::parse(input), style), expected);
    }

    // Only the quotation mark, backslash and control characters are escaped,
    // in names as in values.
    void escapesTexts()
    {
        const std::string text = "\"\\/\b\f\n\r\t\x01\x1f\x7f \xC3\xA9 \xF0\x9F\x98\x80";
        // The raw literal holds the backslashes as they must appear in the output. The ordinary
        // literal joined to it holds the bytes that must pass through unchanged: 0x7f and the
        // UTF-8 sequences.
        const std::string escaped = R"("\"\\/\b\f\n\r\t\u0001\u001f)" "\x7f \xC3\xA9 \xF0\x9F\x98\x80\"";
        Json object = Json::object();
        object[text] = text;
        QCOMPARE(writeJson(object), "{" + escaped + ":" + escaped + "}");
        QCOMPARE(parseJsonText(writeJson(object)), std::optional<Json>(object));
    }

    // JSON has no form for numbers that are not finite or for binary data, and its texts must be
    // valid UTF-8. The value type stores all of these without complaint, so the writer is where
    // they have to be refused, in member names and nested values too.
    void refusesValuesWithoutJsonText_data()
    {
        QTest::addColumn<Json>("value");
        QTest::newRow("NaN") << Json(std::numeric_limits<double>::quiet_NaN());
        QTest::newRow("infinity in array") << Json::array({1.0, std::numeric_limits<double>::infinity()});
        QTest::newRow("-infinity in object") << Json::object({{"x", -std::numeric_limits<double>::infinity()}});
        QTest::newRow("invalid byte") << Json("a\xff");
        QTest::newRow("overlong") << Json("\xC0\x80");
        QTest::newRow("surrogate") << Json("\xED\xA0\x80");
        QTest::newRow("cut sequence") << Json("\xE2\x82");
        QTest::newRow("invalid name") << Json::object({{"\xff", 1}});
        QTest::newRow("binary") << Json::binary({1, 2});
    }

    void refusesValuesWithoutJsonText()
    {
        QFETCH(Json, value);
        QVERIFY_THROWS_EXCEPTION(JsonWriteError, writeJson(value, JsonStyle::compact));
        QVERIFY_THROWS_EXCEPTION(JsonWriteError, writeJson(value, JsonStyle::indented));
    }

    void writesAnyDepthWithoutRecursion()
    {
        constexpr std::size_t depth = 100000;
        Json root = Json::array();
        Json *innermost = &root;
        // Starts at 1 because the root is already the first level. The pointer stays valid because
        // each array receives just one element and is not touched again.
        for (std::size_t i = 1; i < depth; ++i)
            innermost = &innermost->emplace_back(Json::array());
        // At 100000 levels, a writer that called itself for each level could run out of stack.
        QCOMPARE(writeJson(root), nested(depth, "[", "]"));
    }

    void parsesStrictText_data()
    {
        QTest::addColumn<std::string>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("object") << std::string(R"({"a":[1,2.0,"x",null,true]})") << true;
        QTest::newRow("surrounding white space") << std::string(" \n[1]\t") << true;
        QTest::newRow("surrogate pair escape") << std::string(R"(["\ud83d\ude00"])") << true;
        QTest::newRow("512 levels") << nested(kMaxJsonDepth, "[", "]") << true;
        QTest::newRow("513 levels") << nested(kMaxJsonDepth + 1, "[", "]") << false;
        QTest::newRow("513 object levels") << "[" + nested(kMaxJsonDepth, "{\"a\":", "}") + "]" << false;
        // Brackets inside a text must not count as depth. The 600 here would pass the limit of
        // 512, and the escaped quotation mark must not be taken for the end of the text.
        QTest::newRow("brackets inside a text")
            << "[\"" + nested(600, "[", "") + "\\\"{{\"]" << true;
        QTest::newRow("empty") << std::string() << false;
        // The library's own parser skips a byte order mark, so refusing it is a stricter rule of
        // parseJsonText().
        QTest::newRow("byte order mark") << std::string("\xEF\xBB\xBF[]") << false;
        QTest::newRow("trailing garbage") << std::string("[] x") << false;
        QTest::newRow("two values") << std::string("[][]") << false;
        QTest::newRow("NaN literal") << std::string("[NaN]") << false;
        // 1e400 is beyond the largest double, about 1.8e308, and must be refused, not turned into
        // infinity.
        QTest::newRow("out of range") << std::string("[1e400]") << false;
        QTest::newRow("invalid UTF-8") << std::string("[\"\xff\"]") << false;
        QTest::newRow("lone high surrogate") << std::string(R"(["\ud800"])") << false;
        QTest::newRow("lone low surrogate") << std::string(R"(["\udc00x"])") << false;
        QTest::newRow("comment") << std::string("[1 /* c */]") << false;
        QTest::newRow("trailing comma") << std::string("[1,]") << false;
        QTest::newRow("single quotes") << std::string("['a']") << false;
        QTest::newRow("raw control character") << std::string("[\"a\nb\"]") << false;
        // The explicit length keeps the NUL in the string; without it the text would end after the
        // bracket and be valid.
        QTest::newRow("embedded NUL") << std::string("[1]\0", 4) << false;
    }

    void parsesStrictText()
    {
        QFETCH(std::string, text);
        QFETCH(bool, accepted);
        QCOMPARE(parseJsonText(text).has_value(), accepted);
    }

    void parsedValueKeepsMemberOrder()
    {
        const auto value = parseJsonText(R"({"b":1,"a":{"y":2,"x":3}})");
        QVERIFY(value);
        QCOMPARE(writeJson(*value), std::string(R"({"b":1,"a":{"y":2,"x":3}})"));
    }

    // A repeated name keeps its first place and takes the last value, in small
    // objects and in ones wide enough to be indexed by name.
    void repeatedNamesTakeTheLastValue_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("small") << 3;
        // Finding a member by name in this value type is a linear search. Done for each of 200000
        // names, that would take about 20 billion comparisons.
        QTest::newRow("wide") << 200000;
    }

    void repeatedNamesTakeTheLastValue()
    {
        QFETCH(int, width);
        std::string text = "{";
        for (int i = 0; i < width; ++i)
            text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
        // The loop leaves a trailing comma, so the repeats can follow directly. A width of 3 gives
        // k0, k1, k2, then k1 and k0 again with new values.
        text += "\"k1\":\"again\",\"k0\":[true]}";

        const auto value = parseJsonText(text);
        QVERIFY(value);
        QCOMPARE(value->size(), std::size_t(width));
        // Members are read through the underlying sequence, because begin()[i] goes by position
        // while the object's own brackets take a name.
        const auto &members = value->get_ref<const Json::object_t &>();
        QCOMPARE(members.begin()[0].first, std::string("k0"));
        QVERIFY(members.begin()[0].second == Json::array({true}));
        QCOMPARE(members.begin()[1].first, std::string("k1"));
        QVERIFY(members.begin()[1].second == "again");
        // The last member is still the last one from the loop, so the repeats were not moved to
        // the end.
        QCOMPARE(members.back().first, "k" + std::to_string(width - 1));
    }
};

QTEST_GUILESS_MAIN(JsonTextTest)
#include "tst_json_text.moc"
