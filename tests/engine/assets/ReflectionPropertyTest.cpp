/*
 * Exercises properties, which are reached through getter and setter functions instead of a
 * member's address, and the warning count of JSON reads. Types are registered once during static
 * initialization; a test then finds a description by name, locates a property for an object, and
 * calls get or set with the owner that came back. That owner may differ from the pointer passed
 * in, because a base's accessors need the base's part of the object.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/JsonFields.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/LogCapture.h"

namespace engine {
namespace {

// A polymorphic mixin first, so that the registered base sits at a non-zero
// offset and reaching its properties needs the upcast.
class Padding {
public:
    virtual ~Padding() = default;
    double pad = 1.5;
};

class Body : public Behaviour {
public:
    [[nodiscard]] const std::string& Label() const { return label_; }
    void SetLabel(const std::string& label) { label_ = label; }

private:
    std::string label_ = "body";
};

class Watcher : public Padding, public Body {
public:
    [[nodiscard]] float Range() const { return range_; }
    void SetRange(float range) {
        range_ = range;
        ++writes;
    }
    [[nodiscard]] std::vector<std::int32_t> Seen() const { return {1, 2}; }
    // Counts calls of SetRange, so a write that went around the setter would leave it at 0.
    int writes = 0;

private:
    float range_ = 4;
};

// Runs before main, so the descriptions exist by the time a test looks them up. "Seen" is given no
// setter, which makes it read-only.
const bool kRegistered = [] {
    RegisterType<Body>("Test.Property.Body")
        .Base<Behaviour>()
        .Property("Label", &Body::Label, &Body::SetLabel);
    RegisterType<Watcher>("Test.Property.Watcher")
        .Base<Body>()
        .Property("Range", &Watcher::Range, &Watcher::SetRange)
        .Property("Seen", &Watcher::Seen);
    return true;
}();

TEST(ReflectionProperties, GettersAndSettersAreFoundHereAndInBases) {
    const TypeDescription* watcher = TypeRegistry::Find("Test.Property.Watcher");
    ASSERT_TRUE(watcher);
    // Range and Seen; Label belongs to Body and is found by walking up to the base.
    ASSERT_EQ(watcher->OwnProperties().size(), 2u);
    EXPECT_TRUE(watcher->FindProperty("Label"));
    EXPECT_FALSE(watcher->FindProperty("Nothing"));
    EXPECT_FALSE(watcher->FindField("Range")) << "properties are not fields";

    Watcher w;
    // The lookup takes an untyped pointer, which must be the start of the whole object for the
    // step to a base to land correctly.
    void* self = dynamic_cast<void*>(&w);
    const auto range = watcher->LocateProperty("Range", self);
    ASSERT_TRUE(range.property);
    EXPECT_EQ(range.property->type, &ValueTypeOf<float>());
    EXPECT_FALSE(range.property->IsReadOnly());
    float read = 0;
    // get and set pass values through untyped pointers, so the variable must have exactly the
    // property's type, here the float checked above.
    range.property->get(range.owner, &read);
    EXPECT_FLOAT_EQ(read, 4.0f);
    const float nine = 9.0f;
    range.property->set(range.owner, &nine);
    EXPECT_FLOAT_EQ(w.Range(), 9.0f);
    EXPECT_EQ(w.writes, 1);

    // The base's property through the upcast view of the object.
    const auto label = watcher->LocateProperty("Label", self);
    ASSERT_TRUE(label.property);
    EXPECT_EQ(label.owner, static_cast<void*>(static_cast<Body*>(&w)));
    // Shows that the owner really moved; with equal addresses a missing upcast would go unnoticed.
    EXPECT_NE(label.owner, self);
    const std::string name = "watcher";
    label.property->set(label.owner, &name);
    EXPECT_EQ(w.Label(), "watcher");
    std::string text;
    label.property->get(label.owner, &text);
    EXPECT_EQ(text, "watcher");

    const auto seen = watcher->LocateProperty("Seen", self);
    ASSERT_TRUE(seen.property);
    EXPECT_TRUE(seen.property->IsReadOnly());
    EXPECT_EQ(seen.property->type->kind, ValueKind::List);
    // The getter writes into an existing value, so the box supplies a live list of the right type
    // without the test naming it.
    ValueBox list(*seen.property->type);
    seen.property->get(seen.owner, list.Get());
    EXPECT_EQ(seen.property->type->size(list.Get()), 2u);
    EXPECT_FALSE(watcher->LocateProperty("Nothing", self).property);
}

// Both reads give a float a JSON string, which fails and leaves the value at 1. Each context
// counts its own warning, but the shared log holds one entry, from the context whose report flag
// was left alone.
TEST(JsonReadContext, AQuietReadCountsProblemsWithoutLoggingThem) {
    LogCapture log;
    float value = 1;
    JsonReadContext loud;
    ReadValue(ValueTypeOf<float>(), &value, nlohmann::json("x"), loud, "speed");
    JsonReadContext quiet;
    quiet.report = false;
    ReadValue(ValueTypeOf<float>(), &value, nlohmann::json("x"), quiet, "speed");
    EXPECT_EQ(loud.warnings, 1);
    EXPECT_EQ(quiet.warnings, 1);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_FLOAT_EQ(value, 1.0f);
}

}  // namespace
}  // namespace engine
