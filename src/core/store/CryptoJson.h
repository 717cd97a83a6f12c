#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace tobaru
{

// The small JSON objects in the headers of the encrypted files: strict reading (one object, valid
// UTF-8, nothing after it) and the writer's string escaping. Bytes travel as standard, padded
// Base64 text.
class CryptoJson
{
public:
    // None unless text is exactly one JSON object.
    static std::optional<CryptoJson> parseObject(QByteArrayView text);

    // Each answers none when the key is missing or holds another kind of value. The first of
    // repeated keys counts.
    std::optional<std::int64_t> integer(std::string_view key) const;
    std::optional<QString> string(std::string_view key) const;
    std::optional<QByteArray> base64(std::string_view key) const;
    std::optional<CryptoJson> object(std::string_view key) const;
    // Missing, or JSON null.
    bool isAbsent(std::string_view key) const;

    // Strict standard Base64: the RFC 4648 alphabet, padded to a multiple of four, nothing else.
    static std::optional<QByteArray> decodeBase64(std::string_view text);
    // A JSON string literal, quotes included; a forward slash is written as "\/".
    static QByteArray quoted(QStringView text);

private:
    struct Node;
    explicit CryptoJson(std::shared_ptr<const Node> node)
        : m_node(std::move(node))
    {
    }
    std::shared_ptr<const Node> m_node;
};

} // namespace tobaru
