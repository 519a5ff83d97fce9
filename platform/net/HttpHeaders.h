#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace net {

// HTTP header fields in the order they were added. Names compare without regard to ASCII case; a name
// may occur several times.
class HttpHeaders {
public:
    using Field = std::pair<std::string, std::string>;

    void Add(std::string name, std::string value);
    // Replaces every field of that name by one.
    void Set(std::string name, std::string value);
    void Remove(std::string_view name);

    bool Has(std::string_view name) const;
    // The first value of that name.
    std::optional<std::string> Get(std::string_view name) const;
    // The first value, or empty text when absent.
    std::string GetOr(std::string_view name, std::string_view fallback = {}) const;

    std::size_t size() const { return _fields.size(); }
    bool empty() const { return _fields.empty(); }
    std::vector<Field>::const_iterator begin() const { return _fields.begin(); }
    std::vector<Field>::const_iterator end() const { return _fields.end(); }

    static bool NamesEqual(std::string_view a, std::string_view b);

private:
    std::vector<Field> _fields;
};

}  // namespace net
