/*
 * Tests the type registry from registration to use: names and C++ types lead to descriptions, and
 * descriptions lead to bases, fields, properties, new instances and value types. Sample types are
 * registered during static initialization into a registry that the tests share, so a test that
 * changes shared state must use a fresh name or put the old value back. Much of the checking
 * concerns addresses: several samples place their registered base away from the start of the
 * object, where a pointer that was not adjusted would reach the wrong member.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/assets/ValueType.h"
#include "engine/core/Behaviour.h"
#include "engine/core/LogCapture.h"

namespace engine {
namespace {

// The gap between 1 and 5 gives the tests a value, 2, that has no name.
enum class Alert { Calm = 0, Suspicious = 1, Alarmed = 5 };

// A polymorphic mixin placed first, so the registered base below sits at a
// non-zero offset inside the derived types and upcasting moves the pointer.
class Noisy {
public:
    virtual ~Noisy() = default;
    double loudness = 0.25;
};

class Actor : public Behaviour {
public:
    std::int32_t health = 100;
    std::string label = "actor";
};

class Guard : public Noisy, public Actor {
public:
    float alertness = 0.5f;
    Alert mood = Alert::Calm;
};

class Captain final : public Guard {
public:
    std::int32_t rank = 3;
};

// The pure virtual function means no instance can be made, though the type can still be registered
// with a base and fields.
class AbstractSensor : public Behaviour {
public:
    virtual float Sense() const = 0;
    float range = 1.0f;
};

// Has no virtual functions and no base, so it stands for plain data that is neither a component
// nor an asset.
struct Waypoint {
    Vector3 point;
    float wait = 0;
};

class Palette final : public Asset {
public:
    Color main;
};

// Deliberately left out of the registration below, to show what lookups give for an unknown type.
class Unregistered final : public Behaviour {};

// Registers bases ahead of the types derived from them. The order of the Field calls matters:
// tests index OwnFields by it and expect visits to follow it.
const bool kRegistered = [] {
    RegisterType<Actor>("Test.Reflection.Actor")
        .Base<Behaviour>()
        .Field("Health", &Actor::health)
        .Field("Label", &Actor::label);
    RegisterType<Guard>("Test.Reflection.Guard")
        .Base<Actor>()
        .Field("Alertness", &Guard::alertness)
        .Field("Mood", &Guard::mood, kAuthored | kSaved);
    RegisterType<Captain>("Test.Reflection.Captain").Base<Guard>().Field("Rank", &Captain::rank);
    RegisterType<AbstractSensor>("Test.Reflection.AbstractSensor")
        .Base<Behaviour>()
        .Field("Range", &AbstractSensor::range);
    RegisterType<Waypoint>("Test.Reflection.Waypoint")
        .Field("Point", &Waypoint::point)
        .Field("Wait", &Waypoint::wait);
    RegisterType<Palette>("Test.Reflection.Palette").Field("Main", &Palette::main);
    // The numbers are written out by hand and must match the enumerators of Alert.
    RegisterEnum<Alert>("Test.Reflection.Alert", {{"Calm", 0}, {"Suspicious", 1}, {"Alarmed", 5}});
    return true;
}();

// Looks up a description for tests that want a reference. An unknown name records a failure and
// yields an empty description, so the caller carries on without a null dereference. EXPECT is used
// since ASSERT cannot return from a function with a result.
const TypeDescription& TypeNamed(std::string_view name) {
    const TypeDescription* d = TypeRegistry::Find(name);
    EXPECT_NE(d, nullptr) << name;
    // Static because a reference to it leaves the function.
    static TypeDescription none;
    return d ? *d : none;
}

TEST(Reflection, FindsTypesByNameAndByCppType) {
    ASSERT_TRUE(kRegistered);
    const TypeDescription* byName = TypeRegistry::Find("Test.Reflection.Guard");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->Name(), "Test.Reflection.Guard");
    EXPECT_EQ(byName->CppType(), std::type_index(typeid(Guard)));
    // Both lookups must lead to the same description object, not to equal copies.
    EXPECT_EQ(TypeRegistry::Find(typeid(Guard)), byName);
    EXPECT_EQ(TypeRegistry::Find("Test.Reflection.guard"), nullptr) << "names are case-sensitive";
    EXPECT_EQ(TypeRegistry::Find(typeid(Unregistered)), nullptr);

    const auto all = TypeRegistry::All();
    EXPECT_NE(std::find(all.begin(), all.end(), byName), all.end());
}

TEST(Reflection, BaseChainStopsAtAnUnregisteredBase) {
    const TypeDescription& captain = TypeNamed("Test.Reflection.Captain");
    ASSERT_NE(captain.Base(), nullptr);
    EXPECT_EQ(captain.Base()->Name(), "Test.Reflection.Guard");
    ASSERT_NE(captain.Base()->Base(), nullptr);
    EXPECT_EQ(captain.Base()->Base()->Name(), "Test.Reflection.Actor");
    // Actor names Behaviour as its base, yet the chain ends in null since no description exists
    // for it.
    EXPECT_EQ(captain.Base()->Base()->Base(), nullptr) << "Behaviour itself is not registered";
    EXPECT_EQ(TypeNamed("Test.Reflection.Waypoint").Base(), nullptr);
}

// The walk begins at the type itself, so a type is also its own kind. It goes upward only: a
// Captain is a Guard, but not the reverse. Names must match in full, which is why the bare
// "Captain" fails.
TEST(Reflection, IsAWalksUpTheBaseChainByName) {
    struct Case {
        const char* type;
        const char* asked;
        bool expected;
    };
    const Case cases[] = {
        {"Test.Reflection.Captain", "Test.Reflection.Captain", true},
        {"Test.Reflection.Captain", "Test.Reflection.Guard", true},
        {"Test.Reflection.Captain", "Test.Reflection.Actor", true},
        {"Test.Reflection.Guard", "Test.Reflection.Captain", false},
        {"Test.Reflection.Actor", "Test.Reflection.Guard", false},
        {"Test.Reflection.Captain", "Test.Reflection.AbstractSensor", false},
        {"Test.Reflection.Captain", "Captain", false},
        {"Test.Reflection.Captain", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TypeNamed(c.type).IsA(c.asked), c.expected) << c.type << " is a " << c.asked;
    }
}

TEST(Reflection, ForEachFieldVisitsBaseFieldsFirstAtTheirTrueAddresses) {
    Captain captain;
    // The premise of this test: the reflected base is not at the start.
    ASSERT_NE(static_cast<void*>(static_cast<Actor*>(&captain)), static_cast<void*>(&captain));

    std::vector<std::string> names;
    std::vector<void*> addresses;
    TypeNamed("Test.Reflection.Captain")
        .ForEachField(&captain, [&](const FieldDescription& f, void* address) {
            names.push_back(f.name);
            addresses.push_back(address);
        });
    // Starts at the topmost registered base, Actor, and ends with Captain. The extra parentheses
    // keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ(names, (std::vector<std::string>{"Health", "Label", "Alertness", "Mood", "Rank"}));
    // Taken from the real members, so a visit that forgot to move from Captain to its Actor part
    // would give different addresses for Health and Label.
    const std::vector<void*> expected = {&captain.health, &captain.label, &captain.alertness,
                                         &captain.mood, &captain.rank};
    EXPECT_EQ(addresses, expected);
}

TEST(Reflection, OwnFieldsHoldOnlyTheDeclaringTypesFieldsWithTheirKindsAndFlags) {
    const auto& fields = TypeNamed("Test.Reflection.Guard").OwnFields();
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0].name, "Alertness");
    EXPECT_EQ(fields[0].type->kind, ValueKind::Float);
    // The cast gives both sides of the comparison the same unsigned type.
    EXPECT_EQ(fields[0].flags, static_cast<std::uint32_t>(kAuthored)) << "authored by default";
    EXPECT_EQ(fields[1].name, "Mood");
    EXPECT_EQ(fields[1].type->kind, ValueKind::Enum);
    EXPECT_EQ(fields[1].flags, static_cast<std::uint32_t>(kAuthored | kSaved));
}

TEST(Reflection, FindFieldFindsOwnAndBaseFields) {
    const TypeDescription& captain = TypeNamed("Test.Reflection.Captain");
    const TypeDescription& actor = TypeNamed("Test.Reflection.Actor");
    // Comparing pointers shows that a lookup returns the entry stored in the declaring type. For
    // "Health" that is Actor's first entry, even when asked through Captain.
    EXPECT_EQ(captain.FindField("Rank"), &captain.OwnFields()[0]);
    EXPECT_EQ(captain.FindField("Health"), &actor.OwnFields()[0]);
    EXPECT_EQ(captain.FindField("Label"), &actor.OwnFields()[1]);
    EXPECT_EQ(captain.FindField("Loudness"), nullptr) << "the mixin is not reflected";
    EXPECT_EQ(captain.FindField("rank"), nullptr);
    EXPECT_EQ(actor.FindField("Rank"), nullptr) << "a base does not see derived fields";
}

TEST(Reflection, MakeComponentMakesTheRegisteredTypeOnlyForConcreteComponents) {
    const TypeDescription& captain = TypeNamed("Test.Reflection.Captain");
    EXPECT_TRUE(captain.IsComponent());
    EXPECT_FALSE(captain.IsAsset());
    std::unique_ptr<Component> made = captain.MakeComponent();
    ASSERT_NE(made, nullptr);
    // The cast succeeds only if the object made is a real Captain and not merely one of its bases.
    auto* typed = dynamic_cast<Captain*>(made.get());
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->rank, 3) << "default-constructed";

    const TypeDescription& sensor = TypeNamed("Test.Reflection.AbstractSensor");
    // IsComponent tells whether a component can be made, not just whether the type derives from
    // one: this sensor is a Behaviour but abstract, so the answer is false and MakeComponent
    // returns null.
    EXPECT_FALSE(sensor.IsComponent());
    EXPECT_EQ(sensor.MakeComponent(), nullptr);

    const TypeDescription& waypoint = TypeNamed("Test.Reflection.Waypoint");
    EXPECT_FALSE(waypoint.IsComponent());
    EXPECT_FALSE(waypoint.IsAsset());
    EXPECT_EQ(waypoint.MakeComponent(), nullptr);
    // Asking for the wrong sort of object is allowed and gives null.
    EXPECT_EQ(waypoint.MakeAsset(), nullptr);
}

TEST(Reflection, MakeAssetMakesTheRegisteredAssetType) {
    const TypeDescription& palette = TypeNamed("Test.Reflection.Palette");
    EXPECT_TRUE(palette.IsAsset());
    EXPECT_FALSE(palette.IsComponent());
    std::shared_ptr<Asset> made = palette.MakeAsset();
    // The cast yields null for a different asset type as well as for a null result, so one check
    // covers both.
    EXPECT_NE(std::dynamic_pointer_cast<Palette>(made), nullptr);
}

// Describe pairs a description with the address that its fields are measured from. For polymorphic
// objects both come from the real object, so a reference to a base part gives the same answer as
// the whole Captain.
TEST(Reflection, DescribeGivesTheDynamicTypeAndTheMostDerivedAddress) {
    Captain captain;
    Component& asComponent = captain;
    Actor& asActor = captain;

    // Reaches Describe through the Object base, where the static type says nothing of Captain.
    const Described fromObject = Describe(static_cast<Object&>(asComponent));
    EXPECT_EQ(fromObject.type, TypeRegistry::Find(typeid(Captain)));
    EXPECT_EQ(fromObject.address, static_cast<void*>(&captain));

    // The Actor part lies past the start of the Captain, so the address has to be moved back.
    const Described fromActor = Describe(asActor);
    EXPECT_EQ(fromActor.type, TypeRegistry::Find(typeid(Captain)));
    EXPECT_EQ(fromActor.address, static_cast<void*>(&captain));

    Waypoint waypoint;
    // A record has no dynamic type; its static type and own address are used.
    const Described fromRecord = Describe(waypoint);
    EXPECT_EQ(fromRecord.type, TypeRegistry::Find(typeid(Waypoint)));
    EXPECT_EQ(fromRecord.address, static_cast<void*>(&waypoint));

    Unregistered unregistered;
    // An unregistered type is reported by a null type, so callers must check it before use.
    EXPECT_EQ(Describe(static_cast<Object&>(unregistered)).type, nullptr);
    EXPECT_EQ(TypeRegistry::FindFor(unregistered), nullptr);
}

// NameOf and ValueOf return pointers, null when nothing matches, so that a found value of 0, such
// as Calm, differs from a failed lookup.
TEST(Reflection, EnumNamesMapBothWays) {
    const EnumDescription* e = TypeRegistry::FindEnum(typeid(Alert));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->name, "Test.Reflection.Alert");
    struct Case {
        const char* name;
        std::int64_t value;
    };
    for (const Case c : {Case{"Calm", 0}, Case{"Suspicious", 1}, Case{"Alarmed", 5}}) {
        ASSERT_NE(e->NameOf(c.value), nullptr) << c.value;
        EXPECT_EQ(*e->NameOf(c.value), c.name);
        ASSERT_NE(e->ValueOf(c.name), nullptr) << c.name;
        EXPECT_EQ(*e->ValueOf(c.name), c.value);
    }
    // 2 lies between the named values and is not rounded to a neighbour.
    EXPECT_EQ(e->NameOf(2), nullptr);
    EXPECT_EQ(e->ValueOf("calm"), nullptr);
    EXPECT_EQ(e->ValueOf(""), nullptr);
    EXPECT_EQ(TypeRegistry::FindEnum(typeid(ValueKind)), nullptr);
}

TEST(Reflection, ValueTypesKnowTheirKindNameAndElement) {
    struct Case {
        // Holding a reference is fine because ValueTypeOf returns a lasting object for each type.
        const ValueType& type;
        ValueKind kind;
        const char* name;
    };
    // Names describe the shape and not the registered type: Alert is simply "enum" and Waypoint
    // "record". Containers build theirs from the element, as in "list of int".
    const Case cases[] = {
        {ValueTypeOf<bool>(), ValueKind::Bool, "bool"},
        {ValueTypeOf<std::uint8_t>(), ValueKind::UInt8, "byte"},
        {ValueTypeOf<std::int32_t>(), ValueKind::Int32, "int"},
        {ValueTypeOf<std::int64_t>(), ValueKind::Int64, "long"},
        {ValueTypeOf<Alert>(), ValueKind::Enum, "enum"},
        {ValueTypeOf<Ref<GameObject>>(), ValueKind::ObjectRef, "object reference"},
        {ValueTypeOf<Ref<Actor>>(), ValueKind::ComponentRef, "component reference"},
        {ValueTypeOf<std::shared_ptr<Palette>>(), ValueKind::AssetRef, "asset"},
        {ValueTypeOf<std::vector<std::int32_t>>(), ValueKind::List, "list of int"},
        {ValueTypeOf<std::array<float, 3>>(), ValueKind::Array, "array of float"},
        {ValueTypeOf<Waypoint>(), ValueKind::Record, "record"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.type.kind, c.kind) << c.name;
        EXPECT_EQ(c.type.name, c.name);
    }
    // The element is compared by address, which relies on there being one value type object per
    // C++ type.
    EXPECT_EQ(ValueTypeOf<std::vector<Waypoint>>().element, &ValueTypeOf<Waypoint>());
    // The inner parentheses are needed, since the macro would otherwise split at the comma in the
    // template arguments.
    EXPECT_EQ((ValueTypeOf<std::array<float, 3>>().arraySize), 3u);
    EXPECT_EQ(&ValueTypeOf<std::string>(), &ValueTypeOf<std::string>()) << "one per type";
}

TEST(Reflection, RegisteringANameTwiceLogsAnErrorAndTheLaterWins) {
    // First and Second differ in field name as well as type, so the checks can tell which
    // registration won.
    struct First {
        std::int32_t a = 0;
    };
    struct Second {
        std::int32_t b = 0;
    };
    // A fresh name each run, so that repeating the test starts clean.
    static int run = 0;
    const std::string name = "Test.Reflection.Twice" + std::to_string(++run);
    LogCapture log;
    RegisterType<First>(name).Field("A", &First::a);
    // A first registration must be silent, so the error found below can come only from the second.
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    RegisterType<Second>(name).Field("B", &Second::b);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Type '" + name + "' is registered twice"));
    const TypeDescription* d = TypeRegistry::Find(name);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->CppType(), std::type_index(typeid(Second)));
    EXPECT_NE(d->FindField("B"), nullptr);
    // Replacing the name also drops the earlier C++ type; otherwise it would still lead to a
    // description by type.
    EXPECT_EQ(TypeRegistry::Find(typeid(First)), nullptr);
    EXPECT_EQ(TypeRegistry::Find(typeid(Second)), d);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Properties reach values through accessors; static fields ignore the owner.
class Lamp : public Behaviour {
public:
    [[nodiscard]] float Brightness() const { return brightness_; }
    // Negative input becomes 0, so storing -3 and reading 0 proves that the setter ran.
    void SetBrightness(float value) { brightness_ = value < 0 ? 0 : value; }
    [[nodiscard]] const std::string& Label() const { return label_; }
    // The added mark shows that a write passed through here: "desk" is read back as "desk!".
    void SetLabel(const std::string& value) { label_ = value + "!"; }
    // Computed from the brightness on each call and has no stored value to set.
    [[nodiscard]] bool Broken() const { return brightness_ == 0; }

    static inline float sharedHours = 1.5f;

private:
    float brightness_ = 1.0f;
    std::string label_ = "lamp";
};

// Adds no properties of its own; Noisy comes first to push the Lamp part away from the start.
class BigLamp final : public Noisy, public Lamp {};

// "Broken" passes flags where the others pass a setter, which leaves it without write access.
// "sharedHours" is registered by the address of the variable itself, not by a member pointer.
const bool kLampRegistered = [] {
    RegisterType<Lamp>("Test.Reflection.Lamp")
        .Base<Behaviour>()
        .Property("Brightness", &Lamp::Brightness, &Lamp::SetBrightness, kSaved)
        .Property("Label", &Lamp::Label, &Lamp::SetLabel)
        .Property("Broken", &Lamp::Broken, kSaved | kPrivate)
        .StaticField("sharedHours", &Lamp::sharedHours, kSaved);
    RegisterType<BigLamp>("Test.Reflection.BigLamp").Base<Lamp>();
    return true;
}();

TEST(Reflection, PropertiesGoThroughTheirAccessorsInTheDeclaringTypesView) {
    BigLamp lamp;  // Lamp sits at a non-zero offset inside BigLamp
    auto [type, self] = Describe(lamp);
    ASSERT_NE(type, nullptr);
    std::vector<std::string> seen;
    // The callback receives the owner already adjusted to Lamp, the type whose accessors get and
    // set call; passing self instead would point them at the Noisy part.
    type->ForEachProperty(self, [&](const PropertyDescription& p, void* owner) {
        seen.push_back(p.name);
        if (p.name == "Brightness") {
            // The box holds a constructed value of the property's type, so it can be read into,
            // changed through a cast, and passed back to the setter.
            ValueBox value(*p.type);
            p.get(owner, value.Get());
            EXPECT_EQ(*static_cast<float*>(value.Get()), 1.0f);
            *static_cast<float*>(value.Get()) = -3.0f;
            p.set(owner, value.Get());
        }
        if (p.name == "Label") {
            // Assigning through the cast needs a live string at that address, not raw memory.
            ValueBox value(*p.type);
            *static_cast<std::string*>(value.Get()) = "desk";
            p.set(owner, value.Get());
        }
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"Brightness", "Label", "Broken"}));
    // The path was 1 read through the getter, -3 passed to the setter, and 0 stored.
    EXPECT_EQ(lamp.Brightness(), 0.0f) << "the setter ran, with its own rule";
    EXPECT_EQ(lamp.Label(), "desk!");

    const PropertyDescription* broken = type->FindProperty("Broken");
    ASSERT_NE(broken, nullptr);
    EXPECT_FALSE(broken->CanWrite());
    EXPECT_EQ(broken->flags, kSaved | kPrivate);
    EXPECT_EQ(type->FindProperty("Missing"), nullptr);
    // FindProperty and ForEachProperty reach the base's entries, while OwnProperties stays with
    // the type's own declarations.
    EXPECT_TRUE(type->OwnProperties().empty()) << "the properties are the base's own";
    // AsBase makes a single step, from the start of the BigLamp to its Lamp part.
    EXPECT_EQ(static_cast<void*>(static_cast<Lamp*>(&lamp)), type->AsBase(self));
}

TEST(Reflection, StaticFieldsAreSharedByEveryObject) {
    Lamp a;
    Lamp b;
    const TypeDescription* type = TypeRegistry::Find("Test.Reflection.Lamp");
    ASSERT_NE(type, nullptr);
    // An object is passed as for an ordinary field, but the address returned is that of the shared
    // variable.
    auto at = type->LocateField("sharedHours", &a);
    ASSERT_NE(at.field, nullptr);
    EXPECT_TRUE(at.field->isStatic);
    *static_cast<float*>(at.address) = 4.0f;
    EXPECT_EQ(Lamp::sharedHours, 4.0f);
    // Going through the second lamp leads to the same variable, so the write made through the
    // first is seen by both.
    EXPECT_EQ(type->LocateField("sharedHours", &b).address, &Lamp::sharedHours);
    // Restores the initial value, since the variable outlives this test. The checks after the
    // write are EXPECTs, which do not leave the function, so a failure there cannot skip this
    // line.
    Lamp::sharedHours = 1.5f;
}

}  // namespace
}  // namespace engine
