/*
 * Builds a JSON object as growing text. text_ starts as an opening brace; a member method has Name
 * write the separator and the key, appends its value and returns the object so that calls chain.
 * The closing brace is put on by Close in a copy, so an object nested in another stays open and
 * unchanged.
 */
#include "JsonObject.h"

#include "Shortest.h"

#include <array>

namespace gapeaks {

namespace {

void AppendString(std::string& out, std::string_view text)
{
    static constexpr std::string_view hex = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        // Where char is signed, a byte of 0x80 or more would be negative, count as below 0x20 and
        // be escaped like a control character.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            out += "\\u00";
            out += hex[byte >> 4];
            out += hex[byte & 0xf];
        } else {
            out += c;
        }
    }
    out += '"';
}

} // namespace

void JsonObject::Name(std::string_view name)
{
    // A size of 1 is the opening brace alone, so the first member gets no comma.
    if (text_.size() > 1) {
        text_ += ',';
    }
    AppendString(text_, name);
    text_ += ':';
}

JsonObject& JsonObject::Number(std::string_view name, double value)
{
    Name(name);
    std::array<char, MaxNumberText> digits{};
    text_.append(digits.data(), WriteShortest(digits.data(), value));
    return *this;
}

JsonObject& JsonObject::Integer(std::string_view name, std::int64_t value)
{
    Name(name);
    text_ += std::to_string(value);
    return *this;
}

JsonObject& JsonObject::Text(std::string_view name, std::string_view value)
{
    Name(name);
    AppendString(text_, value);
    return *this;
}

JsonObject& JsonObject::Null(std::string_view name)
{
    Name(name);
    text_ += "null";
    return *this;
}

JsonObject& JsonObject::Object(std::string_view name, const JsonObject& value)
{
    Name(name);
    text_ += value.Close();
    return *this;
}

JsonObject& JsonObject::Objects(std::string_view name, const std::vector<JsonObject>& values)
{
    Name(name);
    text_ += '[';
    for (std::size_t i = 0; i < values.size(); ++i) {
        text_ += i == 0 ? "" : ",";
        text_ += values[i].Close();
    }
    text_ += ']';
    return *this;
}

JsonObject& JsonObject::Texts(std::string_view name, std::span<const std::string_view> values)
{
    Name(name);
    text_ += '[';
    for (std::size_t i = 0; i < values.size(); ++i) {
        text_ += i == 0 ? "" : ",";
        AppendString(text_, values[i]);
    }
    text_ += ']';
    return *this;
}

JsonObject& JsonObject::Numbers(std::string_view name, std::span<const double> values)
{
    Name(name);
    text_ += '[';
    // One buffer serves all the values: a number is appended to text_ before the next overwrites
    // it.
    std::array<char, MaxNumberText> digits{};
    for (std::size_t i = 0; i < values.size(); ++i) {
        text_ += i == 0 ? "" : ",";
        text_.append(digits.data(), WriteShortest(digits.data(), values[i]));
    }
    text_ += ']';
    return *this;
}

JsonObject& JsonObject::Integers(std::string_view name, std::span<const int> values)
{
    Name(name);
    text_ += '[';
    for (std::size_t i = 0; i < values.size(); ++i) {
        text_ += i == 0 ? "" : ",";
        text_ += std::to_string(values[i]);
    }
    text_ += ']';
    return *this;
}

JsonObject& JsonObject::Color(std::string_view name, std::uint32_t rgb)
{
    static constexpr std::string_view hex = "0123456789abcdef";
    std::string css = "#";
    // From the highest hex digit down, so 0x1a2b3c gives #1a2b3c; bits above the lowest 24 are
    // dropped.
    for (int shift = 20; shift >= 0; shift -= 4) {
        css += hex[(rgb >> shift) & 0xf];
    }
    return Text(name, css);
}

} // namespace gapeaks
