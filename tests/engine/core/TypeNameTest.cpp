/*
 * Checks three spellings of a type's name, made from its type_info: fully qualified, with dots
 * between the outer scopes, and without scopes. The cases cover a namespaced type, a global one, a
 * template and a built-in type.
 */
#include "engine/core/TypeName.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace Outer::Inner {
struct Leaf {};
template <class T>
struct Box {};
}  // namespace Outer::Inner

struct GlobalThing {};

namespace {

TEST(TypeNameTest, QualifiedDottedAndSimpleNames) {
    using Outer::Inner::Box;
    using Outer::Inner::Leaf;
    struct Case {
        const std::type_info& type;
        const char* qualified;
        const char* dotted;
        const char* simple;
    };
    // For Box<Leaf> only the scopes before the angle bracket change: the argument keeps its "::"
    // in the dotted and simple forms, so a plain search for the last "::" would cut in the wrong
    // place.
    const Case cases[] = {
        {typeid(Leaf), "Outer::Inner::Leaf", "Outer.Inner.Leaf", "Leaf"},
        {typeid(GlobalThing), "GlobalThing", "GlobalThing", "GlobalThing"},
        {typeid(Box<Leaf>), "Outer::Inner::Box<Outer::Inner::Leaf>",
         "Outer.Inner.Box<Outer::Inner::Leaf>", "Box<Outer::Inner::Leaf>"},
        {typeid(int), "int", "int", "int"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.qualified);
        EXPECT_EQ(engine::QualifiedTypeName(c.type), c.qualified);
        EXPECT_EQ(engine::DottedTypeName(c.type), c.dotted);
        EXPECT_EQ(engine::SimpleTypeName(c.type), c.simple);
    }
}

}  // namespace
