#pragma once
// The stored document of a record: a UTF-8 byte-order mark, the XML declaration, and one
// root element named after the record with one child element per stored member, in
// member order, values in XML Schema form, no indentation. Reading takes the children by
// name in any order, skips unknown ones and leaves missing members at the record's
// constructor values.
//
// A record takes part by declaring
//     static constexpr const char* XmlRootName = "Name";
//     template <class Self, class Visit> static void StoredMembers(Self& self, Visit& visit);
// where StoredMembers calls visit("Member", self.Member) once per stored member. The same
// list drives writing (Self const, Visit = XmlWriter) and reading (Visit = XmlReader).

#include "base/DateTime.h"
#include "model/GameModes.h"
#include "model/GameStatus.h"
#include "persist/ReadResult.h"

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvella {

class XmlWriter {
public:
    XmlWriter(const char* rootName, int localOffsetMinutes);

    void operator()(const char* name, int32_t value);
    void operator()(const char* name, bool value);
    void operator()(const char* name, const DateTime& value);
    void operator()(const char* name, GameStatus value);
    // Exactly the kind's number, as an int32_t member is written.
    template <NumberedKind Kind>
    void operator()(const char* name, Kind value) {
        (*this)(name, StoredNumber(value));
    }
    void operator()(const char* name, const std::string& value);                // empty: an empty element
    void operator()(const char* name, const std::optional<std::string>& value); // none: left out

    std::string Finish(); // closes the root; the writer is spent afterwards

private:
    void Element(const char* name, std::string_view escapedText);

    const char* root;
    int offsetMinutes;
    std::string out;
};

class XmlReader {
public:
    // Parses the document and checks that its root element is `rootName`.
    static ReadResult<XmlReader> Open(std::string_view document, const char* rootName, int localOffsetMinutes);

    // Each sets the value from the element of that name when there is one; a value that
    // does not read as the member's type leaves it unchanged and records the failure.
    void operator()(const char* name, int32_t& value);
    void operator()(const char* name, bool& value);
    void operator()(const char* name, DateTime& value);
    void operator()(const char* name, GameStatus& value);
    // Any 32-bit number, named by the kind or not, so a record writes back what it read.
    template <NumberedKind Kind>
    void operator()(const char* name, Kind& value) {
        int32_t number = StoredNumber(value);
        (*this)(name, number);
        value = static_cast<Kind>(number);
    }
    void operator()(const char* name, std::string& value);
    void operator()(const char* name, std::optional<std::string>& value); // xsi:nil="true" reads as none

    // The first failure, naming its element; empty while all went well.
    const std::string& Error() const { return error; }

private:
    struct Element {
        std::string Name;
        std::string Text;
        bool Nil = false;
    };

    const Element* Find(const char* name) const;
    void Fail(const char* name, std::string_view text, const char* expected);

    std::vector<Element> elements;
    int offsetMinutes = 0;
    std::string error;
};

template <class R>
concept XmlRecord = requires(R& record, const R& constRecord, XmlWriter& writer, XmlReader& reader) {
    { R::XmlRootName } -> std::convertible_to<const char*>;
    R::StoredMembers(constRecord, writer);
    R::StoredMembers(record, reader);
};

namespace XmlHelper {

// The byte-order mark as UTF-8 bytes; every document starts with it.
inline constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
// Root element of a plain string record.
inline constexpr const char* StringRootName = "string";

// Text is held as UTF-8 throughout, so both are plain copies; neither adds or removes a
// byte-order mark.
std::string StringToUTF8Bytes(std::string_view text);
std::string UTF8BytesToString(std::string_view bytes);

// Escaped element text: & < > and carriage returns (which a reader would otherwise fold).
std::string EscapeText(std::string_view text);

template <XmlRecord R>
std::string SerializeObjectToString(const R& record, int localOffsetMinutes) {
    XmlWriter writer(R::XmlRootName, localOffsetMinutes);
    R::StoredMembers(record, writer);
    return writer.Finish();
}

// The record is built with its constructor and then given every element present.
template <XmlRecord R>
ReadResult<R> DeserializeStringToObject(std::string_view document, int localOffsetMinutes) {
    ReadResult<XmlReader> reader = XmlReader::Open(document, R::XmlRootName, localOffsetMinutes);
    if (!reader) return ReadResult<R>::Fail(std::move(reader.Error));
    R record;
    R::StoredMembers(record, *reader.Value);
    if (!reader.Value->Error().empty()) return ReadResult<R>::Fail(reader.Value->Error());
    return ReadResult<R>::Ok(std::move(record));
}

// A plain string record: root element "string" whose text is the string.
std::string SerializeStringToString(std::string_view text);
ReadResult<std::string> DeserializeStringToString(std::string_view document);

} // namespace XmlHelper

} // namespace corvella
