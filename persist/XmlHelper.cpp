/*
 * Turns records into XML text and back, with pugixml used for parsing only; the writer builds its
 * text by hand. A record's StoredMembers calls the writer or reader once per member, and the
 * overload chosen by the member's type does the conversion. The writer opens the root in its
 * constructor and needs Finish() to close it. The reader first copies the root's children into a
 * list, then looks members up by name, and keeps the first conversion failure, which the caller
 * must check after the visit.
 */
#include "persist/XmlHelper.h"

#include <pugixml.hpp>

#include <charconv>
#include <cstring>

namespace corvella {

namespace {

constexpr std::string_view Declaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// XML Schema values allow surrounding whitespace; it is not part of the value.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsXmlSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsXmlSpace(text.back())) text.remove_suffix(1);
    return text;
}

// Keeps error lines short: a text of 41 bytes shows its first 40 and three dots. The cut counts
// bytes, so it may fall inside a multi-byte character.
std::string Quoted(std::string_view text) {
    constexpr size_t Shown = 40;
    std::string quoted = "\"";
    quoted.append(text.substr(0, Shown));
    if (text.size() > Shown) quoted.append("...");
    quoted.push_back('"');
    return quoted;
}

std::optional<int32_t> ReadInt32(std::string_view text) {
    text = Trimmed(text);
    // from_chars does not accept a leading plus sign, which XML Schema integers may have.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int32_t value = 0;
    const auto [end, code] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "12a" stops after 12 and is refused, and 2147483648 is
    // refused as out of range.
    if (code != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

std::optional<bool> ReadBoolean(std::string_view text) {
    text = Trimmed(text);
    // The comparison is case-sensitive, so "True" is not a boolean here.
    if (text == "true" || text == "1") return true;
    if (text == "false" || text == "0") return false;
    return std::nullopt;
}

// The character data of an element, pieces joined (text and CDATA sections alike).
std::string TextOf(pugi::xml_node node) {
    // Takes direct children only; text inside a nested element is left out.
    std::string text;
    for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) text.append(child.value());
    }
    return text;
}

bool IsNil(pugi::xml_node node) {
    for (pugi::xml_attribute attribute : node.attributes()) {
        const char* name = attribute.name();
        // Only the part after the colon is compared, so the namespace prefix does not matter. A
        // nil value that is not a boolean counts as false.
        const char* colon = std::strchr(name, ':');
        if (std::strcmp(colon != nullptr ? colon + 1 : name, "nil") == 0) {
            return ReadBoolean(attribute.value()).value_or(false);
        }
    }
    return false;
}

// Parses `document` into `parsed` and finds its single root element, which must be named
// `rootName`. Returns what failed, or the empty text.
std::string OpenDocument(pugi::xml_document& parsed, std::string_view document, const char* rootName,
                         pugi::xml_node& root) {
    // Whitespace-only text is kept: a string member may consist of spaces. No DTD is
    // processed, so a document cannot pull in or expand entities.
    const pugi::xml_parse_result status =
        parsed.load_buffer(document.data(), document.size(), pugi::parse_default | pugi::parse_ws_pcdata,
                           pugi::encoding_utf8);
    if (!status) {
        return std::string("not an XML document: ") + status.description() + " at byte " +
               std::to_string(status.offset);
    }
    // pugixml accepts several top-level elements, so they are counted here. Whitespace kept by the
    // parse flags can appear as nodes too, hence the type check.
    int rootCount = 0;
    for (pugi::xml_node child : parsed.children()) {
        if (child.type() == pugi::node_element) {
            root = child;
            ++rootCount;
        }
    }
    if (rootCount != 1) return "the document must have exactly one root element";
    // An exact match keeps a document of another record type from being read as this one with all
    // its members missing.
    if (std::strcmp(root.name(), rootName) != 0) {
        return std::string("the root element is <") + root.name() + ">, expected <" + rootName + ">";
    }
    return {};
}

} // namespace

// ---- Writing ----

XmlWriter::XmlWriter(const char* rootName, int localOffsetMinutes) : root(rootName), offsetMinutes(localOffsetMinutes) {
    // The root name is kept as a pointer and used again in Finish(), so it must outlive the
    // writer; a record's static XmlRootName does.
    out.reserve(1024);
    out.append(XmlHelper::ByteOrderMark);
    out.append(Declaration);
    out.push_back('<');
    out.append(root);
    out.push_back('>');
}

// Appends the text as it is, so the caller must have escaped it. Numbers and booleans need no
// escaping; strings go through EscapeText first.
void XmlWriter::Element(const char* name, std::string_view escapedText) {
    out.push_back('<');
    out.append(name);
    if (escapedText.empty()) {
        out.append(" />");
        return;
    }
    out.push_back('>');
    out.append(escapedText);
    out.append("</");
    out.append(name);
    out.push_back('>');
}

void XmlWriter::operator()(const char* name, int32_t value) { Element(name, std::to_string(value)); }

void XmlWriter::operator()(const char* name, bool value) { Element(name, value ? "true" : "false"); }

void XmlWriter::operator()(const char* name, const DateTime& value) {
    // The two ends of the range are written without a zone: an offset could carry them
    // past the range when read in another zone.
    if (value.Ticks() == 0 || value.Ticks() == DateTime::MaxTicks) {
        Element(name, DateTime(value.Ticks()).ToXmlText());
        return;
    }
    Element(name, value.ToXmlText(offsetMinutes));
}

void XmlWriter::operator()(const char* name, GameStatus value) { Element(name, GameStatusName(value)); }

