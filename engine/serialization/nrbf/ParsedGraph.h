#pragma once

// Internal to the MS-NRBF reader: what RecordParser gathers from the records and
// GraphLinker then checks and joins into one graph.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/serialization/nrbf/Format.h"
#include "engine/serialization/nrbf/Value.h"

namespace engine::nrbf::detail {

// The declared type of a member or array element, as far as the reader checks values.
struct SlotType {
    BinaryType type = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::Int32;  // Primitive and PrimitiveArray only
};

// Whether a value may sit in a slot of this type (null fits every non-primitive slot).
[[nodiscard]] bool SlotAccepts(const SlotType& slot, const Value& value);
[[nodiscard]] std::string DescribeSlot(const SlotType& slot);

// Counts the model's approximate memory against the limit.
class ModelBudget {
public:
    explicit ModelBudget(std::size_t limit) : limit_(limit) {}
    // False when `bytes` more would pass the limit (nothing is counted then).
    [[nodiscard]] bool Charge(std::size_t bytes) {
        if (bytes > limit_ - used_) {
            return false;
        }
        used_ += bytes;
        return true;
    }
    [[nodiscard]] std::size_t Limit() const { return limit_; }

private:
    std::size_t limit_;
    std::size_t used_ = 0;
};

using SlotOwner = std::variant<std::shared_ptr<ClassRecord>, std::shared_ptr<ObjectArray>,
                               std::shared_ptr<StringArray>>;

// A MemberReference whose target is filled in once every object is known.
struct PendingReference {
    SlotOwner owner;
    std::size_t index = 0;  // member or element index in the owner
    std::int32_t ownerId = 0;
    std::int32_t targetId = 0;
    std::size_t offset = 0;  // of the MemberReference record
    SlotType expected;
};

// A record or array written inline inside another one.
struct Nesting {
    std::int32_t parentId = 0;
    std::int32_t childId = 0;
    std::size_t offset = 0;  // of the child's record
};

struct ParsedObject {
    Value value;             // record, array or string
    std::size_t offset = 0;  // of its record
};

struct ParsedGraph {
    std::int32_t rootId = 0;
    std::size_t rootIdOffset = 0;
    std::unordered_map<std::int32_t, ParsedObject> objects;
    std::vector<std::int32_t> order;  // object ids in the order their records appear
    std::vector<PendingReference> references;
    std::vector<Nesting> nestings;
    std::size_t bytesConsumed = 0;
};

}  // namespace engine::nrbf::detail
