#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gapeaks {

// One JSON object, written member by member: how the engine hands the pages
// a record, whose members they reach by name, never by position, and a
// picture's description. Numbers come out in their shortest round-trip
// form; text is escaped as JSON needs.
class JsonObject
{
public:
    JsonObject& Number(std::string_view name, double value);
    JsonObject& Integer(std::string_view name, std::int64_t value);
    JsonObject& Text(std::string_view name, std::string_view value);
    JsonObject& Null(std::string_view name);
    JsonObject& Object(std::string_view name, const JsonObject& value);
    JsonObject& Objects(std::string_view name, const std::vector<JsonObject>& values);
    JsonObject& Numbers(std::string_view name, std::span<const double> values);
    JsonObject& Integers(std::string_view name, std::span<const int> values);
    JsonObject& Texts(std::string_view name, std::span<const std::string_view> values);

    // A colour 0xRRGGBB as the pages write it, "#rrggbb".
    JsonObject& Color(std::string_view name, std::uint32_t rgb);

    std::string Close() const { return text_ + "}"; }

private:
    void Name(std::string_view name);

    std::string text_ = "{";
};

} // namespace gapeaks