void XmlWriter::operator()(const char* name, const std::string& value) { Element(name, XmlHelper::EscapeText(value)); }

void XmlWriter::operator()(const char* name, const std::optional<std::string>& value) {
    // Leaving out none keeps it apart from an empty string, which is written as an empty element
    // and reads back as an empty string.
    if (value) (*this)(name, *value);
}

std::string XmlWriter::Finish() {
    out.append("</");
    out.append(root);
    out.push_back('>');
    // The move is spelled out because a member, unlike a local, is not moved from on return by
    // itself.
    return std::move(out);
}

// ---- Reading ----

ReadResult<XmlReader> XmlReader::Open(std::string_view document, const char* rootName, int localOffsetMinutes) {
    pugi::xml_document parsed;
    pugi::xml_node rootNode;
    std::string failure = OpenDocument(parsed, document, rootName, rootNode);
    if (!failure.empty()) return ReadResult<XmlReader>::Fail(std::move(failure));

    XmlReader reader;
    reader.offsetMinutes = localOffsetMinutes;
    for (pugi::xml_node child : rootNode.children()) {
        if (child.type() != pugi::node_element) continue;
        // Name and text are copied because the parsed document, which owns the nodes, is gone when
        // Open returns.
        reader.elements.push_back({child.name(), TextOf(child), IsNil(child)});
    }
    return ReadResult<XmlReader>::Ok(std::move(reader));
}

const XmlReader::Element* XmlReader::Find(const char* name) const {
    // A repeated element is read in turn, so the last one holds.
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        if (it->Name == name) return &*it;
    }
    return nullptr;
}

void XmlReader::Fail(const char* name, std::string_view text, const char* expected) {
    // Later failures are ignored, but the visit goes on through the remaining members, so a record
    // may be partly filled when an error is set. DeserializeStringToObject then discards it.
    if (!error.empty()) return;
    error = std::string("element <") + name + ">: " + Quoted(text) + " is not " + expected;
}

void XmlReader::operator()(const char* name, int32_t& value) {
    const Element* element = Find(name);
    // A missing element is not a failure: the member keeps its constructor value, which lets
    // records written before the member existed still load.
    if (element == nullptr) return;
    if (std::optional<int32_t> read = ReadInt32(element->Text)) {
        value = *read;
    } else {
        Fail(name, element->Text, "a 32-bit integer");
    }
}

void XmlReader::operator()(const char* name, bool& value) {
    const Element* element = Find(name);
    if (element == nullptr) return;
    if (std::optional<bool> read = ReadBoolean(element->Text)) {
        value = *read;
    } else {
        Fail(name, element->Text, "a boolean");
    }
}

void XmlReader::operator()(const char* name, DateTime& value) {
    const Element* element = Find(name);
    if (element == nullptr) return;
    if (std::optional<DateTime> read = DateTime::FromXmlText(element->Text, offsetMinutes)) {
        value = *read;
    } else {
        Fail(name, element->Text, "a date and time");
    }
}

void XmlReader::operator()(const char* name, GameStatus& value) {
    const Element* element = Find(name);
    if (element == nullptr) return;
    if (std::optional<GameStatus> read = ParseGameStatus(Trimmed(element->Text))) {
        value = *read;
    } else {
        Fail(name, element->Text, "a game status");
    }
}

void XmlReader::operator()(const char* name, std::string& value) {
    // Strings are not trimmed, unlike numbers and booleans, because spaces can be part of the
    // value.
    if (const Element* element = Find(name)) value = element->Text;
}

void XmlReader::operator()(const char* name, std::optional<std::string>& value) {
    const Element* element = Find(name);
    if (element == nullptr) return;
    // Nil is tested before the text, so a nil element gives none even if it has content, while an
    // empty element without nil gives an empty string.
    if (element->Nil) {
        value.reset();
    } else {
        value = element->Text;
    }
}

// ---- Helpers ----

namespace XmlHelper {

std::string StringToUTF8Bytes(std::string_view text) { return std::string(text); }
std::string UTF8BytesToString(std::string_view bytes) { return std::string(bytes); }

// A single pass over the input, so the ampersands it adds are not escaped again. Quotes stay as
// they are because the result is used as element text, not inside an attribute.
std::string EscapeText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out.append("&amp;"); break;
        case '<': out.append("&lt;"); break;
        case '>': out.append("&gt;"); break;
        case '\r': out.append("&#xD;"); break;
        default: out.push_back(c);
        }
    }
    return out;
}

std::string SerializeStringToString(std::string_view text) {
    std::string out;
    // The mark, declaration and root tags take 3 + 38 + 17 = 58 bytes, so 64 covers them; escapes
    // may still make the text grow.
    out.reserve(text.size() + 64);
    out.append(ByteOrderMark);
    out.append(Declaration);
    const std::string escaped = EscapeText(text);
    if (escaped.empty()) {
        out.append("<string />");
    } else {
        out.append("<string>").append(escaped).append("</string>");
    }
    return out;
}

ReadResult<std::string> DeserializeStringToString(std::string_view document) {
    pugi::xml_document parsed;
    pugi::xml_node root;
    std::string failure = OpenDocument(parsed, document, StringRootName, root);
    if (!failure.empty()) return ReadResult<std::string>::Fail(std::move(failure));
    // An empty string is a success holding an empty value, so the caller can tell it from a
    // document that failed to parse.
    return ReadResult<std::string>::Ok(TextOf(root));
}

} // namespace XmlHelper

} // namespace corvella
