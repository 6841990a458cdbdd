#include "model/JsonText.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tevra {

namespace {

using Json = nlohmann::ordered_json;
using Member = std::pair<std::string, Json>;

// Builds values from nlohmann's SAX events, for three reasons nlohmann's own
// DOM parser does not serve:
// - nesting beyond kMaxJsonDepth is refused, so later recursive walks are safe;
// - an object's members are gathered in a movable list and placed once it is
//   closed: ordered_json keeps members as pair<const string, json>, which its
//   vector copies, subtrees and all, each time it grows, and finds names by a
//   linear scan, so large or wide objects would cost quadratic time;
// - the elements of a top-level array can be handed over one by one, so a
//   large document never exists as one tree.
class ValueBuilder
{
public:
    using string_t = Json::string_t;

    explicit ValueBuilder(const JsonElementSink *sink, std::size_t maxDepth = kMaxJsonDepth) : m_sink(sink), m_maxDepth(maxDepth) {}

    Json &root() { return m_root; }

    bool null() { return addValue(Json(nullptr)); }
    bool boolean(bool value) { return addValue(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return addValue(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return addValue(Json(value)); }
    bool number_float(Json::number_float_t value, const string_t &) { return addValue(Json(value)); }
    bool string(string_t &value) { return addValue(Json(std::move(value))); }
    bool binary(Json::binary_t &) { return false; }

    bool start_object(std::size_t) { return open(Json(Json::value_t::object)); }
    bool start_array(std::size_t) { return open(Json(Json::value_t::array)); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    // A repeated name keeps its first position and takes the last value, as
    // in the maps of other JSON readers.
    bool key(string_t &name)
    {
        Frame &frame = m_frames.back();
        auto &members = frame.members;
        std::size_t found = members.size();
        if (!frame.index.empty()) {
            if (const auto it = frame.index.find(name); it != frame.index.end())
                found = it->second;
        } else {
            for (std::size_t i = 0; i < members.size(); ++i) {
                if (members[i].first == name) {
                    found = i;
                    break;
                }
            }
        }
        if (found == members.size()) {
            if (!frame.index.empty() || members.size() + 1 == kIndexFrom) {
                for (std::size_t i = frame.index.size(); i < members.size(); ++i)
                    frame.index.emplace(members[i].first, i);
                frame.index.emplace(name, members.size());
            }
            members.emplace_back(std::move(name), Json());
        }
        m_member = &members[found].second;
        return true;
    }

    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &) { return false; }

private:
    // Past this many members a name index replaces the linear scan.
    static constexpr std::size_t kIndexFrom = 32;

    struct Frame {
        Json *slot; // where the container lives: the root, an array element or a member
        std::vector<Member> members;
        std::unordered_map<std::string, std::size_t> index;
    };

    bool streaming() const { return m_sink != nullptr; }

    // The slot of an open container stays put: its parent gains no members or
    // elements until the container is closed.
    Json *place(Json &&value)
    {
        if (m_frames.empty()) {
            m_root = std::move(value);
            return &m_root;
        }
        Json &parent = *m_frames.back().slot;
        if (parent.is_object()) {
            *m_member = std::move(value);
            return m_member;
        }
        auto &elements = parent.get_ref<Json::array_t &>();
        elements.push_back(std::move(value));
        return &elements.back();
    }

    bool addValue(Json &&value)
    {
        if (streaming() && m_frames.size() <= 1) {
            if (m_frames.empty())
                return false; // a streamed text must be an array
            return (*m_sink)(std::move(value));
        }
        place(std::move(value));
        return true;
    }

    bool open(Json &&container)
    {
        if (m_frames.size() >= m_maxDepth)
            return false;
        if (streaming() && m_frames.empty() && !container.is_array())
            return false;
        Frame frame{place(std::move(container)), {}, {}};
        if (!m_spareMembers.empty()) {
            frame.members = std::move(m_spareMembers.back());
            m_spareMembers.pop_back();
        }
        m_frames.push_back(std::move(frame));
        return true;
    }

    bool close()
    {
        Frame frame = std::move(m_frames.back());
        m_frames.pop_back();
        if (frame.slot->is_object()) {
            auto &object = frame.slot->get_ref<Json::object_t &>();
            object.reserve(frame.members.size());
            for (Member &member : frame.members)
                object.Container::emplace_back(std::move(member.first), std::move(member.second));
        }
        frame.members.clear();
        m_spareMembers.push_back(std::move(frame.members));

        if (!streaming() || m_frames.size() != 1)
            return true;
        auto &elements = m_frames.back().slot->get_ref<Json::array_t &>();
        Json element = std::move(elements.back());
        elements.pop_back();
        return (*m_sink)(std::move(element));
    }

    const JsonElementSink *m_sink;
    std::size_t m_maxDepth;
    Json m_root;
    std::vector<Frame> m_frames;
    std::vector<std::vector<Member>> m_spareMembers; // cleared member lists kept for reuse
    Json *m_member = nullptr;                      // the member whose value comes next
};

bool parseWith(std::string_view text, ValueBuilder &builder) noexcept
{
    // nlohmann skips a leading byte order mark and takes a NUL byte for the end
    // of input, ignoring whatever follows; strict JSON text has neither.
    if (text.starts_with("\xEF\xBB\xBF") || text.find('\0') != std::string_view::npos)
        return false;
    try {
        return Json::sax_parse(text.begin(), text.end(), &builder);
    } catch (...) {
        return false;
    }
}

} // namespace

std::size_t jsonDepth(const Json &value)
{
    std::size_t deepest = 0;
    std::vector<std::pair<const Json *, std::size_t>> pending{{&value, 0}};
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        if (!node->is_structured())
            continue;
        deepest = std::max(deepest, depth + 1);
        for (const Json &child : *node)
            pending.emplace_back(&child, depth + 1);
    }
    return deepest;
}

std::optional<Json> parseJsonText(std::string_view text) noexcept
{
    return parseJsonText(text, kMaxJsonDepth);
}

std::optional<Json> parseJsonText(std::string_view text, std::size_t maxDepth) noexcept
{
    ValueBuilder builder(nullptr, maxDepth);
    if (!parseWith(text, builder))
        return std::nullopt;
    return std::move(builder.root());
}

bool parseJsonArrayElements(std::string_view text, const JsonElementSink &sink) noexcept
{
    ValueBuilder builder(&sink);
    return parseWith(text, builder);
}

} // namespace tevra
