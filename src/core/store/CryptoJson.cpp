/*
 * Reads small JSON objects through a simdjson DOM parser and offers typed lookups by key. It also
 * provides strict Base64 decoding and JSON string quoting for writing. Each CryptoJson holds a
 * shared Node, so an object reached through object() keeps the parser, and with it the parsed
 * document, alive after its parent is gone.
 */
#include "CryptoJson.h"

#include <simdjson.h>

namespace tobaru
{

// The parser owns the document the object points into; nested objects share it.
struct CryptoJson::Node {
    // Shared with every nested Node, because simdjson objects are views into this parser's buffer.
    std::shared_ptr<simdjson::dom::parser> parser;
    simdjson::dom::object object;
};

std::optional<CryptoJson> CryptoJson::parseObject(QByteArrayView text)
{
    auto parser = std::make_shared<simdjson::dom::parser>();
    simdjson::dom::object object;
    // Any parse error, or a top-level value that is not an object, gives none.
    if (parser->parse(text.data(), static_cast<std::size_t>(text.size())).get_object().get(object)
        != simdjson::SUCCESS) {
        return std::nullopt;
    }
    return CryptoJson(std::make_shared<const Node>(Node {std::move(parser), object}));
}

std::optional<std::int64_t> CryptoJson::integer(std::string_view key) const
{
    std::int64_t value = 0;
    // get_int64 fails for a non-integer value and for an integer outside the int64 range.
    if (m_node->object.at_key(key).get_int64().get(value) != simdjson::SUCCESS) {
        return std::nullopt;
    }
    return value;
}

std::optional<QString> CryptoJson::string(std::string_view key) const
{
    std::string_view value;
    if (m_node->object.at_key(key).get_string().get(value) != simdjson::SUCCESS) {
        return std::nullopt;
    }
    return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
}

std::optional<QByteArray> CryptoJson::base64(std::string_view key) const
{
    std::string_view value;
    if (m_node->object.at_key(key).get_string().get(value) != simdjson::SUCCESS) {
        return std::nullopt;
    }
    // The key's string must itself pass the strict check in decodeBase64, or the lookup answers
    // none.
    return decodeBase64(value);
}

std::optional<CryptoJson> CryptoJson::object(std::string_view key) const
{
    simdjson::dom::object value;
    if (m_node->object.at_key(key).get_object().get(value) != simdjson::SUCCESS) {
        return std::nullopt;
    }
    return CryptoJson(std::make_shared<const Node>(Node {m_node->parser, value}));
}

bool CryptoJson::isAbsent(std::string_view key) const
{
    simdjson::dom::element value;
    // Answers false only for a key that is present with a value other than null.
    return m_node->object.at_key(key).get(value) != simdjson::SUCCESS || value.is_null();
}

std::optional<QByteArray> CryptoJson::decodeBase64(std::string_view text)
{
    // A length that is not a multiple of four is rejected before any decoding.
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    std::size_t padding = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '=') {
            ++padding;
            continue;
        }
        const bool inAlphabet
            = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
        // Once a padding sign has been seen, any further character that is not padding fails, so
        // '=' may only end the text: "QQ==" passes and "Q=Q=" does not.
        if (!inAlphabet || padding > 0) {
            return std::nullopt;
        }
    }
    // Three padding signs, as in "Q===", would leave a group with a single data character, which
    // encodes no whole byte.
    if (padding > 2) {
        return std::nullopt;
    }
    return QByteArray::fromBase64(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
}

QByteArray CryptoJson::quoted(QStringView text)
{
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() + 2);
    out += '"';
    for (const char c : utf8) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '/':
            out += "\\/";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                out += QByteArray("\\u00")
                    + QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0');
            } else {
                out += c;
            }
        }
    }
    out += '"';
    return out;
}

} // namespace tobaru
