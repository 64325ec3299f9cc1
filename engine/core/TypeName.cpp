/*
 * Turns run-time type information into readable names. QualifiedTypeName demangles, and the dotted
 * and last-scope forms cut its result at the separators that ForEachTopLevelSeparator reports.
 */
#include "engine/core/TypeName.h"

#include <cstdlib>
#include <memory>

#include <cxxabi.h>

namespace engine {

namespace {

// Calls `visit(index)` for every "::" at template depth 0.
template <class F>
void ForEachTopLevelSeparator(const std::string& name, F&& visit) {
    int depth = 0;
    for (std::size_t i = 0; i + 1 < name.size(); ++i) {
        const char c = name[i];
        if (c == '<' || c == '(') {
            ++depth;
        } else if (c == '>' || c == ')') {
            --depth;
        } else if (depth == 0 && c == ':' && name[i + 1] == ':') {
            visit(i);
            // Steps over the second colon, so the scan goes on at the first character after the
            // separator.
            ++i;
        }
    }
}

}  // namespace

std::string QualifiedTypeName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its buffer with malloc, so it has to be released with free, not
    // delete.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    if (status != 0 || !demangled) {
        return type.name();
    }
    return demangled.get();
}

std::string DottedTypeName(const std::type_info& type) {
    const std::string name = QualifiedTypeName(type);
    std::string out;
    out.reserve(name.size());
    std::size_t from = 0;
    ForEachTopLevelSeparator(name, [&](std::size_t at) {
        out.append(name, from, at - from);
        out += '.';
        from = at + 2;
    });
    // For "A::B<C::D>" this adds "B<C::D>" after "A."; without a separator it copies the whole
    // name.
    out.append(name, from, std::string::npos);
    return out;
}

std::string SimpleTypeName(const std::type_info& type) {
    const std::string name = QualifiedTypeName(type);
    std::size_t start = 0;
    // Later separators overwrite start, so the last one wins.
    ForEachTopLevelSeparator(name, [&](std::size_t at) { start = at + 2; });
    return name.substr(start);
}

}  // namespace engine
